/*
 * Checks, totals, saves and deletes attendance slips while keeping the employees' running counters
 * in SALES in step with them. A save or delete takes CountersLock, then works inside the check
 * callback of the table save: it reads the stored header, collects the counter changes in a
 * CounterWrites and writes them before the slip itself is committed. A false from the callback
 * abandons the whole transaction, and the reason travels out in a local outcome variable. Messages
 * about an overflow wait until the lock's block has ended.
 */
#include "attendance/slip.h"

#include "attendance/counters.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/tablesave.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>

namespace qevra::attendance {
namespace {

using L = QLatin1StringView;
using db::Database;

// Drives prepareSlip's summing and slipTotals. The counter moves do not use this table; they
// follow counters(), whose total names must exist as WKDAY columns.
constexpr SlipTotal kTotals[] = {
    {L("twkday"), L("workday")},   {L("tdyoff"), L("dayoff")},     {L("tot1h"), L("ot1h")},
    {L("tot2h"), L("ot2h")},       {L("tot3h"), L("ot3h")},        {L("tot4h"), L("ot4h")},
    {L("tlatert"), L("latert")},   {L("tearlyt"), L("earlyt")},    {L("tsday"), L("sday")},
    {L("teday"), L("eday")},       {L("tdday"), L("dday")},        {L("thday"), L("hday")},
    {L("tfday"), L("fday")},       {L("tspday"), L("spday")},      {L("tmaday"), L("maday")},
    {L("tpday"), L("pday")},       {L("tdother1"), L("dother1")},  {L("tdother2"), L("dother2")},
    {L("tpnote1"), L("pnote1")},   {L("tpnote2"), L("pnote2")},    {L("tpnote3"), L("pnote3")},
    {L("tpnote4"), L("pnote4")},   {L("tpnote5"), L("pnote5")},    {L("tpnote6"), L("pnote6")},
    {L("tpnote7"), L("pnote7")},   {L("tpnote8"), L("pnote8")},    {L("tpnote9"), L("pnote9")},
    {L("tpnote10"), L("pnote10")}, {L("tpnote11"), L("pnote11")},  {L("tpnote12"), L("pnote12")},
    {L("tpnote13"), L("pnote13")}, {L("tpnote14"), L("pnote14")},  {L("tpnote15"), L("pnote15")},
    {L("tpnote16"), L("pnote16")}, {L("tpnote17"), L("pnote17")},  {L("tpnote18"), L("pnote18")},
    {L("tpnote19"), L("pnote19")}, {L("tpnote20"), L("pnote20")},  {L("tud1day"), L("ud1day")},
    {L("tud2day"), L("ud2day")},   {L("tud3day"), L("ud3day")},    {L("tud4day"), L("ud4day")},
    {L("tud5day"), L("ud5day")},   {L("tud6day"), L("ud6day")},
};

Decimal number(const QVariant &v) { return Decimal::fromVariant(v); }

// "field = ?" of a key field, also in its index's order so that the index
// finds the row (two parameters: the value twice).
QString keyEquals(const Database &db, const db::Column &c)
{
    const QString f = Database::quote(c.name);
    return QStringLiteral("%1 = %2 AND %3 = ?")
        .arg(db.orderExpression(c, f),
             db.orderParameter(c), f);
}

// Looks into the row buffer through rowIndex instead of using goTo, so the cursor can stay const
// and its current row does not move.
bool dated(const db::Cursor &lines, int row, int dateColumn)
{
    return lines.rows()[size_t(lines.rowIndex(row))].values.value(dateColumn).toDate().isValid();
}

// The employee's SALES row by number: spday and startdate; nullopt when none.
struct Employee {
    Decimal spday;
    QDate startdate;
};
// A failed read and a missing employee look the same to the caller.
std::optional<Employee> employee(Database &db, const QString &salesno)
{
    const auto c = db.selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
    if (!c || c->rowCount() == 0)
        return std::nullopt;
    return Employee{number(c->value(u"spday")), c->value(u"startdate").toDate()};
}

QString days(const Decimal &d, int decimals) { return d.toString(decimals).trimmed(); }

// The counter moves of one slip's totals: +total, spday (left due) -total.
std::vector<Decimal> moves(const std::function<Decimal(QStringView total)> &total)
{
    // Element i belongs to counters()[i]. CounterWrites::write relies on this order when it pairs
    // changes with column names.
    std::vector<Decimal> out;
    for (const Counter &c : counters()) {
        const Decimal t = total(QString(c.total));
        out.push_back(c.dueLeft ? Decimal() - t : t);
    }
    return out;
}

// Collects signed changes per employee, then applies the net result with one UPDATE each. Call add
// for all sides first and write once afterwards; the collected changes are not cleared, so an
// object serves a single save or delete.
class CounterWrites {
public:
    explicit CounterWrites(Database &db) : m_db(db) {}
    void add(const QString &salesno, const std::vector<Decimal> &delta, int sign)
    {
        // A slip without an employee moves no counters and is not an error.
        if (salesno.trimmed().isEmpty())
            return;
        auto it = m_delta.find(salesno);
        if (it == m_delta.end()) {
            // The hash has no order of its own; this list makes write visit employees in the order
            // they were first added.
            m_order << salesno;
            it = m_delta.insert(salesno, std::vector<Decimal>(delta.size()));
        }
        // Changes of one employee net out: an old total of 5 taken back and a new one of 7 added
        // leave +2.
        for (size_t i = 0; i < delta.size(); ++i)
            (*it)[i] = sign > 0 ? (*it)[i] + delta[i] : (*it)[i] - delta[i];
    }
    // Each employee's row read under its lock, the new values checked, then
    // x = x + change. False when a read or write failed, or with overflow()
    // set when a counter would not fit.
    bool write()
    {
        const bool pg = m_db.backend() == db::Backend::Postgres;
        const auto sales = m_db.tableDef(u"SALES");
        if (!sales)
            return false;
        QList<db::Column> columns;
        QStringList select{QStringLiteral("\"_recno\"")};
        for (const Counter &c : counters()) {
            const int i = sales->indexOf(QString(c.counter));
            if (i < 0)
                return false;
            columns << sales->fields[i];
            select << Database::quote(QString(c.counter));
        }
        // If several rows carry the number, the one with the lowest _recno is used. On PostgreSQL
        // the row stays locked until the transaction ends, so the value checked below is still the
        // one the UPDATE adds to.
        const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY \"_recno\" LIMIT 1%4")
                                 .arg(select.join(u", "), Database::quote(sales->name),
                                      keyEquals(m_db, sales->fields[sales->indexOf(u"salesno")]),
                                      pg ? QStringLiteral(" FOR UPDATE") : QString());
        for (const QString &salesno : std::as_const(m_order)) {
            const std::vector<Decimal> &delta = m_delta[salesno];
            // Saving a slip whose totals and employee are unchanged neither reads nor touches
            // SALES.
            if (std::all_of(delta.begin(), delta.end(), [](const Decimal &d) { return d.isZero(); }))
                continue;
            const auto row = m_db.query(read, {salesno, salesno}, columns);
            if (!row)
                return false;
            if (row->rowCount() == 0)
                continue;   // no such employee: nothing to move
            const qint64 recno = row->recno();
            QStringList sets;
            QVariantList params;
            for (size_t i = 0; i < delta.size(); ++i) {
                if (delta[i].isZero())
                    continue;
                const Counter &c = counters()[i];
                // This sum serves the range check and the message; the UPDATE adds the change to
                // the stored value itself.
                const Decimal now = number(row->value(QString(c.counter))) + delta[i];
                if (!now.isValid() || !now.fitsNumeric(c.width, c.decimals)) {
                    m_overflowZh = QStringLiteral("S員工代號:%1 累計欄位 %2 = %3 超出欄位範圍,存檔不成功!")
                                       .arg(salesno, QString(c.counter), now.toString(c.decimals));
                    m_overflowEn = QStringLiteral("SEmployee %1: the counter %2 would become %3, which does not fit; nothing was saved.")
                                       .arg(salesno, QString(c.counter), now.toString(c.decimals));
                    // Employees handled earlier in the loop may already have been updated, so the
                    // caller must abandon the transaction on false.
                    return false;
                }
                const QString f = Database::quote(QString(c.counter));
                // Placeholders are numbered by position, so sets and params must grow together.
                // The change is sent as text, which is why PostgreSQL gets a cast; the other
                // branch rounds the new sum to the counter's decimals.
                sets << (pg ? QStringLiteral("%1 = %1 + CAST(? AS NUMERIC)").arg(f)
                            : QStringLiteral("%1 = ROUND(%1 + ?, %2)").arg(f).arg(c.decimals));
                params << delta[i].toString(c.decimals);
            }
            // The row id comes last because its placeholder stands in the WHERE clause, after
            // those of the SET list.
            params << recno;
            if (!m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"_recno\" = ?")
                               .arg(Database::quote(sales->name), sets.join(u", ")),
                           params))
                return false;
        }
        return true;
    }

    // The message text doubles as the flag that tells an overflow from a failed read or write.
    bool overflow() const { return !m_overflowZh.isEmpty(); }
    // Shown once the transaction is over, never while the locks are held.
    void tellOverflow() const { msgbox(m_overflowZh, m_overflowEn); }

