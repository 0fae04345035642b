/*
 * Turns typed report filters into SQL conditions and parameters, computes year and month keys,
 * groups rows into totals or twelve-month pivots, and builds adjustment windows and report plans.
 * Grouping first sorts row positions by key, then walks that order and emits a row whenever the
 * key changes, so sorting and group detection must use the same comparison. Adjustment windows are
 * registered as factories that build a window from a stored row description when one is opened.
 * Apart from constant captions, nothing is kept between calls here.
 */
#include "output/reportkit.h"

#include "output/expression.h"
#include "output/reportwindow.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "ui/buttonpictures.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>
#include <QHash>
#include <QRadioButton>
#include <algorithm>
#include <numeric>

namespace qevra::output::kit {

// Pads the stored text to `width`, cuts the typed one to it, and compares over the shorter result.
// With width 4, stored "AB" agrees with typed "A" but not with "ABC", since its third position is
// a blank. An empty typed text agrees with everything.
bool agreesAsFarAsShorter(QStringView stored, QStringView typed, int width)
{
    const QString s = cp950::padRight(stored, width);
    const QString t = cp950::left(typed, width);
    const qsizetype n = std::min(s.size(), t.size());
    return QStringView(s).left(n) == QStringView(t).left(n);
}

bool equalsPadded(QStringView a, QStringView b) { return cp950::exactEquals(a, b); }

// Builds an SQL counterpart of agreesAsFarAsShorter for several typed texts, joined by OR. One
// empty text makes the whole condition true, dropping the parts collected before it. `fieldSql`
// goes into the statement as it stands; only the typed values are bound.
Condition agreesWithAny(const QString &fieldSql, int width, const QStringList &typed)
{
    Condition c;
    QStringList parts;
    for (const QString &text : typed) {
        const QString t = cp950::left(text, width);
        if (t.isEmpty())
            return {QStringLiteral("1 = 1"), {}};
        // The stored text is kept without its trailing blanks: padded again
        // as far as the typed text reaches, then compared over that length.
        parts << QStringLiteral("SUBSTR(%1 || CAST(? AS TEXT), 1, CAST(? AS INTEGER)) = CAST(? AS TEXT)").arg(fieldSql);
        // Three parameters per part, in the order of its question marks: the padding, the length
        // and the text. For "AB" these are two blanks, 2 and "AB". As many blanks as typed
        // characters suffice even when the stored text is empty.
        c.params << QString(t.size(), u' ') << int(t.size()) << t;
    }
    // An empty list matches no row, unlike a list holding an empty text. The parentheses keep the
    // OR parts together when the condition is combined with others by AND.
    c.sql = parts.isEmpty() ? QStringLiteral("1 = 0") : u'(' + parts.join(QStringLiteral(" OR ")) + u')';
    return c;
}

Condition codeRange(const db::Database &db, const db::Column &, const QString &qualified, const QString &from,
                    const QString &to)
{
    // A null text would bind as SQL NULL.
    auto bound = [](const QString &t) {
        const QString v = cp950::trimRight(t);
        return v.isNull() ? QStringLiteral("") : v;
    };
    // The SQL text and the parameters are made from the same trimmed bounds, so the two cannot
    // disagree.
    const QString a = bound(from), b = bound(to);
    Condition c;
    c.params << a << b;
    c.sql = db.codeRange(qualified, a, b);
    return c;
}

// Typed year 113 in the Taiwan era gives the year text "0113", month keys "011301" to "011312" and
// dates in 2024. The keys keep the typed year; only the dates need the Gregorian one.
YearSpan yearSpan(int typedYear, datetext::Mode mode)
{
    YearSpan y;
    y.year = typedYear;
    // Four digits keep the month at a fixed place in the key, which monthOfKey relies on.
    y.lcYear = QStringLiteral("%1").arg(typedYear, 4, 10, QLatin1Char('0'));
    const int calendar = mode == datetext::Mode::TaiwanEra ? datetext::gregorianYear(typedYear) : typedYear;
    y.first = QDate(calendar, 1, 1);
    y.last = QDate(calendar, 12, 31);
    for (int m = 1; m <= 12; ++m)
        y.monthKeys << y.lcYear + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    y.firstMonth = y.monthKeys.first();
    y.lastMonth = y.monthKeys.last();
    return y;
}

int currentYear(const QDate &today, datetext::Mode mode)
{
    return mode == datetext::Mode::TaiwanEra ? datetext::eraYear(today.year()) : today.year();
}

QString monthOfDay(const QDate &day, datetext::Mode mode) { return day.isValid() ? datetext::monthKey(day, mode) : QString(); }

QString gregorianMonth(const QDate &day) { return day.isValid() ? day.toString(QStringLiteral("yyyyMM")) : QString(); }

// Skips the four year digits: "011307" gives "07", and a longer key works too. Anything under six
// characters gives a null string.
QString monthOfKey(QStringView key) { return key.size() >= 6 ? key.mid(4, 2).toString() : QString(); }

// The order matters: monthPivot finds a month's column by its number, not by its name.
const QStringList &monthColumns()
{
    static const QStringList m{QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
                               QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
                               QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    return m;
}

namespace {

// A value that cannot be converted counts as a default Decimal, so it does not stop a total.
Decimal decimalOf(const QVariant &v)
{
    Decimal d;
    return toDecimal(v, &d) ? d : Decimal();
}

// <0, 0, >0 in key order.
int compareValues(const QVariant &a, const QVariant &b)
{
    // One date is enough to compare both sides as dates; a value that does not convert to a date
    // then ranks as the empty date.
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        // The empty date sorts first, as its blank key does.
        const qint64 dx = x.isValid() ? x.toJulianDay() : std::numeric_limits<qint64>::min();
        const qint64 dy = y.isValid() ? y.toJulianDay() : std::numeric_limits<qint64>::min();
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    }
    // Numbers are compared by value only when neither side is text.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return cp950::compare(a.toString(), b.toString());
    const Decimal x = decimalOf(a), y = decimalOf(b);
    return x < y ? -1 : y < x ? 1 : 0;
}

// The row positions of `rows` sorted by `keys`, ties in the order the rows came.
std::vector<int> keyOrder(const RowSource &rows, const QStringList &keys, std::vector<QVariantList> *keyValues)
{
    const int n = rows.rowCount();
    // Key values are stored by row position, not by sorted position, so callers index them with
    // the entries of the returned order.
    keyValues->resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        QVariantList &k = (*keyValues)[size_t(r)];
        k.reserve(keys.size());
        for (const QString &f : keys)
            k << rows.value(r, f);
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Stability decides which row heads a group, and totalInKeyOrder takes the fields it does not
    // sum from that row.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const QVariantList &a = (*keyValues)[size_t(x)], &b = (*keyValues)[size_t(y)];
        for (qsizetype i = 0; i < a.size(); ++i)
            if (const int c = compareValues(a.at(i), b.at(i)); c != 0)
                return c < 0;
        return false;
    });
    return order;
}

