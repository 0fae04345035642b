/*
 * Builds a report's selection window from a list of input descriptions and runs the report the
 * user asks for. The descriptions become widgets, the widgets are read back as named values, and a
 * builder turns those values into a plan of runs that the driver prints or exports one after the
 * other. Widget creation, default filling and reading all switch on the same input kind, so a new
 * kind has to be handled in all three. A run may own a work table in the window's data session,
 * which its erase callback closes once the run is finished.
 */
#include "output/reportwindow.h"

#include "output/cursorrows.h"
#include "output/families/editing.h"
#include "output/families/worktable.h"
#include "output/stopkey.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>
#include <optional>

namespace qevra::output {

// Common base of the code inputs: the employee, department and job grade ranges and the single key
// box all come through here. The width matters later, because selection() pads the typed code to
// it.
ReportInput ReportInput::keyRange(const QString &name, const QString &caption, const QString &table,
                                  const QString &field, const QString &lookupWindow, int width)
{
    ReportInput i;
    i.kind = Kind::KeyRange;
    i.name = name;
    i.caption = caption;
    i.table = table;
    i.field = field;
    i.lookupWindow = lookupWindow;
    i.width = width;
    return i;
}

ReportInput ReportInput::employeeRange(const QString &name)
{
    return keyRange(name, QStringLiteral("員工代號 從"), QStringLiteral("SALES"), QStringLiteral("salesno"),
                    QStringLiteral("seeksales"));
}

ReportInput ReportInput::departmentRange(const QString &name)
{
    return keyRange(name, QStringLiteral("部門代號 從"), QStringLiteral("DEPT"), QStringLiteral("deptno"),
                    QStringLiteral("seekdept"));
}

ReportInput ReportInput::jobGradeRange(const QString &name)
{
    return keyRange(name, QStringLiteral("職等代號 從"), QStringLiteral("JOBGRADE"), QStringLiteral("jobno"),
                    QStringLiteral("seekjobg"));
}

ReportInput ReportInput::keyBox(const QString &name, const QString &caption, const QString &table,
                                const QString &field, const QString &lookupWindow, int width)
{
    // A key box carries the same lookup data as a range; only the kind differs, and that decides
    // between one box with one value and a pair giving a _from and a _to value.
    ReportInput i = keyRange(name, caption, table, field, lookupWindow, width);
    i.kind = Kind::KeyBox;
    return i;
}

namespace {
ReportInput simple(ReportInput::Kind kind, const QString &name, const QString &caption)
{
    ReportInput i;
    i.kind = kind;
    i.name = name;
    i.caption = caption;
    return i;
}

// Default dates and months are derived from the run's work date, not read from the system clock
// here.
QDate today()
{
    return qevra::run().workDate();
}
} // namespace

ReportInput ReportInput::dateRange(const QString &n, const QString &c) { return simple(Kind::DateRange, n, c); }
ReportInput ReportInput::monthRange(const QString &n, const QString &c) { return simple(Kind::MonthRange, n, c); }
ReportInput ReportInput::textRange(const QString &n, const QString &c) { return simple(Kind::TextRange, n, c); }
ReportInput ReportInput::date(const QString &n, const QString &c) { return simple(Kind::Date, n, c); }
ReportInput ReportInput::month(const QString &n, const QString &c) { return simple(Kind::Month, n, c); }
ReportInput ReportInput::text(const QString &n, const QString &c) { return simple(Kind::Text, n, c); }

// Options are numbered from 1, so an initial of 2 preselects the second text. fillDefaults() falls
// back to 1 when no valid initial is set.
ReportInput ReportInput::option(const QString &name, const QString &caption, const QStringList &options, int initial)
{
    ReportInput i = simple(Kind::Option, name, caption);
    i.options = options;
    i.initial = initial;
    return i;
}

ReportInput ReportInput::check(const QString &name, const QString &caption, bool initial)
{
    ReportInput i = simple(Kind::Check, name, caption);
    i.initial = initial;
    return i;
}

// Returns a changed copy and leaves this input as it was, so it can be chained onto a factory
// call; a result that is not used has no effect.
ReportInput ReportInput::shows(const db::Column &column) const
{
    ReportInput i = *this;
    i.shown = column;
    return i;
}

// When no column is found for the table and field, the input comes back unchanged and addInputs()
// applies the default of its kind, if it has one.
ReportInput ReportInput::shows(QStringView table, QStringView field) const
{
    const std::optional<db::Column> c = ui::shownColumn(table, field);
    return c ? shows(*c) : *this;
}

// The count is left alone, and run() takes a plan without a make function as nothing to do. It
// shows the message when the Chinese text is not empty; with both texts empty it ends silently,
// which suits a failure already reported.
ReportPlan ReportPlan::none(const QString &zh, const QString &en)
{
    ReportPlan p;
    p.emptyZh = zh;
    p.emptyEn = en;
    return p;
}

ReportPlan ReportPlan::of(QList<ReportRun> runs, const QString &emptyZh, const QString &emptyEn)
{
    // The list sits behind a shared pointer so that the lambda can be copied cheaply with its plan
    // and keeps the runs alive as long as any copy exists. Each call of make hands out a copy of
    // the run.
    auto shared = std::make_shared<QList<ReportRun>>(std::move(runs));
    return lazy(int(shared->size()), [shared](int i) { return shared->at(i); }, emptyZh, emptyEn);
}

// The runs are made only when run() reaches them, so a long series need not hold all its data at
// once. make is called with 0 to count - 1, and not for runs after a stop.
ReportPlan ReportPlan::lazy(int count, std::function<ReportRun(int)> make, const QString &emptyZh,
                            const QString &emptyEn)
{
    ReportPlan p;
    p.count = count;
    p.make = std::move(make);
    p.emptyZh = emptyZh;
    p.emptyEn = emptyEn;
    return p;
}

ReportWindow::ReportWindow(const QString &windowSetName, const QString &caption, ReportDriver *driver,
                           QWidget *parent)
    : ui::StdForms(windowSetName, parent), m_driver(driver)
{
    setWindowTitle(caption);
    setPcondflag(3);
    auto *lay = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(2, 1);
    lay->addLayout(m_grid);
    auto *f4 = new ui::SLabel(QStringLiteral("按F4中斷列印"), this);
    f4->setObjectName(QStringLiteral("f4label"));
    lay->addWidget(f4);
    lay->addStretch();
    m_bar = new PrintBar(windowSetName, this);
    m_bar->setRunFunction([this](int p, int b, int e, const QString &s) { run(p, b, e, s); });
    m_bar->setAdjustOpener([this](const QString &window, const QString &reportWindow) {
        // The layout name is taken when the adjust button is used, so it reflects the inputs at
        // that moment and not those at construction.
        const QString layout = layoutName();
        if (openAdjust) {
            openAdjust(window, reportWindow, layout);
            return;
        }
        // The customisation window edits the layout this window prints, found
        // along this driver's search path (a built-in as a copy in rpt).
        auto *w = new ui::CustomisationWindow(window, reportWindow);
        // The adjust window may still be open when this one is gone. While this window lives the
        // layout follows its current inputs; afterwards the name captured at opening is used.
        QPointer<ReportWindow> self(this);
        w->chooseLayout = [self, layout](const ui::CustomisationWindow &) {
            return self ? self->layoutName() : layout;
        };
        w->locateLayout = layoutEditLocator(m_driver->services().searchPath);
        w->checkLayout = [](const QString &file) { return checkEditedLayout(file); };
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->openWindow(OpenArgs::other({layout}));
    });
    lay->addWidget(m_bar);
}

ReportWindow::~ReportWindow() = default;

namespace {
// A caption in column 0 is shown and hidden with its box.
class CaptionFollows : public QObject {
public:
    explicit CaptionFollows(QWidget *caption) : QObject(caption), m_caption(caption) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::HideToParent)
            m_caption->hide();
        else if (e->type() == QEvent::ShowToParent)
            m_caption->show();
        // The event is only observed; returning true would keep the box from handling it.
        return false;
    }

private:
    QWidget *m_caption;
};
} // namespace

