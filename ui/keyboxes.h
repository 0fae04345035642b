#pragma once
// The lookup key boxes: fgetkey (a label and a text box) and bgetkey (a bare
// box for grid columns and key ranges). Double-click or F2 opens the lookup
// window pshowform and takes its key; leaving the box checks the value in
// pshowselect: a missing code is refused ("此資料不在檔內"), and the key of a
// record being added that exists already ("此編號已存在檔內").
#include "ui/controls.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace qevra::ui {

class StdForms;

struct KeyBoxProps {
    QString pshowform;
    QString pshowselect;
    QString pshowkey;
    QString pshoworder;
    int pshowrow = 5, pshowcol = 20;
    bool pmainkey = false;
    // Evaluated only after the look-up failed; true accepts the value.
    std::function<bool()> pexitcond = [] { return false; };
    bool psqlview = false;
    QString psqlwhere;      // fgetkey only
    bool pquickseek = false; // fgetkey only
    int pdispvalue = 0;     // bgetkey only: range start 1 smallest, 2 largest
};

// The box of both classes; `bare` chooses the bgetkey rules.
class KeyLine : public QLineEdit {
    Q_OBJECT
public:
    KeyLine(bool bare, QWidget *parent);
    KeyBoxProps props;
    // Leaving the box runs the check (a grid's cell editor checks on commit instead).
    bool checkOnLeave = true;
    bool bare() const { return m_bare; }

    // The lookup of a double-click or F2.
    void lookup();
    // The check of leaving the box; false when refused (the message shown).
    bool valid();
    // Runs at once the check that leaving the box left pending (a button
    // pressed with the mouse acts before it); true when there was none or it passed.
    bool runPendingCheck();
    // The pending checks of every key box of a window.
    static bool runPendingChecks(QWidget *window);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void upperCase(const QString &typed);
    bool m_bare;
    bool m_checking = false;
};

class FGetKey : public QWidget {
    Q_OBJECT
public:
    explicit FGetKey(QWidget *parent = nullptr);
    SLabel *Label1;
    KeyLine *Text1;
    KeyBoxProps &props() { return Text1->props; }
    QString value() const { return Text1->text(); }
    void setValue(const QString &v) { Text1->setText(v); }
    void setCaption(const QString &c) { Label1->setText(c); }
};

class BGetKey : public KeyLine {
    Q_OBJECT
public:
    explicit BGetKey(QWidget *parent = nullptr);
    // The start value of a key range (pdispvalue): the smallest or largest key.
    void applyStartValue();
};

} // namespace qevra::ui
