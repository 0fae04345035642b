#pragma once
// chgjob, "職等調整管理系統": the batch job-grade and base-pay change over
// four ranges, shown in a grid whose new grade and amount the clerk may
// correct; the rules are ChgJob's (chgjob.h).
#include "output/rangechoosers.h"
#include "personnel/chgjob.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <memory>

namespace qevra::db {
class Cursor;
}

namespace qevra::personnel {

class ChgJobWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit ChgJobWindow(QWidget *parent = nullptr);
    ~ChgJobWindow() override;
    output::PChoiceW *pchoice_w1, *pchoice_w2, *pchoice_w3, *pchoice_w4;
    ui::FGetKey *itemno;
    ui::GetKey *itemname;
    ui::ChkBox *ckinsu, *cktax;
    ui::SCmdBtn *fillbtn, *stepbtn, *keepbtn, *savebtn, *cancelbtn;
    ui::XBrowse *xbrowse1;

    void fill();
    void gradeStep();
    void noChange();
    void save();
    // The item box was left: the name and the two options.
    void itemChanged();
    db::Cursor *grid() const { return m_grid.get(); }

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void show(int current = 0);
    void takeEdits();
    std::unique_ptr<db::Cursor> m_grid;
    std::unique_ptr<ChgJob> m_job;
    ChgJobSettings m_settings;
};

void registerChgJobWindow();

} // namespace qevra::personnel
