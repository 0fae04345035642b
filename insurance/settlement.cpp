/*
 * Builds a settlement's employer and withholding lines from the month's pay records and the
 * separately paid documents, and derives the header totals from those lines.
 * SettlementSources::load reads the sources, calculateSettlement turns them into lines and
 * recalculateSettlement sums them; settlementEdit later refreshes just the totals that one edit
 * touches. Lines and header are cursors shared through SettlementViews, so a step sees what the
 * one before it wrote. Line values must be set before the totals, which are read back from the
 * lines. The quick adjustment changes stored lines and recomputes their header in one transaction.
 */
#include "insurance/settlement.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/paidlines.h"
#include "insurance/columns.h"
#include "insurance/premiumrules.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QMap>

using namespace Qt::StringLiterals;
#include <functional>
#include <QSet>

#include <algorithm>

namespace qevra::insurance {
namespace {

db::Column col(const char *name, db::FieldType type, int width = 10, int decimals = 0)
{
    return column(QString::fromLatin1(name), type, width, decimals);
}

QString q(const char *table) { return db::Database::quote(QString::fromLatin1(table)); }

QString dateKey(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }

Decimal num(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

QString txt(const db::Cursor &c, QStringView field) { return c.value(field).toString().trimmed(); }

// Runs `f` on every visible row of `c`, then puts the cursor back.
template <class F>
void eachRow(db::Cursor &c, F f)
{
    const int keep = c.position();
    for (int i = 0; i < c.rowCount(); ++i) {
        c.goTo(i);
        f(c);
    }
    // The clamp matters when the cursor stood past the last row: with 5 rows a saved position of 5
    // comes back as 4. For an empty cursor the target is 0.
    c.goTo(std::min(keep, std::max(0, c.rowCount() - 1)));
}

// Rounds each row before adding, so a total agrees with the rounded lines a reader would add up:
// 10.4 and 10.4 at 0 decimals give 20, while rounding the sum would give 21. Without `when` every
// visible row counts.
Decimal sumRounded(db::Cursor &c, QStringView field, int decimals,
                   const std::function<bool(const db::Cursor &)> &when = {})
{
    Decimal s;
    eachRow(c, [&](db::Cursor &r) {
        if (!when || when(r))
            s += num(r, field).round(decimals);
    });
    return s;
}

// Deletes the visible rows that `when` selects.
void deleteRows(db::Cursor &c, const std::function<bool(const db::Cursor &)> &when)
{
    // Runs from the last row to the first, so that a deleted row dropping out of the visible ones
    // cannot shift a row that is still to be tested.
    for (int i = c.rowCount() - 1; i >= 0; --i) {
        c.goTo(i);
        if (when(c))
            c.markDeleted();
    }
}

// Follows the current row order with line_no alone. pkno stays as it is, because saveQuickAdjust
// finds the stored line by it.
void renumber(db::Cursor &c)
{
    eachRow(c, [](db::Cursor &r) { r.setValue(u"line_no", dv(Decimal(r.position() + 1))); });
}

// The two marks are the ones calculateSettlement puts on lines it makes from pay records and from
// allowance lines. A line with another mark, or none, counts as typed and survives a new
// calculation unless clearTyped is set.
bool isCalculated(const db::Cursor &c)
{
    const QString mark = txt(c, u"paymark");
    return mark == u"薪" || mark == u"津";
}

SettlementSource sourceOf(const db::Cursor::Row &r, bool allowance)
{
    // The columns in the order of both statements' select lists.
    SettlementSource s;
    s.allowance = allowance;
    s.document = r.values[0].toString().trimmed();
    s.paydate = r.values[1].toDate();
    s.salesno = r.values[2].toString().trimmed();
    s.addfmt = r.values[3].toString().trimmed();
    s.fmt = r.values[4].toString().trimmed();
    s.accrued = Decimal::fromVariant(r.values[5]);
    s.addhifee = Decimal::fromVariant(r.values[6]);
    s.baddhifee = Decimal::fromVariant(r.values[7]);
    s.insuamo = Decimal::fromVariant(r.values[8]);
    s.bbonus = Decimal::fromVariant(r.values[9]);
    s.nbonus = Decimal::fromVariant(r.values[10]);
    s.tnbonus = Decimal::fromVariant(r.values[11]);
    s.totbonus = Decimal::fromVariant(r.values[12]);
    s.benddate = r.values[13].toDate();
    s.divnote = r.values[14].toString().trimmed();
    s.bossmark = r.values[15].toInt();
    s.trustmk = r.values[16].toInt();
    s.diftax = Decimal::fromVariant(r.values[17]);
    s.ydiftax = Decimal::fromVariant(r.values[18]);
    s.basday = r.values[19].toString().trimmed();
    // The withheld amount depends on the kind of row: type 62 takes tnbonus whatever the source,
    // other allowance lines take the accrued amount, other pay records take the premium base. A
    // pay record of type 62 with tnbonus 5000 and baddhifee 3000 therefore gives 5000.
    s.amount = s.addfmt == u"62" ? s.tnbonus : (allowance ? s.accrued : s.baddhifee);
    return s;
}

// Position counts as much as name: sourceOf reads values 0 to 19, addEmployee 20 to 23, and the
// key for brought lines reads 24. A column inserted in the middle shifts all of these, so change
// this list, both statements and the indexes together.
QList<db::Column> sourceColumns()
{
    using T = db::FieldType;
    return {col("document", T::Character), col("paydate", T::Date, 8), col("salesno", T::Character),
            col("addfmt", T::Character), col("fmt", T::Character), col("accrued", T::Numeric, 14, 4),
            col("addhifee", T::Numeric, 14, 4), col("baddhifee", T::Numeric, 14, 4), col("insuamo", T::Numeric, 14, 4),
            col("bbonus", T::Numeric, 14, 4), col("nbonus", T::Numeric, 14, 4), col("tnbonus", T::Numeric, 14, 4),
            col("totbonus", T::Numeric, 14, 4), col("benddate", T::Date, 8), col("divnote", T::Character, 20),
            col("bossmark", T::Integer), col("trustmk", T::Integer), col("diftax", T::Numeric, 14, 4),
            col("ydiftax", T::Numeric, 14, 4), col("basday", T::Character, 8), col("known", T::Character),
            col("empmark", T::Integer), col("ahifree", T::Integer), col("healinsu", T::Numeric, 9, 0),
            col("sitemno", T::Character, 6)};
}

void addEmployee(QHash<QString, SettlementEmployee> &into, const db::Cursor::Row &r)
{
    // The LEFT JOIN leaves the `known` column empty when no SALES row matches. Such a person still
    // has source rows but gets no entry in the employee map.
    if (r.values[20].toString().trimmed().isEmpty())
        return;   // not in SALES
    const QString who = r.values[2].toString().trimmed();
    if (!into.contains(who))
        into.insert(who, {r.values[21].toInt() == 1, r.values[22].toInt() == 1, Decimal::fromVariant(r.values[23])});
}

} // namespace

SettlementOptions SettlementOptions::read() { return read(run()); }

SettlementOptions SettlementOptions::read(const RunEnv &env)
{
    SettlementOptions o;
    o.premium = PremiumSettings::read(env);
    // Both switches are on when their flag reads "0"; any other text turns them off.
    o.taiwanEra = getNmark(env, u"", 31, 1) == u"0";
    o.renumber = getNmark(env, u"", 26, 1) == u"0";
    return o;
}

const QStringList &settlementTypes()
{
    return incomeTypeCodes();
}

// The type code is the suffix of the header field, so type 62 is summed into samount62, sbamo62
// and spay62. Each code from settlementTypes() needs these three fields in the header.
QString samountField(const QString &type) { return QStringLiteral("samount") + type; }
QString sbamoField(const QString &type) { return QStringLiteral("sbamo") + type; }
QString spayField(const QString &type) { return QStringLiteral("spay") + type; }

// --- numbering ------------------------------------------------------------

QString settlementPeriod(int mode, const QDate &date, bool taiwanEra)
{
    // Modes 0 and 1 have no period, and neither has an invalid date; settlementNumber takes the
    // empty result as a reason to give up.
    if (mode < 2 || !date.isValid())
        return {};
    // In the Taiwan era 5 March 2024 is year 113, so mode 2 gives "01130305"; otherwise it gives
    // "20240305".
    const int year = taiwanEra ? date.year() - 1911 : date.year();
    if (mode == 2)
        return QStringLiteral("%1%2%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    // Two digits of the year and two of the month: year 113 in March gives "1303". The second
    // modulo keeps the year from going negative for dates before 1911, where -1 becomes 99.
    return QStringLiteral("%1%2").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10,
                                                                                                QLatin1Char('0'));
}

std::optional<QString> settlementNumber(db::Database &db, const SettlementOptions &o, const QDate &datadate,
                                        bool take)
{
    // Modes above 3 are treated as 3. An empty string and nullopt are different answers: mode 1
    // assigns no number and returns an empty string, while the period modes return nullopt when
    // datadate gives no period.
    const int mode = std::min(o.premium.settlementNumbering, 3);
    const QString how = take ? QStringLiteral("1") : QStringLiteral("0");
    const QString prefix = o.premium.settlementPrefix.left(1);
    switch (mode) {
    case 0:
        return db::getbotno(db, u"SEQNO", u"ciaseqno", prefix, how);
    case 1:
        return QString();
    default: {
        const QString period = settlementPeriod(mode, datadate, o.taiwanEra);
        if (period.isEmpty())
            return std::nullopt;
        return db::getbotn(db, u"CIASEQNO", u"seqno", mode == 2 ? QString() : prefix, how, {}, period,
                           mode == 2 ? 2 : 4, u"1");
    }
    }
}

// --- sources --------------------------------------------------------------

std::optional<SettlementSources> SettlementSources::load(db::Database &db, const QString &pmonth, const QDate &bpdate,
                                                         const QDate &epdate, QString *error)
{
    SettlementSources out;
    // Named as sourceColumns() names them, which types them by name.
    const QString employee = QStringLiteral(", s.salesno AS known, s.empmark, s.ahifree, s.healinsu");
    // The pay statement supplies an empty sitemno so that both statements return the same 25
    // columns and can share sourceColumns().
    const QString payEmployee = employee + QStringLiteral(", '' AS sitemno");
    // The month's pay records.
    const std::optional<db::Cursor> pay = db.query(
        QStringLiteral("SELECT p.tradeno AS document, p.tradedate AS paydate, p.salesno, p.addfmt, '50' AS fmt,"
                       " p.bassamo AS accrued, p.addhifee, p.baddhifee, p.insuamo, p.bbonus, p.nbonus, p.tnbonus,"
                       " p.totbonus, p.benddate, '' AS divnote, 0 AS bossmark, 0 AS trustmk, 0 AS diftax,"
                       " 0 AS ydiftax, '' AS basday%3"
                       " FROM %1 p LEFT JOIN %2 s ON s.salesno = p.salesno WHERE TRIM(p.pmonth) = ?"
                       " ORDER BY p.salesno, p.tradeno")
            .arg(q("PAY"), q("SALES"), payEmployee),
        {pmonth.trimmed()}, sourceColumns());
    if (!pay) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    for (const db::Cursor::Row &r : pay->rows()) {
        out.pay.push_back(sourceOf(r, false));
        addEmployee(out.employees, r);
    }
    // The lines of the documents paid separately, dated in the range.
    if (bpdate.isValid() && epdate.isValid()) {
        // With either date invalid this block is skipped, and the load succeeds with the pay
        // records alone.
        const std::optional<db::Cursor> lines = db.query(
            QStringLiteral("SELECT i.tradeno AS document, i.datadate AS paydate, i.salesno, i.addfmt, i.fmt,"
                           " i.payprice AS accrued, i.addhifee,"
                           " i.baddhifee, i.insuamo, i.bbonus, i.nbonus, i.tnbonus, i.totbonus, i.benddate, i.divnote,"
                           " i.bossmark, i.trustmk, i.diftax, i.ydiftax, i.basday%4, i.sitemno"
                           " FROM %1 i JOIN %2 w ON w.tradeno = i.tradeno LEFT JOIN %3 s ON s.salesno = i.salesno"
                           " WHERE i.datadate >= ? AND i.datadate <= ? AND w.givetype = 2"
                           " ORDER BY i.tradeno, i.salesno, i.sitemno, i.payprice")
                .arg(q("WKPITEM"), q("WKPAY"), q("SALES"), employee),
            {dateKey(bpdate), dateKey(epdate)}, sourceColumns());
        if (!lines) {
            if (error)
                *error = db.lastError();
            return std::nullopt;
        }
        // Lines brought into pay are the month's pay records' now.
        const auto brought = db::broughtIntoPay(db, bpdate, epdate, {}, error);
        // Without the list of brought lines the whole load fails, since going on would count those
        // amounts twice: once in the pay record and once as an allowance line.
        if (!brought)
            return std::nullopt;
        auto keyOf = [](const QString &salesno, const QString &docno, const QString &sitemno, const Decimal &price,
                        const QDate &date) {
            // The price is compared as a whole number, so 1200.4 and 1200 make the same key. Both
            // sides must build the key through this lambda, or a brought line would not be
            // recognised.
            return QStringList{salesno, docno, sitemno, price.round(0).toString(), date.toString(Qt::ISODate)}.join(u'|');
        };
        // Counts per key, not a plain set, because several lines can share one key. If three lines
        // look the same and two were brought into pay, the first two are skipped and the third
        // stays as an allowance.
        QHash<QString, int> skip;
        for (const db::BroughtLine &l : *brought)
            ++skip[keyOf(l.salesno, l.docno, l.sitemno, l.payprice, l.datadate)];
        for (const db::Cursor::Row &r : lines->rows()) {
            if (!skip.isEmpty()) {
                const auto k = skip.find(keyOf(r.values[2].toString().trimmed(), r.values[0].toString().trimmed(),
                                               r.values[24].toString().trimmed(), Decimal::fromVariant(r.values[5]),
                                               r.values[1].toDate()));
                if (k != skip.end() && *k > 0) {
                    --*k;
                    continue;
                }
            }
            out.allowance.push_back(sourceOf(r, true));
            addEmployee(out.employees, r);
        }
    }
    return out;
}

std::optional<QHash<QString, SettlementEmployee>> loadSettlementEmployees(db::Database &db,
                                                                          const QStringList &salesnos,
                                                                          QString *error)
{
    QHash<QString, SettlementEmployee> out;
    // Returns before the query because an empty list would make "IN ()", which is not valid in
    // standard SQL.
    if (salesnos.isEmpty())
        return out;
    QStringList marks;
    QVariantList params;
    for (const QString &s : salesnos) {
        marks << QStringLiteral("?");
        params << s.trimmed();
    }
    const std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT salesno, empmark, ahifree, healinsu FROM %1 WHERE salesno IN (%2)")
                     .arg(q("SALES"), marks.join(QStringLiteral(", "))),
                 params,
                 {col("salesno", db::FieldType::Character), col("empmark", db::FieldType::Integer),
                  col("ahifree", db::FieldType::Integer), col("healinsu", db::FieldType::Numeric, 9, 0)});
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    for (const db::Cursor::Row &r : c->rows()) {
        const QString who = r.values[0].toString().trimmed();
        // Employees with no SALES row are simply absent from the result, which is not an error;
        // nullopt is kept for a failed query.
        if (!out.contains(who))
            out.insert(who, {r.values[1].toInt() == 1, r.values[2].toInt() == 1, Decimal::fromVariant(r.values[3])});
    }
    return out;
}

// --- calculation ----------------------------------------------------------

int calculatedLines(db::Cursor &withholding)
{
    int n = 0;
    eachRow(withholding, [&](db::Cursor &r) { n += isCalculated(r) ? 1 : 0; });
    return n;
}

int typedLines(db::Cursor &withholding) { return withholding.rowCount() - calculatedLines(withholding); }

// A line counts as declared when it has a pubno or its datatype is "I". The conditional tests the
// whole || expression, so a line meeting both is counted once.
int declaredLines(db::Cursor &withholding)
{
    int n = 0;
    eachRow(withholding, [&](db::Cursor &r) {
        n += !txt(r, u"pubno").isEmpty() || txt(r, u"datatype") == u"I" ? 1 : 0;
    });
    return n;
}

namespace {

// The employer lines rebuilt: one per employee of the sources, in employee order.
void buildEmployerLines(const SettlementSources &src, SettlementViews v)
{
    deleteRows(v.employer, [](const db::Cursor &) { return true; });
    struct Acc {
        Decimal tamount, tamount2;
        QSet<QString> documents;
    };
    // The sorted map gives the employee order of the lines and merges all sources of one employee
    // into a single line.
    QMap<QString, Acc> employees;
    for (const SettlementSource &s : src.pay) {
        Acc &a = employees[s.salesno];
        a.tamount += s.accrued;
        a.documents.insert(s.document);
    }
    for (const SettlementSource &s : src.allowance) {
        // Allowance lines enter the employer side only with fmt 50. The pay records need no such
        // test, since their statement sets fmt to '50' for each row.
        if (s.fmt != u"50")
            continue;
        Acc &a = employees[s.salesno];
        a.tamount += s.accrued;
        // tamount2 is the allowance share already contained in tamount. Pay of 40000 and an
        // allowance of 5000 give tamount 45000 and tamount2 5000; with 30000 insured, tsubamo
        // becomes 15000.
        a.tamount2 += s.accrued;
        a.documents.insert(s.document);
    }
    int n = 0;
    for (auto it = employees.cbegin(); it != employees.cend(); ++it) {
        const SettlementEmployee e = src.employee(it.key());
        // For someone marked as employer nothing is deducted, so tsubamo equals the full tamount.
        // For the others tsubamo may go below zero; the floor is applied to the sum in
        // employerBase, not here.
        const Decimal insured = e.employer ? Decimal() : e.healinsu;
        QStringList docs(it->documents.cbegin(), it->documents.cend());
        // The set has no fixed order, so sorting makes the remark come out the same on each run.
        // It is then cut to 100 characters, which can drop or split the last document numbers.
        std::sort(docs.begin(), docs.end());
        ++n;
        v.employer.appendBlank();
        v.employer.setValue(u"line_no", dv(Decimal(n)));
        v.employer.setValue(u"pkno", n);
        v.employer.setValue(u"salesno", it.key());
        v.employer.setValue(u"tamount", dv(it->tamount));
        v.employer.setValue(u"tamount2", dv(it->tamount2));
        v.employer.setValue(u"insuamo", dv(insured));
        v.employer.setValue(u"tsubamo", dv(it->tamount - insured));
        v.employer.setValue(u"rem", docs.join(u',').left(100));
    }
    // The counter equals the highest pkno just given, so newLineKey continues after it.
    v.header.setValue(u"imaxno", n);
}

} // namespace

void calculateSettlement(const SettlementOptions &o, const SettlementSources &src, SettlementViews v, bool clearTyped,
                         bool keepEmployer)
{
    // Calculated lines go in every case, because they are made anew below and would otherwise
    // appear twice after a second run. Typed lines go only when clearTyped is set.
    deleteRows(v.withholding, [&](const db::Cursor &c) { return clearTyped || isCalculated(c); });
    // With keepEmployer the existing employer lines stay, corrections included, but
    // recalculateSettlement still sums them again at the end.
    if (!keepEmployer)
        buildEmployerLines(src, v);

    // Withholding lines: the pay records', then the allowance lines'.
    auto add = [&](const SettlementSource &s) {
        // Skipped only when both values are zero: a source with no amount but with a premium still
        // needs its line.
        if (s.amount.isZero() && s.addhifee.isZero())
            return;
        const SettlementEmployee e = src.employee(s.salesno);
        db::Cursor &c = v.withholding;
        c.appendBlank();
        c.setValue(u"salesno", s.salesno);
        c.setValue(u"addfmt", s.addfmt);
        // An employer's line keeps the insured amount stored with the source, while anyone else
        // gets the current healinsu of the employee record.
        c.setValue(u"insuamo", dv(e.employer ? s.insuamo : e.healinsu));
        c.setValue(u"amount", dv(s.amount));
        c.setValue(u"paydate", s.paydate);
        c.setValue(u"addhifee", dv(s.addhifee));
        c.setValue(u"baddhifee", dv(s.baddhifee));
        // isCalculated recognises these marks; a line written without one of them would be kept as
        // typed by the next calculation.
        c.setValue(u"paymark", s.allowance ? QStringLiteral("津") : QStringLiteral("薪"));
        c.setValue(u"bbonus", dv(s.bbonus));
        c.setValue(u"nbonus", dv(s.nbonus));
        c.setValue(u"tnbonus", dv(s.tnbonus));
        c.setValue(u"totbonus", dv(s.totbonus));
        c.setValue(u"benddate", s.benddate);
        c.setValue(u"divnote", s.divnote);
        c.setValue(u"bossmark", s.bossmark);
        c.setValue(u"trustmk", s.trustmk);
        c.setValue(u"diftax", dv(s.diftax));
        c.setValue(u"ydiftax", dv(s.ydiftax));
        c.setValue(u"basday", s.basday);
    };
    for (const SettlementSource &s : src.pay)
        add(s);
    for (const SettlementSource &s : src.allowance)
        add(s);
    // Kept lines with neither amount nor premium go too; all are renumbered.
    deleteRows(v.withholding, [](const db::Cursor &c) {
        return num(c, u"amount").isZero() && num(c, u"addhifee").isZero();
    });
    // Runs after the deletion so that the numbers have no gaps. Giving pkno anew to kept lines as
    // well makes it unique, and the row count stored below is then also the highest pkno, which
    // newLineKey relies on.
    eachRow(v.withholding, [](db::Cursor &c) {
        c.setValue(u"line_no", dv(Decimal(c.position() + 1)));
        c.setValue(u"pkno", c.position() + 1);
    });
    v.header.setValue(u"imaxno2", v.withholding.rowCount());
    recalculateSettlement(o, v);
}

Decimal employerPremium(const SettlementOptions &o, const Decimal &bdifamo)
{
    return premiumOf(bdifamo, o.premium.rate, o.premium.amountDecimals);
}

namespace {

void employerBase(const SettlementOptions &o, SettlementViews v)
{
    const int d = o.premium.amountDecimals;
    Decimal s = sumRounded(v.employer, u"tsubamo", d);
    // A line where the insured amount exceeds the pay lowers the sum: 15000 and -5000 give 10000.
    // Only the total is held at zero, so the employer's premium is not computed from a negative
    // base.
    if (s.isNegative())
        s = Decimal();
    v.header.setValue(u"bdifamo", dv(s));
    v.header.setValue(u"taddhif", dv(employerPremium(o, s)));
}

// Type 62 goes to sbonus and is left out of stamo, so the two header totals do not overlap. The
// sum walks the known type codes; a line whose type is blank or not among them enters neither
// total.
void amountTotals(const SettlementOptions &o, SettlementViews v)
{
    const int d = o.premium.amountDecimals;
    Decimal stamo;
    for (const QString &t : settlementTypes()) {
        const Decimal s = sumRounded(v.withholding, u"amount", d, [&](const db::Cursor &c) { return txt(c, u"addfmt") == t; });
        v.header.setValue(samountField(t), dv(s));
        if (t == u"62")
            v.header.setValue(u"sbonus", dv(s));
        else
            stamo += s;
    }
    v.header.setValue(u"stamo", dv(stamo));
}

void baseTotals(const SettlementOptions &o, SettlementViews v)
{
    const int d = o.premium.amountDecimals;
    Decimal all;
    for (const QString &t : settlementTypes()) {
        const Decimal s = sumRounded(v.withholding, u"baddhifee", d, [&](const db::Cursor &c) {
            // A base counts only on lines that carry a premium. Of two lines of one type with
            // bases 20000 and 30000, where just the second has a premium, the total is 30000.
            return txt(c, u"addfmt") == t && !num(c, u"addhifee").isZero();
        });
        v.header.setValue(sbamoField(t), dv(s));
        all += s;
    }
    v.header.setValue(u"stdifamo", dv(all));
}

// Sums the stored premium of the lines and does not derive it from the base again, so a premium
// corrected by hand is kept in the totals.
void premiumTotals(const SettlementOptions &o, SettlementViews v)
{
    const int d = o.premium.amountDecimals;
    for (const QString &t : settlementTypes())
        v.header.setValue(spayField(t), dv(sumRounded(v.withholding, u"addhifee", d,
                                                      [&](const db::Cursor &c) { return txt(c, u"addfmt") == t; })));
}

} // namespace

void employerTotals(const SettlementOptions &o, SettlementViews v)
{
    const int d = o.premium.amountDecimals;
    v.header.setValue(u"bpayamo", dv(sumRounded(v.employer, u"tamount", d)));
    v.header.setValue(u"binsuamo", dv(sumRounded(v.employer, u"insuamo", d)));
    // The base is summed from each line's stored tsubamo, not taken as bpayamo less binsuamo, so
    // tsubamo has to be up to date before this is called.
    employerBase(o, v);
}

void withholdingTotals(const SettlementOptions &o, SettlementViews v)
{
    amountTotals(o, v);
    baseTotals(o, v);
    premiumTotals(o, v);
}

// Writes to the header only. Line values are read as they stand, which lets calculateSettlement
// and saveQuickAdjust both use it without losing corrected lines.
void recalculateSettlement(const SettlementOptions &o, SettlementViews v)
{
    employerTotals(o, v);
    withholdingTotals(o, v);
}

SettlementLineRule settlementLineRule(const SettlementOptions &o, const QString &type, const Decimal &amount,
                                      bool exempt)
{
    SettlementLineRule r;
    // `changed` stays unset for type 62, which tells the caller to leave the base and premium of
    // the line alone.
    if (type.trimmed() == u"62")
        return r;
    r.changed = true;
    // An exempt earner's line does count as changed: the caller overwrites its base and premium
    // with the values a new rule starts with, and no premium is computed.
    if (exempt)
        return r;
    // The premium is taken from the base after floor and cap, not from the amount itself, so the
    // two values stored on the line belong together.
    r.base = floorAndCap(type, amount, o.premium);
    r.premium = premiumOf(r.base, o.premium.rate, o.premium.amountDecimals);
    return r;
}

// Each case refreshes only what its edit can have changed, working on the current row of the
// edited cursor. Cases that write to a row test eof() first, since the grid may have no current
// line; the header totals need no such test.
void settlementEdit(const SettlementOptions &o, SettlementViews v, SettlementEdit edit, const SettlementEmployee &earner)
{
    const int d = o.premium.amountDecimals;
    // Two edits sum with the unit-price decimals, not the amount decimals.
    const int p = o.premium.priceDecimals;
    db::Cursor &bi = v.employer;
    db::Cursor &si = v.withholding;
    switch (edit) {
    case SettlementEdit::EmployerAmount:
        v.header.setValue(u"bpayamo", dv(sumRounded(bi, u"tamount", d)));
        break;
    case SettlementEdit::EmployerInsured:
        v.header.setValue(u"binsuamo", dv(sumRounded(bi, u"insuamo", p)));
        break;
    case SettlementEdit::EmployerInsuredLeft:
        // The line's own difference must be written before employerBase runs, because that sums
        // tsubamo over the lines. A tamount of 45000 with 30000 insured stores 15000.
        if (!bi.eof())
            bi.setValue(u"tsubamo", dv((num(bi, u"tamount") - num(bi, u"insuamo")).round(d)));
        employerBase(o, v);
        break;
    case SettlementEdit::EmployerDeleted:
        if (o.renumber)
            renumber(bi);
        employerTotals(o, v);
        break;
    case SettlementEdit::TypeLeft: {
        // Fills the insured amount only while it is zero, so a value already entered on a type 62
        // line is not replaced by the one from the employee record.
        if (!si.eof() && num(si, u"insuamo").isZero() && txt(si, u"addfmt") == u"62")
            si.setValue(u"insuamo", dv(earner.healinsu));
        const Decimal bonus = sumRounded(si, u"amount", p, [](const db::Cursor &c) { return txt(c, u"addfmt") == u"62"; });
        const Decimal other = sumRounded(si, u"amount", p, [](const db::Cursor &c) { return txt(c, u"addfmt") != u"62"; });
        v.header.setValue(u"sbonus", dv(bonus));
        v.header.setValue(u"stamo", dv(other));
        break;
    }
    case SettlementEdit::AmountLeft: {
        if (si.eof())
            break;
        const QString type = txt(si, u"addfmt");
        const SettlementLineRule r = settlementLineRule(o, type, num(si, u"amount"), earner.exempt);
        // Without this exit a type 62 line would have its base and premium overwritten by a rule
        // that computed nothing.
        if (!r.changed)
            break;
        si.setValue(u"baddhifee", dv(r.base));
        si.setValue(u"addhifee", dv(r.premium));
        // Type 66 lines also carry the amount in payprice, so the two fields have to move
        // together.
        if (type == u"66")
            si.setValue(u"payprice", si.value(u"amount"));
        break;
    }
    case SettlementEdit::AmountValidated:
        amountTotals(o, v);
        break;
    case SettlementEdit::PremiumValidated:
        premiumTotals(o, v);
        break;
    case SettlementEdit::NoteClosed:
        if (!si.eof() && txt(si, u"addfmt") == u"62")
            si.setValue(u"amount", si.value(u"tnbonus"));
        baseTotals(o, v);
        break;
    case SettlementEdit::WithholdingDeleted:
        if (o.renumber)
            renumber(si);
        withholdingTotals(o, v);
        break;
    case SettlementEdit::PremiumBoxLeft:
        // Starts from the bdifamo in the header instead of summing the lines, so a base entered
        // there by hand is the one the premium follows.
        v.header.setValue(u"taddhif", dv(employerPremium(o, num(v.header, u"bdifamo"))));
        break;
    }
}

// --- keys and stamping ----------------------------------------------------

void newLineKey(SettlementViews v, bool employerLine)
{
    db::Cursor &c = employerLine ? v.employer : v.withholding;
    if (c.eof())
        return;
    // line_no and pkno are filled only where missing, so calling this again on the same line
    // changes nothing.
    if (num(c, u"line_no").isZero())
        c.setValue(u"line_no", dv(Decimal(c.position() + 1)));
    if (c.value(u"pkno").toInt() == 0) {
        const QStringView counter = employerLine ? u"imaxno" : u"imaxno2";
        const int next = v.header.value(counter).toInt() + 1;
        c.setValue(u"pkno", next);
        v.header.setValue(counter, next);
    }
}

void ensureLineKeys(SettlementViews v)
{
    for (const bool employerLine : {true, false}) {
        db::Cursor &c = employerLine ? v.employer : v.withholding;
        const QStringView counter = employerLine ? u"imaxno" : u"imaxno2";
        int top = v.header.value(counter).toInt();
        // This pass has to finish before any key is given out: starting above both the counter and
        // the highest key in use, a new key cannot meet one further down.
        eachRow(c, [&](db::Cursor &r) { top = std::max(top, r.value(u"pkno").toInt()); });
        QSet<int> used;
        eachRow(c, [&](db::Cursor &r) {
            if (num(r, u"line_no").isZero())
                r.setValue(u"line_no", dv(Decimal(r.position() + 1)));
            int key = r.value(u"pkno").toInt();
            // The first line with a key keeps it; a later duplicate, a zero or a negative key is
            // replaced. With the counter at 2 and keys 1, 1, 5, 0 the result is 1, 6, 5, 7, and
            // the counter ends at 7.
            if (key <= 0 || used.contains(key)) {
                key = ++top;
                r.setValue(u"pkno", key);
            }
            used.insert(key);
        });
        v.header.setValue(counter, top);
    }
}

// Copies the header's tradeno and datadate to the lines of both lists, so the header must have its
// final number and date before this is called.
void stampSettlement(SettlementViews v, const QDate &today)
{
    v.header.setValue(u"chgdate", today);
    const QVariant tradeno = v.header.value(u"tradeno");
    const QVariant datadate = v.header.value(u"datadate");
    for (db::Cursor *c : {&v.employer, &v.withholding})
        eachRow(*c, [&](db::Cursor &r) {
            r.setValue(u"tradeno", tradeno);
            r.setValue(u"datadate", datadate);
        });
}

} // namespace qevra::insurance

