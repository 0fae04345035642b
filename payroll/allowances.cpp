/*
 * Holds the rules for editing an allowance document kept in two cursors, a header and its lines.
 * Lines come from an employee selection, a birthday month or a copied document; tax, income
 * category and supplementary premium are then worked out on them, and save numbers the document
 * and writes both cursors together. The premium depends on the category in addfmt, so categories
 * must be derived before it is computed. The packed functions turn the fill choices into
 * fixed-position text and back.
 */
#include "payroll/allowances.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/tablesave.h"
#include "insurance/bonussums.h"
#include "insurance/columns.h"
#include "payroll/batchfields.h"
#include "payroll/payedit.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"

#include <QHash>
#include <QSet>

namespace qevra::payroll {

namespace {
using batch::stored;
using batch::bound;

using insurance::column;

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// One blank line after the others with the fill's fields.
void appendLine(db::Cursor &lines, const QString &salesno, const QString &sitemno, const Decimal &amount,
                const QString &fmt, const QString &remark)
{
    lines.appendBlank();
    lines.setValue(u"salesno", salesno);
    lines.setValue(u"sitemno", sitemno);
    lines.setValue(u"payprice", QVariant::fromValue(amount));
    lines.setValue(u"fmt", fmt.left(4));
    lines.setValue(u"remark", remark);
}
} // namespace

const std::vector<IncomeFormat> &allowanceFormats()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<IncomeFormat> list{
        {u"50", u"薪資"},     {u"51", u"租賃"},     {u"5A", u"金融業或債券利息"}, {u"5B", u"其他利息"},
        {u"53", u"權利金"},   {u"54", u"股利"},     {u"9A", u"執行業務"},         {u"9B", u"稿費"},
        {u"91", u"競技競賽及機會中獎獎金"}, {u"92", u"其他"}, {u"93", u"退職所得"}};
    return list;
}

namespace packed {

// Rounded to a whole number and right-aligned in nine places: 1500 becomes five blanks followed by
// 1500.
QString amount(const Decimal &d) { return cp950::padLeft(d.round(0).toString(), 9).right(9); }
// Cuts first and pads afterwards, both by CP950 width, where a Chinese character takes two bytes.
// Counting QString characters instead would shift every field behind a Chinese text.
QString text(const QString &s, int width) { return cp950::padRight(cp950::left(s, width), width); }

// The widths must match the positions in readEmployees: Y at 1, the four range codes at 2, 12, 22
// and 32, the salary type at 42, department at 43, item at 53, amount at 59, fmt at 68 and remark
// at 72. The remark needs no padding because nothing follows it.
QString employees(const EmployeeFill &f)
{
    return QStringLiteral("Y") + text(f.fromEmployee, 10) + text(f.toEmployee, 10) + text(f.fromGrade, 10) +
           text(f.toGrade, 10) + QString::number(f.salaryType).left(1) + text(f.dept, 10) + text(f.sitemno, 6) +
           amount(f.amount) + text(f.fmt, 4) + cp950::left(f.remark, 60);
}

std::optional<EmployeeFill> readEmployees(const QString &a)
{
    // Text without the leading Y gives no fill at all, which callers can tell from a fill whose
    // fields are blank.
    if (!a.startsWith(u'Y'))
        return std::nullopt;
    auto at = [&](int pos, int len) { return cp950::mid(a, pos, len).trimmed(); };   // 1-based bytes
    EmployeeFill f;
    f.fromEmployee = at(2, 10);
    f.toEmployee = at(12, 10);
    f.fromGrade = at(22, 10);
    f.toGrade = at(32, 10);
    f.salaryType = at(42, 1).toInt();
    f.dept = at(43, 10);
    f.sitemno = at(53, 6);
    // Comes back as a whole number, since packing rounded it: 1200.4 returns as 1200.
    f.amount = Decimal::fromString(at(59, 9));
    f.fmt = at(68, 4);
    f.remark = cp950::mid(a, 72, 60).trimmed();
    return f;
}

// Positions for readBirthdays: Y at 1, month at 2, item at 4, amount at 10, fmt at 19. A one-digit
// month is padded with a blank, which the reader trims before converting.
QString birthdays(int month, const QString &sitemno, const Decimal &amount_, const QString &fmt)
{
    return QStringLiteral("Y") + QStringLiteral("%1").arg(month, 2) + text(sitemno, 6) + amount(amount_) + text(fmt, 2);
}

std::optional<Birthdays> readBirthdays(const QString &a)
{
    if (!a.startsWith(u'Y'))
        return std::nullopt;
    auto at = [&](int pos, int len) { return cp950::mid(a, pos, len).trimmed(); };   // 1-based bytes
    // The initialisers follow the struct, where fmt precedes the amount, and not the text, where
    // the amount comes first.
    return Birthdays{at(2, 2).toInt(), at(4, 6), at(19, 2), Decimal::fromString(at(10, 9))};
}

QString copy(const QString &tradeno) { return QStringLiteral("Y") + text(tradeno, 10); }

} // namespace packed

