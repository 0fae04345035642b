// The fixed-width reader over a layout of every field kind: any bytes give
// rows (one value a field) and problems, never a crash or undefined behaviour.
#include "output/files/fixedwidth.h"

#include <cstddef>
#include <cstdint>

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
    FixedReadResult result;
    readFixedWidth(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), layout, &result,
                   size > 0 && data[0] & 1);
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
