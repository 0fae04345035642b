/*
 * Settles overtime: hours from the attendance day lines become priced item lines, and their
 * amounts go into an allowance document in WKPAY and WKPITEM. readOvertime sums the hours and
 * takes off what other settlements already took, fillAttendanceLines puts the rest on the page,
 * calculate prices the page, replaceItemLines shows the amounts and saveSettlement stores
 * everything together. walkSettlements decides which settlement took which hours of which day
 * line, and readOvertime, readRestDays and readSettled all rest on its answer. A settlement and
 * its allowance document are tied by the wkpno on the OTTWKPI lines, and single allowance rows are
 * matched by employee and item code.
 */
#include "payroll/overtime.h"
#include "attendance/daylinesums.h"
#include "attendance/employeerange.h"
#include "database/big5key.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/rowreader.h"
#include "database/tablesave.h"
#include "payroll/allowances.h"
#include "payroll/batchfields.h"
#include "payroll/payedit.h"
#include "payroll/payengine.h"
#include "payroll/pricing.h"
#include "payroll/readfields.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace qevra::payroll {

namespace {

using db::Cursor;
using db::Database;

// Codes are compared, hashed and put in sets only after this trim, so a code padded with blanks in
// a table equals the same code typed on the page. A lookup with an untrimmed code would miss the
// entry.
QString trimmed(const QString &s) { return cp950::trimRight(s).trimmed(); }
bool sameCode(const QString &a, const QString &b) { return trimmed(a) == trimmed(b); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant num(const Decimal &d) { return QVariant::fromValue(d); }
Decimal flagNumber(const QString &text)
{
    // Blank or unreadable flag text counts as zero, so the caps read from flags are always usable
    // numbers.
    const Decimal d = Decimal::fromString(text.trimmed());
    return d.isValid() ? d : Decimal();
}

// The last `n` digits of the year (Taiwan-era when asked), zero-padded.
QString yearDigits(const QDate &d, bool taiwan, int n)
{
    // The year is padded to four digits before the cut: 2024 gives "2024", "024" or "24" for n of
    // 4, 3 or 2, and as Taiwan-era year 113 it gives "0113", "113" or "13".
    const int y = taiwan ? datetext::eraYear(d.year()) : d.year();
    return QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')).right(n);
}

// The order is a contract with readOvertimeEmployees, which reads the values by position: 0 to 12
// are the named fields, and the 17 from "workday" on are the counters. A field added or moved here
// needs the positions there changed too.
const char *const kEmployeeFields[] = {"salesno", "sex",     "salarytype", "salaryb", "laboinsu", "healinsu",
                                       "people1", "paytype", "startdate",  "leftdate", "npaytype", "npbdate",
                                       "npedate", "workday", "ot1h",       "ot2h",    "ot3h",     "ot4h",
                                       "latert",  "earlyt",  "sday",       "eday",    "dday",     "hday",
                                       "fday",    "spdayt",  "maday",      "pday",    "dother1",  "dother2"};
constexpr int kFirstCounter = 13;
// Paired by position with the counter fields above: _AA holds workday, _AB holds ot1h, and so on
// to _AQ for dother2. Formulas of the item conditions see the counters under these names.
const char *const kCounterNames[17] = {"_AA", "_AB", "_AC", "_AD", "_AE", "_AF", "_AG", "_AH", "_AI",
                                       "_AJ", "_AK", "_AL", "_AM", "_AN", "_AO", "_AP", "_AQ"};

// Every visible row of a buffered page marked deleted in one pass (one by
// one, each deletion would rebuild the cursor's row map).
void deleteAllRows(Cursor &lines)
{
    // Without buffering there is no pending row state to mark, so the clearing is left to the
    // batch helper.
    if (lines.buffering == db::Buffering::None) {
        batch::clearLines(lines);
        return;
    }
    for (Cursor::Row &r : lines.rows()) {
        if (r.state == Cursor::RowState::Deleted || r.state == Cursor::RowState::AppendedDeleted)
            continue;
        // The first change to a row must keep its values as they were read, with one unset change
        // flag for each field. A row that was changed earlier already has its original and must
        // not have it overwritten.
        if (r.original.isEmpty()) {
            r.original = r.values;
            r.changed.assign(size_t(lines.fieldCount()), false);
        }
        // A row appended but not yet saved becomes AppendedDeleted rather than Deleted, which
        // keeps rows the table never held apart from stored rows that have to be removed.
        r.state = r.state == Cursor::RowState::Appended ? Cursor::RowState::AppendedDeleted : Cursor::RowState::Deleted;
    }
    // The states were changed behind the cursor's back, so its map of visible rows has to be
    // dropped before first() moves on it.
    lines.invalidate();
    lines.first();
}

} // namespace

// Reads the settings from the program's flag strings. The six item codes stand in the order
// calculate pairs them with quantities: the three weekday classes, the holidays, then the two
// kinds of leave days. Changing the order here would price hours under another item.
OvertimeSettings OvertimeSettings::fromFlags()
{
    OvertimeSettings s;
    s.style = getNmark(u"7", 83, 1);
    s.prefix = getNmark(u"7", 84, 1);
    s.taiwan = getmark(31, 1) == u"0";
    s.items[0] = getmark(302, 3);
    s.items[1] = getmark(305, 3);
    s.items[2] = getmark(308, 3);
    s.items[3] = getmark(311, 3);
    s.items[4] = get2mark(395, 3);
    s.items[5] = get2mark(398, 3);
    s.split = get2mark(64, 1) == u"1";
    s.capMale = flagNumber(get2mark(65, 2));
    s.capOther = flagNumber(get2mark(67, 2));
    s.allowancePrefix = getmark(364, 1);
    return s;
}

// ---- numbers ----

bool numberedByCounter(const QString &style) { return style == u"0" || style == u"2" || style == u"3" || style == u"4"; }

QString settlementPeriod(const QString &style, const QDate &d, bool taiwan)
{
    // The period keys the yearly, monthly or daily counter. For 5 March 2024, style 2 gives
    // "20240305", style 3 "2403" and style 4 "0240305"; with Taiwan-era years they are "01130305",
    // "1303" and "1130305". Other styles and an invalid date give an empty text, which
    // settlementNumber takes as no number.
    if (!d.isValid())
        return {};
    const QString mmdd = d.toString(QStringLiteral("MMdd"));
    if (style == u"2")
        return yearDigits(d, taiwan, 4) + mmdd;
    if (style == u"3")
        return yearDigits(d, taiwan, 2) + d.toString(QStringLiteral("MM"));
    if (style == u"4")
        return yearDigits(d, taiwan, 3) + mmdd;
    return {};
}

std::optional<QString> settlementNumber(Database &db, const OvertimeSettings &s, const QDate &payDate, QStringView mode)
{
    // Style 0 runs on one counter with a prefix and needs no date. The other counted styles keep a
    // counter for each period in OTTSEQNO, and only style 3 passes the prefix along with its
    // period.
    if (s.style == u"0")
        return db::getbotno(db, u"SEQNO", u"ottseqno", s.prefix, mode);
    const QString period = settlementPeriod(s.style, payDate, s.taiwan);
    // Reached for a style without a counter as well as for a missing pay date, so callers ask
    // numberedByCounter first to tell a hand-typed number from a failure.
    if (period.isEmpty())
        return std::nullopt;
    if (s.style == u"2")
        return db::getbotn(db, u"OTTSEQNO", u"seqno", {}, mode, {}, period, 2, s.style);
    if (s.style == u"3")
        return db::getbotn(db, u"OTTSEQNO", u"seqno", s.prefix, mode, {}, period, 4, s.style);
    return db::getbotn(db, u"OTTSEQNO", u"seqno", {}, mode, {}, period, 3, s.style);
}

// ---- bring in ----

namespace {

const char16_t *kClassNames[4] = {u"第1類加班", u"第2類加班", u"第3類加班", u"假日加班"};

// A part of a day line's overtime a saved settlement took.
struct Take {
    QString tradeno, salesno;
    QDate date;
    bool marked = false;   // of a slip of the department asked about (or none was asked about)
    int k = 0;             // classes 1-3 (0-2), holidays (3)
    // Above zero in each part reported, since walkSettlements passes on no empty ones.
    Decimal hours;
};

// What the saved settlements whose period meets from..to took of the day
// lines up to `to`: each as many hours as its lines brought in (of each
// class as it settled them, the rest of its weekday total, made good as
// leave, of any class; of holidays the more of its total and its paid
// hours), the earliest of its period first; a line's hours go to the
// settlements in the order they were first saved, each taking of what those
// before it left. `took` gets each part, in date order; `dept` marks the
// parts of lines of its slips. True without the settlement tables.
bool walkSettlements(Database &db, const QDate &from, const QDate &to, const QString &dept,
                     const std::function<void(const Take &)> &took, QString *error)
{
    for (const char16_t *t : {u"OTTWKPI", u"OTTRAN", u"OTTWKDI", u"WKDAY"})
        if (!db.tableExists(QString::fromUtf16(t)))
            return true;
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    using namespace Qt::StringLiterals;
    using readfields::columnsOf;
    const auto settlement = columnsOf(db, u"OTTRAN", {u"tradeno"_s});
    const auto day = columnsOf(db, u"WKDITEM", {u"salesno"_s, u"tradedate"_s, u"ot1h"_s, u"ot2h"_s, u"ot3h"_s, u"ot4h"_s});
    const auto brought = columnsOf(db, u"OTTWKDI", {u"tradeno"_s, u"salesno"_s, u"toth13"_s, u"toth4"_s, u"coth1"_s,
                                                     u"coth2"_s, u"coth3"_s, u"coth4"_s});
    if (!settlement || !day || !brought)
        return failed(QStringLiteral("OTTRAN: the catalogue lacks a field of the settlements or the day lines"));
    // Dates are compared as yyyyMMdd text, whose alphabetical order is the order of the dates. The
    // test for a blank start date keeps out settlements without a period, as a blank would sort
    // before any date.
    const QString ymd = QStringLiteral("yyyyMMdd");
    // The settlements whose period meets from..to.
    const QString reaching = QStringLiteral("h.wkbdate <> '' AND h.wkbdate <= ? AND h.wkedate >= ?");
    // The line break between the two codes keeps pairs apart that would run together without it,
    // such as "1" with "23" and "12" with "3".
    auto key = [](const QString &tradeno, const QString &salesno) { return trimmed(tradeno) + u'\n' + trimmed(salesno); };

    // The hours each brought in of each employee, still to be taken: of
    // each class 1-3 as it settled them, the rest of its weekday total of any
    // of them, and of holidays.
    struct Pool {
        Decimal classes[3], weekday, holidays;
    };
    QHash<QString, Pool> pools;   // by settlement and employee
    {
        db::RowReader rows(db,
                           QStringLiteral("SELECT l.tradeno, l.salesno, l.toth13, l.toth4, l.coth1, l.coth2, l.coth3, l.coth4 "
                                          "FROM \"OTTWKDI\" l JOIN \"OTTRAN\" h ON h.tradeno = l.tradeno WHERE ")
                               + reaching,
                           {to.toString(ymd), from.toString(ymd)}, *brought);
        while (rows.next()) {
            // Several lines of one employee in a settlement add up in one pool. A line with toth13
            // of 10 and coth1 to coth3 of 4, 2 and 0 gives classes of 4, 2 and 0 and a weekday
            // rest of 4. With toth4 of 8 and coth4 of 6 the holidays get 8. Negative figures count
            // as zero, so a pool never starts below it.
            Pool &p = pools[key(rows.text(0), rows.text(1))];
            Decimal paid(0);
            for (int k = 0; k < 3; ++k) {
                p.classes[k] += std::max(rows.number(4 + k), Decimal(0));
                paid += std::max(rows.number(4 + k), Decimal(0));
            }
            p.weekday += std::max(rows.number(2) - paid, Decimal(0));
            p.holidays += std::max(rows.number(3), rows.number(7));
        }
        if (!rows.ok())
            return failed(QStringLiteral("OTTWKDI: ") + rows.error());
    }

    // Each line up to `to` with the settlements reaching it (in its period,
    // of an employee on one of their lines, of their department's slips when
    // they name one), lines in date order, settlements in the order saved.
    QList<db::Column> columns = *settlement;
    // The column list must follow the SELECT below position by position: the settlement number at
    // 0, the line's record number at 1, the six day line fields at 2 to 7 and the department mark
    // at 8. The two integers are not taken from the catalogue and are described by hand.
    db::Column integer;
    integer.name = QStringLiteral("_recno");
    integer.type = db::FieldType::Integer;
    columns << integer << *day;
    integer.name = QStringLiteral("marked");
    columns << integer;
    // Lines dated before `from` are read on purpose when a settlement's period covers them: they
    // use up its pool first, and without them its hours would seem to come from later lines. The
    // order keeps all rows of one line together, which the running remainder needs. The parameters
    // follow the question marks in the text: the department twice, then the period, then the last
    // date.
    db::RowReader rows(
        db,
        QStringLiteral("SELECT h.tradeno, d.\"_recno\", d.salesno, d.tradedate, d.ot1h, d.ot2h, d.ot3h, d.ot4h, "
                       "CASE WHEN ? = '' OR EXISTS (SELECT 1 FROM \"WKDAY\" s WHERE s.tradeno = d.tradeno AND s.deptno = ?) "
                       "THEN 1 ELSE 0 END "
                       "FROM \"OTTRAN\" h JOIN \"WKDITEM\" d ON d.tradedate >= h.wkbdate AND d.tradedate <= h.wkedate "
                       "WHERE ")
            + reaching
            + QStringLiteral(
                " AND d.tradedate <= ? AND (d.ot1h <> 0 OR d.ot2h <> 0 OR d.ot3h <> 0 OR d.ot4h <> 0) "
                "AND EXISTS (SELECT 1 FROM \"OTTWKDI\" l WHERE l.tradeno = h.tradeno AND l.salesno = d.salesno) "
                "AND (h.deptno = '' OR EXISTS (SELECT 1 FROM \"WKDAY\" s WHERE s.tradeno = d.tradeno AND s.deptno = h.deptno)) "
                "ORDER BY d.tradedate, d.\"_recno\", h.\"_recno\""),
        {trimmed(dept), trimmed(dept), to.toString(ymd), from.toString(ymd), to.toString(ymd)}, columns);
    qint64 line = -1;
    Decimal left[4];   // of the line at hand, what the settlements before left
    Take t;
    while (rows.next()) {
        // A line shows up once for each settlement that reaches it. Its hours are loaded at the
        // first of these rows only; resetting them at each would let two settlements take the same
        // hours.
        if (const qint64 r = rows.integer64(1); r != line) {
            line = r;
            for (int k = 0; k < 4; ++k)
                left[k] = std::max(rows.number(4 + k), Decimal(0));
        }
        const auto p = pools.find(key(rows.text(0), rows.text(2)));
        if (p == pools.end())
            continue;
        t.tradeno = trimmed(rows.text(0));
        t.salesno = trimmed(rows.text(2));
        t.date = rows.date(3);
        t.marked = rows.integer64(8) == 1;
        for (int k = 0; k < 4; ++k) {
            // The class's own pool is used first, then the weekday rest. With 3 hours left of
            // class 1, 2 in its pool and 4 in the rest, the part is 2 + 1 = 3; the class pool ends
            // at 0, the rest at 3 and the line at 0. Holidays have no second pool. Both the pool
            // and the line shrink, so neither is given out twice.
            Decimal &first = k < 3 ? p->classes[k] : p->holidays;
            Decimal part = std::min(left[k], first);
            first -= part;
            if (k < 3) {
                const Decimal rest = std::min(left[k] - part, p->weekday);
                p->weekday -= rest;
                part += rest;
            }
            left[k] -= part;
            if (part > Decimal(0)) {
                t.k = k;
                t.hours = part;
                took(t);
            }
        }
    }
    if (!rows.ok())
        return failed(QStringLiteral("OTTRAN: ") + rows.error());
    return true;
}

// The parts settlements other than `self` took of the lines dated from..to
// of the department's slips (every slip when blank) of the employees `wanted`.
bool takenByOthers(Database &db, const QDate &from, const QDate &to, const QString &dept, const QString &self,
                   const std::function<bool(const QString &salesno)> &wanted, const std::function<void(const Take &)> &took,
                   QString *error)
{
    const QString own = trimmed(self);
    // The walk covers all settlements, `self` included, and only the answer is filtered. Leaving
    // `self` out of the walk would hand its hours to settlements saved after it, and these would
    // then seem to have taken more than they did.
    return walkSettlements(db, from, to, dept, [&](const Take &t) {
        if (t.marked && t.tradeno != own && t.date >= from && t.date <= to && wanted(t.salesno))
            took(t);
    }, error);
}

} // namespace

// Gives the hours still open for each employee in the range, and in leftOut one sentence for each
// employee and settlement that took some. Nothing is returned when a read fails, so a half-reduced
// total can't reach the page.
std::optional<BroughtIn> readOvertime(Database &db, const QDate &from, const QDate &to, const QString &firstEmployee,
                                      const QString &lastEmployee, const QString &dept, const QString &self,
                                      QString *error)
{
    const QStringList fields{QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"),
                             QStringLiteral("ot4h"), QStringLiteral("sday"), QStringLiteral("eday")};
    const auto sums = attendance::DayLineSums::readOfSlipDepartment(
        db, attendance::notNull(trimmed(firstEmployee)), attendance::notNull(trimmed(lastEmployee)), from, to, dept,
        error, fields);
    if (!sums)
        return std::nullopt;
    int at[6];
    // The sums come back in the order of the DayLineSums object, so each field's place is looked
    // up by name rather than assumed.
    for (int i = 0; i < 6; ++i)
        at[i] = sums->fieldIndex(fields[i]);
    BroughtIn out;
    QHash<QString, size_t> index;
    out.totals.reserve(sums->employees().size());
    for (const auto &e : sums->employees()) {
        OvertimeTotals t;
        t.salesno = e.salesno;
        t.ot1h = e.sums[size_t(at[0])];
        t.ot2h = e.sums[size_t(at[1])];
        t.ot3h = e.sums[size_t(at[2])];
        t.ot4h = e.sums[size_t(at[3])];
        t.sday = e.sums[size_t(at[4])];
        t.eday = e.sums[size_t(at[5])];
        // Keyed by the trimmed code, because the parts from walkSettlements carry trimmed codes.
        index.insert(trimmed(e.salesno), out.totals.size());
        out.totals.push_back(std::move(t));
    }
    // What the others took is not brought in again: by employee and settlement.
    std::map<std::pair<size_t, QString>, std::array<Decimal, 4>> taken;
    // Only employees who have a total here are wanted. That also makes index.value safe to use as
    // a position, since a code not in the index would give 0, the first employee.
    const bool ok = takenByOthers(
        db, from, to, dept, self, [&](const QString &no) { return index.contains(no); },
        [&](const Take &t) { taken[{index.value(t.salesno), t.tradeno}][size_t(t.k)] += t.hours; }, error);
    if (!ok)
        return std::nullopt;
    // The map sorts by the employee's place on the page and then by settlement number, and so do
    // the messages. Subtractions pile up: 10 hours less 4 for one settlement and 3 for another
    // leave 3. The result stops at zero.
    for (const auto &[who, hours] : taken) {
        OvertimeTotals &t = out.totals[who.first];
        Decimal *classes[4] = {&t.ot1h, &t.ot2h, &t.ot3h, &t.ot4h};
        QStringList said;
        for (int k = 0; k < 4; ++k) {
            *classes[k] = std::max(*classes[k] - hours[size_t(k)], Decimal(0));
            if (!hours[size_t(k)].isZero())
                said << QString::fromUtf16(kClassNames[k]) + hours[size_t(k)].normalized().toString() + QStringLiteral("小時");
        }
        out.leftOut << QStringLiteral("員工%1 %2 已由加班單%3轉出").arg(trimmed(t.salesno), said.join(u' '), who.second);
    }
    return out;
}

// Lists, by employee, the holiday hours of each day and the holiday hours other settlements took
// of them. The dates, employee range, department and `self` should be those the page was read
// with, so that the tiers are worked out from the same day lines.
std::optional<RestDays> readRestDays(Database &db, const QDate &from, const QDate &to, const QString &firstEmployee,
                                     const QString &lastEmployee, const QString &dept, const QString &self, QString *error)
{
    using namespace Qt::StringLiterals;
    const auto columns = readfields::columnsOf(db, u"WKDITEM", {u"salesno"_s, u"tradedate"_s, u"ot4h"_s});
    if (!columns) {
        if (error)
            *error = QStringLiteral("WKDITEM: not in the catalogue");
        return std::nullopt;
    }
    const QString lo = attendance::notNull(trimmed(firstEmployee)), hi = attendance::notNull(trimmed(lastEmployee));
    const QString ymd = QStringLiteral("yyyyMMdd");
    // The order of the values is that of the question marks: both dates, then the two ends of the
    // range condition, then the department if the clause for it is added.
    QVariantList params{from.toString(ymd), to.toString(ymd), lo, hi};
    QString sql = QStringLiteral("SELECT salesno, tradedate, ot4h FROM \"WKDITEM\" WHERE tradedate >= ? AND tradedate <= ? "
                                 "AND %1 AND ot4h <> 0")
                      .arg(attendance::employeeRange(db, columns->at(0), lo, hi));
    if (!trimmed(dept).isEmpty()) {
        sql += QStringLiteral(" AND tradeno IN (SELECT tradeno FROM \"WKDAY\" WHERE deptno = ?)");
        params << trimmed(dept);
    }
    db::RowReader rows(db, sql, params, *columns);
    RestDays out;
    while (rows.next())
        out[trimmed(rows.text(0))].push_back({rows.date(1), rows.number(2), Decimal(0)});
    if (!rows.ok()) {
        if (error)
            *error = QStringLiteral("WKDITEM: ") + rows.error();
        return std::nullopt;
    }
    const bool ok = takenByOthers(
        db, from, to, dept, self, [&](const QString &no) { return out.contains(no); },
        [&](const Take &t) {
            // Hours taken by others go in as an entry of their own, with no worked hours and the
            // taken hours in the third place, rather than being subtracted from the day. A day of
            // 8 hours with 3 taken thus gives the entries (8, 0) and (0, 3) for the same date.
            if (t.k == 3)
                out[t.salesno].push_back({t.date, Decimal(0), t.hours});
        },
        error);
    if (!ok)
        return std::nullopt;
    return out;
}

// Replaces the attendance page with one line for each employee. The settled hours start equal to
// the open hours, and the leave days csday and ceday start at zero, so an untouched page pays all
// the overtime and turns none of it into leave.
void fillAttendanceLines(Cursor &lines, const std::vector<OvertimeTotals> &totals)
{
    deleteAllRows(lines);
    int n = 0;
    for (const OvertimeTotals &t : totals) {
        lines.appendBlank();
        lines.setValue(u"line_no", num(Decimal(++n)));
        lines.setValue(u"salesno", t.salesno);
        lines.setValue(u"toth13", num(t.ot1h + t.ot2h + t.ot3h));
        lines.setValue(u"toth4", num(t.ot4h));
        lines.setValue(u"tsday", num(t.sday));
        lines.setValue(u"teday", num(t.eday));
        lines.setValue(u"coth1", num(t.ot1h));
        lines.setValue(u"coth2", num(t.ot2h));
        lines.setValue(u"coth3", num(t.ot3h));
        lines.setValue(u"coth4", num(t.ot4h));
        lines.setValue(u"csday", num(Decimal()));
        lines.setValue(u"ceday", num(Decimal()));
    }
    lines.first();
}

// ---- calculation ----

std::optional<OvertimeEmployees> readOvertimeEmployees(Database &db, const QStringList &salesnos, QString *error)
{
    // An empty list of codes gives an empty result without a query. A code without a row in SALES
    // is simply absent from the result, and the caller has to allow for that.
    OvertimeEmployees out;
    QSet<QString> wanted;
    QString lo, hi;
    for (const QString &raw : salesnos) {
        const QString s = trimmed(raw);
        if (s.isEmpty() || wanted.contains(s))
            continue;
        wanted.insert(s);
        // The ends of the range are found in Big5 byte order, the order in which codes are
        // compared throughout, and not in Unicode order, which could leave a wanted code outside
        // the range.
        if (lo.isNull() || db::big5Bytes(s) < db::big5Bytes(lo))
            lo = s;
        if (hi.isNull() || db::big5Bytes(hi) < db::big5Bytes(s))
            hi = s;
    }
    if (wanted.isEmpty())
        return out;
    const std::optional<db::TableDef> def = db.tableDef(u"SALES");
    if (!def) {
        if (error)
            *error = QStringLiteral("SALES: not in the catalogue");
        return std::nullopt;
    }
    QList<db::Column> columns;
    QStringList select;
    for (const char *f : kEmployeeFields) {
        const int i = def->indexOf(QString::fromLatin1(f));
        if (i < 0) {
            if (error)
                *error = QStringLiteral("SALES: no field ") + QString::fromLatin1(f);
            return std::nullopt;
        }
        columns << def->fields[i];
        select << Database::quote(def->fields[i].name);
    }
    // One range query replaces a query for each employee. For the codes A001 and A003 it also
    // returns A002, which the test against `wanted` below throws away.
    const std::optional<Cursor> rows =
        db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(select.join(QStringLiteral(", ")), Database::quote(def->name),
                          attendance::employeeRange(db, columns[0], lo, hi)),
                 {lo, hi}, columns);
    if (!rows) {
        if (error)
            *error = QStringLiteral("SALES: ") + db.lastError();
        return std::nullopt;
    }
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QList<QVariant> &v = rows->rows()[size_t(rows->rowIndex(r))].values;
        const QString no = trimmed(v[0].toString());
        // The first row of a code wins; a later row with the same code is ignored.
        if (!wanted.contains(no) || out.contains(no))
            continue;
        OvertimeEmployee e;
        e.sex = int(dec(v[1]).toLongLong());
        e.salarytype = int(dec(v[2]).toLongLong());
        e.salaryb = dec(v[3]);
        e.laboinsu = dec(v[4]);
        e.healinsu = dec(v[5]);
        e.people1 = int(dec(v[6]).toLongLong());
        e.paytype = int(dec(v[7]).toLongLong());
        e.startdate = v[8].toDate();
        e.leftdate = v[9].toDate();
        e.npaytype = v[10].toBool();
        e.npbdate = v[11].toDate();
        e.npedate = v[12].toDate();
        for (int k = 0; k < 17; ++k)
            e.counters[k] = dec(v[kFirstCounter + k]);
        out.insert(no, e);
    }
    return out;
}

