// Months of pay drawn from a seed, worked through the clerk's windows on a
// fresh installation on both back ends, and held against the ledger
// (testsupport/ledger.h), which knows only the statute and the scenario:
//   1. each document line and each overtime hour paid exactly once, over
//      the pay records and both transfer files;
//   2. per employee and year, the premium withheld = in the settlements =
//      in the declaration file = the ledger's;
//   3. the withholding statements' income = the ledger's taxable pay;
//   4. monthly items prorated in part months, document lines never; health
//      insurance by the month's end;
//   5. a month deleted and run again pays what it paid before; a repayment
//      with the pay deducted once, by the run of its month.
// A failure prints the seed and the scenario as the clerk's steps.
// QEVRA_LEDGER_SEEDS="1-200" (or "5,17") runs those seeds
// (scripts/ledger-seeds).
#include "app/windows.h"
#include "database/database.h"
#include "database/generator.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "scenario/tests/clerk.h"
#include "scenario/tests/scenario.h"
#include "starter/freshinstall.h"
#include "starter/gradetables.h"
#include "testsupport/ledger.h"
#include "testsupport/store.h"
#include "testsupport/tablefixture.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>

#include <map>
#include <set>

using namespace qevra;
using namespace qevra::scenario;
using namespace Qt::StringLiterals;
using qevra::test::PayLedger;

namespace {

// Rounds for the reports, and Audit::month() builds its comparison text with it, so two runs that
// differ below the second decimal count as equal there.
QString money(const Decimal &d) { return d.round(2).normalized().toString(); }

// The starting set's item of each of the ledger's roles ("016" the advance's,
// made by the scenario).
const char *itemOf(PayLedger::Item i)
{
    // Indexed by PayLedger::Item, so the order has to follow that enum and a new item needs its
    // code at the same position.
    static const char *const codes[] = {"001", "002", "003", "015", "004", "005", "006",
                                        "007", "009", "010", "012", "013", "016"};
    return i < PayLedger::ItemCount ? codes[i] : "";
}

// A fresh installation: its folder and its database, made by the generator
// with the starting rows, as the program's first start makes them.
bool freshInstallation(const db::ConnectionSettings &database, const QString &home, QString *error)
{
    Installation inst(home);
    bool created = false;
    // The chain stops at the first failure. The final test also rejects a database that already
    // existed, because rows left from earlier would spoil the comparison.
    return inst.ensureFolders(error) && db::createIfMissing(database, {}, error, &created, starter::firstRows(inst)) && created;
}

// Runs the scenario of `seed` on a fresh installation on `backend`; the
// report of what went wrong, empty when the months came out as the ledger
// has them.
QString play(db::Backend backend, quint64 seed);

// What the stored tables and the files hold against the ledger.
class Audit {
public:
    // Keeps references instead of copies. play() creates the audit before any step has run, and
    // the ledger and the employee numbers fill up afterwards.
    Audit(db::Database &db, const PayLedger &ledger, const QHash<int, QString> &numbers, const Scenario &s)
        : m_db(db), m_ledger(ledger), m_numbers(numbers), m_s(s)
    {
    }
    // Findings are collected here instead of ending the test, so one report can show them
    // together.
    QStringList problems;

