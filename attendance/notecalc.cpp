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
#include "ui/plaindialog.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::attendance {

namespace {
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
    NamedValues local;
    local.set(QStringLiteral("lcAdj_alias"), Value(kLinesAlias));
    Scopes scopes{&local};
    if (callerValues)
        for (Scope *s : callerValues->chain())
            scopes.append(s);
    LinesCursor cursor(lines);
    lines.first();
    script::ScriptCall call;
    call.values = &scopes;
    call.window = slipForm;
    call.cursors = {&cursor};
    const script::ScriptOutcome out = host.run(QStringLiteral("adj_pnote"), call);
    lines.first();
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
        box->Text1->setInputMask({});
        box->Text1->setAlignment(Qt::AlignRight);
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
        const QVariant v = header && !header->eof() ? header->value(QStringLiteral("tpnote%1").arg(i + 1)) : QVariant();
        notes[i]->setValue(Decimal::fromVariant(v).toString());
        notes[i]->Text1->setReadOnly(true);
    }
}

// ------------------------------------------------------------------ scr_wkday

ScrWkdayWindow::ScrWkdayWindow(QWidget *parent) : StdForms(QStringLiteral("scr_wkday"), parent)
{
    setWindowTitle(QStringLiteral("調整視窗"));
    setPcondflag(3);
    auto *lay = ui::plainDialog(this);
    lay->addWidget(new ui::SLabel(QStringLiteral("調  整  項  目"), this));
    opkey1 = new ui::OpKey(this, Qt::Vertical);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->option(1)->setText(QStringLiteral("欄位名稱調整(Screen)"));
    opkey1->option(2)->setText(QStringLiteral("註記計算調整(Program)"));
    opkey1->option(2)->show();
    opkey1->addOption(QStringLiteral("註記合計欄位名稱調整(Screen)"));
    opkey1->setValue(1);
    lay->addWidget(opkey1);
    auto *buttons = new QHBoxLayout;
    scmdbtn1 = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    scmdbtn1->setObjectName(QStringLiteral("scmdbtn1"));
    scmdbtn2 = new ui::SCmdBtn(ui::tx(QStringLiteral("離 開"), QStringLiteral("Quit")), this);
    scmdbtn2->setObjectName(QStringLiteral("scmdbtn2"));
    buttons->addWidget(scmdbtn1);
    buttons->addWidget(scmdbtn2);
    lay->addLayout(buttons);
    connect(scmdbtn1, &QPushButton::clicked, this, &ScrWkdayWindow::okClick);
    connect(scmdbtn2, &QPushButton::clicked, this, &StdForms::release);
}

void ScrWkdayWindow::okClick()
{
    const QString prg = run().installation().path(QStringLiteral("prg"));
    script::ScriptHost host(prg);
    const int choice = opkey1->value();
    QString name = choice == 2 ? QStringLiteral("adj_pnote")
                   : choice == 3 ? QStringLiteral("scr_wktotpnote")
                                 : (pscrprg.trimmed().isEmpty() ? windowSetName() : pscrprg.trimmed());
    QString path = host.locate(name);
    const QString shown = host.displayPath(name);
    if (path.isEmpty()) {
        if (choice != 2) {
            msgbox(QStringLiteral("S欄位名稱調整檔(") + shown + QStringLiteral("),不存在"),
                   QStringLiteral("SScreen adjustment file (") + shown + QStringLiteral(") does not exist"));
            return;
        }
        msgbox(QStringLiteral("S程式調整檔(") + shown + QStringLiteral("),不存在,按確定建立"),
               QStringLiteral("SProgram file (") + shown + QStringLiteral(") does not exist, press OK to create it"));
        QDir().mkpath(prg);
        path = QDir(prg).filePath(name + QStringLiteral(".js"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            msgbox(QStringLiteral("W程式調整檔(") + shown + QStringLiteral(")無法建立"),
                   QStringLiteral("WProgram file (") + shown + QStringLiteral(") cannot be created"));
            return;
        }
    }
    if (ui::CustomisationWindow::editFile())
        ui::CustomisationWindow::editFile()(path, this);
    msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"), QStringLiteral("SPress OK to compile the program!"));
    host.compileAndReport(name);
}

void registerNoteWindows()
{
    ui::registerInCallerSession(QStringLiteral("wktotpnote"), [] { return new WktotpnoteWindow; });
    ui::registerInCallerSession(QStringLiteral("scr_wkday"), [] { return new ScrWkdayWindow; });
}

} // namespace qevra::attendance
