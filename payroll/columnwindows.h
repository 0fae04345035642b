#pragma once
// getacc, "計算視窗": the destination and the expression of "欄位計算",
// checked by ColumnFormula::check and handed back in lcCol / lcAcc; and its
// help wkpaytex, "計算說明".
#include "ui/stdforms.h"

#include <QLineEdit>
#include <QPushButton>

namespace qevra::payroll {

class GetaccWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit GetaccWindow(QWidget *parent = nullptr);
    QLineEdit *getkey1, *getkey2;   // expression, destination
    QPushButton *okbtn, *cancelbtn, *checkbtn, *helpbtn;
    bool checkClick();              // "查驗": true when the pair passes

protected:
    void initWindowSet(const OpenArgs &args) override;
};

// The lines of wkpaytex, exact.
const QStringList &columnHelpLines();

void registerColumnWindows();

} // namespace qevra::payroll