private:
    QString m_overflowZh, m_overflowEn;
    Database &m_db;
    QStringList m_order;
    QHash<QString, std::vector<Decimal>> m_delta;
};

// The stored header of a slip by row id, read under its lock: its employee
// and its totals by counter; nullopt when the read failed, an empty
// employee with recno 0 when the slip is gone.
struct StoredSlip {
    bool found = false;
    QString salesno;
    std::vector<Decimal> moves;
};
// Callers turn nullopt into Failed and found == false into HeaderGone, so the two must stay
// distinct.
std::optional<StoredSlip> storedSlip(Database &db, qint64 recno)
{
    const auto def = db.tableDef(u"WKDAY");
    if (!def)
        return std::nullopt;
    QList<db::Column> columns{def->fields[def->indexOf(u"salesno")]};
    QStringList select{Database::quote(u"salesno")};
    for (const Counter &c : counters()) {
        const int i = def->indexOf(QString(c.total));
        if (i < 0)
            return std::nullopt;
        columns << def->fields[i];
        select << Database::quote(QString(c.total));
    }
    const auto row = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"_recno\" = ?%3")
                                  .arg(select.join(u", "), Database::quote(def->name),
                                       db.backend() == db::Backend::Postgres ? QStringLiteral(" FOR UPDATE") : QString()),
                              {recno}, columns);
    if (!row)
        return std::nullopt;
    StoredSlip s;
    if (row->rowCount() == 0)
        return s;
    s.found = true;
    s.salesno = row->text(u"salesno");
    // These are the totals as stored, not as shown in the window, so what is taken back is what
    // the slip last added.
    s.moves = moves([&](QStringView total) { return number(row->value(total)); });
    return s;
}

