/*
 * Keeps the SATRAN training history in step with a course plan when the plan is saved or deleted.
 * Both paths take the history table's lock first; inside the transaction they read the attendee
 * rows as stored, load the history of the employees concerned and take the plan out of it. A save
 * then adds the plan again for those ticked now. The history is edited in a buffered cursor and
 * reaches the database with the transaction's own writes. The history functions move the cursor
 * they are given, so no caller may count on its position afterwards.
 */
#include "talent/trainingrules.h"

#include "database/database.h"
#include "database/heldlocks.h"
#include "database/lookups.h"
#include "database/placeholders.h"
#include "database/tablesave.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "ui/recordset.h"

#include <QSet>

#include <algorithm>

namespace qevra::talent {

namespace {

const QString kHistory = QStringLiteral("SATRAN");

Decimal number(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

// Leaves a field alone when it already holds the value, so setValue runs only for real
// differences.
void put(db::Cursor &c, QStringView field, const QVariant &v)
{
    if (c.value(field) != v)
        c.setValue(field, v);
}

// Positions of `employee`'s visible rows, in stored order.
std::vector<int> rowsOf(db::Cursor &history, const QString &employee)
{
    // Positions are collected before anything is edited, because the callers move the cursor and
    // mark rows while working through them. Numbers compare trimmed, so padding makes no
    // difference.
    std::vector<int> out;
    const QString e = employee.trimmed();
    for (int i = 0; i < history.rowCount(); ++i)
        if (history.goTo(i) && history.text(u"salesno").trimmed() == e)
            out.push_back(i);
    return out;
}

// The stored attendee rows of `plan`, buffered.
std::optional<db::Cursor> storedAttendees(db::Database &db, const QString &plan)
{
    auto rows = db.selectTable(u"TRPLANS", u"trplansn", {{QStringLiteral("trplano"), QStringLiteral("="), plan}});
    if (rows)
        rows->buffering = db::Buffering::Table;
    return rows;
}

// An employee ticked on two rows is listed twice. That does no harm: TrainingHistory::read drops
// repeats, and a second removePlan finds nothing left to remove.
QStringList attended(db::Cursor &attendees)
{
    QStringList out;
    for (attendees.first(); !attendees.eof(); attendees.skip(1))
        if (attendees.value(u"outmark").toBool() && !attendees.text(u"salesno").trimmed().isEmpty())
            out << attendees.text(u"salesno").trimmed();
    attendees.first();
    return out;
}

} // namespace

// ------------------------------------------------------------------ history

std::optional<db::Cursor> TrainingHistory::read(db::Database &db, const QStringList &employees)
{
    const auto def = db.tableDef(kHistory);
    if (!def)
        return std::nullopt;
    // The record number is selected along with the fields, since each row is loaded below under
    // its own recno.
    QStringList fields{QStringLiteral("\"_recno\"")};
    int key = -1;
    for (int i = 0; i < def->fields.size(); ++i) {
        fields << db::Database::quote(def->fields[i].name);
        if (def->fields[i].name == u"salesno")
            key = i;
    }
    if (key < 0)
        return std::nullopt;
    db::Cursor history(def->fields);
    // Repeats have to go before the list is cut into chunks: an employee at places 1 and 700 would
    // fall into two queries and have the same rows loaded twice.
    QStringList unique;
    QSet<QString> seen;
    for (const QString &e : employees)
        if (const QString t = e.trimmed(); !t.isEmpty() && !seen.contains(t)) {
            seen.insert(t);
            unique << t;
        }
    // Bounds the placeholders in one statement: 1201 employees take three queries, of 500, 500 and
    // 201.
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < unique.size(); from += kChunk) {
        QVariantList params;
        QStringList marks;
        for (const QString &e : unique.mid(from, kChunk)) {
            QVariant bound;
            db.bindValue(def->fields[key], db::normalizeValue(def->fields[key], e), &bound);
            params << bound;
            marks << QStringLiteral("?");
        }
        // The order holds within one chunk only, but an employee's rows all come from a single
        // chunk, so each employee's rows are in stored order. The stable sort in removePlan relies
        // on that.
        auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE salesno IN (%3) ORDER BY \"_recno\"")
                                 .arg(fields.join(QStringLiteral(", ")), db::Database::quote(def->name),
                                      marks.join(QStringLiteral(", "))),
                             params, def->fields);
        if (!rows)
            return std::nullopt;
        for (const db::Cursor::Row &r : rows->rows())
            history.addLoadedRow(r.recno, r.values);
    }
    // This cursor is put together by hand from several queries, so its table, buffering and date
    // mode are set here for the later write back.
    history.alias = def->name.toLower();
    history.baseTable = def->name;
    history.buffering = db::Buffering::Table;
    history.dateMode = db.dateMode();
    history.first();
    return history;
}

