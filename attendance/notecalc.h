#pragma once
// The note quantities around the attendance slip: the note calculation of
// its "註記計算" button (the site script adj_pnote over the slip's day lines),
// the note totals window wktotpnote and the slip's adjust window scr_wkday.
//
//   runNoteCalculation(host, slip.pcondflag(), &slip, *session->cursor(u"wkditem_v"), &scopes);
//
// The script works on the lines' buffer; nothing is written until the slip
// is saved. A script that fails is reported by the host and the buffer
// stays as the script left it, for the slip's save or undo.
#include "runtime/namedvalues.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

#include <QObject>

namespace qevra::db {
class Cursor;
}
namespace qevra::script {
class ScriptHost;
}

namespace qevra::attendance {

enum class NoteCalc { NotEditing, Missing, Failed, Done };

// Unless `mode` is 1 or 3: "W本功能請於新增或修改狀態下方能執行!". A missing
// adj_pnote: "W計算程式未建立,請於調整功能中建立!". Otherwise the script runs
// with ooKey the slip window, lcAdj_alias "wkditem_v" and the lines as the
// cursor wkditem_v (the caller's values behind them); then the first line is
// current.
NoteCalc runNoteCalculation(script::ScriptHost &host, int mode, QObject *slipForm, db::Cursor &lines,
                            Scopes *callerValues = nullptr);
// The same over the scripts of the installation's prg folder, in the slip's mode.
NoteCalc runNoteCalculation(ui::StdForms &slip, db::Cursor &lines, Scopes *callerValues = nullptr);

// wktotpnote: the totals tpnote1 to tpnote15 of the slip header wkday_v of
// the caller's data environment, always in viewing mode.
class WktotpnoteWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit WktotpnoteWindow(QWidget *parent = nullptr);
    QList<ui::GetKey *> notes;   // getkey1 .. getkey15
    ui::SCmdBtn *scmdbtn1;

protected:
    void initWindowSet(const OpenArgs &args) override;
};

// scr_wkday: the slip window's three site scripts. Option 2 (adj_pnote)
// creates its file when missing; options 1 and 3 only say it is missing.
ui::AdjustSpec wkdayAdjustSpec();

void registerNoteWindows();

} // namespace qevra::attendance
