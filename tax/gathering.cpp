/*
 * Sums pay, piece-work and allowance lines into one withholding line per employee. Each gathering
 * turns the statement's selection into a WHERE fragment with bound values, adds what it reads to a
 * hash keyed by employee number, and hands the hash to finish, which filters by department, sorts
 * and rounds. A selection that picks nothing gives an Ok result without lines, while a query that
 * fails gives Failed with the database's message. The database is only read here, never written.
 */
#include "tax/gathering.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/paidlines.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qevra::tax {

namespace {

QString q(QStringView table) { return db::Database::quote(table); }

// Running sums of one employee, not yet rounded to whole amounts. The gatherings reach an entry
// through operator[], which creates it, so an employee met only in deduction lines still ends up
// with a line.
struct Totals {
    Decimal amount, tax, self;
};
// Summed by hash; ordered once at the end.
using TotalsMap = QHash<QString, Totals>;

db::Column numeric(const char *name, int width, int decimals)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Numeric;
    c.width = width;
    c.decimals = decimals;
    return c;
}
db::Column integer(const char *name)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Integer;
    return c;
}

// The selection of common step 3 over `alias`: the tax year over the length
// of the trimmed year, else the period. False when it selects nothing.
bool selection(const GatherSelection &sel, const GatherSettings &s, const QString &alias, const QString &dateField,
               QString *where, QVariantList *params)
{
    // The year is used only when the setting asks for it and the statement has one. "2023" gives
    // substr(p.taxyear, 1, 4) = "2023", so anything stored after the fourth character is ignored.
    const QString year = sel.tyear.trimmed();
    if (s.byYear && !year.isEmpty()) {
        *where = QStringLiteral("substr(%1.taxyear, 1, %2) = ?").arg(alias).arg(year.size());
        *params << year;
        return true;
    }
    // One invalid date is enough to select nothing. Valid dates are bound as yyyyMMdd text with
    // both ends included, so a full year runs from "20240101" to "20241231".
    if (!sel.bdate.isValid() || !sel.edate.isValid())
        return false;
    *where = QStringLiteral("%1.%2 >= ? AND %1.%2 <= ?").arg(alias, dateField);
    *params << sel.bdate.toString(QStringLiteral("yyyyMMdd")) << sel.edate.toString(QStringLiteral("yyyyMMdd"));
    return true;
}

// 1 when the item of alias.sitemno has a condition that leaves it out of the
// yearly withholding amounts.
QString excludedExpr(const QString &alias)
{
    // EXISTS is used instead of a join so that several STERM rows for one item cannot multiply the
    // line and its amount.
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 t WHERE rtrim(t.sitemno) = rtrim(%2.sitemno) "
                          "AND t.ytotmark = 1) THEN 1 ELSE 0 END")
        .arg(q(u"STERM"), alias);
}

// Lines in employee order, the department filter applied: one read of SALES
// when a department is given.
GatherResult finish(db::Database &db, const GatherSelection &sel, const TotalsMap &totals)
{
    GatherResult r;
    const QString dept = sel.deptno.trimmed();
    QSet<QString> inDept;
    // With no totals there is nothing to filter, so SALES is not read.
    if (!dept.isEmpty() && !totals.empty()) {
        auto sales = db.query(QStringLiteral("SELECT salesno FROM %1 WHERE rtrim(ltrim(deptno)) = ?").arg(q(u"SALES")),
                              {dept});
        if (!sales) {
            r.status = GatherStatus::Failed;
            r.error = db.lastError();
            return r;
        }
        for (sales->first(); !sales->eof(); sales->skip())
            inDept.insert(cp950::trimRight(sales->text(u"salesno")));
    }
    // Sorting on the CP950 bytes gives the order of the encoded numbers, which can differ from the
    // UTF-16 order of QString.
    QList<std::pair<QByteArray, QString>> order;
    order.reserve(totals.size());
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        if (dept.isEmpty() || inDept.contains(it.key()))
            order.append({cp950::encode(it.key()), it.key()});
    std::sort(order.begin(), order.end());
    r.lines.reserve(order.size());
    // No line is dropped for its amount: an employee whose additions and deductions cancel out
    // appears with zeros.
    for (const auto &[bytes, no] : order) {
        const Totals &t = totals[no];
        r.lines << makeLine(no, t.amount, t.tax, t.self);
    }
    return r;
}