// Adds one grid row per input below the rows already there. It may be called again, but the
// closing fillDefaults() then resets the earlier inputs too.
void ReportWindow::addInputs(const QList<ReportInput> &inputs)
{
    // Only the length of this key is used, as the shown width of month boxes in the current date
    // mode; the date itself appears nowhere.
    const QString month = datetext::monthKey(QDate(2088, 8, 28), qevra::run().dateMode());
    for (const ReportInput &in : inputs) {
        // Taken once, before anything is added for this input, so that a caption and its box land
        // in the same row even though adding the caption can raise the row count.
        const int row = m_grid->rowCount();
        Entry e{in, nullptr};
        ui::SLabel *label = nullptr;   // a caption of its own in column 0
        switch (in.kind) {
        case ReportInput::Kind::KeyRange: {
            auto *w = new PChoiceW(this);
            w->Slabel1->setText(in.caption);
            for (ui::BGetKey *box : {w->xbeginno, w->xendno}) {
                box->props.pshowform = in.lookupWindow;
                box->props.pshowselect = in.table;
                box->props.pshowkey = in.field;
            }
            w->xbeginno->props.pdispvalue = 1;
            w->xendno->props.pdispvalue = 2;
            e.widget = w;
            break;
        }
        case ReportInput::Kind::KeyBox: {
            auto *w = new ui::BGetKey(this);
            w->props.pshowform = in.lookupWindow;
            w->props.pshowselect = in.table;
            w->props.pshowkey = in.field;
            label = new ui::SLabel(in.caption, this);
            m_grid->addWidget(label, row, 0);
            e.widget = w;
            break;
        }
        case ReportInput::Kind::DateRange:
        case ReportInput::Kind::MonthRange:
        case ReportInput::Kind::TextRange: {
            auto *w = new ui::PChoiceX(this);
            w->Slabel1->setText(in.caption);
            e.widget = w;
            break;
        }
        case ReportInput::Kind::Date:
        case ReportInput::Kind::Month:
        case ReportInput::Kind::Text: {
            auto *w = new ui::STextBox(this);
            label = new ui::SLabel(in.caption, this);
            m_grid->addWidget(label, row, 0);
            e.widget = w;
            break;
        }
        case ReportInput::Kind::Option: {
            auto *w = new ui::OpKey(this);
            // The control's existing options are reused first and further ones added as needed;
            // the loop after it hides the surplus. With three options present, two texts hide the
            // third and four texts add one.
            for (int i = 0; i < in.options.size(); ++i) {
                if (i < w->count())
                    w->option(i + 1)->setText(in.options.at(i));
                else
                    w->addOption(in.options.at(i));
            }
            for (int i = int(in.options.size()); i < w->count(); ++i)
                w->option(i + 1)->hide();
            label = new ui::SLabel(in.caption, this);
            m_grid->addWidget(label, row, 0);
            e.widget = w;
            break;
        }
        case ReportInput::Kind::Check: {
            auto *w = new ui::ChkBox(this);
            w->setText(in.caption);
            e.widget = w;
            break;
        }
        }
        // Dates and months show whole, texts what the input says they show
        // (key boxes know theirs from their table).
        std::optional<db::Column> shown = in.shown;
        if (in.kind == ReportInput::Kind::DateRange || in.kind == ReportInput::Kind::Date)
            shown = shown.value_or(ui::shownDate());
        else if (in.kind == ReportInput::Kind::MonthRange || in.kind == ReportInput::Kind::Month)
            shown = shown.value_or(ui::shownText(int(month.size())));
        // A from/to chooser needs the width on both of its boxes, a single text box only on
        // itself. Option groups and checks are neither, so a shown column has no effect on them.
        if (auto *w = qobject_cast<ui::PChoiceX *>(e.widget); w && shown)
            for (QLineEdit *box : {static_cast<QLineEdit *>(w->xbeginno), static_cast<QLineEdit *>(w->xendno)})
                ui::setShownField(box, *shown);
        else if (auto *box = qobject_cast<QLineEdit *>(e.widget); box && shown)
            ui::setShownField(box, *shown);
        e.widget->setObjectName(in.name);
        if (label)
            e.widget->installEventFilter(new CaptionFollows(label));
        // Range choosers and checks carry their captions; the others have theirs in column 0.
        const bool captioned = in.kind == ReportInput::Kind::KeyRange || in.kind == ReportInput::Kind::DateRange
            || in.kind == ReportInput::Kind::MonthRange || in.kind == ReportInput::Kind::TextRange
            || in.kind == ReportInput::Kind::Check;
        if (captioned)
            m_grid->addWidget(e.widget, row, 0, 1, 2);
        else
            m_grid->addWidget(e.widget, row, 1, Qt::AlignLeft);
        m_inputs << e;
    }
    fillDefaults();
}

