/*
 * Builds the rows of three pay tax reports: tax withheld in a period, income declared, and tax per
 * month of a year. Each report first loads the employees' names, then reads its lines in SQL by
 * date or month, and applies the employee and department limits in code. Amounts are then merged
 * per pay record, per employee and date or month, or per employee and month of the year. A failed
 * read gives nullopt with the database's text in error, while an empty list means that nothing
 * matched.
 */
#include "tax/payreports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "runtime/cp950.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace qevra::tax {

namespace {

QString q(QStringView t) { return db::Database::quote(t); }
// The common form of a key: employee and department codes pass through here before they are
// compared or looked up, so a stored "A01   " and an entered "A01" match.
QString code(const QString &s) { return cp950::trimRight(s).trimmed(); }
// Eight digits compare as text in date order, so 20230131 comes before 20230201; this is the form
// bound to the SQL date limits. An invalid date gives an empty string.
QString dtos(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }
Decimal num(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }

db::Column col(const char *name, db::FieldType type, int width = 9, int decimals = 0)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    return c;
}
// One list serves all the queries that pass column types, so it names columns a given SELECT may
// not return. rtax is the alias those queries give to PAY.tax, to keep it apart from a line's own
// tax.
QList<db::Column> typed()
{
    using T = db::FieldType;
    return {col("tradedate", T::Date), col("price", T::Numeric), col("tax", T::Numeric, 14, 4), col("amounta", T::Numeric),
            col("amount", T::Numeric), col("rtax", T::Numeric), col("payprice", T::Numeric), col("tradeqty", T::Numeric, 14, 4),
            col("saleprice", T::Numeric, 14, 4), col("datadate", T::Date)};
}

// Both ends are inclusive and a blank end is open: from "A01" with a blank to accepts "A01" and
// everything after it. The order is that of cp950::compare, not of QString.
bool textIn(const QString &v, const QString &from, const QString &to)
{
    const QString f = code(from), t = code(to), x = code(v);
    return (f.isEmpty() || cp950::compare(x, f) >= 0) && (t.isEmpty() || cp950::compare(x, t) <= 0);
}

bool taxLine(const QString &sitemno, const QString &taxItem)
{
    return !taxItem.trimmed().isEmpty() && cp950::padRight(code(sitemno), 6).startsWith(cp950::padRight(taxItem, 3).left(3));
}

// Employees' names and present departments, one read.
std::optional<QHash<QString, std::pair<QString, QString>>> salesNames(db::Database &db, QString *error)
{
    auto rows = db.query(QStringLiteral("SELECT salesno, salesname, deptno FROM %1").arg(q(u"SALES")));
    if (!rows) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    // Keys are trimmed codes, so a lookup must pass its number through code() first. If two rows
    // trim to the same code, the one read last stays.
    QHash<QString, std::pair<QString, QString>> out;
    for (rows->first(); !rows->eof(); rows->skip())
        out.insert(code(rows->text(u"salesno")), {rows->text(u"salesname"), code(rows->text(u"deptno"))});
    return out;
}

bool failed(db::Database &db, QString *error)
{
    if (error)
        *error = db.lastError();
    return false;
}

} // namespace

bool EmployeeRange::contains(const QString &salesno) const { return textIn(salesno, from, to); }

