/*
 * Builds one month's insurance records from the pay lines, the employees and their insured
 * dependants, and stores them in HLT with the dependants' lines in HLTITEM. The work is in two
 * steps: gather only reads and computes in memory, then write takes its result and saves it in one
 * transaction, drawing the record numbers there. Both use the same MonthlySettings, which
 * fromFlags reads from the system flags. The stored list is read once in gather, to report what
 * exists, and again in write, to decide what is replaced or kept. deleteMonth stands apart and
 * removes a month's records in its own transaction.
 */
#include "insurance/monthlyrecords.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/tablesave.h"
#include "insurance/gradelookup.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace qevra::insurance {
namespace {

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }
int whole(const QVariant &v) { return int(dec(v).toLongLong()); }

// Each name must exist in the table definition, because the result of indexOf is used as an index
// unchecked. The order of the names is also the order of the values in a row, and the readers
// below address them by position (v[0], v[1]), so the two must be changed together.
QList<db::Column> columns(const db::TableDef &def, std::initializer_list<const char *> names)
{
    QList<db::Column> out;
    for (const char *n : names)
        out << def.fields[def.indexOf(QString::fromLatin1(n))];
    return out;
}

QString select(const QList<db::Column> &cols)
{
    QStringList out;
    for (const db::Column &c : cols)
        out << db::Database::quote(c.name);
    return out.join(QStringLiteral(", "));
}

// Rows of a query in employee-number order (CP950 bytes), stored order kept
// within an employee.
std::vector<int> byEmployee(const db::Cursor &c, int salesColumn)
{
    // The pairs carry the cursor position, not the stored row index, so callers pass the result
    // through rowIndex again.
    std::vector<std::pair<QString, int>> keyed;
    keyed.reserve(size_t(c.rowCount()));
    for (int i = 0; i < c.rowCount(); ++i)
        keyed.emplace_back(c.rows()[size_t(c.rowIndex(i))].values[salesColumn].toString(), i);
    // The sort must be stable: where an employee number occurs twice in SALES, gather keeps the
    // first row it meets, which is then the earliest stored one.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
    std::vector<int> out;
    out.reserve(keyed.size());
    for (const auto &k : keyed)
        out.push_back(k.second);
    return out;
}

struct Employee {
    QString deptno;
    Decimal laboinsu, healinsu, retlabor;
    // oldmk is normalised to 0 or 1 when read. It can be 1 while active is false, for example for
    // an old-scheme employee who has left.
    int people2 = 0, people1 = 0, oldmk = 0;
    bool active = false;   // old-scheme, not left, paid, not on unpaid leave
};

struct Dependant {
    QString famidno, famp, famname;
};

struct Line {
    QString salesno, sitemno, deptno;
    Decimal price;
    bool item = true;   // false: an old-scheme employee's line without an item
};

// What the rules collected for one record before its shares are set.
struct Work {
    MonthlyRecord rec;
    // These record that a line of the kind was seen, which the sums cannot tell: health lines
    // adding up to zero still list the dependants.
    bool health = false, labour = false;
};

QString trimmedMonth(const QString &m) { return m.trimmed(); }

} // namespace

MonthlySettings MonthlySettings::fromFlags()
{
    MonthlySettings s;
    s.labCode = getmark(353, 3);
    s.healCode = getmark(356, 3);
    s.penCode = get2mark(360, 3);
    s.selfItem = get2mark(139, 6);
    // A rate text that does not parse falls back to a default Decimal, so the old-scheme
    // calculation still has a usable number.
    s.oldRate = Decimal::fromString(get2mark(134, 5).trimmed());
    if (!s.oldRate.isValid())
        s.oldRate = Decimal();
    s.additions = getNmark(u"3", 1, 1) == QLatin1String("1");
    s.prefix = recordPrefix();
    return s;
}

QString recordPrefix()
{
    const QString p = get2mark(82, 1).trimmed();
    return p.isEmpty() ? QStringLiteral("0") : p;
}

