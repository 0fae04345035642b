#pragma once
// The shift table window witem: every row of WITEM_V in one grid on the
// command bar cmdmenu2 (edit, save, undo, close, adjust). Codes are typed
// in capitals; a code used twice is refused at save, naming it, and the
// edits stay. Rows are written by their row id, so the fields the grid does
// not show stay as stored.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::attendance {

class WitemBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class WitemWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit WitemWindow(QWidget *parent = nullptr);
    WitemBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

void registerWitemWindows();

} // namespace qevra::attendance
