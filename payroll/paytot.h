#pragma once
// The payroll run window paytot ("薪資計算處理"): the run's inputs, the
// calculation through the engine (payengine.h), the two line grids, the
// save (payrunsave.h), clearing, exit, the month deletion and the shortcut
// buttons. "代入津貼扣項" runs the command kAllowanceBatch
// (paytotcommands.h).
#include "payroll/payengine.h"
#include "payroll/payrunsave.h"
#include "payroll/paytotlines.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <memory>
#include <optional>
#include <vector>

namespace qevra::output {
class PChoiceW;
}
namespace qevra::ui {
class XBrowse;
}

namespace qevra::payroll {

class PaytotWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PaytotWindow(QWidget *parent = nullptr);
    ~PaytotWindow() override;

    // Inputs.
    ui::STextBox *bdayno, *edayno;        // pchoice_x1: 計薪期間
    ui::SLabel *wkdayLabel, *wkdayTo;
    ui::STextBox *bwkday, *ewkday;        // pchoice_x2: 出勤期間
    output::PChoiceW *pchoice_w1;         // 部門代號
    ui::GetKey *getkey2, *getkey6, *getkey8;   // 發薪日期, 本期月份, 所得年度
    ui::SLabel *paytypeLabel, *lmonthLabel;
    ui::OpKey *opkey1;                    // 薪資期別
    ui::STextBox *stextbox1, *stextbox2, *stextbox3;   // 上期月份
    ui::SLabel *premiumLabel;
    ui::STextBox *bpremium, *epremium;    // pchoice_x3: 計算期間
    ui::FGetKey *fgetkey1;                // 津貼/扣項序號
    // Buttons Scmdbtn1 .. Scmdbtn11.
    ui::SCmdBtn *calcbtn, *savebtn, *clearbtn, *exitbtn, *delbtn;
    ui::SCmdBtn *salesbtn, *wkdaybtn, *wkpaybtn, *qtybtn, *paybtn, *batchbtn;
    ui::StdPage *stdpage1;
    ui::XBrowse *gridA, *gridB;

    void calculate();
    void save();
    void clearRun();
    void exitWindow();
    void deleteMonth();
    void allowanceBatch();
    // A shortcut button: the window and its rights pair.
    void shortcut(const QString &window, int pad, int row);

    // The run's records read back (they are held packed).
    std::vector<PayRecord> records() const { return m_records.unpacked(); }
    bool stopped() const { return m_stopped; }
    // Tests: runs inside the save's transaction before the commit.
    std::function<bool(db::Database &)> beforeCommit;

protected:
    void Load() override;
    void openDataEnvironment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // -1 leaves a button as it is.
    void setButtons(int calc, int save, int clear, int exit, int del);
    void lockInputs(bool locked);
    bool checkInputs(const char16_t *what);
    bool askExistingMonth();
    RunValues runValues() const;
    // A calculation's start: the buttons of a run, then the month, the pay
    // date and the pay period checked (nothing, said, when one is blank).
    std::optional<RunValues> startRun();
    QString monthKey() const;
    void fillGrids();
    void takeGridEdits();
    // The income year of the pay date box, or of today while it is empty.
    QString incomeYear() const;

    PackedPayRecords m_records;
    RunKind m_kind = RunKind::Calculated;
    bool m_stopped = false;
    PayLineRows m_linesA, m_linesB;   // the grids' rows over the records
    QDate m_opened;
    bool m_monthTyped = false;         // the clerk typed the month key: it follows the period no more
};

void registerPaytotWindow();

} // namespace qevra::payroll
