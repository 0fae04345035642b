#pragma once
// The enrolment slip riskin and the withdrawal slip riskout on the
// maintenance base (rules in sliprules.h), with their query windows
// riskinsfmt/riskoutsfmt and result lists lookriskin/lookriskout, the pickers
// seekriskin/seekriskout, the browses lookriskinbrs/lookriskoutbrs, the
// prints priskin/priskout (layouts rpriskin, rpriskout) and the adjust
// windows scr_riskin, scr_riskout, scr_priskin, scr_priskout.
#include "insurance/sliprules.h"
#include "output/reportwindow.h"
#include "ui/maintwindow.h"

namespace qevra::insurance {

class SlipWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SlipWindow(SlipKind kind, QWidget *parent = nullptr);
    SlipKind kind() const { return m_kind; }
    ui::GetKey *datadate, *ridno, *hidno, *idno, *hcontrol;
    QLineEdit *salesname;   // the current line's employee
    // The save button: number, lines, employees' dates in one transaction.
    void saveSlip();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void print() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lineMoved();
    SlipKind m_kind;
    std::vector<Dependant> m_dependants;
    QHash<QString, QString> m_names;
    QString m_proposed;
};

// The print's run of a slip: its rows, the slip's fields as named values and
// the layout rpriskin or rpriskout; none (with its message) when there is
// nothing to print.
output::ReportPlan slipPrintPlan(db::Database &db, SlipKind kind, const QString &tradeno);

void registerSlipWindows();

} // namespace qevra::insurance
