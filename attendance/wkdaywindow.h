#pragma once
// The attendance slip window wkday: a slip header of wkday_v with its day
// lines wkditem_v on four pages (stdpage1: attendance and overtime, leave,
// official and special leave, notes), each page a grid over the same lines
// with its totals row. Its own new numbering, save, delete, search and
// browse; the rules are slip.h's. The navigator reads one slip per move by
// key (WKDAY has no row selection).
//
// Query windows by name: wkdayfmt (query), lookwkday (its result list),
// seekwkday (the picker of the number box) and lookwkdbrs (the navigator's
// browse); they hand the number back in cTradeno too.
#include "attendance/shifthours.h"
#include "attendance/slip.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/maintwindow.h"
#include "ui/xbrowse.h"

#include <QSet>
#include <array>
#include <optional>

namespace qevra::attendance {

class WkdayWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit WkdayWindow(QWidget *parent = nullptr);

    ui::FGetKey *fgetkey2;            // employee
    ui::GetKey *getkey12, *getkey28;  // name, entry date
    ui::Combo *combo1;                // department
    ui::STextBox *stextbox1;          // department name
    ui::SCmdBtn *scmdbtn6, *scmdbtn1; // calendar, employee query
    QPushButton *adj_pnote;           // "註記計算" on the bar
    ui::StdPage *stdpage1;
    std::array<ui::XBrowse *, 4> grids{};             // Xbrowse1 of Page1 .. Page4
    std::array<QList<ui::STextBox *>, 4> totals;      // Stextbox1 .. of each page
    ui::SCmdBtn *moreBtn = nullptr;                   // "More" of Page4

    const SlipSettings &settings() const { return m_settings; }
    // Shows the slip of `key`, the first slip when there is none.
    void goToSlip(const QString &key);
    // The running total of grid column `column` of page `page` (1-based).
    void runningTotal(int page, int column);
    void employeeQuery();
    void calendarClick();
    void browseSlips();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void save() override;
    void remove() override;
    void query() override;
    void dataOpened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Column {
        QString field, caption;
        QString total;       // header field of its totals box
        char converter = 0;  // 'd' gethour, 'm' getmin
        bool split = false;  // double-click: the overtime split
    };
    void buildPage(int page, const QString &caption, const QList<Column> &columns, const QString &mask);
    void entered(int page, int row, int column);
    void left(int page, int row, int column);
    void rightClicked(int page, int row, int column);
    void doubleClicked(int page, int row, int column);
    // The column of a line that may be typed on; null outside the lines.
    const Column *lineColumn(int page, int row, int column);
    // The page's lines shown again, the focus on the cell.
    void focusLine(int page, int row, int column);
    void showTotals();
    void employeeTyped();
    void departmentChosen();
    void viewingState();
    QString keyAfter(const QString &key);
    db::Cursor *lines() const;
    QString fieldAt(int page, int column) const;
    Decimal perDay() const;

    SlipSettings m_settings;
    std::array<QList<Column>, 4> m_columns;
    std::optional<ShiftHours> m_shifts;
    QSet<QDate> m_restDates;
    int m_dayDecimals = 0, m_noteDecimals = 0;
    std::array<bool, 6> m_udShown{};   // user-defined leave kinds enabled
};

// The slips of the query window: entry dates within [from, to] (an invalid
// end is open), the employee when given, else a part of the employee's name
// (matched literally); tradeno, datadate, salesno, salesname, deptname by number.
std::optional<db::Cursor> querySlips(db::Database &db, const QDate &from, const QDate &to, const QString &salesno,
                                     const QString &name);

void registerWkdayWindows();

} // namespace qevra::attendance