std::vector<AttendanceQuantities> attendanceQuantities(const Cursor &lines)
{
    std::vector<AttendanceQuantities> out;
    const char16_t *coth[4] = {u"coth1", u"coth2", u"coth3", u"coth4"};
    for (int i = 0; i < lines.rowCount(); ++i) {
        // rowIndex turns the place among visible rows into the place in storage, so lines marked
        // deleted are left out.
        const Cursor::Row &row = lines.rows()[size_t(lines.rowIndex(i))];
        auto value = [&](const char16_t *name) { return row.values[lines.columnIndex(name)]; };
        AttendanceQuantities q;
        q.salesno = trimmed(value(u"salesno").toString());
        for (int k = 0; k < 4; ++k)
            q.coth[k] = dec(value(coth[k]));
        q.csday = dec(value(u"csday"));
        q.ceday = dec(value(u"ceday"));
        out.push_back(std::move(q));
    }
    return out;
}

namespace {

// The unit amount of an item for the employee set in the store; `one` says
// whether the quantity counts as 1 (a monthly base multiple, a default value).
struct Priced {
    // Stays zero for an item without a condition, which makes the line's amount zero and lets
    // calculate drop it.
    Decimal unit;
    bool one = false;
};

class SettlementPricer {
public:
    // Prices items for one employee at a time: setEmployee fills the named values that formulas
    // read, then price is called for each item. The settings and item conditions are held by
    // reference and must outlive the pricer. The caps are the same for all employees and are set
    // once.
    SettlementPricer(const OvertimeSettings &s, const ItemConditions &items)
        : m_settings(s), m_items(items), m_ev(items, m_store)
    {
        m_ev.setRunSettings();
        m_store.set(QStringLiteral("nMoth"), Value(s.capMale));
        m_store.set(QStringLiteral("nFoth"), Value(s.capOther));
    }

