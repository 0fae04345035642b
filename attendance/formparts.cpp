/*
 * Builds widget groups that several attendance windows share and gives employee-range windows
 * their opening steps. The builders create the widgets, set their object names and hand the
 * pointers back, so the caller can go on to wire them. A range window runs Load first, which
 * prepares the run and its private session, and calls openRange later, which needs that session's
 * data.
 */
#include "attendance/formparts.h"

#include "database/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/sessionview.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"
#include "ui/xbrowse.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::attendance {

void employeeRangeBoxes(QWidget *parent, QGridLayout *grid, int row, ui::BGetKey *&from, ui::BGetKey *&to)
{
    from = new ui::BGetKey(parent);
    from->setObjectName(QStringLiteral("xbeginno"));
    to = new ui::BGetKey(parent);
    to->setObjectName(QStringLiteral("xendno"));
    // start goes up once per pass, so the order of the list decides: the from box gets pdispvalue
    // 1, the to box 2.
    int start = 1;
    for (ui::BGetKey *k : {from, to}) {
        k->props.pshowform = QStringLiteral("seeksales");
        k->props.pshowselect = QStringLiteral("SALES");
        k->props.pshowkey = QStringLiteral("salesno");
        k->props.pshoworder = QStringLiteral("salesn");
        k->props.pdispvalue = start++;
    }
    grid->addWidget(new ui::SLabel(QStringLiteral("員工代號 從"), parent), row, 0, Qt::AlignRight);
    grid->addWidget(from, row, 1);
    grid->addWidget(new ui::SLabel(QStringLiteral("至"), parent), row, 2);
    grid->addWidget(to, row, 3);
}

void EmployeeRangeRun::Load()
{
    run().Init(2);
    openPrivateSession();
    setPcondflag(3);
}

bool EmployeeRangeRun::openRange()
{
    // The boxes get their start values only once the data is there. On false the caller must stop,
    // because the window is already being released.
    if (!ui::sessionOrRelease(*this))
        return false;
    xbeginno->applyStartValue();
    xendno->applyStartValue();
    return true;
}

QHBoxLayout *okButtons(QWidget *parent, ui::SCmdBtn *&ok, ui::SCmdBtn *&second, SecondButton kind)
{
    auto *buttons = new QHBoxLayout;
    ok = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), parent);
    ok->setObjectName(QStringLiteral("okbtn"));
    if (kind == ButtonQuit) {
        second = new ui::SCmdBtn(ui::tx(QStringLiteral("離 開"), QStringLiteral("Quit")), parent);
        second->setObjectName(QStringLiteral("closebtn"));
    } else {
        second = new ui::SCmdBtn(ui::tx(QStringLiteral("放 棄"), QStringLiteral("Cancel")), parent);
        second->setObjectName(QStringLiteral("cancelbtn"));
    }
    second->setProperty("qevraSkipsCheck", true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(second);
    return buttons;
}

ui::FGetKey *keyQueryForm(ui::QueryWindow &w, const KeyQuery &q)
{
    auto *lay = new QVBoxLayout(&w);
    auto *box = ui::lookupBox(&w, QStringLiteral("fgetkey1"), q.caption, q.picker, q.table, q.key, q.order);
    lay->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(w.okbtn);
    buttons->addWidget(w.cancelbtn);
    lay->addLayout(buttons);
    // The box is captured by pointer, so the key is read when the lambda is called, not when the
    // form is built.
    w.typedKey = [box] { return box->value().trimmed(); };
    w.criteria = [] { return QStringLiteral("NOSHOW"); };
    return box;
}

} // namespace qevra::attendance
