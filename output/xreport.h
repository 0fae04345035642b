#pragma once
// The report driver: every report window hands its work table and layout
// name to xReport2, which counts the pages as the caller asks (nTotpage and
// setting 112), then prints, previews or exports. Counting keeps no page and
// places only the bands; a print goes to `printPages` page by page where the
// services give it, so that no report is held whole to be printed, laid out
// once when no page reads the count, and dropped when a fault shows.
#include "output/exportscript.h"
#include "output/renderer.h"
#include "output/rows.h"

class QWidget;

namespace qevra::db {
class Cursor;
}

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <memory>

namespace qevra::output {

namespace mode {
constexpr int Print = 1, Preview = 2, Convert = 3, Export = 6;
}

// What the driver needs from the run. The program fills it once; tests
// replace the output hooks.
// Where mode 1 sends the pages of one report as they are laid out.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    // Page `number` (1-based) of `report`; false stops the report.
    virtual bool page(const DisplayList &report, int number, const DisplayPage &page) = 0;
    // The report's end: the pages printed, -1 on a failure (which the output reports).
    virtual int finish() = 0;
    // The report dropped, what it was given not printed (a fault found on a later page).
    virtual void abandon() {}
};

struct ReportServices {
    QStringList searchPath;                 // installation folders, program folder first
    QString prgFolder;                      // the installation's prg folder
    QString tempFolder;                     // the run's temporary folder
    // Settings flag of the main string: getmark(position, length).
    // The run's globals (null: those of the run environment) and its date mode.
    std::function<QString(int position, int length)> getmark;
    const ExpressionEvaluator *evaluator = nullptr;
    const QVariantHash *globals = nullptr;
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
    std::function<int(int position)> decimals;

    // Mode 1: prints pages first..last (0: all) without a dialog; returns pages printed.
    std::function<int(const DisplayList &, int first, int last)> print;
    // Mode 1 page by page, in place of `print` once the count has laid the
    // report out without a fault: an output for pages first..last (0: all)
    // of one report, or null when there is none to print to (it said why).
    std::function<std::unique_ptr<PageOutput>(int first, int last)> printPages;
    // Modes 2 and 3: shows the report and returns when the preview is closed.
    std::function<void(const DisplayList &, const QString &reportName, bool convertBar)> preview;
    // Mode 6: runs an export script with the work table, the caller's values and the
    // driver's routines (exportWorkTable); false on failure, which the hook reports itself.
    std::function<bool(const QString &scriptFile, const RowSource &rows, QVariantHash &variables,
                       const ScriptRoutines &routines)>
        runScript;
    // Raw export: the spreadsheet file the user picks (empty: cancelled).
    std::function<QString(const QString &suggested)> chooseExportFile;
    std::function<void(const QString &file)> openSpreadsheet;
    // xReport: the page range asked by getpageno; false when none was given.
    std::function<bool(int totalPages, int *first, int *last)> askPageRange;
    StopCheck stop;
};

// The title of a preview: the caption of the window that asked for the
// report, else the previewer's own; never the layout's name.
QString previewTitle(const QWidget *asking);

// The program's services: dialogs, the current report printer, the desktop;
// also makes setprinter the page set-up routine of pchoice_p.
ReportServices defaultReportServices(const QStringList &searchPath, const QString &prgFolder,
                                     const QString &tempFolder);
// The same for the run environment's installation (its rpt, prg and temporary
// folders), whose mode-1 prints go to the report printer page by page.
ReportServices defaultReportServices();

// What the report being produced may do beyond being shown, from the rights
// of the window whose print bar runs it: the preview offers printing and the
// page set-up only where they are allowed, and mode 1 prints only then.
struct OutputRights {
    bool print = true;
    bool pageSetup = true;
};
OutputRights currentOutputRights();
// The rights for the run of one print-bar button; the previous ones come back at its end.
class ScopedOutputRights {
public:
    explicit ScopedOutputRights(OutputRights rights);
    ~ScopedOutputRights();
    ScopedOutputRights(const ScopedOutputRights &) = delete;
    ScopedOutputRights &operator=(const ScopedOutputRights &) = delete;

private:
    OutputRights m_previous;
};
// The preview dialog's print and page set-up actions follow the rights.
void limitPreviewDialog(QWidget *dialog, const OutputRights &rights);