QString AllowanceRules::prefix() { return getmark(364, 1); }
// When set, save draws the number of a new document itself and the number shown while editing is
// only provisional.
bool AllowanceRules::serial() { return getmark(365, 1) == QLatin1String("0"); }
bool AllowanceRules::taiwanYears() { return getmark(31, 1) == QLatin1String("0"); }
int AllowanceRules::amountDecimals() { return insurance::decimalsSetting(getmark(266, 1)); }

// Makes the same call as save but passes "0" where save passes "1". The result is a proposal: with
// serial numbering, save draws again and the final number may differ.
std::optional<QString> AllowanceRules::proposeNumber(db::Database &db)
{
    return db::getbotnoFloor(db, u"SEQNO", u"wkpayseqno", prefix(), u"0", u"WKPAY", u"tradeno");
}

// Only year and month go in, so every day of a month gives the same stamp.
QString AllowanceRules::remarkStamp(const QDate &date, bool taiwan)
{
    return datetext::monthKey(date.year(), date.month(),
                              taiwan ? datetext::Mode::TaiwanEra : datetext::Mode::YearMonthDay);
}

// If no number can be proposed, the field is left as it was and the other defaults are still set.
// The givetype of 1 is the merged kind, for which computePremium refuses to work.
void AllowanceRules::newHeader(db::Database &db, db::Cursor &header, const QDate &today)
{
    if (const auto n = proposeNumber(db))
        header.setValue(u"tradeno", *n);
    header.setValue(u"givetype", QVariant::fromValue(Decimal(1)));
    header.setValue(u"datadate", today);
    header.setValue(u"taxyear", payedit::incomeYear(today, today, taiwanYears()));
}

// Part-timers and other employees follow separate insurance rules; both rules also receive the
// category the line has now.
QString AllowanceRules::category(const QString &fmt, bool partTimer, const QString &current)
{
    return partTimer ? insurance::typeOnEmployee(fmt, true, current) : insurance::incomeType(fmt, false, current);
}

bool AllowanceRules::deriveCategories(db::Database &db, db::Cursor &lines)
{
    // Queried before any line is touched, so a failed read returns false with the categories
    // unchanged.
    const auto marks = db.query(QStringLiteral("SELECT salesno FROM \"SALES\" WHERE pttmark = 1"), {},
                                {column(QStringLiteral("salesno"), db::FieldType::Character, 10)});
    if (!marks)
        return false;
    QSet<QString> partTimers;
    // Numbers are trimmed here and again at the lookup, because padded and unpadded forms would
    // not match in the set.
    for (int i = 0; i < marks->rowCount(); ++i)
        partTimers.insert(marks->rows()[size_t(marks->rowIndex(i))].values[0].toString().trimmed());
    // The loop moves the cursor, so the position is remembered and restored to keep the user's
    // current line.
    const int at = lines.position();
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        const QString now = lines.text(u"addfmt");
        const QString next = category(lines.text(u"fmt"), partTimers.contains(lines.text(u"salesno").trimmed()), now);
        // Written only on a real change, so lines that already have the right category are not
        // touched.
        if (next != now)
            lines.setValue(u"addfmt", next);
    }
    lines.goTo(at);
    return true;
}

