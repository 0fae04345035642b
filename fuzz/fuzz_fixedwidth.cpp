// The fixed-width reader over a layout of every field kind: any bytes give
// rows (one value a field) and problems, never a crash or undefined behaviour;
// read as a file, a line at a time, they give the same rows.
#include "output/files/fixedwidth.h"
#include "fuzzsupport.h"
#include "output/files/values.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;
using namespace qevra::files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const RecordLayout layout(QStringLiteral("all"), 60,
                                     {fw::date8(QStringLiteral("d8"), 1), fw::eraDate7(QStringLiteral("d7")),
                                      fw::eraDate6(QStringLiteral("d6")), fw::text(QStringLiteral("t"), 7),
                                      fw::fullWidth(QStringLiteral("f"), 6), fw::whole(QStringLiteral("w"), 6),
                                      fw::cents(QStringLiteral("c"), 6), fw::point(QStringLiteral("p"), 8, 3, ' ').signedInBlanks(),
                                      fw::point(QStringLiteral("z"), 6, 2, '0')});
    if (!layout.fault().isEmpty())
        __builtin_trap(); // the layout itself is sound
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX"));
    FixedReadResult result;
    const bool skipBlank = size > 0 && data[0] & 1;
    readFixedWidth(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), layout, &result, skipBlank);
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    FixedReadResult read;
    if (fuzz::writeInput(path, reinterpret_cast<const char *>(data), qsizetype(size))) {
        if (!readFixedWidthFile(path, layout, &read, skipBlank) || read.rows.size() != result.rows.size()
            || read.problems.size() != result.problems.size())
            __builtin_trap(); // a line at a time reads as the whole
        for (qsizetype r = 0; r < read.rows.size(); ++r) {
            if (read.rows[r].line != result.rows[r].line)
                __builtin_trap();
            for (qsizetype f = 0; f < layout.fields().size(); ++f)
                if (valueText(read.rows[r].values.value(f)) != valueText(result.rows[r].values.value(f)))
                    __builtin_trap();
        }
    }
    int last = 0;
    for (const FixedRow &row : result.rows) {
        if (row.values.size() != layout.fields().size() || row.line <= last)
            __builtin_trap(); // a value a field, lines in order
        last = row.line;
        for (const QVariant &v : row.values)
            (void)v.toString();
    }
    for (const Problem &p : result.problems)
        if (p.reason.isEmpty())
            __builtin_trap(); // a problem says why
    return 0;
}
