#pragma once
// The window families besides the maintenance windows: query windows
// (<x>fmt), plain and sorted browse windows (look<x>, look<x>brs) and the
// customisation windows (scr_<window>), with the result protocol: a key, or
// "NOSHOW" (compared on its first six characters) when cancelled.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/gridmodel.h"
#include "ui/showgrid.h"
#include "ui/stdforms.h"

#include <QSortFilterProxyModel>

#include <functional>
#include <optional>

namespace qevra::ui {

class BrowseWindow;
class MaintenanceWindow;
class RecordSet;
class SortedBrowseWindow;
struct OpenRequest;

// The query protocol of a maintenance window: unless the answer is
// "NOSHOW", re-read the main view, go to the row with that key (the first
// row when there is none) and re-read the item views. True when it moved;
// a view that cannot be read again is reported and the window stays.
bool applyQueryResult(RecordSet &records, const QString &answer);

// The browse step of a maintenance window: every row of its main view in a
// cursor under a unique name (cTfileBrs), the sorted browse window
// `browseWindow` opened modally with that name; a picked key moves the
// window to its record (the first row when it is gone). True when it moved;
// a failed read is reported.
bool browseStep(RecordSet &records, const QString &browseWindow, QWidget *caller);
// The same over rows the window read itself (a join its main view lacks):
// `resultVariable` blanked, the rows in a work cursor under a unique name
// (also the run's cTfilebrs) for the modal `browseWindow`; the answer is what
// the browse left in `resultVariable`. nullopt when rows is (reported).
std::optional<QString> browsePick(RecordSet &records, std::optional<db::Cursor> rows, const QString &browseWindow,
                                  const QString &resultVariable, QWidget *caller);
// A maintenance window moved to a query's or browse's answer
// (applyQueryResult), its main view selected and the window drawn again;
// "NOSHOW" leaves it as it is.
void showAnswer(MaintenanceWindow &w, const QString &answer);
// The navigator's browse of a maintenance window over rows it read itself
// (browsePick), its main view selected again: a key picked is shown by
// `show` (trimmed; empty: moved to as by applyQueryResult); the window is
// drawn again.
void browseAndShow(MaintenanceWindow &w, std::optional<db::Cursor> rows, const QString &browseWindow,
                   const QString &resultVariable, const std::function<void(const QString &key)> &show = {});
// A sorted browse window over the caller's cursor named by its parameter,
// whose rows are those of `table` (a table or view of the catalogue, see
// SortedBrowseWindow::setRowsTables); a pick is also written into the run's
// `resultVariable` (cOrgno ...). `title` replaces the window's default
// caption when given.
// `typedSort`: the sort list takes typed texts (SortedBrowseWindow::setSortTexts).
void registerSortedBrowse(const QString &name, const QString &table, QList<GridColumn> columns, QList<int> sortable,
                          const QString &resultVariable = {}, const QString &title = {}, bool typedSort = false);
// A plain browse window look<x> over a cursor of the caller's session, as
// its description says; a pick is also written into `resultVariable`.
enum class LookupCursor {
    Current,        // the session's current cursor
    Named,          // the cursor named by the request's first argument
    NamedOrCurrent, // that one, else the current one
};
struct LookupSpec {
    QString name{};                 // look<x>
    QString title{};
    QList<GridColumn> columns{};    // first column: the key
    QString resultVariable{};       // cTradeno ...
    int keyWidth = 10;
    LookupCursor cursor = LookupCursor::Current;
    QString windowSet{};            // the window set it shows as (empty: its name)
    QString objectName{};           // (empty: the base's)
    std::function<void(BrowseWindow *)> tune = {};   // what the window adds of its own, at each open
};
void registerLookup(LookupSpec spec);
// A window that works in its caller's data session, made by `make`.
void registerInCallerSession(const QString &name, std::function<StdForms *()> make);
// A sorted browse window `name` over a work cursor of the caller's session:
// the one named by the request's first argument, else by the run's
// cTfilebrs (the name kept in pfuture1), its rows those of `table`; a pick
// is also written into `resultVariable`.
SortedBrowseWindow *workCursorBrowse(const OpenRequest &request, const QString &name, const QString &table,
                                     QList<GridColumn> columns, QList<int> sortable, const QString &title,
                                     const QString &resultVariable);

// The result variable of a query or browse window (cTradeno, cSalesno,
// cLogno ...): a public variable of the run, read by the caller and by site
// scripts besides the window's pkeyvalue. Nothing when `variable` is empty.
void writeResultVariable(const QString &variable, const QString &value);

// A query window <x>fmt: key boxes and criteria; OK hands back the typed key
// padded to its width, or the key picked from the browse of the criteria;
// cancel hands back "NOSHOW".
class QueryWindow : public StdForms {
    Q_OBJECT
public:
    QueryWindow(const QString &windowSetName, int keyWidth = 10, QWidget *parent = nullptr);
    bool answersCaller() const override { return true; }
    SCmdBtn *okbtn, *cancelbtn;
    int keyWidth;
    // The run's variable the answer is also written into (cTradeno ...).
    QString presultvar;
    // The typed key (empty: the criteria are used).
    std::function<QString()> typedKey;
    // The key chosen through the criteria (a browse), empty when none.
    std::function<QString()> criteria;
    void okClick();
    void cancelClick();
};

// A plain browse window look<x>: the caller's current cursor in a pick
// grid; a pick hands back the key cut to its width; cancel leaves the answer
// as the caller set it (the start value).
class BrowseWindow : public StdForms {
    Q_OBJECT
public:
    BrowseWindow(const QString &windowSetName, db::Cursor *cursor, QList<GridColumn> columns, int keyWidth = 10,
                 QWidget *parent = nullptr);
    bool answersCaller() const override { return true; }
    ShowGrid *Showgrid1;
    // The run's variable a pick is also written into; cancel leaves it.
    QString presultvar;

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    GridModel *m_model;
    int m_keyWidth;
};

// The sort order of a sorted browse: one column, values compared by kind
// (dates and numbers by value, texts in Big5 order). The quick search reads
// a typed date in the run's date mode.
class SortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // <0, 0, >0 between a cell and a typed text (the quick search).
    int compareText(const QModelIndex &sourceCell, const QString &typed) const;
    // Whether the sort column is shown marked (its heading and cells coloured).
    bool marked() const { return m_marked; }
    void setMarked(bool on);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_marked = true;
};