// One row per pay record that has a matching tax line: the prices of its lines are summed, while
// the tax itemised on the record is taken once. With byEmployee the rows are ordered by employee,
// otherwise by date and then department.
std::optional<QList<PeriodTaxRow>> periodTax(db::Database &db, const QDate &from, const QDate &to, const EmployeeRange &emp,
                                             const QString &dept, bool byEmployee, const QString &taxItem, QString *error)
{
    // A missing date or tax item selects nothing and is no error, so the answer is an empty list.
    // A blank item must not reach the query, where a prefix of length 0 would equal the empty
    // string on every line.
    if (!from.isValid() || !to.isValid() || taxItem.trimmed().isEmpty())
        return QList<PeriodTaxRow>{};
    auto names = salesNames(db, error);
    if (!names)
        return std::nullopt;
    // The tax item is a prefix: "B01" has size 3, so substr(sitemno, 1, 3) = "B01" also takes
    // "B0102". The left join keeps tax lines that have no PAY record.
    auto lines = db.query(QStringLiteral("SELECT b.tradeno, b.tradedate, b.sitemno, b.price, b.salesno, p.deptno, p.deptname, "
                                         "p.tax AS rtax FROM %1 b LEFT JOIN %2 p ON p.tradeno = b.tradeno "
                                         "WHERE b.tradedate >= ? AND b.tradedate <= ? AND substr(b.sitemno, 1, %3) = ? "
                                         "ORDER BY b.tradeno, b._recno")
                              .arg(q(u"PAYITEMB"), q(u"PAY"))
                              .arg(cp950::trimRight(taxItem).size()),
                          {dtos(from), dtos(to), cp950::trimRight(taxItem)}, typed());
    if (!lines) {
        failed(db, error);
        return std::nullopt;
    }
    QList<PeriodTaxRow> rows;
    // Holds positions in rows, not pointers, because appending to the list may move its elements.
    QHash<QString, int> byRecord;
    const QString d = code(dept);
    for (lines->first(); !lines->eof(); lines->skip()) {
        const QString no = code(lines->text(u"salesno"));
        // The department is the one stored on the pay record, not the employee's present one from
        // SALES.
        if (!emp.contains(no) || (!d.isEmpty() && code(lines->text(u"deptno")) != d))
            continue;
        const QString rec = lines->text(u"tradeno");
        auto it = byRecord.find(rec);
        if (it == byRecord.end()) {
            PeriodTaxRow r;
            r.tradeno = rec;
            r.tradedate = lines->value(u"tradedate").toDate();
            r.sitemno = lines->text(u"sitemno");
            r.salesno = no;
            r.salesname = names->value(no).first;
            r.deptno = lines->text(u"deptno");
            r.deptname = lines->text(u"deptname");
            r.tax = num(*lines, u"rtax");   // the record's itemised tax, once
            it = byRecord.insert(rec, int(rows.size()));
            rows << r;
        }
        // Runs for the first line of a record as well as the later ones. Lines of 300 and 200 on a
        // record with an itemised tax of 50 give price 500 and tax 50.
        rows[*it].price += num(*lines, u"price");
    }
    // The sort is stable, so rows with equal keys keep the query's tradeno order.
    std::stable_sort(rows.begin(), rows.end(), [byEmployee](const PeriodTaxRow &a, const PeriodTaxRow &b) {
        if (byEmployee)
            return cp950::compare(a.salesno, b.salesno) < 0;
        if (a.tradedate != b.tradedate)
            return a.tradedate < b.tradedate;
        return cp950::compare(a.deptno, b.deptno) < 0;
    });
    return rows;
}