// Puts every input back to its default, discarding what was typed. Key ranges span the lowest to
// the highest code on file, or stay blank when there is no lookup to ask.
void ReportWindow::fillDefaults()
{
    const datetext::Mode mode = qevra::run().dateMode();
    const QDate now = today();
    ui::KeyLookup *data = keyLookup();
    auto extreme = [&](const ReportInput &in, bool max) {
        return data ? cp950::trimRight(data->extreme(in.table, in.field, max).toString()) : QString();
    };
    // The static casts here and in selection() rely on addInputs() having created exactly this
    // widget class for the kind; changing a class there means changing both casts.
    for (const Entry &e : m_inputs) {
        const ReportInput &in = e.input;
        switch (in.kind) {
        case ReportInput::Kind::KeyRange: {
            auto *w = static_cast<PChoiceW *>(e.widget);
            w->xbeginno->setText(extreme(in, false));
            w->xendno->setText(extreme(in, true));
            break;
        }
        case ReportInput::Kind::KeyBox:
            static_cast<ui::BGetKey *>(e.widget)->setText(in.initial.toString());
            break;
        case ReportInput::Kind::DateRange: {
            auto *w = static_cast<ui::PChoiceX *>(e.widget);
            const QDate first(now.year(), now.month(), 1);
            w->xbeginno->setText(datetext::format(first, mode));
            // The last day of the month is the day before the first of the next, which needs no
            // table of month lengths: for February 2024, 1 February becomes 1 March and then 29
            // February.
            w->xendno->setText(datetext::format(first.addMonths(1).addDays(-1), mode));
            break;
        }
        case ReportInput::Kind::MonthRange: {
            auto *w = static_cast<ui::PChoiceX *>(e.widget);
            w->xbeginno->setText(datetext::monthKey(now, mode));
            w->xendno->setText(datetext::monthKey(now, mode));
            break;
        }
        case ReportInput::Kind::TextRange: {
            auto *w = static_cast<ui::PChoiceX *>(e.widget);
            w->xbeginno->setText(in.initial.toString());
            w->xendno->setText(in.initial.toString());
            break;
        }
        case ReportInput::Kind::Date:
            static_cast<ui::STextBox *>(e.widget)->setText(datetext::format(now, mode));
            break;
        case ReportInput::Kind::Month:
            static_cast<ui::STextBox *>(e.widget)->setText(datetext::monthKey(now, mode));
            break;
        case ReportInput::Kind::Text:
            static_cast<ui::STextBox *>(e.widget)->setText(in.initial.toString());
            break;
        case ReportInput::Kind::Option:
            static_cast<ui::OpKey *>(e.widget)->setValue(in.initial.isValid() ? in.initial.toInt() : 1);
            break;
        case ReportInput::Kind::Check:
            static_cast<ui::ChkBox *>(e.widget)->setChecked(in.initial.toBool());
            break;
        }
    }
}

