/*
 * Lets the clerk pick employees from another installation's data folder, look over the rows and
 * commit them here. okClick on the selection window reads the source through selectTransfer, keeps
 * the result in work and opens the preview modally with itself as the caller. The preview's grid
 * works on that same work in place; sendClick hands it to commitTransfer and then clears it. The
 * two windows share work and lcPayexno, so the selection window must outlive the preview. Nothing
 * is written to this installation before sendClick.
 */
#include "exchange/transferwindows.h"

#include "database/database.h"
#include "exchange/selectionboxes.h"
#include "exchange/windowbits.h"
#include "output/xreport.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function of the global namespace, so it cannot be used inside
// qevra::exchange; this wrapper stands outside and is called from within.
static void initExchangeResources() { Q_INIT_RESOURCE(exchange); }

namespace qevra::exchange {

namespace {

// isAncestorOf does not count the widget itself, hence the equality test. A null w, which
// focusChanged sends when no widget has the focus, gives false.
bool within(const QWidget *w, const QWidget *box) { return w && box && (w == box || box->isAncestorOf(w)); }

// Either step can fail, resolving the typed folder or opening it; the caller then gets null, with
// error passed to both steps for the reason.
std::unique_ptr<db::DataFolderReader> openSource(const QString &text, QString *error)
{
    db::DataFolder f;
    if (!db::resolveDataFolder(text, run().installation().home(), f, error))
        return nullptr;
    return db::DataFolderReader::open(f, error);
}

} // namespace

TransferWindow::TransferWindow(QWidget *parent) : StdForms(QStringLiteral("saltran"), parent)
{
    setWindowTitle(QStringLiteral("員工基本資料傳輸"));
    resize(cellX(80), cellY(20));
    setPcondflag(3);
    const EmployeeSelectionBoxes selection = addEmployeeSelection(this);
    dates = selection.dates;
    numbers = selection.numbers;
    salarytype = selection.salarytype;
    folder = new ui::GetKey(this);
    folder->setCaption(QStringLiteral("資料來源"));
    folder->Label1->setFixedWidth(cellX(10));
    ui::makePathBox(folder->Text1);
    place(folder, 8, 2, 70, 1.6);
    structure = new ui::FGetKey(this);
    structure->setObjectName(QStringLiteral("payexno"));
    structure->setCaption(QStringLiteral("薪資結構代號"));
    structure->Text1->setMaxLength(10);
    structure->props().pshowform = QStringLiteral("seekpayex");
    structure->props().pshowselect = QStringLiteral("PAYEX");
    structure->props().pshowkey = QStringLiteral("tradeno");
    structure->props().pshoworder = QStringLiteral("payexn");
    place(structure, 10.2, 2, 40, 1.6);
    addNotice(this, QStringLiteral("<請儘量避免重覆傳輸>"), 12.6, 2, 30);
    addOkClose(this, 15, 40, okbtn, closebtn);
    // Passing this as the caller is what lets the factory of saltranf find the selection.
    // lcPayexno is read when the lambda runs, after okClick has set it.
    openPreview = [this] { ui::WindowRegistry::instance().openModal(QStringLiteral("saltranf"), {lcPayexno}, this); };
    connect(okbtn, &QPushButton::clicked, this, &TransferWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
    // Defaults are loaded only when the focus enters a range from outside: going from xbeginno to
    // xendno of dates has both old and now within the box, so what was typed there stays. With
    // this as the context object the connection ends with the window, although qApp lives on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool d = within(now, dates) && !within(old, dates);
        const bool n = within(now, numbers) && !within(old, numbers);
        if (d || n)
            sourceDefaults(d, n);
    });
}

void TransferWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    folder->setValue(dataFolderText());
    const QDate today = run().currentDate();
    // Provisional ranges: today, and below it the lowest and highest number of this installation.
    // Entering a range replaces them with the source's, if it can be read.
    dates->xbeginno->setValue(today);
    dates->xendno->setValue(today);
    if (db::Database *db = database()) {
        fillExtremes(numbers, *db, "SALES", "salesno");
        if (structure->value().trimmed().isEmpty())
            structure->setValue(extreme(*db, "PAYEX", "tradeno", false).toString().trimmed());
    }
}