// Works back from a tax already entered: 150 on 3000 gives 150 * 100 / 3000 = 5. With no tax or no
// amount there is nothing to derive, and a zero amount could not be divided by, so 6 is proposed.
Decimal AllowanceRules::proposedRate(const Decimal &tax, const Decimal &amount)
{
    if (tax.isZero() || amount.isZero())
        return Decimal(6);
    return tax * Decimal(100) / amount;
}

// The rate is a percentage: 3333 at 6 gives 199.98, which is 200 with no decimals.
Decimal AllowanceRules::taxAt(const Decimal &amount, const Decimal &rate, int decimals)
{
    return (amount * rate / Decimal(100)).round(decimals);
}

// Replaces the tax of every line, including amounts entered by hand, and puts the cursor back
// afterwards.
void AllowanceRules::taxAll(db::Cursor &lines, const Decimal &rate, int decimals)
{
    const int at = lines.position();
    for (lines.first(); !lines.eof(); lines.skip(1))
        lines.setValue(u"tax", QVariant::fromValue(taxAt(dec(lines.value(u"payprice")), rate, decimals)));
    lines.goTo(at);
}

Decimal AllowanceRules::net(const Decimal &amount, const Decimal &tax, int decimals) { return (amount - tax).round(decimals); }

// Stamps the header's number, date and tax year on every line. The number matters most, since the
// batch builder finds a document's lines by their own tradeno.
void AllowanceRules::prepareLines(const db::Cursor &header, db::Cursor &lines)
{
    // Done first so that lines without an employee are neither stamped nor saved.
    batch::dropLinesWithoutEmployee(lines);
    const QVariant no = header.value(u"tradeno"), date = header.value(u"datadate");
    QString year = header.text(u"taxyear").trimmed();
    // An empty tax year is derived from the document's date for the lines alone; the header is
    // read-only here. Without a valid date the lines get an empty year.
    if (year.isEmpty() && date.toDate().isValid())
        year = payedit::incomeYear(date.toDate(), date.toDate(), taiwanYears());
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        lines.setValue(u"tradeno", no);
        lines.setValue(u"datadate", date);
        lines.setValue(u"taxyear", year);
    }
    lines.first();
}

AllowanceSave AllowanceRules::save(db::Database &db, db::Cursor &header, db::Cursor &lines, bool adding,
                                   const std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)> &conflicts)
{
    AllowanceSave r;
    // Kept so that a failed save can put back the number the user was looking at.
    const QVariant shown = header.value(u"tradeno");
    // Only a new document draws a number; an edited one keeps its own.
    const bool draw = adding && serial();
    QString refusal;
    db::SaveOptions options;
    options.conflicts = conflicts;
    // Handed to saveCursors, which stops the save when it returns false. It either draws a number
    // or verifies the typed one, then prepares the lines.
    options.check = [&] {
        if (draw) {
            const std::optional<QString> n =
                db::getbotnoFloor(db, u"SEQNO", u"wkpayseqno", prefix(), u"1", u"WKPAY", u"tradeno");
            if (!n)
                return false;
            header.setValue(u"tradeno", *n);
        } else if (adding) {
            const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM \"WKPAY\" WHERE tradeno = ?"),
                                    {cp950::trimRight(header.text(u"tradeno"))});
            if (!c)
                return false;
            // Setting the refusal text separates a number already in use from a failed read, which
            // also returns false but ends in the general message.
            if (c->value(0).toInt() > 0) {
                refusal = QStringLiteral("S此編號已存在檔內");
                return false;
            }
        }
        // Must follow the drawing of the number, because it copies the header's number into the
        // lines.
        prepareLines(header, lines);
        return true;
    };
    const db::SaveResult saved = db::saveCursors(db, {&header, &lines}, db::WriteMode::Forced, options);
    // Success needs both the overall result and a written mark for each cursor, so a header saved
    // without its lines does not pass.
    r.ok = saved.ok() && std::all_of(saved.written.begin(), saved.written.end(), [](bool b) { return b; });
    if (!r.ok) {
        // Gives up the drawn number in the header; the next attempt draws again and stamps the
        // lines anew.
        if (draw)
            header.setValue(u"tradeno", shown);
        r.message = refusal.isEmpty() ? QStringLiteral("S存檔不成功,請重存!") : refusal;
        return r;
    }
    r.tradeno = header.text(u"tradeno").trimmed();
    return r;
}