    // Per employee, month and item, what the month's pay records hold.
    std::map<std::tuple<QString, QString, QString>, Decimal> storedLines()
    {
        // Keyed by employee number, month key and item code. Being an ordered map, it also gives
        // month() a fixed order to list the lines in.
        std::map<std::tuple<QString, QString, QString>, Decimal> out;
        for (const char *table : {"PAYITEMA", "PAYITEMB"}) {
            // The pay lines carry no employee or month themselves; both come from the PAY record
            // with the same tradeno.
            auto c = m_db.query(QStringLiteral("SELECT p.salesno, p.pmonth, i.sitemno, SUM(i.price) FROM %1 i "
                                                     "JOIN \"PAY\" p ON p.tradeno = i.tradeno GROUP BY p.salesno, p.pmonth, i.sitemno")
                                          .arg(db::Database::quote(QString::fromLatin1(table))));
            // An unreadable table is reported as a problem of its own and the other one is still
            // read.
            if (!c) {
                problems << u"the pay lines could not be read: "_s + m_db.lastError();
                continue;
            }
            // Adds instead of assigning, since a key can come back from both tables. Keys are
            // trimmed so that padded columns still match the ledger's numbers.
            for (c->first(); !c->eof(); c->skip())
                out[{c->value(0).toString().trimmed(), c->value(1).toString().trimmed(), c->value(2).toString().trimmed()}] +=
                    Decimal::fromVariant(c->value(3));
        }
        return out;
    }

    // Checks 1 and 4: each month's records item by item.
    void payRecords(const std::function<QString(int, int)> &monthKey)
    {
        auto stored = storedLines();
        // Remembers the combinations compared in the first pass, so the second can pick out what
        // was stored beyond them.
        std::set<std::tuple<QString, QString, QString>> seen;
        for (const QString &no : m_ledger.employees())
            for (int m = 1; m <= m_s.months; ++m) {
                // Walks what the ledger knows, not what is stored, so a record that is missing
                // altogether is noticed too.
                const PayLedger::Month owed = m_ledger.month(no, 2026, m);
                const QString key = monthKey(2026, m);
                for (int i = 0; i < PayLedger::ItemCount; ++i) {
                    const auto k = std::tuple{no, key, QString::fromLatin1(itemOf(PayLedger::Item(i)))};
                    seen.insert(k);
                    // A missing line counts as 0: it is in order when nothing is owed and a
                    // problem when something is.
                    const Decimal got = stored.count(k) ? stored.at(k) : Decimal(0);
                    if (got != owed.items[i])
                        problems << u"%1 %2 %3 %4: paid %5, owed %6"_s.arg(no, key, QString::fromLatin1(itemOf(PayLedger::Item(i))),
                                                                          QString::fromUtf8(PayLedger::itemName(PayLedger::Item(i))),
                                                                          money(got), money(owed.items[i]))
                                    + (m_ledger.explain(no, 2026, m).isEmpty()
                                           ? QString()
                                           : u"\n      ledger: "_s + m_ledger.explain(no, 2026, m).join(u"\n      ledger: "_s));
                }
            }
        // The other direction: amounts under an employee, month or item the first pass did not ask
        // for. Zero lines pass, and item 008 is exempt because itemOf() has no role for it.
        for (const auto &[k, amount] : stored)
            if (!seen.count(k) && !amount.isZero() && std::get<2>(k) != u"008")
                problems << u"%1 %2 %3: paid %4, owed nothing"_s.arg(std::get<0>(k), std::get<1>(k), std::get<2>(k), money(amount));
    }

