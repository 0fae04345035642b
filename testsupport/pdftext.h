#pragma once
// The text of a PDF read back through pdftotext, for tests of what was
// printed to a file. Header only.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace qevra::test {

// pdftotext of `pdf`, `options` (e.g. "-layout") before it; nullopt when the
// tool is not installed, fails, or runs past 30 seconds.
inline std::optional<QString> pdfText(const QString &pdf, const QStringList &options = {})
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, options + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qevra::test
