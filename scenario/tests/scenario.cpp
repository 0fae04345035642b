/*
 * Builds a test scenario by running one random generator through a fixed sequence of choices, so a
 * seed gives the same people and steps on each run. Scenario::draw() first settles hires, the
 * leaver, the raise and the loan, then walks the months and appends steps in the order they are to
 * be carried out. Later choices depend on earlier ones through shared local lists such as the
 * leaving dates and the month's documents. Adding, removing or reordering a draw shifts the draws
 * after it and changes what existing seeds produce.
 */
#include "scenario/tests/scenario.h"

#include <QMap>

#include <algorithm>

namespace qevra::scenario {
namespace {

// splitmix64: the same draws on every platform and compiler.
class Draws {
public:
    explicit Draws(quint64 seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The arithmetic wraps modulo 2^64 on unsigned values, which C++ defines, so no platform
        // can differ here.
        return z ^ (z >> 31);
    }
    // Both ends are included: pick(1, 100) takes next() % 100 and adds 1. When hi <= lo it returns
    // lo without consuming a draw, so a range that collapses also shifts what later calls see.
    int pick(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % quint64(hi - lo + 1)); }
    // chance(30) holds for the values 1 to 30 out of 100, and it uses up one draw whichever way it
    // falls.
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <class T>
    const T &of(const QList<T> &list) { return list[pick(0, int(list.size()) - 1)]; }

private:
    quint64 m_state;
};

const QList<int> kSalaries = {30000, 32500, 36000, 38000, 42000, 45800, 52000, 60000, 86000, 120000, 200000};
const QStringList kNames = {QStringLiteral("王大明"), QStringLiteral("林美華"), QStringLiteral("陳志強"),
                            QStringLiteral("錢小芬")};

// A valid ID number: A, sex digit, seven digits and the check digit.
QString idNumber(int n, int sex)
{
    // The running part is padded to seven digits, so n = 0 with sex 1 gives "12345670".
    QString digits = QString::number(sex) + QStringLiteral("%1").arg(2345670 + n * 1111, 7, 10, QLatin1Char('0'));
    // A counts 10: 1 x 1 + 0 x 9, then the eight digits weighted 8 .. 1.
    int sum = 1;
    // For "12345670" the sum is 1 + 8 + 14 + 18 + 20 + 20 + 18 + 14 + 0 = 113.
    for (int i = 0; i < 8; ++i)
        sum += digits[i].digitValue() * (8 - i);
    // A sum of 113 needs 7 to reach the next ten, giving A123456707. The outer % 10 turns a 10
    // into 0 when the sum already ends in 0, which keeps the check to one digit.
    return QStringLiteral("A") + digits + QString::number((10 - sum % 10) % 10);
}

// Going through the first of the next month lets QDate settle month lengths and the year's end:
// February 2026 goes to 1 March and back to the 28th.
QDate lastDay(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

// The hiring day and the leaving day both count as employed. An invalid leaving date means the
// person stays.
bool employedOn(const Person &p, const QDate &left, const QDate &d) { return p.start <= d && (!left.isValid() || d <= left); }

} // namespace

QDate payDate(int year, int month) { return lastDay(year, month); }

Step Scenario::step(Step::Kind kind, const QDate &today)
{
    // Fields not set here keep their defaults, so a step without an employee carries person -1.
    Step st;
    st.kind = kind;
    st.today = today;
    return st;
}

Scenario Scenario::draw(quint64 seed)
{
    Draws r(seed);
    Scenario s;
    s.seed = seed;
    const int year = 2026;
    // Two employees from before the year, one hired on a day of one of the
    // months, perhaps a fourth; one of the first two may leave on any day.
    QList<QDate> left;
    // Holds one entry per person. Month 0 stands for no raise, because the month loop starts at 1.
    QList<int> raiseMonth;
    const int count = r.chance(50) ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        Person p;
        p.name = kNames[i];
        // Sex alternates with the index and also goes into the second character of the ID number,
        // so it has to be set before idNumber() is called.
        p.sex = i % 2 ? 2 : 1;
        p.idno = idNumber(i, p.sex);
        // The index makes the accounts differ, 2111 apart. The ledger test finds a transfer line's
        // employee by this number, so two people must not share one.
        p.account = QStringLiteral("9%1").arg(31070000 + i * 2111, 13, 10, QLatin1Char('0'));
        p.salary = r.of(kSalaries);
        if (i == 2) {
            const int m = r.pick(1, s.months);
            p.start = QDate(year, m, r.pick(1, lastDay(year, m).day()));
        } else {
            // Index 0 starts in 2025, indexes 1 and 3 in 2024. Days stop at 28 so that the date is
            // valid in February too.
            p.start = QDate(year - 1 - i % 2, r.pick(1, 12), r.pick(1, 28));
        }
        s.people << p;
        QDate l;
        if (i == 1 && r.chance(70)) {
            const int m = r.pick(1, s.months);
            // Starting at the 2nd leaves at least two days of employment in the leaving month.
            l = QDate(year, m, r.pick(2, lastDay(year, m).day()));
        }
        // Appended for stayers as well, as an invalid date, so that left[i] always belongs to
        // people[i].
        left << l;
        raiseMonth << 0;
    }
    // One raise, of an employee who stays.
    {
        // Indexes 0 and 3 are candidates because neither leaves nor is hired during the year.
        // Index 3 exists only when four people were drawn, hence the count test.
        const int who = r.chance(50) || count < 4 ? 0 : 3;
        raiseMonth[who] = r.pick(2, s.months);
    }
    // Stops one month short of the end, so with three months the loan falls in month 1 or 2.
    // Borrower 2 may be hired later than that, and the advance then waits for the first month on
    // the payroll.
    const int loanMonth = r.pick(1, s.months - 1);
    const int borrower = r.chance(50) ? 0 : 2;
    bool advanced = false;

