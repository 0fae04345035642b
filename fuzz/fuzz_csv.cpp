// The comma-separated reader: any bytes, in either encoding, give rows with
// their lines and problems, never a crash or undefined behaviour.
//
// Input: one byte of options (bit 0 heading, bit 1 ';' as the separator), then the file.
#include "output/files/csv.h"

#include <cstddef>
#include <cstdint>

using namespace qevra::files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    CsvReadOptions options;
    options.heading = data[0] & 1;
    options.separator = data[0] & 2 ? u';' : u',';
    const QString text = decodeText(QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    CsvTable table;
    ProblemList problems;
    parseCsv(text, options, &table, &problems);
    if (table.lines.size() != table.rows.size())
        __builtin_trap(); // every row knows its line
    int last = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.lines.at(r) <= last)
            __builtin_trap();
        last = table.lines.at(r);
        (void)table.value(r, 3);
    }
    (void)table.column(QStringLiteral("salesno"));
    return 0;
}
