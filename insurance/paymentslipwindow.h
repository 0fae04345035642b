#pragma once
// pciaweb: the payment slips of one stored settlement, printed with their
// layouts (rpciaweb, rpciaweb62 ... rpciaweb68), the authority's web pages
// opened in the desktop's browser with their values on a copy panel, and the
// typed barcodes written back. Leaving the key box loads its settlement, so
// that print, panel and write-back never use another settlement's boxes.
// webup opens the upload page of the declaration media file. The rules are
// paymentslips.h's; captions and messages in Chinese only.
#include "insurance/paymentslips.h"
#include "output/reportkit.h"
#include "output/reportwindow.h"

#include <QPushButton>

#include <array>
#include <map>

class QLabel;
class QLineEdit;

namespace qevra::ui {
class ChkBox;
class FGetKey;
class STextBox;
}

namespace qevra::insurance {

class CopyPanel;

class PaymentSlipWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit PaymentSlipWindow(QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    QPushButton *querybtn, *employerBack, *incomeBack, *webbtn;
    std::map<QString, QLineEdit *> boxes;              // the header boxes by field
    std::array<ui::STextBox *, 3> paycode{};
    std::map<QString, QLineEdit *> spay;               // by type
    std::map<QString, std::array<ui::STextBox *, 3>> pcode;
    ui::ChkBox *employerSlip;
    std::map<QString, ui::ChkBox *> typeSlips;
    CopyPanel *panel;

    // "查詢": the settlement of the key box into the boxes.
    void query();
    // "回填條碼" of the employer's or the income types' barcodes.
    void writeBack(bool employer);
    // "網路列表".
    void webFill();
    // The runs of a print as the boxes stand (tests).
    output::ReportPlan plan();
    // The boxes as one settlement (barcodes as typed).
    PaymentSlip slip() const;
    SlipChoice choice() const;

protected:
    void Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load(const QString &number);
    // Loads the key box's settlement unless it is the one shown; false when
    // the number is blank or not on file.
    bool current();
    void showSlip(const PaymentSlip &s);
    QString m_loaded;
    bool m_found = false;
    PaymentSlip m_slip;
};

class WebUploadWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit WebUploadWindow(QWidget *parent = nullptr);
    QLabel *address;
    QPushButton *openbtn, *closebtn;
    void openPage();

protected:
    void Load() override;
};

// scr_pciaweb: the layout of each slip box.
const output::kit::AdjustWindowRow &paymentSlipAdjustRow();

void registerPaymentSlipWindows();

} // namespace qevra::insurance
