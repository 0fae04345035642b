#pragma once
// The item catalogue of the surveys on the command group cmdmenu2: trckkind
// (評估項目類別資料建立, TRCKKIND_V) and trckcont (評估項目內容建立,
// TRCKCONT_V). Rows numbered 0 go at save; the rest are written by row id in
// one transaction. A category name used twice, or an item text repeated
// under one category, is refused at save, naming it, and the edits stay.
// A category typed in trckcont must be in TRCKKIND. trckkind opens viewing,
// trckcont editing; save and undo are enabled from the start in both.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

namespace qevra::talent {

class CatalogueBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    explicit CatalogueBar(bool items, QWidget *parent) : CmdMenu2(parent), m_items(items) {}
    void saveClick() override;

private:
    bool m_items;
};

class CatalogueWindow : public ui::StdForms {
    Q_OBJECT
public:
    // trckkind (items false) or trckcont (items true).
    explicit CatalogueWindow(bool items, QWidget *parent = nullptr);
    CatalogueBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    bool m_items;
};

void registerSurveySetupWindows();

} // namespace qevra::talent
