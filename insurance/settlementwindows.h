#pragma once
// The windows of the monthly supplementary-premium settlement
// (insurance/settlement.h holds its rules): ciadd on the maintenance base
// with its three pages, the quick adjustments ciaqkbi and ciaqksi, pcode,
// lookciaddno, the query ciaddsfmt with its list lookciadd, the browse
// lookciabrs, the picker seekciadd, the print pciadd and scr_ciadd. The
// detail windows addhiremci and addhiremci2 are the allowance lines' own
// (payroll/wkpaydetail.h), bound to the current withholding line.
#include "insurance/settlement.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantHash>

#include <map>

namespace qevra::insurance {

class CiaddWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit CiaddWindow(QWidget *parent = nullptr);
    ui::GetKey *paymonth, *paymdate, *datadate, *chgdate, *cpyno, *cpyname, *tel, *idno, *pmonth, *bpdate, *epdate;
    QPushButton *calcbtn, *bonusbtn;
    ui::StdPage *stdpage1;
    ui::XBrowse *bigrid, *sigrid;
    QPushButton *quickbi, *quicksi, *notebtn, *recalcbtn;
    QLineEdit *taddhif, *biname, *siname;   // the names of the current lines' employees
    std::map<QString, QLineEdit *> boxes;   // the totals and barcodes by field
    std::map<QString, QPushButton *> barcodes;   // "62" .. "68"

    // The buttons; each checks the window's mode first.
    void calculate();
    void recalculate();
    void quickAdjust(bool employer);
    void updateBonus();
    void note();
    void barcode(const QString &type);
    SettlementViews views() const;
    const SettlementOptions &options() const { return m_options; }

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void remove() override;
    void print() override;
    void query() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTotals();
    void previewNumber();
    void lineLeft(bool employer, int row, int column);
    void lineEntered(bool employer, int row, int column);
    void lineDeleted(bool employer);
    void showName(bool employer);
    SettlementEmployee earner();
    int mode() const { return pcondflag(); }
    bool editing() const { return mode() == 1 || mode() == 3; }
    SettlementOptions m_options;
    QString m_taken;
};

// ciaqkbi and ciaqksi: the stored lines of the settlement cTradeno, of one
// employee (and type), edited in a grid and written in their own
// transaction with the settlement's totals.
class QuickAdjustWindow : public ui::StdForms {
    Q_OBJECT
public:
    QuickAdjustWindow(QuickLines kind, QWidget *parent = nullptr);
    ui::FGetKey *salesno;
    QComboBox *types;
    QPushButton *querybtn, *savebtn, *exitbtn, *notebtn;
    ui::XBrowse *grid;
    db::Cursor *lines() const { return m_lines; }
    QString workAlias() const { return m_alias; }

    void query();
    void save();
    void note();

protected:
    void openDataEnvironment() override;

private:
    QuickLines m_kind;
    QString m_alias;
    db::Cursor *m_lines = nullptr;
};

// The print of a stored settlement: the named values of its header (empty
// values when it is not stored) and its employer or withholding lines with
// the employees' names, in line order (layouts rpciadd and rpciadd1).
QVariantHash settlementPrintValues(db::Database &db, const QString &tradeno);
std::optional<db::Cursor> settlementPrintLines(db::Database &db, const QString &tradeno, bool employer);

void registerSettlementWindows();

} // namespace qevra::insurance
