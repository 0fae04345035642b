/*
 * Takes a report from its layout name to a printer, a preview, a spreadsheet, a PDF or a text
 * file. The public calls of ReportDriver load the layout through layoutOrMessage, turn it and the
 * rows into a display list through render, and hand the result to the functions held in m_s, which
 * defaultReportServices fills in. Parsed layouts are kept between calls, and a batch run keeps
 * them by report name as well. The report printer's name and the output rights are globals of this
 * code, shared by all drivers.
 */
#include "output/xreport.h"

#include "output/cursorrows.h"
#include "output/eprint.h"
#include "runtime/fileerror.h"
#include "output/export.h"
#include "output/exportscript.h"
#include "output/pagerange.h"
#include "output/preview.h"
#include "output/printersetup.h"
#include "output/stopkey.h"
#include "output/xlsxexport.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/stdforms.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QScopeGuard>
#include <algorithm>
#include <climits>

namespace qevra::output {
namespace {

// Empty stands for the system's default printer; see currentReportPrinter.
QString g_reportPrinter;

// The caller's variable that asks for a page count and receives it.
const QString kTotpage = QStringLiteral("nTotpage");

// Goes by the type alone: a text "12" is no number here, so xReport2 replaces such an nTotpage by
// 0.
bool isNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: return true;
    default: return false;
    }
}

// Gives 0 for what does not convert. A missing nTotpage therefore reads as 0, which countAsked
// takes as a wish to count.
long long numberOf(const QVariant &v)
{
    Decimal d;
    return toDecimal(v, &d) ? d.toLongLong() : 0;
}

// A plain name: no folder part, nothing that could leave the folder.
bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
        && name != u"." && name != u"..";
}

} // namespace

namespace {
// The rights in force now. The print paths and the preview read them at the moment of output, not
// when a driver is made.
OutputRights g_outputRights;
}

OutputRights currentOutputRights() { return g_outputRights; }

// Scopes may nest: each one puts back the rights it found, so they must end in the reverse order
// of their creation.
ScopedOutputRights::ScopedOutputRights(OutputRights rights) : m_previous(g_outputRights) { g_outputRights = rights; }

ScopedOutputRights::~ScopedOutputRights() { g_outputRights = m_previous; }

void limitPreviewDialog(QWidget *dialog, const OutputRights &rights)
{
    // The actions are found by the text they show. It must be translated in the context of Qt's
    // own dialog, or in a translated program the comparison would match nothing and the actions
    // would stay.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QString pageSetup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    for (QAction *a : dialog->findChildren<QAction *>()) {
        const bool refused = (a->text() == print && !rights.print) || (a->text() == pageSetup && !rights.pageSetup);
        if (refused) {
            a->setEnabled(false);
            a->setVisible(false);
        }
    }
}

QString currentReportPrinter()
{
    return g_reportPrinter.isEmpty() ? QPrinterInfo::defaultPrinterName() : g_reportPrinter;
}

void setCurrentReportPrinter(const QString &name) { g_reportPrinter = name; }

QString previewTitle(const QWidget *asking)
{
    // A blank caption and "Form1" both count as no caption and lead to the general title.
    if (const ui::StdForms *form = ui::StdForms::of(asking))
        if (const QString caption = form->caption().trimmed(); !caption.isEmpty() && caption != u"Form1")
            return caption;
    return englishMode() ? QStringLiteral("Report Preview V1.0") : QStringLiteral("報表預覽器 V1.0");
}