bool TransferWindow::eventFilter(QObject *watched, QEvent *event) { return StdForms::eventFilter(watched, event); }

// Runs on a focus change, so failures stay silent and leave the boxes as they are; okClick opens
// the folder again and reports them.
void TransferWindow::sourceDefaults(bool datesToo, bool numbersToo)
{
    QString err;
    auto source = openSource(folder->value(), &err);
    if (!source)
        return; // nothing to show until the folder names a source
    const std::optional<SourceRanges> r = sourceRanges(*source, &err);
    if (!r)
        return;
    if (datesToo) {
        dates->xbeginno->setValue(r->firstDate);
        dates->xendno->setValue(r->lastDate);
    }
    if (numbersToo) {
        numbers->xbeginno->setValue(r->firstNo);
        numbers->xendno->setValue(r->lastNo);
    }
}

void TransferWindow::okClick()
{
    const QString text = folder->value().trimmed();
    // Padded to 10 characters: A01 gets seven blanks. An empty box becomes ten blanks, so the test
    // below trims before asking whether a code was given.
    lcPayexno = structure->value().trimmed().leftJustified(10, u' ');
    if (text.isEmpty()) {
        msgbox(QStringLiteral("s請輸入資料來源之路徑"));
        return;
    }
    // Only the rebuild of the standing items, which this flag turns on, needs a structure.
    if (get2mark(2, 1) == u"1" && lcPayexno.trimmed().isEmpty()) {
        msgbox(QStringLiteral("s請輸入薪資結構代號,以便更新[薪資項目]"));
        return;
    }
    QString err;
    auto source = openSource(text, &err);
    if (!source) {
        msgbox(QStringLiteral("W資料來源無法開啟:") + err);
        return;
    }
    TransferSelection sel;
    // The boxes hold dates as text in the run's date mode, so the same mode must parse them.
    sel.from = datetext::parse(dates->xbeginno->text(), run().dateMode());
    sel.to = datetext::parse(dates->xendno->text(), run().dateMode());
    sel.fromNo = numbers->xbeginno->text().leftJustified(10, u' ');
    sel.toNo = numbers->xendno->text().leftJustified(10, u' ');
    // Option 5 stands for all types, which the selection expects as 0; 1 to 4 pass unchanged.
    sel.salaryType = salarytype->value() == 5 ? 0 : salarytype->value();
    // Replaces the previous selection even on failure: work is then empty, so no older rows remain
    // to be sent.
    work = selectTransfer(*source, sel, &err);
    if (!work) {
        msgbox(QStringLiteral("W資料來源無法讀取:") + err);
        return;
    }
    if (openPreview)
        openPreview();
}