// nullopt means that the count could not be read, which a caller must not take for a free number.
std::optional<bool> numberStored(Database &db, const QString &tradeno)
{
    const auto def = db.tableDef(u"WKDAY");
    if (!def)
        return std::nullopt;
    const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                .arg(Database::quote(def->name), keyEquals(db, def->fields[def->indexOf(u"tradeno")])),
                            {tradeno, tradeno});
    if (!c)
        return std::nullopt;
    return c->value(0).toInt() > 0;
}

} // namespace

std::span<const SlipTotal> slipTotals() { return kTotals; }

SlipSettings SlipSettings::fromRun()
{
    SlipSettings s;
    s.letter = getmark(366, 1).toUpper();
    s.serial = getmark(367, 1) == u"0";
    s.leaveCheck = get2mark(183, 1);
    s.seniority = get2mark(81, 1) == u"1";
    // Text that is no number becomes 0 days; the seniority check then lets through anyone who
    // started today or earlier.
    s.yearDays = Decimal::fromString(getmark(396, 3).trimmed());
    if (!s.yearDays.isValid())
        s.yearDays = Decimal();
    const int d = getmark(273, 1).toInt();
    // Values outside 0 to 5 give 0 decimals, as does text that is no number, since toInt returns 0
    // for it.
    s.dayDecimals = d >= 0 && d <= 5 ? d : 0;
    return s;
}

// Rounding comes before adding: 1.04 and 1.04 with roundTo 1 give 2.0, not 2.08. An unknown field
// sums to 0, and without a tradedate column no line is skipped as undated.
Decimal lineSum(const db::Cursor &lines, QStringView field, int roundTo, bool undated)
{
    const int col = lines.columnIndex(field);
    const int date = lines.columnIndex(u"tradedate");
    Decimal sum;
    if (col < 0)
        return sum;
    for (int i = 0; i < lines.rowCount(); ++i) {
        if (!undated && date >= 0 && !dated(lines, i, date))
            continue;
        const Decimal v = number(lines.rows()[size_t(lines.rowIndex(i))].values.value(col));
        sum = sum + (roundTo >= 0 ? v.round(roundTo) : v);
    }
    return sum;
}