// Only an exact "1" turns serial numbers off; an empty flag or another value leaves them on.
bool serialRecordNumbers() { return get2mark(83, 1) != QLatin1String("1"); }

// Splits a health premium into equal parts for the employee and the charged dependants, and
// returns one entry per insured dependant. Only the first people2 dependants carry a part. With
// premium 900, people2 2 and three insured dependants, each part is 900 / 3 = 300 and the result
// is 300, 300, 0.
std::vector<Decimal> dependantShares(const Decimal &premium, int people2, int insuredDependants)
{
    std::vector<Decimal> out;
    if (insuredDependants <= 0)
        return out;
    // A negative count is taken as 0, which also keeps the divisor below from reaching zero at -1.
    const int charged = std::max(0, people2);
    const Decimal each = premium.isZero() ? Decimal() : (premium / Decimal(charged + 1)).round(0);
    for (int i = 0; i < insuredDependants; ++i)
        out.push_back(i < charged ? each : Decimal());
    return out;
}

// An empty result means either no records or a failed query. The error text is written only on
// failure, so callers pass an empty string and test it afterwards.
std::vector<StoredRecord> MonthlyRecords::stored(db::Database &db, const QString &month, QString *error)
{
    std::vector<StoredRecord> out;
    const std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT tradeno, salesno FROM %1 WHERE pmonth = ? ORDER BY tradeno").arg(db::Database::quote(u"HLT")),
                 {trimmedMonth(month)});
    if (!c) {
        if (error)
            *error = db.lastError();
        return out;
    }
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        out.push_back({v[0].toString().trimmed(), v[1].toString().trimmed()});
    }
    return out;
}