ReportServices defaultReportServices(const QStringList &searchPath, const QString &prgFolder,
                                     const QString &tempFolder)
{
    ReportServices s;
    s.searchPath = searchPath;
    s.prgFolder = prgFolder;
    s.tempFolder = tempFolder;
    s.getmark = [](int position, int length) { return getmark(position, length); };
    // Read once here, so a driver keeps this date mode for as long as it holds these services.
    s.dateMode = run().dateMode();
    // A setting that is not a number gives -1, which formatValue takes as no override, so the
    // picture's own decimals hold.
    s.decimals = [](int position) {
        bool ok = false;
        const int d = getmark(position, 1).toInt(&ok);
        return ok ? d : -1;
    };
    if (s.tempFolder.isEmpty())
        s.tempFolder = run().tempFolder();
    s.print = [](const DisplayList &list, int first, int last) {
        // The name is looked up at each print, so a later setCurrentReportPrinter takes effect
        // without new services.
        const QString name = currentReportPrinter();
        if (name.isEmpty()) {
            msgbox(QStringLiteral("W沒有可用的印表機"), QStringLiteral("WNo printer is available"));
            return -1;
        }
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        QString error;
        const int done = printList(list, printer, first, last, StopKey::check, &error);
        if (done < 0)
            msgbox(QStringLiteral("W印表機無法列印:") + error, QStringLiteral("WThe printer cannot print:") + error);
        return done;
    };
    s.preview = [](const DisplayList &list, const QString &name, bool convertBar) {
        if (convertBar) {
            kvpreview(list, name);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        const QString current = currentReportPrinter();
        if (!current.isEmpty())
            printer.setPrinterName(current);
        QPrintPreviewDialog dlg(&printer);
        dlg.setWindowTitle(previewTitle(QApplication::activeWindow()));
        limitPreviewDialog(&dlg, currentOutputRights());
        // Qt asks for painting again whenever the page settings change, and each time the finished
        // list is printed anew without another layout. The list is captured by reference, so it
        // must live until exec returns.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                         [&list](QPrinter *p) { printList(list, *p, 0, 0); });
        dlg.exec();
    };
    // Cancelling the dialog gives an empty name, which rawExport takes as no export.
    s.chooseExportFile = [](const QString &suggested) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("匯出EXCEL"), suggested,
                                            QStringLiteral("Excel (*.xlsx)"));
    };
    s.openSpreadsheet = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    // The folder is copied into the closure, so the fallback to the run's temporary folder must
    // come before this line. A tempFolder changed later in the returned services does not reach
    // the scripts.
    s.runScript = [temp = s.tempFolder](const QString &file, const RowSource &rows, QVariantHash &variables,
                                        const ScriptRoutines &routines) {
        return runExportScript(file, rows, variables, temp, routines);
    };
    s.askPageRange = [](int total, int *first, int *last) { return getpageno(total, first, last); };
    s.stop = StopKey::check;
    installPageSetupRoutine();
    return s;
}

ReportServices defaultReportServices()
{
    const Installation &inst = run().installation();
    ReportServices s = defaultReportServices({inst.home()}, inst.path(QStringLiteral("prg")), run().tempFolder());
    s.printPages = [](int first, int last) -> std::unique_ptr<PageOutput> {
        // The report printer's pages as they are laid out.
        class Printing final : public PageOutput {
        public:
            Printing(const QString &name, int first, int last)
                : m_printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution), m_stream(m_printer, first, last)
            {
            }
            bool page(const DisplayList &report, int number, const DisplayPage &page) override
            {
                return m_stream.add(report, number, page);
            }
            int finish() override
            {
                QString error;
                const int done = m_stream.finish(&error);
                if (done < 0)
                    msgbox(QStringLiteral("W印表機無法列印:") + error, QStringLiteral("WThe printer cannot print:") + error);
                return done;
            }
            void abandon() override { m_stream.abort(); }

        private:
            // Must stay declared before m_stream: members are built in this order, and the stream
            // is constructed on the printer. On destruction the stream goes first.
            QPrinter m_printer;
            PrinterStream m_stream;
        };
        const QString name = currentReportPrinter();
        // The null result tells xReport2 to end the layout; the user has been told here already.
        if (name.isEmpty()) {
            msgbox(QStringLiteral("W沒有可用的印表機"), QStringLiteral("WNo printer is available"));
            return nullptr;
        }
        return std::make_unique<Printing>(name, first, last);
    };
    return s;
}

ReportDriver::ReportDriver(ReportServices services) : m_s(std::move(services)) {}

std::function<ReportDriver *()> ownDriver()
{
    // The driver is made at the first call, not when the function is handed out. std::function
    // needs a closure that can be copied, hence the shared pointer around the unique one; all
    // copies of the function then use the same driver and its kept layouts.
    return [held = std::make_shared<std::unique_ptr<ReportDriver>>()] {
        if (!*held)
            *held = std::make_unique<ReportDriver>(defaultReportServices());
        return held->get();
    };
}

QString ReportDriver::mark(int position) const
{
    // Without a settings function each option reads as "0", so the tests against "1" and "2" fail
    // and the defaults apply.
    return m_s.getmark ? m_s.getmark(position, 1) : QStringLiteral("0");
}