std::optional<int> AllowanceRules::fillEmployees(db::Database &db, db::Cursor &lines, const EmployeeFill &f,
                                                 const QDate &documentDate)
{
    // Both ends of the range are included. Someone whose leaving date is the document's date is
    // left out, while someone leaving a day later is still taken.
    QString sql = QStringLiteral("SELECT salesno FROM \"SALES\" WHERE salesno >= ? AND salesno <= ? "
                                 "AND (leftdate = '' OR leftdate > ?)");
    // Values are bound by position, so each condition added below must append its values in the
    // same order as its question marks.
    QVariantList p{bound(f.fromEmployee), bound(f.toEmployee), stored(documentDate)};
    if (!f.fromGrade.trimmed().isEmpty() || !f.toGrade.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND jobno >= ? AND jobno <= ?");
        p << bound(f.fromGrade) << bound(f.toGrade);
    }
    if (!f.dept.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND deptno = ?");
        p << bound(f.dept);
    }
    // The value 5 adds no condition, so employees of every salary type are taken.
    if (f.salaryType != 5) {
        sql += QStringLiteral(" AND salarytype = ?");
        p << f.salaryType;
    }
    const auto c = db.query(sql + QStringLiteral(" ORDER BY salesno"), p,
                            {column(QStringLiteral("salesno"), db::FieldType::Character, 10)});
    // No value means the read failed and no line was added; 0 means that nobody matched.
    if (!c)
        return std::nullopt;
    // Appends without looking at the lines already there, so running the fill twice gives an
    // employee two lines.
    for (int i = 0; i < c->rowCount(); ++i)
        appendLine(lines, c->rows()[size_t(c->rowIndex(i))].values[0].toString(), f.sitemno, f.amount, f.fmt,
                   f.remark);
    return c->rowCount();
}

std::optional<int> AllowanceRules::fillBirthdays(db::Database &db, db::Cursor &lines, int month, const QString &sitemno,
                                                 const Decimal &amount, const QString &fmt)
{
    // The stored birth date is text with a four-digit year first, so characters 5 and 6 are the
    // month. March is therefore bound as "03". Employees with any leaving date are excluded,
    // whatever the document's date.
    const auto c = db.query(QStringLiteral("SELECT salesno FROM \"SALES\" WHERE leftdate = '' AND birthdate <> '' "
                                           "AND SUBSTR(birthdate, 5, 2) = ? ORDER BY salesno"),
                            {QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))},
                            {column(QStringLiteral("salesno"), db::FieldType::Character, 10)});
    if (!c)
        return std::nullopt;
    for (int i = 0; i < c->rowCount(); ++i)
        appendLine(lines, c->rows()[size_t(c->rowIndex(i))].values[0].toString(), sitemno, amount, fmt, {});
    return c->rowCount();
}

