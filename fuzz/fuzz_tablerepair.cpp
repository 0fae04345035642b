// The table-file repairs: on any file UFIXDBF and FixTable either refuse and
// leave every byte as it was, or change only the type byte and the record
// count (bytes 0 and 4 to 7); never a crash or undefined behaviour.
#include "output/tablerepair.h"
#include "runtime/msgbox.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace qevra;
using namespace qevra::output;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only bytes 0 and 4..7 may differ.
void onlyHeaderChanged(const QByteArray &before, const QByteArray &after)
{
    if (before.size() != after.size())
        __builtin_trap();
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before.at(i) != after.at(i) && i != 0 && (i < 4 || i > 7))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX"));
    static ScopedScriptedMessages *boxes = new ScopedScriptedMessages;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = dir->filePath(QStringLiteral("t.dbf"));
    const QString copy = dir->filePath(QStringLiteral("t.FIX"));
    QFile::remove(copy);
    if (!fuzz::writeInput(path, input.constData(), input.size()))
        return 0;
    const int ufix = UFIXDBF(path);
    const QByteArray afterUfix = contents(path);
    if (ufix <= 0 && afterUfix != input)
        __builtin_trap(); // refused or right: nothing written
    onlyHeaderChanged(input, afterUfix);

    if (!fuzz::writeInput(path, input.constData(), input.size()))
        return 0;
    boxes->clear();
    const int fixed = FixTable(path, 1, 1);
    const QByteArray afterFix = contents(path);
    if (fixed < 0) {
        if (afterFix != input || QFile::exists(copy) || boxes->shown().isEmpty())
            __builtin_trap(); // refused: nothing written, no copy, a message
        return 0;
    }
    onlyHeaderChanged(input, afterFix);
    if (contents(copy) != input || (fixed == 0 && afterFix != input))
        __builtin_trap(); // the copy is the file as it was
    return 0;
}