    // Must be called before the first price of each employee, as formulas would otherwise see the
    // values of the one before. Each name is set again, and a null pointer sets the defaults of an
    // empty record, so nothing is carried over for a code that isn't in SALES.
    void setEmployee(const QString &salesno, const OvertimeEmployee *e, const attendance::RestDayTiers &restDays)
    {
        static const OvertimeEmployee none;
        const OvertimeEmployee &x = e ? *e : none;
        m_ev.startEmployee();
        for (int k = 0; k < 3; ++k) {
            // The same hours are stored under both the tier's name and its formula name, so a
            // condition may use either.
            m_store.set(QString::fromUtf16(attendance::kRestDayTierNames[k]), Value(restDays.hours[k]));
            m_store.set(QString::fromUtf16(attendance::kRestDayTierFormulas[k]), Value(restDays.hours[k]));
        }
        m_salarytype = x.salarytype;
        m_store.set(QStringLiteral("lcSalesno"), Value(salesno));
        m_store.set(QStringLiteral("_X"), Value(x.salaryb));
        m_store.set(QStringLiteral("_Y"), Value(x.laboinsu));
        m_store.set(QStringLiteral("_Z"), Value(x.healinsu));
        for (int k = 0; k < 17; ++k)
            m_store.set(QString::fromLatin1(kCounterNames[k]), Value(x.counters[k]));
        m_store.set(QStringLiteral("nSex"), Value(x.sex));
        m_store.set(QStringLiteral("nSalarytype"), Value(x.salarytype));
        m_store.set(QStringLiteral("nSalaryb"), Value(x.salaryb));
        m_store.set(QStringLiteral("nLinsu"), Value(x.laboinsu));
        m_store.set(QStringLiteral("nHinsu"), Value(x.healinsu));
        m_store.set(QStringLiteral("nFam"), Value(x.people1));
        m_store.set(QStringLiteral("nPytype"), Value(x.paytype));
        m_store.set(QStringLiteral("dStartdate"), Value(x.startdate));
        m_store.set(QStringLiteral("dLeftdate"), Value(x.leftdate));
        m_store.set(QStringLiteral("cNpaytype"), Value::logical(x.npaytype));
        m_store.set(QStringLiteral("dBdate"), Value(x.npbdate));
        m_store.set(QStringLiteral("dEdate"), Value(x.npedate));
    }

