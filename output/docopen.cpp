#include "output/docopen.h"
#include "runtime/fileerror.h"

#include "output/docopen_zip.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace qevra::output {
namespace {

const QRegularExpression &sheetViewTag()
{
    static const QRegularExpression re(QStringLiteral("<sheetView\\b[^>]*>"));
    return re;
}

// The worksheet entries whose grid lines count: the selected ones, else the first.
QList<int> activeSheets(const QList<zip::Entry> &entries)
{
    QList<int> sheets, selected;
    static const QRegularExpression name(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
    for (int i = 0; i < entries.size(); ++i) {
        const auto m = name.match(entries.at(i).name);
        if (!m.hasMatch())
            continue;
        sheets << i;
        const QString xml = QString::fromUtf8(entries.at(i).data);
        const auto tag = sheetViewTag().match(xml);
        if (tag.hasMatch() && tag.captured().contains(QLatin1String("tabSelected=\"1\"")))
            selected << i;
    }
    if (!selected.isEmpty())
        return selected;
    std::sort(sheets.begin(), sheets.end(), [&](int a, int b) {
        return name.match(entries.at(a).name).captured(1).toInt() < name.match(entries.at(b).name).captured(1).toInt();
    });
    return sheets.isEmpty() ? sheets : QList<int>{sheets.first()};
}

bool openInDesktop(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        msgbox(QStringLiteral("W檔案不存在:") + path, QStringLiteral("WThe file does not exist:") + path);
        return false;
    }
    if (desktopLauncher()->openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return true;
    msgbox(QStringLiteral("W沒有可開啟此檔案的程式:") + path, QStringLiteral("WNo program can open the file:") + path);
    return false;
}

} // namespace

bool setXlsxGridlines(const QString &path, bool show, QString *error)
{
    QList<zip::Entry> entries;
    if (!zip::readArchiveFile(path, &entries, error))
        return false;
    const QList<int> sheets = activeSheets(entries);
    if (sheets.isEmpty()) {
        if (error)
            *error = QStringLiteral("no worksheet");
        return false;
    }
    static const QRegularExpression attr(QStringLiteral("\\sshowGridLines=\"[^\"]*\""));
    for (int i : sheets) {
        QString xml = QString::fromUtf8(entries.at(i).data);
        const auto tag = sheetViewTag().match(xml);
        if (!tag.hasMatch())
            continue;
        QString t = tag.captured();
        t.remove(attr);
        if (!show)
            t.insert(int(QStringLiteral("<sheetView").size()), QStringLiteral(" showGridLines=\"0\""));
        xml.replace(tag.capturedStart(), tag.capturedLength(), t);
        entries[i].data = xml.toUtf8();
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zip::writeArchive(entries)) < 0 || !f.commit()) {
        if (error)
            *error = fileFailure(f, true).text();
        return false;
    }
    return true;
}

int xlsxGridlines(const QString &path)
{
    QList<zip::Entry> entries;
    if (!zip::readArchiveFile(path, &entries))
        return -1;
    const QList<int> sheets = activeSheets(entries);
    if (sheets.isEmpty())
        return -1;
    const auto tag = sheetViewTag().match(QString::fromUtf8(entries.at(sheets.first()).data));
    return tag.hasMatch() && tag.captured().contains(QLatin1String("showGridLines=\"0\"")) ? 0 : 1;
}

bool excelopen(const QString &path, int gridLines)
{
    if ((gridLines == gridlines::Show || gridLines == gridlines::Hide)
        && QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        && QFileInfo::exists(path))
        setXlsxGridlines(path, gridLines == gridlines::Show);   // an unreadable file opens as it is
    return openInDesktop(path);
}

bool wordopen(const QString &path)
{
    return openInDesktop(path);
}

} // namespace qevra::output
