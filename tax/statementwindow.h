#pragma once
// The withholding statement window taxlt (TAXLT with its TAXITEM lines) on
// the maintenance base, with its gathering buttons; its picker seektaxlt,
// query taxltfmt with looktaxlt, browse looktaxltbrs, the code-help windows
// and the adjust window scr_taxlt. The rules are in statements.h and
// gathering.h.
#include "tax/gathering.h"
#include "ui/families.h"
#include "ui/maintwindow.h"

class QLabel;
class QPushButton;

namespace qevra::ui {
class Combo;
}

namespace qevra::tax {

class StatementWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit StatementWindow(QWidget *parent = nullptr);
    ui::GetKey *tradedate, *bdate, *edate, *tyear, *gov, *bossname, *fmt, *tyear2;
    ui::FGetKey *deptno;
    ui::Combo *fmtlist;
    QLabel *yearLabel, *lineName, *lineId;
    QPushButton *salarybtn, *piecebtn, *allowbtn;

    enum class Source { Salary, Piecework, Allowances };
    void gather(Source source);
    // Leaving the tax cell of the current line.
    void taxCellLeft();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void query() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxEntered(QObject *box);
    void showLineEmployee();
    QString m_taken;
};

void registerStatementWindows();

} // namespace qevra::tax