    // The employee a transfer line pays, by the account.
    QString accountHolder(const QString &account) const
    {
        for (int i = 0; i < m_s.people.size(); ++i)
            if (m_s.people[i].account == account)
                return m_numbers.value(i);
        // An unknown account becomes a key of its own, so file() reports it as paid with nothing
        // owed.
        return u"account "_s + account;
    }
    QString holderOfId(const QString &idno) const
    {
        for (int i = 0; i < m_s.people.size(); ++i)
            if (m_s.people[i].idno == idno)
                return m_numbers.value(i);
        return u"ID "_s + idno;
    }
    // A transfer file against what the ledger says it pays, per employee.
    void file(const QString &what, const QList<FileLine> &lines, const QMap<QString, Decimal> &owed)
    {
        // Summed per employee, so it does not matter over how many lines a file spreads someone's
        // money.
        QMap<QString, Decimal> paid;
        for (const FileLine &l : lines)
            paid[accountHolder(l.account)] += l.amount;
        // The union of both sides catches an employee missing from the file as well as one paid
        // without being owed. value() gives a default amount for the side that lacks the name.
        QStringList names = paid.keys() + owed.keys();
        names.removeDuplicates();
        for (const QString &no : names)
            if (paid.value(no) != owed.value(no))
                problems << u"%1 pays %2 %3, owed %4"_s.arg(what, no, money(paid.value(no)), money(owed.value(no)));
    }
    // A separately paid document's premium, line by line.
    void documentPremium(const QString &number, int ledgerDoc, const QList<PayLedger::DocLine> &lines)
    {
        // Premiums come in the order of the document's lines, so index i here is index i in lines.
        const QList<Decimal> owed = m_ledger.documentPremiums(ledgerDoc);
        auto c = m_db.query(u"SELECT salesno, addhifee, addfmt FROM \"WKPITEM\" WHERE tradeno = ?"_s, {number});
        // Collected by employee. The draw gives a person at most one line per document, so the sum
        // is that line's premium. If the query fails the map stays empty, and any premium owed
        // shows up as a mismatch.
        QMap<QString, Decimal> got;
        QMap<QString, QString> category;
        if (c)
            for (c->first(); !c->eof(); c->skip()) {
                got[c->value(0).toString().trimmed()] += Decimal::fromVariant(c->value(1));
                category[c->value(0).toString().trimmed()] = c->value(2).toString().trimmed();
            }
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (got.value(lines[i].no) != owed.value(i))
                problems << u"document %1, %2's bonus %3: premium %4 (category '%5'), owed %6"_s.arg(
                    number, lines[i].no, money(lines[i].amount), money(got.value(lines[i].no)), category.value(lines[i].no),
                    money(owed.value(i)));
    }
    // Check 2: the premium withheld, settled and declared.
    void premiums(const QByteArray &declaration, const QHash<int, QString> &docNumbers, const QHash<int, int> &ledgerDocs,
                  const QHash<int, QList<PayLedger::DocLine>> &docLines)
    {
        // Three independent totals per employee, each read from a different place and compared
        // with the same ledger figure further down.
        QMap<QString, Decimal> withheld, settled, declared;
        // Item 013 in the pay records is the part withheld through the monthly pay.
        if (auto c = m_db.query(u"SELECT salesno, SUM(price) FROM \"PAYITEMB\" WHERE sitemno = '013' GROUP BY salesno"_s))
            for (c->first(); !c->eof(); c->skip())
                withheld[c->value(0).toString().trimmed()] += Decimal::fromVariant(c->value(1));
        // Withheld from the allowance files: the premium of each line they paid.
        for (auto it = docLines.cbegin(); it != docLines.cend(); ++it)
            for (qsizetype i = 0; i < it.value().size(); ++i)
                if (m_ledger.paidBy(ledgerDocs.value(it.key()), i) == 2) {
                    // Asked only for lines the ledger has as paid by an allowance file, to be
                    // added to what the pay records withheld.
                    auto c = m_db.query(u"SELECT SUM(addhifee) FROM \"WKPITEM\" WHERE tradeno = ? AND salesno = ?"_s,
                                              {docNumbers.value(it.key()), it.value()[i].no});
                    if (c && c->rowCount())
                        withheld[it.value()[i].no] += Decimal::fromVariant(c->value(0));
                }
        if (auto c = m_db.query(u"SELECT salesno, SUM(addhifee) FROM \"CIADDSI\" GROUP BY salesno"_s))
            for (c->first(); !c->eof(); c->skip())
                settled[c->value(0).toString().trimmed()] += Decimal::fromVariant(c->value(1));
        // Fixed-width records, cut while still bytes so that the offsets hold: the ID is the 10
        // bytes from 28, the premium the 10 from 82. A line therefore needs 82 + 10 = 92 bytes,
        // and those not starting with '2' are passed over.
        for (const QByteArray &raw : declaration.split('\n'))
            if (raw.startsWith('2') && raw.size() >= 92)
                declared[holderOfId(QString::fromLatin1(raw.mid(28, 10)).trimmed())] +=
                    Decimal::fromString(QString::fromLatin1(raw.mid(82, 10)));
        for (const QString &no : m_ledger.employees()) {
            const Decimal owed = m_ledger.premium(no, 2026);
            // Each total is tested separately, so the message names the place where the premium
            // went astray.
            for (auto [what, got] : {std::pair{u"withheld"_s, withheld.value(no)}, std::pair{u"in the settlements"_s, settled.value(no)},
                                     std::pair{u"in the declaration file"_s, declared.value(no)}})
                if (got != owed)
                    problems << u"%1: premium %2 %3, owed %4"_s.arg(no, what, money(got), money(owed));
        }
    }
    // Check 3: the statements' income.
    void statements()
    {
        // An employee without a statement row counts as the default amount, so one with taxable
        // pay and no statement is reported.
        QMap<QString, Decimal> declared;
        if (auto c = m_db.query(u"SELECT salesno, SUM(amounta) FROM \"TAXITEM\" GROUP BY salesno"_s))
            for (c->first(); !c->eof(); c->skip())
                declared[c->value(0).toString().trimmed()] += Decimal::fromVariant(c->value(1));
        for (const QString &no : m_ledger.employees())
            if (declared.value(no) != m_ledger.taxablePay(no, 2026))
                problems << u"%1: withholding statements' income %2, taxable pay %3"_s.arg(no, money(declared.value(no)),
                                                                                         money(m_ledger.taxablePay(no, 2026)));
    }
    // The month's records, item by item, as a text to compare.
    QStringList month(const QString &key)
    {
        QStringList out;
        // Zero lines are dropped, so a rerun that stores a 0 where the first run stored nothing
        // still compares equal.
        for (const auto &[k, amount] : storedLines())
            if (std::get<1>(k) == key && !amount.isZero())
                out << std::get<0>(k) + u' ' + std::get<2>(k) + u' ' + money(amount);
        return out;
    }

private:
    // The database, ledger, numbers and scenario must outlive the audit; play() declares them
    // ahead of it.
    db::Database &m_db;
    const PayLedger &m_ledger;
    const QHash<int, QString> &m_numbers;
    const Scenario &m_s;
};

QString play(db::Backend backend, quint64 seedNo)
{
    // Depends on the seed alone, so both back ends work through the same steps.
    const Scenario s = Scenario::draw(seedNo);
    qevra::test::TestStore store;
    QString err;
    const QString home = qevra::test::freshDir(u"ledger%1"_s.arg(seedNo));
    // A failure to set up is returned as a report, just like a wrong figure, so the caller has a
    // single result to test.
    if (!store.create(backend, u"ledger"_s, &err) || !freshInstallation(store.settings(), home, &err))
        return u"seed %1: no fresh installation: %2"_s.arg(seedNo).arg(err);
    db::Database *fresh = store.station(&err);
    if (!fresh)
        return u"seed %1: %2"_s.arg(seedNo).arg(err);
    qevra::ui::test::UiEnv ui;
    ScopedRunEnv env{Installation(home)};
    env.freshStore = [](RunEnv &e) { starter::writeFreshStore(e, true); };
    // The program starts on the scenario's opening day. The steps move the clock on later through
    // the clerk.
    env.today = [] { return QDate(2026, 1, 1); };
    env._xformrgb = RunEnv::kDefaultFormRgb;
    env.Init(1);
    // The registry outlives a single play, so the windows are registered the first time and found
    // there by later seeds.
    if (!ui::WindowRegistry::instance().contains(u"paytot"_s))
        app::registerWindows();
    // The windows get their database through this shared service, so each play has to point it at
    // its own.
    ui::windowServices().database = [fresh] { return fresh; };

    Clerk clerk(*fresh, env, home);
    PayLedger ledger;
    // Filled as people are hired. The number comes back from the clerk, and the ledger and audit
    // use the same one to name the employee.
    QHash<int, QString> numbers;     // person -> employee number
    QHash<int, QString> docNumbers;  // document -> its number
    QHash<int, int> ledgerDocs;      // document -> the ledger's
    // Keeps the lines under the scenario's document index, because the premium check needs them
    // after the last step.
    QHash<int, QList<PayLedger::DocLine>> docLines;
    Audit audit(*fresh, ledger, numbers, s);
    QByteArray declaration;
    // Filled by a deletion and read when the salary file is made, which the draw places after the
    // rerun.
    QHash<int, QStringList> beforeDeletion;   // by month
    // Starts invalid, so the first step always sets the clock.
    QDate today;
    for (const Step &st : s.steps) {
        if (st.today != today) {
            today = st.today;
            clerk.setToday(today);
            clerk.note(u"(the clerk's day, the program's today: "_s + env.dateText(today) + u')');
        }
        // Empty for steps without an employee and for someone not yet hired; the cases that use it
        // come after the hire.
        const QString no = numbers.value(st.person);
        switch (st.kind) {
        case Step::LoanItem:
            clerk.premiumSettings();
            clerk.loanItem();
            break;
        case Step::Hire: {
            const Person &p = s.people[st.person];
            // The window's work comes first, because the ledger needs the number it yields.
            numbers.insert(st.person, clerk.hire(p));
            ledger.hire(numbers[st.person], p.start, Decimal(p.salary));
            break;
        }
        case Step::Leave:
            clerk.leave(no, st.date);
            ledger.leave(no, st.date);
            break;
        case Step::Raise:
            clerk.raise(no, st.amount);
            ledger.raise(no, Decimal(st.amount));
            break;
        case Step::Attendance:
            clerk.attendance(no, st.days);
            // The clerk enters the slip as a whole, while the ledger takes it day by day with the
            // four quantities in a fixed order: weekday hours, rest day hours, personal leave,
            // sick leave.
            for (const SlipDay &d : st.days)
                ledger.workDay(no, d.date,
                               {Decimal(d.weekdayHours), Decimal(d.restDayHours), Decimal(d.personalLeave), Decimal(d.sickLeave)});
            break;
        case Step::OvertimeSettlement:
            clerk.overtimeSettlement(st.year, st.month);
            // Told at the same point of the sequence as the windows, because days entered after a
            // first settlement belong to a later one.
            ledger.settleOvertime(st.year, st.month);
            break;
        case Step::Document: {
            QList<std::pair<QString, int>> lines;
            QList<PayLedger::DocLine> owed;
            // One pass builds both versions of the document, in the same line order, so that
            // premiums can later be matched by position.
            for (const DocLine &l : st.lines) {
                lines << std::pair{numbers.value(l.person), l.amount};
                owed << PayLedger::DocLine{numbers.value(l.person), Decimal(l.amount)};
            }
            docNumbers.insert(st.doc, clerk.document(st.give, st.date, lines));
            ledgerDocs.insert(st.doc, ledger.document(st.give == 1 ? PayLedger::Merged : PayLedger::Separate, st.date, owed));
            docLines.insert(st.doc, owed);
            // Checked straight after entry. The month's batches come later in the steps, so the
            // document has not yet been brought into pay.
            if (st.give == 2)
                audit.documentPremium(docNumbers[st.doc], ledgerDocs[st.doc], owed);
            break;
        }
        case Step::Advance:
            // The ledger is not told of the advance itself, only of the repayments.
            clerk.advance(no, st.date, st.amount);
            break;
        case Step::Repayment:
            clerk.repayment(no, st.date, st.amount, st.give);
            // Way 2 is a repayment through the pay, which the ledger has to deduct; way 1 is
            // passed as false.
            ledger.repay(no, st.date, Decimal(st.amount), st.give == 2);
            break;
        case Step::Batch: {
            QStringList docs;
            for (int d : st.docs)
                docs << docNumbers.value(d);
            clerk.batch(docs, st.date, st.year, st.month);
            // A batch done again after a deletion restores what the ledger already holds. Entering
            // it a second time would count its documents twice.
            if (!st.again)
                for (int d : st.docs)
                    ledger.bringIntoPay(ledgerDocs.value(d), st.year, st.month);
            break;
        }
        case Step::Run:
            clerk.run(st.year, st.month);
            // The ledger keeps the first run's result, and the rerun is measured against it.
            if (!st.again)
                ledger.run(st.year, st.month);
            break;
        case Step::DeleteMonth:
            // The records must be read before the deletion removes them. The ledger hears nothing
            // of the deletion, since the rerun is expected to end at the same figures.
            beforeDeletion.insert(st.month, audit.month(clerk.monthKey(st.year, st.month)));
            clerk.deleteMonth(st.year, st.month);
            break;
        case Step::AllowanceFile: {
            const QList<FileLine> file = clerk.allowanceFile(st.year, st.month);
            const QDate b(st.year, st.month, 1);
            // The ledger is asked for the whole month, for February 2026 from the 1st to the 28th.
            audit.file(u"the allowance file of %1"_s.arg(clerk.monthKey(st.year, st.month)), file,
                       ledger.allowanceFile(b, b.addMonths(1).addDays(-1)));
            break;
        }
        case Step::SalaryFile: {
            // Check 5: the month run again after its deletion pays what it paid.
            if (beforeDeletion.contains(st.month)) {
                const QStringList now = audit.month(clerk.monthKey(st.year, st.month));
                // Compares the lists of non-zero lines, so an item that moved to another code is
                // noticed even when the total is unchanged.
                if (now != beforeDeletion[st.month])
                    audit.problems << u"%1 deleted and run again pays\n      %2\n    where it paid\n      %3"_s.arg(
                        clerk.monthKey(st.year, st.month), now.join(u", "_s), beforeDeletion[st.month].join(u", "_s));
            }
            QMap<QString, Decimal> owed;
            // Employees the ledger has as unpaid this month are left out, so a line for one of
            // them in the file is reported as owed nothing.
            for (const QString &e : ledger.employees())
                if (const PayLedger::Month m = ledger.month(e, st.year, st.month); m.paid)
                    owed[e] = m.net;
            audit.file(u"the salary file of %1"_s.arg(clerk.monthKey(st.year, st.month)), clerk.salaryFile(st.year, st.month), owed);
            break;
        }
        case Step::PremiumSettlement:
            clerk.premiumSettlement(st.year, st.month);
            break;
        case Step::Declaration:
            // Kept until after the loop, where audit.premiums() takes the file apart. It covers
            // months 1 to 3 with the scenario's default.
            declaration = clerk.declaration(st.year, 1, s.months);
            break;
        case Step::Statements:
            clerk.statements(st.year);
            break;
        }
        // A fatal assertion inside a clerk call only leaves that function, so it is looked for
        // here. This break ends the step loop, and the audit below still reports on what was done
        // so far.
        if (::testing::Test::HasFatalFailure())
            break;
    }
    // The windows' spelling of a month is known to the clerk, so it is handed in as a function.
    audit.payRecords([&](int y, int m) { return clerk.monthKey(y, m); });
    audit.premiums(declaration, docNumbers, ledgerDocs, docLines);
    audit.statements();
    const QStringList &problems = audit.problems;
    if (problems.isEmpty())
        return {};
    // The three texts go in with one arg() call, which replaces them in a single pass. Chained
    // calls could take a percent sign and digit inside a step's text for a place marker.
    return u"seed %1 (%2)\nthe clerk's steps:\n  %3\nwhat the ledger found:\n  %4"_s.arg(seedNo)
        .arg(s.features().join(u", "_s), clerk.steps().join(u"\n  "_s), problems.join(u"\n  "_s));
}

// The seeds of QEVRA_LEDGER_SEEDS: "a-b" and "a,b,c" forms.
QList<quint64> seedsOf(const QString &text)
{
    QList<quint64> out;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        // A single number is its own first and last end, so "1-3,9" gives 1, 2, 3 and 9. A range
        // written backwards gives nothing, and text that is not a number reads as 0.
        const QStringList ends = part.split(u'-');
        const quint64 a = ends.value(0).trimmed().toULongLong(), b = ends.value(ends.size() - 1).trimmed().toULongLong();
        for (quint64 x = a; x <= b; ++x)
            out << x;
    }
    return out;
}

