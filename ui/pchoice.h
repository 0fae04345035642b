#pragma once
// The range chooser pchoice_x (a from and a to box that can start at the
// smallest and largest value of a field) and the output-mode panel
// pchoice_p (printer, screen or file).
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

#include <QWidget>

#include <functional>

namespace qevra::ui {

class KeyLookup;

class PChoiceX : public QWidget, public OpenAware {
    Q_OBJECT
public:
    explicit PChoiceX(QWidget *parent = nullptr);
    SLabel *Slabel1, *Slabel2;
    STextBox *xbeginno, *xendno;

    // The upper bound becomes the lower bound (right-click on the captions or "to").
    void copyBeginToEnd();
    // The defaults of pdispvalue 1 and 2 from `data`; a box with 0 keeps its value.
    void applyDefaults(KeyLookup &data);
    void windowOpening(StdForms &form) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class PChoiceP : public QWidget {
    Q_OBJECT
public:
    explicit PChoiceP(QWidget *parent = nullptr);
    QLabel *Label1;
    OpKey *devset;
    SCmdBtn *goprnbtn, *prnsetbtn, *exitbtn;
    // 1 printer, 2 screen, 3 file.
    int value() const { return devset->value(); }

    // The page set-up routine of the report output (setting 85 "1"); by
    // default the platform's page set-up dialog.
    static std::function<void(QWidget *parent)> &setprinter();
    // The platform's printer set-up dialog (other values of setting 85).
    static std::function<void(QWidget *parent)> &printerDialog();
    void setupClicked();
};

} // namespace qevra::ui