    // Throws PricingError for a blank or failing formula.
    Priced price(const QString &sitemno, const Decimal &quantity)
    {
        Priced p;
        const Condition *c = unitCondition(sitemno);
        if (!c)
            return p;
        // The store is shared by all items, so the quantity, item code and both price names are
        // reset for each one. Otherwise a condition that leaves a price unset would pick up the
        // amount of the item priced before it.
        m_store.set(QStringLiteral("nTotqty"), Value(quantity));
        m_store.set(QStringLiteral("lcSitemno"), Value(sitemno));
        m_store.set(QStringLiteral("lnPrice"), Value(Decimal()));   // the default-value kind prices 0
        m_store.set(QStringLiteral("nUnitpay"), Value(Decimal()));
        // A unit formula is worked out before getprice, which can then find its result under
        // nUnitpay.
        if (c->setupmk)
            m_store.set(QStringLiteral("nUnitpay"), Value(m_ev.unitFormula(*c)));
        m_ev.getprice(*c);
        p.unit = m_ev.nUnitpay();
        // The order of the tests decides how the quantity counts. A day or hour rate is multiplied
        // by it. Without one, a base multiple counts once for salary type 1 and by quantity for
        // the others. With none of the three, the condition's fremark decides.
        if (!c->daypay.isZero() || !c->hourpay.isZero())
            p.one = false;
        else if (!c->basepay.isZero())
            p.one = m_salarytype == 1;
        else
            p.one = c->fremark;
        return p;
    }

private:
    // The item's condition with its quantity rule set aside: the settlement
    // brings its own quantities.
    const Condition *unitCondition(const QString &sitemno)
    {
        // The changed copy is made once for each code and kept, and so is the finding that a code
        // has no condition. The copy leaves the shared item conditions as they were.
        const QString code = trimmed(sitemno);
        auto it = m_unit.find(code);
        if (it == m_unit.end()) {
            const Condition *c = m_items.condition(code);
            std::optional<Condition> u;
            if (c) {
                u = *c;
                u->quantity = QuantityRule::None;
                u->awkmark = false;
            }
            it = m_unit.insert(code, u);
        }
        // The pointer leads into the hash and holds only until another code is inserted, so price
        // finishes with it before it asks for the next.
        return it->has_value() ? &**it : nullptr;
    }

