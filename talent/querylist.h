#pragma once
// What the talent query windows (trplanfmt, checkfmt, intvfmt) share: the
// dates typed in their range boxes, the modal list of the rows their
// criteria found and the answer of a number or of the list.
#include "database/cursor.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qevra::db {
class DataSession;
class Database;
}

namespace qevra::ui {
class GetKey;
class SCmdBtn;
class StdForms;
}

namespace qevra::talent {

// The date typed in `box` in the run's date mode; invalid when it is none.
QDate typedDate(const ui::GetKey *box);
// yyyyMMdd as the tables keep dates; empty for an invalid date.
QString dateKey(const QDate &d);

// A date box of a range (從:, 至:) placed at `top`, `left`: the calendar on,
// the work date in it.
ui::GetKey *rangeDateBox(ui::StdForms &w, const char *name, const char *caption, double top, double left);
// OK (okbtn) and 放 棄 (cancelbtn) at `top`, `left` and 12 cells on; cancel
// answers `cancelAnswer` in the window and the run's `resultVariable` (none
// when it is empty) and closes. OK is for the window to connect.
void addQueryButtons(ui::StdForms &w, ui::SCmdBtn *&ok, ui::SCmdBtn *&cancel, double top, double left,
                     const QString &resultVariable, const QString &cancelAnswer);

// `rows` (from the first) in a work cursor of `session` under a unique name,
// the list window `listWindow` opened modally over `caller` with that name;
// `read` sees the work cursor as the list left it, before it is closed. The
// cursor selected before is selected again.
void showQueryList(db::DataSession &session, db::Cursor rows, const QString &listWindow, QWidget *caller,
                   const std::function<void(db::Cursor *list)> &read = {});
// OK of a query window with a number box: the number typed (padded) is the
// answer, also in the run's `resultVariable`; when it is blank, the rows
// `read` finds are listed in `listWindow` and the row chosen there is the
// answer. A read that fails is reported and keeps the window open.
void answerNumberOrList(ui::StdForms &w, const QString &typed, const QString &resultVariable,
                        const QString &listWindow, QWidget *caller,
                        const std::function<std::optional<db::Cursor>(db::Database &)> &read);

} // namespace qevra::talent