bool checkSlip(Database &db, const SlipSettings &s, const QString &salesno, const db::Cursor &lines, bool adding,
               const QDate &today)
{
    // Undated lines are left out because prepareSlip will drop them before the slip is stored.
    const Decimal leave = lineSum(lines, u"spday", -1, false);
    if (adding && s.leaveCheck != u"0") {
        const std::optional<Employee> e = employee(db, salesno);
        // An unknown employee counts as having 0 days left, so a new slip with special leave draws
        // the message.
        const Decimal remaining = e ? e->spday : Decimal();
        if (remaining < leave) {
            msgbox(QStringLiteral("S 未休天數") + days(remaining, s.dayDecimals) + QStringLiteral("小於特休天數")
                       + days(leave, s.dayDecimals),
                   QStringLiteral("S Special leave due ") + days(remaining, s.dayDecimals)
                       + QStringLiteral(" is less than the special leave ") + days(leave, s.dayDecimals));
            // Any setting other than "0" shows the message, but only "2" ends the save; otherwise
            // the seniority check still follows.
            if (s.leaveCheck == u"2")
                return false;
        }
    }
    if (s.seniority) {
        const std::optional<Employee> e = employee(db, salesno);
        if (!e) {
            msgbox(QStringLiteral("w員工基本資料,無此員工代號"), QStringLiteral("wNo such employee number"));
            return false;
        }
        // Service is counted in days up to today: a start on 1 January 2025 makes 181 days on 1
        // July 2025, which is below 365 and refused if the slip has special leave. A missing start
        // date skips the test.
        if (e->startdate.isValid() && Decimal(e->startdate.daysTo(today)) < s.yearDays && leave > Decimal()) {
            msgbox(QStringLiteral("w此員工年資未滿一年,請查明是否有特休年假"),
                   QStringLiteral("wThis employee has served less than a year; please check the special leave"));
            return false;
        }
    }
    return true;
}

std::optional<QString> proposeSlipNumber(Database &db, const SlipSettings &s)
{
    return db::getbotnoFloor(db, u"SEQNO", u"wkdayseqno", s.letter, u"0", u"WKDAY", u"tradeno");
}

// Differs from proposeSlipNumber just in the "1" flag, which takes the number instead of showing
// it.
std::optional<QString> takeSlipNumber(Database &db, const SlipSettings &s)
{
    return db::getbotnoFloor(db, u"SEQNO", u"wkdayseqno", s.letter, u"1", u"WKDAY", u"tradeno");
}

// Works on the cursors it is given and leaves the lines on their first row; saveSlip passes a copy
// of the lines but the real header.
void prepareSlip(db::Cursor &header, db::Cursor &lines)
{
    const QVariant tradeno = header.value(u"tradeno"), salesno = header.value(u"salesno"),
                   datadate = header.value(u"datadate");
    const int date = lines.columnIndex(u"tradedate");
    for (int i = 0; i < lines.rowCount();) {
        lines.goTo(i);
        if (date >= 0 && !lines.value(date).toDate().isValid()) {
            lines.markDeleted();
            // No step forward here: the deleted line leaves the visible rows, so the next one now
            // stands at position i. Stepping would skip it.
            continue;
        }
        lines.setValue(u"tradeno", tradeno);
        lines.setValue(u"salesno", salesno);
        lines.setValue(u"datadate", datadate);
        ++i;
    }
    lines.first();
    // Must follow the loop above: lineSum counts undated lines by default, and these are gone by
    // now.
    for (const SlipTotal &t : kTotals)
        header.setValue(QString(t.total), QVariant::fromValue(lineSum(lines, QString(t.line))));
}

