/*
 * Builds two panels for a window: a pair of from/to boxes, and the output choice with its confirm,
 * set-up and exit buttons. When the form opens, the range panel takes its starting values from the
 * form's key lookup; a right click copies the lower bound to the upper one. The output panel
 * handles set-up and exit itself, while its confirm button is not connected here.
 */
#include "ui/pchoice.h"

#include "runtime/flags.h"
#include "ui/gridmodel.h"
#include "ui/keylookup.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace qevra::ui {

PChoiceX::PChoiceX(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pchoice_x1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Slabel1 = new SLabel(QStringLiteral("查詢範圍 從"), this);
    Slabel1->setObjectName(QStringLiteral("Slabel1"));
    xbeginno = new STextBox(this);
    xbeginno->setObjectName(QStringLiteral("xbeginno"));
    Slabel2 = new SLabel(QStringLiteral("至"), this);
    Slabel2->setObjectName(QStringLiteral("Slabel2"));
    xendno = new STextBox(this);
    xendno->setObjectName(QStringLiteral("xendno"));
    lay->addWidget(Slabel1);
    lay->addWidget(xbeginno, 1);
    lay->addWidget(Slabel2);
    lay->addWidget(xendno, 1);
    // Installed after the box's own conventions, so it sees the right click first.
    for (QWidget *w : {static_cast<QWidget *>(Slabel1), static_cast<QWidget *>(Slabel2), static_cast<QWidget *>(xendno)})
        w->installEventFilter(this);
}

void PChoiceX::copyBeginToEnd() { xendno->setText(xbeginno->text()); }

// Returning true ends the right click here, so the "to" box does not open its own context menu
// after the copy. The "from" box is not watched and keeps its menu.
bool PChoiceX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && (watched == Slabel1 || watched == Slabel2 || watched == xendno)) {
        copyBeginToEnd();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each box is filled from its own pdispselect and pdispkey: pdispvalue 1 asks for the smallest
// value, 2 for the largest. A lookup without a valid value empties the box, replacing what it
// held.
void PChoiceX::applyDefaults(KeyLookup &data)
{
    for (STextBox *box : {xbeginno, xendno}) {
        if (box->pdispvalue != 1 && box->pdispvalue != 2)
            continue;
        const QVariant v = data.extreme(box->pdispselect, box->pdispkey, box->pdispvalue == 2);
        box->setText(v.isValid() ? displayText(v) : QString());
    }
}

void PChoiceX::windowOpening(StdForms &form)
{
    // A form without a key lookup leaves both boxes as they are.
    if (KeyLookup *data = form.keyLookup())
        applyDefaults(*data);
}

// ------------------------------------------------------------------ pchoice_p

std::function<void(QWidget *)> &PChoiceP::setprinter()
{
    // Made once and returned by reference, so a routine assigned through setprinter() serves all
    // panels of the run.
    static std::function<void(QWidget *)> f = [](QWidget *parent) {
        QPrinter printer;
        QPageSetupDialog dlg(&printer, parent);
        dlg.exec();
    };
    return f;
}

std::function<void(QWidget *)> &PChoiceP::printerDialog()
{
    static std::function<void(QWidget *)> f = [](QWidget *parent) {
        QPrinter printer;
        QPrintDialog dlg(&printer, parent);
        dlg.exec();
    };
    return f;
}

PChoiceP::PChoiceP(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pchoice_p1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("輸出方式"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    devset = new OpKey(this);
    devset->setObjectName(QStringLiteral("devset"));
    devset->option(1)->setText(QStringLiteral("印表機"));
    devset->option(2)->setText(QStringLiteral("螢光幕"));
    devset->addOption(QStringLiteral("檔  案"));
    // Screen is preset, so value() gives 2 until the clerk picks another way.
    devset->setValue(2);
    goprnbtn = new SCmdBtn(QStringLiteral("確 定"), this);
    goprnbtn->setObjectName(QStringLiteral("goprnbtn"));
    prnsetbtn = new SCmdBtn(QStringLiteral("設 定"), this);
    prnsetbtn->setObjectName(QStringLiteral("prnsetbtn"));
    exitbtn = new SCmdBtn(QStringLiteral("結 束"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    // Leaving must work even while a box holds a value that would fail its check.
    exitbtn->setProperty("qevraSkipsCheck", true);
    lay->addWidget(Label1);
    lay->addWidget(devset);
    lay->addWidget(goprnbtn);
    lay->addWidget(prnsetbtn);
    lay->addWidget(exitbtn);
    connect(prnsetbtn, &QPushButton::clicked, this, &PChoiceP::setupClicked);
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        if (StdForms *f = StdForms::of(this))
            f->release();
    });
}

void PChoiceP::setupClicked()
{
    // Setting 85 is read at each click, so a change takes effect without reopening the window. An
    // empty function makes the button do nothing.
    auto &f = getmark(85, 1) == u"1" ? setprinter() : printerDialog();
    if (f)
        f(window());
}

} // namespace qevra::ui