// Reads the inputs into values keyed by input name; a range named "sales" yields "sales_from" and
// "sales_to". Input names must therefore be unique, also against these suffixed forms, or a later
// value replaces an earlier one.
ReportSelection ReportWindow::selection() const
{
    ReportSelection s;
    const datetext::Mode mode = qevra::run().dateMode();
    // Text that does not parse as a date, a blank box included, becomes a null QDate. The builder
    // has to expect that in either end of a range.
    auto dateOf = [mode](const QString &t) {
        bool ok = false;
        const QDate d = datetext::parse(t.trimmed(), mode, &ok);
        return ok ? d : QDate();
    };
    for (const Entry &e : m_inputs) {
        const ReportInput &in = e.input;
        const QString from = in.name + QStringLiteral("_from"), to = in.name + QStringLiteral("_to");
        switch (in.kind) {
        case ReportInput::Kind::KeyRange: {
            auto *w = static_cast<PChoiceW *>(e.widget);
            // Codes are padded with blanks to the field width so they have the form of a stored
            // fixed-width code. A blank box gives a text of blanks, not an empty one, when the
            // width is above zero.
            s.values.insert(from, cp950::padRight(w->xbeginno->text().trimmed(), in.width));
            s.values.insert(to, cp950::padRight(w->xendno->text().trimmed(), in.width));
            break;
        }
        case ReportInput::Kind::KeyBox:
            s.values.insert(in.name, cp950::padRight(static_cast<ui::BGetKey *>(e.widget)->text().trimmed(), in.width));
            break;
        case ReportInput::Kind::DateRange: {
            auto *w = static_cast<ui::PChoiceX *>(e.widget);
            s.values.insert(from, dateOf(w->xbeginno->text()));
            s.values.insert(to, dateOf(w->xendno->text()));
            break;
        }
        case ReportInput::Kind::MonthRange:
        case ReportInput::Kind::TextRange: {
            auto *w = static_cast<ui::PChoiceX *>(e.widget);
            s.values.insert(from, w->xbeginno->text().trimmed());
            s.values.insert(to, w->xendno->text().trimmed());
            break;
        }
        case ReportInput::Kind::Date:
            s.values.insert(in.name, dateOf(static_cast<ui::STextBox *>(e.widget)->text()));
            break;
        case ReportInput::Kind::Month:
        case ReportInput::Kind::Text:
            s.values.insert(in.name, static_cast<ui::STextBox *>(e.widget)->text().trimmed());
            break;
        case ReportInput::Kind::Option:
            s.values.insert(in.name, static_cast<ui::OpKey *>(e.widget)->value());
            break;
        case ReportInput::Kind::Check:
            s.values.insert(in.name, static_cast<ui::ChkBox *>(e.widget)->isChecked());
            break;
        }
    }
    return s;
}

