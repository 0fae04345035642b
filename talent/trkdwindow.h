#pragma once
// The training categories trkd (教育訓練課程類別建立): every row of TRKD_V in
// one grid on the command bar cmdmenu2 (edit, save, undo, close, adjust).
// Rows with a blank code go at save; a code used twice is refused, naming
// it, and the edits stay.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::talent {

class TrkdBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class TrkdWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TrkdWindow(QWidget *parent = nullptr);
    TrkdBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

void registerTrkdWindows();

} // namespace qevra::talent
