#pragma once
// Two stations on one record: the other station's edit of its lines is saved
// first, then this station's. A table of cases:
//
//   const StationCase<> cases[] = {{"a line deleted", dropLine(1), setLine(0, u"price"_s, n(10)), 1}};
//   for (const auto &c : cases) { ...; c.theirs(*b_lines); save b; c.mine(*a_lines); save a; ... }
#include "database/cursor.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace qevra::test {

using LineEdit = std::function<void(db::Cursor &lines)>;

// Line `row` (a visible position) marked deleted.
inline LineEdit dropLine(int row)
{
    return [row](db::Cursor &l) {
        l.goTo(row);
        l.markDeleted();
    };
}

// Field `field` of line `row` set to `value`.
inline LineEdit setLine(int row, const QString &field, const QVariant &value)
{
    return [=](db::Cursor &l) {
        l.goTo(row);
        l.setValue(field, value);
    };
}

// `lines`: the lines stored after this station's save; 0 when it is refused.
template <typename Edit = LineEdit>
struct StationCase {
    const char *name;
    Edit theirs, mine;
    int lines;
};

// What a save refused for a line or record the other station deleted shows:
// the desks' failure message, or the command bar's followed by its views' results.
inline const QString kSaveAgain = QStringLiteral("存檔不成功,請重存!");
inline const QString kCheckAndReinput = QStringLiteral("存檔不成功!請檢查及重新輸入!(");

} // namespace qevra::test