// The ledger's figures are the ones the fresh installation ships: its grade
// tables and rates, and the premium settings of its store.
TEST(LedgerFigures, AreTheFreshInstallations)
{
    const qevra::test::StatuteFigures &f = qevra::test::statuteFigures();
    const starter::GradeFacts &g = starter::grades2026();
    // Ties the ledger's own tables to the shipped ones. Without this, a change of grades would
    // surface as odd pay differences in the seeds instead of here.
    EXPECT_EQ(f.labourGrades, g.laborGrades);
    EXPECT_EQ(f.healthGrades, g.healthGrades);
    EXPECT_EQ(f.pensionWages, g.pensionWages);
    EXPECT_EQ(f.labourRate, g.labor.lrate);
    EXPECT_EQ(f.employmentRate, g.labor.wrate);
    EXPECT_EQ(f.labourShare, g.labor.sefrate);
    EXPECT_EQ(f.healthRate, g.health.hrate);
    EXPECT_EQ(f.healthShare, g.health.sefrate);
    // Needs no database: a fresh folder with the starting store written into it is enough to read
    // the settings back.
    ScopedRunEnv env{Installation(qevra::test::freshDir(u"figures"_s))};
    starter::writeFreshStore(env, true);
    // Stored as text, so it is turned into a Decimal first and a different way of writing the same
    // number does not fail the test.
    EXPECT_EQ(Decimal::fromString(getNmark(env, u"7", 106, 6)), f.premiumRate);
    EXPECT_EQ(Decimal::fromString(getNmark(env, u"7", 112, 6)), Decimal(f.premiumMultiple));
    EXPECT_EQ(Decimal::fromString(getNmark(env, u"7", 96, 10)), f.premiumCap);
    EXPECT_EQ(getNmark(env, u"", 249, 2).trimmed(), u"30") << "a month of 30 days";
    EXPECT_EQ(Decimal::fromString(getNmark(env, u"2", 366, 5)), f.pensionRate);
}

// The seeds QEVRA_LEDGER_SEEDS names (scripts/ledger-seeds); skipped without it.
class Ledger : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        // Asked for under the Postgres parameter only; the other back end runs without a server.
        if (GetParam() == db::Backend::Postgres)
            QEVRA_REQUIRE_POSTGRES();
    }
};

TEST_P(Ledger, SeedsOfTheEnvironment)
{
    const QList<quint64> seeds = seedsOf(qEnvironmentVariable("QEVRA_LEDGER_SEEDS"));
    // An ordinary test run does not set the variable, so this ends as skipped and not as a pass
    // that checked nothing.
    if (seeds.isEmpty())
        GTEST_SKIP() << "QEVRA_LEDGER_SEEDS names no seed";
    for (quint64 seed : seeds) {
        const QString report = play(GetParam(), seed);
        // Printed as each seed finishes, so a long range shows its progress. The cast fits the
        // argument to %llu whatever type quint64 is on the platform.
        std::printf("ledger seed %llu: %s\n", static_cast<unsigned long long>(seed), report.isEmpty() ? "ok" : "FAILED");
        // A non-fatal check, so the remaining seeds still run after one has failed.
        EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    }
}

QEVRA_BOTH_BACKENDS(Ledger);

} // namespace