    const OvertimeSettings &m_settings;
    const ItemConditions &m_items;
    // Must stay declared before the evaluator: members are built in this order, and the evaluator
    // is given the store when it is built.
    NamedValues m_store;
    ItemEvaluator m_ev;
    int m_salarytype = 0;
    QHash<QString, std::optional<Condition>> m_unit;
};

} // namespace

// Prices each page line's six quantities and returns the item lines that carry an amount. It works
// only on what it is given and touches no database. Quantities that no item prices are reported in
// the notes and don't stop the calculation.
OvertimeCalculation calculate(const OvertimeSettings &s, const ItemConditions &items,
                              const OvertimeEmployees &employees, const std::vector<AttendanceQuantities> &page,
                              const RestDays &restDays)
{
    OvertimeCalculation out;
    SettlementPricer pricer(s, items);
    struct Line {
        WorkLine w;
        int employee = 0; // order of the employee on the page
    };
    std::vector<Line> lines;
    try {
        for (const AttendanceQuantities &q : page) {
            const OvertimeEmployee *e = nullptr;
            if (auto it = employees.constFind(q.salesno); it != employees.constEnd())
                e = &*it;
            // The holiday hours paid: the first of the rest days' hours left to pay.
            pricer.setEmployee(q.salesno, e, attendance::restDayTiers(restDays.value(q.salesno), q.coth[3]));
            // Matches s.items by position: hours for the first four, days for the last two.
            const Decimal qty[6] = {q.coth[0], q.coth[1], q.coth[2], q.coth[3], q.csday, q.ceday};
            for (int k = 0; k < 6; ++k) {
                // A quantity no item prices is said, not dropped unseen.
                if (qty[k] > Decimal(0) && !items.condition(trimmed(s.items[k]))) {
                    static const char16_t *leave[2] = {u"轉病假", u"轉事假"};
                    out.notes << QStringLiteral("員工%1 %2 %3%4無%5科目,未轉入")
                                     .arg(q.salesno, QString::fromUtf16(k < 4 ? kClassNames[k] : leave[k - 4]),
                                          qty[k].normalized().toString(),
                                          k < 4 ? QStringLiteral("小時") : QStringLiteral("天"),
                                          k < 4 ? QStringLiteral("加班費") : QStringLiteral("補假"));
                }
                const Priced p = pricer.price(s.items[k], qty[k]);
                WorkLine w;
                w.salesno = q.salesno;
                w.sitemno = trimmed(s.items[k]);
                w.tradeqty = qty[k];
                w.unitpay = p.unit;
                // At a unit of 133.4 and 3 hours the amount is 400.2, kept as 400; if the quantity
                // counts as one, it is 133. Only the amount is rounded, while unitpay keeps its
                // decimals.
                w.payprice = (p.unit * (p.one ? Decimal(1) : qty[k])).round(0);
                lines.push_back({w, 0});
            }
        }
    } catch (const PricingError &e) {
        // One failing formula stops the whole calculation. The lines priced so far are not handed
        // out, and ok stays false.
        out.message = e.message();
        return out;
    }

    std::vector<WorkLine> result;
    if (s.split) {
        // By employee, lines in item-code order, the tax-free hours of the
        // weekday classes capped; the lines beyond go to code + "_1".
        QStringList order;
        QHash<QString, std::vector<PayRecordLine>> byEmployee;
        for (const Line &l : lines) {
            if (!byEmployee.contains(l.w.salesno))
                order << l.w.salesno;
            PayRecordLine p;
            p.sitemno = l.w.sitemno;
            p.tradeqty = l.w.tradeqty;
            p.saleprice = l.w.unitpay;
            p.price = l.w.payprice;
            byEmployee[l.w.salesno].push_back(p);
        }
        // Employees too are put in Big5 code order, so the split result doesn't follow the order
        // of the page as the unsplit one does. Two page lines of one employee are joined into one
        // group and share a single cap.
        std::stable_sort(order.begin(), order.end(),
                         [](const QString &a, const QString &b) { return db::big5Bytes(a) < db::big5Bytes(b); });
        const QStringList weekday{trimmed(s.items[0]), trimmed(s.items[1]), trimmed(s.items[2])};
        for (const QString &no : order) {
            std::vector<PayRecordLine> &mine = byEmployee[no];
            std::stable_sort(mine.begin(), mine.end(), [](const PayRecordLine &a, const PayRecordLine &b) {
                return db::big5Bytes(a.sitemno) < db::big5Bytes(b.sitemno);
            });
            const auto e = employees.constFind(no);
            // An employee not found in SALES has no known sex and gets the other cap.
            const bool male = e != employees.constEnd() && e->sex == 1;
            splitOvertime(mine, weekday, male ? s.capMale : s.capOther);
            for (const PayRecordLine &p : mine)
                result.push_back({no, p.sitemno, p.tradeqty, p.saleprice, p.price});
        }
    } else {
        for (const Line &l : lines)
            result.push_back(l.w);
    }
    // Done after the split, so that lines it leaves without an amount go as well. saveSettlement
    // drops zero lines by the same rule.
    std::erase_if(result, [](const WorkLine &w) { return w.payprice.isZero(); });
    out.lines = std::move(result);
    out.ok = true;
    return out;
}

