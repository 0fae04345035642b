#pragma once
// ReportWindow: the common frame of the print windows. A window lists its
// inputs and gives a builder; the frame makes the inputs with their
// defaults, wires the print bar to the builder and runs the reports.
//
//   auto *w = new ReportWindow("ppaylist", "員工薪資條(袋)列印", driver);
//   w->addInputs({ReportInput::monthRange("month", "發薪月份"),
//                 ReportInput::keyRange("emp", "員工代號 從", "sales", "salesno", "seeksales"),
//                 ReportInput::check("nozero", "金額0不印")});
//   w->setBuilder([](const ReportSelection &s) {
//       if (nothing selected) return ReportPlan::none("S無此薪資資料", "SNo such salary data");
//       return ReportPlan::lazy(employees.size(), [&](int i) { ...; return run; });
//   });
//
// A run is one report: its rows (a RowList or a work-table cursor), the
// named values, the layout name. Runs go in order under StopKey::Batch, with
// F4 checked before and after each (or each group of runs, when the plan
// groups them: one employee's certificates); the run's erase() removes its work
// tables after its report. In mode 6 a missing export script is asked about
// once for all the runs. A window opened by another window without a rights
// pair takes that window's rights string.
#include "output/printbar.h"
#include "output/rangechoosers.h"
#include "output/rows.h"
#include "output/xreport.h"
#include "database/tabledef.h"
#include "ui/stdforms.h"

#include <QDate>
#include <QGridLayout>
#include <QPointer>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <optional>

namespace qevra::db {
class Cursor;
}

namespace qevra::output {

struct ReportInput {
    enum class Kind { KeyRange, DateRange, MonthRange, TextRange, Date, Month, Option, Check, KeyBox, Text };
    Kind kind = Kind::TextRange;
    QString name;          // the value's name in the selection (ranges: name_from, name_to)
    QString caption;
    QString table, field, lookupWindow;   // key ranges and key boxes
    int width = 10;                       // key width, keys are padded to it
    QStringList options;                  // option captions
    QVariant initial;                     // replaces the default (option number, check state, text)
    // What a text box or text range shows, when no key table says it: a
    // catalogue field, or ui::shownText / shownNumber / shownDate.
    std::optional<db::Column> shown;

    ReportInput shows(const db::Column &column) const;
    ReportInput shows(QStringView table, QStringView field) const;   // TABLE.field of the catalogue

    static ReportInput keyRange(const QString &name, const QString &caption, const QString &table,
                                const QString &field, const QString &lookupWindow, int width = 10);
    static ReportInput keyBox(const QString &name, const QString &caption, const QString &table,
                              const QString &field, const QString &lookupWindow, int width = 10);
    // The code ranges most reports take, by their pickers: "員工代號 從",
    // "部門代號 從", "職等代號 從".
    static ReportInput employeeRange(const QString &name = QStringLiteral("emp"));
    static ReportInput departmentRange(const QString &name = QStringLiteral("dept"));
    static ReportInput jobGradeRange(const QString &name = QStringLiteral("job"));
    static ReportInput dateRange(const QString &name, const QString &caption);
    static ReportInput monthRange(const QString &name, const QString &caption);
    static ReportInput textRange(const QString &name, const QString &caption);
    static ReportInput date(const QString &name, const QString &caption);
    static ReportInput month(const QString &name, const QString &caption);
    static ReportInput option(const QString &name, const QString &caption, const QStringList &options, int initial = 1);
    static ReportInput check(const QString &name, const QString &caption, bool initial = false);
    static ReportInput text(const QString &name, const QString &caption);   // a free text, trimmed
};

// The inputs as the builder reads them: keys padded to their width, dates as
// dates (null when blank or invalid), months as month keys, options 1-based.
struct ReportSelection {
    QVariantHash values;
    QString text(const QString &name) const { return values.value(name).toString(); }
    QDate date(const QString &name) const { return values.value(name).toDate(); }
    int option(const QString &name) const { return values.value(name).toInt(); }
    bool checked(const QString &name) const { return values.value(name).toBool(); }
    // The usual inputs: the period (period_from, period_to) and a range of
    // codes `name` (name_from, name_to).
    void period(QDate &from, QDate &to) const
    {
        from = date(QStringLiteral("period_from"));
        to = date(QStringLiteral("period_to"));
    }
    void range(const QString &name, QString &from, QString &to) const
    {
        from = text(name + QStringLiteral("_from"));
        to = text(name + QStringLiteral("_to"));
    }
};

struct ReportRun {
    QString layout;                       // empty: the window's layoutName()
    std::shared_ptr<RowList> rows;        // the rows, or
    std::shared_ptr<const RowSource> source;   // rows read as they are printed, or
    db::Cursor *workTable = nullptr;      // a work-table cursor
    QVariantHash values;                  // named values of the layout
    // Slips: the rows are padded to the layout's block, the marker in this field.
    QString padField;
    std::function<void()> erase;          // removes the run's work tables
    bool stop = false;                    // it could not be made (its builder said why): the series ends
};

struct ReportPlan {
    int count = 0;
    std::function<ReportRun(int index)> make;   // builds run `index` when its turn comes
    QString emptyZh, emptyEn;                   // shown when count is 0 ("S無資料" ...)
    // The group of run `index`; F4 is not checked between runs of one group
    // (consecutive runs with the same number) and stops no render of a
    // grouped plan. Unset: every run its own, F4 also between pages.
    std::function<int(int index)> group;

