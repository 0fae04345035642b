#pragma once
// The course-plan query trplanfmt (教育訓練課程查詢視窗), its list looktrplan
// and the plan picker seektrplan. A typed number wins over the dates and the
// category; an unknown one is told ("此資料不在檔內") and still handed back.
// The answer is in the run's cTrplano: the number padded to ten, ten blanks
// when the list was left without a pick, "NOSHOW    " when cancelled.
#include "database/cursor.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

#include <QDate>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

// trplano, planame, trkdno, trkdname, plandate, trplace, focusman of the
// plans whose first day lies from `from` to `to` (both included) and, when
// `category` is not blank, of that category; in number order.
std::optional<db::Cursor> plansStarting(db::Database &db, const QDate &from, const QDate &to, const QString &category);

// A grid column that shows a name in place of the code it holds.
class CodeNameDelegate : public QStyledItemDelegate {
public:
    CodeNameDelegate(std::function<QString(const QString &code)> name, QObject *parent);
    QString displayText(const QVariant &value, const QLocale &) const override;

private:
    std::function<QString(const QString &)> m_name;
};

// The rows of `trkd` (TRKD in code order) as the category drop-downs list
// them: the code padded to ten, a blank and the name; the code as the data.
void addCategoryItems(QComboBox &box, db::Cursor &trkd);

class PlanQueryWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PlanQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ~PlanQueryWindow() override;
    ui::FGetKey *fgetkey1;
    ui::Combo *category;
    ui::GetKey *categoryName, *datefrom, *dateto;
    ui::SCmdBtn *okbtn, *cancelbtn;
    void confirm();
    void numberLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCategoryName();
    QHash<QString, QString> m_names;   // category code -> name
};

void registerPlanQueryWindows();

} // namespace qevra::talent