QString ReportDriver::tempName() const
{
    const QString dir = m_s.tempFolder.isEmpty() ? QDir::tempPath() : m_s.tempFolder;
    // Draws names until one is free under every extension, since the callers append their own:
    // qr0000002a is passed over when qr0000002a.txt exists. The number is padded to eight
    // hexadecimal digits, so 42 gives 0000002a.
    for (;;) {
        const QString base = QStringLiteral("qr%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        if (QDir(dir).entryList({base + QStringLiteral(".*")}, QDir::Files).isEmpty())
            return QDir(dir).filePath(base);
    }
}

// Must be called before the batch members are used, as layoutOrMessage and render do. A changed
// run number, including the change to 0 for no batch, clears what the previous batch had kept, so
// its layouts and image folders do not carry over into the next one.
void ReportDriver::enterBatch()
{
    const quint64 run = StopKey::batchRun();
    if (run == m_batchRun)
        return;
    m_batchRun = run;
    m_batchLayouts.clear();
    m_batchImageFolders.clear();
    m_batchImagesFound = false;
}

std::optional<Layout> ReportDriver::layoutOrMessage(const QString &reportName)
{
    enterBatch();
    // Inside a batch a known report name is answered without going to the disk. A layout file
    // changed meanwhile therefore shows only after the batch.
    if (m_batchRun)
        if (const auto found = m_batchLayouts.constFind(reportName); found != m_batchLayouts.cend())
            return *found;
    const QString file = findLayoutFile(reportName, m_s.searchPath);
    if (file.isEmpty()) {
        msgbox(QStringLiteral("W報表格式檔不存在:") + reportName.trimmed(),
               QStringLiteral("WReport layout not found:") + reportName.trimmed());
        return std::nullopt;
    }
    const QFileInfo fi(file);
    const auto hit = m_layouts.constFind(file);
    // Outside a batch, or at the first use in one, the file is still searched for, but parsed
    // again only if its time or size differs from the kept entry.
    if (hit != m_layouts.cend() && hit->modified == fi.lastModified() && hit->size == fi.size()) {
        if (m_batchRun)
            m_batchLayouts.insert(reportName, hit->layout);
        return hit->layout;
    }
    QString error;
    QFile f(file);
    std::optional<Layout> layout;
    ++m_layoutReads;
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(file, fileFailure(f, false).text());
    } else {
        QString why;
        layout = parseLayout(f.readAll(), &why);
        if (!layout)
            error = QStringLiteral("%1: %2").arg(file, why);
    }
    if (!layout) {
        // The entry of an earlier good parse goes too, so it does not outlive the faulty file.
        m_layouts.remove(file);
        msgbox(QStringLiteral("W報表格式檔有誤:") + error, QStringLiteral("WReport layout error:") + error);
        return std::nullopt;
    }
    m_layouts.insert(file, {fi.lastModified(), fi.size(), *layout});
    if (m_batchRun)
        m_batchLayouts.insert(reportName, *layout);
    return layout;
}

DisplayList ReportDriver::render(const Layout &layout, const RowSource &rows, const QVariantHash &variables,
                                 const PageSink &pages, bool countOnly)
{
    RenderEnv env;
    env.countOnly = countOnly;
    env.evaluator = m_s.evaluator;
    // Only the address is kept, so the caller's hash must not go away or be replaced while
    // layoutReport runs. The page sink gets no access to it either.
    env.variables = &variables;
    env.globals = m_s.globals;
    env.dateMode = m_s.dateMode;
    env.decimals = m_s.decimals;
    env.stop = m_s.stop;
    // Callers that need the finished pages in the returned list pass no sink; count and the paged
    // print pass one and receive each page as it is done.
    env.pages = pages;
    enterBatch();
    // Inside a batch the folders are searched for once. Outside one they are worked out for each
    // layout, so a jpg folder added in between is found. In each search folder its jpg subfolder,
    // if there is one, comes before the folder itself.
    if (!m_batchRun || !m_batchImagesFound) {
        m_batchImageFolders.clear();
        for (const QString &f : m_s.searchPath) {
            const QString jpg = findFileNoCase(f, QStringLiteral("jpg"));
            if (!jpg.isEmpty())
                m_batchImageFolders << jpg;
            m_batchImageFolders << f;
        }
        m_batchImagesFound = true;
    }
    env.imageFolders = m_batchImageFolders;
    return layoutReport(layout, rows, env);
}

// Shows only the first error. A result of true tells the caller to give no output from this list.
bool ReportDriver::reportErrors(const DisplayList &list)
{
    if (list.errors.isEmpty())
        return false;
    const QString first = list.errors.first();
    msgbox(QStringLiteral("W報表格式運算式有誤:") + first, QStringLiteral("WReport layout expression error:") + first);
    return true;
}

