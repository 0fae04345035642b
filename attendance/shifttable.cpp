#include "attendance/shifttable.h"

#include "database/cursor.h"

#include <QSet>

namespace qevra::attendance {

namespace {
template <typename F>
void eachRow(db::Cursor &rows, F f)
{
    const int keep = rows.position();
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.goTo(i);
        if (!f())
            break;
    }
    if (!rows.goTo(keep))
        rows.first();
}
} // namespace

void upperCaseCodes(db::Cursor &rows)
{
    eachRow(rows, [&] {
        const QString code = rows.text(u"worktype");
        if (code != code.toUpper())
            rows.setValue(u"worktype", code.toUpper());
        return true;
    });
}

QString duplicateShiftCode(db::Cursor &rows)
{
    QSet<QString> seen;
    QString dup;
    eachRow(rows, [&] {
        const QString code = rows.text(u"worktype").trimmed();
        if (code.isEmpty())
            return true;
        if (seen.contains(code)) {
            dup = code;
            return false;
        }
        seen.insert(code);
        return true;
    });
    return dup;
}

} // namespace qevra::attendance