void TrainingHistory::removePlan(db::Cursor &history, const QString &employee, const QString &plan)
{
    std::vector<int> rows = rowsOf(history, employee);
    if (rows.empty())
        return;
    const QString p = plan.trimmed();
    // Runs from the last position to the first, so marking a row cannot disturb the positions
    // still to be visited.
    for (auto i = rows.rbegin(); i != rows.rend(); ++i)
        if (history.goTo(*i) && history.text(u"trplano").trimmed() == p)
            history.markDeleted();
    // Collected again, as the rows just marked must not take part in the numbering.
    rows = rowsOf(history, employee);
    std::vector<std::pair<Decimal, int>> order;
    for (const int i : rows) {
        history.goTo(i);
        order.emplace_back(number(history, u"line_no"), i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t n = 0; n < order.size(); ++n) {
        history.goTo(order[n].second);
        if (number(history, u"line_no") != Decimal(qint64(n + 1)))
            history.setValue(u"line_no", QVariant::fromValue(Decimal(qint64(n + 1))));
    }
    history.first();
}

void TrainingHistory::addPlan(db::Cursor &history, const QString &employee, const PlanHistory &plan,
                              const QString &note)
{
    const QString p = plan.plan.trimmed();
    const std::vector<int> rows = rowsOf(history, employee);
    Decimal highest;
    int holding = -1;
    for (const int i : rows) {
        history.goTo(i);
        // Only the first row holding the plan is used. In a save this matters for an employee
        // ticked twice: the second call finds the row the first one appended, so the later note
        // wins.
        if (holding < 0 && history.text(u"trplano").trimmed() == p)
            holding = i;
        highest = std::max(highest, number(history, u"line_no"));
    }
    if (holding >= 0) {
        history.goTo(holding);
    } else {
        history.appendBlank();
        history.setValue(u"salesno", employee.trimmed());
        history.setValue(u"trplano", p);
        history.setValue(u"line_no", QVariant::fromValue(highest + Decimal(1)));
    }
    put(history, u"tkind", cp950::left(plan.kind.trimmed(), 20));
    put(history, u"tbegdate", plan.begin);
    put(history, u"tenddate", plan.end);
    put(history, u"trem", cp950::left(cp950::trimRight(note), 60));
    history.first();
}

// ------------------------------------------------------------------ plan

void CoursePlanStore::prepareLines()
{
    db::Cursor *m = m_records.main();
    db::Cursor *lines = m_records.item(0);
    if (!m || m->eof() || !lines)
        return;
    const QString plan = m->text(u"trplano");
    const QVariant begin = m->value(u"plandate"), end = m->value(u"planedate");
    // Rows without a line number or employee go first, so the loop below fills only rows that will
    // be stored.
    for (int i = lines->rowCount() - 1; i >= 0; --i)
        if (lines->goTo(i) && (number(*lines, u"line_no").isZero() || lines->text(u"salesno").trimmed().isEmpty()))
            lines->markDeleted();
    for (lines->first(); !lines->eof(); lines->skip(1)) {
        put(*lines, u"trplano", plan);
        put(*lines, u"plandate", begin);
        put(*lines, u"planedate", end);
    }
    lines->first();
}

std::optional<QStringList> CoursePlanStore::unknownEmployees(QString *error)
{
    QStringList out;
    db::Cursor *lines = m_records.item(0);
    if (!lines)
        return out;
    const int at = lines->position();
    QStringList codes;
    for (lines->first(); !lines->eof(); lines->skip(1)) {
        const QString e = lines->text(u"salesno").trimmed();
        // The same test by which prepareLines drops rows, so a row the save would discard is not
        // reported.
        if (!e.isEmpty() && !number(*lines, u"line_no").isZero() && !codes.contains(e))
            codes << e;
    }
    // The walk moved the attendee cursor the window works on, so its row is put back.
    lines->goTo(at);
    if (codes.isEmpty())
        return out;
    db::Database &db = m_records.database();
    QSet<QString> known;
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < codes.size(); from += kChunk) {
        const QStringList part = codes.mid(from, kChunk);
        QVariantList params(part.begin(), part.end());
        auto rows = db.query(QStringLiteral("SELECT salesno FROM %1 WHERE salesno IN (%2)")
                                 .arg(db::Database::quote(u"SALES"), db::placeholders(part.size())),
                             params);
        if (!rows) {
            if (error)
                *error = db.lastError();
            return std::nullopt;
        }
        for (rows->first(); !rows->eof(); rows->skip(1))
            known.insert(rows->value(0).toString().trimmed());
    }
    // Walks the collected codes and not the query's result, which keeps grid order. An empty list
    // means every employee was found; nullopt means the check could not be made.
    for (const QString &e : std::as_const(codes))
        if (!known.contains(e))
            out << e;
    return out;
}