namespace {
// Whether an expression of the layout reads the page count.
bool readsPageCount(const Layout &layout)
{
    // A plain search for part of a name, in any case, so it may also hit a text that merely
    // contains "totpage". Such a hit costs one counting pass; a missed one would let a page print
    // without its total, so each field that can hold an expression is searched.
    const auto reads = [](const QString &text) { return text.contains(u"totpage", Qt::CaseInsensitive); };
    const auto band = [&](const Band &b) {
        if (reads(b.printWhen))
            return true;
        for (const Element &e : b.elements)
            if (reads(e.expr) || reads(e.text) || reads(e.printWhen) || reads(e.path))
                return true;
        return false;
    };
    for (const Band *b : {&layout.title, &layout.pageHeader, &layout.columnHeader, &layout.detail, &layout.pageFooter,
                          &layout.summary})
        if (band(*b))
            return true;
    for (const Group &g : layout.groups)
        if (reads(g.key) || band(g.header) || band(g.footer))
            return true;
    return false;
}
} // namespace

bool ReportDriver::countAsked(const QVariantHash &variables) const
{
    const QString m112 = mark(112);
    const long long entry = numberOf(variables.value(kTotpage));
    // With setting 112 at neither "1" nor "2", an nTotpage of 12 is taken as known and kept, while
    // 0, -1 and -2 ask for a count. xReport2 puts 0 in place of an entry that is not a number,
    // which has the same effect.
    return m112 == u"1" || m112 == u"2" || entry == 0 || entry == -2 || entry == -1;
}

std::optional<DisplayList> ReportDriver::count(const Layout &layout, const RowSource &rows, QVariantHash &variables)
{
    // Setting 112 "1" counts by a dry layout, "2" by a temporary file,
    // otherwise nTotpage 0 or -2 by a dry layout and -1 by a file. Both count
    // the pages of the display list: the pages a temporary file would get are
    // the pages laid out, and writing one (a PDF with its fonts a report) made
    // a run per employee ten times slower. Only what places the bands is
    // worked out (their conditions and heights, the group keys), so a report
    // whose bands do not depend on its rows reads none of them to be counted.
    if (!countAsked(variables))
        return std::nullopt;
    // The sink drops each page and returns true to go on, so no pages pile up while counting.
    DisplayList list = render(layout, rows, variables, [](const DisplayList &, DisplayPage &&) { return true; }, true);
    variables.insert(kTotpage, list.pageCount());
    return list;
}

void ReportDriver::xReport2(int mode, const QString &reportName, int firstPage, int lastPage,
                            const QString &exportScript, const RowSource &rows, QVariantHash &variables)
{
    // Noted before the default goes in. The guard below runs at every return and removes an
    // nTotpage that the caller had not defined, so no leftover count is taken as known in the next
    // report.
    const bool defined = variables.contains(kTotpage);
    if (!isNumber(variables.value(kTotpage)))
        variables.insert(kTotpage, 0);
    auto done = qScopeGuard([&] {
        if (!defined)
            variables.remove(kTotpage);
    });
    // The parameter does not hide the namespace of the same name: the lookup before :: skips
    // variables.
    if (mode == mode::Export) {
        exportMode(exportScript, rows, variables);
        return;
    }
    if (mode != mode::Print && mode != mode::Preview && mode != mode::Convert)
        return;
    msgbox(QStringLiteral("C報表資料整理中,請稍後!...."), QStringLiteral("CReport data compilation, please wait!...."));
    StopKey::armForReport();
    const auto layout = layoutOrMessage(reportName);
    if (!layout)
        return;
    // A 0 on either side drops the whole range: pages 3 to 0 become 0 and 0.
    const int first = firstPage == 0 || lastPage == 0 ? 0 : firstPage, last = first == 0 ? 0 : lastPage;
    const bool paged = mode == mode::Print && m_s.printPages;
    // A print whose pages do not read the count needs none before it.
    const bool countless = paged && currentOutputRights().print && !readsPageCount(*layout);
    const bool asked = countAsked(variables);
    const std::optional<DisplayList> counted = countless ? std::nullopt : count(*layout, rows, variables);
    // A counting pass that met errors or was stopped does not come in here. It goes on to the full
    // layout below, where both are checked before anything is put out.
    if (countless || (paged && counted && counted->errors.isEmpty() && !counted->stopped)) {
        // Laid out once more, each page printed as it is finished: the output
        // asked for with the first page laid out without a fault, dropped when
        // a fault shows on a later one.
        if (!currentOutputRights().print)
            return;
        std::unique_ptr<PageOutput> out;
        // Tells "no printer" from "no page yet", as out is null in both cases. Once set, the sink
        // asks for no output again, so the user sees the printer message once.
        bool none = false;
        const DisplayList list = render(*layout, rows, variables, [&](const DisplayList &l, DisplayPage &&page) {
            if (!l.errors.isEmpty() || none)
                return false;
            if (!out && !(out = m_s.printPages(first, last))) {
                none = true;
                return false;
            }
            return out->page(l, l.handed, page);
        });
        // Only a layout fault drops the job. A report without pages never opened one, so out is
        // still null then and neither call is made.
        if (out && !list.errors.isEmpty())
            out->abandon();
        else if (out)
            out->finish();
        reportErrors(list);
        // This print went without a counting pass, so the total comes from the pages just laid
        // out. A caller that had defined nTotpage and asked for a count thus still gets it, except
        // after an error or without a printer.
        if (countless && asked && list.errors.isEmpty() && !none)
            variables.insert(kTotpage, list.pageCount());
        return;
    }
    // Previews, and prints that cannot go page by page, need the whole list in memory. Nothing has
    // been put out yet, so a fault or a stop can end here with no page shown.
    const DisplayList list = render(*layout, rows, variables);
    if (reportErrors(list) || list.stopped)
        return;
    switch (mode) {
    case mode::Print:
        if (m_s.print && currentOutputRights().print)
            m_s.print(list, first, last);
        break;
    case mode::Preview:
    case mode::Convert:
        if (m_s.preview)
            m_s.preview(list, reportName.trimmed(), mode == mode::Convert);
        break;
    }
}

