#pragma once
// The bonus-period question addhidate and the accumulated bonus base
// windows: salesbonus with getallsales, bonrecal and salesbonusin, and the
// period update upbonus, thin over bonusbase.h.
//
//   const BonusPeriodAnswer p = askBonusPeriod(this, record.benddate);
//   if (!p.accepted) return;                    // cancelled: nothing changes
#include "insurance/bonusbase.h"
#include "insurance/premiumsettings.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QDate>
#include <memory>

namespace qevra::insurance {

struct BonusPeriodAnswer {
    QDate start, end;
    bool accepted = false;
};

// The boxes addhidate opens with: the day after 120(10) (none when it holds
// no date), and the proposed end, else today.
QDate bonusPeriodStart(const PremiumSettings &s);
QDate bonusPeriodEnd(const QDate &proposed, const QDate &today);
// The check of "計算": the box to show, empty when the period is good.
QString bonusPeriodProblem(const QDate &start, const QDate &end, QString *english = nullptr);

// Opens addhidate modally over `caller`.
BonusPeriodAnswer askBonusPeriod(QWidget *caller, const QDate &proposedEnd);

// addhidate, "獎金計算期間輸入視窗". Opened with the proposed end (a date or
// nothing); answers "Y" + start + end as YYYYMMDD, or blank.
class AddhidateWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AddhidateWindow(QWidget *parent = nullptr);
    ui::STextBox *xbegindate, *xenddate;
    ui::SCmdBtn *calcbtn, *cancelbtn;
    void calcClick();

protected:
    void initWindowSet(const OpenArgs &args) override;
};

// salesbonus, "員工獎金期初建立系統".
class SalesBonusWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SalesBonusWindow(QWidget *parent = nullptr);
    ~SalesBonusWindow() override;
    ui::GetKey *xmonth;
    ui::STextBox *xenddate;
    ui::XBrowse *xbrowse1;
    ui::SCmdBtn *savebtn, *clearbtn, *storebtn, *loadbtn, *recalcbtn, *zerobtn, *importbtn, *bringbtn, *closebtn;

    // The list as the grid holds it (rows without a code included).
    std::vector<BonusRow> list() const;
    // The amounts with the amount decimals, or (after an import or a
    // bring-in) with the unit-price decimals.
    void show(const std::vector<BonusRow> &rows, bool pricePicture = false);
    // salesbonusin hands its rows over here.
    void setImported(std::vector<BonusRow> rows) { m_imported = std::move(rows); m_hasImport = true; }

    void saveClick();
    void clearClick();
    void storeClick();
    void loadClick();
    void recalcClick();
    void zeroClick();
    void importClick();
    void bringClick();

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void fillRow(int row);
    void askContinue();
    std::unique_ptr<db::Cursor> m_grid;
    std::vector<BonusRow> m_imported;
    bool m_hasImport = false;
};

// getallsales, "帶入員工資料輸入視窗": answers the 52-character text
// "Y" + codes from/to + job grades from/to (10 each) + pay kind + department.
class GetAllSalesWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit GetAllSalesWindow(QWidget *parent = nullptr);
    ui::BGetKey *xbeginno, *xendno, *xbeginjob, *xendjob, *xdept;
    ui::OpKey *opkey1;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;
};
// The answer of getallsales read back; nullopt for a blank one.
std::optional<BringInRange> parseBringIn(const QString &answer, const QDate &today);

// bonrecal, "獎金重新計算處理": answers "Y" + start + end (YYYYMMDD) + the
// employee and department codes (10 each), or blank.
class BonRecalWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit BonRecalWindow(QWidget *parent = nullptr);
    ui::STextBox *xbegindate, *xenddate;
    ui::BGetKey *xbeginno, *xendno, *xbegindept, *xenddept;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &args) override;
};
std::optional<RecalcRange> parseRecalc(const QString &answer);

// salesbonusin, "員工獎金期初匯入處理": reads the file into the calling
// salesbonus window's list.
class SalesBonusInWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit SalesBonusInWindow(SalesBonusWindow *target, QWidget *parent = nullptr);
    ui::GetKey *xpath;
    ui::SCmdBtn *browsebtn, *samplebtn, *okbtn, *closebtn;
    void okClick();
    void sampleClick();
    // Where the sample goes and the path proposed: the user's documents folder.
    static QString sampleFolder();

private:
    SalesBonusWindow *m_target;
};

// upbonus, "更新累計獎金處理系統".
class UpBonusWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit UpBonusWindow(QWidget *parent = nullptr);
    ui::GetKey *xmonth;
    ui::STextBox *xbegindate, *xenddate;
    ui::BGetKey *xbeginno, *xendno;
    ui::SCmdBtn *calcbtn, *cancelbtn;
    void calcClick();
    // Tests inject a failed write with it.
    WriteCheck check;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

// The edit right of salesbonus (pad 11, row 32), which upbonus also needs.
bool bonusEditRight();

void registerBonusWindows();

} // namespace qevra::insurance
