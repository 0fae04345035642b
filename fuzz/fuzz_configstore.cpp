// The configuration store's reader: any bytes are read or refused whole, and
// what is read writes back to bytes that read back the same.
#include "runtime/configstore.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<ConfigStore::Entry> entries;
    QString error;
    if (!ConfigStore::parse(bytes, &entries, &error)) {
        if (error.isEmpty())
            __builtin_trap(); // a refusal says why
        return 0;
    }
    if (!ConfigStore::validEntries(entries, &error))
        __builtin_trap(); // read, so writable
    QList<ConfigStore::Entry> again;
    if (!ConfigStore::parse(ConfigStore::format(entries), &again, &error) || again != entries)
        __builtin_trap(); // the round trip is exact
    return 0;
}