namespace qevra::insurance {

namespace {
QString lineTable(QuickLines kind) { return kind == QuickLines::Employer ? u"CIADDBI"_s : u"CIADDSI"_s; }

// Rows of a table held in memory: edits stay in the cursor.
std::optional<db::Cursor> inMemory(db::Database &db, const QString &table, const QList<db::Condition> &where)
{
    std::optional<db::Cursor> c = db.selectTable(table, {}, where);
    if (c) {
        // With the link to the table cut, recomputing totals touches the cursor alone. What is to
        // be stored goes through updateRow with the row's recno.
        c->database = nullptr;
        c->baseTable.clear();
    }
    return c;
}
} // namespace

std::optional<db::Cursor> quickAdjustLines(db::Database &db, QuickLines kind, const QString &tradeno,
                                           const QString &salesno, const QString &type, QString *error)
{
    QList<db::Condition> where{{u"tradeno"_s, u"="_s, tradeno.trimmed()}};
    // A blank employee number selects all lines of the settlement. The type narrows withholding
    // lines only and is ignored for employer lines.
    if (!salesno.trimmed().isEmpty())
        where << db::Condition{u"salesno"_s, u"="_s, salesno.trimmed()};
    if (kind == QuickLines::Withholding && !type.trimmed().isEmpty())
        where << db::Condition{u"addfmt"_s, u"="_s, type.trimmed()};
    std::optional<db::Cursor> c = inMemory(db, lineTable(kind), where);
    if (!c && error)
        *error = db.lastError();
    if (c)
        c->first();
    return c;
}

// These are the fields that saveQuickAdjust copies from the grid to the stored line. salesno, pkno
// and addfmt are not among them: the first two identify the line, and a changed type is not
// written.
const QStringList &quickAdjustFields(QuickLines kind)
{
    static const QStringList employer{u"tamount"_s, u"insuamo"_s, u"tsubamo"_s};
    static const QStringList withholding{u"insuamo"_s, u"amount"_s,   u"paydate"_s,  u"addhifee"_s, u"bbonus"_s,
                                         u"nbonus"_s,  u"tnbonus"_s,  u"totbonus"_s, u"baddhifee"_s, u"benddate"_s,
                                         u"divnote"_s, u"bossmark"_s, u"payprice"_s, u"trustmk"_s,  u"diftax"_s,
                                         u"ydiftax"_s, u"basday"_s};
    return kind == QuickLines::Employer ? employer : withholding;
}

bool saveQuickAdjust(db::Database &db, const SettlementOptions &o, QuickLines kind, const QString &tradeno,
                     db::Cursor &lines, QString *error)
{
    auto fail = [&] {
        // The message is read before the rollback, so that the rollback cannot replace it.
        if (error)
            *error = db.lastError();
        db.rollback();
        return false;
    };
    // No transaction is open when this fails, so it returns directly and does not go through
    // `fail`, which would roll back.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const QList<db::Condition> key{{u"tradeno"_s, u"="_s, tradeno.trimmed()}};
    // The whole settlement is read again, because `lines` may hold one employee or one type only
    // while the header totals need every line.
    std::optional<db::Cursor> header = inMemory(db, u"CIADD"_s, key);
    std::optional<db::Cursor> bi = inMemory(db, u"CIADDBI"_s, key);
    std::optional<db::Cursor> si = inMemory(db, u"CIADDSI"_s, key);
    if (!header || !bi || !si)
        return fail();
    // A reference to one of the two cursors summed below, so the edits made through it reach the
    // totals.
    db::Cursor &stored = kind == QuickLines::Employer ? *bi : *si;
    const QStringList &fields = quickAdjustFields(kind);
    bool ok = true;
    eachRow(lines, [&](db::Cursor &l) {
        // eachRow cannot be stopped early; after the first failed update the remaining rows are
        // passed over.
        if (!ok)
            return;
        const QString who = txt(l, u"salesno");
        const int pkno = l.value(u"pkno").toInt();
        // Employee and pkno must both match. A successful locate also leaves `stored` on the row
        // found, which setValue and recno() below depend on.
        if (!stored.locate([&](const db::Cursor &s) { return txt(s, u"salesno") == who && s.value(u"pkno").toInt() == pkno; }))
            return;   // a line added in the grid: nothing stored to change
        QVariantMap values;
        for (const QString &f : fields) {
            values.insert(f, l.value(f));
            // The cursor has no link to the table, so the value is set here as well as in the
            // update. Without this the totals would be computed from the old line values.
            stored.setValue(f, l.value(f));
        }
        ok = db.updateRow(lineTable(kind), stored.recno(), values);
    });
    if (!ok)
        return fail();
    // If the settlement has no header row the line changes are still committed, without totals.
    if (header->rowCount() > 0) {
        header->first();
        recalculateSettlement(o, {*header, *bi, *si});
        QVariantMap totals;
        for (const char *f : {"bpayamo", "binsuamo", "bdifamo", "taddhif", "sbonus", "stamo", "stdifamo"})
            totals.insert(QString::fromLatin1(f), header->value(QString::fromLatin1(f)));
        // Together with the names above this covers the totals that recalculateSettlement writes.
        // A total added there must be added here too, or it is computed but not stored.
        for (const QString &t : settlementTypes())
            for (const QString &f : {samountField(t), sbamoField(t), spayField(t)})
                totals.insert(f, header->value(f));
        if (!db.updateRow(u"CIADD"_s, header->recno(), totals))
            return fail();
    }
    // Lines and totals become permanent together; a failed commit rolls both back and returns the
    // reason.
    if (!db.commit())
        return fail();
    return true;
}

} // namespace qevra::insurance