// Gathers what the pure calculation needs and passes it on. Each read runs only if the one before
// succeeded, so the message names the first failure and isn't overwritten by a later one.
OvertimeCalculation calculate(Database &db, const OvertimeSettings &s, const Cursor &header, const Cursor &attendance)
{
    OvertimeCalculation out;
    const std::vector<AttendanceQuantities> page = attendanceQuantities(attendance);
    QStringList nos;
    for (const AttendanceQuantities &q : page)
        nos << q.salesno;
    QString error;
    const std::optional<OvertimeEmployees> employees = readOvertimeEmployees(db, nos, &error);
    const std::optional<ItemConditions> items = employees ? ItemConditions::load(db, &error) : std::nullopt;
    // The range, department and number come from the header. Passing the header's own number keeps
    // the hours this settlement took when it was saved earlier from counting as taken by others.
    const std::optional<RestDays> restDays =
        items ? readRestDays(db, header.value(u"wkbdate").toDate(), header.value(u"wkedate").toDate(),
                             header.text(u"bsalesno"), header.text(u"esalesno"), header.text(u"deptno"),
                             header.text(u"tradeno"), &error)
              : std::nullopt;
    if (!employees || !items || !restDays) {
        out.message = QStringLiteral("S") + error;
        return out;
    }
    return calculate(s, *items, *employees, page, *restDays);
}

// Only the amount reaches the page; the quantity and unit price of a WorkLine are not stored. The
// page is replaced as a whole, so lines typed in by hand are lost too.
void replaceItemLines(Cursor &items, const std::vector<WorkLine> &lines, const QString &wkpno)
{
    deleteAllRows(items);
    int n = 0;
    for (const WorkLine &w : lines) {
        items.appendBlank();
        items.setValue(u"line_no", num(Decimal(++n)));
        items.setValue(u"salesno", w.salesno);
        items.setValue(u"sitemno", w.sitemno);
        items.setValue(u"payprice", num(w.payprice));
        items.setValue(u"wkpno", wkpno);
    }
    items.first();
}

// ---- save and delete ----

namespace {

struct StoredLine {
    QString salesno, sitemno;
};

std::optional<std::vector<StoredLine>> storedItemLines(Database &db, const QString &tradeno, QString *wkpno)
{
    std::optional<Cursor> c =
        db.selectTable(u"OTTWKPI", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), tradeno}});
    if (!c)
        return std::nullopt;
    std::vector<std::pair<Decimal, StoredLine>> rows;
    QString first;
    Decimal firstNo;
    for (c->first(); !c->eof(); c->skip()) {
        const Decimal no = dec(c->value(u"line_no"));
        // The allowance number is that of the line with the lowest line_no, whatever order the
        // rows arrive in.
        if (first.isNull() || no < firstNo) {
            first = trimmed(c->text(u"wkpno"));
            firstNo = no;
        }
        rows.push_back({no, {trimmed(c->text(u"salesno")), trimmed(c->text(u"sitemno"))}});
    }
    if (wkpno)
        *wkpno = first.isNull() ? QString() : first;
    std::vector<StoredLine> out;
    for (auto &[no, l] : rows)
        out.push_back(std::move(l));
    return out;
}

