/*
 * Helpers that strip a standard form down to a plain dialog and give it line boxes, range pairs
 * and an answer row. plainDialog comes first, since its column layout is what the answer row is
 * added to; the buttons then answer through pkeyvalue and release the form.
 */
#include "ui/plaindialog.h"

#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qevra::ui {

QVBoxLayout *plainDialog(StdForms *w)
{
    w->pxytype = 5;
    // The three names are emptied because the dialog has no key box, navigator or command bar for
    // the form to work with.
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

void answerRow(StdForms *w, QVBoxLayout *column, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    cancel->setProperty("qevraSkipsCheck", true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, w, [w] {
        // A single blank is the cancelled answer, so the caller must tell it from a real key.
        w->pkeyvalue = QStringLiteral(" ");
        w->release();
    });
}

void answerButtons(StdForms *w, QVBoxLayout *column, QPushButton *&ok, QPushButton *&cancel,
                   std::function<QString()> answer, bool checked, const QString &okName, const QString &cancelName)
{
    ok = new QPushButton(QStringLiteral("確定"), w);
    ok->setObjectName(okName);
    cancel = new QPushButton(QStringLiteral("取消"), w);
    cancel->setObjectName(cancelName);
    answerRow(w, column, ok, cancel);
    QObject::connect(ok, &QPushButton::clicked, w, [w, checked, answer = std::move(answer)] {
        // A failed check keeps the dialog open with pkeyvalue unchanged; answer() is not called
        // then.
        if (checked && !KeyLine::runPendingChecks(w))
            return;
        w->pkeyvalue = answer();
        w->release();
    });
}

} // namespace qevra::ui
