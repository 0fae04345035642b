// The .xls reading: a file runs through the reader program, which may die on
// it, and comes back as a sheet within the bounds or as a refusal with a
// reason; the program itself never crashes or waits past the limit. An input
// that starts with the reply mark is read as a reply of the reader program
// instead (a damaged or hostile reply is refused the same way).
#include "output/files/xls.h"
#include "fuzzsupport.h"

#include <cstddef>
#include <cstdint>

using namespace qevra::files;

namespace {

void check(bool ok, const XlsSheet &sheet, const Reason &error)
{
    if (!ok) {
        if (error.english.isEmpty() || error.chinese.isEmpty() || !sheet.rows.isEmpty())
            __builtin_trap(); // a refusal says why and keeps nothing
        return;
    }
    if (sheet.columnCount > kXlsMaxColumns || sheet.rows.size() > kXlsMaxRows)
        __builtin_trap();
    int last = -1;
    for (const XlsRow &row : sheet.rows) {
        if (row.number <= last || row.cells.isEmpty() || row.cells.size() > sheet.columnCount
            || row.cells.last().isEmpty())
            __builtin_trap(); // only rows holding a cell, in order, within the width
        last = row.number;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qevra::fuzz::useBuiltXlsReader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    XlsSheet sheet;
    Reason error;
    const QString path = dir->filePath(QStringLiteral("in.xls"));
    if (input.startsWith("QEVRA-XLS")) {
        check(decodeXlsReply(input, path, &sheet, &error), sheet, error);
        return 0;
    }
    if (!qevra::fuzz::writeInput(path, input.constData(), input.size()))
        return 0;
    check(readXlsFile(path, &sheet, &error), sheet, error);
    return 0;
}
