/*
 * Runs the site script adj_pnote over the slip's day lines, shows the slip's fifteen note totals
 * and describes the adjust window where that script is maintained. The script gets the lines as a
 * cursor together with the caller's values, and the slip is refreshed when it returns. The totals
 * window reads the slip header from the caller's session and changes nothing.
 */
#include "attendance/notecalc.h"

#include "ui/buttonpictures.h"
#include "database/cursor.h"
#include "database/maintenance_script.h"
#include "database/session.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/binding.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/plaindialog.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::attendance {

namespace {
// Serves both as the value of lcAdj_alias and as the cursor's own alias, so the script finds the
// cursor under the name it is told. The two must stay the same.
const QString kLinesAlias = QStringLiteral("wkditem_v");

// The slip's lines under the alias the script knows them by.
class LinesCursor : public db::TableScriptCursor {
public:
    using TableScriptCursor::TableScriptCursor;
    QString alias() const override { return kLinesAlias; }
};
} // namespace

NoteCalc runNoteCalculation(script::ScriptHost &host, int mode, QObject *slipForm, db::Cursor &lines,
                            Scopes *callerValues)
{
    // The mode is checked before the script is looked up, so a user who is only viewing is told
    // about the mode and not about a missing program.
    if (mode != 1 && mode != 3) {
        msgbox(QStringLiteral("W本功能請於新增或修改狀態下方能執行!"),
               QStringLiteral("WThis works only while adding or editing!"));
        return NoteCalc::NotEditing;
    }
    if (host.locate(QStringLiteral("adj_pnote")).isEmpty()) {
        msgbox(QStringLiteral("W計算程式未建立,請於調整功能中建立!"),
               QStringLiteral("WThe calculation program does not exist; create it in the adjust window!"));
        return NoteCalc::Missing;
    }
    // The local value goes in front of the caller's scopes, so an lcAdj_alias of the caller stands
    // behind this one.
    NamedValues local;
    local.set(QStringLiteral("lcAdj_alias"), Value(kLinesAlias));
    Scopes scopes{&local};
    if (callerValues)
        for (Scope *s : callerValues->chain())
            scopes.append(s);
    // The scopes and this cursor are handed over by pointer and live on the stack, so the script
    // must be finished with them when run returns.
    LinesCursor cursor(lines);
    lines.first();
    script::ScriptCall call;
    call.values = &scopes;
    call.window = slipForm;
    call.cursors = {&cursor};
    const script::ScriptOutcome out = host.run(QStringLiteral("adj_pnote"), call);
    // The script may have left the cursor on some other line, so it is put back on the first
    // before the form is refreshed.
    lines.first();
    // A slipForm that is null or not a StdForms still gets its calculation, just no refresh. The
    // refresh comes after a failed run too, because the script may have changed lines before it
    // stopped.
    if (auto *form = qobject_cast<ui::StdForms *>(slipForm))
        form->refresh();
    return out.ok() ? NoteCalc::Done : NoteCalc::Failed;
}

NoteCalc runNoteCalculation(ui::StdForms &slip, db::Cursor &lines, Scopes *callerValues)
{
    script::ScriptHost host(run().installation().path(QStringLiteral("prg")));
    return runNoteCalculation(host, slip.pcondflag(), &slip, lines, callerValues);
}

// ------------------------------------------------------------------ wktotpnote

WktotpnoteWindow::WktotpnoteWindow(QWidget *parent) : StdForms(QStringLiteral("wktotpnote"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("發薪註記合計視窗"), QStringLiteral("Note totals")));
    auto *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    for (int i = 1; i <= 15; ++i) {
        auto *box = new ui::GetKey(this);
        box->setObjectName(QStringLiteral("getkey%1").arg(i));
        box->setCaption(QStringLiteral("註記 %1").arg(i));
        // An empty mask removes the input mask, so the text of a total is shown as it is.
        box->Text1->setInputMask({});
        box->Text1->setAlignment(Qt::AlignRight);
        ui::setShownField(box->Text1, u"WKDAY", QStringLiteral("tpnote%1").arg(i));
        // Eight boxes to a column: box 8 lands in row 7 of column 0, box 9 in row 0 of column 1,
        // box 15 in row 6 of column 1.
        grid->addWidget(box, (i - 1) % 8, (i - 1) / 8);
        notes << box;
    }
    scmdbtn1 = new ui::SCmdBtn(this);
    scmdbtn1->setObjectName(QStringLiteral("scmdbtn1"));
    scmdbtn1->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    scmdbtn1->setText(QString());   // a picture only
    scmdbtn1->setToolTip(ui::tx(QStringLiteral("離開"), QStringLiteral("Close")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(scmdbtn1);
    lay->addLayout(buttons);
    connect(scmdbtn1, &QPushButton::clicked, this, &StdForms::release);
}

void WktotpnoteWindow::initWindowSet(const OpenArgs &)
{
    setPcondflag(2);
    const db::Cursor *header = session() ? session()->cursor(u"wkday_v") : nullptr;
    for (int i = 0; i < notes.size(); ++i) {
        // Without a session, a header cursor or a current row an empty value goes through the same
        // conversion, so the window still opens. The list counts from 0 and the fields from 1,
        // hence i + 1.
        const QVariant v = header && !header->eof() ? header->value(QStringLiteral("tpnote%1").arg(i + 1)) : QVariant();
        notes[i]->setValue(Decimal::fromVariant(v).toString());
        notes[i]->Text1->setReadOnly(true);
    }
}

// ------------------------------------------------------------------ scr_wkday

ui::AdjustSpec wkdayAdjustSpec()
{
    // Options are numbered from 1 and captions go by position, so the second caption and option 2
    // both belong to adj_pnote. That name must equal the one runNoteCalculation looks up.
    return {.name = QStringLiteral("scr_wkday"),
            .screens = 2,
            .captions = {{}, QStringLiteral("註記計算調整(Program)"), QStringLiteral("註記合計欄位名稱調整(Screen)")},
            .programs = {{.option = 2, .name = QStringLiteral("adj_pnote"), .fileZh = QStringLiteral("程式調整檔"),
                          .fileEn = QStringLiteral("Program file"), .create = true},
                         {.option = 3, .name = QStringLiteral("scr_wktotpnote")}},
            .tune = [](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                // The slip's own names for the options and buttons, which its site scripts use.
                w.options->setObjectName(QStringLiteral("opkey1"));
                w.okbtn->setObjectName(QStringLiteral("scmdbtn1"));
                w.closebtn->setObjectName(QStringLiteral("scmdbtn2"));
                // Centred in the form colour, as the slip's other dialogs.
                w.pxytype = 5;
                w.psetbackcolor = 1;
                w.pcmdmenu.clear();
            }};
}

void registerNoteWindows()
{
    // Opened in the caller's session because initWindowSet looks for the cursor wkday_v there.
    ui::registerInCallerSession(QStringLiteral("wktotpnote"), [] { return new WktotpnoteWindow; });
    ui::registerInCallerSession(QStringLiteral("scr_wkday"), [] { return ui::adjustWindow(wkdayAdjustSpec(), {}); });
}

} // namespace qevra::attendance