// The caller gets the bare widget and has to know its class from the input's kind. An unknown name
// gives nullptr; of two inputs with the same name the first is found.
QWidget *ReportWindow::input(const QString &name) const
{
    for (const Entry &e : m_inputs)
        if (e.input.name == name)
            return e.widget;
    return nullptr;
}

// The chooser is asked anew on each call with the inputs as they stand, so the answer can change
// between two calls. Without a chooser the window set's own name is the layout.
QString ReportWindow::layoutName() const
{
    return chooseLayout ? chooseLayout(selection()) : windowSetName();
}

void ReportWindow::openDataEnvironment()
{
    // A report window reads in a data environment of its own.
    if (!session())
        openPrivateSession();
    // Filled again because the first filling, in addInputs(), may have come before a session was
    // there to look up the lowest and highest codes.
    fillDefaults();
}

// Shares the caller's data session. This has to come before openDataEnvironment(), which opens a
// private session only when none is set; a null caller changes nothing.
void ReportWindow::takeCaller(ui::StdForms *caller)
{
    if (!caller)
        return;
    setSession(caller->session());
    setOpener(caller);
}

// A Pair argument goes to the base class as it is. Otherwise the rights are copied from the
// opener, or from the form around the parent widget if no opener is set; with neither, the base
// class handles the arguments.
void ReportWindow::initWindowSet(const OpenArgs &args)
{
    if (args.form == OpenArgs::Form::Pair) {
        ui::StdForms::initWindowSet(args);
        return;
    }
    // Opened by another window: print, export and adjust follow the caller's rights.
    ui::StdForms *opener = m_opener ? m_opener.data() : ui::StdForms::of(parentWidget());
    if (opener && opener != this) {
        puserright = opener->puserright;
        pmenucol = opener->pmenucol;
        pmenurow = opener->pmenurow;
        refresh();
        return;
    }
    ui::StdForms::initWindowSet(args);
}

