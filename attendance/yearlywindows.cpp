/*
 * Builds six yearly statistics print windows from one class; the specOf table and the switches on
 * YearlyStat carry what differs between them. registerYearlyWindows enters each window under its
 * name, and the constructor lays out the inputs and hands build to the frame as its builder. A run
 * goes through build, which reads the selection, turns the year into bounds, gathers the layout's
 * named values, has yearlyRows fill the table and returns a plan over it. Option numbers tie the
 * parts together: the captions, the leave fields and sel.option must keep one order, counted from
 * 1.
 */
#include "attendance/yearlywindows.h"

#include "attendance/periodwindows.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands outside and
// registerYearlyWindows calls it.
static void initYearlyResources() { Q_INIT_RESOURCE(attendancereports); }

namespace qevra::attendance {

namespace {

// The pointers are to string literals, so a Spec can be copied and kept freely. A null typeCaption
// means the statistic has no option group, and build then leaves out lnPtype and cPtype.
struct Spec {
    const char *name, *caption, *layout, *adjustCaption, *typeCaption;
};

Spec specOf(YearlyStat stat)
{
    switch (stat) {
    case YearlyStat::Workdays:
        return {"pywkday", "年度員工出勤天數統計列印", "rpywkday", "年度員工出勤天數統計表調整劃面", nullptr};
    case YearlyStat::RestDays: return {"pyhold", "年度員工公休天數統計列印", "rpyhold", "調整處理視窗", nullptr};
    case YearlyStat::Lateness: return {"pylet", "年度員工遲到早退次數統計列印", "rpylet", "調整處理視窗", "資料類別"};
    case YearlyStat::Leave: return {"pydyoff", "年度員工請假天數統計列印", "rpydyoff", "年度員工請假統計表調整劃面", "請假假別"};
    case YearlyStat::OvertimeHours: return {"pyoth", "年度員工加班時數統計列印", "rpyoth", "調整處理視窗", "資料類別"};
    case YearlyStat::OvertimePay: return {"pyotm", "年度員工加班金額統計列印", "rpyotm", "調整處理視窗", "資料類別"};
    }
    return {};
}

QString u8(const char *s) { return QString::fromUtf8(s); }

// Gives an empty name for a blank code, an absent SITEM table, a failed query or an unknown code
// alike, so callers need no error path.
QString itemName(db::Database &db, const QString &code)
{
    if (code.trimmed().isEmpty() || !db.tableDef(u"SITEM"))
        return {};
    const auto rows = db.query(QStringLiteral("SELECT itemname FROM \"SITEM\" WHERE sitemno = ?"), {cp950::trimRight(code)});
    return rows && rows->rowCount() ? rows->value(0).toString().trimmed() : QString();
}

// The two names lie side by side in the marks, six positions each: 275 to 280 and 281 to 286. A
// blank one gives the fallback.
QString otherName(int pos, const QString &fallback)
{
    const QString n = getmark(pos, 6).trimmed();
    return n.isEmpty() ? fallback : n;
}

// Custom leave k (1..6): its trimmed name when enabled, else empty.
QString customLeave(int k)
{
    // Each leave takes seven positions, six for the name and one for the switch: k = 1 reads 1 to
    // 6 and 7, k = 2 reads 8 to 13 and 14, k = 6 reads 36 to 41 and 42.
    const QString name = getNmark(u"4", 7 * k - 6, 6).trimmed();
    if (getNmark(u"4", 7 * k, 1) != u"1" || name.isEmpty() || name == u"000000")
        return {};
    return name;
}

// Ten fixed captions and six custom ones, in the order of yearlyLeaveFields(), since the position
// picks the field. A custom leave that is off still gets a placeholder caption, otherwise the
// later ones would move up onto the wrong fields.
QStringList leaveCaptions()
{
    QStringList c{QStringLiteral("病假"), QStringLiteral("事假"), QStringLiteral("喪假"), QStringLiteral("公傷假"),
                  QStringLiteral("公假"), QStringLiteral("特休假"), QStringLiteral("婚假"), QStringLiteral("產假"),
                  otherName(275, QStringLiteral("其他1")), otherName(281, QStringLiteral("其他2"))};
    for (int k = 1; k <= 6; ++k) {
        const QString n = customLeave(k);
        c << (n.isEmpty() ? QStringLiteral("自訂假%1").arg(k) : n);
    }
    return c;
}

} // namespace

// With the mark at "0" a work date in 2024 gives 2024 - 1911 = 113. build converts the typed year
// back by run().dateMode(), so the mark and that mode have to agree.
int YearlyWindow::currentYear()
{
    const QDate d = qevra::run().workDate();
    return getmark(31, 1) == u"0" ? d.year() - 1911 : d.year();
}

// The base gets the raw pointer and m_ownDriver the ownership. Bases are initialised before
// members, so driver.get() is read before the move empties driver.
YearlyWindow::YearlyWindow(YearlyStat stat, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(u8(specOf(stat).name), u8(specOf(stat).caption), driver.get(), parent), m_stat(stat),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    const Spec spec = specOf(stat);
    QList<ReportInput> inputs{
        ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                              QStringLiteral("salesno"), QStringLiteral("seeksales")),
        ReportInput::text(QStringLiteral("year"), QStringLiteral("年       度")).shows(ui::shownNumber(4)),
        ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                            QStringLiteral("deptno"), QStringLiteral("seekdept"))};
    // With no session at this point the two Lateness captions are blank; openDataEnvironment sets
    // them again.
    const QStringList captions = optionCaptions();
    if (spec.typeCaption)
        inputs << ReportInput::option(QStringLiteral("type"), u8(spec.typeCaption), captions);
    addInputs(inputs);
    if (QWidget *dept = input(QStringLiteral("dept")); dept && inputGrid()->indexOf(dept) >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        inputGrid()->getItemPosition(inputGrid()->indexOf(dept), &row, &column, &rows, &columns);
        // columnCount() is one past the last column, so the note lands to the right of the inputs,
        // on the department's own row.
        inputGrid()->addWidget(new QLabel(QStringLiteral("(空白表全部)")), row, inputGrid()->columnCount());
    }
    if (QWidget *year = input(QStringLiteral("year"))) {
        if (auto *edit = qobject_cast<QLineEdit *>(year))
            edit->setText(QString::number(currentYear()));
        // Without this filter eventFilter would not see the box gain focus.
        year->installEventFilter(this);
    }
    // Custom leaves show only when enabled and named.
    if (stat == YearlyStat::Leave)
        if (auto *type = qobject_cast<ui::OpKey *>(input(QStringLiteral("type"))))
            for (int k = 1; k <= 6; ++k)
                if (QWidget *b = type->option(10 + k))
                    b->setVisible(!customLeave(k).isEmpty());
    const QString layout = u8(spec.layout);
    // The layout name is captured by value because the function outlives this constructor.
    chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    setBuilder([this](const output::ReportSelection &s) { return build(s); });
}