void ReportDriver::xReport2(int mode, const QString &reportName, int firstPage, int lastPage,
                            const QString &exportScript, db::Cursor &workTable, QVariantHash &variables)
{
    const CursorRows rows(workTable);
    // The report must start on the first row wherever the caller left the table. It is put there
    // again afterwards, as reading the rows moves the same cursor. For an export neither step is
    // taken.
    if (mode == mode::Print || mode == mode::Preview || mode == mode::Convert)
        workTable.first();
    xReport2(mode, reportName, firstPage, lastPage, exportScript, rows, variables);
    if (mode == mode::Print || mode == mode::Preview || mode == mode::Convert)
        workTable.first();
}

QString ReportDriver::findScript(const QString &scriptName) const
{
    const QString name = scriptName.trimmed();
    if (!plainName(name))
        return {};
    QStringList folders;
    // The order decides which of several scripts of one name runs: each search folder, then its
    // own prg subfolder, and the general prg folder last. Within a folder the case of name and
    // extension does not matter, so "ex_pay" finds EX_PAY.JS.
    for (const QString &f : m_s.searchPath) {
        folders << f;
        const QString prg = findFileNoCase(f, QStringLiteral("prg"));
        if (!prg.isEmpty())
            folders << prg;
    }
    if (!m_s.prgFolder.isEmpty())
        folders << m_s.prgFolder;
    for (const QString &folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &fi : files)
            if (fi.completeBaseName().compare(name, Qt::CaseInsensitive) == 0
                && fi.suffix().compare(u"js", Qt::CaseInsensitive) == 0)
                return fi.filePath();
    }
    return {};
}

void ReportDriver::exportMode(const QString &exportScript, const RowSource &rows, QVariantHash &variables)
{
    const QString name = exportScript.trimmed();
    const QString script = findScript(name);
    if (!script.isEmpty()) {
        // The script host reports a failing script itself.
        ScriptRoutines routines;
        // rows is captured by reference and the driver by pointer, so the routine may be called
        // only while runScript is running. The script receives the result of rawExport as a
        // logical value.
        routines.insert(QStringLiteral("exportWorkTable"), [this, name, &rows](const QList<Value> &) {
            return Value::logical(rawExport(name, rows));
        });
        if (m_s.runScript)
            m_s.runScript(script, rows, variables, routines);
        return;
    }
    // With no script there are two questions: first whether to export the raw rows, and only after
    // a refusal whether to make a script from the template. A script made this way is not run now;
    // the next export finds it.
    if (msgbox(QStringLiteral("Y匯出格式檔未製作,檔名:") + name + QStringLiteral("  !以原始資料匯出EXCEL"),
               QStringLiteral("YExport format file is not produced,filename:") + name
                   + QStringLiteral("  !Export raw excel data"))
        == button::Yes) {
        rawExport(name, rows);
        return;
    }
    if (msgbox(QStringLiteral("Y自動產生匯出格式檔:") + name,
               QStringLiteral("YAutomatically generate the export format file:") + name)
        != button::Yes)
        return;
    // findScript gives the same empty answer for an improper name as for a missing file, so the
    // name is tested again before it becomes part of a path.
    if (!plainName(name) || m_s.prgFolder.isEmpty()) {
        msgbox(QStringLiteral("W匯出格式檔名稱有誤:") + name, QStringLiteral("WThe export format file name is wrong:") + name);
        return;
    }
    copyDefaultScript(name);
}

