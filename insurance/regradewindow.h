#pragma once
// chglh, "勞健保調整管理系統": the batch re-grading over a selection, shown
// in a grid of old and new values to tick and correct; the save writes the
// chosen groups of the ticked rows (rules in regrading.h). chglhitem shows
// the current row's old values.
#include "insurance/regrading.h"
#include "output/rangechoosers.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <memory>

namespace qevra::insurance {

class RegradeWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit RegradeWindow(QWidget *parent = nullptr);
    ~RegradeWindow() override;
    output::PChoiceW *pchoice_w1, *pchoice_w2;
    ui::GetKey *labformula, *healformula, *taxformula, *retformula;
    ui::SCmdBtn *loadbtn, *allbtn, *nonebtn, *invertbtn, *clearbtn, *itembtn, *savebtn, *cancelbtn;
    ui::ChkBox *cklabor, *ckpension, *ckhealth, *ckself, *cktax, *ckall;
    ui::XBrowse *xbrowse1;

    void load();
    void save();
    void tickAll(bool on);
    void invert();
    void clear();
    void showItem();
    // The grid's rows as the rules hold them (the clerk's edits included).
    std::vector<RegradeRow> rows() const;
    db::Cursor *grid() const { return m_grid.get(); }

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void show(const std::vector<RegradeRow> &rows, int current = 0);
    std::unique_ptr<db::Cursor> m_grid;
    std::vector<RegradeRow> m_rows;   // recnos of the shown rows, by grid row
};

// chglhitem, "原薪資資料查看視窗".
class RegradeItemWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit RegradeItemWindow(const RegradeRow &row, QWidget *parent = nullptr);
    QList<ui::GetKey *> boxes;
    ui::SCmdBtn *closebtn;
};

} // namespace qevra::insurance