// Starts from the pay records, corrects them by the lines that do not count as income, and sums
// both per employee and date or month. Pay records and corrections are gathered in one list of
// parts, so the grouping treats them alike and a correction without a pay record still gets a row.
std::optional<QList<DeclaredRow>> declaredIncome(db::Database &db, const DeclaredSelection &sel, QString *error)
{
    auto names = salesNames(db, error);
    if (!names)
        return std::nullopt;
    const bool m = sel.byMonth;
    // These limits and the field name below must be chosen by the same flag, as the values are
    // bound to that column in every query here.
    const QVariantList range = m ? QVariantList{cp950::trimRight(sel.monthFrom), cp950::trimRight(sel.monthTo)}
                                 : QVariantList{dtos(sel.dateFrom), dtos(sel.dateTo)};
    const QString field = m ? QStringLiteral("pmonth") : QStringLiteral("tradedate");
    auto pay = db.query(QStringLiteral("SELECT p.tradeno, p.tradedate, p.pmonth, p.salesno, p.deptno, p.deptname, p.amounta, p.amount "
                                       "FROM %1 p WHERE p.%2 >= ? AND p.%2 <= ? ORDER BY p._recno")
                            .arg(q(u"PAY"), field),
                        range, typed());
    if (!pay) {
        failed(db, error);
        return std::nullopt;
    }
    // Used for pay records and correction lines alike; a line takes its department from the PAY
    // record it belongs to, so both fall under the same limits.
    auto inSel = [&](const QString &no, const QString &dept) {
        return sel.emp.contains(no) && textIn(dept, sel.deptFrom, sel.deptTo.isEmpty() ? QString() : sel.deptTo);
    };
    QList<DeclaredRow> parts;
    for (pay->first(); !pay->eof(); pay->skip()) {
        DeclaredRow r;
        r.salesno = code(pay->text(u"salesno"));
        r.deptno = pay->text(u"deptno");
        if (!inSel(r.salesno, r.deptno))
            continue;
        r.tradeno = pay->text(u"tradeno");
        r.tradedate = pay->value(u"tradedate").toDate();
        r.pmonth = pay->text(u"pmonth");
        r.deptname = pay->text(u"deptname");
        r.amounta = num(*pay, u"amounta");
        r.amount = num(*pay, u"amount");
        // The starting amount decides which corrections apply: amounta is corrected by PAYITEMA
        // only, amount by PAYITEMB as well.
        r.tax = sel.net ? r.amount : r.amounta;
        parts << r;
    }
    // Excluded lines: additions lower the income, deductions (net) raise it;
    // so do loan repayments, no deduction of income whatever their marks.
    QStringList tables{QStringLiteral("PAYITEMA")};
    if (sel.net)
        tables << QStringLiteral("PAYITEMB");
    const QString loan = cp950::trimRight(sel.loanItem);
    for (const QString &table : tables) {
        // The extra condition and its placeholder must appear together with the extra bound value,
        // so one flag governs both.
        const bool repayments = table == u"PAYITEMB" && !loan.isEmpty();
        // EXISTS tests the item without joining STERM, so several matching STERM rows cannot count
        // a line twice. A loan item that is also marked there still matches once, since the two
        // conditions are joined by OR.
        auto lines = db.query(QStringLiteral("SELECT l.salesno, l.tradedate, l.pmonth, l.price, p.deptno FROM %1 l "
                                             "LEFT JOIN %2 p ON p.tradeno = l.tradeno WHERE l.%3 >= ? AND l.%3 <= ? "
                                             "AND (EXISTS (SELECT 1 FROM %4 t WHERE rtrim(t.sitemno) = rtrim(l.sitemno) AND t.ytotmark = 1)%5)")
                                  .arg(q(table), q(u"PAY"), field, q(u"STERM"),
                                       repayments ? QStringLiteral(" OR rtrim(l.sitemno) = ?") : QString()),
                              repayments ? range + QVariantList{loan} : range, typed());
        if (!lines) {
            failed(db, error);
            return std::nullopt;
        }
        for (lines->first(); !lines->eof(); lines->skip()) {
            DeclaredRow r;
            r.salesno = code(lines->text(u"salesno"));
            r.deptno = lines->text(u"deptno");
            if (!inSel(r.salesno, r.deptno))
                continue;
            r.tradedate = lines->value(u"tradedate").toDate();
            r.pmonth = lines->text(u"pmonth");
            // Traced for a net amount of 45000: an excluded addition of 2000 enters as -2000 and
            // an excluded deduction of 1000 as +1000, so the group ends at 44000.
            r.tax = table == u"PAYITEMA" ? -num(*lines, u"price") : num(*lines, u"price");
            parts << r;
        }
    }
    // Per employee and pay date, or employee and the whole month key.
    using Key = std::pair<QString, QString>;
    // By month, the whole trimmed pmonth is the key, so two values that differ after the sixth
    // character form separate rows. yearTax, in contrast, looks at the first six only.
    auto keyOf = [m](const DeclaredRow &r) { return Key{r.salesno, m ? code(r.pmonth) : dtos(r.tradedate)}; };
    // The map's order is also the report's order: employees by cp950::compare, then the date or
    // month as text.
    std::map<Key, DeclaredRow, bool (*)(const Key &, const Key &)> groups([](const Key &a, const Key &b) {
        if (const int c = cp950::compare(a.first, b.first))
            return c < 0;
        return a.second < b.second;
    });
    for (const DeclaredRow &r : parts) {
        // The pay records were appended to parts before the corrections, so a group that has one
        // normally takes its descriptive fields from it. try_emplace leaves an existing group
        // alone, and the part is then added below.
        auto [it, fresh] = groups.try_emplace(keyOf(r), r);
        if (!fresh) {
            if (it->second.tradeno.isEmpty() && !r.tradeno.isEmpty()) {
                const Decimal sum = it->second.tax;
                it->second = r;   // a pay record's fields when the group has one
                it->second.tax = sum;
            }
            // Only for parts after the first; the first one brought its own tax in when the group
            // was made.
            it->second.tax += r.tax;
        }
    }
    QList<DeclaredRow> out;
    for (auto &[k, r] : groups) {
        r.salesname = names->value(r.salesno).first;
        out << r;
    }
    return out;
}