// A sorted browse window look<x>brs over a prepared cursor: a sort list
// "排序欄位", a quick search "速        查" to the nearest key, no highlight
// of the active row.
class SortedBrowseWindow : public StdForms {
    Q_OBJECT
public:
    SortedBrowseWindow(const QString &windowSetName, db::Cursor *cursor, QList<GridColumn> columns,
                       QList<int> sortable, QWidget *parent = nullptr);
    bool answersCaller() const override { return true; }
    ShowGrid *Showgrid1;
    Combo *sortlist;
    GetKey *quick;
    // The run's variable a pick is also written into; cancel leaves it.
    QString presultvar;
    SortProxy *proxy() const { return m_proxy; }

    // Sorts by the n-th sortable column (0-based entry of the list).
    void sortBy(int entry);
    // The quick search: the first row whose sort key equals the text, else
    // the next one in the sort order; past the last row no row is current.
    void quickSearch(const QString &text);
    int sortColumn() const { return m_sortColumn; }
    // The tables or views of the catalogue the rows are read from (a join's
    // in order): the quick search box is as wide as the sort column's field
    // in the first that has it, rows read or not (none has it: the cursor's
    // column).
    void setRowsTables(const QStringList &tables);
    // The sort list's own texts for its entries (none given: the headings
    // stay); `typed`: the clerk may also type into it, a text of the list
    // picking its column and any other text clearing the mark and keeping
    // the order.
    void setSortTexts(const QStringList &texts, bool typed = false);

private:
    GridModel *m_model;
    SortProxy *m_proxy;
    QList<int> m_sortable;
    int m_sortColumn = 0;
    QStringList m_tables;
    void showSortField();
};

// A customisation window scr_<window>: edits and checks the window's site
// script, and in the report variant the report's layout and export script.
class CustomisationWindow : public StdForms {
    Q_OBJECT
public:
    // `reportWindow` empty: the screen variant.
    CustomisationWindow(const QString &windowSetName, const QString &reportWindow = {}, QWidget *parent = nullptr);
    bool answersCaller() const override { return true; }
    OpKey *options;
    SCmdBtn *okbtn, *closebtn;
    bool reportVariant() const { return !pfuture2.toString().isEmpty(); }

    // Opens a file in the editor and waits until it is closed; the default
    // is the editor dialog of the class library.
    static std::function<void(const QString &path, QWidget *parent)> &editFile();
    void okClick();
    // Edits the site program `name` of prg and compiles it. A missing one is
    // named ("S<fileZh>(<file>),不存在"), or with `create` written empty
    // first.
    void editProgram(const QString &name, const QString &fileZh, const QString &fileEn, bool create = false);

    // The report variant's layout, for a report window with several: it
    // returns the layout name from the window's options and the settings
    // (a payslip window picks by a setting); empty when there is none, after
    // its own message. Unset: the report window's name (pfuture2).
    std::function<QString(const CustomisationWindow &window)> chooseLayout;
    QString layoutName() const;
    // The file the report driver prints for a layout name: "<name>.json" or
    // "<name>.rpt.json" in the rpt folder of each folder of the search path,
    // then in the folder itself, names without regard to case; empty when
    // missing. The default locator searches the run's installation, as the
    // driver's default services do; a report window whose driver has another
    // search path sets its own.
    // The report folders install a locator that searches as the driver does
    // and copies a built-in layout into the rpt folder first, so that the
    // file edited is the one printed next (output::registerWindows).
    static std::function<QString(const QString &layoutName)> &layoutLocator();
    static QString findLayout(const QString &layoutName, const QStringList &searchPath);
    // The check of a layout file after the editor closed (unset: none); the
    // report folders install the layout parser's check with its message.
    static std::function<bool(const QString &file)> &layoutCheck();
    // This window's own locator and check (a print window whose driver has
    // its own search path); unset: the static ones.
    std::function<QString(const QString &layoutName)> locateLayout;
    std::function<bool(const QString &file)> checkLayout;

private:
    void adjustLayout();
};

// A small editor of a script or layout file, saved as UTF-8.
class ScriptEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScriptEditorDialog(const QString &path, QWidget *parent = nullptr);
    bool save();

private:
    QString m_path;
    class QPlainTextEdit *m_text;
};

// Registers the standard adjust window scr_stdadj (the script named by its parameter).
void registerFamilyWindows();

} // namespace qevra::ui