// Reads everything first, turns it into one ordered list of lines, applies one rule to each line
// and sets the shares last, when the sums are complete. On failure the error is filled and no
// records are returned; a month without lines gives an empty record list and no error.
MonthlyGather MonthlyRecords::gather(db::Database &db, const QString &month, const MonthlySettings &set,
                                     const QDate &today)
{
    MonthlyGather out;
    out.month = trimmedMonth(month);
    QString err;
    const std::optional<GradeTables> grades = GradeTables::load(db, &err);
    if (!grades) {
        out.error = err;
        return out;
    }
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), safam = db.tableDef(u"SAFAM"),
                                      itemb = db.tableDef(u"PAYITEMB"), itema = db.tableDef(u"PAYITEMA"),
                                      pay = db.tableDef(u"PAY");
    if (!sales || !safam || !itemb || !itema || !pay) {
        out.error = QStringLiteral("SALES, SAFAM, PAY, PAYITEMA, PAYITEMB");
        return out;
    }
    auto failed = [&] {
        out.error = db.lastError();
        return out;
    };
    out.existing = stored(db, out.month, &err);
    if (!err.isEmpty()) {
        out.error = err;
        return out;
    }

    const QString lab = set.labCode.trimmed(), heal = set.healCode.trimmed(), pen = set.penCode.trimmed(),
                  self = set.selfItem.trimmed();

    // The month's deduction lines of the four items, and their pay records' departments.
    const QList<db::Column> lineCols = columns(*itemb, {"tradeno", "salesno", "sitemno", "price"});
    // The query compares only the first three characters of the item number, so it can return more
    // lines than the rules further down accept.
    auto readLines = [&](QStringView table, bool withPension) -> std::optional<db::Cursor> {
        QString cond = QStringLiteral("substr(sitemno, 1, 3) IN (?, ?");
        QVariantList p{out.month, lab, heal};
        if (withPension) {
            cond += QStringLiteral(", ?) OR sitemno = ?");
            p << pen << self;
        } else {
            cond += u')';
        }
        // The item condition stands in brackets so that its OR cannot reach past the month filter.
        // The parameters must stay in the order month, labour, health, pension, self item.
        return db.query(QStringLiteral("SELECT %1 FROM %2 WHERE pmonth = ? AND (%3) ORDER BY \"_recno\"")
                            .arg(select(lineCols), db::Database::quote(table), cond),
                        p, lineCols);
    };
    const std::optional<db::Cursor> deductions = readLines(u"PAYITEMB", true);
    if (!deductions)
        return failed();
    std::optional<db::Cursor> additions;
    if (set.additions) {
        additions = readLines(u"PAYITEMA", false);
        if (!additions)
            return failed();
    }
    {
        const std::optional<db::Cursor> c =
            db.query(QStringLiteral("SELECT 1 FROM %1 WHERE pmonth = ? LIMIT 1").arg(db::Database::quote(u"PAY")), {out.month});
        if (!c)
            return failed();
        // Tells whether the month has pay records at all, independently of whether any of them has
        // an insurance line.
        out.payRecords = c->rowCount() > 0;
    }
    QHash<QString, QString> payDept;
    {
        const QList<db::Column> cols = columns(*pay, {"tradeno", "deptno"});
        // The pay records are found through the numbers on the month's item lines, not through the
        // month on PAY itself.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE tradeno IN (SELECT tradeno FROM %3 WHERE pmonth = ?)")
                          .arg(select(cols), db::Database::quote(u"PAY"), db::Database::quote(u"PAYITEMB"));
        QVariantList p{out.month};
        if (set.additions) {
            sql += QStringLiteral(" OR tradeno IN (SELECT tradeno FROM %1 WHERE pmonth = ?)").arg(db::Database::quote(u"PAYITEMA"));
            p << out.month;
        }
        const std::optional<db::Cursor> c = db.query(sql + QStringLiteral(" ORDER BY \"_recno\""), p, cols);
        if (!c)
            return failed();
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            // The first stored row of a pay number decides the department. A line whose number is
            // not found here gets an empty department.
            if (!payDept.contains(v[0].toString()))
                payDept.insert(v[0].toString(), v[1].toString());
        }
    }

    // Every employee once.
    QHash<QString, Employee> emps;
    std::vector<QString> oldScheme;
    {
        const QList<db::Column> cols = columns(*sales, {"salesno", "deptno", "laboinsu", "healinsu", "retlabor", "people2",
                                                        "people1", "oldmk", "leftdate", "paytype", "npaytype"});
        const std::optional<db::Cursor> c =
            db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"_recno\"").arg(select(cols), db::Database::quote(u"SALES")), {}, cols);
        if (!c)
            return failed();
        for (int i : byEmployee(*c, 0)) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            const QString no = v[0].toString();
            // A repeated employee number is skipped, so it adds neither a second entry nor a
            // second old-scheme line.
            if (emps.contains(no))
                continue;
            Employee e;
            e.deptno = v[1].toString();
            e.laboinsu = dec(v[2]);
            e.healinsu = dec(v[3]);
            e.retlabor = dec(v[4]);
            e.people2 = whole(v[5]);
            e.people1 = whole(v[6]);
            e.oldmk = dec(v[7]).isZero() ? 0 : 1;
            // Active decides only who gets an extra line without an item. The rule selection below
            // looks at oldmk alone.
            e.active = e.oldmk && !v[8].toDate().isValid() && whole(v[9]) != 4 && !v[10].toBool();
            if (e.active)
                oldScheme.push_back(no);
            emps.insert(no, e);
        }
    }

    // The insured dependants, in line order per employee.
    QHash<QString, std::vector<Dependant>> deps;
    {
        const QList<db::Column> cols = columns(*safam, {"salesno", "famidno", "famp", "famname"});
        // The line order decides who pays: dependantShares charges the first people2 entries and
        // gives the rest zero.
        const std::optional<db::Cursor> c =
            db.query(QStringLiteral("SELECT %1 FROM %2 WHERE faminsu <> 0 ORDER BY line_no, \"_recno\"")
                         .arg(select(cols), db::Database::quote(u"SAFAM")),
                     {}, cols);
        if (!c)
            return failed();
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            deps[v[0].toString()].push_back({v[1].toString(), v[2].toString(), v[3].toString()});
        }
    }

    // The lines in the order of the rules: deductions, old-scheme employees, additions.
    std::vector<Line> lines;
    auto take = [&](const db::Cursor &c) {
        for (int i : byEmployee(c, 1)) {
            const QList<QVariant> &v = c.rows()[size_t(c.rowIndex(i))].values;
            lines.push_back({v[1].toString(), v[2].toString(), payDept.value(v[0].toString()), dec(v[3]), true});
        }
    };
    // The order matters because every accepted line overwrites the record's department, so the
    // last one wins. It also fixes the order of the records, which follows each employee's first
    // accepted line.
    take(*deductions);
    // These lines come from no pay record, so they take the department from the employee data.
    for (const QString &no : oldScheme)
        lines.push_back({no, QString(), emps.value(no).deptno, Decimal(), false});
    if (additions)
        take(*additions);
    if (lines.empty())
        return out;

    const LaborRates lr = grades->laborRates();
    const HealthRates hr = grades->healthRates();
    std::vector<Work> work;
    QHash<QString, size_t> index;
    // Stands in for an employee number missing from SALES, so its pay lines still give a record,
    // with default wages and head counts.
    const Employee none;
    for (const Line &l : lines) {
        const Employee &e = emps.contains(l.salesno) ? *emps.constFind(l.salesno) : none;
        const QString item = l.sitemno.trimmed();
        enum { Health, Labour, Pension, Self, Old, Ignore } rule = Ignore;
        // The first matching rule wins. The tests for an empty code keep a line with a blank item
        // number from matching a setting that is blank.
        if (l.item && !heal.isEmpty() && item == heal)
            rule = Health;
        else if (l.item && !lab.isEmpty() && item == lab)
            rule = Labour;
        else if (l.item && !pen.isEmpty() && l.sitemno.left(3).trimmed() == pen && item != self)
            rule = Pension;
        else if (l.item && !self.isEmpty() && item == self)
            rule = Self;
        else if (e.oldmk)
            rule = Old;
        if (rule == Ignore)
            continue;
        // The hash holds positions in work, not pointers, since emplace_back may move the
        // elements. For the same reason the reference w is taken only after the record has been
        // added.
        auto it = index.constFind(l.salesno);
        if (it == index.constEnd()) {
            it = index.insert(l.salesno, work.size());
            work.emplace_back();
        }
        Work &w = work[*it];
        MonthlyRecord &r = w.rec;
        r.datadate = today;
        r.salesno = l.salesno;
        r.deptno = l.deptno;
        r.pmonth = out.month;
        r.laboinsu = e.laboinsu;
        r.healinsu = e.healinsu;
        r.people2 = e.people2;
        r.people1 = e.people1;
        switch (rule) {
        case Health:
            // Several health lines of a month add up; the dependants are listed once.
            r.healp += l.price;
            // The lines are numbered from 1, and their cost stays open until the whole premium is
            // known.
            if (!w.health) {
                w.health = true;
                int n = 0;
                for (const Dependant &d : deps.value(l.salesno))
                    r.lines.push_back({++n, l.salesno, d.famidno, d.famp, d.famname, Decimal()});
            }
            break;
        case Labour:
            r.labop += l.price;
            w.labour = true;
            break;
        case Pension:
            r.retlabm += l.price;
            // oldmk is set only by the pension rules, so a record with just health or labour lines
            // keeps its default.
            r.oldmk = e.oldmk;
            break;
        case Self:
            r.retlabself += l.price;
            r.oldmk = e.oldmk;
            break;
        case Old:
            // Assigned, not added: repeated lines give the same amount, and pension sums collected
            // earlier for the employee are replaced. With retlabor 40000 and a rate of 2 the
            // result is 40000 * 2 / 100 = 800.
            r.retlabm = (e.retlabor * set.oldRate / Decimal(100)).round(0);
            r.oldmk = e.oldmk;
            break;
        case Ignore:
            break;
        }
    }

    // The shares depend on the month's totals, so they are worked out only after the last line has
    // been added.
    for (Work &w : work) {
        MonthlyRecord &r = w.rec;
        // Pay lines without an employee number were collected under a blank key and are dropped
        // here.
        if (r.salesno.trimmed().isEmpty())
            continue;
        if (w.health) {
            r.hcomcost = r.healp.isZero() ? Decimal() : healthPremiums(r.healinsu, Decimal(), hr).comcost;
            // The result has exactly as many entries as r.lines, which the loop below relies on
            // for its index.
            const std::vector<Decimal> shares = dependantShares(r.healp, r.people2, int(r.lines.size()));
            for (size_t i = 0; i < r.lines.size(); ++i)
                r.lines[i].famcost = shares[i];
        }
        if (w.labour) {
            const LaborShares s = laborShares(r.laboinsu, lr);
            // When the amount withheld differs from the employee share of the wage, the employer
            // share is scaled in proportion. With shares of 900 and 3150 and 450 withheld, it
            // becomes 3150 * 450 / 900 = 1575. A zero employee share skips the division and takes
            // the employer share as it is.
            r.lcomcost = (!s.employee.isZero() && r.labop != s.employee) ? (s.employer * r.labop / s.employee).round(0)
                                                                          : s.employer;
        }
        out.records.push_back(std::move(r));
    }
    return out;
}