// Prints or exports a single run. False means its layout could not be read and the series must
// end; checked and blocks carry what is known of the layouts from one run to the next.
bool ReportWindow::runOne(ReportRun &r, int lnPrint, int first, int last, const QString &script,
                          QStringList *checked, QHash<QString, int> *blocks)
{
    const QString layout = r.layout.isEmpty() ? layoutName() : r.layout;
    // Each layout is loaded once per series, however many runs use it. Names are compared without
    // regard to case, which is why blocks is keyed in lower case. An export does not load the
    // layout here, so its block size stays unrecorded.
    if (lnPrint != mode::Export && !checked->contains(layout, Qt::CaseInsensitive)) {
        // A layout that cannot be read stops the whole series with one message.
        const auto l = m_driver->layoutOrMessage(layout);
        if (!l)
            return false;
        checked->append(layout);
        blocks->insert(layout.toLower(), l->block);
    }
    // Comes after the layout check, which records the block size looked up here, and before the
    // rows go to the driver, because they are padded in place.
    if (r.rows && !r.padField.isEmpty())
        padToBlock(*r.rows, blocks->value(layout.toLower()), r.padField);
    QVariantHash values = r.values;
    if (!values.contains(QStringLiteral("nTotpage")))
        values.insert(QStringLiteral("nTotpage"), -1);
    // Names the run did not supply get an empty text, so lnLine_1 to lnLine_3 are defined for each
    // report. Values the run did set are kept.
    for (int i = 1; i <= 3; ++i)
        if (!values.contains(QStringLiteral("lnLine_%1").arg(i)))
            values.insert(QStringLiteral("lnLine_%1").arg(i), QString());
    // When a run carries more than one kind of data, the work table wins over the rows and the
    // rows over the source. A run with none still goes to the driver, with an empty list.
    if (r.workTable)
        m_driver->xReport2(lnPrint, layout, first, last, script, *r.workTable, values);
    else if (r.rows)
        m_driver->xReport2(lnPrint, layout, first, last, script, *r.rows, values);
    else if (r.source)
        m_driver->xReport2(lnPrint, layout, first, last, script, *r.source, values);
    else
        m_driver->xReport2(lnPrint, layout, first, last, script, RowList(), values);
    return true;
}

// The print bar's entry point: it checks the inputs, has the builder make the plan, settles a
// missing export script, then goes through the runs. m_lastRuns is reset first, so after an early
// return it reads 0.
void ReportWindow::run(int lnPrint, int lnBpageno, int lnEpageno, const QString &lcXr2exp_prg)
{
    m_lastRuns = 0;
    if (!m_builder || !m_driver)
        return;
    // A pending check that fails ends the click here, before the selection is read, so the builder
    // does not see input that was turned down.
    if (!ui::KeyLine::runPendingChecks(this))
        return;
    ReportPlan plan = m_builder(selection());
    if (plan.count <= 0 || !plan.make) {
        if (!plan.emptyZh.isEmpty())
            msgbox(plan.emptyZh, plan.emptyEn.isEmpty() ? plan.emptyZh : plan.emptyEn);
        return;
    }
    StopKey::Batch batch;
    // Without a group function each run is a group of its own. With group numbers 7, 7, 9 the runs
    // 0 and 2 start one. Testing i == 0 first keeps group() from being called with -1.
    const auto startsGroup = [&plan](int i) { return i == 0 || !plan.group || plan.group(i) != plan.group(i - 1); };
    QStringList checked;
    QHash<QString, int> blocks;
    // Has to be called for each run that was made, stopped ones included, since erase is what
    // closes the run's work table.
    auto finish = [](ReportRun &r) {
        if (r.erase)
            r.erase();
    };

    if (lnPrint == mode::Export) {
        const QString name = lcXr2exp_prg.trimmed();
        // Only a missing script brings up the questions. Yes to the first exports raw rows and
        // ends; No leads to the offer to generate a script, and if that succeeds the normal loop
        // below does the export.
        if (m_driver->findScript(name).isEmpty()) {
            // Asked once for all the runs of this click.
            if (msgbox(QStringLiteral("Y匯出格式檔未製作,檔名:") + name + QStringLiteral("  !以原始資料匯出EXCEL"),
                       QStringLiteral("YExport format file is not produced,filename:") + name
                           + QStringLiteral("  !Export raw excel data"))
                == button::Yes) {
                // One spreadsheet of the rows of every run.
                RowList all;
                for (int i = 0; i < plan.count; ++i) {
                    // F4 here only ends the gathering, and the rows collected so far are still
                    // exported. A run marked stop instead leaves without writing a file.
                    if (startsGroup(i) && StopKey::check())
                        break;
                    ReportRun r = plan.make(i);
                    if (r.stop) {
                        finish(r);
                        return;
                    }
                    std::unique_ptr<CursorRows> cursorRows;
                    const RowSource *src = r.rows ? r.rows.get() : r.source.get();
                    if (r.workTable) {
                        cursorRows = std::make_unique<CursorRows>(*r.workTable);
                        src = cursorRows.get();
                    }
                    if (src) {
                        // The first run's fields fix the columns of the sheet. Later rows are read
                        // by field name, so a run that has the same fields in another order still
                        // lands in the right columns.
                        if (all.fieldNames().isEmpty())
                            all.setFields(src->fieldNames());
                        const QStringList fields = all.fieldNames();
                        for (int row = 0; row < src->rowCount(); ++row) {
                            QVariantList v;
                            v.reserve(fields.size());
                            for (const QString &f : fields)
                                v << src->value(row, f);
                            all.append(std::move(v));
                        }
                    }
                    // Only now may the work table be closed: its rows have been copied into the
                    // combined list.
                    finish(r);
                    ++m_lastRuns;
                }
                m_driver->rawExport(name, all);
                return;
            }
            if (msgbox(QStringLiteral("Y自動產生匯出格式檔:") + name,
                       QStringLiteral("YAutomatically generate the export format file:") + name)
                != button::Yes)
                return;
            // Generation needs a bare file name and a program folder. An empty name, one with a
            // path separator, a colon or two dots in a row, such as "a/b", ends with the message
            // and nothing is generated.
            const bool plain = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
                && !name.contains(u':') && !name.contains(u"..");
            if (!plain || m_driver->services().prgFolder.isEmpty()) {
                msgbox(QStringLiteral("W匯出格式檔名稱有誤:") + name,
                       QStringLiteral("WThe export format file name is wrong:") + name);
                return;
            }
            if (!m_driver->generateExportScript(name))
                return;
        }
    }

    for (int i = 0; i < plan.count; ++i) {
        if (startsGroup(i) && StopKey::check())
            break;
        ReportRun r = plan.make(i);
        // A stop ends the series without printing this run; the runs before it stay printed and
        // counted.
        if (r.stop) {
            finish(r);
            break;
        }
        bool ok = false;
        {
            // A group's reports are produced whole: F4 waits for the group's end.
            std::optional<StopKey::Hold> hold;
            if (plan.group)
                hold.emplace();
            ok = runOne(r, lnPrint, lnBpageno, lnEpageno, lcXr2exp_prg, &checked, &blocks);
        }
        finish(r);
        if (!ok)
            break;
        ++m_lastRuns;
        // Asked only behind the last run of a group. The first half of the condition also keeps
        // startsGroup() from asking for the group of a run past the end.
        if ((i + 1 == plan.count || startsGroup(i + 1)) && StopKey::check())
            break;
    }
}

