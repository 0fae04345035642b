#include "admin/formatrules.h"

namespace qevra::admin::formatrules {

int sizeForKind(int kind)
{
    switch (kind) {
    case 1: return 1;
    case 2:
    case 3: return 3;
    default: return 0;
    }
}

namespace {

// A size the kind does not take; `wide` words the sizes of the first kind.
QString sizeRefusal(int kind, int size, const QString &wide)
{
    if (kind == 3 && (size == 1 || size == 2 || size == 4))
        return QStringLiteral("s報表大小請選擇 7");
    if (kind == 1 && size == 3)
        return wide;
    return {};
}

} // namespace

QString sizeLeftMessage(int kind, int size) { return sizeRefusal(kind, size, QStringLiteral("s報表大小請選擇13或23或20")); }

QString saveMessage(int kind, int size) { return sizeRefusal(kind, size, QStringLiteral("s報表大小請選擇13或20或23")); }

} // namespace qevra::admin::formatrules
