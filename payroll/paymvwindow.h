#pragma once
// The salary adjustment window paymv (員工薪資調整): orders (PAYMV_V) with
// their lines (PAYMVI_V) on the maintenance base, the old values beside the
// new ones. Choosing the employee fills the old values (and, unless
// get2mark(372,1) is "1", the new ones and the lines from his standing
// items); a new base pay may propose the insured amounts; the save runs
// saveAdjustment (adjustment.h), which writes the order, its lines, SALES
// and SAITEM in one transaction. Numbers from paymvseqno with the prefix
// getmark(386,1): drawn at save in serial numbering (getmark(387,1) "0"),
// proposed otherwise. Also paymvfmt, seekpaymv, lookpaymvbrs, scr_paymv.
#include "payroll/adjustment.h"
#include "ui/controls.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/selectionwindow.h"

namespace qevra::payroll {

class PaymvWindow : public ui::MaintenanceWindow {
    Q_OBJECT
    // A site script may set it: choosing the employee leaves the new amounts
    // at 0, and the save drops the unmarked lines whose new amount is 0.
    Q_PROPERTY(bool pdel_no_change MEMBER pdel_no_change)
public:
    explicit PaymvWindow(QWidget *parent = nullptr);
    bool pdel_no_change = false;

    ui::FGetKey *salesno;
    ui::GetKey *salesname, *tradedate, *atvdate, *tkindno, *docno, *rem;
    ui::GetKey *ostype;
    ui::OpKey *nstype;
    // Old and new boxes of the amounts and codes, by their new field.
    ui::GetKey *oldBox(const QString &newField) const;
    ui::GetKey *newBox(const QString &newField) const;
    // The new kind: a code box with its picker.
    ui::FGetKey *newCode(const QString &newField) const { return m_codes.value(newField); }
    // The new job grade and department: drop-down lists of JOBGRADE and DEPT.
    ui::Combo *njobno, *ndeptno;
    ui::ChkBox *ooldmk, *noldmk;
    ui::GetKey *oretlabor, *nretlabor;

    // Step B: the employee chosen (the employee box left while adding).
    void employeeChosen();
    // Step C: the new base pay left.
    void basePayLeft();
    // The save of the command bar; false when nothing was written.
    bool saveOrder();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void query() override;
    void print() override;

private:
    void loadChoices();
    void storeChoices();
    ui::GetKey *pair(const QString &caption, const QString &oldField, const QString &newField, double top,
                     double left, int width = 14);
    void codePair(const QString &caption, const QString &oldField, const QString &newField, const QString &picker,
                  const QString &table, const QString &key, const QString &order, double top, double left);
    ui::Combo *codeList(const QString &caption, const QString &oldField, const QString &newField, double top,
                        double left);
    void showDepartment(const QString &codeField, const QString &nameField);
    QHash<QString, std::pair<ui::GetKey *, ui::GetKey *>> m_pairs;
    QHash<QString, ui::FGetKey *> m_codes;
    QHash<QString, QString> m_itemNames;   // SITEM names by code
    bool m_kinds = false;
    QString m_taken;
};

ui::SelectionSpec seekpaymvSpec();

void registerPaymvWindows();

} // namespace qevra::payroll