// Returns Saved only when both cursors were written. The check callback does the counter work, so
// its refusals have to be read from outcome rather than from the save result alone.
SlipWrite saveSlip(Database &db, db::Cursor &header, db::Cursor &lines, const SlipConflicts &conflicts)
{
    const db::Cursor::Row *current = header.currentRow();
    if (!current)
        return SlipWrite::Failed;
    // The deletions and stamps go into this copy, so a refused save leaves the caller's lines
    // untouched.
    db::Cursor work = lines;
    const bool adding = current->state == db::Cursor::RowState::Appended;
    const qint64 recno = current->recno;
    const QString tradeno = header.text(u"tradeno");

    SlipWrite outcome = SlipWrite::Saved;
    CounterWrites counters(db);
    std::vector<bool> ok;
    {
    // The enclosing block ends the lock before any overflow message is shown, so that other
    // stations do not wait for the user to answer it.
    CountersLock lock(db);
    db::SaveOptions options;
    options.conflicts = conflicts;
    options.mergeStored = true;
    // The totals and the counters' moves from the slip as the question about
    // fields both stations changed left it.
    options.check = [&] {
        // Comes first because the header totals read two lines below are the ones it computes.
        prepareSlip(header, work);
        const QString salesno = header.text(u"salesno");
        const std::vector<Decimal> now = moves([&](QStringView total) { return number(header.value(total)); });
        if (adding) {
            // Asked under the lock and inside the transaction, right before writing, so that a
            // number stored since it was typed is noticed.
            const std::optional<bool> taken = numberStored(db, tradeno);
            if (!taken || *taken) {
                outcome = taken ? SlipWrite::KeyExists : SlipWrite::Failed;
                return false;
            }
        } else {
            const std::optional<StoredSlip> stored = storedSlip(db, recno);
            if (!stored || !stored->found) {
                outcome = stored ? SlipWrite::HeaderGone : SlipWrite::Failed;
                return false;
            }
            // The old totals go back to the employee in the stored header, who may differ from the
            // one on the slip: moving a slip with 3 workdays from one employee to another gives -3
            // and +3.
            counters.add(stored->salesno, stored->moves, -1);
        }
        counters.add(salesno, now, +1);
        // Called after both sides are collected, so the range check sees the net change and not a
        // passing value in between.
        if (!counters.write()) {
            outcome = counters.overflow() ? SlipWrite::Overflow : SlipWrite::Failed;
            return false;
        }
        return true;
    };
    const db::SaveResult saved = db::saveCursors(db, {&header, &work}, db::WriteMode::Forced, options);
    ok = saved.written;
    // The save itself can find the header missing before or apart from the callback; a reason the
    // callback has already set is kept.
    if (saved.refusal == db::SaveRefusal::HeaderGone && outcome == SlipWrite::Saved)
        outcome = SlipWrite::HeaderGone;
    }
    if (outcome == SlipWrite::Overflow)
        counters.tellOverflow();
    // If a cursor was not written and no reason is recorded, the result is Failed.
    if (std::find(ok.begin(), ok.end(), false) != ok.end())
        return outcome == SlipWrite::Saved ? SlipWrite::Failed : outcome;
    lines = std::move(work);
    return SlipWrite::Saved;
}

SlipWrite deleteSlip(Database &db, db::Cursor &header)
{
    const db::Cursor::Row *current = header.currentRow();
    // A row without a positive row id has no stored slip to delete.
    if (!current || current->recno <= 0)
        return SlipWrite::Failed;
    const qint64 recno = current->recno;
    const QString tradeno = header.text(u"tradeno");
    SlipWrite outcome = SlipWrite::Saved;
    // The deletion mark goes on a copy, so the caller's header still shows the slip if the delete
    // is refused.
    db::Cursor gone = header;
    gone.goTo(header.position());
    gone.markDeleted();
    CounterWrites counters(db);
    std::vector<bool> ok;
    {
    CountersLock lock(db);
    ok = db::saveAllChecked(db, {&gone}, db::WriteMode::Forced, [&] {
        const std::optional<StoredSlip> stored = storedSlip(db, recno);
        if (!stored || !stored->found) {
            outcome = stored ? SlipWrite::HeaderGone : SlipWrite::Failed;
            return false;
        }
        // Only the taking back is needed here; with no matching +1 call, the counters lose exactly
        // the stored totals.
        counters.add(stored->salesno, stored->moves, -1);
        if (!counters.write()) {
            outcome = counters.overflow() ? SlipWrite::Overflow : SlipWrite::Failed;
            return false;
        }
        // Every stored line of the slip, also lines another station added.
        const auto items = db.tableDef(u"WKDITEM");
        if (!items
            || !db.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(Database::quote(items->name), keyEquals(db, items->fields[items->indexOf(u"tradeno")])),
                        {tradeno, tradeno})) {
            outcome = SlipWrite::Failed;
            return false;
        }
        return true;
    });
    }
    if (outcome == SlipWrite::Overflow)
        counters.tellOverflow();
    // Just one cursor was passed, so the first flag is the whole answer.
    if (!ok.front())
        return outcome == SlipWrite::Saved ? SlipWrite::Failed : outcome;
    header = std::move(gone);
    return SlipWrite::Saved;
}

} // namespace qevra::attendance