// Saves the gathered records under new numbers. With Replace the month's stored records go first;
// otherwise employees who already have one are left out and counted. Any failure returns an error
// with all counts at zero.
MonthlyResult MonthlyRecords::write(db::Database &db, const MonthlyGather &g, ExistingRecords existing,
                                    const MonthlySettings &set)
{
    MonthlyResult res;
    const std::optional<db::TableDef> hlt = db.tableDef(u"HLT"), item = db.tableDef(u"HLTITEM");
    if (!hlt || !item) {
        res.error = QStringLiteral("HLT, HLTITEM");
        return res;
    }
    // Marks each column as updatable and maps it to the table field of the same name, so that the
    // empty cursors can be saved to their base tables.
    auto writable = [](QList<db::Column> cols) {
        for (db::Column &c : cols) {
            c.updatable = true;
            c.targetField = c.name;
        }
        return cols;
    };
    db::Cursor h(writable(hlt->fields)), it(writable(item->fields));
    h.baseTable = QStringLiteral("HLT");
    it.baseTable = QStringLiteral("HLTITEM");
    h.buffering = it.buffering = db::Buffering::Table;
    const QString q = db::Database::quote(u"HLT"), qi = db::Database::quote(u"HLTITEM");

    // Inside the transaction: the month's records as they stand now, replaced
    // or kept; the numbers drawn; the rows buffered for the write.
    auto fill = [&]() -> bool {
        QString err;
        // Read again here because the month may have changed since gather; g.existing is not
        // consulted.
        const std::vector<StoredRecord> now = stored(db, g.month, &err);
        if (!err.isEmpty()) {
            res.error = err;
            return false;
        }
        QSet<QString> keep;
        if (existing == ExistingRecords::Replace && !now.empty()) {
            // The lines must go before the records: their delete finds the numbers through HLT,
            // and with the records gone it would match nothing.
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (SELECT tradeno FROM %2 WHERE pmonth = ?)").arg(qi, q), {g.month})
                || !db.exec(QStringLiteral("DELETE FROM %1 WHERE pmonth = ?").arg(q), {g.month})) {
                res.error = db.lastError();
                return false;
            }
            res.replaced = int(now.size());
        } else {
            // Stored numbers come back trimmed, so the gathered number is trimmed as well before
            // the comparison below.
            for (const StoredRecord &s : now)
                keep.insert(s.salesno);
        }
        std::vector<const MonthlyRecord *> todo;
        for (const MonthlyRecord &r : g.records) {
            if (keep.contains(r.salesno.trimmed()))
                ++res.leftOut;
            else
                todo.push_back(&r);
        }
        if (todo.empty())
            return true;
        // Drawn in one block after the kept employees are filtered out, so none is requested for a
        // record that is not written.
        const std::optional<QStringList> numbers =
            db::takeNumbers(db, u"SEQNO", u"hltseqno", set.prefix.left(1), int(todo.size()));
        if (!numbers) {
            res.error = db.lastError().isEmpty() ? QStringLiteral("hltseqno") : db.lastError();
            return false;
        }
        for (size_t n = 0; n < todo.size(); ++n) {
            const MonthlyRecord &r = *todo[n];
            // The record and its dependant lines share this number, and both deletes of HLTITEM
            // depend on that link.
            const QString no = numbers->at(int(n));
            h.appendBlank();
            h.setValue(u"tradeno", no);
            h.setValue(u"datadate", r.datadate);
            h.setValue(u"salesno", r.salesno);
            h.setValue(u"deptno", r.deptno);
            h.setValue(u"pmonth", r.pmonth);
            h.setValue(u"hcomcost", var(r.hcomcost));
            h.setValue(u"lcomcost", var(r.lcomcost));
            h.setValue(u"healp", var(r.healp));
            h.setValue(u"labop", var(r.labop));
            h.setValue(u"oldmk", var(Decimal(r.oldmk)));
            h.setValue(u"retlabm", var(r.retlabm));
            h.setValue(u"retlabself", var(r.retlabself));
            h.setValue(u"laboinsu", var(r.laboinsu));
            h.setValue(u"healinsu", var(r.healinsu));
            h.setValue(u"people2", var(Decimal(r.people2)));
            h.setValue(u"people1", var(Decimal(r.people1)));
            for (const MonthlyLine &l : r.lines) {
                // Lines numbered 0 are not stored; those from gather start at 1.
                if (l.line_no == 0)
                    continue;
                it.appendBlank();
                it.setValue(u"tradeno", no);
                it.setValue(u"line_no", var(Decimal(l.line_no)));
                it.setValue(u"salesno", r.salesno);
                it.setValue(u"pmonth", r.pmonth);
                it.setValue(u"famidno", l.famidno);
                it.setValue(u"famp", l.famp);
                it.setValue(u"famname", l.famname);
                it.setValue(u"famcost", var(l.famcost));
            }
        }
        res.written = int(todo.size());
        return true;
    };
    const std::vector<bool> ok = db::saveAllChecked(db, {&h, &it}, db::WriteMode::Forced, fill, true);
    // Both cursors must report success; a result list of any other length counts as a failure too.
    if (ok.size() == 2 && ok[0] && ok[1])
        return res;
    // A message set inside fill is more specific and is kept; the database error is used only when
    // there is none.
    if (res.error.isEmpty())
        res.error = db.lastError().isEmpty() ? QStringLiteral("write failed") : db.lastError();
    // fill sets the counts before the rows are saved, so they must be cleared when the save fails.
    res.written = res.replaced = res.leftOut = 0;
    return res;
}