CoursePlanStore::Outcome CoursePlanStore::save(const QString &categoryName)
{
    db::Cursor *m = m_records.main();
    db::Cursor *lines = m_records.item(0);
    if (!m || m->eof() || !lines)
        return Outcome::Failed;
    // Must come before the ticked rows are gathered, so dropped rows give no history. The buffers
    // stay prepared even if the save then fails.
    prepareLines();
    db::Database &db = m_records.database();
    const PlanHistory plan{m->text(u"trplano").trimmed(), categoryName, m->value(u"plandate").toDate(),
                           m->value(u"planedate").toDate()};
    struct Now {
        QString employee, note;
    };
    // Copied out beforehand, so the callback need not move the attendee cursor while the record
    // set is being saved.
    QList<Now> now;
    for (lines->first(); !lines->eof(); lines->skip(1))
        if (lines->value(u"outmark").toBool() && !lines->text(u"salesno").trimmed().isEmpty())
            now.append({lines->text(u"salesno").trimmed(), lines->text(u"trem")});
    lines->first();

    // Taken before the transaction starts and, being a local, held until after m_records.save()
    // has returned.
    db::HeldLocks locks(db.locks());
    if (!locks.file(kHistory))
        return Outcome::Locked;
    // Inside the transaction, after the key checks: the plan's attendees as
    // stored and their history, read under the lock, rebuilt and written.
    m_records.prepareInTransaction = [&] {
        auto stored = storedAttendees(db, plan.plan);
        if (!stored)
            return false;
        // Former ticks come from the database, not the window, since someone unticked since then
        // must still lose the plan. With E001 and E002 before and E002 and E003 now, three
        // histories are read, the first two lose the plan and the last two get it.
        const QStringList former = attended(*stored);
        QStringList employees = former;
        for (const Now &n : std::as_const(now))
            employees << n.employee;
        auto history = TrainingHistory::read(db, employees);
        if (!history)
            return false;
        for (const QString &e : former)
            TrainingHistory::removePlan(*history, e, plan.plan);
        for (const Now &n : std::as_const(now))
            TrainingHistory::addPlan(*history, n.employee, plan, n.note);
        return db::tableUpdate(db, *history, db::WriteMode::Forced);
    };
    const QString result = m_records.save();
    // The callback refers to locals of this function, so it must not stay behind in the record
    // set.
    m_records.prepareInTransaction = nullptr;
    if (ui::RecordSet::saved(result))
        return Outcome::Saved;
    switch (m_records.lastFailure()) {
    case ui::SaveFailure::KeyExists:
        return Outcome::KeyExists;
    case ui::SaveFailure::Locked:
        return Outcome::Locked;
    default:
        return Outcome::Failed;
    }
}

CoursePlanStore::Outcome CoursePlanStore::remove()
{
    db::Cursor *m = m_records.main();
    if (!m || m->eof())
        return Outcome::Failed;
    db::Database &db = m_records.database();
    const QString plan = m->text(u"trplano").trimmed();
    db::HeldLocks locks(db.locks());
    // The plan's row is locked only when it has a positive record number.
    if (!locks.file(kHistory) || (m->recno() > 0 && !locks.row(QStringLiteral("TRPLAN"), m->recno())))
        return Outcome::Locked;
    // Empty at first: saveAllChecked gets their addresses, and the callback fills them before they
    // are written.
    db::Cursor stored, history;
    m->markDeleted();
    const std::vector<bool> ok = db::saveAllChecked(db, {m, &stored, &history}, db::WriteMode::Forced, [&] {
        // Every attendee row stored now, also those another station added
        // since this one read them.
        auto rows = storedAttendees(db, plan);
        if (!rows)
            return false;
        // Read before the rows are marked deleted below, as the ticks are taken from those same
        // rows.
        const QStringList former = attended(*rows);
        auto h = TrainingHistory::read(db, former);
        if (!h)
            return false;
        for (const QString &e : former)
            TrainingHistory::removePlan(*h, e, plan);
        for (rows->first(); rows->rowCount() > 0 && rows->markDeleted();) {
        }
        stored = std::move(*rows);
        history = std::move(*h);
        return true;
    });
    // One failed cursor fails the whole delete; the revert takes back the mark set on the plan
    // before the transaction.
    if (std::find(ok.begin(), ok.end(), false) != ok.end()) {
        m->revert();
        return Outcome::Failed;
    }
    // The stored attendees are gone, so the window's copies are emptied too, pending edits
    // included.
    if (db::Cursor *lines = m_records.item(0)) {
        lines->revert();
        lines->clearRows();
    }
    return Outcome::Saved;
}

} // namespace qevra::talent
