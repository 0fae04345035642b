/*
 * Reads the shift table once into a hash, so that perDay answers for each day line without a
 * query; shiftClass needs no table and judges the code alone.
 */
#include "attendance/shifthours.h"
#include "database/database.h"

namespace qevra::attendance {

std::optional<ShiftHours> ShiftHours::load(db::Database &db, QString *error)
{
    std::optional<db::Cursor> c = db.selectTable(u"WITEM");
    if (!c) {
        if (error)
            *error = QStringLiteral("WITEM: ") + db.lastError();
        return std::nullopt;
    }
    const int code = c->columnIndex(u"worktype"), whours = c->columnIndex(u"whours"),
              worktime = c->columnIndex(u"worktime");
    ShiftHours s;
    for (c->first(); !c->eof(); c->skip()) {
        const QString key = c->value(code).toString();
        // Keeps the first row of a repeated code; a plain insert would let the last one win.
        if (s.m_hours.contains(key))
            continue;
        const Decimal w = c->value(whours).value<Decimal>();
        const Decimal typed = c->value(worktime).value<Decimal>();
        s.m_hours.insert(key, w.sign() > 0 ? w : (typed.sign() > 0 ? typed : Decimal()));
    }
    return s;
}

Decimal ShiftHours::perDay(QStringView worktype, const Decimal &settingHours) const
{
    QStringView code = worktype;
    while (!code.isEmpty() && code.back() == u' ')
        code.chop(1);
    const auto it = m_hours.constFind(code.toString());
    // A stored 0 falls back to the setting just like an unknown code, so load need not leave such
    // shifts out.
    return it != m_hours.constEnd() && it->sign() > 0 ? *it : settingHours;
}

int shiftClass(QStringView worktype)
{
    QStringView code = worktype;
    while (!code.isEmpty() && code.back() == u' ')
        code.chop(1);
    if (code.isEmpty() || code == u"A")
        return 0;
    // "C" gives 2. The test is case-sensitive, so "c" falls through to the last class.
    if (code.size() == 1 && code.front() >= u'B' && code.front() <= u'E')
        return code.front().unicode() - u'A';
    return kShiftClasses - 1;
}

} // namespace qevra::attendance
