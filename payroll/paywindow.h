#pragma once
// The pay record window pay: one PAY header (pay_v) with its addition lines
// (payitema_v, page 2) and deduction lines (payitemb_v, page 3); page 1 the
// attendance figures, page 4 the supplementary premium and the remark,
// page 5 the hold on payment. The main view holds only the current record:
// the navigator reads one record per move by its number, so the window
// opens at once over any number of records. The rules are payedit.h's and
// payrecalc.h's.
//
// Windows opened by name: seekpay (the number box's picker), payfmt (query),
// lookpaybrs (browse), ppay (print), getpnote ("More"), getdate (the
// periods of "計算") and copypay (the copy dialog). The answers of the last
// two come through periodDialog and copyDialog, which tests replace.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/maintwindow.h"
#include "ui/xbrowse.h"

#include <QHash>
#include <QSet>
#include <array>
#include <functional>

namespace qevra::payroll {

class PayWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit PayWindow(QWidget *parent = nullptr);

    ui::FGetKey *fgetkey2;                  // 員工代號
    QLineEdit *salesname;                   // 員工名稱
    ui::GetKey *tradedate, *pmonth, *taxyear;
    std::array<ui::GetKey *, 3> lmonth{};
    ui::OpKey *paytype;                     // 薪資期別
    ui::Combo *combo1;                      // 部門代號
    QLineEdit *deptname;                    // 部門名稱
    ui::ChkBox *pttmark, *paymark;          // 兼職, 暫不付款
    ui::GetKey *amounta, *amountb, *amount, *tax, *tamount, *taxamt;
    ui::SCmdBtn *Scmdbtn1;                  // 計算
    ui::SCmdBtn *copybtn;                   // 覆製
    ui::SCmdBtn *querybtn;                  // "..." of the employee
    ui::SCmdBtn *calendarbtn;               // the pay date's calendar
    ui::SCmdBtn *taxbtn;                    // hidden tax recompute
    ui::SCmdBtn *moreBtn;                   // "More" of page 1
    ui::SCmdBtn *premiumbtn;                // 補充保費計算
    ui::StdPage *stdpage1;
    ui::XBrowse *grida, *gridb;             // pages 2 and 3
    QHash<QString, ui::GetKey *> boxes;     // every bound box of the pages by field
    QHash<QString, QWidget *> captions;     // the attendance rows by field (captions set at opening)
    ui::Combo *addfmt;                      // 所得類別
    ui::TextGet *rem = nullptr, *pmemo = nullptr;
    QWidget *premiumPanel = nullptr;

    // The dialogs' answers; by default the windows getdate and copypay.
    std::function<QString()> periodDialog;
    std::function<QString()> copyDialog;

    db::Cursor *header() const;
    db::Cursor *additions() const;
    db::Cursor *deductions() const;
    // Shows the record of `key`, the first record when there is none.
    void goToRecord(const QString &key);

    // The buttons' and boxes' actions.
    void recalculate();
    void copyRecord();
    void employeeLeft();
    void employeeQuery();
    void calendarClick();
    void taxLeft();
    void computePremium();
    void recomputeTax();
    void browseRecords();
    void lineLeft(bool addition, int row, int column);
    bool itemCodeValid(const QVariant &value);

protected:
    void afterAdd() override;
    void prepareSave() override;
    void save() override;
    void remove() override;
    void query() override;
    void print() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::GetKey *pageField(QWidget *page, const QString &caption, const QString &field, double labelWidth = 10);
    ui::XBrowse *linesPage(QWidget *page, bool addition);
    void buildAttendancePage(QWidget *page);
    void buildPremiumPage(QWidget *page);
    void buildHoldPage(QWidget *page);
    void showExtras();
    void storeExtras();
    // In entry with a record and both line sets: the boxes stored into them.
    bool storeForWork();
    QDate typedPayDate() const;
    void viewingState();
    QString firstKey(bool last = false);
    QString keyAfter(const QString &key);

    void showMasked();
    QHash<QString, int> m_places;           // the boxes shown at the decimals of their mask
    QSet<QString> m_items;                  // SITEM codes
    QHash<QString, QString> m_itemNames;
    bool m_holdPage = true, m_premium = true;
    int m_dayDecimals = 0, m_noteDecimals = 0, m_qtyDecimals = 0, m_priceDecimals = 0, m_amountDecimals = 0;
};

// A mask of `width` places for `decimals`: all digits for 0, else the
// digits, a point and the decimals ("9999999.99" for 10 and 2).
QString payMask(int width, int decimals);

void registerPayWindow();

} // namespace qevra::payroll
