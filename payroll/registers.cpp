/*
 * Builds the payroll register and its summary as report runs whose rows are read from the database
 * on demand, and picks layouts and department groups for related reports. buildRegister() writes
 * the SQL once, counts the records of the runs and collects headings and other named values;
 * RegisterRows later executes that SQL and merges the pay records with their item lines. The merge
 * relies on the statements sharing one filter, one parameter list and one ORDER BY. The column
 * functions turn an item code into a position, and those positions must agree with the field
 * lists.
 */
#include "payroll/registers.h"

#include "payroll/readfields.h"
#include "admin/footers.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "output/streamedrows.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

#include <QHash>
#include <algorithm>

namespace qevra::payroll {

namespace {

using db::Database;
using namespace readfields;

// The first three characters of a code as stored (six, blank-padded).
QString firstThree(QStringView code) { return cp950::left(cp950::padRight(code, 6), 3); }

// The first column whose codes hold the line's first three characters, else
// `other`; a blank slot matches nothing.
int matchColumn(QStringView sitemno, const std::vector<std::vector<const QString *>> &columns, int other)
{
    // Both sides are brought to three characters, so slot A1 matches a code A1 stored with blanks
    // after it, and a code A01B falls under slot A01. Without the trimmed() test an unset slot
    // would pad to three blanks and claim lines with a blank code. When two columns hold the same
    // slot, the earlier one wins.
    const QString c = firstThree(sitemno);
    for (size_t i = 0; i < columns.size(); ++i)
        for (const QString *s : columns[i])
            if (!s->trimmed().isEmpty() && c == cp950::padRight(*s, 3))
                return int(i);
    return other;
}

// A PAY record while its row is put together. The column functions supply the indexes into add and
// ded; the summary uses the first six places of ded and leaves add alone.
struct Record {
    QString tradeno, salesno, deptno, deptname, pmonth;
    QDate tradedate;
    Decimal amounta, amountb, amount, tax, tamount;
    Decimal add[8], ded[8];
};

// read() fills this by position with trantype last, although the query returns trantype between
// the names and posin. Reordering the members would put values in the wrong fields.
struct Employee {
    QString salesname, esalesname, posin, jobno;
    int trantype = 0;
};

} // namespace

// Takes the flags as they stand at the call. buildRegister() copies the result, so a later change
// of a flag does not reach the columns of a report already built.
RegisterSlots RegisterSlots::fromFlags()
{
    RegisterSlots s;
    for (int i = 0; i < 4; ++i) {
        // The slots lie three apart: basepay is read at 290, 293, 296 and 299, allot at 302, 305,
        // 308 and 311.
        s.basepay[i] = getmark(290 + 3 * i, 3);
        s.allot[i] = getmark(302 + 3 * i, 3);
    }
    s.workpay = getmark(371, 3);
    s.gpay = getmark(329, 3);
    s.tpay = getmark(374, 3);
    s.wapay = getmark(377, 3);
    s.qtypay = getmark(380, 3);
    s.sday = getmark(320, 3);
    s.eday = getmark(323, 3);
    s.ptax = getmark(359, 3);
    s.labor = getmark(353, 3);
    s.health = getmark(356, 3);
    s.borrow = getmark(368, 3);
    s.later = getmark(314, 3);
    s.byPayDate = getmark(248, 1) == QLatin1String("0");
    return s;
}

// A name's position here is both the number additionColumn() returns and the index into
// Record::add, so the three have to change together.
const QStringList &registerAdditionColumns()
{
    static const QStringList c = names({"basepay", "workpay", "gpay", "tpay", "wapay", "allot", "qtypay", "othera"});
    return c;
}
// Eight names for the eight places of Record::ded: deductionColumn() returns 0 for sday, up to 6
// for later, and 7 for otherb.
const QStringList &registerDeductionColumns()
{
    static const QStringList c = names({"sday", "eday", "ptax", "labor", "health", "borrow", "later", "otherb"});
    return c;
}
// Leaves out sday and eday, so the numbers differ from those of the deduction list: ptax is 0 here
// and 2 there.
const QStringList &summaryColumns()
{
    static const QStringList c = names({"ptax", "labor", "health", "borrow", "later", "other"});
    return c;
}

// The four basepay slots share column 0 and the four allot slots column 5, so their lines add up
// to one figure. A code that fits no slot goes to 7, othera.
int additionColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno,
                       {{&s.basepay[0], &s.basepay[1], &s.basepay[2], &s.basepay[3]},
                        {&s.workpay},
                        {&s.gpay},
                        {&s.tpay},
                        {&s.wapay},
                        {&s.allot[0], &s.allot[1], &s.allot[2], &s.allot[3]},
                        {&s.qtypay}},
                       7);
}

int deductionColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno, {{&s.sday}, {&s.eday}, {&s.ptax}, {&s.labor}, {&s.health}, {&s.borrow}, {&s.later}}, 7);
}

// A line that fits only sday or eday lands in 5, other, along with the unmatched codes, so the six
// columns still take in all deduction lines.
int summaryColumn(const RegisterSlots &s, QStringView sitemno)
{
    return matchColumn(sitemno, {{&s.ptax}, {&s.labor}, {&s.health}, {&s.borrow}, {&s.later}}, 5);
}

// The sequence is a contract with RegisterRows::read(), which appends values by position without
// names: 32 for the register, 21 for the summary. A field added or moved here needs the same
// change there.
const QStringList &registerFields(RegisterKind kind)
{
    static const QStringList reg = [] {
        QStringList f = names({"tradeno", "tradedate", "salesno", "salesname", "esalesname", "deptno", "deptname"});
        f << registerAdditionColumns() << QStringLiteral("amounta");
        f << registerDeductionColumns() << QStringLiteral("amountb");
        f << names({"amount", "tamount", "tax", "trantype", "posin", "jobno", "jobgrade"});
        return f;
    }();
    static const QStringList sum = [] {
        QStringList f = names({"deptno", "deptname", "tradedate", "salesno", "salesname", "esalesname", "amount"});
        f << summaryColumns();
        f << names({"tamount", "amountb", "amounta", "tax", "trantype", "posin", "jobno", "jobgrade"});
        return f;
    }();
    return kind == RegisterKind::Register ? reg : sum;
}

namespace {

// What the rows of a register read, shared by its runs: the records of the
// selection (the first of each number) with their employee, in print order,
// and their lines in the same order, each with its record's row id.
struct RegisterReads {
    RegisterKind kind = RegisterKind::Register;
    RegisterSlots codes;
    QString records, additions, deductions;   // no additions for the summary
    // These describe the select items by position and must follow the order in which
    // buildRegister() writes them into the statements.
    QList<db::Column> recordColumns, lineColumns;
    QVariantList params;                      // of each statement, before a department's
    QHash<QString, QString> grades;           // job grades, the first row of a number
};

// A run's rows, read in print order as the report asks for them.
class RegisterRows final : public output::StreamedRows {
public:
    // The rows keep a reference to `db`, which must outlive them, while the pointer keeps the
    // shared reads alive. The base is initialised before m_reads takes over the pointer, so
    // reads->kind can still be read there.
    RegisterRows(db::Database &db, std::shared_ptr<const RegisterReads> reads, std::optional<QString> deptno, int count)
        : StreamedRows(registerFields(reads->kind), count), m_db(db), m_reads(std::move(reads)), m_deptno(std::move(deptno))
    {
    }

private:
    struct Reading {
        db::RowReader records;
        std::optional<db::RowReader> additions;
        db::RowReader deductions;
        bool moreA = false, moreB = false;   // the reader holds a line not taken yet
    };

    db::Database &m_db;
    std::shared_ptr<const RegisterReads> m_reads;
    std::optional<QString> m_deptno;
    // Mutable because the const restart(), next() and end() work on the readers. It is null before
    // restart() and after end(), and next() then gives false.
    mutable std::unique_ptr<Reading> m_in;
    // Kept across restarts, which is sound because the slots these answers depend on are const in
    // m_reads.
    mutable QHash<QString, int> m_addAt, m_dedAt;   // a code's column, found once a code

    void end() const override { m_in.reset(); }
    bool next(QVariantList *v) const override { return m_in && read(v); }

    // Opens the statements from the top, so the rows can be read again. The line readers move to
    // their first line at once, because read() compares the line in hand with the current record;
    // the record reader waits for read() to advance it.
    void restart() const override
    {
        const RegisterReads &q = *m_reads;
        QVariantList params = q.params;
        // The department's placeholder comes last in the records, additions and deductions
        // statements alike, so its value goes after the period's.
        if (m_deptno)
            params << *m_deptno;
        m_in.reset(new Reading{db::RowReader(m_db, q.records, params, q.recordColumns),
                               std::nullopt, db::RowReader(m_db, q.deductions, params, q.lineColumns)});
        if (!q.additions.isEmpty()) {
            m_in->additions.emplace(m_db, q.additions, params, q.lineColumns);
            m_in->moreA = m_in->additions->next();
        }
        m_in->moreB = m_in->deductions.next();
    }

