#pragma once
// The appraisal item catalogue chkitem (考核項目建立): every row of CHKITEM_V
// in one grid on the command bar cmdmenu2 (edit, save, undo, close,
// adjust). Rows with a blank code go at save; a code used twice is refused,
// naming it, and the edits stay. The picker seekchkitem lists the items.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::db {
class Cursor;
}

namespace qevra::talent {

// The first code (trimmed) two rows share, empty when every code is once;
// blank codes are not counted.
QString duplicateItemCode(db::Cursor &items);

class ChkItemBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class ChkItemWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit ChkItemWindow(QWidget *parent = nullptr);
    ChkItemBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

void registerChkItemWindows();

} // namespace qevra::talent
