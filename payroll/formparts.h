#pragma once
// Pieces the payroll windows build alike.
//
//   number = ui::lookupBox(this, ...);
//   queryForm(*this, QStringLiteral("薪資結構查詢視窗"), QStringLiteral("cTradeno"), {number});
//
//   reg.registerWindow(QStringLiteral("payexfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
//       return new PayexQueryWindow(callerSession(r));
//   });
//
//   showCodeNames(Showgrid1->Grid1, 4, 5, itemNames);   // column 4 names column 5's code
#include <QHash>
#include <QList>
#include <QString>

class QTableView;
class QVBoxLayout;
class QWidget;

namespace qevra::db {
class Cursor;
class DataSession;
} // namespace qevra::db

namespace qevra::ui {
class QueryWindow;
struct OpenRequest;
} // namespace qevra::ui

namespace qevra::payroll {

// The window titled, without a key box or pointer of its own, its answer also
// in `resultVar` (none when empty); `boxes` one below the other above OK and
// cancel. Returns the layout.
QVBoxLayout *queryForm(ui::QueryWindow &w, const QString &title, const QString &resultVar, const QList<QWidget *> &boxes);

// Column `nameColumn` of `grid` (from 0) shows what `names` gives the code in
// `codeColumn` of its row.
void showCodeNames(QTableView *grid, int nameColumn, int codeColumn, QHash<QString, QString> names);

// The session of the window that opens `r`; nullptr from the menu.
db::DataSession *callerSession(const ui::OpenRequest &r);
// That session's selected cursor (a browse's rows); nullptr when none.
db::Cursor *callerCursor(const ui::OpenRequest &r);

} // namespace qevra::payroll