YearlyWindow::~YearlyWindow() = default;

void YearlyWindow::Load() { qevra::run().Init(2); }

// The base runs first, because optionCaptions() looks the items up through session() and leaves
// both names blank without one.
void YearlyWindow::openDataEnvironment()
{
    ReportWindow::openDataEnvironment();
    if (auto *edit = qobject_cast<QLineEdit *>(input(QStringLiteral("year"))))
        edit->setText(QString::number(currentYear()));
    // The late and early options carry the items' names, never the design's.
    if (m_stat == YearlyStat::Lateness)
        if (auto *type = qobject_cast<ui::OpKey *>(input(QStringLiteral("type"))))
            type->setCaptions(optionCaptions());
}

// The event is passed on to the base, so the box still takes the focus as usual. A typed year
// lasts until the box is next entered, which includes coming back to it from another window.
bool YearlyWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The year starts again from the current year each time it is entered.
    if (event->type() == QEvent::FocusIn && watched == input(QStringLiteral("year")))
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->setText(QString::number(currentYear()));
    return ReportWindow::eventFilter(watched, event);
}

// Entry n - 1 is the text of option n. Workdays and RestDays have no options and get an empty
// list.
QStringList YearlyWindow::optionCaptions() const
{
    switch (m_stat) {
    case YearlyStat::Leave: return leaveCaptions();
    case YearlyStat::Lateness: {
        // The late and early items' names, looked up when the window opens.
        QStringList c{QString(), QString()};
        if (db::DataSession *data = session()) {
            c[0] = itemName(data->database(), getmark(314, 3));
            c[1] = itemName(data->database(), getmark(317, 3));
        }
        return c;
    }
    case YearlyStat::OvertimeHours: return {QStringLiteral("平時加班"), QStringLiteral("假日加班")};
    case YearlyStat::OvertimePay:
        return {QStringLiteral("平時加班"), QStringLiteral("假日加班"), QStringLiteral("平時+假日加班")};
    default: return {};
    }
}