    auto add = [&](Step st) { s.steps << st; };
    const QDate opening(year, 1, 1);
    // Comes before the hires so that the advance's item is set up ahead of the steps that follow.
    add(step(Step::LoanItem, opening));
    for (int i = 0; i < count; ++i)
        if (s.people[i].start < opening)
        {
            // People who started before 1 January are entered on the opening day. A start on 1
            // January itself is left to the month loop, whose test begins at B, so nobody is hired
            // twice.
            Step st = step(Step::Hire, opening);
            st.person = i;
            add(st);
        }

    for (int m = 1; m <= s.months; ++m) {
        // The month's steps are dated the day after it ends: January's are done on 1 February.
        const QDate B(year, m, 1), E = lastDay(year, m), today = E.addDays(1);
        // Hides the static step() inside the loop and adds the year and month that the month's
        // steps carry.
        auto step = [&](Step::Kind k) {
            Step st = Scenario::step(k, today);
            st.year = year;
            st.month = m;
            return st;
        };
        // True when employment overlaps the month by at least one day. Someone who left on 2
        // February is on the payroll for February and off it for March.
        auto onPayroll = [&](int i) { return s.people[i].start <= E && (!left[i].isValid() || left[i] >= B); };
        for (int i = 0; i < count; ++i)
            if (s.people[i].start >= B && s.people[i].start <= E) {
                Step st = step(Step::Hire);
                st.person = i;
                add(st);
            }
        for (int i = 0; i < count; ++i)
            if (raiseMonth[i] == m && onPayroll(i)) {
                Step st = step(Step::Raise);
                st.person = i;
                // The new pay is the starting salary plus 2,000 to 15,000. people[i].salary keeps
                // the starting figure, which the test uses for the hire.
                st.amount = s.people[i].salary + r.pick(20, 150) * 100;
                add(st);
            }
        for (int i = 0; i < count; ++i)
            if (left[i].isValid() && left[i] >= B && left[i] <= E) {
                Step st = step(Step::Leave);
                st.person = i;
                st.date = left[i];
                add(st);
            }
        // The advance, in the loan's month or the first the borrower is
        // paid after it, and its repayments: one by the pay each month from
        // the advance on, now and then one repaid apart.
        if (onPayroll(borrower) && m >= loanMonth) {
            const QDate from = std::max(B, s.people[borrower].start);
            QDate lent;
            if (!advanced) {
                advanced = true;
                Step st = step(Step::Advance);
                st.person = borrower;
                // Taking the later date keeps the advance from falling before the hire: a draw of
                // the 4th for someone hired on the 9th becomes the 9th.
                st.date = std::max(from, QDate(year, m, r.pick(1, 10)));
                st.amount = r.pick(20, 40) * 1000;
                add(st);
                lent = st.date;
            }
            Step st = step(Step::Repayment);
            st.person = borrower;
            // In months after the advance, lent is an invalid date, which QDate orders before
            // valid ones, so it does not affect the maximum. In the advance's own month it keeps
            // the repayment from preceding the loan.
            st.date = std::max({from, lent, QDate(year, m, r.pick(11, 28))});
            st.amount = r.pick(1, 5) * 1000;
            st.give = 2;
            // Nothing is repaid out of the pay of a few days.
            if (from.day() <= 15) {
                add(st);
                // The second repayment reuses the step, so it has the same person and date and
                // differs in amount and way of paying.
                if (r.chance(30)) {
                    st.amount = r.pick(1, 3) * 1000;
                    st.give = 1;
                    add(st);
                }
            }
        }

        // Attendance: weekday overtime, rest days (Saturdays), leave.
        const bool twoSettlements = r.chance(40);
        QList<QList<SlipDay>> perPerson;
        for (int i = 0; i < count; ++i) {
            QList<SlipDay> days;
            if (!onPayroll(i) || !r.chance(75)) {
                // The empty list keeps perPerson aligned with the person index that slips() uses.
                perPerson << days;
                continue;
            }
            QList<int> used;
            // Tries up to 40 random days for an unused Saturday or weekday within employment, and
            // never returns a Sunday. It gives an invalid date when none turns up, as can happen
            // for someone hired on the month's last days, and the callers then add nothing.
            auto freeDay = [&](auto isRest) -> QDate {
                for (int tries = 0; tries < 40; ++tries) {
                    const QDate d(year, m, r.pick(1, E.day()));
                    const bool rest = d.dayOfWeek() == 6;
                    if (rest == isRest && d.dayOfWeek() != 7 && employedOn(s.people[i], left[i], d) && !used.contains(d.day())) {
                        used << d.day();
                        return d;
                    }
                }
                return {};
            };
            // At most 2 x 4 + 3 x 12 hours: within the 46 of a month (勞動基準法第32條).
            for (int k = r.pick(0, 2); k > 0; --k)
                if (const QDate d = freeDay(false); d.isValid())
                    days << SlipDay{d, r.pick(1, 4)};
            for (int k = r.pick(0, 3); k > 0; --k)
                if (const QDate d = freeDay(true); d.isValid())
                    days << SlipDay{d, 0, r.pick(1, 12)};
            if (r.chance(30))
                if (const QDate d = freeDay(false); d.isValid())
                    days << SlipDay{d, 0, 0, 1, 0};
            if (r.chance(30))
                if (const QDate d = freeDay(false); d.isValid())
                    days << SlipDay{d, 0, 0, 0, 1};
            std::sort(days.begin(), days.end(), [](const SlipDay &a, const SlipDay &b) { return a.date < b.date; });
            perPerson << days;
        }
        // Entered in date order; with a second settlement the later days come
        // after the first one.
        const QDate cut(year, m, r.pick(10, 24));
        auto slips = [&](bool second) {
            for (int i = 0; i < count; ++i) {
                Step st = step(Step::Attendance);
                st.person = i;
                // Without a second settlement the bracket is false for each day, so slips(false)
                // takes them all. Otherwise the days split at the cut, and a person with no days
                // in a part gets no slip for it.
                for (const SlipDay &d : perPerson[i])
                    if ((twoSettlements && d.date > cut) == second)
                        st.days << d;
                if (!st.days.isEmpty())
                    add(st);
            }
        };
        // Looks at the whole month, including days after the cut, to decide whether a settlement
        // may be drawn at all.
        bool overtime = false;
        for (const QList<SlipDay> &days : perPerson)
            for (const SlipDay &d : days)
                overtime = overtime || d.weekdayHours || d.restDayHours;
        slips(false);
        if (overtime && r.chance(60)) {
            add(step(Step::OvertimeSettlement));
            if (twoSettlements) {
                slips(true);
                add(step(Step::OvertimeSettlement));
            }
        } else if (twoSettlements) {
            // No settlement was drawn, but the days after the cut still have to be entered or they
            // would be lost.
            slips(true);
        }

        // Documents, in date order: merged into pay or paid apart, any size.
        QList<Step> docs;
        for (int k = r.pick(0, 3); k > 0; --k) {
            Step st = step(Step::Document);
            st.give = r.chance(50) ? 1 : 2;
            st.date = QDate(year, m, r.pick(1, E.day()));
            QList<int> who;
            for (int i = 0; i < count; ++i)
                if (onPayroll(i) && r.chance(60))
                    who << i;
            // Skipped before numbering, so that a document without lines leaves no gap in the
            // indexes.
            if (who.isEmpty())
                continue;
            for (int i : who)
                st.lines << DocLine{i, r.chance(50) ? r.pick(1, 30) * 1000 : r.pick(5, 30) * 10000};
            docs << st;
        }
        // Stable, so documents of the same date keep the order in which they were drawn.
        std::stable_sort(docs.begin(), docs.end(), [](const Step &a, const Step &b) { return a.date < b.date; });
        QList<int> before, after;
        bool separate = false;
        QMap<QDate, int> ways;   // the documents of one date go into pay together
        for (Step &d : docs) {
            // Numbered after sorting and counted on across the months, so the index follows the
            // order of entry and is unique in the scenario.
            d.doc = s.documents++;
            add(d);
            if (d.give == 2) {
                separate = true;
                const int drawn = r.pick(0, 2);
                // A later document of the same date takes the first one's way: 0 stays out of pay,
                // 1 goes in before the run, 2 after it. The draw above is made either way, so the
                // sequence does not depend on a shared date.
                const int how = ways.contains(d.date) ? ways[d.date] : drawn;
                ways[d.date] = how;
                if (how == 1)
                    before << d.doc;
                else if (how == 2)
                    after << d.doc;
            }
        }
        // Without a separately paid document there is no allowance file. Otherwise 0 puts it
        // before the early batches, 1 between them and the run, 2 after the run and any rerun.
        const int filePlace = separate ? r.pick(0, 2) : -1;
        // A batch pays the documents of one date on that date.
        auto batches = [&](const QList<int> &list, int again) {
            QList<Step> out;
            for (int d : list) {
                const QDate on = std::find_if(docs.begin(), docs.end(), [d](const Step &x) { return x.doc == d; })->date;
                auto same = std::find_if(out.begin(), out.end(), [&](const Step &b) { return b.date == on; });
                if (same == out.end()) {
                    Step st = step(Step::Batch);
                    st.date = on;
                    st.again = again;
                    out << st;
                    // Appending can move the list's storage and invalidate the old iterator, so it
                    // is taken afresh from the new last element.
                    same = out.end() - 1;
                }
                same->docs << d;
            }
            for (const Step &b : out)
                add(b);
        };
        if (filePlace == 0)
            add(step(Step::AllowanceFile));
        batches(before, 0);
        if (filePlace == 1)
            add(step(Step::AllowanceFile));
        add(step(Step::Run));
        batches(after, 0);
        if (r.chance(40)) {
            // The deletion takes the run's pay date: a batch paid that day
            // goes with it and is brought in again.
            add(step(Step::DeleteMonth));
            auto ofTheRunsDay = [&](const QList<int> &list) {
                QList<int> out;
                for (int d : list)
                    if (std::find_if(docs.begin(), docs.end(), [d](const Step &x) { return x.doc == d; })->date == E)
                        out << d;
                return out;
            };
            // Redone in the first round's order, early batches, run, late batches, with again set
            // so that the test does not enter them in the ledger twice.
            batches(ofTheRunsDay(before), 1);
            Step again = step(Step::Run);
            again.again = 1;
            add(again);
            batches(ofTheRunsDay(after), 1);
        }
        if (filePlace == 2)
            add(step(Step::AllowanceFile));
        add(step(Step::SalaryFile));
        add(step(Step::PremiumSettlement));
    }
    // For three months this is 1 April, the same day as the last month's steps, so the clock never
    // runs backwards.
    const QDate end = lastDay(year, s.months).addDays(1);
    for (Step::Kind k : {Step::Declaration, Step::Statements}) {
        Step st = step(k, end);
        st.year = year;
        add(st);
    }
    return s;
}

QStringList Scenario::features() const
{
    QStringList f;
    auto count = [&](Step::Kind k) { return std::count_if(steps.begin(), steps.end(), [k](const Step &s) { return s.kind == k; }); };
    // Kinds that do not occur are left out; three batches read "batch x3".
    for (auto [k, name] : {std::pair{Step::Leave, "leaver"}, std::pair{Step::Batch, "batch"},
                           std::pair{Step::DeleteMonth, "deleted month"}, std::pair{Step::OvertimeSettlement, "settlement"},
                           std::pair{Step::AllowanceFile, "allowance file"}})
        if (count(k))
            f << QStringLiteral("%1 x%2").arg(QLatin1StringView(name)).arg(count(k));
    return f;
}

} // namespace qevra::scenario