// Tells three cases apart: no session or an empty table gives the no-data message, a failed read
// (no cursor) is reported here and returns a silent plan, and anything else becomes one run.
ReportPlan ReportWindow::workTablePlan(std::optional<db::Cursor> rows, const QString &layout, const QVariantHash &values)
{
    db::DataSession *data = session();
    if (!data)
        return ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    if (!rows) {
        ui::reportReadFailure(data->database().lastError());
        return ReportPlan::none({}, {});
    }
    if (rows->rowCount() == 0)
        return ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    return ReportPlan::of({workTableRun(std::move(*rows), layout, values)});
}

ReportRun ReportWindow::workTableRun(db::Cursor rows, const QString &layout, const QVariantHash &values)
{
    // The cursor is put on its first row before it is moved into the run. nTotpage is then set to
    // -1 even if the caller passed a value, whereas runOne() only fills it in when absent.
    rows.first();
    QVariantHash named = values;
    named.insert(QStringLiteral("nTotpage"), -1);
    return runOverTable(std::move(rows), layout, named);
}

// Hands the table to the data session under a fresh temporary name, which is also returned through
// alias if asked for. Without a session the run comes back with no table, and alias is left
// untouched.
ReportRun ReportWindow::runOverTable(db::Cursor table, const QString &layout, const QVariantHash &values,
                                     QString *alias)
{
    ReportRun r;
    r.layout = layout;
    r.values = values;
    db::DataSession *data = session();
    if (!data)
        return r;
    const QString name = db::uniqueTempName().toLower();
    if (alias)
        *alias = name;
    r.workTable = data->add(std::move(table), name);
    // The callback may run after the window is gone or has lost its session, so both are tested
    // before the table is closed by name.
    QPointer<ReportWindow> self(this);
    r.erase = [self, name] {
        if (self && self->session())
            self->session()->close(name);
    };
    return r;
}

} // namespace qevra::output
