#pragma once
// mailsales "薪資郵件發送作業": the pay records of a period with each
// employee's address in a grid, mailed as payslips by paymail.h.
#include "exchange/paymail.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

namespace qevra::exchange {

class PayMailWindow : public ui::StdForms {
    Q_OBJECT
public:
    // mailsales, or with `allowances` mailsales2 "津貼薪資郵件發送作業" over one
    // allowance document.
    explicit PayMailWindow(bool allowances = false, QWidget *parent = nullptr);
    ui::PChoiceX *Pchoice_x1, *Pchoice_w1, *Pchoice_w2;
    ui::GetKey *Fgetkey1;                 // allowance document (mailsales2)
    ui::GetKey *Getkey3, *Getkey2;        // pay month, subject
    ui::TextGet *Textget1;                // mail text
    QCheckBox *Chkbox1;
    QTableWidget *Xbrowse1;
    QPushButton *Scmdbtn3, *Scmdbtn6, *Scmdbtn7, *allbtn, *failedbtn;
    QPushButton *scriptbtn;   // the site script, shown with sysinit.set

    // The mail sender of a run; the SMTP account of the installation by default.
    std::function<std::unique_ptr<MailSender>()> makeSender;
    // A wait of the run ([07]轉檔間隔秒數 above 0): its status line for
    // `seconds`, ended early by a key or a click.
    std::function<void(const QString &text, int seconds)> pause;

    std::vector<PayMailRow> rows() const;
    void setRows(const std::vector<PayMailRow> &rows);
    void queryClick();
    void mailClick();
    void tickAll();
    void tickFailed();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    payroll::PaySelection selection() const;
    bool m_byMonth = false;
    bool m_allowances = false;
    QString m_queried;                    // the document of the last query
};

void registerPayMailWindow();

} // namespace qevra::exchange
