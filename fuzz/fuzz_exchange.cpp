// The exchange imports: an employee exchange file (B1 to B5) or a column-map
// file (.txt, .csv, .xls) of any bytes is taken or refused; a refusal leaves
// every table as it was.
//
// Input: one byte choosing the file (0-4 the employee files B1..B5, 5-7 the
// column map's .txt, .csv, .xls), then a 2-byte little-endian length n, n
// bytes of the file, then its memo file (employee files only; none when empty).
#include "exchange/columnmap.h"
#include "exchange/exchangefiles.h"
#include "database/tablefile.h"
#include "fuzzsupport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

using namespace qevra;
using namespace qevra::exchange;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qevra::fuzz::useBuiltXlsReader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::Store *store = new fuzz::Store(
        {QStringLiteral("SALES"), QStringLiteral("SAITEM"), QStringLiteral("SACOM"), QStringLiteral("SAFAM"),
         QStringLiteral("SATRAN")},
        {{QStringLiteral("SALES"), {{"salesno", "E001"}, {"salesname", QStringLiteral("陳大文")}, {"password", "kept"}}},
         {QStringLiteral("SALES"), {{"salesno", "E002"}, {"salesname", QStringLiteral("林小美")}}},
         {QStringLiteral("SAITEM"), {{"salesno", "E001"}, {"sitemno", "A01"}}},
         {QStringLiteral("SAFAM"), {{"salesno", "E001"}, {"famp", "F1"}}}});
    if (size < 3)
        return 0;
    const int which = data[0] % 8;
    const size_t n = std::min<size_t>(size - 3, size_t(data[1]) | (size_t(data[2]) << 8));
    const char *file = reinterpret_cast<const char *>(data + 3);
    const QString dir = store->dir();
    const QStringList before = store->picture();
    bool ok = false;
    QString message;
    if (which < 5) {
        const QString path = QDir(dir).filePath(QStringLiteral("240131B%1.DBF").arg(which + 1));
        QFile::remove(db::memoFilePath(path));
        if (!fuzz::writeInput(path, file, qsizetype(n)))
            return 0;
        if (size - 3 > n && !fuzz::writeInput(db::memoFilePath(path), file + n, qsizetype(size - 3 - n)))
            return 0;
        const ExchangeResult r = importEmployeeFile(store->db(), path);
        ok = r.ok;
        message = r.message;
    } else {
        const MapFileKind kinds[] = {MapFileKind::Txt, MapFileKind::Csv, MapFileKind::Xls};
        const char *names[] = {"map.TXT", "map.CSV", "map.XLS"};
        MapImport x;
        x.kind = kinds[which - 5];
        x.path = QDir(dir).filePath(QString::fromLatin1(names[which - 5]));
        x.replace = data[1] & 1;
        x.map.setName(2, QStringLiteral("SALESNAME"));
        x.map.setName(3, QStringLiteral("DATADATE"));
        x.map.setName(4, QStringLiteral("SALARYTYPE"));
        if (!fuzz::writeInput(x.path, file, qsizetype(size - 3)))
            return 0;
        const MapImportResult r = importByMap(store->db(), x);
        ok = r.ok;
        message = r.message;
    }
    if (!ok) {
        if (message.isEmpty() || store->picture() != before)
            __builtin_trap(); // refused means nothing changed
        return 0;
    }
    store->reset();
    return 0;
}
