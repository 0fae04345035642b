// The zip reader: any bytes give the entries or a reason, within the limits,
// never a crash, undefined behaviour or more memory than the limits allow.
#include "output/docopen_zip.h"

#include <cstddef>
#include <cstdint>

using namespace qevra::output;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small limits, so that a run finds the bounds quickly.
    zip::Limits limits;
    limits.entryBytes = 1 << 20;
    limits.totalBytes = 4 << 20;
    limits.entries = 64;
    QList<zip::Entry> entries;
    QString error;
    if (!zip::readArchive(archive, &entries, &error, limits)) {
        if (error.isEmpty() || !entries.isEmpty())
            __builtin_trap(); // a refusal says why and keeps nothing
        return 0;
    }
    qint64 total = 0;
    for (const zip::Entry &e : entries) {
        if (e.data.size() > limits.entryBytes)
            __builtin_trap();
        total += e.data.size();
    }
    if (total > limits.totalBytes || entries.size() > limits.entries)
        __builtin_trap();
    return 0;
}