// Both lists must come from the same keys, as only the length of `a` is checked. Without keys all
// rows form one group.
bool sameKey(const QVariantList &a, const QVariantList &b)
{
    for (qsizetype i = 0; i < a.size(); ++i)
        if (compareValues(a.at(i), b.at(i)) != 0)
            return false;
    return true;
}

} // namespace

// Rows (A, 5), (B, 2), (A, 3) summed over the second field become (A, 8), (B, 2). No input rows
// give no output rows.
RowList totalInKeyOrder(const RowSource &rows, const QStringList &keys, const QStringList &sums)
{
    const QStringList fields = rows.fieldNames();
    RowList out(fields);
    std::vector<QVariantList> keyValues;
    const std::vector<int> order = keyOrder(rows, keys, &keyValues);
    // A name that is not among the fields gets the position fields.size(), which flush skips.
    QList<int> sumAt;
    for (const QString &s : sums)
        sumAt << int(std::find_if(fields.begin(), fields.end(),
                                  [&](const QString &f) { return f.compare(s, Qt::CaseInsensitive) == 0; })
                     - fields.begin());
    QVariantList current;
    std::vector<Decimal> totals(size_t(sums.size()));
    int head = -1;
    auto flush = [&] {
        // Nothing is open yet when the first row calls this, or when there were no rows at all.
        if (head < 0)
            return;
        for (qsizetype i = 0; i < sums.size(); ++i)
            if (sumAt.at(i) < fields.size())
                current[sumAt.at(i)] = QVariant::fromValue(totals[size_t(i)]);
        out.append(std::move(current));
        current = {};
    };
    for (int r : order) {
        if (head < 0 || !sameKey(keyValues[size_t(head)], keyValues[size_t(r)])) {
            flush();
            head = r;
            current.clear();
            current.reserve(fields.size());
            for (const QString &f : fields)
                current << rows.value(r, f);
            std::fill(totals.begin(), totals.end(), Decimal());
        }
        for (qsizetype i = 0; i < sums.size(); ++i)
            totals[size_t(i)] += decimalOf(rows.value(r, sums.at(i)));
    }
    // The last group has no key change after it to close it.
    flush();
    return out;
}

