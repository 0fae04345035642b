#pragma once
// What the talent query windows (trplanfmt, checkfmt, intvfmt) share: the
// dates typed in their range boxes and the modal list of the rows their
// criteria found.
#include "database/cursor.h"

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace qevra::db {
class DataSession;
}

namespace qevra::ui {
class GetKey;
}

namespace qevra::talent {

// The date typed in `box` in the run's date mode; invalid when it is none.
QDate typedDate(const ui::GetKey *box);
// yyyyMMdd as the tables keep dates; empty for an invalid date.
QString dateKey(const QDate &d);

// `rows` (from the first) in a work cursor of `session` under a unique name,
// the list window `listWindow` opened modally over `caller` with that name;
// `read` sees the work cursor as the list left it, before it is closed. The
// cursor selected before is selected again.
void showQueryList(db::DataSession &session, db::Cursor rows, const QString &listWindow, QWidget *caller,
                   const std::function<void(db::Cursor *list)> &read = {});

} // namespace qevra::talent