// The printer that mode 1 prints to: the system default, or the one picked
// with the print bar's right-click for the rest of the run.
QString currentReportPrinter();
void setCurrentReportPrinter(const QString &name);   // empty: the system default

class ReportDriver {
public:
    explicit ReportDriver(ReportServices services);

    // `rows` is the selected work table, `variables` the calling window's
    // named values (nTotpage is read and written there).
    void xReport2(int mode, const QString &reportName, int firstPage, int lastPage, const QString &exportScript,
                  const RowSource &rows, QVariantHash &variables);

    // The same over a work-table cursor, which is at its first row afterwards
    // in modes 1 to 3 and otherwise stays where it was.
    void xReport2(int mode, const QString &reportName, int firstPage, int lastPage, const QString &exportScript,
                  db::Cursor &workTable, QVariantHash &variables);

    // Renders the report over the rows straight into the PDF file; returns
    // when the file is complete (false with a message when it could not be
    // written). nTotpage is left as the caller set it.
    bool bz_rpt2pdf(const QString &printerName, const QString &reportName, const QString &outputFile,
                    const RowSource &rows, QVariantHash &variables);

    // The older driver: 1 print (with a page range when setting 78 is "1"),
    // 2 preview, 3 convert by kind (0: setting 58's; 1: the rows listed by
    // the spreadsheet list engine from the caller's variables nfieldn,
    // cFldtype<n>, cfunction ...; 2: nothing; 3: plain text in the
    // temporary folder).
    void xReport(int mode, const QString &reportName, int kind, const RowSource &rows, QVariantHash &variables);

    // The export script <name>.js found along the program folder and the search
    // path (prg folders included), without regard to case; empty when none.
    QString findScript(const QString &scriptName) const;

    const ReportServices &services() const { return m_s; }

    // The layout by name along the search path (built-in layouts last), read
    // once per file and modification time: a run per employee reads it once.
    // While a batch runs (StopKey::Batch: a slip per employee) each layout is
    // found once, and so are the picture folders.
    // Shows "W報表格式檔不存在:" or "W報表格式檔有誤:" when it cannot be used.
    std::optional<Layout> layoutOrMessage(const QString &reportName);
    // Files read by the layout cache so far (tests and benchmarks).
    int layoutReads() const { return m_layoutReads; }

    // Mode 6 pieces for windows that run many reports: the raw spreadsheet
    // export of the rows, and the export script made from the template.
    bool rawExport(const QString &scriptName, const RowSource &rows);
    bool generateExportScript(const QString &name) { return copyDefaultScript(name); }

private:
    struct CachedLayout {
        QDateTime modified;
        qint64 size = 0;
        Layout layout;
    };
    ReportServices m_s;
    QHash<QString, CachedLayout> m_layouts;   // by file
    int m_layoutReads = 0;
    // What the batch under way found: layouts by report name, the picture folders.
    quint64 m_batchRun = 0;
    QHash<QString, Layout> m_batchLayouts;
    QStringList m_batchImageFolders;
    bool m_batchImagesFound = false;
    void enterBatch();

    QString mark(int position) const;
    DisplayList render(const Layout &layout, const RowSource &rows, const QVariantHash &variables,
                       const PageSink &pages = {}, bool countOnly = false);
    // Whether the rules (setting 112, nTotpage) ask for the page count.
    bool countAsked(const QVariantHash &variables) const;
    // The counting step (modes 1-3, sets nTotpage): the pages placed and dropped;
    // nullopt when the rules ask for no count.
    std::optional<DisplayList> count(const Layout &layout, const RowSource &rows, QVariantHash &variables);
    bool reportErrors(const DisplayList &list);
    void listEngine(const RowSource &rows, QVariantHash &variables);
    void exportMode(const QString &exportScript, const RowSource &rows, QVariantHash &variables);
    bool copyDefaultScript(const QString &name);
    QString tempName() const;
};

// The print hook of a folder's windows (tests put their own driver in):
// a driver of its own over defaultReportServices(), made at its first use
// and shared by the hook's copies.
std::function<ReportDriver *()> ownDriver();

// Text lines of a display list (the plain-text conversion): text items of
// each page ordered top to bottom, left to right, placed by their position.
QString displayListText(const DisplayList &list);

} // namespace qevra::output