// Returns the number of the month's records found and deleted, 0 when there are none, or -1 on
// failure. The error text is written only on failure.
int MonthlyRecords::deleteMonth(db::Database &db, const QString &month, QString *error)
{
    const QString m = trimmedMonth(month);
    const QString q = db::Database::quote(u"HLT"), qi = db::Database::quote(u"HLTITEM");
    auto fail = [&] {
        // The error is copied before the rollback, which could replace it.
        if (error)
            *error = db.lastError();
        db.rollback();
        return -1;
    };
    if (!db.transaction())
        return fail();
    // Counted inside the transaction, before the deletes, because afterwards the records are no
    // longer there to count.
    const std::optional<db::Cursor> n = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE pmonth = ?").arg(q), {m});
    if (!n)
        return fail();
    const int count = n->value(0).toInt();
    if (count == 0) {
        // Nothing was changed, but the open transaction still has to be ended.
        db.rollback();
        return 0;
    }
    // Every record and line bearing a number of the month's records.
    if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (SELECT tradeno FROM %2 WHERE pmonth = ?)").arg(qi, q), {m})
        || !db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (SELECT tradeno FROM %1 WHERE pmonth = ?)").arg(q), {m}))
        return fail();
    if (!db.commit())
        return fail();
    return count;
}

} // namespace qevra::insurance
