#include "ui/plaindialog.h"

#include "ui/controls.h"
#include "ui/stdforms.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qevra::ui {

QVBoxLayout *plainDialog(StdForms *w)
{
    w->pxytype = 5;
    w->pgetkey.clear();
    w->ppointer.clear();
    w->pcmdmenu.clear();
    return new QVBoxLayout(w);
}

QLineEdit *namedLine(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QWidget *rangePair(QWidget *parent, QWidget *from, QWidget *to)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(from);
    h->addWidget(new SLabel(QStringLiteral("至"), w));
    h->addWidget(to);
    return w;
}

} // namespace qevra::ui
