#pragma once
// The transfer windows paybank "薪資媒體傳送轉帳處理" and wkpbank
// "津貼/扣項(獨立發放)媒體傳送轉帳處理": thin parameter windows over
// transferpress.h.
#include "bank/transferpress.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QPushButton>
#include <functional>

namespace qevra::bank {

class BankTransferWindow : public ui::StdForms {
    Q_OBJECT
public:
    // `allowance`: wkpbank; otherwise paybank.
    explicit BankTransferWindow(bool allowance, QWidget *parent = nullptr);
    const bool allowance;

    ui::GetKey *month = nullptr;          // paybank
    ui::OpKey *payType = nullptr;         // paybank
    ui::GetKey *tradeno = nullptr;        // wkpbank
    QPushButton *queryButton = nullptr;   // wkpbank: the allowance query wkpayfmt
    void queryClick();
    ui::PChoiceX *dates = nullptr;        // wkpbank
    ui::GetKey *remark = nullptr;         // wkpbank
    ui::ChkBox *premium = nullptr;        // wkpbank
    ui::PChoiceX *sales, *depts;
    ui::Combo *bank, *bankno;
    ui::GetKey *branch, *fileName, *date, *customer, *outAccount;
    QPushButton *branchButton;
    ui::GetKey *giroAccount, *mno, *cardNo;
    ui::ChkBox *remittance;
    ui::GetKey *ediNo = nullptr;          // paybank, 006
    ui::ChkBox *ediFormat = nullptr, *oldFormat = nullptr;
    QLabel *postNote, *note008;
    QPushButton *transferButton, *previewButton, *printButton, *closeButton;
    // The site-script button: shown by the marker file sysinit.set, usable with the adjust right.
    QPushButton *scriptButton;
    // Beside "匯款格式" while it is ticked: the roster layout rptotbk1 in the editor.
    QPushButton *layoutButton;
    void editRemittanceLayout();

    TransferForm form() const;
    TransferSettings settings() const;
    // The state of the window for the chosen bank.
    void bankChosen();
    void remittanceToggled(bool on);
    void transferClick();
    // mode: output::mode::Preview or Print.
    void rosterClick(int mode);
    void branchClick();
    // wkpbank: leaving the document number puts the document's date in both date boxes.
    void documentLeft();

    // The report driver (null: the program's); tests give their own.
    output::ReportDriver *driver = nullptr;
    // Before each layout printed: the printer choice (getPrn); tests replace it.
    std::function<void()> askPrinter;
    // The report runs of a press; tests replace it.
    std::function<void(int mode, const QList<output::ReportRun> &runs)> runReports;

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;
};

// The built-in roster layouts rptotbk1, rptotbkp and rptotbkt.
void initRosterLayouts();
void registerWindows();

} // namespace qevra::bank