// The allowance rows claimed by the settlement's stored lines: for each, the
// first unclaimed row of its employee and item.
std::vector<int> claimedRows(const Cursor &wkpitem, const std::vector<StoredLine> &stored)
{
    // The row numbers are places among the visible rows, listed in the order of the stored lines
    // and not sorted.
    std::vector<int> claimed;
    std::vector<bool> used(size_t(wkpitem.rowCount()), false);
    const int s = wkpitem.columnIndex(u"salesno"), i = wkpitem.columnIndex(u"sitemno");
    for (const StoredLine &l : stored) {
        for (int r = 0; r < wkpitem.rowCount(); ++r) {
            // A row can be claimed once. If the settlement stored the same employee and item twice
            // and the document has three such rows, the first two are claimed and the third counts
            // as foreign.
            if (used[size_t(r)])
                continue;
            const QList<QVariant> &v = wkpitem.rows()[size_t(wkpitem.rowIndex(r))].values;
            if (sameCode(v[s].toString(), l.salesno) && sameCode(v[i].toString(), l.sitemno)) {
                used[size_t(r)] = true;
                claimed.push_back(r);
                break;
            }
        }
    }
    return claimed;
}

std::optional<Cursor> buffered(Database &db, const char16_t *table, const QString &tradeno)
{
    // Table buffering holds changes back in the cursor until saveCursors writes them, so a refused
    // save leaves the tables untouched.
    std::optional<Cursor> c = db.selectTable(table, {}, {{QStringLiteral("tradeno"), QStringLiteral("="), tradeno}});
    if (c)
        c->buffering = db::Buffering::Table;
    return c;
}

void renumber(Cursor &lines)
{
    int n = 0;
    for (lines.first(); !lines.eof(); lines.skip())
        lines.setValue(u"line_no", num(Decimal(++n)));
    lines.first();
}

const QString kSaveFailed = QStringLiteral("S存檔不成功,請重存!");

} // namespace

// Empty when the settlement has no item lines or carries no number, and also when the lines can't
// be read.
QString allowanceNumber(Database &db, const QString &tradeno)
{
    QString wkpno;
    storedItemLines(db, trimmed(tradeno), &wkpno);
    return wkpno;
}

// Counts the rows of the allowance document that the settlement didn't write: 5 rows with 3
// claimed give 2. The result is 0 without a document and -1 when a read fails, so callers must
// test for the negative value before using it as a count.
int foreignAllowanceLines(Database &db, const QString &tradeno)
{
    QString wkpno;
    const auto stored = storedItemLines(db, trimmed(tradeno), &wkpno);
    if (!stored)
        return -1;
    if (wkpno.isEmpty())
        return 0;
    const auto lines = buffered(db, u"WKPITEM", wkpno);
    if (!lines)
        return -1;
    return lines->rowCount() - int(claimedRows(*lines, *stored).size());
}

