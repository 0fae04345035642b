/*
 * Holds the windows around the tax table: its grid with command bar, the band import with a
 * correction step, the reload of statutory tables, the small rate dialog, the print and the layout
 * adjustment. TaxWindow keeps the rows in its private session as tax_v, and the save, the import
 * and the print all reach them there through rows(). Imported bands go into that cursor and are
 * stored by a later save, whereas a reload writes to the database at once. The rate dialog answers
 * its caller through pkeyvalue, which gettax and gettaxh turn into a number or nothing.
 */
#include "tax/taxwindows.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "output/families/editing.h"
#include "output/files/values.h"
#include "output/reportwindow.h"
#include "output/rows.h"
#include "output/xreport.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/controls.h"
#include "ui/dialogboxes.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/pathbox.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"
#include "ui/xbrowse.h"

#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>
#include <mutex>

// The built-in layout rptaxfmt (Qt resources of a static library).
static void initTaxResources() { Q_INIT_RESOURCE(tax); }

namespace qevra::tax {

// The resources of a static library are not registered by linking alone, so this has to run before
// the built-in layout is looked up. Repeated calls do nothing more.
void ensureTaxResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initTaxResources(); });
}

namespace {

// Fifteen columns: the line number, two bounds and twelve taxes. The marks given to the grids, the
// loop in sizeColumns and the column number in proposeLineNumber rest on this count and order.
QList<ui::GridColumn> taxColumns()
{
    QList<ui::GridColumn> c{{QStringLiteral("line_no"), QStringLiteral("項次")},
                            {QStringLiteral("taxdown"), QStringLiteral("所得下限")},
                            {QStringLiteral("taxup"), QStringLiteral("所得上限")},
                            {QStringLiteral("tcost"), QStringLiteral("本人")}};
    for (int i = 1; i <= 11; ++i)
        c.append({QStringLiteral("tcost%1").arg(i), QStringLiteral("扶養%1人").arg(i)});
    return c;
}

// The file box of the import windows.
ui::GetKey *fileNameBox(QWidget *parent)
{
    auto *box = new ui::GetKey(parent);
    box->setObjectName(QStringLiteral("filename"));
    box->setCaption(QStringLiteral("匯入檔案名稱"));
    box->Text1->setMinimumWidth(360);
    return box;
}

ui::SCmdBtn *quitButton(QWidget *parent)
{
    auto *b = new ui::SCmdBtn(ui::tx(QStringLiteral("離 開"), QStringLiteral("Quit")), parent);
    b->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    return b;
}

// The action and the quit button at the right of the import windows' third row.
void buttonRow(QGridLayout *lay, QWidget *action, QWidget *quit)
{
    // Both import windows lay out three columns and use rows 0 and 1 for the file and the kind, so
    // the buttons span row 2.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(quit);
    lay->addLayout(buttons, 2, 0, 1, 3);
}

// Runs a window until it is released (the plain table view of the import).
void runUntilReleased(ui::StdForms *w, const ui::StdForms::OpenArgs &args)
{
    // The signals are connected before the window opens, because it may be released while opening.
    // done records that case; without it exec() would wait for a signal that has already passed.
    // destroyed covers a window that goes away without being released. The loop is the receiver,
    // so the connections end with it and the captured locals are not used after the return.
    QEventLoop loop;
    bool done = false;
    QObject::connect(w, &ui::StdForms::released, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(w, &QObject::destroyed, &loop, [&] {
        done = true;
        loop.quit();
    });
    w->setWindowModality(Qt::ApplicationModal);
    w->openWindow(args);
    if (!done)
        loop.exec();
}

// Widths by content: the line number, the bounds, the taxes.
void sizeColumns(ui::XBrowse *grid, int skipped)
{
    const int digit = grid->fontMetrics().horizontalAdvance(u'9');
    const int widths[] = {6, 11, 11};
    // c counts the grid's columns and c + skipped the columns of taxColumns. With skipped 1, grid
    // column 0 is taxdown at 11 digits, column 2 is tcost at 8, and the loop ends after 14
    // columns.
    for (int c = 0; c + skipped < 15; ++c)
        grid->Grid1->setColumnWidth(c, digit * (c + skipped < 3 ? widths[c + skipped] : 8));
}

} // namespace

// --- tax ------------------------------------------------------------------

TaxCommands::TaxCommands(TaxWindow *window) : ui::CmdMenu2(window), m_window(window)
{
    seabtn->hide();
    pdelkey = blankField(QStringLiteral("line_no"));
}

void TaxCommands::saveClick()
{
    db::Cursor *v = view();
    std::optional<db::Cursor> typed;
    // prepareTaxSave deletes, reorders and renumbers the rows before it is known whether the save
    // will go through, so a full copy is kept first. Outside entry mode the rows are left alone
    // and the base class handles the click by itself.
    if (v && form() && form()->entryAllowed()) {
        typed = *v;
        prepareTaxSave(*v);
    }
    CmdMenu2::saveClick();
    // Still editing: nothing was stored; the rows come back as typed.
    if (typed && form() && form()->entryAllowed()) {
        *v = std::move(*typed);
        // The grid has to be redrawn, since the rows under it were replaced as a whole.
        m_window->xbrowse1->refresh();
    }
}

void TaxCommands::prnClick()
{
    if (!form() || !form()->allowed(6))
        return;
    // The tax window is passed along because makeTaxPrint takes the rows to print from the form
    // that opened it.
    printWindow = ui::WindowRegistry::instance().open(QStringLiteral("ptax1"), 0, 0, m_window);
}

TaxWindow::TaxWindow(QWidget *parent) : ui::StdForms(QStringLiteral("tax"), parent)
{
    setWindowTitle(QStringLiteral("所得稅表"));
    pgetkey.clear();
    ppointer.clear();
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cmdmenu1 = new TaxCommands(this);
    top->addWidget(cmdmenu1);
    importbtn = ui::addBarButton(cmdmenu1, "importbtn", QStringLiteral("匯入"), QStringLiteral("匯入"));
    importbtn->setIcon(ui::buttonPicture(QStringLiteral("kvexcel.bmp")));
    top->addStretch();
    lay->addLayout(top);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    // One mark for each of the fifteen columns of taxColumns.
    xbrowse1->pbrowmark = QString(15, u'1');
    lay->addWidget(xbrowse1, 1);
    connect(importbtn, &QPushButton::clicked, this, &TaxWindow::importClick);
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, &TaxWindow::proposeLineNumber);
    resize(1100, 560);
}