// Copies prg/stdrptexport.* to prg/<name>.*; the built-in default script is
// written first when the folder has no stdrptexport.js.
bool ReportDriver::copyDefaultScript(const QString &name)
{
    const QString pattern = QStringLiteral("prg\\") + name + QStringLiteral(".*");
    QDir prg(m_s.prgFolder);
    auto templates = [&prg] {
        QStringList files;
        for (const QFileInfo &fi : prg.entryInfoList(QDir::Files, QDir::Name))
            if (fi.completeBaseName().compare(u"stdrptexport", Qt::CaseInsensitive) == 0)
                files << fi.fileName();
        return files;
    };
    auto cannotWrite = [](const QString &file) {
        msgbox(QStringLiteral("W無法寫入檔案:") + file, QStringLiteral("WCannot write the file:") + file);
        return false;
    };
    QStringList files = templates();
    // Files of the template under other extensions are not enough; without a .js among them the
    // built-in script is written.
    const bool haveSource = std::any_of(files.cbegin(), files.cend(), [](const QString &f) {
        return QFileInfo(f).suffix().compare(u"js", Qt::CaseInsensitive) == 0;
    });
    if (!haveSource) {
        const QString file = prg.filePath(QStringLiteral("stdrptexport.js"));
        // The file takes its name only at commit, so a failed write leaves no partial template for
        // the next call to copy.
        QSaveFile out(file);
        const QByteArray text = defaultExportScript();
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return cannotWrite(file);
        // Listed again, so that the script just written is among the files to copy.
        files = templates();
    }
    for (const QString &t : files) {
        // Each file of the template keeps its extension: for the name ex_pay, stdrptexport.js
        // becomes ex_pay.js.
        const QString target = prg.filePath(name + u'.' + QFileInfo(t).suffix());
        // QFile::copy refuses an existing target, so the old file has to go first.
        QFile::remove(target);
        if (!QFile::copy(prg.filePath(t), target))
            return cannotWrite(target);
    }
    msgbox(QStringLiteral("S自生匯出格式檔:") + pattern + QStringLiteral(" 已完成,修改格式請至調整功能修改"),
           QStringLiteral("SAutomatically generate the export format file:") + pattern
               + QStringLiteral(" Completed, modify the format to adjust the function to modify"));
    return true;
}

bool ReportDriver::rawExport(const QString &scriptName, const RowSource &rows)
{
    // "ex_pay" suggests pay.xlsx. "ex_" alone leaves an empty base, which plainName rejects, and
    // the suggestion becomes export.xlsx.
    const QString base = scriptName.startsWith(u"ex_", Qt::CaseInsensitive) ? scriptName.mid(3) : scriptName;
    const QString suggested = QDir(m_s.tempFolder.isEmpty() ? QDir::homePath() : m_s.tempFolder)
                                  .filePath((plainName(base) ? base : QStringLiteral("export")) + QStringLiteral(".xlsx"));
    const QString file = m_s.chooseExportFile ? m_s.chooseExportFile(suggested) : QString();
    // A cancelled dialog ends here without a message, and so does a driver that has no chooser.
    if (file.isEmpty())
        return false;
    QString error;
    if (!exportRowsXlsx(rows, file, m_s.dateMode, &error)) {
        msgbox(QStringLiteral("W匯出失敗:") + error, QStringLiteral("WExport failed:") + error);
        return false;
    }
    if (m_s.openSpreadsheet)
        m_s.openSpreadsheet(file);
    return true;
}