// selection may be null when another kind of form opened the window; the grid then gets no cursor,
// and sending and printing return at once.
TransferPreviewWindow::TransferPreviewWindow(TransferWindow *selection, QWidget *parent)
    : StdForms(QStringLiteral("stdforms"), parent), m_selection(selection)
{
    setWindowTitle(QStringLiteral("員工基本資料傳輸"));
    resize(cellX(110), cellY(24));
    setPcondflag(3);
    grid = new ui::XBrowse(this);
    place(grid, 0.5, 1, 108, 19);
    sendbtn = new QPushButton(QStringLiteral("傳 輸"), this);
    sendbtn->setObjectName(QStringLiteral("sendbtn"));
    quitbtn = pictureButton(this, QStyle::SP_DialogCloseButton, "quitbtn");
    printbtn = pictureButton(this, QStyle::SP_FileDialogDetailedView, "printbtn", QStringLiteral("列印"));
    place(sendbtn, 20.5, 40, 12, 2.5);
    place(printbtn, 20.5, 56, 10, 2.5);
    place(quitbtn, 20.5, 70, 10, 2.5);
    if (m_selection && m_selection->work) {
        db::Cursor &sales = m_selection->work->sales;
        // The structure code shown on every row.
        QList<db::Column> cols = sales.columns();
        // The rows are copied into a wider cursor, keeping their record numbers, with the code as
        // the last value to match the appended column. A work that already has the column is left
        // as it is.
        if (sales.columnIndex(u"lcpayexno") < 0) {
            db::Cursor with(cols << db::Column::fromField({"lcpayexno", db::FieldType::Character, 10, 0}));
            for (const db::Cursor::Row &r : sales.rows()) {
                QList<QVariant> v = r.values;
                v << m_selection->lcPayexno;
                with.addLoadedRow(r.recno, v);
            }
            // Moved back into work before the grid takes the address, so the grid, the commit and
            // the printed list all use one cursor.
            sales = std::move(with);
        }
        // An empty selection still gives the grid one row to show; the commit leaves out rows
        // without an employee number.
        if (sales.rowCount() == 0)
            sales.appendBlank();
        grid->setCursor(&sales);
        grid->model()->setColumns({{u"datadate"_qs, u"異動日期"_qs}, {u"salesno"_qs, u"員工代號"_qs},
                                   {u"salesname"_qs, u"員工姓名"_qs}, {u"idno"_qs, u"身份證字號"_qs},
                                   {u"startdate"_qs, u"到職日"_qs},   {u"laboinsu"_qs, u"勞保保額"_qs},
                                   {u"healinsu"_qs, u"健保保額"_qs},  {u"salaryb"_qs, u"底薪"_qs},
                                   {u"lcpayexno"_qs, u"結構代號"_qs}});
        grid->refresh();
        grid->Grid1->resizeColumnsToContents();
    }
    connect(sendbtn, &QPushButton::clicked, this, &TransferPreviewWindow::sendClick);
    connect(printbtn, &QPushButton::clicked, this, &TransferPreviewWindow::printClick);
    connect(quitbtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// Commits the rows as they stand in the grid's cursor. Notes gathered during the commit are shown
// together first, one per line, then the result. The work is cleared whatever the result, so
// another try begins with a new selection.
void TransferPreviewWindow::sendClick()
{
    db::Database *db = database();
    if (!db || !m_selection || !m_selection->work)
        return;
    QStringList notes;
    const ExchangeResult r = commitTransfer(*db, *m_selection->work, TransferSettings::fromRun(m_selection->lcPayexno),
                                            [&](const personnel::Note &n) { notes << n.chinese; });
    if (!notes.isEmpty())
        msgbox(QStringLiteral("W") + notes.join(u'\n'));
    msgbox(r.message);
    m_selection->work.reset();
    release();
}

void TransferPreviewWindow::printClick()
{
    if (!m_selection || !m_selection->work)
        return;
    printTransferList(m_selection->work->sales, m_selection->lcPayexno, this);
}

void printTransferList(db::Cursor &sales, const QString &lcPayexno, QWidget *caller)
{
    Q_UNUSED(caller);
    // Repeated here so that printing does not depend on registerTransferWindows having run.
    initExchangeResources();
    output::ReportDriver driver(output::defaultReportServices());
    QVariantHash vars{{QStringLiteral("lcPayexno"), lcPayexno}, {QStringLiteral("nTotpage"), 0}};
    // The preview's grid shares this cursor, so the report must not rely on the row it happens to
    // stand on.
    sales.first();
    driver.xReport2(getmark(383, 1) == u"0" ? output::mode::Print : output::mode::Preview, QStringLiteral("rpsaitra"), 0, 0,
                    {}, sales, vars);
}

void registerTransferWindows()
{
    initExchangeResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("saltran"), [](const ui::OpenRequest &) -> ui::StdForms * { return new TransferWindow; });
    // qobject_cast gives null for a caller of another class or for none, which the preview's
    // constructor accepts.
    reg.registerWindow(QStringLiteral("saltranf"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new TransferPreviewWindow(qobject_cast<TransferWindow *>(r.callerForm()));
    });
}

} // namespace qevra::exchange
