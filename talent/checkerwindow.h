#pragma once
// The employee appraisal window checker (員工考核資料管理系統): an appraisal
// of CHECKER_V with its five pages of lines (NCHK_V … RCHK_V), over the
// maintenance-window base. Numbers come from SEQNO.chkseqno (prefix:
// setting 287; 288 "0" serial, "1" typed). The scores follow the clerk's
// cells and weight boxes on screen, and the save recomputes every sum, page
// score and the total from the lines (AppraisalScores), so no stale total
// is stored.
#include "ui/maintwindow.h"

class QLabel;

namespace qevra::ui {
class StdPage;
}

namespace qevra::talent {

class CheckerWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit CheckerWindow(QWidget *parent = nullptr);
    ~CheckerWindow() override;

    ui::StdPage *pages;
    ui::FGetKey *salesno;
    ui::GetKey *chkscore;
    QLabel *salesname;
    ui::XBrowse *general, *work, *attendance, *rewards, *overall;

    // The on-screen events: a score cell left, a weight box validated.
    void ratedCellLeft(int page, int column);
    void countedCellLeft(int page, int column);
    void weightValidated(int page);
    // A comment cell's double-click while adding or editing: seekphra's
    // phrase appended to the comment, cut to its 50 bytes.
    void commentPicked(int page, int line);

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void query() override;
    void print() override;

private:
    ui::GetKey *headerBox(QWidget *parent, const QString &caption, const QString &field, double top, double left,
                          double width, bool readOnly = false);
    ui::XBrowse *grid(QWidget *page, const QString &alias, QList<ui::GridColumn> columns, const QString &mask,
                      double height);
    void scoreBoxes(QWidget *page, int number);
    void browse();
    db::Cursor *lines(int page) const;
    QString prefix(int page) const;

    struct LineGrid {
        ui::XBrowse *grid;
        QString alias;
        QList<ui::GridColumn> columns;
    };
    QList<LineGrid> m_grids;
};

void registerCheckerWindows();

} // namespace qevra::talent