bool ReportDriver::bz_rpt2pdf(const QString &printerName, const QString &reportName, const QString &outputFile,
                              const RowSource &rows, QVariantHash &variables)
{
    Q_UNUSED(printerName); // the PDF is written directly; no PDF printer is involved
    StopKey::armForReport();
    // On every return from here on the report printer goes back to the default, not to the one
    // chosen before the call.
    auto restore = qScopeGuard([] { setCurrentReportPrinter(QString()); });
    const auto layout = layoutOrMessage(reportName);
    if (!layout)
        return false;
    // No counting pass is made here, so a layout that reads nTotpage sees the value the caller
    // set.
    const DisplayList list = render(*layout, rows, variables);
    if (reportErrors(list) || list.stopped)
        return false;
    // Written under a side name and renamed: the file appears only when complete.
    QString error;
    // The callback writes to the side name it is given, not to outputFile, and reports success by
    // a result of 0 or more from writePdf.
    const bool written = writeBeside(outputFile, [&](const QString &part, QString *why) {
        return writePdf(list, part, 0, 0, {}, why) >= 0;
    }, &error);
    if (!written) {
        msgbox(QStringLiteral("W無法寫入檔案:") + outputFile, QStringLiteral("WCannot write the file:") + outputFile);
        return false;
    }
    return true;
}

QString displayListText(const DisplayList &list)
{
    QString out;
    for (int p = 0; p < list.pageCount(); ++p) {
        QList<const DrawItem *> items;
        for (const DrawItem &it : list.pages.at(p).items)
            if (it.kind == DrawItem::Text)
                items << &it;
        std::stable_sort(items.begin(), items.end(), [](const DrawItem *a, const DrawItem *b) {
            const int ya = qRound(a->rect.top()), yb = qRound(b->rect.top());
            return ya != yb ? ya < yb : a->rect.left() < b->rect.left();
        });
        // INT_MIN means that no line has begun, so the first flush writes nothing, nor does the
        // one at the end of a page without texts.
        int lineY = INT_MIN;
        QString line;
        auto flush = [&] {
            if (lineY != INT_MIN)
                out += cp950::trimRight(line) + u'\n';
            line.clear();
        };
        for (const DrawItem *it : items) {
            const int y = qRound(it->rect.top());
            if (y != lineY) {
                flush();
                lineY = y;
            }
            // About 2 mm a character column.
            const int col = qMax(0, int((it->rect.left() - list.page.marginLeft) / 2.0));
            // Measured in cp950 bytes, because a Chinese character takes two bytes and two
            // columns. An item 20 mm from the margin belongs in column 10; after "部門", which is 4
            // bytes, 6 blanks are added. Where the line already reaches the column, one blank
            // still keeps the items apart.
            const int have = cp950::byteLength(line);
            if (have < col)
                line += QString(col - have, u' ');
            else if (!line.isEmpty())
                line += u' ';
            line += it->text;
        }
        flush();
        // A form feed stands between pages, with none after the last.
        if (p + 1 < list.pageCount())
            out += u'\f';
    }
    return out;
}