GatherResult failed(db::Database &db)
{
    GatherResult r;
    r.status = GatherStatus::Failed;
    r.error = db.lastError();
    return r;
}

// The sign may be stored in ASCII or full width. A blank or other type is neither addition nor
// deduction, and gatherAllowances then passes over the line.
bool isAddition(const QString &type) { const QString t = type.trimmed(); return t == u"+" || t == u"＋"; }
bool isDeduction(const QString &type) { const QString t = type.trimmed(); return t == u"-" || t == u"－"; }

// Right-trimming lets padded and unpadded employee numbers from different tables share one hash
// entry, and matches the form finish uses for its department set.
QString key(const db::Cursor &c) { return cp950::trimRight(c.text(u"salesno")); }
Decimal num(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }

} // namespace

// A field that holds no date becomes an invalid QDate, which the selection by period treats as
// selecting nothing. The format is kept as stored; the gatherings that need it trim it when they
// bind it.
GatherSelection statementSelection(const db::Cursor &header)
{
    GatherSelection s;
    s.bdate = header.value(u"bdate").toDate();
    s.edate = header.value(u"edate").toDate();
    s.tyear = header.text(u"tyear").trimmed();
    s.deptno = header.text(u"deptno").trimmed();
    s.fmt = header.text(u"fmt");
    return s;
}

GatherSettings GatherSettings::fromRun()
{
    GatherSettings s;
    s.byYear = getNmark(u"4", 44, 1) == u"1";
    s.net = get2mark(60, 1) == u"1";
    s.taxItem = getmark(359, 3);
    s.selfItem = get2mark(139, 6);
    s.pieceItem = getmark(299, 3);
    s.loanItem = getmark(368, 3);
    // Text that is no number converts to 0, and the bounds keep the number of decimals between 0
    // and 4.
    s.amountDecimals = qBound(0, getmark(266, 1).toInt(), 4);
    return s;
}

Decimal withholdingRate(const Decimal &amount, const Decimal &tax)
{
    // Guards the division; a zero amount is possible because deductions and excluded additions can
    // bring a total down to nothing.
    if (amount.isZero())
        return Decimal(0);
    return (tax / amount * Decimal(100)).round(2);
}

// The net amount is rounded from the exact difference, so it can differ by one from the two
// rounded figures. With amount 100.4 and tax 10.6 the line shows 100, 11 and 90, not 89, and the
// rate 10.56 also comes from the unrounded values.
StatementLine makeLine(const QString &salesno, const Decimal &amount, const Decimal &tax, const Decimal &self)
{
    StatementLine l;
    l.salesno = salesno;
    l.amounta = amount.round(0);
    l.tax = tax.round(0);
    l.tamount = (amount - tax).round(0);
    l.trate = withholdingRate(amount, tax);
    l.retlabor = self.round(0);
    return l;
}

