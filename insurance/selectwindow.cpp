/*
 * Builds the from/to code ranges of a selection window and looks up the lowest and highest stored
 * key to fill them with. The overloads taking a CodeRange fetch caption, picker, table and key
 * from one static list and pass them to the general versions, so a range's picker and its
 * prefilled limits come from the same entry.
 */
#include "insurance/selectwindow.h"

#include "insurance/columns.h"
#include "ui/keylookup.h"

namespace qevra::insurance {

db::Column gridColumn(const char *name, db::FieldType type, int width, int decimals)
{
    return column(QString::fromLatin1(name), type, width, decimals);
}

namespace {

struct RangeSource {
    const char16_t *caption;
    const char *picker, *table, *key;
};

// The enum value is the index into this list, so the entries must stay in the order in which
// CodeRange declares its values: Department is 1 and has to find the DEPT entry. A new code needs
// its entry at the same place in both, or the index runs past the end.
const RangeSource &sourceOf(CodeRange codes)
{
    static const RangeSource sources[] = {{u"員工代號 從", "seeksales", "SALES", "salesno"},
                                          {u"部門代號 從", "seekdept", "DEPT", "deptno"},
                                          {u"身份代號 從", "seekkind", "KIND", "kindno"},
                                          {u"職等代號 從", "seekjobg", "JOBGRADE", "jobno"}};
    return sources[int(codes)];
}

} // namespace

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

output::PChoiceW *rangeChooser(ui::StdForms *form, CodeRange codes, double top)
{
    const RangeSource &s = sourceOf(codes);
    return rangeChooser(form, QString::fromUtf16(s.caption), QString::fromLatin1(s.picker), QString::fromLatin1(s.table),
                        QString::fromLatin1(s.key), top);
}

QString keyExtreme(ui::KeyLookup &keys, const char *table, const char *field, bool max)
{
    return keys.extreme(QString::fromLatin1(table), QString::fromLatin1(field), max).toString().trimmed();
}

QString keyExtreme(ui::KeyLookup &keys, CodeRange codes, bool max)
{
    return keyExtreme(keys, sourceOf(codes).table, sourceOf(codes).key, max);
}

void fillExtremes(ui::KeyLookup &keys, output::PChoiceW *range, CodeRange codes)
{
    range->xbeginno->setText(keyExtreme(keys, codes, false));
    range->xendno->setText(keyExtreme(keys, codes, true));
}

} // namespace qevra::insurance