// Gives one row per key: the key values, then twelve month totals starting at zero. Month "03"
// adds to index keys.size() + 2.
RowList monthPivot(const RowSource &rows, const QStringList &keys, const QString &month, const QString &value,
                   int *unplaced)
{
    QStringList fields = keys;
    fields << monthColumns();
    RowList out(fields);
    std::vector<QVariantList> keyValues;
    const std::vector<int> order = keyOrder(rows, keys, &keyValues);
    int lost = 0;
    QVariantList current;
    int head = -1;
    for (int r : order) {
        if (head < 0 || !sameKey(keyValues[size_t(head)], keyValues[size_t(r)])) {
            if (head >= 0)
                out.append(std::move(current));
            head = r;
            current = keyValues[size_t(r)];
            for (int m = 0; m < 12; ++m)
                current << QVariant::fromValue(Decimal());
        }
        const int m = rows.value(r, month).toString().trimmed().toInt();
        const QString text = rows.value(r, month).toString().trimmed();
        // Only two-character months count: "3" fails on length, "13" on range, and letters convert
        // to 0.
        if (text.size() != 2 || m < 1 || m > 12) {
            // The group is already open here, so a key whose rows all lack a usable month still
            // gets a row of zeros.
            ++lost;
            continue;
        }
        QVariant &cell = current[keys.size() + m - 1];
        cell = QVariant::fromValue(cell.value<Decimal>() + decimalOf(rows.value(r, value)));
    }
    if (head >= 0)
        out.append(std::move(current));
    if (unplaced)
        *unplaced = lost;
    return out;
}

// No pointer to the window is kept here; it passes to the caller.
ui::CustomisationWindow *makeAdjustWindow(const AdjustWindowRow &row)
{
    auto *w = new ui::CustomisationWindow(row.name, row.reportWindow);
    w->setWindowTitle(row.caption);
    static const QStringList standard{QStringLiteral("報表格式調整(Report)"), QStringLiteral("欄位名稱調整(Screen)"),
                                      QStringLiteral("匯出程式調整(Export)")};
    const QStringList texts = row.options.isEmpty() ? standard : row.options;
    w->options->setCaptions(texts);
    // Two options: the variant without export.
    for (int i = int(texts.size()) + 1; i <= w->options->count(); ++i)
        w->options->option(i)->hide();
    w->options->setValue(1);
    w->okbtn->setText(QString());
    w->okbtn->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
    w->closebtn->setText(QString());
    w->closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvclose2.bmp")));
    // Stays null unless there are several layouts, and chooseLayout then takes the first.
    ui::OpKey *choice = nullptr;
    if (row.layouts.size() > 1) {
        choice = new ui::OpKey(w);
        choice->setObjectName(QStringLiteral("opkey2"));
        choice->setCaptions(row.choices);
        // `choices` must not be empty here, because std::clamp needs an upper bound of at least 1.
        choice->setValue(std::clamp(row.choiceInitial, 1, int(row.choices.size())));
        if (auto *lay = qobject_cast<QBoxLayout *>(w->layout())) {
            auto *line = new QHBoxLayout;
            line->addWidget(new ui::SLabel(row.choiceCaption, w));
            line->addWidget(choice, 1);
            lay->insertLayout(2, line);
        }
    }
    // Copied because the callback runs after `row` may be gone. `choice` can be captured as a
    // plain pointer, being a child of the window that holds the callback.
    const QStringList layouts = row.layouts;
    w->chooseLayout = [layouts, choice](const ui::CustomisationWindow &) {
        if (layouts.isEmpty())
            return QString();
        const int at = choice ? std::clamp(choice->value(), 1, int(layouts.size())) : 1;
        return layouts.at(at - 1);
    };
    return w;
}

// Each factory holds its own copy of the row, so the list need not outlive this call.
void registerAdjustWindows(const QList<AdjustWindowRow> &rows)
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (const AdjustWindowRow &row : rows)
        reg.registerWindow(row.name, [row](const ui::OpenRequest &) -> ui::StdForms * { return makeAdjustWindow(row); });
}

// Points into `rows`, so the result is valid only while that list lives unchanged; null when no
// name matches, ignoring case.
const AdjustWindowRow *adjustRow(const QList<AdjustWindowRow> &rows, QStringView name)
{
    for (const AdjustWindowRow &r : rows)
        if (name.compare(r.name, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// A read error wins over a message, and either one ends with an empty plan before the table is
// touched. The error is reported at once, so its plan carries no text.
ReportPlan builtReportPlan(ReportWindow &w, const QString &error, const QString &message, db::Cursor table, const QString &layout,
                           const QVariantHash &values, QString *alias)
{
    if (!error.isEmpty()) {
        ui::reportReadFailure(error);
        return ReportPlan::none({}, {});
    }
    if (!message.isEmpty())
        return ReportPlan::none(message, message);
    table.first();
    return ReportPlan::of({w.runOverTable(std::move(table), layout, values, alias)});
}

} // namespace qevra::output::kit