// Checks the input, settles both document numbers, then writes the settlement and its allowance
// document in a single saveCursors call. `drawn` belongs to the caller and must be handed in again
// after a failed attempt. The page cursors are changed even if the save is then refused.
SettlementSave saveSettlement(Database &db, const OvertimeSettings &s, Cursor &header, Cursor &attendance,
                              Cursor &items, bool adding, const QDate &today, SettlementNumbers &drawn,
                              const std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)> &conflicts)
{
    SettlementSave r;
    const QDate payDate = header.value(u"datadate").toDate();
    if (!payDate.isValid()) {
        // No run would take up a document without a date.
        r.message = QStringLiteral("W 計薪日期未輸入");
        return r;
    }
    QString tradeno = trimmed(header.text(u"tradeno"));
    if (adding) {
        if (numberedByCounter(s.style)) {
            // A number drawn in an earlier failed attempt is used again, so retrying doesn't leave
            // gaps in the numbering.
            if (drawn.tradeno.isEmpty()) {
                const std::optional<QString> n = settlementNumber(db, s, payDate, u"1");
                if (!n) {
                    r.message = kSaveFailed;
                    return r;
                }
                drawn.tradeno = *n;
            }
            tradeno = drawn.tradeno;
        } else if (tradeno.isEmpty()) {
            r.message = QStringLiteral("W序號未輸入");
            return r;
        }
    }
    if (tradeno.isEmpty()) {
        r.message = kSaveFailed;
        return r;
    }

    // The lines that stay.
    for (attendance.first(); !attendance.eof();) {
        // The loop counts on markDeleted leaving the cursor at the following row, so it calls skip
        // only for rows that stay. Skipping after a deletion would pass over a line unchecked.
        if (trimmed(attendance.text(u"salesno")).isEmpty())
            attendance.markDeleted();
        else
            attendance.skip();
    }
    for (items.first(); !items.eof();) {
        if (trimmed(items.text(u"salesno")).isEmpty() || dec(items.value(u"payprice")).isZero())
            items.markDeleted();
        else
            items.skip();
    }
    // Read after the empty lines are gone, because a page with nothing to pay must not draw an
    // allowance number.
    const bool anyItem = items.rowCount() > 0;

    // The allowance document: the one the settlement wrote before, else a new one.
    QString wkpno;
    // Stays an empty list for a new settlement, so claimedRows finds nothing to remove. When
    // editing, it must be read before the save replaces the item lines.
    std::optional<std::vector<StoredLine>> stored = std::vector<StoredLine>{};
    if (!adding) {
        stored = storedItemLines(db, tradeno, &wkpno);
        if (!stored) {
            r.message = kSaveFailed;
            return r;
        }
    }
    if (wkpno.isEmpty())
        wkpno = drawn.wkpno;
    if (wkpno.isEmpty() && anyItem) {
        const std::optional<QString> n =
            db::getbotnoFloor(db, u"SEQNO", u"wkpayseqno", s.allowancePrefix, u"1", u"WKPAY", u"tradeno");
        if (!n) {
            r.message = kSaveFailed;
            return r;
        }
        wkpno = drawn.wkpno = *n;
    }

    header.setValue(u"tradeno", tradeno);
    // Declared empty here and filled by the check below, since their contents depend on the header
    // as finally merged. Without an allowance number they stay empty.
    Cursor wkpay, wkpitem;
    QString refusal;
    db::SaveOptions options;
    options.conflicts = conflicts;
    options.mergeStored = true;
    // The lines and the document follow the settlement as the question about
    // fields both stations changed left it.
    options.check = [&] {
        // The date is read again from the header rather than taken from payDate, because merging
        // another station's change may have altered it. Header, lines and allowance document then
        // all carry the same date.
        const QDate stamped = header.value(u"datadate").toDate();
        for (attendance.first(); !attendance.eof(); attendance.skip()) {
            attendance.setValue(u"tradeno", tradeno);
            attendance.setValue(u"datadate", stamped);
        }
        for (items.first(); !items.eof(); items.skip()) {
            items.setValue(u"tradeno", tradeno);
            items.setValue(u"datadate", stamped);
            items.setValue(u"wkpno", wkpno);
        }
        renumber(attendance);
        renumber(items);
        // Only a number typed by hand can already belong to another settlement. A failed query
        // returns false with no refusal text, which leads to the general message at the end.
        if (adding && !numberedByCounter(s.style)) {
            const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM \"OTTRAN\" WHERE tradeno = ?"), {tradeno});
            if (!c)
                return false;
            if (c->value(0).toInt() > 0) {
                refusal = QStringLiteral("S此編號已存在檔內");
                return false;
            }
        }
        if (wkpno.isEmpty())
            return true;
        std::optional<Cursor> h = buffered(db, u"WKPAY", wkpno), l = buffered(db, u"WKPITEM", wkpno);
        if (!h || !l)
            return false;
        wkpay = std::move(*h);
        wkpitem = std::move(*l);
        // The lines written before go as a set; the settlement's lines come in.
        std::vector<int> claimed = claimedRows(wkpitem, *stored);
        // Rows are removed from the highest place down, since each deletion moves the visible rows
        // after it up by one. Of rows 1 and 4, taking out 1 first would put the other at 3 and
        // make 4 point to the wrong row.
        std::sort(claimed.begin(), claimed.end(), std::greater<>());
        for (int row : claimed) {
            wkpitem.goTo(row);
            wkpitem.markDeleted();
        }
        // The new rows join those the settlement never wrote, which stay in the document as they
        // are.
        for (items.first(); !items.eof(); items.skip()) {
            wkpitem.appendBlank();
            wkpitem.setValue(u"salesno", items.value(u"salesno"));
            wkpitem.setValue(u"sitemno", items.value(u"sitemno"));
            wkpitem.setValue(u"payprice", items.value(u"payprice"));
            wkpitem.setValue(u"remark", items.value(u"remnote"));
            wkpitem.setValue(u"fmt", QStringLiteral("50"));
            wkpitem.setValue(u"addfmt", QStringLiteral("62"));
        }
        items.first();
        wkpay.first();
        if (wkpitem.rowCount() == 0) {
            // A document with nothing on it pays nothing: none is kept.
            for (wkpay.first(); !wkpay.eof();)
                wkpay.markDeleted();
            return true;
        }
        // An existing document is updated in place and keeps its number; a header row is added
        // only when there is none.
        if (wkpay.rowCount() == 0) {
            wkpay.appendBlank();
            wkpay.setValue(u"tradeno", wkpno);
        }
        wkpay.setValue(u"givetype", num(Decimal(1)));
        wkpay.setValue(u"datadate", stamped);
        wkpay.setValue(u"taxyear", payedit::incomeYear(stamped, today, s.taiwan));
        AllowanceRules::prepareLines(wkpay, wkpitem);
        return true;
    };
    // All five cursors go in one call, so the settlement and the document that pays it are handed
    // over together.
    r.ok = db::saveCursors(db, {&header, &attendance, &items, &wkpay, &wkpitem}, db::WriteMode::Forced, options).ok();
    if (!r.ok) {
        r.message = refusal.isEmpty() ? kSaveFailed : refusal;
        return r;
    }
    r.tradeno = tradeno;
    r.wkpno = anyItem ? wkpno : QString();
    // The numbers are used up now. Left in place, they would be given to the next settlement the
    // caller adds.
    drawn = {};
    return r;
}

// Removes the settlement along with its whole allowance document, including rows the settlement
// didn't write; foreignAllowanceLines tells a caller beforehand how many there are.
bool deleteSettlement(Database &db, const QString &tradeno, QString *message)
{
    const QString no = trimmed(tradeno);
    // Must come before the deletions, as the number is found only on the item lines that are about
    // to go.
    const QString wkpno = allowanceNumber(db, no);
    auto fail = [&] {
        // Also called when the transaction couldn't be started, in which case there is nothing to
        // roll back.
        if (db.inTransaction())
            db.rollback();
        if (message)
            *message = kSaveFailed;
        return false;
    };
    if (!db.transaction())
        return fail();
    if (!wkpno.isEmpty()) {
        if (!db.exec(QStringLiteral("DELETE FROM \"WKPITEM\" WHERE tradeno = ?"), {wkpno})
            || !db.exec(QStringLiteral("DELETE FROM \"WKPAY\" WHERE tradeno = ?"), {wkpno}))
            return fail();
    }
    // The lines go before the OTTRAN row that heads them.
    for (const char *t : {"OTTWKPI", "OTTWKDI", "OTTRAN"})
        if (!db.exec(QStringLiteral("DELETE FROM \"%1\" WHERE tradeno = ?").arg(QLatin1StringView(t)), {no}))
            return fail();
    if (!db.commit())
        return fail();
    return true;
}

// ---- what the payroll run leaves to the settlements ----

std::optional<Settled> readSettled(Database &db, const QDate &from, const QDate &to, QString *error)
{
    // Without the settlement tables the result is empty rather than an error, so an installation
    // that has none can still run the payroll.
    Settled out;
    for (const char16_t *t : {u"OTTWKPI", u"OTTRAN", u"OTTWKDI", u"WKDAY"})
        if (!db.tableExists(QString::fromUtf16(t)))
            return out;
    const auto docs = db.query(QStringLiteral("SELECT DISTINCT wkpno FROM \"OTTWKPI\""));
    if (!docs) {
        if (error)
            *error = QStringLiteral("OTTWKPI: ") + db.lastError();
        return std::nullopt;
    }
    for (int i = 0; i < docs->rowCount(); ++i)
        if (const QString no = trimmed(docs->rows()[size_t(docs->rowIndex(i))].values.value(0).toString()); !no.isEmpty())
            out.documents.insert(no);
    // The document numbers don't depend on the dates and are returned even without a valid period;
    // only the hours need one.
    if (!from.isValid() || !to.isValid())
        return out;
    const bool ok = walkSettlements(db, from, to, {}, [&](const Take &t) {
        // The walk also reports parts of lines before `from`, which it needs to use up the pools
        // in order. They belong to an earlier period and are left out here.
        if (t.date < from || t.date > to)
            return;
        SettledHours &h = out.hours[t.salesno];
        h.hours[t.k] += t.hours;
        // Holiday hours are kept by day as well as in total, and several settlements that share a
        // day add up under its date.
        if (t.k == 3)
            h.restDays[t.date] += t.hours;
    }, error);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace qevra::payroll