    static ReportPlan none(const QString &zh, const QString &en);
    static ReportPlan of(QList<ReportRun> runs, const QString &emptyZh = QStringLiteral("S無資料"),
                         const QString &emptyEn = QStringLiteral("SNo data"));
    static ReportPlan lazy(int count, std::function<ReportRun(int)> make,
                           const QString &emptyZh = QStringLiteral("S無資料"),
                           const QString &emptyEn = QStringLiteral("SNo data"));
};

class ReportWindow : public ui::StdForms {
    Q_OBJECT
public:
    using Builder = std::function<ReportPlan(const ReportSelection &)>;

    ReportWindow(const QString &windowSetName, const QString &caption, ReportDriver *driver,
                 QWidget *parent = nullptr);
    ~ReportWindow() override;

    void addInputs(const QList<ReportInput> &inputs);
    void setBuilder(Builder builder) { m_builder = std::move(builder); }
    // The default values again: smallest and largest key, this month, today.
    void fillDefaults();
    ReportSelection selection() const;
    // The widget of an input: PChoiceW, ui::PChoiceX, ui::OpKey, ui::ChkBox, ui::BGetKey or ui::STextBox.
    QWidget *input(const QString &name) const;
    PrintBar *printBar() const { return m_bar; }
    // The grid of the inputs (caption, input, extras such as a name beside a key box).
    QGridLayout *inputGrid() const { return m_grid; }

    // The layout the adjust button edits, chosen from the inputs and the
    // settings; by default the layout of the window set's name. The
    // customisation window receives this name.
    std::function<QString(const ReportSelection &)> chooseLayout;
    QString layoutName() const;
    // Opens the customisation window; by default scr_<window> in its report
    // variant (ui::CustomisationWindow).
    std::function<void(const QString &window, const QString &reportWindow, const QString &layout)> openAdjust;

    // The window that opened this one without a rights pair; its rights
    // string becomes this window's (the parent's window by default).
    void setOpener(ui::StdForms *opener) { m_opener = opener; }
    // Opened by `caller` (none: nothing changes): its data environment, and
    // its rights as the opener.
    void takeCaller(ui::StdForms *caller);

    // The plan of one run over the rows a builder read: a failed read is
    // reported, no rows give "S無資料"; the rows become a work table of the
    // window's data environment under a new alias, closed when the run ends,
    // with the layout's named values and nTotpage -1.
    ReportPlan workTablePlan(std::optional<db::Cursor> rows, const QString &layout, const QVariantHash &values = {});
    // That run with nTotpage -1, also when `rows` has no row (a heading over
    // no line).
    ReportRun workTableRun(db::Cursor rows, const QString &layout, const QVariantHash &values = {});
    // A run over `table` as a work table of the window's data environment
    // under a new alias (also left in *alias), closed when the run ends;
    // without a data environment the run has no work table.
    ReportRun runOverTable(db::Cursor table, const QString &layout, const QVariantHash &values,
                           QString *alias = nullptr);

    // The run button's Click.
    void run(int lnPrint, int lnBpageno, int lnEpageno, const QString &lcXr2exp_prg);
    // Reports run by the last click (tests).
    int lastRunCount() const { return m_lastRuns; }

protected:
    void openDataEnvironment() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    struct Entry {
        ReportInput input;
        QWidget *widget = nullptr;
    };
    ReportDriver *m_driver;
    Builder m_builder;
    QList<Entry> m_inputs;
    QGridLayout *m_grid;
    PrintBar *m_bar;
    QPointer<ui::StdForms> m_opener;
    int m_lastRuns = 0;

    bool runOne(ReportRun &run, int lnPrint, int first, int last, const QString &script, QStringList *checked,
                QHash<QString, int> *blocks);
};

} // namespace qevra::output
