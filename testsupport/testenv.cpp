#include "testsupport/testenv.h"
#include "ui/fonts.h"
#include "ui/widgetaccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <memory>
#include <vector>

namespace qevra::test {

QString postgresConnection() { return qEnvironmentVariable("QEVRA_TEST_PG"); }

bool inCi()
{
    const QString ci = qEnvironmentVariable("CI").toLower();
    return ci == QLatin1String("true") || ci == QLatin1String("1");
}

QString freshDir(const QString &tag)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    // The system's temporary folder as it was at the first call, before the
    // test main gave the process a temporary folder of its own: fresh folders
    // keep their short paths (a stored path setting holds 30 bytes).
    static const QString root = QDir::tempPath();
    auto dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/qevra-")
                                               + (tag.isEmpty() ? QStringLiteral("t") : tag)
                                               + QStringLiteral("-XXXXXX"));
    const QString path = dir->path();
    dirs.push_back(std::move(dir));
    return path;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString dataFile(const QString &name) { return QStringLiteral(QEVRA_TESTSUPPORT_DIR "/data/") + name; }

bool writeWideSparseXls(const QString &path)
{
    QByteArray bytes;
    auto record = [&](quint16 type, const QByteArray &data) {
        char head[4];
        qToLittleEndian<quint16>(type, head);
        qToLittleEndian<quint16>(quint16(data.size()), head + 2);
        bytes.append(head, 4).append(data);
    };
    constexpr int kRows = 65535;
    record(0x0009, QByteArray::fromHex("02001000"));   // BOF of a worksheet
    QByteArray dim(8, '\0');   // rows 0 to 65,535, columns 0 to 256
    qToLittleEndian<quint16>(kRows, dim.data() + 2);
    qToLittleEndian<quint16>(256, dim.data() + 6);
    record(0x0000, dim);
    for (int r = 0; r < kRows; ++r) {
        QByteArray number(15, '\0');   // row, column, three attribute bytes, the double
        qToLittleEndian<quint16>(quint16(r), number.data());
        qToLittleEndian<quint16>(255, number.data() + 2);
        qToLittleEndian<double>(1.0, number.data() + 7);
        record(0x0003, number);
    }
    record(0x000A, {});
    return writeFile(path, bytes);
}

} // namespace qevra::test

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The .xls reader program of this build (a test program is not beside it).
    if (qEnvironmentVariableIsEmpty("QEVRA_XLS_READER"))
        qputenv("QEVRA_XLS_READER", QEVRA_XLS_READER_BUILT);
    QApplication app(argc, argv);
    qevra::ui::installWidgetAccess();   // header-only: no link to ui/
    qevra::ui::installDataFont();
    // Every test runs as a process of its own, often beside its twin on the
    // other back end: each gets its own working folder (the default home of
    // a run) and temporary folder, so no two share a file by its name.
    const QString own = qevra::test::freshDir(QStringLiteral("proc"));
    qputenv("TMPDIR", QFile::encodeName(own));
    QDir::setCurrent(own);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
