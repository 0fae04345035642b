#pragma once
// The allowance and deduction document window wkpay on the maintenance base,
// its rules in allowances.h: the header boxes, the lines grid with the
// format's captions over the 13 amounts, the tax windows, the category
// derivation, the fills and copy, the save in one transaction and the
// supplementary premium of a separately paid document.
#include "payroll/allowances.h"
#include "ui/maintwindow.h"

#include <QHash>

class QLineEdit;

namespace qevra::payroll {

class WkpayWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit WkpayWindow(QWidget *parent = nullptr);
    ui::GetKey *datadate, *remnote, *taxyear, *rem[4];
    ui::FGetKey *repno;
    QLineEdit *repname;
    ui::OpKey *opkey1;
    ui::SCmdBtn *copybtn, *Scmdbtn1, *Scmdbtn2, *Scmdbtn3, *Scmdbtn4, *Scmdbtn5, *Scmdbtn7, *Scmdbtn8, *Scmdbtn9,
        *Scmdbtn10, *Scmdbtn11, *Scmdbtn12;

    // The buttons' actions.
    void saveDocument();
    void computePremium();
    void fillEmployees();
    void fillBirthdays();
    void copyDocument();
    void taxOfLine();
    void taxOfAll();
    void premiumDetail();
    // "欄位計算" (getacc's pair) and "自訂計算1"-"3" (prg\udfwkpay1-3 with the four remarks).
    void columnFormula();
    // "格式計算" and "格式代入" by the document's report format.
    void formatCompute();
    void formatFill();
    void userProgram(int n);
    // The captions of the 13 amount columns and the format's name.
    void showFormat();
    // The category of the current line from its employee and format.
    void deriveCategory();
    QDate documentDate() const;   // the date box as typed

protected:
    void afterAdd() override;
    void dataOpened() override;
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool premiumShown() const;
    void toViewing();
    void loadNames();
    db::Cursor *lines() const;
    QHash<QString, QString> m_names, m_items, m_kinds;
    QHash<QString, bool> m_partTimers;
};

void registerWkpayWindows();

} // namespace qevra::payroll
