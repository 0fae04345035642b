#pragma once
// The premium detail windows of one line carrying the premium fields
// (bbonus .. benddate, divnote .. basday): addhirem for a type-62 line, whose
// "計算" runs type62Detail on the values shown, and addhirem2 for a type-66
// (dividend) line. Both edit the row they are bound to in place, in the
// caller's modes 1 and 3 only; they are registered for the allowance lines
// (wkpitem_v) and can be bound to any row with those fields.
#include "ui/stdforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace qevra::db {
class Cursor;
}

namespace qevra::payroll {

class PremiumDetailWindow : public ui::StdForms {
    Q_OBJECT
public:
    PremiumDetailWindow(const QString &name, db::Cursor *row, int mode, QWidget *parent = nullptr);
    QLineEdit *getkey[8];   // bbonus nbonus tnbonus totbonus insuamo baddhifee addhifee benddate
    QPushButton *calcbtn, *exitbtn;
    void calcClick();
    void bonusLeft();   // T = B + N + P

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    void load();
    void store();
    db::Cursor *m_row;
    int m_mode;
};

class DividendDetailWindow : public ui::StdForms {
    Q_OBJECT
public:
    DividendDetailWindow(const QString &name, db::Cursor *row, int mode, QWidget *parent = nullptr);
    QComboBox *combo1;
    QCheckBox *chkbox1, *chkbox2;
    QLineEdit *getkey[6];   // payprice diftax ydiftax basday addhifee baddhifee
    QPushButton *exitbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    void store();
    db::Cursor *m_row;
    int m_mode;
};

// addhirem and addhirem2 over the caller's current allowance line.
void registerPremiumDetailWindows();

} // namespace qevra::payroll
