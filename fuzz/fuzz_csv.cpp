// The comma-separated reader: any bytes, in either encoding, give rows with
// their lines and problems, never a crash or undefined behaviour. Read as a
// file, a line at a time, they give what their whole text gives; under
// tight bounds every record keeps within them.
//
// Input: one byte of options (bit 0 heading, bit 1 ';' as the separator), then the file.
#include "output/files/csv.h"
#include "fuzzsupport.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;
using namespace qevra::files;

namespace {

void checkLines(const CsvTable &table)
{
    if (table.lines.size() != table.rows.size())
        __builtin_trap(); // every row knows its line
    int last = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.lines.at(r) <= last)
            __builtin_trap();
        last = table.lines.at(r);
        (void)table.value(r, 3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX"));
    if (size < 1)
        return 0;
    CsvReadOptions options;
    options.heading = data[0] & 1;
    options.separator = data[0] & 2 ? u';' : u',';
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    TextEncoding encoding;
    const QString text = decodeText(file, &encoding);
    CsvTable table;
    ProblemList problems;
    parseCsv(text, options, &table, &problems);
    checkLines(table);
    (void)table.column(QStringLiteral("salesno"));

    const QString path = dir.filePath(QStringLiteral("in.csv"));
    if (!fuzz::writeInput(path, file.data(), file.size()))
        return 0;
    CsvTable read;
    ProblemList readProblems;
    Reason error;
    if (!readCsvFile(path, options, &read, &readProblems, &error))
        __builtin_trap(); // a file that opens is read
    if (read.encoding != encoding || read.heading != table.heading || read.rows != table.rows || read.lines != table.lines
        || readProblems.size() != problems.size())
        __builtin_trap(); // a line at a time reads as the whole text

    CsvReadOptions tight = options;
    tight.keepValues = 3;
    tight.maxValues = 8;
    tight.maxValueLength = 16;
    tight.maxLineBytes = 64;
    CsvReader in(tight);
    if (!in.open(path, &error))
        __builtin_trap();
    int last = 0;
    while (in.next()) {
        if (in.values().size() > 3 || in.line() <= last)
            __builtin_trap(); // kept within the bounds, lines in order
        for (const QString &v : in.values())
            if (v.size() > 16)
                __builtin_trap();
        if (in.over().isEmpty() && in.valueCount() > 8)
            __builtin_trap(); // a record past a bound says so
        last = in.line();
    }
    return 0;
}
