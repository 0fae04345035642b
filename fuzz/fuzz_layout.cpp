// The report-layout loader: any bytes give a layout or a reason, never a
// crash or undefined behaviour.
#include "output/layout.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<output::Layout> layout = output::parseLayout(json, &error);
    if (!layout && error.isEmpty())
        __builtin_trap(); // a refusal says why
    return 0;
}