output::ReportPlan YearlyWindow::build(const output::ReportSelection &s)
{
    db::DataSession *data = session();
    if (!data)
        return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
    db::Database &db = data->database();
    bool ok = false;
    YearlySelection sel;
    sel.year = s.text(QStringLiteral("year")).trimmed().toInt(&ok);
    // toInt leaves ok false for a blank box or for letters, so both stop here along with zero and
    // negative years.
    if (!ok || sel.year <= 0)
        return output::ReportPlan::none(QStringLiteral("S年度錯誤"), QStringLiteral("SInvalid year"));
    s.range(QStringLiteral("sales"), sel.salesFrom, sel.salesTo);
    sel.deptno = s.text(QStringLiteral("dept"));
    // A missing or zero option becomes 1, which keeps the index sel.option - 1 below from going
    // negative.
    sel.option = std::max(1, s.option(QStringLiteral("type")));
    const YearBounds b = yearBounds(sel.year, qevra::run().dateMode());
    QVariantHash values;
    values.insert(QStringLiteral("lnYear"), sel.year);
    values.insert(QStringLiteral("lxBeginno"), sel.salesFrom);
    values.insert(QStringLiteral("lxEndno"), sel.salesTo);
    values.insert(QStringLiteral("lcDeptno"), cp950::padRight(cp950::trimRight(sel.deptno), 10));
    values.insert(QStringLiteral("cBpmonth"), b.firstMonth);
    values.insert(QStringLiteral("cEpmonth"), b.lastMonth);
    values.insert(QStringLiteral("cDaydec"), getmark(273, 1));
    const QStringList captions = optionCaptions();
    if (specOf(m_stat).typeCaption) {
        values.insert(QStringLiteral("lnPtype"), sel.option);
        // value() gives an empty text when the option lies beyond the captions, where at() would
        // fail.
        QString type = captions.value(sel.option - 1).trimmed();
        // The heading of option 3 is shorter than its caption on the window.
        if (m_stat == YearlyStat::OvertimePay && sel.option == 3)
            type = QStringLiteral("平時+假日");
        values.insert(QStringLiteral("cPtype"), type);
    }
    if (m_stat == YearlyStat::Leave) {
        values.insert(QStringLiteral("cHeader1"), otherName(275, QStringLiteral("其他1")));
        values.insert(QStringLiteral("cHeader2"), otherName(281, QStringLiteral("其他2")));
    } else if (m_stat == YearlyStat::Workdays) {
        values.insert(QStringLiteral("cHeader1"), otherName(275, QStringLiteral("其他1")) + QStringLiteral("(天)"));
        values.insert(QStringLiteral("cHeader2"), otherName(281, QStringLiteral("其他2")) + QStringLiteral("(天)"));
    } else if (m_stat == YearlyStat::Lateness) {
        values.insert(QStringLiteral("cLatern"), itemName(db, getmark(314, 3)));
        values.insert(QStringLiteral("cEarlyn"), itemName(db, getmark(317, 3)));
    }
    // Only a "0" chooses the pay date; a blank mark counts by pay month.
    const bool byPayMonth = getmark(248, 1) != u"0";
    // Four codes of three characters, at 302, 305, 308 and 311. They are passed for every
    // statistic, though only OvertimePay uses them.
    const QStringList codes{getmark(302, 3), getmark(305, 3), getmark(308, 3), getmark(311, 3)};
    std::optional<db::Cursor> rows = yearlyRows(db, m_stat, sel, b, byPayMonth, codes);
    // The uses of rows below rely on settleValues returning false when has_value() is false.
    if (!settleValues(values, m_lastValues, rows.has_value(), db))
        return output::ReportPlan::none({}, {});
    // Only OvertimePay stops on an empty table; the other statistics go on to print with no rows.
    if (m_stat == YearlyStat::OvertimePay && rows->rowCount() == 0)
        return output::ReportPlan::none(QStringLiteral("S查無資料"), QStringLiteral("S查無資料"));
    rows->first();
    // The cursor moves into the run, so rows must not be used after this line.
    return output::ReportPlan::of({runOverTable(std::move(*rows), u8(specOf(m_stat).layout), values)});
}

// The resources come first, as the built-in layouts have to be there before a window can be
// opened. Each factory captures its own stat by value, because the loop variable is gone when a
// window is opened.
void registerYearlyWindows()
{
    initYearlyResources();
    for (YearlyStat stat : {YearlyStat::Workdays, YearlyStat::RestDays, YearlyStat::Lateness, YearlyStat::Leave,
                            YearlyStat::OvertimeHours, YearlyStat::OvertimePay}) {
        const Spec spec = specOf(stat);
        registerListWindow(u8(spec.name), u8(spec.layout), u8(spec.adjustCaption), [stat](auto driver) {
            return new YearlyWindow(stat, std::move(driver));
        });
    }
}

} // namespace qevra::attendance
