#include "testsupport/ledger.h"

#include <algorithm>

namespace qevra::test {
namespace {

Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
Decimal percentOf(const Decimal &amount, const Decimal &percent) { return amount * percent / Decimal(100); }
QString money(const Decimal &d) { return d.round(2).normalized().toString(); }
int key(int year, int month) { return year * 100 + month; }
int key(const QDate &d) { return key(d.year(), d.month()); }

// A monthly wage is reckoned on 30 days and a day on 8 hours (勞動基準法第30條:
// 8 normal hours a day; the labour authority reckons a monthly wage's day as
// a 30th of it); the installation's set says so too ([01] 30, [02] 8).
constexpr int kMonthDays = 30;
constexpr int kDayHours = 8;
// Unit amounts of an hour are kept to the set's unit-price decimals ([09]).
constexpr int kUnitDecimals = 2;

// Overtime factors as the set writes them, the statute's thirds rounded up.
// 勞動基準法第24條第1項: on a working day the first two hours at least 1 1/3
// of the hourly wage, the third and fourth at least 1 2/3 (第32條: four
// hours at most). 第24條第2項: work on a rest day, on top of the month's
// wage, the first two hours at 1 1/3, from the third at 1 2/3, and the
// ninth to the twelfth (beyond the day's 8 hours, 第32條) at 2 2/3. The
// bands are each day's: two days' hours are never added before banding.
const Decimal &first() { static const Decimal d = dec("1.34"); return d; }
const Decimal &second() { static const Decimal d = dec("1.67"); return d; }
const Decimal &third() { static const Decimal d = dec("2.67"); return d; }

Decimal clamp0(const Decimal &d, const Decimal &hi) { return std::min(std::max(d, Decimal(0)), hi); }

// The hours of a rest day weighted by their bands.
Decimal restDayWeight(const Decimal &h)
{
    return first() * clamp0(h, Decimal(2)) + second() * clamp0(h - Decimal(2), Decimal(6))
           + third() * clamp0(h - Decimal(8), Decimal(4));
}

} // namespace

const StatuteFigures &statuteFigures()
{
    static const StatuteFigures f = [] {
        StatuteFigures s;
        // 勞動部 勞工保險投保薪資分級表, 2026: 11 grades from the basic wage 29,500.
        s.labourGrades = {29500, 30300, 31800, 33300, 34800, 36300, 38200, 40100, 42000, 43900, 45800};
        // 衛生福利部 全民健康保險投保金額分級表, 2026.
        s.healthGrades = {29500,  30300,  31800,  33300,  34800,  36300,  38200,  40100,  42000,  43900,
                          45800,  48200,  50600,  53000,  55400,  57800,  60800,  63800,  66800,  69800,
                          72800,  76500,  80200,  83900,  87600,  92100,  96600,  101100, 105600, 110100,
                          115500, 120900, 126300, 131700, 137100, 142500, 147900, 150000, 156400, 162800,
                          169200, 175600, 182000, 189500, 197000, 204500, 212000, 219500, 228200, 236900,
                          245600, 254300, 263000, 273000, 283000, 293000, 303000, 313000};
        // 勞動部 勞工退休金月提繳工資分級表, 2026: to 150,000.
        s.pensionWages = {1500,  3000,  4500,  6000,  7500,  8700,  9900,  11100, 12540, 13500, 15840, 16500,
                          17280, 17880, 19047, 20008, 21009, 22000, 23100, 24000, 25250, 26400, 27600, 28590};
        for (int g : s.healthGrades)
            if (g <= 150000)
                s.pensionWages << g;
        // 勞工保險條例第13條: ordinary insurance 11.5 %, 就業保險法第8條 1 %; the
        // worker bears 20 % of both (勞工保險條例第15條).
        s.labourRate = dec("11.5");
        s.employmentRate = dec("1");
        s.labourShare = dec("20");
        // 全民健康保險法第18條, 第27條: 5.17 %, the insured person 30 %.
        s.healthRate = dec("5.17");
        s.healthShare = dec("30");
        // 勞工退休金條例第14條: the employer at least 6 % of the wage.
        s.pensionRate = dec("6");
        // 全民健康保險法第31條, 第33條: 2.11 % of the year's bonuses above four
        // times the insured amount, a base of at most 10,000,000 a payment.
        s.premiumRate = dec("2.11");
        s.premiumMultiple = 4;
        s.premiumCap = Decimal(10000000);
        return s;
    }();
    return f;
}

int gradeOf(const QList<int> &grades, const Decimal &amount)
{
    for (int g : grades)
        if (Decimal(g) >= amount)
            return g;
    return grades.isEmpty() ? 0 : grades.last();
}

bool PayLedger::isDeduction(Item i)
{
    switch (i) {
    case PersonalLeave: case SickLeave: case Labour: case Health: case Pension: case PensionBack: case Premium: case Loan:
        return true;
    default:
        return false;
    }
}

const char *PayLedger::itemName(Item i)
{
    static const char *const names[] = {"本薪", "平日加班(前2時)", "平日加班(第3-4時)", "休息日加班", "事假", "病假",
                                        "勞保費", "健保費", "勞退提撥", "勞退提撥(不由薪資扣)", "獎金(單據)",
                                        "補充保費", "借支還款"};
    return i < ItemCount ? names[i] : "?";
}

PayLedger::Employee *PayLedger::find(const QString &no)
{
    for (Employee &e : m_employees)
        if (e.no == no)
            return &e;
    return nullptr;
}

const PayLedger::Employee *PayLedger::find(const QString &no) const { return const_cast<PayLedger *>(this)->find(no); }

void PayLedger::hire(const QString &no, const QDate &start, const Decimal &salary)
{
    m_employees.push_back({no, start, {}, salary});
}

void PayLedger::leave(const QString &no, const QDate &lastDay)
{
    if (Employee *e = find(no))
        e->left = lastDay;
}

void PayLedger::raise(const QString &no, const Decimal &salary)
{
    if (Employee *e = find(no))
        e->salary = salary;
}

void PayLedger::workDay(const QString &no, const QDate &date, const Day &day) { m_days.push_back({no, date, day, 0}); }

PayLedger::Items PayLedger::overtimeOf(const Employee &e, const std::vector<const WorkDay *> &days) const
{
    // Overtime is paid for every hour worked, by the day's bands, on the
    // hourly wage: the monthly pay over 30 days of 8 hours. The hours of one
    // payment of a class are priced together: a unit amount of an hour at
    // the unit-price decimals, times the hours, to the dollar; a rest day's
    // bands weigh its hours first.
    Items out{};
    const Decimal hourly = e.salary / Decimal(kMonthDays) / Decimal(kDayHours);
    Decimal h1(0), h2(0), rest(0);
    for (const WorkDay *d : days) {
        h1 += clamp0(d->day.weekdayHours, Decimal(2));
        h2 += clamp0(d->day.weekdayHours - Decimal(2), Decimal(2));
        rest += restDayWeight(d->day.restDayHours);
    }
    out[Overtime1] = ((hourly * first()).round(kUnitDecimals) * h1).round(0);
    out[Overtime2] = ((hourly * second()).round(kUnitDecimals) * h2).round(0);
    out[RestDay] = (hourly * rest).round(0);
    return out;
}

QMap<QString, PayLedger::Items> PayLedger::settleOvertime(int year, int month)
{
    const int n = ++m_settlements;
    QMap<QString, std::vector<const WorkDay *>> byEmployee;
    for (WorkDay &d : m_days)
        if (d.settlement == 0 && d.date.year() == year && d.date.month() == month
            && (!d.day.weekdayHours.isZero() || !d.day.restDayHours.isZero())) {
            d.settlement = n;
            byEmployee[d.no].push_back(&d);
        }
    QMap<QString, Items> paid;
    for (auto it = byEmployee.cbegin(); it != byEmployee.cend(); ++it) {
        const Employee *e = find(it.key());
        if (!e)
            continue;
        const Items o = overtimeOf(*e, it.value());
        paid.insert(it.key(), o);
        Items &s = m_settled[{it.key(), key(year, month)}];
        for (int i = 0; i < ItemCount; ++i)
            s[i] += o[i];
        m_notes[{it.key(), key(year, month)}]
            << QStringLiteral("settlement %1: overtime %2 + %3, rest days %4")
                   .arg(n)
                   .arg(money(o[Overtime1]), money(o[Overtime2]), money(o[RestDay]));
    }
    return paid;
}

Decimal PayLedger::premiumOn(const Employee &e, const QDate &date, const Decimal &bonus)
{
    // 全民健康保險法第31條: a bonus bears the premium on what the year's
    // bonuses paid so far, this one with them, exceed four times the insured
    // amount when it is paid; no more than the bonus itself, and a base of
    // at most 10,000,000 a payment.
    const StatuteFigures &f = statuteFigures();
    Decimal before(0);
    for (const Payment &p : m_payments)
        if (p.no == e.no && p.date.year() == date.year())
            before += p.bonus;
    const Decimal insured(gradeOf(f.healthGrades, e.salary));
    const Decimal excess = before + std::max(bonus, Decimal(0)) - insured * Decimal(f.premiumMultiple);
    Decimal base = std::max(std::min(bonus, excess), Decimal(0));
    base = std::min(base, f.premiumCap);
    const Decimal premium = percentOf(base, f.premiumRate).round(0);
    m_payments.push_back({e.no, date, bonus, premium});
    return premium;
}

int PayLedger::document(GiveType type, const QDate &date, const QList<DocLine> &lines)
{
    Document d{type, date, lines, {}, {}};
    for (const DocLine &l : lines) {
        d.paidBy << 0;
        const Employee *e = find(l.no);
        // A separately paid bonus bears the premium when it is paid; one merged
        // into pay bears it with the pay record.
        d.premiums << (type == Separate && e ? premiumOn(*e, date, l.amount) : Decimal(0));
    }
    m_docs.push_back(d);
    return int(m_docs.size());
}

QList<Decimal> PayLedger::documentPremiums(int doc) const
{
    return doc >= 1 && doc <= int(m_docs.size()) ? m_docs[size_t(doc - 1)].premiums : QList<Decimal>();
}

int PayLedger::paidBy(int doc, qsizetype line) const
{
    return doc >= 1 && doc <= int(m_docs.size()) ? m_docs[size_t(doc - 1)].paidBy.value(line) : 0;
}

void PayLedger::bringIntoPay(int doc, int year, int month)
{
    if (doc < 1 || doc > int(m_docs.size()))
        return;
    Document &d = m_docs[size_t(doc - 1)];
    if (d.type != Separate)
        return;
    for (qsizetype i = 0; i < d.lines.size(); ++i) {
        // A line goes out by one channel: one an allowance file paid stays its.
        if (d.paidBy[i] != 0)
            continue;
        d.paidBy[i] = 1;
        Month &m = m_months[{d.lines[i].no, key(year, month)}];
        m.paid = true;
        m.items[Bonus] += d.lines[i].amount;
        m.items[Premium] += d.premiums[i];
        m.net += d.lines[i].amount - d.premiums[i];
        m_notes[{d.lines[i].no, key(year, month)}]
            << QStringLiteral("document %1 brought into pay: %2, its premium %3")
                   .arg(doc)
                   .arg(money(d.lines[i].amount), money(d.premiums[i]));
    }
}

QMap<QString, Decimal> PayLedger::allowanceFile(const QDate &from, const QDate &to)
{
    QMap<QString, Decimal> out;
    for (Document &d : m_docs) {
        if (d.type != Separate || d.date < from || d.date > to)
            continue;
        for (qsizetype i = 0; i < d.lines.size(); ++i) {
            if (d.paidBy[i] != 0)
                continue;
            d.paidBy[i] = 2;
            // The bonus less the premium withheld on it (no tax: none is withheld
            // on these documents).
            out[d.lines[i].no] += d.lines[i].amount - d.premiums[i];
        }
    }
    return out;
}

void PayLedger::repay(const QString &no, const QDate &date, const Decimal &amount, bool withPay)
{
    m_repayments.push_back({no, date, amount, withPay});
}

void PayLedger::run(int year, int month)
{
    const StatuteFigures &f = statuteFigures();
    const QDate B(year, month, 1), E = B.addMonths(1).addDays(-1);
    for (const Employee &e : m_employees) {
        // On the payroll while employed on some day of the month.
        if (!e.start.isValid() || e.start > E || (e.left.isValid() && e.left < B))
            continue;
        const auto k = std::pair{e.no, key(year, month)};
        Month &m = m_months[k];
        QStringList &notes = m_notes[k];
        m.paid = true;
        // A part month is paid by the days employed in it, on 30 days; from
        // the month's first day to its last is a whole month.
        const QDate from = std::max(e.start, B), to = e.left.isValid() ? std::min(e.left, E) : E;
        const bool part = from != B || to != E;
        const int days = int(from.daysTo(to)) + 1;
        m.days = part ? days : 0;
        auto prorated = [&](const Decimal &whole) {
            return part ? (whole * Decimal(days) / Decimal(kMonthDays)).round(0) : whole;
        };
        Items &it = m.items;
        it[Base] += prorated(e.salary);
        // Labour insurance (勞工保險條例第13條 11.5 %, 就業保險法第8條 1 %, the
        // worker's 20 % of each, each to the dollar) on the insured salary's
        // grade; a part month by the days insured, on 30.
        const Decimal labourGrade(gradeOf(f.labourGrades, e.salary));
        const Decimal labour = percentOf(percentOf(labourGrade, f.labourRate), f.labourShare).round(0)
                               + percentOf(percentOf(labourGrade, f.employmentRate), f.labourShare).round(0);
        it[Labour] += prorated(labour);
        // Health insurance is owed by the month, to the unit one is insured
        // with at the month's end (全民健康保險法: 月底在保): a whole month for
        // a new hire, none for one who leaves before the month's last day.
        const Decimal healthGrade(gradeOf(f.healthGrades, e.salary));
        if (!(e.left.isValid() && e.left < E))
            it[Health] += percentOf(percentOf(healthGrade, f.healthRate), f.healthShare).round(0);
        // The employer's pension contribution (勞工退休金條例第14條: 6 % of the
        // wage's grade), a part month by the days worked; it is the
        // employer's own, given back on the record.
        const Decimal pension = percentOf(Decimal(gradeOf(f.pensionWages, e.salary)), f.pensionRate).round(0);
        it[Pension] += prorated(pension);
        it[PensionBack] -= prorated(pension);
        notes << QStringLiteral("salary %1%2; insured labour %3 health %4; pension wage %5")
                     .arg(money(e.salary))
                     .arg(part ? QStringLiteral(", %1 days of %2").arg(days).arg(kMonthDays) : QString())
                     .arg(money(labourGrade), money(healthGrade))
                     .arg(gradeOf(f.pensionWages, e.salary));

        // Overtime the settlements of the month left, and leave: 事假 unpaid
        // (勞工請假規則第7條), 病假 at half pay (第4條), a day being the
        // monthly pay over 30 at the unit-price decimals; neither is a
        // monthly item, so a part month takes them whole.
        std::vector<const WorkDay *> open;
        Decimal personal(0), sick(0);
        for (WorkDay &d : m_days)
            if (d.no == e.no && d.date >= B && d.date <= E) {
                personal += d.day.personalLeave;
                sick += d.day.sickLeave;
                if (d.settlement == 0)
                    open.push_back(&d);
            }
        const Items o = overtimeOf(e, open);
        const Items settled = m_settled.count(k) ? m_settled.at(k) : Items{};
        for (Item i : {Overtime1, Overtime2, RestDay})
            it[i] += o[i] + settled[i];
        const Decimal daily = e.salary / Decimal(kMonthDays);
        it[PersonalLeave] += (daily.round(kUnitDecimals) * personal).round(0);
        it[SickLeave] += ((daily * dec("0.5")).round(kUnitDecimals) * sick).round(0);

        // Merged documents dated in the month: paid as they stand, their
        // bonus bearing the premium with the record.
        Decimal bonus(0);
        for (qsizetype n = 0; n < qsizetype(m_docs.size()); ++n) {
            Document &d = m_docs[size_t(n)];
            if (d.type != Merged || d.date < B || d.date > E)
                continue;
            for (qsizetype i = 0; i < d.lines.size(); ++i)
                if (d.lines[i].no == e.no && d.paidBy[i] == 0) {
                    d.paidBy[i] = 1;
                    bonus += d.lines[i].amount;
                    notes << QStringLiteral("document %1 merged into pay: %2").arg(n + 1).arg(money(d.lines[i].amount));
                }
        }
        it[Bonus] += bonus;
        if (!bonus.isZero())
            it[Premium] += premiumOn(e, E, bonus);
        for (const Repayment &r : m_repayments)
            if (r.no == e.no && r.withPay && r.date >= B && r.date <= E)
                it[Loan] += r.amount;
        m.net = Decimal(0);
        for (int i = 0; i < ItemCount; ++i)
            m.net += isDeduction(Item(i)) ? -it[i] : it[i];
    }
}

PayLedger::Month PayLedger::month(const QString &no, int year, int month) const
{
    const auto it = m_months.find({no, key(year, month)});
    return it == m_months.end() ? Month{} : it->second;
}

Decimal PayLedger::premium(const QString &no, int year) const
{
    Decimal sum(0);
    for (const Payment &p : m_payments)
        if (p.no == no && p.date.year() == year)
            sum += p.premium;
    return sum;
}

Decimal PayLedger::taxablePay(const QString &no, int year) const
{
    // Salary income (所得稅法第14條 第3類): the pay and the bonuses, less the
    // leave not paid; overtime within the legal 46 hours a month is not
    // income (the scenarios stay within them), nor are the premiums and the
    // employer's pension; an advance repaid is the worker's own money, no
    // wage given up.
    Decimal sum(0);
    for (const auto &[k, m] : m_months)
        if (k.first == no && k.second / 100 == year)
            sum += m.items[Base] + m.items[Bonus] - m.items[PersonalLeave] - m.items[SickLeave];
    for (const Document &d : m_docs)
        if (d.type == Separate && d.date.year() == year)
            for (qsizetype i = 0; i < d.lines.size(); ++i)
                if (d.lines[i].no == no && d.paidBy[i] != 1)
                    sum += d.lines[i].amount;
    return sum;
}

QStringList PayLedger::employees() const
{
    QStringList out;
    for (const Employee &e : m_employees)
        out << e.no;
    return out;
}

QStringList PayLedger::explain(const QString &no, int year, int month) const
{
    const auto it = m_notes.find({no, key(year, month)});
    return it == m_notes.end() ? QStringList() : it->second;
}

} // namespace qevra::test
