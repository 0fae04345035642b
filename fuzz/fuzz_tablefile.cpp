// The table-file reader (with its memo file): any files are read or refused
// with a message, never a crash or undefined behaviour.
//
// Input: a 2-byte little-endian length n, n bytes of the table file, then the
// memo file (none when empty).
#include "database/tablefile.h"
#include "fuzzsupport.h"


#include <cstddef>
#include <cstdint>

using namespace qevra::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX"));
    if (size < 2)
        return 0;
    const size_t n = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    const char *table = reinterpret_cast<const char *>(data + 2);
    const QString path = dir->filePath(QStringLiteral("t.dbf"));
    QFile::remove(memoFilePath(path));
    if (!qevra::fuzz::writeInput(path, table, qsizetype(n)))
        return 0;
    if (size - 2 > n && !qevra::fuzz::writeInput(memoFilePath(path), table + n, qsizetype(size - 2 - n)))
        return 0;
    TableFileReader reader;
    if (!reader.open(path)) {
        if (reader.error().english.isEmpty())
            __builtin_trap(); // a refusal says why
        return 0;
    }
    TableFileRow row;
    for (int i = 0; i < 4096 && reader.next(&row); ++i)
        for (const QVariant &v : row.values)
            (void)v.toString();
    return 0;
}
