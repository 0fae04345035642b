#pragma once
// The small windows of the pay record window: the copy dialog copypay
// ("Y", the source number in 10, "Y"/"N" for the standing items; one blank
// for cancel), the period dialog getdate ("Y" and four dates of 10; one
// blank for cancel) and the notes window getpnote, which edits the fifteen
// notes and six own leave kinds of the caller's current pay_v row in place.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QDate>
#include <QPushButton>
#include <array>

namespace qevra::payroll {

// The answers, packed as the pay record window reads them back.
QString packCopyAnswer(const QString &tradeno, bool standingItems);   // 12 characters
QString packPeriodAnswer(const QString &payFrom, const QString &payTo, const QString &workFrom,
                         const QString &workTo);                       // 41 characters

// The input masks of the notes (getNmark('3',3,1) decimals) and the days
// (getmark(273,1) decimals): 14 or 10 digits, with a point when decimals.
QString notesMask(int decimals);
QString daysMask(int decimals);

class CopyPayDialog : public ui::StdForms {
    Q_OBJECT
public:
    explicit CopyPayDialog(QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    ui::ChkBox *chkbox1;
    QPushButton *okbtn, *cancelbtn;
    QString answer() const;

protected:
    void initWindowSet(const OpenArgs &args) override;
};

class PeriodDialog : public ui::StdForms {
    Q_OBJECT
public:
    explicit PeriodDialog(QWidget *parent = nullptr);
    ui::PChoiceX *pchoice_x1, *pchoice_x2;
    QPushButton *okbtn, *cancelbtn;
    QString answer() const;

protected:
    void initWindowSet(const OpenArgs &args) override;
};

class PayNotesWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PayNotesWindow(QWidget *parent = nullptr);
    std::array<ui::GetKey *, 21> boxes{};   // pnote1 .. pnote15, ud1day .. ud6day
    QPushButton *closebtn;
    static QString field(int box);          // the pay_v field of box 0 .. 20

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    void load();
};

void registerPayDialogs();

} // namespace qevra::payroll