void TaxWindow::Load()
{
    // The private session opened here is the one openDataEnvironment puts tax_v into, so it has to
    // exist by then.
    run().Init(2);
    openPrivateSession();
}

void TaxWindow::openDataEnvironment()
{
    const db::ViewSpec *spec = db::findView(u"TAX_V");
    std::optional<db::Cursor> view;
    // A missing session, an unknown view and a failed open all leave view empty and end in the
    // same message and release.
    if (session() && spec)
        view = session()->database().openView(*spec);
    if (!view) {
        msgbox(QStringLiteral("W檔案無法開啟:TAX"), QStringLiteral("WThe data cannot be opened: TAX"));
        release();
        return;
    }
    // The session takes over the cursor under the alias tax_v. The command bar and the grid are
    // bound by that alias, so the cursor has to be added first.
    session()->add(std::move(*view), QStringLiteral("tax_v"));
    cmdmenu1->setView(session(), QStringLiteral("tax_v"));
    xbrowse1->setSource(session(), QStringLiteral("tax_v"), taxColumns());
    sizeColumns(xbrowse1, 0);
}

// Null without a session or when tax_v was not opened, so callers test the result before they use
// it.
db::Cursor *TaxWindow::rows() const { return session() ? session()->cursor(u"tax_v") : nullptr; }

// Entering the taxdown cell, column 1 counted from 0, of a row without a number fills in the
// number of its place: the third row gets "0003". A number already there is kept. The proposal is
// provisional, since prepareTaxSave numbers the rows again by their bounds.
void TaxWindow::proposeLineNumber(int, int column)
{
    db::Cursor *v = rows();
    if (column != 1 || !entryAllowed() || !v || v->eof() || !v->text(u"line_no").trimmed().isEmpty())
        return;
    v->setValue(u"line_no", lineNumber(v->position() + 1));
    xbrowse1->refresh();
}

