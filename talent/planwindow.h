#pragma once
// The course-plan window trplan (教育訓練課程編列系統): a plan of TRPLAN_V with
// its attendees (TRPLANS_V) and two pages of memos, over the maintenance
// base. Numbers come from SEQNO.trpnseqno (prefix: second-string setting 62;
// 63 "0" serial, "1" typed). Its save and delete are CoursePlanStore's
// (trainingrules.h): the plan, the attendees and their training history in
// one transaction.
#include "ui/maintwindow.h"

#include <QDate>

class QLabel;

namespace qevra::ui {
class Combo;
class OpKey;
class StdPage;
class TextGet;
} // namespace qevra::ui

namespace qevra::talent {

// The plan year a box shows when it is entered empty: the Taiwan-era year
// zero-padded to four digits in the Taiwan date mode, the calendar year
// otherwise.
QString defaultPlanYear(const QDate &today, bool taiwanMode);

class PlanWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit PlanWindow(QWidget *parent = nullptr);
    ~PlanWindow() override;

    ui::StdPage *pages;
    ui::Combo *category;
    ui::GetKey *categoryName, *datadate, *planyear, *plandate, *planedate;
    ui::OpKey *plantype;
    ui::XBrowse *attendees;
    ui::TextGet *plamemo, *clasrep, *rem1, *rem2;

    // The grid's events: an employee cell left, a "訓練心得" cell right-clicked.
    void employeeLeft(int row);
    void impressionClicked(int row);

protected:
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void save() override;
    void remove() override;
    void print() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::GetKey *box(const QString &caption, const QString &field, double top, double left, double width,
                    double label = 9);
    ui::GetKey *dated(const QString &caption, const QString &field, double top, double left, double label = 9);
    ui::TextGet *memo(QWidget *page, const QString &field, double top, double height);
    void loadExtras();
    void showCategoryName();
    QString categoryNameOf(const QString &code) const;
    void browse();
    void toViewing();

    QList<ui::GetKey *> m_todayOnEntry;
    ui::GetKey *m_filledByAdd = nullptr;   // its date is selected when first entered
    QList<QPair<ui::TextGet *, QString>> m_memos;
    bool m_loading = false;
};

void registerPlanWindows();

} // namespace qevra::talent
