#pragma once
// The windows of the withholding tax table: the table window `tax` with its
// import `taxin`, its print `ptax1` and adjust window `scr_tax`, the reload
// `trantax` of the statutory tables, and the tax-at-rate windows `gettax`
// and `gettaxh` of the separately paid documents. Their rules are in
// taxrules.h; the lookup is TaxTable (taxlookup.h).
//
//   std::optional<Decimal> tax = gettax(payprice, 6, pcondflag(), this);
//   if (tax) line.setValue(u"tax", *tax);          // empty: cancelled
#include "runtime/decimal.h"
#include "tax/taxrules.h"
#include "ui/adjust.h"
#include "ui/cmdmenu2.h"
#include "ui/families.h"
#include "ui/stdforms.h"

#include <QPointer>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QLabel;

namespace qevra::output {
class ReportDriver;
}
namespace qevra::ui {
class XBrowse;
class GetKey;
class OpKey;
class SCmdBtn;
struct OpenRequest;
} // namespace qevra::ui

namespace qevra::tax {

class TaxWindow;

// The command group of the tax window: its save prepares the rows first,
// its print opens ptax1 over the rows as shown.
class TaxCommands : public ui::CmdMenu2 {
    Q_OBJECT
public:
    explicit TaxCommands(TaxWindow *window);
    void saveClick() override;
    void prnClick() override;
    QPointer<ui::StdForms> printWindow;   // the ptax1 opened last

private:
    TaxWindow *m_window;
};

class TaxWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TaxWindow(QWidget *parent = nullptr);
    TaxCommands *cmdmenu1;
    ui::XBrowse *xbrowse1;
    QPushButton *importbtn;
    db::Cursor *rows() const;   // tax_v, the rows as shown
    // 匯入: the import window over the rows, only while editing.
    void importClick();

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void proposeLineNumber(int row, int column);
};

// The clerk's look at the rows read, before they are taken (a plain table
// view; closing it goes on).
class TaxBandView : public ui::StdForms {
    Q_OBJECT
public:
    TaxBandView(db::Cursor *bands, QWidget *parent = nullptr);
    ui::XBrowse *grid;
    QPushButton *closebtn;
};

class TaxImportWindow : public ui::StdForms {
    Q_OBJECT
public:
    TaxImportWindow(TaxWindow *taxWindow, QWidget *parent = nullptr);
    ui::GetKey *filename;
    QPushButton *browsebtn, *importbtn, *exitbtn;
    ui::OpKey *kind;
    void importClick();
    void browseClick();
    // The file dialog (tests answer it): the chosen path, empty when cancelled.
    static std::function<QString(QWidget *parent)> &chooseFile();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    QPointer<TaxWindow> m_tax;
};

class TaxReloadWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TaxReloadWindow(QWidget *parent = nullptr);
    ui::GetKey *filename;
    QPushButton *pickbtn, *okbtn, *closebtn;
    ui::OpKey *kind;   // 1 HEALTH, 2 LABOR, 3 RETLAB, 4 TAX
    void okClick();
    ReloadOutcome lastOutcome;
    static std::function<QString(QWidget *parent)> &chooseFile();

protected:
    void Load() override;
};

// gettax (amount and rate) and gettaxh (the rate alone): the answer is the
// tax or the rate as text, empty for cancel.
class TaxRateWindow : public ui::StdForms {
    Q_OBJECT
public:
    TaxRateWindow(bool rateOnly, const Decimal &amount, const Decimal &rate, int callerMode, QWidget *parent = nullptr);
    QLineEdit *amountbox, *ratebox, *taxbox;
    QPushButton *okbtn, *cancelbtn;
    Decimal rate() const { return m_rate; }
    Decimal tax() const { return m_tax; }
    void recompute();   // the rate box was left
    void okClick();
    void cancelClick();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    void rateTyped(const QString &text);
    bool m_rateOnly;
    Decimal m_amount, m_rate, m_tax;
    int m_callerMode;
    int m_decimals;
};

// The tax-at-rate windows opened modally by name: empty when cancelled.
std::optional<Decimal> gettax(const Decimal &amount, const Decimal &rate, int callerMode, QWidget *caller);
std::optional<Decimal> gettaxh(const Decimal &rate, int callerMode, QWidget *caller);

// The print of the tax window's rows as shown: the report driver it uses
// (the program's by default; tests set their own).
std::function<output::ReportDriver *()> &taxReportDriver();

// The factories of ptax1 (over the rows of the tax window that opens it) and
// of gettax / gettaxh (arguments amount, rate, mode / rate, mode).
ui::StdForms *makeTaxPrint(const ui::OpenRequest &request);
ui::StdForms *makeTaxRate(bool rateOnly, const ui::OpenRequest &request);

// Registers the built-in layout rptaxfmt (once).
void ensureTaxResources();

// A print window of this folder (W: output::ReportWindow or one of its
// kinds), printing through taxReportDriver, the built-in layouts registered.
template <class W>
W *newTaxPrint(const QString &name, const QString &caption)
{
    ensureTaxResources();
    return new W(name, caption, taxReportDriver()());
}

// scr_tax: the report layout rptaxfmt or the tax window's site script.
ui::AdjustSpec taxAdjustSpec();

} // namespace qevra::tax
