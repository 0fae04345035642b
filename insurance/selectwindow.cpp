#include "insurance/selectwindow.h"

#include "insurance/columns.h"
#include "ui/keylookup.h"

namespace qevra::insurance {

db::Column gridColumn(const char *name, db::FieldType type, int width, int decimals)
{
    return column(QString::fromLatin1(name), type, width, decimals);
}

output::PChoiceW *rangeChooser(ui::StdForms *form, const QString &caption, const QString &picker, const QString &table,
                               const QString &key, double top)
{
    auto *w = new output::PChoiceW(form);
    w->Slabel1->setText(caption);
    for (ui::BGetKey *box : {w->xbeginno, w->xendno}) {
        box->props.pshowform = picker;
        box->props.pshowselect = table;
        box->props.pshowkey = key;
    }
    form->place(w, top, 1, 60, 1.6);
    return w;
}

QString keyExtreme(ui::KeyLookup &keys, const char *table, const char *field, bool max)
{
    return keys.extreme(QString::fromLatin1(table), QString::fromLatin1(field), max).toString().trimmed();
}

} // namespace qevra::insurance
