/*
 * Lays out query windows the same way, shows names in place of codes in a grid, and finds the
 * session and cursor of the window behind an open request.
 */
#include "payroll/formparts.h"

#include "database/session.h"
#include "ui/families.h"
#include "ui/textdelegate.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace qevra::payroll {

QVBoxLayout *queryForm(ui::QueryWindow &w, const QString &title, const QString &resultVar, const QList<QWidget *> &boxes)
{
    w.setWindowTitle(title);
    w.pgetkey.clear();
    w.ppointer.clear();
    w.presultvar = resultVar;
    auto *lay = new QVBoxLayout(&w);
    for (QWidget *b : boxes)
        lay->addWidget(b);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(w.okbtn);
    buttons->addWidget(w.cancelbtn);
    lay->addLayout(buttons);
    return lay;
}

void showCodeNames(QTableView *grid, int nameColumn, int codeColumn, QHash<QString, QString> names)
{
    // The lambda holds the map itself, so later changes to the caller's map do not show. The code
    // is trimmed before the lookup, and a code not in the map shows as empty text.
    grid->setItemDelegateForColumn(nameColumn, new ui::TextDelegate(grid, [names = std::move(names), codeColumn](const QModelIndex &i) {
        return names.value(i.siblingAtColumn(codeColumn).data().toString().trimmed());
    }));
}

db::DataSession *callerSession(const ui::OpenRequest &r)
{
    return r.callerSession();
}

db::Cursor *callerCursor(const ui::OpenRequest &r)
{
    db::DataSession *s = callerSession(r);
    return s ? s->cursor(s->selected()) : nullptr;
}

} // namespace qevra::payroll