QString sourceCaption(TaxSource source)
{
    switch (source) {
    case TaxSource::Salary: return QStringLiteral("薪資");
    case TaxSource::Allowances: return QStringLiteral("津貼/扣項(獨立發放)");
    case TaxSource::Piecework: return QStringLiteral("計件薪資(獨立發放)");
    default: return QStringLiteral("全部:含[薪資;津貼/扣項(獨立發放);計件(獨立發放)]");
    }
}

// Adds up each employee's tax in twelve monthly sums from up to three sources: salary tax lines,
// and the separate lines of WKPITEM and QTITEM. All sources add into the same map, so with source
// All an employee has one row however many sources contribute.
std::optional<QList<YearTaxRow>> yearTax(db::Database &db, const YearTaxSelection &sel, QString *error)
{
    auto names = salesNames(db, error);
    if (!names)
        return std::nullopt;
    // With taiwan set, the year counts from 1911: 112 becomes 2023, and the dates run from
    // 20230101 to 20231231.
    const int gregorian = sel.taiwan ? sel.year + 1911 : sel.year;
    const QString first = dtos(QDate(gregorian, 1, 1)), last = dtos(QDate(gregorian, 12, 31));
    // Pay months keep the year as entered, padded to four digits and not converted: 112 gives
    // "0112", so the limits are "011201" and "011212".
    const QString y4 = QStringLiteral("%1").arg(sel.year, 4, 10, QLatin1Char('0'));
    const QString d = code(sel.dept);
    std::map<QString, YearTaxRow, bool (*)(const QString &, const QString &)> rows(
        [](const QString &a, const QString &b) { return cp950::compare(a, b) < 0; });
    // A month outside 1 to 12 is dropped before the map is touched. That protects the array index,
    // and also covers an invalid date, whose month() is 0. A row comes into being with the first
    // accepted amount, even a zero one.
    auto add = [&](const QString &no, int month, const Decimal &v) {
        if (month < 1 || month > 12)
            return;
        YearTaxRow &r = rows[no];
        r.salesno = no;
        r.months[size_t(month - 1)] += v;
    };
    // For the separately paid lines the department is the employee's present one; the salary lines
    // below use the department on the pay record instead.
    auto presentDept = [&](const QString &no) { return d.isEmpty() || names->value(no).second == d; };
    const bool all = sel.source == TaxSource::All;
    if ((all || sel.source == TaxSource::Salary) && !sel.taxItem.trimmed().isEmpty()) {
        // Only the first six characters of pmonth count, so anything after the month does not push
        // a December record past the upper limit. By month, the condition on p also leaves out
        // lines without a PAY record, in spite of the left join.
        const QString where = sel.byMonth ? QStringLiteral("substr(p.pmonth, 1, 6) >= ? AND substr(p.pmonth, 1, 6) <= ?")
                                          : QStringLiteral("b.tradedate >= ? AND b.tradedate <= ?");
        const QVariantList params = sel.byMonth ? QVariantList{y4 + QStringLiteral("01"), y4 + QStringLiteral("12")} : QVariantList{first, last};
        auto lines = db.query(QStringLiteral("SELECT b.tradeno, b.salesno, b.tradedate, b.sitemno, b.price, p.tax AS rtax, p.pmonth, p.deptno "
                                             "FROM %1 b LEFT JOIN %2 p ON p.tradeno = b.tradeno WHERE %3 AND substr(b.sitemno, 1, %4) = ?")
                                  .arg(q(u"PAYITEMB"), q(u"PAY"), where)
                                  .arg(cp950::trimRight(sel.taxItem).size()),
                              params + QVariantList{cp950::trimRight(sel.taxItem)}, typed());
        if (!lines) {
            failed(db, error);
            return std::nullopt;
        }
        // The join repeats rtax on every line of a record. With lines of 300 and 200 and an rtax
        // of 50, the first accepted line adds 350 and the second 200, giving 550 and not 600.
        QSet<QString> recordTaxed;
        for (lines->first(); !lines->eof(); lines->skip()) {
            const QString no = code(lines->text(u"salesno"));
            if (!sel.emp.contains(no) || (!d.isEmpty() && code(lines->text(u"deptno")) != d))
                continue;
            // In "011203" the two characters from position 4 are "03", so the amount goes to
            // March. By date, the month of the line's tradedate decides.
            const int month = sel.byMonth ? lines->text(u"pmonth").mid(4, 2).toInt() : lines->value(u"tradedate").toDate().month();
            Decimal v = num(*lines, u"price");
            // The record's itemised tax once per record.
            if (!recordTaxed.contains(lines->text(u"tradeno"))) {
                recordTaxed.insert(lines->text(u"tradeno"));
                v += num(*lines, u"rtax");
            }
            add(no, month, v);
        }
    }
    struct Apart {
        TaxSource source;
        const char *lines, *head, *date;
    };
    // Table and column names cannot be bound as parameters, so they go into the SQL text; they
    // come only from these two fixed entries.
    for (const Apart &a : {Apart{TaxSource::Allowances, "WKPITEM", "WKPAY", "datadate"}, Apart{TaxSource::Piecework, "QTITEM", "QTY", "tradedate"}}) {
        if (!all && sel.source != a.source)
            continue;
        // An inner join, because the head's givetype decides whether a line counts. The year is
        // always tested on the line's date, even when byMonth is set.
        auto lines = db.query(QStringLiteral("SELECT l.salesno, l.%1, l.tax FROM %2 l JOIN %3 h ON h.tradeno = l.tradeno "
                                             "WHERE h.givetype = 2 AND l.%1 >= ? AND l.%1 <= ?")
                                  .arg(QString::fromLatin1(a.date), q(QString::fromLatin1(a.lines)), q(QString::fromLatin1(a.head))),
                              {first, last}, typed());
        if (!lines) {
            failed(db, error);
            return std::nullopt;
        }
        for (lines->first(); !lines->eof(); lines->skip()) {
            const QString no = code(lines->text(u"salesno"));
            if (!sel.emp.contains(no) || !presentDept(no))
                continue;
            add(no, lines->value(QString::fromLatin1(a.date)).toDate().month(), num(*lines, u"tax"));
        }
    }
    QList<YearTaxRow> out;
    // Names are filled in once the sums are complete. The map already has employee order, and
    // employees without an accepted amount do not appear.
    for (auto &[no, r] : rows) {
        r.salesname = names->value(no).first;
        out << r;
    }
    return out;
}

} // namespace qevra::tax