// Starts from the pay records, takes off excluded additions, then reads the deduction lines for
// tax and self-contribution. In net mode, deductions that must not lower income are added back:
// net pay 40000 with an excluded addition of 3000 and a loan repayment of 5000 gives 40000 - 3000
// + 5000 = 42000.
GatherResult gatherSalary(db::Database &db, const GatherSelection &sel, const GatherSettings &s)
{
    TotalsMap totals;
    QString where;
    QVariantList params;
    if (!selection(sel, s, QStringLiteral("p"), QStringLiteral("tradedate"), &where, &params))
        return {};
    const QList<db::Column> payCols{numeric("amounta", 9, 0), numeric("amount", 9, 0)};
    auto pay = db.query(QStringLiteral("SELECT p.salesno, p.amounta, p.amount FROM %1 p WHERE %2").arg(q(u"PAY"), where),
                        params, payCols);
    if (!pay)
        return failed(db);
    for (pay->first(); !pay->eof(); pay->skip())
        totals[key(*pay)].amount += num(*pay, s.net ? u"amount" : u"amounta");

    // Excluded additions lower the total.
    where.clear();
    // selection replaces the WHERE text but appends to the parameters, so values left from the
    // previous query would no longer fit the placeholders.
    params.clear();
    // The result needs no second test: the same selection and settings already succeeded for PAY,
    // and only the alias differs.
    selection(sel, s, QStringLiteral("a"), QStringLiteral("tradedate"), &where, &params);
    auto adds = db.query(QStringLiteral("SELECT a.salesno, a.price FROM %1 a WHERE %2 AND %3 = 1")
                             .arg(q(u"PAYITEMA"), where, excludedExpr(QStringLiteral("a"))),
                         params, {numeric("price", 9, 0)});
    if (!adds)
        return failed(db);
    for (adds->first(); !adds->eof(); adds->skip())
        totals[key(*adds)].amount -= num(*adds, u"price");

    // Deduction lines: the tax, the self-contribution and, net, excluded deductions.
    where.clear();
    params.clear();
    selection(sel, s, QStringLiteral("b"), QStringLiteral("tradedate"), &where, &params);
    const QString taxCode = s.taxItem;
    const QString selfCode = cp950::trimRight(s.selfItem);
    QStringList wanted;
    QVariantList wantedParams;
    if (!taxCode.trimmed().isEmpty()) {
        // This condition narrows the read, and the loop makes the final decision. A code trimmed
        // to "A1" also fetches item "A1B", which the prefix padded to three places then turns
        // away.
        wanted << QStringLiteral("substr(b.sitemno, 1, %1) = ?").arg(cp950::trimRight(taxCode).size());
        wantedParams << cp950::trimRight(taxCode);
    }
    if (!selfCode.isEmpty()) {
        wanted << QStringLiteral("rtrim(b.sitemno) = ?");
        wantedParams << selfCode;
    }
    // A loan repayment is no deduction of income, whatever its item's marks.
    const QString loanCode = cp950::trimRight(s.loanItem);
    // Without net mode the total starts from the gross figure, so excluded deductions and loan
    // repayments have no effect on it and are not fetched for their own sake.
    if (s.net)
        wanted << excludedExpr(QStringLiteral("b")) + QStringLiteral(" = 1");
    if (s.net && !loanCode.isEmpty()) {
        wanted << QStringLiteral("rtrim(b.sitemno) = ?");
        wantedParams << loanCode;
    }
    // With no condition the query would end in an empty pair of brackets, which is not valid SQL.
    if (!wanted.isEmpty()) {
        auto deds = db.query(QStringLiteral("SELECT b.salesno, b.sitemno, b.price, %1 AS excl FROM %2 b WHERE %3 AND (%4)")
                                 .arg(excludedExpr(QStringLiteral("b")), q(u"PAYITEMB"), where,
                                      wanted.join(QStringLiteral(" OR "))),
                             params + wantedParams, {numeric("price", 9, 0), integer("excl")});
        if (!deds)
            return failed(db);
        const QString taxPrefix = cp950::padRight(taxCode, 3);
        for (deds->first(); !deds->eof(); deds->skip()) {
            // The three tests below are independent: an excluded line that is also a tax line
            // counts as tax and is added back to the amount. Being both excluded and a loan
            // repayment still adds the price once.
            Totals &t = totals[key(*deds)];
            const QString item = cp950::trimRight(deds->text(u"sitemno"));
            const Decimal price = num(*deds, u"price");
            if (!taxCode.trimmed().isEmpty() && cp950::padRight(item, 6).startsWith(taxPrefix))
                t.tax += price;
            if (!selfCode.isEmpty() && item == selfCode)
                t.self += price;
            if (s.net && (deds->value(u"excl").toInt() == 1 || (!loanCode.isEmpty() && item == loanCode)))
                t.amount += price;
        }
    }
    return finish(db, sel, totals);
}

