/*
 * Sets up the frame of a query window and builds its input boxes with a shared geometry. Sizes are
 * given in cells and converted by the form, so the boxes line up whichever function made them.
 */
#include "personnel/queryboxes.h"

#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/stdforms.h"

namespace qevra::personnel {

void startQueryForm(ui::StdForms &w, const QString &title, double columns, double rows, bool centred)
{
    w.setWindowTitle(title);
    w.pgetkey.clear();
    w.ppointer.clear();
    if (centred)
        w.pxytype = 5;
    // The form is in query mode before it gets its size.
    w.setPcondflag(3);
    w.resize(w.cellX(columns), w.cellY(rows));
}

ui::FGetKey *queryKeyBox(ui::StdForms *form, const QString &name, const QString &caption, const QString &picker,
                         const QString &table, const QString &key, const QString &order, double top)
{
    auto *b = ui::lookupBox(form, name, caption, picker, table, key, order);
    // The same caption width as in queryTextBox, which keeps the entry fields in one column.
    b->Label1->setFixedWidth(form->cellX(9));
    b->Text1->setMaxLength(10);
    form->place(b, top, 2, 30, 1.6);
    return b;
}

ui::GetKey *queryTextBox(ui::StdForms *form, const QString &caption, double top, int length)
{
    auto *b = new ui::GetKey(form);
    b->setCaption(caption);
    b->Label1->setFixedWidth(form->cellX(9));
    b->Text1->setMaxLength(length);
    form->place(b, top, 2, 40, 1.6);
    return b;
}

} // namespace qevra::personnel