bool AllowanceRules::copyDocument(db::Database &db, const QString &source, db::Cursor &header, db::Cursor &lines)
{
    const auto head = db.query(QStringLiteral("SELECT givetype, datadate FROM \"WKPAY\" WHERE tradeno = ?"),
                               {source.trimmed()},
                               {column(QStringLiteral("givetype"), db::FieldType::Numeric, 1),
                                column(QStringLiteral("datadate"), db::FieldType::Date, 8)});
    const std::optional<db::TableDef> def = db.tableDef(u"WKPITEM");
    // The header and lines are changed only after all reads have succeeded, so a false return
    // leaves the document being edited intact.
    if (!head || head->rowCount() == 0 || !def)
        return false;
    // Columns are named in the order of the table definition, which lets value k of a row be
    // matched to field k below.
    QStringList names;
    for (const db::Column &c : def->fields)
        names << db::Database::quote(c.name);
    const auto src = db.query(QStringLiteral("SELECT %1 FROM \"WKPITEM\" WHERE tradeno = ? ORDER BY \"_recno\"")
                                  .arg(names.join(QStringLiteral(", "))),
                              {source.trimmed()}, def->fields);
    if (!src)
        return false;
    // The source's number is not put in the header. The copied lines do still carry it until
    // prepareLines overwrites it on saving.
    header.setValue(u"givetype", head->value(0));
    header.setValue(u"datadate", head->value(1));
    batch::clearLines(lines);
    for (int i = 0; i < src->rowCount(); ++i) {
        const QList<QVariant> &v = src->rows()[size_t(src->rowIndex(i))].values;
        lines.appendBlank();
        // Table fields the line cursor does not have are skipped.
        for (int k = 0; k < def->fields.size(); ++k)
            if (lines.columnIndex(def->fields[k].name) >= 0)
                lines.setValue(def->fields[k].name, v[k]);
    }
    lines.first();
    return true;
}

// Category 62 is the one whose premium depends on bonuses accumulated over a period. Rows are read
// directly, so the cursor does not move.
bool AllowanceRules::needsPeriod(const db::Cursor &lines)
{
    const int c = lines.columnIndex(u"addfmt");
    for (int i = 0; i < lines.rowCount(); ++i)
        if (lines.rows()[size_t(lines.rowIndex(i))].values[c].toString().trimmed() == QLatin1String("62"))
            return true;
    return false;
}

// Asks the settings only for what the lines use: category 62 needs the bonus rule and 63 the
// part-time one. A document with neither is not refused for lacking them.
insurance::PremiumRefusal AllowanceRules::refusal(const insurance::PremiumSettings &s, const db::Cursor &lines)
{
    insurance::PremiumNeeds needs{false, false, false};   // a document has no premium deduction line
    const int c = lines.columnIndex(u"addfmt");
    for (int i = 0; c >= 0 && i < lines.rowCount(); ++i) {
        const QString t = lines.rows()[size_t(lines.rowIndex(i))].values[c].toString().trimmed();
        needs.bonusRule = needs.bonusRule || t == u"62";
        needs.partTime = needs.partTime || t == u"63";
    }
    return s.refusal(needs);
}

