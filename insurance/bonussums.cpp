/*
 * Adds up the bonus of each employee over a period and loads the item flags and employee values
 * kept beside it. BonusSums::load fills two maps, one from the pay lines and one from separately
 * paid allowance documents, then takes out of the second what was brought into pay, so that no
 * such line counts twice. employeeCondition supplies the employee filter for the statements and
 * tells the caller when it must filter the rows itself. Any failed query ends a load with nullopt
 * instead of partial sums.
 */
#include "insurance/bonussums.h"

#include "database/database.h"
#include "database/paidlines.h"
#include "insurance/columns.h"

namespace qevra::insurance {
namespace {

// Applies both to the employees asked for and to the numbers left out; beyond it the filtering
// moves from the statement into memory.
constexpr int kInListLimit = 500;

db::Column col(const char *name, db::FieldType type, int width = 10, int decimals = 0)
{
    return column(QString::fromLatin1(name), type, width, decimals);
}

QString q(const char *table) { return db::Database::quote(QString::fromLatin1(table)); }

QString dateKey(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// The empty string returned is of no use to the callers here; they call this to fill `error` and
// then return nullopt.
QString fail(db::Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return {};
}

} // namespace

// Appends its values to `params`, so it must be called when the values of all earlier placeholders
// are already there. With filterInMemory set, the condition lets everyone through and the caller
// has to drop the unwanted rows.
QString employeeCondition(const QString &qualified, const QStringList &employees, QVariantList *params,
                          bool *filterInMemory)
{
    *filterInMemory = false;
    if (employees.isEmpty())
        return QStringLiteral("1=1");
    // 500 codes still go into the IN list; 501 give "1=1" and set the flag.
    if (employees.size() > kInListLimit) {
        *filterInMemory = true;
        return QStringLiteral("1=1");
    }
    QStringList marks;
    for (const QString &e : employees) {
        marks << QStringLiteral("?");
        *params << e.trimmed();
    }
    return QStringLiteral("%1 IN (%2)").arg(qualified, marks.join(QStringLiteral(", ")));
}

std::optional<BonusSums> BonusSums::load(db::Database &db, const QStringList &employees, const QDate &start,
                                         const QDate &end, const QSet<QString> &skipRecords,
                                         const QSet<QString> &skipDocuments, QString *error,
                                         const QString &allowanceFormat)
{
    if (!start.isValid() || !end.isValid()) {
        if (error)
            *error = QStringLiteral("獎金計算期間未定([07]獎金累計止日)");
        return std::nullopt;
    }
    QSet<QString> wanted;
    for (const QString &e : employees)
        wanted.insert(e.trimmed());
    const QList<db::Column> cols{col("salesno", db::FieldType::Character), col("tradeno", db::FieldType::Character),
                                 col("total", db::FieldType::Numeric, 20, 4)};
    BonusSums out;
    // `sign` turns deductions negative: an addition of 500 and a deduction of 120 leave 380.
    // Several rows of one employee add up, which is needed when a long skip list makes the
    // statement return a row per record.
    auto add = [&](const db::Cursor &c, QHash<QString, Decimal> &into, const QSet<QString> &skip, bool inMemory,
                   int sign) {
        for (const db::Cursor::Row &r : c.rows()) {
            const QString who = r.values[0].toString().trimmed();
            if (inMemory && !wanted.contains(who))
                continue;
            if (skip.contains(r.values[1].toString().trimmed()))
                continue;
            const Decimal v = Decimal::fromVariant(r.values[2]);
            into[who] += sign > 0 ? v : -v;
        }
    };
    // A short list of left-out numbers goes into the statement, which then
    // sums per employee; a long one is left out here from sums per record.
    auto skipping = [](const QString &qualified, const QSet<QString> &skip, QVariantList *params, QString *group,
                       QString *number) {
        // left(2) takes the alias with its dot, so "a.tradeno" groups by "a.salesno, a.tradeno".
        // This relies on one-letter aliases. The number has to be selected here, because `add`
        // tests it against the skip set.
        if (skip.size() > kInListLimit) {
            *group = qualified.left(2) + QStringLiteral("salesno, ") + qualified;
            *number = qualified;
            return QStringLiteral("1=1");
        }
        *group = qualified.left(2) + QStringLiteral("salesno");
        *number = QStringLiteral("''");
        if (skip.isEmpty())
            return QStringLiteral("1=1");
        QStringList marks;
        for (const QString &n : skip) {
            marks << QStringLiteral("?");
            *params << n.trimmed();
        }
        return QStringLiteral("%1 NOT IN (%2)").arg(qualified, marks.join(QStringLiteral(", ")));
    };
    // The pay lines: additions, then deductions.
    for (const char *table : {"PAYITEMA", "PAYITEMB"}) {
        // The values must follow the placeholders of the statement: both dates, then the
        // employees, then the numbers left out. That fixes the order of the two calls below.
        QVariantList params{dateKey(start), dateKey(end)};
        bool inMemory = false;
        const QString who = employeeCondition(QStringLiteral("a.salesno"), employees, &params, &inMemory);
        QString group, number;
        const QString left = skipping(QStringLiteral("a.tradeno"), skipRecords, &params, &group, &number);
        const std::optional<db::Cursor> c = db.query(
            QStringLiteral("SELECT a.salesno, %4, SUM(a.price) FROM %1 a WHERE a.tradedate >= ? AND a.tradedate <= ?"
                           " AND a.sitemno IN (SELECT t.sitemno FROM %2 t WHERE t.bonusmark = 1) AND %3 AND %5"
                           " GROUP BY %6")
                .arg(q(table), q("STERM"), who, number, left, group),
            params, cols);
        if (!c) {
            fail(db, error);
            return std::nullopt;
        }
        // Index 7 is the last letter of the table name: PAYITEMA adds and PAYITEMB subtracts.
        add(*c, out.m_pay, skipRecords, inMemory, table[7] == 'A' ? 1 : -1);
    }
    // The lines of separately paid allowance documents.
    {
        QVariantList params{dateKey(start), dateKey(end)};
        bool inMemory = false;
        QString who = employeeCondition(QStringLiteral("i.salesno"), employees, &params, &inMemory);
        // The format value has to go in between the employees and the skipped numbers, where its
        // placeholder stands in the statement.
        if (!allowanceFormat.isEmpty()) {
            who += QStringLiteral(" AND TRIM(i.fmt) = ?");
            params << allowanceFormat.trimmed();
        }
        QString group, number;
        const QString left = skipping(QStringLiteral("i.tradeno"), skipDocuments, &params, &group, &number);
        const std::optional<db::Cursor> c = db.query(
            QStringLiteral("SELECT i.salesno, %5, SUM(i.payprice) FROM %1 i WHERE i.datadate >= ? AND i.datadate <= ?"
                           " AND i.tradeno IN (SELECT w.tradeno FROM %2 w WHERE w.givetype = 2)"
                           " AND i.sitemno IN (SELECT t.sitemno FROM %3 t WHERE t.bonusmark = 1) AND %4 AND %6"
                           " GROUP BY %7")
                .arg(q("WKPITEM"), q("WKPAY"), q("STERM"), who, number, left, group),
            params, cols);
        if (!c) {
            fail(db, error);
            return std::nullopt;
        }
        add(*c, out.m_allowance, skipDocuments, inMemory, 1);
    }
    // Their lines brought into pay count as the pay lines they became.
    const auto brought = db::broughtIntoPay(db, start, end, skipRecords, error);
    if (!brought)
        return std::nullopt;
    // The marked items are read only when there are brought lines to test.
    if (!brought->empty()) {
        const std::optional<db::Cursor> marked =
            db.query(QStringLiteral("SELECT sitemno FROM %1 WHERE bonusmark = 1").arg(q("STERM")), {},
                     {col("sitemno", db::FieldType::Character, 6)});
        if (!marked) {
            fail(db, error);
            return std::nullopt;
        }
        QSet<QString> bonus;
        for (const db::Cursor::Row &r : marked->rows())
            bonus.insert(r.values[0].toString().trimmed());
        // These lines did not pass through the statement above, so its tests on employee,
        // document, item and format are repeated here; without them a line that was never added
        // could be taken off. `wanted` is used for a list of any length.
        for (const db::BroughtLine &l : *brought) {
            if ((!wanted.isEmpty() && !wanted.contains(l.salesno)) || skipDocuments.contains(l.docno) || !bonus.contains(l.sitemno))
                continue;
            if (!allowanceFormat.isEmpty() && l.fmt != allowanceFormat.trimmed())
                continue;
            // A line of 1000 that was also brought into pay stands in both maps; taking it off
            // here leaves it counted once, in m_pay.
            out.m_allowance[l.salesno] -= l.payprice;
        }
    }
    return out;
}

// Starts from a copy of the pay sums, so the members stay as loaded. Pay of A 380 with allowances
// of A 50 and B 20 gives A 430 and B 20.
QHash<QString, Decimal> BonusSums::all() const
{
    QHash<QString, Decimal> out = m_pay;
    for (auto it = m_allowance.begin(); it != m_allowance.end(); ++it)
        out[it.key()] += it.value();
    return out;
}

// A flag is true only for the value 1; any other value reads as false.
std::optional<ItemFlags> ItemFlags::load(db::Database &db, QString *error)
{
    const std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT sitemno, bonusmark, bossadd FROM %1").arg(q("STERM")), {},
                 {col("sitemno", db::FieldType::Character, 6), col("bonusmark", db::FieldType::Integer),
                  col("bossadd", db::FieldType::Integer)});
    if (!c) {
        fail(db, error);
        return std::nullopt;
    }
    ItemFlags out;
    for (const db::Cursor::Row &r : c->rows()) {
        const QString code = r.values[0].toString().trimmed();
        if (!out.m_flags.contains(code))   // the first row of an item counts
            out.m_flags.insert(code, {r.values[1].toInt() == 1, r.values[2].toInt() == 1});
    }
    return out;
}

// An employee that SALES does not have is simply missing from the result, so callers must expect
// absent codes. An empty `employees` loads everyone.
std::optional<QHash<QString, PremiumEmployee>> loadPremiumEmployees(db::Database &db, const QStringList &employees,
                                                                    QString *error)
{
    QVariantList params;
    bool inMemory = false;
    const QString who = employeeCondition(QStringLiteral("s.salesno"), employees, &params, &inMemory);
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT s.salesno, s.bonuspay, s.healinsu, s.ahifree, s.pttmark FROM %1 s WHERE %2").arg(q("SALES"), who),
        params,
        {col("salesno", db::FieldType::Character), col("bonuspay", db::FieldType::Numeric, 14, 4),
         col("healinsu", db::FieldType::Numeric, 9, 0), col("ahifree", db::FieldType::Integer),
         col("pttmark", db::FieldType::Integer)});
    if (!c) {
        fail(db, error);
        return std::nullopt;
    }
    // Filled only when the list was too long for the statement; otherwise the rows are filtered
    // already.
    QSet<QString> wanted;
    if (inMemory)
        for (const QString &e : employees)
            wanted.insert(e.trimmed());
    QHash<QString, PremiumEmployee> out;
    for (const db::Cursor::Row &r : c->rows()) {
        const QString code = r.values[0].toString().trimmed();
        // The first row of a code is kept and later ones are ignored, so a duplicate cannot
        // replace values already taken.
        if ((inMemory && !wanted.contains(code)) || out.contains(code))
            continue;
        out.insert(code, {Decimal::fromVariant(r.values[1]), Decimal::fromVariant(r.values[2]), r.values[3].toInt() == 1,
                          r.values[4].toInt() == 1});
    }
    return out;
}

} // namespace qevra::insurance
