// The attendance import: a file of any bytes in any of the three kinds is
// loaded and saved, or refused; a refusal leaves every table as it was.
//
// Input: one byte choosing the kind (0 .txt, 1 .csv, 2 .xls), then the file.
#include "exchange/attendanceimport.h"
#include "fuzzsupport.h"
#include "runtime/decimal.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;
using namespace qevra::exchange;

namespace {

Decimal dec(const char *v) { return Decimal::fromString(QString::fromLatin1(v)); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qevra::fuzz::useBuiltXlsReader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::Store *store = new fuzz::Store(
        {QStringLiteral("WKDAY"), QStringLiteral("WKDITEM"), QStringLiteral("SALES"), QStringLiteral("SEQNO")},
        {{QStringLiteral("SALES"), {{"salesno", "E01"}, {"salesname", QStringLiteral("王先生")}}},
         {QStringLiteral("SALES"), {{"salesno", "E02"}, {"salesname", QStringLiteral("李小姐")}}},
         {QStringLiteral("WKDITEM"),
          {{"salesno", "E01"}, {"tradedate", QDate(2024, 1, 2)}, {"workday", QVariant::fromValue(dec("1"))}}}});
    if (size < 1)
        return 0;
    const AttendanceFileKind kinds[] = {AttendanceFileKind::Txt, AttendanceFileKind::Csv, AttendanceFileKind::Xls};
    const char *names[] = {"in.TXT", "in.CSV", "in.XLS"};
    const int k = data[0] % 3;
    const QString path = QDir(store->dir()).filePath(QString::fromLatin1(names[k]));
    if (!fuzz::writeInput(path, reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)))
        return 0;
    const AttendanceLoad load = loadAttendanceFile(path, kinds[k], *store->db().tableDef(u"WKDITEM"), store->dir());
    if (!load.ok) {
        if (load.message.isEmpty())
            __builtin_trap(); // a refusal says why
        return 0;
    }
    const QStringList before = store->picture();
    const AttendanceImportResult r = saveAttendance(store->db(), *load.rows, QDate(2024, 1, 15), QStringLiteral("A"));
    if (!r.ok) {
        if (r.message.isEmpty() || store->picture() != before)
            __builtin_trap(); // refused means nothing changed
        return 0;
    }
    store->reset();
    return 0;
}
