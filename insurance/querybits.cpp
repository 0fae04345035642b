/*
 * Builds the shared frame of a query window in two steps. addQueryTop resets the window's keys,
 * installs its vertical layout and returns that layout with the input boxes. The layout stacks
 * widgets in call order, so a caller's own widgets go into the column before addQueryButtons
 * appends the buttons, which belong to the window and are merely placed here.
 */
#include "insurance/querybits.h"

#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::insurance {

QueryTop addQueryTop(ui::QueryWindow *w, const QString &title, const QString &numberCaption, const QString &picker,
                     const QString &table, const QString &tag, const QString &rangeCaption)
{
    w->setWindowTitle(title);
    w->pgetkey.clear();
    w->ppointer.clear();
    w->presultvar = QStringLiteral("cTradeno");
    QueryTop t;
    // Passing w makes this the window's own layout. Qt refuses a second one, so call this once per
    // window.
    t.column = new QVBoxLayout(w);
    t.number = ui::lookupBox(w, QStringLiteral("fgetkey1"), numberCaption, picker, table, QStringLiteral("tradeno"), tag);
    t.column->addWidget(t.number);
    auto *range = new QHBoxLayout;
    range->addWidget(new ui::SLabel(rangeCaption, w));
    t.from = new ui::GetKey(w);
    t.from->setObjectName(QStringLiteral("getkey1"));
    t.from->setCaption(QStringLiteral("從:"));
    t.to = new ui::GetKey(w);
    t.to->setObjectName(QStringLiteral("getkey2"));
    t.to->setCaption(QStringLiteral("至:"));
    t.from->setValue(run().workDate());
    t.to->setValue(run().workDate());
    range->addWidget(t.from);
    range->addWidget(t.to);
    t.column->addLayout(range);
    return t;
}

void addQueryButtons(ui::QueryWindow *w, QVBoxLayout *column)
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(w->okbtn);
    buttons->addWidget(w->cancelbtn);
    column->addLayout(buttons);
}

} // namespace qevra::insurance