void TaxWindow::importClick()
{
    if (!entryAllowed() || !rows())
        return;
    auto *w = new TaxImportWindow(this);
    // Returns only when the import window is gone, so the refresh below shows whatever it put into
    // the rows.
    runUntilReleased(w, OpenArgs::other());
    xbrowse1->refresh();
}

// --- taxin ----------------------------------------------------------------

TaxBandView::TaxBandView(db::Cursor *bands, QWidget *parent) : ui::StdForms(QStringLiteral("taxinview"), parent)
{
    // The grid works directly on the caller's cursor, so corrections typed here are in the bands
    // when the window closes. The cursor is not owned and has to outlive the window.
    setWindowTitle(QStringLiteral("匯入資料"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    auto *lay = new QVBoxLayout(this);
    grid = new ui::XBrowse(this);
    grid->setObjectName(QStringLiteral("xbrowse1"));
    grid->pbrowmark = QString(14, u'1');
    QList<ui::GridColumn> columns = taxColumns();
    // The work table from bandCursor has no line_no, so that column goes and fourteen remain. The
    // 1 passed to sizeColumns keeps the widths in step with this.
    columns.removeFirst();
    grid->setCursor(bands);
    grid->model()->setColumns(columns);
    sizeColumns(grid, 1);
    lay->addWidget(grid, 1);
    closebtn = new ui::SCmdBtn(ui::tx(QStringLiteral("關 閉"), QStringLiteral("Close")), this);
    lay->addWidget(closebtn, 0, Qt::AlignRight);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    resize(1000, 480);
}

std::function<QString(QWidget *)> &TaxImportWindow::chooseFile()
{
    // The chooser is kept in a static and handed out by reference, so it can be exchanged for
    // another; each later click uses the one set last.
    static std::function<QString(QWidget *)> f = [](QWidget *parent) {
        return ui::chooseImportFile(parent, {}, QStringLiteral("*"));
    };
    return f;
}

TaxImportWindow::TaxImportWindow(TaxWindow *taxWindow, QWidget *parent)
    : ui::StdForms(QStringLiteral("taxin"), parent), m_tax(taxWindow)
{
    setWindowTitle(QStringLiteral("所得稅扣繳稅額資料匯入"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    auto *lay = new QGridLayout(this);
    filename = fileNameBox(this);
    ui::makePathBox(filename->Text1);
    browsebtn = new ui::SCmdBtn(QStringLiteral("瀏覽"), this);
    lay->addWidget(filename, 0, 0, 1, 2);
    lay->addWidget(browsebtn, 0, 2);
    lay->addWidget(new ui::SLabel(QStringLiteral("匯入檔案格式"), this), 1, 0);
    kind = new ui::OpKey(this);
    kind->setObjectName(QStringLiteral("kind"));
    kind->option(1)->setText(QStringLiteral("CSV"));
    kind->option(2)->setText(QStringLiteral("XLS"));
    // CSV is preselected, and importClick takes every value other than 2 as CSV.
    kind->setValue(1);
    lay->addWidget(kind, 1, 1);
    importbtn = new ui::SCmdBtn(QStringLiteral("匯入"), this);
    exitbtn = quitButton(this);
    buttonRow(lay, importbtn, exitbtn);
    connect(browsebtn, &QPushButton::clicked, this, &TaxImportWindow::browseClick);
    connect(importbtn, &QPushButton::clicked, this, &TaxImportWindow::importClick);
    connect(exitbtn, &QPushButton::clicked, this, &StdForms::release);
}

void TaxImportWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    // The default folder is only a starting point; a name already in the box is kept.
    if (filename->value().trimmed().isEmpty()) {
        filename->setValue(files::defaultFileFolder());
    }
}

void TaxImportWindow::browseClick()
{
    // The result replaces the box's content even when it is empty, and so does a missing chooser.
    filename->setValue(chooseFile() ? chooseFile()(this) : QString());
}

void TaxImportWindow::importClick()
{
    // Without the tax window, or once its rows are gone, there is nowhere to put the bands and the
    // click does nothing.
    db::Cursor *target = m_tax ? m_tax->rows() : nullptr;
    if (!target)
        return;
    const QString path = filename->value().trimmed();
    const TaxImportKind k = kind->value() == 2 ? TaxImportKind::Xls : TaxImportKind::Csv;
    const QString mismatch = QStringLiteral("S所選擇比對的檔案,與選擇的標準型態不一致,無法匯入");
    // The name is checked against the chosen kind before the file is opened, so a wrong choice is
    // reported as such and not as an unreadable file.
    if (!pathMatchesKind(path, k)) {
        msgbox(mismatch, mismatch);
        return;
    }
    // The whole file is read and checked before the tax window's rows change.
    const TaxImportFile file = readTaxImport(path, k);
    if (!file.ok()) {
        msgbox(file.message, file.message);
        return;
    }
    // readTaxImport accepts a file without bands. Going on with it would delete every row of the
    // tax window and put nothing in their place.
    if (file.rows.isEmpty()) {
        const QString none = QStringLiteral("W匯入檔案沒有稅額資料,未匯入");
        msgbox(none, none);
        return;
    }
    // A local cursor is enough, because runUntilReleased does not return before the view that
    // edits it is closed.
    db::Cursor bands = bandCursor(file.rows);
    auto *view = new TaxBandView(&bands);
    runUntilReleased(view, OpenArgs::other());
    // Closing the view is the signal to go on: its corrections are in bands by now, and they
    // replace all rows of the tax window without a further question.
    const int n = replaceTaxRows(*target, bands);
    // The message is the last line number given, so twelve bands show "0012" after the leading
    // letter.
    const QString last = QStringLiteral("S") + lineNumber(n);
    msgbox(last, last);
    release();
}

// --- trantax --------------------------------------------------------------

std::function<QString(QWidget *)> &TaxReloadWindow::chooseFile()
{
    static std::function<QString(QWidget *)> f = [](QWidget *parent) {
        return ui::chooseImportFile(parent, {}, QStringLiteral("*.dbf *.DBF"));
    };
    return f;
}

TaxReloadWindow::TaxReloadWindow(QWidget *parent) : ui::StdForms(QStringLiteral("trantax"), parent)
{
    setWindowTitle(QStringLiteral("勞健表及所得稅表資料更新處理"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    auto *lay = new QGridLayout(this);
    filename = fileNameBox(this);
    ui::makePathBox(filename->Text1);
    pickbtn = new ui::SCmdBtn(QString(), this);
    pickbtn->setIcon(ui::buttonPicture(QStringLiteral("kvlocate.bmp")));
    lay->addWidget(filename, 0, 0, 1, 2);
    lay->addWidget(pickbtn, 0, 2);
    lay->addWidget(new ui::SLabel(QStringLiteral("匯入資料類別"), this), 1, 0);
    kind = new ui::OpKey(this, Qt::Vertical);
    kind->setObjectName(QStringLiteral("kind"));
    // The options stand in the order of reloadTargets: 1 is HEALTH, 2 LABOR, 3 RETLAB, 4 TAX.
    // okClick relies on this, so a table added or moved there needs the same change here.
    kind->option(1)->setText(QStringLiteral("健保表"));
    kind->option(2)->setText(QStringLiteral("勞保表"));
    kind->addOption(QStringLiteral("勞退提撥表"));
    kind->addOption(QStringLiteral("所得稅表"));
    kind->setValue(1);
    lay->addWidget(kind, 1, 1);
    okbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
    closebtn = quitButton(this);
    buttonRow(lay, okbtn, closebtn);
    connect(pickbtn, &QPushButton::clicked, this, [this] {
        // Without a chooser the box keeps its content; otherwise the answer replaces it, empty or
        // not.
        if (chooseFile())
            filename->setValue(chooseFile()(this));
    });
    connect(okbtn, &QPushButton::clicked, this, &TaxReloadWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void TaxReloadWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void TaxReloadWindow::okClick()
{
    if (!session())
        return;
    // The bound keeps the list index between 0 and 3; a value of 0 would be taken as the first
    // option.
    const int choice = qBound(1, kind->value(), 4);
    const ReloadTarget &target = reloadTargets().at(choice - 1);
    // reloadTable shows the refusals and the result itself, so the outcome is only kept here. The
    // question runs inside it, once the file has been checked and its rows counted, and any answer
    // but Yes leaves the table as it is.
    lastOutcome = reloadTable(*session(), target.table, filename->value(), [&](qint64 rows) {
        const QString ask = QStringLiteral("Y將以匯入檔案的 %1 筆資料取代%2的全部資料,是否確定?").arg(rows).arg(target.caption);
        return askNoFirst(ask.mid(1), ask.mid(1)) == button::Yes;
    });
}

// --- gettax, gettaxh ------------------------------------------------------

TaxRateWindow::TaxRateWindow(bool rateOnly, const Decimal &amount, const Decimal &rate, int callerMode, QWidget *parent)
    : ui::StdForms(rateOnly ? QStringLiteral("gettaxh") : QStringLiteral("gettax"), parent), m_rateOnly(rateOnly),
      m_amount(amount), m_rate(rate), m_callerMode(callerMode)
{
    setWindowTitle(QStringLiteral("計算稅額顯示視窗"));
    // With these flags the title bar has no close button, so the answer is normally given through
    // the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pgetkey.clear();
    ppointer.clear();
    pkeyvalue.clear();
    // A setting that is empty or no number gives 0 decimals, and the range is held to 0 to 9.
    m_decimals = qBound(0, getmark(266, 1).toInt(), 9);
    auto *lay = new QGridLayout(this);
    auto numberBox = [this](const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(fontMetrics().horizontalAdvance(u'9') * 16);
        return e;
    };
    amountbox = numberBox(m_amount.round(m_decimals).toString(m_decimals));
    amountbox->setObjectName(QStringLiteral("amountbox"));
    ui::setShownField(amountbox, ui::shownNumber(14, m_decimals));   // an income of the lines' amounts
    ratebox = new QLineEdit(this);
    ratebox->setObjectName(QStringLiteral("ratebox"));
    // Allows at most two digits and one decimal, so 99.9 is the highest rate that can be typed. An
    // empty box is allowed too.
    ratebox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}(\\.\\d?)?")), ratebox));
    ratebox->setAlignment(Qt::AlignRight);
    ratebox->setFixedWidth(fontMetrics().horizontalAdvance(u'9') * 6);
    ui::setShownField(ratebox, ui::shownNumber(4, 1));
    // Only the display is rounded; m_rate keeps the rate as passed. A passed 6.03 shows as 6.0 and
    // still counts as 6.03.
    ratebox->setText(m_rate.round(1).toString(1));
    taxbox = numberBox(QString());
    taxbox->setObjectName(QStringLiteral("taxbox"));
    ui::setShownField(taxbox, u"WKPITEM", u"tax");
    // row counts the lines really used: the buttons end up in row 3 with amount and tax shown, and
    // in row 1 with the rate alone. The two hidden boxes still exist, so recompute works the same
    // in both forms.
    int row = 0;
    if (!rateOnly) {
        lay->addWidget(new ui::SLabel(QStringLiteral("所得額"), this), row, 0);
        lay->addWidget(amountbox, row++, 1, 1, 2);
    } else {
        amountbox->hide();
        taxbox->hide();
    }
    lay->addWidget(new ui::SLabel(QStringLiteral("稅率"), this), row, 0);
    lay->addWidget(ratebox, row, 1);
    lay->addWidget(new ui::SLabel(QStringLiteral("%"), this), row++, 2);
    if (!rateOnly) {
        lay->addWidget(new ui::SLabel(QStringLiteral("稅額"), this), row, 0);
        lay->addWidget(taxbox, row++, 1, 1, 2);
    }
    auto *buttons = new QHBoxLayout;
    okbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
    cancelbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("取 消"), QStringLiteral("Cancel")), this);
    cancelbtn->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    lay->addLayout(buttons, row, 0, 1, 3);
    // textEdited is sent for typing but not for setText, so showing a rounded rate does not
    // overwrite the exact one in m_rate.
    connect(ratebox, &QLineEdit::textEdited, this, &TaxRateWindow::rateTyped);
    connect(ratebox, &QLineEdit::editingFinished, this, &TaxRateWindow::recompute);
    connect(okbtn, &QPushButton::clicked, this, &TaxRateWindow::okClick);
    connect(cancelbtn, &QPushButton::clicked, this, &TaxRateWindow::cancelClick);
    // Fills the tax box for the rate that was passed, before anything is typed.
    recompute();
}

void TaxRateWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    // Caller modes 1 and 3 allow entry. In all others the rate and the OK button are disabled and
    // the focus goes to Cancel, so the window only shows its figures.
    const bool entry = m_callerMode == 1 || m_callerMode == 3;
    setPcondflag(entry ? 3 : 2);
    ratebox->setEnabled(entry);
    okbtn->setEnabled(entry);
    cancelbtn->setEnabled(true);
    (entry ? static_cast<QWidget *>(ratebox) : cancelbtn)->setFocus();
}

void TaxRateWindow::rateTyped(const QString &text)
{
    // A typed rate replaces the one passed, which was used at full precision.
    bool ok = false;
    const Decimal r = Decimal::fromString(text.trimmed(), &ok);
    // Text that does not read as a number counts as rate 0, and the tax then becomes 0 at the next
    // recompute.
    m_rate = ok ? r : Decimal();
}

void TaxRateWindow::recompute()
{
    // Uses m_rate and not the text of the box. On 100000 a passed rate of 6.03 gives 6030, while
    // the 6.0 on display would give 6000.
    m_tax = taxAtRate(m_amount, m_rate, m_decimals);
    taxbox->setText(m_tax.toString(m_decimals));
}

void TaxRateWindow::okClick()
{
    if (m_callerMode != 1 && m_callerMode != 3)
        return;
    // Computed again so that the answer follows the last typed rate, whether or not the box has
    // reported the end of editing.
    recompute();
    // gettaxh's form answers with the rate, not rounded to the one decimal on display; gettax's
    // form answers with the tax at the set decimals.
    pkeyvalue = m_rateOnly ? m_rate.normalized().toString() : m_tax.toString(m_decimals);
    release();
}

void TaxRateWindow::cancelClick()
{
    // An empty value is what answerOf reads as no answer, which keeps cancelling apart from a tax
    // or rate of 0.
    pkeyvalue.clear();
    release();
}

namespace {
// Separates no answer from an answer of zero: "0" gives the number 0, while blank text, "NOSHOW"
// and text that is no number give nullopt. Callers have to test for nullopt before they take the
// value.
std::optional<Decimal> answerOf(const QString &answer)
{
    if (answer.trimmed().isEmpty() || answer == u"NOSHOW")
        return std::nullopt;
    bool ok = false;
    const Decimal d = Decimal::fromString(answer.trimmed(), &ok);
    return ok ? std::optional<Decimal>(d) : std::nullopt;
}
} // namespace

std::optional<Decimal> gettax(const Decimal &amount, const Decimal &rate, int callerMode, QWidget *caller)
{
    // The arguments are read by position in makeTaxRate: amount, rate, mode. gettaxh passes no
    // amount, so there the rate is 0 and the mode 1; a change to either list has to be made on
    // both sides.
    return answerOf(ui::WindowRegistry::instance().openModal(
        QStringLiteral("gettax"), {amount.toString(), rate.toString(), callerMode}, caller));
}

std::optional<Decimal> gettaxh(const Decimal &rate, int callerMode, QWidget *caller)
{
    return answerOf(ui::WindowRegistry::instance().openModal(QStringLiteral("gettaxh"), {rate.toString(), callerMode}, caller));
}

// --- ptax1, scr_tax -------------------------------------------------------

ui::StdForms *makeTaxPrint(const ui::OpenRequest &request)
{
    // The print window can outlive the tax window, and the builder runs later than this function.
    // The QPointer turns null when the tax window is destroyed, and the builder then reports that
    // there is no data. The same happens when the caller is not a tax window.
    QPointer<TaxWindow> tax = qobject_cast<TaxWindow *>(request.callerForm());
    auto *w = newTaxPrint<output::ReportWindow>(QStringLiteral("ptax1"), QStringLiteral("所得稅表列印"));
    w->printBar()->button(QStringLiteral("prgsetbtn"))->hide();
    if (tax)
        w->setOpener(tax);
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rptaxfmt"); };
    w->setBuilder([tax](const output::ReportSelection &) {
        db::Cursor *v = tax ? tax->rows() : nullptr;
        if (!v || v->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // The rows as shown, unsaved changes included, in the grid's order.
        QStringList fields;
        for (const db::Column &c : v->columns())
            fields << c.name;
        auto rows = std::make_shared<output::RowList>(fields);
        rows->setAlias(QStringLiteral("tax_v"));
        for (int r = 0; r < v->rowCount(); ++r) {
            // rowIndex translates the place in the grid into the place in the cursor's storage.
            // Reading rows() directly by r could give another order or rows that are no longer
            // shown.
            const db::Cursor::Row &row = v->rows().at(size_t(v->rowIndex(r)));
            rows->append(row.values);
        }
        output::ReportRun run;
        run.layout = QStringLiteral("rptaxfmt");
        run.rows = rows;
        run.values.insert(QStringLiteral("nTotpage"), -1);
        return output::ReportPlan::of({run});
    });
    return w;
}


ui::StdForms *makeTaxRate(bool rateOnly, const ui::OpenRequest &r)
{
    if (rateOnly)
        return new TaxRateWindow(true, Decimal(), Decimal::fromVariant(r.args.value(0)), r.args.value(1).toInt());
    return new TaxRateWindow(false, Decimal::fromVariant(r.args.value(0)), Decimal::fromVariant(r.args.value(1)),
                             r.args.value(2).toInt());
}

std::function<output::ReportDriver *()> &taxReportDriver()
{
    // Handed out by reference like the file choosers, so the driver source can be exchanged before
    // the adjust window asks for it.
    static std::function<output::ReportDriver *()> f = output::ownDriver();
    return f;
}

ui::AdjustSpec taxAdjustSpec()
{
    return {.name = QStringLiteral("scr_tax"),
            .title = QStringLiteral("所得稅表調整劃面"),
            .report = QStringLiteral("ptax1"),
            .layout = QStringLiteral("rptaxfmt"),
            .captions = {QStringLiteral("所得稅表表格式調整(Report)")},
            .hidden = {3},
            .tune = [](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                // The built-in layout has to be registered before the OK handler below may need to
                // copy it.
                ensureTaxResources();
                // The layout choice edits the file the print reads: a site's
                // own, else a copy of the built-in one written into rpt first.
                QObject::disconnect(w.okbtn, &QPushButton::clicked, nullptr, nullptr);
                // The existing handlers were cut off above, so this one alone decides what OK
                // does, and choices other than 1 are passed on to okClick. The window is captured
                // as a pointer and is also the context object, so the connection ends with it.
                QObject::connect(w.okbtn, &QPushButton::clicked, &w, [w = &w] {
                    if (w->options->value() != 1) {
                        w->okClick();
                        return;
                    }
                    output::ReportDriver *driver = taxReportDriver()();
                    // Without a driver the search goes on with an empty path list.
                    const QStringList searchPath = driver ? driver->services().searchPath : QStringList();
                    QString error;
                    const QString file = output::layoutFileForEdit(
                        QStringLiteral("rptaxfmt"), run().installation().path(QStringLiteral("rpt")), searchPath, &error);
                    // An empty name means there is no file to edit; the reason, if one was given,
                    // is added to the Chinese text only.
                    if (file.isEmpty()) {
                        const QString shown = QDir::toNativeSeparators(QStringLiteral("rpt/rptaxfmt.json"));
                        msgbox(QStringLiteral("S報表格式檔(") + shown + QStringLiteral("),不存在") +
                                   (error.isEmpty() ? QString() : u'\n' + error),
                               QStringLiteral("SReport layout file (") + shown + QStringLiteral(") does not exist"));
                        return;
                    }
                    if (ui::CustomisationWindow::editFile())
                        ui::CustomisationWindow::editFile()(file, w);
                    // Runs after the editing step, and also when no editor is set.
                    output::checkEditedLayout(file);
                });
            }};
}

} // namespace qevra::tax
