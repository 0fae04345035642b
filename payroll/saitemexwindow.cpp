/*
 * A dialog that applies one salary structure to the employees of a department and a number range
 * in a single batch. Load makes sure of a session, openDataEnvironment proposes the range, and
 * request() gathers the boxes into the padded keys runStandingBatch works with. okClick checks the
 * rights, the session and the structure code in that order before it starts the batch, then shows
 * the outcome and closes the window unless the structure was not found.
 */
#include "payroll/saitemexwindow.h"

#include "database/session.h"
#include "insurance/selectwindow.h"
#include "personnel/payrules.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QLabel>

namespace qevra::payroll {

// The base class gets the name "saltran", while the window is registered for opening as
// "saitemex"; the two are separate names.
SaitemexWindow::SaitemexWindow(QWidget *parent) : ui::StdForms(QStringLiteral("saltran"), parent)
{
    setWindowTitle(QStringLiteral("員工基本資料薪資項目整批更新設定"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(62), cellY(12));
    // Makes a captioned lookup box, `top` being its row in cell units. The fixed label width lines
    // up the department and structure boxes.
    auto code = [this](const QString &caption, const QString &picker, const QString &table, const QString &key,
                       const QString &order, double top) {
        auto *b = ui::lookupBox(this, QString(), caption, picker, table, key, order);
        b->Label1->setFixedWidth(cellX(12));
        place(b, top, 1, 30, 1.6);
        return b;
    };
    deptno = code(QStringLiteral("部門代號"), QStringLiteral("seekdept"), QStringLiteral("DEPT"), QStringLiteral("deptno"),
                  QStringLiteral("deptn"), 1);
    deptno->setObjectName(QStringLiteral("fgetkey1"));
    auto *note = new QLabel(QStringLiteral("(空白表示全部)"), this);
    place(note, 1, 32, 20, 1.6);
    pchoice_w1 = insurance::rangeChooser(this, QStringLiteral("員工代號 從"), QStringLiteral("seeksales"),
                                         QStringLiteral("SALES"), QStringLiteral("salesno"), 3);
    tradeno = code(QStringLiteral("薪資結構代號"), QStringLiteral("seekpayex"), QStringLiteral("PAYEX"),
                   QStringLiteral("tradeno"), QStringLiteral("payexn"), 5);
    tradeno->setObjectName(QStringLiteral("fgetkey2"));
    okbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
    place(okbtn, 8, 18, 12, 2);
    quitbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("離 開"), QStringLiteral("Quit")), this);
    quitbtn->setObjectName(QStringLiteral("quitbtn"));
    quitbtn->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    place(quitbtn, 8, 32, 12, 2);
    connect(okbtn, &QPushButton::clicked, this, &SaitemexWindow::okClick);
    connect(quitbtn, &QPushButton::clicked, this, &StdForms::release);
}

void SaitemexWindow::Load()
{
    // The caller's data environment when it has one.
    if (!session())
        openPrivateSession();
}

// Proposes the lowest and the highest employee number, so that with the department left blank an
// untouched form covers the whole range. Without a key lookup the boxes stay empty.
void SaitemexWindow::openDataEnvironment()
{
    if (ui::KeyLookup *k = keyLookup()) {
        pchoice_w1->xbeginno->setText(insurance::keyExtreme(*k, "SALES", "salesno", false));
        pchoice_w1->xendno->setText(insurance::keyExtreme(*k, "SALES", "salesno", true));
    }
}

StandingBatchRequest SaitemexWindow::request() const
{
    // Pads a key with blanks to ten characters: "A01" gets seven, an empty box becomes ten blanks,
    // and a longer text is not cut.
    auto padded = [](const QString &s) { return s.leftJustified(10, u' '); };
    return {padded(deptno->value()), padded(pchoice_w1->xbeginno->text()), padded(pchoice_w1->xendno->text()),
            padded(tradeno->value())};
}

void SaitemexWindow::okClick()
{
    // The rights come first, so a user without them starts nothing and the window closes.
    if (!personnel::AmountRights::forEmployeeFunction().edit) {
        msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"), QStringLiteral("S Not enough rights for this function"));
        release();
        return;
    }
    if (!session()) {
        release();
        return;
    }
    const StandingBatchRequest r = request();
    // The trim is needed because a padded key is never an empty string. The window stays open with
    // the cursor in the box to be filled.
    if (r.tradeno.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S請輸入薪資結構代號"), QStringLiteral("SPlease enter the salary structure"));
        tradeno->Text1->setFocus();
        return;
    }
    // Shown before the batch, which runs inside this call and returns when it has finished.
    msgbox(QStringLiteral("D處理中,請稍待 "));
    const StandingBatchResult res = runStandingBatch(session()->database(), r, personnel::PricingSettings::fromRun());
    msgbox(res.messageZh(), res.messageEn());
    // An unknown structure code can be corrected and tried again, so the window stays open; any
    // other outcome closes it.
    if (res.outcome == StandingBatchResult::Outcome::NoStructure) {
        tradeno->Text1->setFocus();
        return;
    }
    release();
}

void registerSaitemexWindow()
{
    ui::registerInCallerSession(QStringLiteral("saitemex"), [] { return new SaitemexWindow; });
}

} // namespace qevra::payroll
