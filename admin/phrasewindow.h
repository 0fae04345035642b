#pragma once
// phrase (片語資料建立): the stock phrases of the installation in one grid
// over PHRASE_V with the single-table command group. Entering a blank 項次
// cell numbers the row by its place (five digits); the save drops the rows
// whose phrase is blank. Rows are written by their row id, so two equal
// phrases edit apart. The picker is seekphra (ui/selectionwindow.h).
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::admin {

// "00003" for the third row.
QString phraseNumber(int row);

class PhraseWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PhraseWindow(QWidget *parent = nullptr);
    ui::CmdMenu2 *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;
    db::Cursor *view() const;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    void cellEntered(int row, int column);
};

} // namespace qevra::admin
