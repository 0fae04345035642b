/*
 * Creates an FGetKey owned by its parent and copies the caption and lookup settings into it;
 * nothing is looked up yet.
 */
#include "ui/lookupbox.h"

namespace qevra::ui {

FGetKey *lookupBox(QWidget *parent, const QString &name, const QString &caption, const QString &picker,
                   const QString &table, const QString &key, const QString &order)
{
    auto *b = new FGetKey(parent);
    // An empty name leaves the object name untouched.
    if (!name.isEmpty())
        b->setObjectName(name);
    b->setCaption(caption);
    b->props().pshowform = picker;
    b->props().pshowselect = table;
    b->props().pshowkey = key;
    b->props().pshoworder = order;
    return b;
}

} // namespace qevra::ui
