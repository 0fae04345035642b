#pragma once
// retlabsa, "整批勞退提撥科目建立系統": the pension set-up over a selection
// in an editable grid (rules in pensionsetup.h).
#include "insurance/pensionsetup.h"
#include "output/rangechoosers.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QHash>
#include <memory>

namespace qevra::insurance {

class PensionSetupWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PensionSetupWindow(QWidget *parent = nullptr);
    ~PensionSetupWindow() override;
    output::PChoiceW *pchoice_w1, *pchoice_w2, *pchoice_w3, *pchoice_w4;
    ui::SCmdBtn *loadbtn, *savebtn, *closebtn;
    ui::XBrowse *xbrowse1;
    db::Cursor *grid() const { return m_grid.get(); }

    void load();
    void save();
    std::vector<PensionRow> rows() const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void show(const std::vector<PensionRow> &rows);
    void wageLeft(int row);
    std::unique_ptr<db::Cursor> m_grid;
    QHash<QString, PensionRow> m_loaded;   // by employee number
    std::optional<GradeTables> m_grades;
};

} // namespace qevra::insurance