// Checks the piece-rate item first. If it is left out of the yearly amounts, no lines are read and
// the caller gets PieceExcluded, distinct from an empty result.
GatherResult gatherPiecework(db::Database &db, const GatherSelection &sel, const GatherSettings &s)
{
    auto cond = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE rtrim(sitemno) = ? AND ytotmark = 1").arg(q(u"STERM")),
                         {cp950::trimRight(s.pieceItem)}, {integer("n")});
    if (!cond)
        return failed(db);
    // COUNT(*) returns one row even when nothing matches, so no end-of-data test is needed.
    cond->first();
    if (cond->value(u"n").toInt() > 0) {
        GatherResult r;
        r.status = GatherStatus::PieceExcluded;
        return r;
    }
    QString where;
    QVariantList params;
    if (!selection(sel, s, QStringLiteral("l"), QStringLiteral("tradedate"), &where, &params))
        return {};
    // The format is bound last because its placeholder follows those of the selection.
    params << cp950::trimRight(sel.fmt);
    auto lines = db.query(QStringLiteral("SELECT l.salesno, l.tradeqty, l.saleprice, l.tax FROM %1 l JOIN %2 h ON h.tradeno = l.tradeno "
                                         "WHERE h.givetype = 2 AND %3 AND rtrim(l.fmt) = ?")
                              .arg(q(u"QTITEM"), q(u"QTY"), where),
                          params, {numeric("tradeqty", 14, 4), numeric("saleprice", 14, 4), numeric("tax", 14, 4)});
    if (!lines)
        return failed(db);
    TotalsMap totals;
    for (lines->first(); !lines->eof(); lines->skip()) {
        Totals &t = totals[key(*lines)];
        // Each product is rounded before it is added. With no decimals, 12.5 x 3.3333 = 41.66625
        // counts as 42, so two such lines give 84 where rounding their sum would give 83.
        t.amount += (num(*lines, u"tradeqty") * num(*lines, u"saleprice")).round(s.amountDecimals);
        t.tax += num(*lines, u"tax");
    }
    return finish(db, sel, totals);
}

GatherResult gatherAllowances(db::Database &db, const GatherSelection &sel, const GatherSettings &s)
{
    QString where;
    QVariantList params;
    if (!selection(sel, s, QStringLiteral("l"), QStringLiteral("datadate"), &where, &params))
        return {};
    params << cp950::trimRight(sel.fmt);
    // One SITEM row per item: the first one's kind.
    auto lines = db.query(QStringLiteral("SELECT l.salesno, l.sitemno, l.payprice, l.tax, i.itemtype, %1 AS excl, l.%6 AS recno FROM %2 l "
                                         "JOIN %3 h ON h.tradeno = l.tradeno "
                                         "JOIN (SELECT sitemno, MIN(itemtype) AS itemtype FROM %4 GROUP BY sitemno) i "
                                         "ON i.sitemno = l.sitemno "
                                         "WHERE h.givetype = 2 AND %5 AND rtrim(l.fmt) = ?")
                              .arg(excludedExpr(QStringLiteral("l")), q(u"WKPITEM"), q(u"WKPAY"), q(u"SITEM"), where,
                                   q(u"_recno")),
                          params, {numeric("payprice", 9, 0), numeric("tax", 14, 4), integer("excl"), integer("recno")});
    if (!lines)
        return failed(db);
    // Lines brought into pay reach the statements as pay lines.
    const auto brought = db::broughtIntoPay(db, QDate(1, 1, 1), QDate(9999, 12, 31), {});
    if (!brought)
        return failed(db);
    // The whole calendar was asked for above, so this set does not depend on the statement's
    // period. Without it, an allowance moved into pay would be counted here and again by
    // gatherSalary.
    QSet<qint64> paid;
    for (const db::BroughtLine &l : *brought)
        paid.insert(l.recno);
    // A loan repayment is no deduction of income, whatever its item's marks.
    const QString loanCode = cp950::trimRight(s.loanItem);
    // The test for a blank code keeps lines with a blank item from passing as loan repayments when
    // no loan item is set.
    auto isLoan = [&](const QString &item) { return !loanCode.isEmpty() && cp950::trimRight(item) == loanCode; };
    TotalsMap totals;
    for (lines->first(); !lines->eof(); lines->skip()) {
        if (paid.contains(lines->value(u"recno").toLongLong()))
            continue;
        const QString type = lines->text(u"itemtype");
        const bool excluded = lines->value(u"excl").toInt() == 1;
        if (isAddition(type)) {
            // The entry is created before the exclusion test, so an employee whose additions are
            // all excluded is still listed, with zeros. Tax is taken only from additions that
            // count.
            Totals &t = totals[key(*lines)];
            if (!excluded) {
                t.amount += num(*lines, u"payprice");
                t.tax += num(*lines, u"tax");
            }
        } else if (s.net && isDeduction(type)) {
            Totals &t = totals[key(*lines)];
            // Excluded deductions and loan repayments are simply not subtracted, which has the
            // same effect as adding them back in gatherSalary.
            if (!excluded && !isLoan(lines->text(u"sitemno")))
                t.amount -= num(*lines, u"payprice");
        }
    }
    return finish(db, sel, totals);
}

} // namespace qevra::tax