namespace {
// A caller's variable by name, without regard to case.
QVariant callerValue(const QVariantHash &variables, const QString &name)
{
    // The exact name wins. The search without regard to case goes through a hash, whose order is
    // not fixed, so it serves only when the exact name is missing.
    if (const auto it = variables.constFind(name); it != variables.cend())
        return it.value();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Sets a caller's variable under the name it already has (any case).
void setCallerValue(QVariantHash &variables, const QString &name, const QVariant &value)
{
    // A name the caller does not have is not added, so resetting the hooks leaves no new variables
    // behind.
    for (auto it = variables.begin(); it != variables.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
}
} // namespace

void ReportDriver::listEngine(const RowSource &rows, QVariantHash &variables)
{
    auto text = [&](const QString &name) { return callerValue(variables, name).toString(); };
    // A missing variable gives the default. One that is present but does not convert gives 0
    // through numberOf, not the default.
    auto number = [&](const QString &name, int otherwise) {
        const QVariant v = callerValue(variables, name);
        return v.isValid() ? int(numberOf(v)) : otherwise;
    };
    EPrint e(rows);
    e.nfieldn = number(QStringLiteral("nfieldn"), 0);
    // Missing entries are added as empty texts, so the type of field n stays at index n - 1 and
    // the list keeps nfieldn entries. The headings below follow the same rule.
    for (int n = 1; n <= e.nfieldn; ++n)
        e.cFldtype << text(QStringLiteral("cFldtype%1").arg(n));
    e.nmidcol = number(QStringLiteral("nmidcol"), 1);
    e.cfunction = text(QStringLiteral("cfunction"));
    e.nheadline = number(QStringLiteral("nheadline"), 0);
    for (int n = 1; n <= e.nheadline; ++n)
        e.cHead << text(QStringLiteral("cHead%1").arg(n));
    e.ncontentline = number(QStringLiteral("ncontentline"), 0);
    e.nlinetype = number(QStringLiteral("nlinetype"), 1);
    e.cSubmark = text(QStringLiteral("cSubmark"));
    e.cEndstatus = text(QStringLiteral("cEndstatus"));
    e.cTitleprg = text(QStringLiteral("cTitleprg"));
    e.cFuncprg = text(QStringLiteral("cFuncprg"));
    e.cHeadprg = text(QStringLiteral("cHeadprg"));
    e.cContentprg = text(QStringLiteral("cContentprg"));
    e.cPlistprg = text(QStringLiteral("cPlistprg"));
    e.cListprg = text(QStringLiteral("cListprg"));
    e.cSubtotprg = text(QStringLiteral("cSubtotprg"));
    e.cEndprg = text(QStringLiteral("cEndprg"));
    // The engine works on the caller's own hash, not on a copy.
    e.variables = &variables;
    // Without this service the engine keeps the function it was built with; the same holds for
    // open below.
    if (m_s.getmark)
        e.getmark = m_s.getmark;
    e.evaluator = m_s.evaluator;
    e.dateMode = m_s.dateMode;
    if (m_s.openSpreadsheet)
        e.open = m_s.openSpreadsheet;
    e.outputFile = tempName() + QStringLiteral(".xlsx");
    e.eprint();
    // The hook variables hold for one run: the caller sets them again.
    for (const char *name : {"cTitleprg", "cFuncprg", "cHeadprg", "cContentprg", "cSubtotprg", "cEndprg", "cSubmark",
                             "cbelowprg"})
        setCallerValue(variables, QLatin1String(name), QString());
}

void ReportDriver::xReport(int mode, const QString &reportName, int kind, const RowSource &rows,
                           QVariantHash &variables)
{
    if (mode != 1 && mode != 2 && mode != 3)
        return;
    // Kind 0 leaves the choice to setting 58. If that is no number or is 0 as well, kind 3
    // applies, which is the text file at the end of this method.
    if (mode == 3 && kind == 0) {
        bool ok = false;
        kind = mark(58).toInt(&ok);
        if (!ok || kind == 0)
            kind = 3;
    }
    // Kind 1 lists the table in a workbook; kind 2 does nothing.
    if (mode == 3 && kind == 1) {
        listEngine(rows, variables);
        return;
    }
    if (mode == 3 && kind != 3)
        return;
    const auto layout = layoutOrMessage(reportName);
    if (!layout)
        return;
    const DisplayList list = render(*layout, rows, variables);
    if (reportErrors(list) || list.stopped)
        return;
    if (mode == 1) {
        int first = 0, last = 0;
        if (mark(78) == u"1" && m_s.askPageRange) {
            // The dialog gets the total only if nTotpage holds a number, and -1 otherwise. If it
            // is cancelled, both bounds return to 0, the same as when the question is not asked,
            // so the print still goes ahead.
            const QVariant t = variables.value(kTotpage);
            if (!m_s.askPageRange(isNumber(t) ? int(numberOf(t)) : -1, &first, &last))
                first = last = 0;
        }
        if (m_s.print && currentOutputRights().print)
            m_s.print(list, first, last);
        return;
    }
    if (mode == 2) {
        if (m_s.preview)
            m_s.preview(list, reportName.trimmed(), false);
        return;
    }
    const QString file = tempName() + QStringLiteral(".txt");
    msgbox(QStringLiteral("C檔案名稱:") + file, QStringLiteral("CFilename:") + file);
    QFile f(file);
    // The text is built for cp950 columns, so it must be written in that encoding for the padding
    // to line up.
    if (!f.open(QIODevice::WriteOnly) || f.write(cp950::encode(displayListText(list))) < 0) {
        msgbox(QStringLiteral("W無法寫入檔案:") + file, QStringLiteral("WCannot write the file:") + file);
        return;
    }
    // Closed before the message, so that the buffered text is in the file when the user reads that
    // it is done.
    f.close();
    msgbox(QStringLiteral("S檔案名稱:") + file + QStringLiteral("  轉檔完成"),
           QStringLiteral("SFilename:") + file + QStringLiteral("  Conversion to complete"));
}

} // namespace qevra::output