    // The next record's row; false at the end or when a read failed.
    bool read(QVariantList *v) const
    {
        const RegisterReads &q = *m_reads;
        const bool summary = q.kind == RegisterKind::Summary;
        db::RowReader &in = m_in->records;
        if (!in.next())
            return false;
        Record r;
        // Positions follow recordColumns: 0 to 9 are the PAY fields, 10 the record's row id, 11
        // the SALES row id and 12 to 16 the employee fields.
        r.tradeno = textOf(in.value(0));
        r.tradedate = in.value(1).toDate();
        r.salesno = textOf(in.value(2));
        r.deptno = textOf(in.value(3));
        r.deptname = textOf(in.value(4));
        r.amounta = decOf(in.value(5));
        r.amountb = decOf(in.value(6));
        r.amount = decOf(in.value(7));
        r.tax = decOf(in.value(8));
        r.tamount = decOf(in.value(9));
        const qint64 key = in.integer64(10);
        // The LEFT JOIN leaves the SALES row id null when no employee is found, which tells a
        // missing employee from one whose fields are blank.
        const bool known = !in.isNull(11);
        Employee e;
        if (known)
            e = {textOf(in.value(12)), textOf(in.value(13)), textOf(in.value(15)), textOf(in.value(16)),
                 decOf(in.value(14)).toString().toInt()};
        // Its lines, each to its column.
        for (const bool deductions : {false, true}) {
            db::RowReader *lines = deductions ? &m_in->deductions : m_in->additions ? &*m_in->additions : nullptr;
            if (!lines)
                continue;
            bool &more = deductions ? m_in->moreB : m_in->moreA;
            // A merge of two sorted streams. With records 7, 3 and lines of 7, 7, 3, the first
            // call adds two lines and holds the third, which the next call takes. A record without
            // lines takes nothing and leaves the held line for a later one. If the statements were
            // sorted differently, a held line whose record had passed would block all lines behind
            // it.
            while (more && lines->integer64(2) == key) {
                const QString code = lines->value(0).toString();
                QHash<QString, int> &seen = deductions ? m_dedAt : m_addAt;
                auto it = seen.constFind(code);
                if (it == seen.constEnd())
                    it = seen.insert(code, !deductions ? additionColumn(q.codes, code)
                                                       : summary ? summaryColumn(q.codes, code)
                                                                 : deductionColumn(q.codes, code));
                (deductions ? r.ded : r.add)[*it] += decOf(lines->value(1));
                more = lines->next();
            }
            // next() also gives false when a read fails, and the sums may then be short, so the
            // row is given up instead of being returned with partial figures.
            if (!lines->ok())
                return false;
        }
        // Types 2 and 3 get a star; another type, such as 1, or a missing employee gives an empty
        // text.
        const QString trantype = known && (e.trantype == 2 || e.trantype == 3) ? QStringLiteral("*") : QString();
        // Without an employee posin, jobno and jobgrade are null values, while the two names are
        // empty texts. A known jobno that has no JOBGRADE row leaves jobgrade null as well.
        const QVariant posin = known ? QVariant(cp950::left(e.posin, 30)) : QVariant();
        const QVariant jobno = known ? QVariant(e.jobno) : QVariant();
        QVariant jobgrade;
        if (known && q.grades.contains(e.jobno))
            jobgrade = cp950::left(q.grades.value(e.jobno), summary ? 20 : 30);
        const QString name = known ? cp950::left(e.salesname, 20) : QString();
        const QString ename = known ? cp950::left(e.esalesname, 40) : QString();
        v->reserve(32);
        if (!summary) {
            *v << r.tradeno << r.tradedate << r.salesno << name << ename << r.deptno << r.deptname;
            for (const Decimal &d : r.add)
                *v << dec(d);
            *v << dec(r.amounta);
            for (const Decimal &d : r.ded)
                *v << dec(d);
            *v << dec(r.amountb) << dec(r.amount) << dec(r.tamount) << dec(r.tax);
        } else {
            *v << r.deptno << r.deptname << r.tradedate << r.salesno << name << ename << dec(r.amount);
            for (int i = 0; i < 6; ++i)
                *v << dec(r.ded[i]);
            *v << dec(r.tamount) << dec(r.amountb) << dec(r.amounta) << dec(r.tax);
        }
        *v << trantype << posin << jobno << jobgrade;
        return true;
    }
};

// Describes a select item that is no table field, such as a row id under an alias or a COUNT, so
// that the cursor and the readers have a column for it.
db::Column integerColumn(const char *name)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Integer;
    c.width = 10;
    return c;
}

} // namespace