// Checks run from the cheapest to those that need the database, and the first refusal returns its
// message in both languages. No line is written until the whole calculation has succeeded.
PremiumOutcome AllowanceRules::computePremium(db::Database &db, const insurance::PremiumSettings &s, int givetype,
                                              const QString &tradeno, db::Cursor &lines, const QDate &start,
                                              const QDate &end)
{
    PremiumOutcome out;
    if (givetype == 1) {
        out.message = QStringLiteral("S採合併薪資時，當月計算薪資時才計算補充保費");
        out.messageEnglish = QStringLiteral("SA merged document's premium is settled by the month's payroll run");
        return out;
    }
    if (const insurance::PremiumRefusal why = refusal(s, lines); !why.isEmpty()) {
        out.message = why.chinese;
        out.messageEnglish = why.english;
        return out;
    }
    const bool period = needsPeriod(lines);
    // A period that ends before it starts is refused like a missing one. Documents without a
    // category 62 line skip this check and may pass invalid dates.
    if (period && (!start.isValid() || !end.isValid() || start > end)) {
        out.message = QStringLiteral("W補充保費計算期間空白不能計算");
        out.messageEnglish = QStringLiteral("WThe supplementary premium period is empty: nothing computed");
        if (!s.periodEnd.isValid()) {   // no start to propose
            out.message += QStringLiteral(": [07]獎金累計止日");
            out.messageEnglish += QStringLiteral(": [07] bonus accumulated up to");
        }
        return out;
    }
    QString err;
    // The loads share err and are judged together further down, so the loop has to cope with
    // missing flags.
    const auto flags = insurance::ItemFlags::load(db, &err);
    QStringList employees;
    QSet<QString> seen;
    std::vector<insurance::PremiumAllowanceLine> in;
    for (int i = 0; i < lines.rowCount(); ++i) {
        lines.goTo(i);
        insurance::PremiumAllowanceLine l;
        l.salesno = lines.text(u"salesno").trimmed();
        l.sitemno = lines.text(u"sitemno").trimmed();
        l.addfmt = lines.text(u"addfmt").trimmed();
        l.payprice = dec(lines.value(u"payprice"));
        l.bonusmark = flags && flags->of(l.sitemno).bonusmark;
        // Each employee is listed once for the loads, in the order of the lines.
        if (!l.salesno.isEmpty() && !seen.contains(l.salesno)) {
            seen.insert(l.salesno);
            employees << l.salesno;
        }
        // Every line is added, even one without an employee, because the results are matched back
        // to the lines by index.
        in.push_back(l);
    }
    const auto emps = insurance::loadPremiumEmployees(db, employees, &err);
    std::optional<insurance::BonusSums> sums;
    if (period)
        sums = insurance::BonusSums::load(db, employees, start, end, {}, {tradeno.trimmed()}, &err);
    if (!flags || !emps || (period && !sums)) {
        out.message = QStringLiteral("S資料讀取失敗: ") + err;
        out.messageEnglish = QStringLiteral("SThe data could not be read: ") + err;
        return out;
    }
    // Without a period no sums were loaded, and an empty table takes their place.
    const insurance::AllowancePremium r =
        insurance::allowancePremium(s, givetype, in, *emps, sums ? sums->all() : QHash<QString, Decimal>{}, end);
    if (!r.error.isEmpty()) {
        out.message = r.error;
        out.messageEnglish = r.errorEnglish;
        return out;
    }
    for (int i = 0; i < lines.rowCount() && size_t(i) < r.lines.size(); ++i) {
        const insurance::AllowanceLinePremium &p = r.lines[size_t(i)];
        // Unchanged lines keep the premium values they already have.
        if (!p.changed)
            continue;
        lines.goTo(i);
        lines.setValue(u"baddhifee", QVariant::fromValue(p.baddhifee));
        lines.setValue(u"addhifee", QVariant::fromValue(p.addhifee));
        // The accumulation fields and the end date are written only when the result supplies them.
        // For a separately paid document, the batch builder later reads these fields into the paid
        // line.
        if (p.bonusFields) {
            lines.setValue(u"bbonus", QVariant::fromValue(p.bbonus));
            lines.setValue(u"nbonus", QVariant::fromValue(p.nbonus));
            lines.setValue(u"tnbonus", QVariant::fromValue(p.tnbonus));
            lines.setValue(u"totbonus", QVariant::fromValue(p.totbonus));
            lines.setValue(u"insuamo", QVariant::fromValue(p.insuamo));
            lines.setValue(u"benddate", p.benddate);
        }
        ++out.linesChanged;
    }
    lines.first();
    out.ok = true;
    return out;
}

} // namespace qevra::payroll
