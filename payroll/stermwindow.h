#pragma once
// The item condition window sterm (項目條件設定系統): the table STERM itself,
// one condition at a time, on the maintenance base in table mode (tag
// stermn), with the item's name from SITEM beside the key. The 37 options
// stand in three columns; the unit-amount options follow the enabling rules
// of stermrules.h, [32] only under instalment pay, [29]/[30] only under
// computed partial months. The save refuses as the rules say and parses the
// formulas. Also its query window stermfmt, picker seeksterm, result list
// looksterm, help window stermex and adjust window scr_sterm.
#include "payroll/stermrules.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/maintwindow.h"
#include "ui/selectionwindow.h"

#include <QHash>
#include <QLineEdit>

class QLabel;
class QTabWidget;

namespace qevra::payroll {

class StermWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit StermWindow(QWidget *parent = nullptr);
    ui::GetKey *namebox;                 // 項目名稱, read only
    ui::SCmdBtn *exbtn;                  // EX: stermex
    QLabel *lateLabel, *earlyLabel;
    QLineEdit *other1, *other2;
    ui::OpKey *paytype;                  // [32]
    // The option controls by field: check boxes and number or formula boxes.
    ui::ChkBox *check(const QString &field) const { return m_checks.value(field); }
    QLineEdit *box(const QString &field) const { return m_boxes.value(field); }
    // The captions that stand for a box (its option's text, its unit).
    QList<QLabel *> captions(const QString &field) const { return m_captions.values(field); }
    const UnitOptions &unitOptions() const { return m_unit; }
    // The enabling rule of option n (0..5) as when its control is left.
    void unitLeft(int n);

protected:
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void query() override;

private:
    ui::ChkBox *addCheck(const QString &field, double top, double left, double width, const QString &caption = {});
    QLineEdit *addBox(const QString &field, double top, double left, double width);
    QLabel *addText(const QString &text, double top, double left, double width);
    QLabel *optionCaption(int n, const QString &text, double top, double left, double width);
    void loadRow();
    void applyEnabled();
    void showName();
    void setLabels();

    QHash<QString, ui::ChkBox *> m_checks;
    QHash<QString, QLineEdit *> m_boxes;
    QMultiHash<QString, QLabel *> m_captions;   // captions of a box, by its field
    UnitOptions m_unit;
    bool m_loading = false;
};

// stermex: three pages of notes on the conditions and the formula variables.
class StermHelpWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit StermHelpWindow(QWidget *parent = nullptr);
    QTabWidget *pages;
    ui::SCmdBtn *closebtn;
    // The text of page n (1..3).
    static QString pageText(int n);
};

ui::SelectionSpec seekstermSpec();

void registerStermWindows();

} // namespace qevra::payroll