// Prepares what the runs share and then creates them; their rows are not queried until a run is
// read. Failures go through fail(), which sets `*error` if one was given and returns none. A
// selection without records is a success with an empty report.
std::optional<RegisterReport> buildRegister(db::Database &db, RegisterKind kind, const RegisterSelection &sel,
                                            const RegisterSlots &codes, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<RegisterReport> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // A copy, so switching byMonth off does not touch the caller's selection.
    PaySelection period = sel.period;
    period.byMonth = false;
    const bool summary = kind == RegisterKind::Summary;
    auto reads = std::make_shared<RegisterReads>();
    reads->kind = kind;
    reads->codes = codes;

    // The records: the first of each number among those selected, with the
    // first SALES row of the employee, in the chosen order; created in
    // employee order (then pay date and number), on which the others are stable.
    const QStringList payFields = names({"tradeno", "tradedate", "salesno", "deptno", "deptname", "amounta", "amountb",
                                         "amount", "tax", "tamount"});
    const QStringList salesFields = names({"salesname", "esalesname", "trantype", "posin", "jobno"});
    const auto payCols = columnsOf(db, u"PAY", payFields);
    const auto salesCols = columnsOf(db, u"SALES", salesFields);
    const auto payDef = db.tableDef(u"PAY");
    if (!payCols || !payDef)
        return fail(QStringLiteral("PAY: not in the catalogue"));
    if (!salesCols)
        return fail(QStringLiteral("SALES: not in the catalogue"));
    QVariantList inner;
    // The period test is written twice, for p and for the inner d, with the values of each in a
    // list of their own. In the SQL the p test stands before the d test, so the lists are joined
    // in that order; swapped, the values would bind to the wrong placeholders.
    const QString where = period.condition(db, QStringLiteral("p"), &reads->params);
    const QString firsts = period.condition(db, QStringLiteral("d"), &inner);
    reads->params += inner;
    const QString pay = Database::quote(QStringLiteral("PAY")), sales = Database::quote(QStringLiteral("SALES")),
                  recno = Database::quote(QStringLiteral("_recno"));
    // Of the selected records with one number, the one with the lowest row id stays: if rows 5 and
    // 9 share a number and both fit the period, 5 is kept. If only 9 fits, 9 is kept, because the
    // inner query applies the period test too.
    const QString selected = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %3 d WHERE %5 AND d.%2 < p.%2 AND %4)")
                                 .arg(where, recno, pay, firsts, db.sameCode(QStringLiteral("d.tradeno"), QStringLiteral("p.tradeno")));
    // The index needs no test, since the names passed are among payFields, which columnsOf() has
    // already found in PAY.
    auto field = [&](const char *name) -> db::Column { return payDef->fields.at(payDef->indexOf(QString::fromLatin1(name))); };
    const QString bySalesno = db.orderExpression(field("salesno"), QStringLiteral("p.salesno")),
                  byTradeno = db.orderExpression(field("tradeno"), QStringLiteral("p.tradeno")),
                  byDeptno = db.orderExpression(field("deptno"), QStringLiteral("p.deptno"));
    // Ends with the row id, so no two records tie, and the separately run record and line
    // statements deliver their records in one sequence.
    const QString created = QStringLiteral("%1, p.tradedate, %2, p.%3").arg(bySalesno, byTradeno, recno);
    // 2 sorts by employee, 3 by department and then employee, and other values by pay date first.
    // `created` settles the ties in all three.
    QString order = sel.order == 2 ? created
                  : sel.order == 3 ? byDeptno + QStringLiteral(", ") + created
                                   : QStringLiteral("p.tradedate, ") + created;
    // A run a department: its records, in the chosen order.
    const QString department = QStringLiteral("COALESCE(RTRIM(p.deptno), '')");
    const QString part = sel.byDepartment ? QStringLiteral(" AND %1 = ?").arg(department) : QString();
    // Joins the SALES row with the lowest row id for a code. Were two rows with the same salesno
    // both joined, the record would come out twice, and the number of rows would no longer agree
    // with the COUNT query below, which does not join SALES.
    const QString employee = QStringLiteral("LEFT JOIN %2 s ON %3 AND NOT EXISTS (SELECT 1 FROM %2 f WHERE %4 AND f.%1 < s.%1)")
                                 .arg(recno, sales, db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("p.salesno")),
                                      db.sameCode(QStringLiteral("f.salesno"), QStringLiteral("s.salesno")));
    QStringList employeeSelect;
    for (const QString &f : salesFields)
        employeeSelect << QStringLiteral("s.%1 AS s_%2").arg(Database::quote(f), f);
    reads->recordColumns = *payCols;
    // The list repeats the order of the select below: PAY fields, rowkey, s_rowkey, then the s_
    // fields. read() picks values by number, so all three places must change together.
    reads->recordColumns << integerColumn("rowkey") << integerColumn("s_rowkey");
    for (db::Column c : *salesCols) {
        c.name = QStringLiteral("s_") + c.name;
        reads->recordColumns << c;
    }
    reads->records = QStringLiteral("SELECT %1, p.%2 AS rowkey, s.%2 AS s_rowkey, %3 FROM %4 p %5 WHERE %6%7 ORDER BY %8")
                         .arg(selectList(QStringLiteral("p"), payFields), recno, employeeSelect.join(QStringLiteral(", ")), pay,
                              employee, selected, part, order);
    {
        const auto cols = columnsOf(db, u"PAYITEMB", names({"sitemno", "price"}));
        if (!cols)
            return fail(QStringLiteral("PAYITEMB: not in the catalogue"));
        // Both item tables are read with these columns, taken from the definition of PAYITEMB.
        reads->lineColumns = *cols;
        reads->lineColumns << integerColumn("rowkey");
        // The line statements repeat the filter, department part and order of the records
        // statement, which the merge in read() depends on. For the summary the additions text
        // stays empty, and restart() takes that as the sign to open no reader for it.
        for (const QString &table : {QStringLiteral("PAYITEMA"), QStringLiteral("PAYITEMB")}) {
            if (summary && table == u"PAYITEMA")
                continue;
            (table == u"PAYITEMA" ? reads->additions : reads->deductions) =
                QStringLiteral("SELECT i.sitemno, i.price, p.%1 AS rowkey FROM %2 i JOIN %3 p ON p.tradeno = i.tradeno "
                               "WHERE %4%5 ORDER BY %6")
                    .arg(recno, Database::quote(table), pay, selected, part, order);
        }
    }

    // How many, one run or one a department (in the order of their codes).
    std::vector<std::pair<QString, int>> runs;
    {
        // Without departments, COUNT(*) still returns one row when nothing is selected, hence the
        // test for n above 0. The statement has no department placeholder, so reads->params fits
        // as it is.
        auto counts = db.query(QStringLiteral("SELECT %1 AS deptno, COUNT(*) AS n FROM %2 p WHERE %3%4")
                                   .arg(sel.byDepartment ? department : QStringLiteral("''"), pay, selected,
                                        sel.byDepartment ? QStringLiteral(" GROUP BY ") + department : QString()),
                               reads->params, QList<db::Column>{field("deptno"), integerColumn("n")});
        if (!counts)
            return fail(QStringLiteral("PAY: ") + db.lastError());
        for (const db::Cursor::Row &row : counts->rows())
            if (const int n = row.values.at(1).toInt(); n > 0)
                runs.emplace_back(textOf(row.values.at(0)), n);
        // The runs follow the order of cp950::compare(), whatever order the database returns the
        // groups in.
        std::stable_sort(runs.begin(), runs.end(),
                         [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
    }
    if (runs.empty())
        return RegisterReport{};

    // The job grades.
    {
        // Read in row id order, so the contains() test below keeps the earliest grade of a job
        // number.
        auto jg = db.query(QStringLiteral("SELECT jobno, jobgrade FROM %1 ORDER BY %2")
                               .arg(Database::quote(QStringLiteral("JOBGRADE")), recno),
                           {}, *columnsOf(db, u"JOBGRADE", names({"jobno", "jobgrade"})));
        if (!jg)
            return fail(QStringLiteral("JOBGRADE: ") + db.lastError());
        for (const db::Cursor::Row &row : jg->rows()) {
            const QString no = textOf(row.values.at(0));
            if (!reads->grades.contains(no))
                reads->grades.insert(no, textOf(row.values.at(1)));
        }
    }

    // The named values.
    QVariantHash values;
    const admin::FooterLines footer = admin::readFooter(db, summary ? 156 : 159);
    if (!footer.ok)
        return fail(QStringLiteral("SASIG: ") + footer.error);
    values.insert(footer.values());
    QString lcMonth;
    // Only a one-day period gets a month; a longer one leaves the text empty. By pay date it is
    // that day's month in two digits, so a day in March gives 03; otherwise it is the record's own
    // pmonth.
    if (period.from.isValid() && period.from == period.to) {
        if (codes.byPayDate) {
            lcMonth = QStringLiteral("%1").arg(period.from.month(), 2, 10, QLatin1Char('0'));
        } else {
            // The month of the first record in employee order.
            db::RowReader first(db, QStringLiteral("SELECT p.pmonth FROM %1 p WHERE %2 ORDER BY %3")
                                        .arg(pay, selected, created),
                                reads->params, *columnsOf(db, u"PAY", names({"pmonth"})));
            if (first.next())
                lcMonth = cp950::padRight(first.value(0).toString(), 8);
            else if (!first.ok())
                return fail(QStringLiteral("PAY: ") + first.error());
        }
    }
    values.insert(QStringLiteral("lcMonth"), lcMonth);
    {
        auto items = db.query(QStringLiteral("SELECT sitemno, itemname FROM %1 ORDER BY %2")
                                  .arg(Database::quote(QStringLiteral("SITEM")), Database::quote(QStringLiteral("_recno"))),
                              {}, *columnsOf(db, u"SITEM", names({"sitemno", "itemname"})));
        if (!items)
            return fail(QStringLiteral("SITEM: ") + db.lastError());
        QHash<QString, QString> itemNames;
        // In code order, the first of a code.
        std::vector<std::pair<QString, QString>> sorted;
        for (const db::Cursor::Row &row : items->rows())
            sorted.emplace_back(row.values.at(0).toString().trimmed(), textOf(row.values.at(1)));
        // The sort is stable, so rows with equal codes stay in row id order and the earliest name
        // is the one kept.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
        for (const auto &[code, name] : sorted)
            if (!itemNames.contains(code))
                itemNames.insert(code, name);
        // Looks up the whole trimmed code, unlike matchColumn(), which compares three characters.
        // Lines coded A01B may add to the column of slot A01, but the heading is the name of item
        // A01. An unset slot or an unknown code gives an empty heading.
        auto heading = [&](const char *name, const QString &slot) {
            const QString code = slot.trimmed();
            values.insert(QLatin1String(name), code.isEmpty() ? QString() : itemNames.value(code));
        };
        heading("cTaxn", codes.ptax);
        heading("cLaborn", codes.labor);
        heading("cHealthn", codes.health);
        heading("cBorrown", codes.borrow);
        heading("cLatern", codes.later);
        // The summary has no columns of its own for these items, so it gets no headings for them.
        if (!summary) {
            heading("cSdayn", codes.sday);
            heading("cEdayn", codes.eday);
            heading("cWorkpayn", codes.workpay);
            heading("cGpayn", codes.gpay);
            heading("cTpayn", codes.tpay);
            heading("cWapayn", codes.wapay);
            heading("cQtypayn", codes.qtypay);
        }
    }
    values.insert(QStringLiteral("lcBdayno"), period.from);
    values.insert(QStringLiteral("lcEdayno"), period.to);
    values.insert(QStringLiteral("lcBsalesno"), cp950::padRight(period.salesFrom, 10));
    values.insert(QStringLiteral("lcEsalesno"), cp950::padRight(period.salesTo, 10));
    values.insert(QStringLiteral("lcBdeptno"), cp950::padRight(period.deptFrom, 10));
    values.insert(QStringLiteral("lcEdeptno"), cp950::padRight(period.deptTo, 10));
    values.insert(QStringLiteral("nTotpage"), -1);

    // `bilingual` matters to the summary alone; the register has one layout.
    const QString layout = !summary ? QStringLiteral("rpdaytot") : sel.bilingual ? QStringLiteral("rptesal")
                                                                                 : QStringLiteral("rptotsal");
    RegisterReport report;
    // From here on the reads are const and held by all the runs, so any change to them belongs
    // above this line.
    std::shared_ptr<const RegisterReads> shared = std::move(reads);
    for (const auto &[deptno, n] : runs)
        report.runs.push_back({layout, sel.byDepartment ? deptno : QString(),
                               std::make_shared<RegisterRows>(db, shared, sel.byDepartment ? std::optional<QString>(deptno)
                                                                                           : std::nullopt, n),
                               values});
    return report;
}

// Calls row(i) for the indexes in `order` and copies the results into row lists, so unlike
// RegisterRows the parts hold their rows in memory. Unsplit, there is one part with a blank
// department, even when `order` is empty; split, an empty `order` gives no parts.
std::vector<RegisterPart> registerParts(const std::vector<int> &order, bool split, const std::function<QString(int)> &deptno,
                                        const QStringList &fields, const std::function<QVariantList(int)> &row)
{
    auto part = [&](const QString &dept, const std::vector<int> &rows) {
        RegisterPart p{dept, std::make_shared<output::RowList>(fields)};
        for (int i : rows)
            p.rows->append(row(i));
        return p;
    };
    if (!split)
        return {part(QString(), order)};
    std::vector<RegisterPart> parts;
    for (const DepartmentRows &d : byDepartment(order, deptno))
        parts.push_back(part(d.deptno, d.rows));
    return parts;
}

// Groups the indexes by department and keeps their sequence within a group. With `order` 4, 1, 3
// and departments B, A, B the result is A with 1, then B with 4, 3.
std::vector<DepartmentRows> byDepartment(const std::vector<int> &order, const std::function<QString(int)> &deptno)
{
    std::vector<DepartmentRows> out;
    QHash<QString, size_t> at;
    for (int i : order) {
        const QString d = deptno(i);
        auto it = at.constFind(d);
        if (it == at.constEnd()) {
            it = at.insert(d, out.size());
            out.push_back({d, {}});
        }
        out[*it].rows.push_back(i);
    }
    // `at` holds positions from before this sort, so it must not be used to find a group
    // afterwards.
    std::stable_sort(out.begin(), out.end(),
                     [](const DepartmentRows &a, const DepartmentRows &b) { return cp950::compare(a.deptno, b.deptno) < 0; });
    return out;
}

// The salary sheet ignores `subtotals`, and a size other than 2 or 4 gives it rppayautos3. For the
// other report size 1 ignores the paper, while sizes 2 and 4 depend on both settings: size 4 with
// subtotals on paper 0 gives rppayauto7.
QString userFormatLayout(UserReport report, int size, bool subtotals, QStringView paper)
{
    // Only "0", with or without blanks around it, turns this off; an empty setting counts as b4.
    const bool b4 = paper.trimmed() != u"0";
    if (report == UserReport::SalarySheet) {
        switch (size) {
        case 2: return b4 ? QStringLiteral("rppayautos5") : QStringLiteral("rppayautos4");
        case 4: return b4 ? QStringLiteral("rppayautos8") : QStringLiteral("rppayautos7");
        default: return QStringLiteral("rppayautos3");
        }
    }
    switch (size) {
    case 1: return subtotals ? QStringLiteral("rppayauto3") : QStringLiteral("rppayauto1");
    case 2:
        return subtotals ? (b4 ? QStringLiteral("rppayauto5") : QStringLiteral("rppayauto4"))
                         : (b4 ? QStringLiteral("rppayauto6") : QStringLiteral("rppayauto2"));
    case 4:
        return subtotals ? (b4 ? QStringLiteral("rppayauto8") : QStringLiteral("rppayauto7"))
                         : (b4 ? QStringLiteral("rppayauto10") : QStringLiteral("rppayauto9"));
    // An unknown size gives an empty name, so a caller has to test for it before loading a layout.
    default: return {};
    }
}

// Option 1 has no case of its own and takes the default, as does a value outside 2 to 4.
QString departmentStatisticsLayout(int option)
{
    switch (option) {
    case 2: return QStringLiteral("rptpdauto13");
    case 3: return QStringLiteral("rptpdauto20");
    case 4: return QStringLiteral("rptpdauto23");
    default: return QStringLiteral("rptpdauto");
    }
}

// Tells the user that the report's format setting names no layout file and that it cannot be
// printed.
QString noLayoutMessage() { return QStringLiteral("S此報表格式設定未指定報表格式檔,無法列印"); }

} // namespace qevra::payroll
