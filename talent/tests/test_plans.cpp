// Course plans and the training history they keep, on both back ends: the
// history rebuilt by a save and a delete, a failed write, the course-plan
// window offscreen (add, save, query, delete, numbering), the plan query and
// picker, the training categories, and two stations saving plans with
// shared attendees.
#include "database/locks.h"
#include "database/session.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/planquery.h"
#include "talent/planwindow.h"
#include "talent/tests/talentfixture.h"
#include "talent/trainingrules.h"
#include "talent/trainingwindows.h"
#include "talent/trkdwindow.h"
#include "testsupport/refusewrite.h"
#include "testsupport/stations.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/recordset.h"
#include "ui/showgrid.h"

#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QApplication>
#include <QTest>

#include <map>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// The two days differ, so an expected text such as 0506-0508 shows that the first and the last day
// each reached their own field.
const QDate kBegin(2024, 5, 6), kEnd(2024, 5, 8);

// Describes one plan as a main row of trplan_v keyed by trplano, with one item table, trplans_v.
// That table is what the tests reach as item(0).
ui::RecordSetSpec planRecords()
{
    ui::RecordSetSpec s;
    s.ptablename = u"trplan_v"_s;
    s.pmainfield = u"trplano"_s;
    s.pitemtable[0] = u"trplans_v"_s;
    s.potom = s.pviewdbf = true;
    return s;
}

// One station's course-plan data, without a window.
struct Station {
    explicit Station(db::Database &db) : session(db), records(session, planRecords()) {}
    bool open() { return records.open(); }
    // Opens the set, moves to the stored plan and loads its attendee lines. It returns false
    // before loading any lines when the set does not open or the number is not found, so callers
    // wrap it in ASSERT_TRUE.
    bool on(const QString &plan)
    {
        if (!records.open() || !records.findKey(plan))
            return false;
        records.requeryItems();
        return true;
    }
    // Must stay declared above records: members are built in declaration order and records is
    // constructed from session. They are destroyed in reverse, so the session also outlives the
    // record set.
    db::DataSession session;
    ui::RecordSet records;
};

// One attendee line as the tests write it: attended goes to outmark, satIn to ltmark and note to
// trem. Only attended earns a history row; someone who merely sat in gets none.
struct Attendee {
    const char *salesno;
    bool attended;
    const char *note = "";
    bool satIn = false;
};

// A history row to seed before the code under test runs. It carries no dates, so a seeded row
// reads back as "2 P" while one written by a dated save reads "2 P 安全衛生 0506-0508"; that is how
// the tests tell an old row from a rebuilt one.
struct HistoryRow {
    const char *salesno;
    int line;
    const char *plan;
    const char *kind = "";
};

// Base fixture of the history tests, run once per back end. PlanWindows adds the window handling
// on top and uses the same seeding and read-back helpers.
class Plans : public TalentStore {
protected:
    // Three employees in two departments and two categories. Tests rely on what is absent as well:
    // K9 serves as an unknown category and E9 as an attendee who is no employee.
    void seed() override
    {
        tables({"TRKD", "TRPLAN", "TRPLANS", "SATRAN"});
        views({"TRPLAN_V", "TRPLANS_V", "TRPLAN_SV", "TRKD_V", "TRKD_SV", "SALES_SV"});
        for (const auto &[no, name, dept, title] :
             {std::tuple{"E1", u"王一", "D1", u"工程師"}, std::tuple{"E2", u"李二", "D2", u"專員"},
              std::tuple{"E3", u"張三", "D1", u"經理"}})
            insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf16(name)}, {"deptno", dept},
                             {"posin", QString::fromUtf16(title)}});
        insert("DEPT", {{"deptno", "D1"}});
        insert("DEPT", {{"deptno", "D2"}});
        insert("TRKD", {{"trkdno", "K1"}, {"trkdname", u"安全衛生"_s}});
        insert("TRKD", {{"trkdno", "K2"}, {"trkdname", u"品質管理"_s}});
    }
    // Line numbers are stored exactly as given, not counted up, so a test can seed gaps and
    // repeated numbers.
    void history(std::initializer_list<HistoryRow> rows)
    {
        for (const HistoryRow &r : rows)
            insert("SATRAN", {{"salesno", r.salesno}, {"line_no", num(r.line)}, {"trplano", r.plan},
                              {"tkind", QString::fromUtf8(r.kind)}});
    }
    // A plan as an earlier save left it: the plan row and its attendees.
    void storedPlan(const char *plan, const char *kind, const QDate &begin, std::initializer_list<Attendee> people)
    {
        // Writes the tables directly, so neither a history row nor the plan date on the attendee
        // lines comes with it. A test that needs history for the plan seeds it through history().
        // First and last day are both set to begin.
        insert("TRPLAN", {{"trplano", plan}, {"trkdno", kind}, {"plandate", begin}, {"planedate", begin}});
        int line = 0;
        for (const Attendee &a : people)
            insert("TRPLANS", {{"trplano", plan}, {"line_no", num(++line)}, {"salesno", a.salesno},
                               {"outmark", a.attended}, {"ltmark", a.satIn}, {"trem", QString::fromUtf8(a.note)}});
    }
    // Replaces all attendee lines in the cursor with the given ones, numbered from 1. Only the
    // buffer changes; storing them is left to the save under test.
    static void attendees(db::Cursor &lines, std::initializer_list<Attendee> people)
    {
        // The loop ends because a row marked deleted no longer counts in rowCount(). It goes back
        // to the first row each time, since the row it stood on has just gone.
        while (lines.rowCount() > 0) {
            lines.first();
            lines.markDeleted();
        }
        int line = 0;
        for (const Attendee &a : people) {
            lines.appendBlank();
            lines.setValue(u"line_no", num(++line));
            lines.setValue(u"salesno", QString::fromLatin1(a.salesno));
            lines.setValue(u"outmark", a.attended);
            lines.setValue(u"ltmark", a.satIn);
            lines.setValue(u"trem", QString::fromUtf8(a.note));
        }
    }
    // An employee's history: "line plan kind begin-end note" in line order.
    QStringList historyOf(const char *salesno)
    {
        auto c = db->selectTable(u"SATRAN", u"satrann", {{u"salesno"_s, u"="_s, QString::fromLatin1(salesno)}});
        // The rows are sorted through a list of their positions, as the cursor itself is only
        // moved about. A null cursor leaves the list empty, so nothing below touches it.
        std::vector<int> order;
        for (int i = 0; c && i < c->rowCount(); ++i)
            order.push_back(i);
        // Stable, so rows with equal line numbers keep the order in which the cursor returned
        // them. The comparison moves the shared cursor, which is why the first number is copied
        // into x before going to the second row.
        std::stable_sort(order.begin(), order.end(), [&c](int a, int b) {
            c->goTo(a);
            const Decimal x = Decimal::fromVariant(c->value(u"line_no"));
            c->goTo(b);
            return x < Decimal::fromVariant(c->value(u"line_no"));
        });
        QStringList out;
        for (const int i : order) {
            c->goTo(i);
            // Going through double drops trailing zeros from the number, so a line number prints
            // as "1" whatever scale the column has.
            QString row = QString::number(Decimal::fromVariant(c->value(u"line_no")).toDouble()) + u' '
                          + c->text(u"trplano").trimmed();
            if (const QString kind = c->text(u"tkind").trimmed(); !kind.isEmpty())
                row += u' ' + kind;
            // An invalid end date turns into an empty string, so a plan with only a first day of 6
            // May reads "0506-". Rows without a first day show no dates at all.
            if (const QDate b = c->value(u"tbegdate").toDate(); b.isValid())
                row += u' ' + b.toString(u"MMdd"_s) + u'-' + c->value(u"tenddate").toDate().toString(u"MMdd"_s);
            if (const QString note = c->text(u"trem").trimmed(); !note.isEmpty())
                row += u' ' + note;
            out << row;
        }
        return out;
    }
    // Employees without rows are left out of the map. Comparing it with an expected map therefore
    // also fails when someone who should have no history has gained a row.
    std::map<std::string, QStringList> histories()
    {
        std::map<std::string, QStringList> out;
        for (const char *e : {"E1", "E2", "E3"})
            if (QStringList h = historyOf(e); !h.isEmpty())
                out[e] = h;
        return out;
    }
    // A trigger that refuses every insert (or delete) on `table`, and its removal.
    void refuseInserts(const char *table, const char *event = "INSERT")
    {
        // The trigger's name is built from the table alone, for example refuse_satran, and not
        // from the event. That lets allowInserts remove it whether it refused inserts or deletes,
        // and it means a table can have one such trigger at a time.
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(db::test::refuseWrites(*db, u"refuse_"_s + t.toLower(), t, {QString::fromLatin1(event)}));
    }
    void allowInserts(const char *table)
    {
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(db::test::allowWrites(*db, u"refuse_"_s + t.toLower(), t));
    }
};

// ------------------------------------------------------------------ history rebuild

TEST_P(Plans, SavingAPlanRebuildsTheHistoryOfItsAttendees)
{
    // One save of plan P: the history and the stored attendees before it, the attendees and
    // category at the time of saving, and the whole history expected after it. The
    // initializer_list members live as long as the array because they are braced directly in its
    // declaration; collecting the cases in a std::vector would leave them dangling.
    struct Case {
        const char *name;
        std::initializer_list<HistoryRow> before;
        bool stored;                                  // P saved before, with `was`
        std::initializer_list<Attendee> was, now;
        const char *kind;                             // the category now
        std::map<std::string, QStringList> expected;
    };
    const Case cases[] = {
        {"a new plan after three rows",
         {{"E1", 1, "A"}, {"E1", 2, "B"}, {"E1", 3, "C"}}, false, {}, {{"E1", true, "受益良多"}}, "K1",
         {{"E1", {u"1 A"_s, u"2 B"_s, u"3 C"_s, u"4 P 安全衛生 0506-0508 受益良多"_s}}}},
        {"saved again: the plan's row goes to the end",
         {{"E1", 1, "A"}, {"E1", 2, "P", "安全衛生"}, {"E1", 3, "B"}}, true, {{"E1", true}}, {{"E1", true}}, "K1",
         {{"E1", {u"1 A"_s, u"2 B"_s, u"3 P 安全衛生 0506-0508"_s}}}},
        {"attended unticked",
         {{"E1", 1, "A"}, {"E1", 2, "P"}, {"E1", 3, "B"}}, true, {{"E1", true}}, {{"E1", false}}, "K1",
         {{"E1", {u"1 A"_s, u"2 B"_s}}}},
        {"attendee row removed",
         {{"E1", 1, "A"}, {"E1", 2, "P"}, {"E1", 3, "B"}}, true, {{"E1", true}}, {{"E2", true}}, "K1",
         {{"E1", {u"1 A"_s, u"2 B"_s}}, {"E2", {u"1 P 安全衛生 0506-0508"_s}}}},
        {"category and days changed",
         {{"E1", 1, "P", "安全衛生"}, {"E1", 2, "A"}}, true, {{"E1", true}}, {{"E1", true}}, "K2",
         {{"E1", {u"1 A"_s, u"2 P 品質管理 0506-0508"_s}}}},
        {"a typed row of the plan, now ticked, stays in place",
         {{"E1", 1, "A"}, {"E1", 2, "P", "手打"}, {"E1", 3, "B"}}, true, {{"E1", false}}, {{"E1", true, "好"}}, "K1",
         {{"E1", {u"1 A"_s, u"2 P 安全衛生 0506-0508 好"_s, u"3 B"_s}}}},
        {"sat in only: no row",
         {}, false, {}, {{"E1", false, "", true}, {"E3", true}}, "K1",
         {{"E3", {u"1 P 安全衛生 0506-0508"_s}}}},
        {"gaps and equal numbers close up in stored order",
         {{"E1", 2, "A"}, {"E1", 5, "B"}, {"E1", 5, "C"}, {"E1", 9, "P"}}, true, {{"E1", true}}, {{"E1", false}}, "K1",
         {{"E1", {u"1 A"_s, u"2 B"_s, u"3 C"_s}}}},
        {"an unknown category writes an empty kind",
         {}, false, {}, {{"E2", true}}, "K9",
         {{"E2", {u"1 P 0506-0508"_s}}}},
    };
    UiEnv ui;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database and the same plan number. A plan P left by the case before
        // would make the next new P a number already in use.
        ASSERT_TRUE(db->exec(u"DELETE FROM \"SATRAN\""_s) && db->exec(u"DELETE FROM \"TRPLAN\""_s)
                    && db->exec(u"DELETE FROM \"TRPLANS\""_s));
        history(c.before);
        // The stored plan has a first day other than kBegin, so the dates checked after the save
        // can only have been written by that save.
        if (c.stored)
            storedPlan("P", "K1", QDate(2024, 1, 2), c.was);
        Station s(*db);
        // A stored plan is loaded with its lines to be edited; a new one only needs the set open,
        // and its row is appended next.
        ASSERT_TRUE(c.stored ? s.on(u"P"_s) : s.open());
        if (!c.stored) {
            s.records.appendBlank();
            s.records.main()->setValue(u"trplano", u"P"_s);
        }
        db::Cursor *m = s.records.main();
        m->setValue(u"trkdno", QString::fromLatin1(c.kind));
        m->setValue(u"plandate", kBegin);
        m->setValue(u"planedate", kEnd);
        attendees(*s.records.item(0), c.now);
        CoursePlanStore store(s.records);
        // save() is handed the category's name, not its code, and that name ends up in the
        // history. K9 has no name, so an empty string is passed and the row shows no kind.
        const QString kind = QString::fromLatin1(c.kind) == u"K1" ? u"安全衛生"_s
                             : QString::fromLatin1(c.kind) == u"K2" ? u"品質管理"_s : QString();
        ASSERT_EQ(store.save(kind), CoursePlanStore::Outcome::Saved) << db->lastError().toStdString();
        EXPECT_EQ(histories(), c.expected);
        // Every attendee line is stored, ticked or not; the tick only decides about the history.
        EXPECT_EQ(count("TRPLANS", "trplano = ?", {u"P"_s}), int(c.now.size()));
        EXPECT_EQ(count("TRPLANS", "plandate = ?", {u"20240506"_s}), int(c.now.size()));   // stamped from the plan
    }
}

// Only the employees stored as attended lose the plan; a typed row of an
// employee not ticked stays. Plan and attendees go, also lines another
// station added since.
TEST_P(Plans, DeleteRemovesThePlanFromTheAttendedOnly)
{
    UiEnv ui;
    history({{"E1", 1, "A"}, {"E1", 2, "P"}, {"E1", 3, "B"}, {"E2", 1, "P", "手打"}, {"E3", 1, "Q"}});
    storedPlan("P", "K1", kBegin, {{"E1", true}, {"E2", false}});
    storedPlan("Q", "K1", kBegin, {{"E3", true}});
    Station s(*db);
    ASSERT_TRUE(s.on(u"P"_s));
    // Added after the record set read its lines, so the buffer knows nothing of E3. The count of 0
    // further down holds only if the delete goes by plan number and not by the lines it has
    // loaded.
    insert("TRPLANS", {{"trplano", "P"}, {"line_no", num(3)}, {"salesno", "E3"}});
    EXPECT_EQ(CoursePlanStore(s.records).remove(), CoursePlanStore::Outcome::Saved);
    const std::map<std::string, QStringList> expected{
        {"E1", {u"1 A"_s, u"2 B"_s}}, {"E2", {u"1 P 手打"_s}}, {"E3", {u"1 Q"_s}}};
    EXPECT_EQ(histories(), expected);
    EXPECT_EQ(count("TRPLAN"), 1);
    EXPECT_EQ(count("TRPLANS", "trplano = ?", {u"P"_s}), 0);
    // A lock left on the history would make the next station's save wait and be refused.
    EXPECT_FALSE(db->locks().holdsAny(u"SATRAN"_s));
}

// A delete whose history write fails deletes nothing: plan, attendees and
// history stay, and the window's view keeps the plan.
TEST_P(Plans, AFailedDeleteLeavesEverything)
{
    UiEnv ui;
    history({{"E1", 1, "P"}, {"E1", 2, "A"}});
    storedPlan("P", "K1", kBegin, {{"E1", true}});
    Station s(*db);
    ASSERT_TRUE(s.on(u"P"_s));
    // Refuses the removal of history rows only; the plan and attendee tables could still be
    // written. That they keep their rows shows the whole delete is undone together.
    refuseInserts("SATRAN", "DELETE");
    EXPECT_EQ(CoursePlanStore(s.records).remove(), CoursePlanStore::Outcome::Failed);
    EXPECT_EQ(count("TRPLAN"), 1);
    EXPECT_EQ(count("TRPLANS"), 1);
    EXPECT_EQ(historyOf("E1"), (QStringList{u"1 P"_s, u"2 A"_s}));
    EXPECT_EQ(s.records.main()->rowCount(), 1);
    EXPECT_EQ(s.records.currentKey().trimmed(), u"P"_s);
    allowInserts("SATRAN");
    EXPECT_EQ(CoursePlanStore(s.records).remove(), CoursePlanStore::Outcome::Saved);
    EXPECT_EQ(historyOf("E1"), QStringList{u"1 A"_s});
}

// A history write that fails stores nothing; the buffers keep the edits and
// the next try rebuilds the history from what is stored (no row twice).
TEST_P(Plans, AFailedHistoryWriteStoresNothingAndTheRetryRebuilds)
{
    UiEnv ui;
    history({{"E1", 1, "A"}, {"E1", 2, "B"}, {"E1", 3, "C"}});
    Station s(*db);
    ASSERT_TRUE(s.open());
    s.records.appendBlank();
    db::Cursor *m = s.records.main();
    m->setValue(u"trplano", u"P"_s);
    m->setValue(u"planame", u"急救"_s);
    m->setValue(u"plandate", kBegin);
    m->setValue(u"planedate", kEnd);
    // One attendee with three earlier rows and one with none, so the retry has to continue a
    // history and start one.
    attendees(*s.records.item(0), {{"E1", true}, {"E2", true}});
    // Inserts are refused but deletes are not. Finding E1's three rows unchanged afterwards shows
    // that anything done to them before the refused insert was rolled back.
    refuseInserts("SATRAN");
    CoursePlanStore store(s.records);
    EXPECT_EQ(store.save(u"安全衛生"_s), CoursePlanStore::Outcome::Failed);
    EXPECT_EQ(count("TRPLAN"), 0);
    EXPECT_EQ(count("TRPLANS"), 0);
    EXPECT_EQ(historyOf("E1"), (QStringList{u"1 A"_s, u"2 B"_s, u"3 C"_s}));
    EXPECT_EQ(m->text(u"planame"), u"急救"_s);
    EXPECT_EQ(s.records.item(0)->rowCount(), 2);
    EXPECT_FALSE(db->locks().holdsAny(u"SATRAN"_s));
    allowInserts("SATRAN");
    // Repeats the save from the same buffers. The outcome is Saved and not KeyExists, which also
    // confirms that the first try left no row for P behind.
    EXPECT_EQ(store.save(u"安全衛生"_s), CoursePlanStore::Outcome::Saved);
    EXPECT_EQ(historyOf("E1"), (QStringList{u"1 A"_s, u"2 B"_s, u"3 C"_s, u"4 P 安全衛生 0506-0508"_s}));
    EXPECT_EQ(historyOf("E2"), QStringList{u"1 P 安全衛生 0506-0508"_s});
    EXPECT_EQ(count("TRPLANS", "trplano = ?", {u"P"_s}), 2);
}

// Another station stored the same number meanwhile: refused, nothing of the
// history written. A station holding the history's lock makes the save wait,
// then refuses it.
TEST_P(Plans, ANumberStoredMeanwhileAndAHeldHistoryAreRefused)
{
    UiEnv ui;
    Station s(*db);
    ASSERT_TRUE(s.open());
    s.records.appendBlank();
    s.records.main()->setValue(u"trplano", u"P"_s);
    attendees(*s.records.item(0), {{"E1", true}});
    // Stored straight into the tables after the new row was begun, which stands for another
    // station taking the number P in the meantime.
    storedPlan("P", "K1", kBegin, {});
    EXPECT_EQ(CoursePlanStore(s.records).save({}), CoursePlanStore::Outcome::KeyExists);
    EXPECT_TRUE(historyOf("E1").isEmpty());

    // The refused plan is still in the buffer with its attendee, so giving it another number is
    // enough to try again.
    s.records.main()->setValue(u"trplano", u"R"_s);
    db::Database *other = station();
    // One locked history row of the other station is enough to hold up the save. Nothing of R may
    // be stored until that lock is released below.
    ASSERT_TRUE(other->locks().tryLockRow(u"SATRAN"_s, 1));
    EXPECT_EQ(CoursePlanStore(s.records).save({}), CoursePlanStore::Outcome::Locked);
    EXPECT_EQ(count("TRPLAN", "trplano = ?", {u"R"_s}), 0);
    other->locks().unlockAll(u"SATRAN"_s);
    EXPECT_EQ(CoursePlanStore(s.records).save({}), CoursePlanStore::Outcome::Saved);
    // The plan was given no days and an empty category name, so the row shows just its line and
    // number.
    EXPECT_EQ(historyOf("E1"), QStringList{u"1 R"_s});
}

// Two stations save plans with the same attendees at once: every employee's
// history holds each saved plan once, numbered 1..n without gap or repeat.
TEST_P(Plans, TwoStationsSavingPlansWithSharedAttendeesKeepTheHistoryConsistent)
{
    constexpr int perStation = 12;
    history({{"E1", 1, "X"}, {"E2", 1, "X"}});
    // Each station is a separate process running the PlanStation.Save test below, so the locks are
    // contested between real connections. The number of plans is handed over in the environment.
    qevra::test::StationProcesses run(u"PlanStation.Save"_s, settings());
    run.setEnv(u"QEVRA_PLAN_COUNT"_s, QString::number(perStation));
    ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
    auto plans = db->query(u"SELECT trplano FROM \"TRPLAN\" ORDER BY trplano"_s);
    ASSERT_TRUE(plans);
    ASSERT_EQ(plans->rowCount(), 2 * perStation);
    QStringList all;
    for (plans->first(); !plans->eof(); plans->skip(1))
        all << plans->text(u"trplano").trimmed();
    for (const char *e : {"E1", "E2", "E3"}) {
        SCOPED_TRACE(e);
        auto rows = db->query(u"SELECT line_no, trplano FROM \"SATRAN\" WHERE salesno = ? ORDER BY line_no"_s,
                              {QString::fromLatin1(e)});
        ASSERT_TRUE(rows);
        QStringList held;
        int line = 0;
        for (rows->first(); !rows->eof(); rows->skip(1)) {
            // Rows come ordered by line number and are compared with a running count, so both a
            // gap and a repeated number fail here.
            EXPECT_EQ(Decimal::fromVariant(rows->value(u"line_no")), Decimal(++line));
            if (const QString p = rows->text(u"trplano").trimmed(); p != u"X")
                held << p;
        }
        // The order of the plans in a history depends on how the stations interleaved and on which
        // plans were saved twice. Sorting leaves only the question of whether each plan is there
        // exactly once.
        held.sort();
        EXPECT_EQ(held, all);
    }
}

TEST(PlanStation, Save)
{
    // In a normal test run there is no station to be, and the test skips itself. It does its work
    // only in a process started by StationProcesses.
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of TwoStationsSavingPlansWithSharedAttendeesKeepTheHistoryConsistent";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const int count = me->env(u"QEVRA_PLAN_COUNT"_s).toInt();
    Station s(*db);
    ASSERT_TRUE(s.open());
    // Waits after the set is open, so the slow start is over and the stations' saves overlap as
    // much as possible.
    ASSERT_TRUE(me->waitForGo());
    for (int i = 1; i <= count; ++i) {
        // The station's index is part of the number, for example S1-03 for the third plan of
        // station 1, so the stations never collide on a plan number and contend only for the
        // history.
        const QString plan = u"S%1-%2"_s.arg(me->index()).arg(i, 2, 10, QLatin1Char('0'));
        s.records.appendBlank();
        s.records.main()->setValue(u"trplano", plan);
        s.records.main()->setValue(u"plandate", kBegin);
        db::Cursor &lines = *s.records.item(0);
        int line = 0;
        // Every plan has the same three attendees, so each save needs the histories that the other
        // station is also changing.
        for (const char *e : {"E3", "E1", "E2"}) {
            lines.appendBlank();
            lines.setValue(u"line_no", num(++line));
            lines.setValue(u"salesno", QString::fromLatin1(e));
            lines.setValue(u"outmark", true);
        }
        CoursePlanStore store(s.records);
        CoursePlanStore::Outcome done = store.save(u"類別"_s);
        // Locked is an ordinary outcome while the other station is saving. The buffers keep their
        // edits, so calling save() again is all a retry takes. Any other outcome ends the loop and
        // is judged by the assertion.
        for (int retry = 0; done == CoursePlanStore::Outcome::Locked && retry < 20; ++retry)
            done = store.save(u"類別"_s);
        ASSERT_EQ(done, CoursePlanStore::Outcome::Saved) << db->lastError().toStdString();
        // Every other plan saved again at once: its rows move to the end.
        if (i % 2 == 0) {
            // Finds the plan again and reloads its lines, so that the second save sees E1, E2 and
            // E3 as stored attendees and replaces their rows in place of adding second ones.
            ASSERT_TRUE(s.records.findKey(plan));
            s.records.requeryItems();
            s.records.main()->setValue(u"planame", u"再存"_s);
            done = store.save(u"類別"_s);
            for (int retry = 0; done == CoursePlanStore::Outcome::Locked && retry < 20; ++retry)
                done = store.save(u"類別"_s);
            ASSERT_EQ(done, CoursePlanStore::Outcome::Saved) << db->lastError().toStdString();
        }
        me->write(plan);
    }
}

// ------------------------------------------------------------------ the window

class PlanWindows : public Plans {
protected:
    // Opens the plan window and waits until it is active, as clicks and focus changes need. With
    // mode "0" the number field is closed during an add; with "1" the clerk may type a number. The
    // window is not deleted here: each test ends with release() or done().
    PlanWindow *open(UiEnv &ui, const char *mode = "0")
    {
        setNmark(u"2", 62, u"T");
        setNmark(u"2", 63, QString::fromLatin1(mode));
        run().setPublic(u"cTrplano"_s, QString());
        (void)ui;
        connectWindows();
        auto *w = new PlanWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(11, 5));
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Chooses an entry as a user would. Setting the index does not emit activated(), which Qt
    // sends only for a choice made by the user, so the signal is emitted by hand to reach the
    // window's handlers.
    static void choose(ui::Combo *c, const QString &code)
    {
        const int at = c->findData(code);
        ASSERT_GE(at, 0) << code.toStdString();
        c->setCurrentIndex(at);
        emit c->activated(at);
    }
    static QStringList messages(const UiEnv &ui) { return ui.messages(); }
};

// The first training day the add put in is typed over at the first click,
// as a date filled in on entry is.
TEST_P(PlanWindows, TheTrainingDayTheAddFilledIsTypedOver)
{
    UiEnv ui;
    PlanWindow *w = open(ui);
    w->cmdmenu1->newbtn->click();
    QLineEdit *date = w->plandate->Text1;
    ASSERT_EQ(date->text(), run().dateText(run().workDate()));
    // Clicks near the right edge, which would put the cursor behind the text. Unless entering the
    // field selects what is there, the typed date would not replace the filled-in one.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 3, date->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(date, run().dateText(QDate(2024, 6, 3)));
    EXPECT_EQ(date->text(), run().dateText(QDate(2024, 6, 3)));
    // Entered again, the date typed stays where the clerk puts the cursor.
    w->planedate->Text1->setFocus();
    // The second entry is made by the same click at the same spot, so the missing selection comes
    // from the date having been typed and not from a different way in.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 3, date->height() / 2));
    QApplication::processEvents();
    EXPECT_FALSE(date->hasSelectedText());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(PlanWindows, AddSaveQueryAndDelete)
{
    UiEnv ui;
    // The serial holds the last number used, so the add below has to offer T00005.
    insert("SEQNO", {{"trpnseqno", "T00004"}});
    // Begins three days before the work date so that the later query by today's first day does not
    // list it.
    storedPlan("T00001", "K2", run().workDate().addDays(-3), {{"E2", true}});
    history({{"E1", 1, "A"}, {"E2", 1, "T00001"}});
    PlanWindow *w = open(ui);
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->category->count(), 2);

    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00005"_s);
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->plantype->value(), 1);
    EXPECT_EQ(w->records()->main()->value(u"plandate").toDate(), run().workDate());
    type(w->findChild<ui::GetKey *>(u"planame"_s), u"消防演練"_s);
    choose(w->category, u"K1"_s);
    EXPECT_EQ(w->categoryName->value(), u"安全衛生"_s);
    db::Cursor *lines = w->records()->item(0);
    attendees(*lines, {{"E1", true, "實用"}, {"E3", false}});
    // The save below must store two lines and not three, with no message about this one.
    lines->appendBlank();   // no employee: dropped
    lines->setValue(u"line_no", num(3));
    ui.boxes.clear();
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    // As these tests use it, pcondflag() is 1 while a plan is being added or edited and 2 once it
    // is saved, deleted or given up. Answering No to the question whether to go on is what brings
    // it to 2 here.
    ASSERT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.messages(), QStringList{u"存檔完成,是否繼續"_s});
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00005"_s);
    EXPECT_EQ(count("TRPLANS", "trplano = ?", {u"T00005"_s}), 2);
    // The plan has no last day, so the history text ends in a dash: a work date of 6 May reads
    // "0506-".
    const QString today = run().workDate().toString(u"MMdd"_s);
    EXPECT_EQ(historyOf("E1"), (QStringList{u"1 A"_s, u"2 T00005 安全衛生 "_s + today + u"- 實用"_s}));
    EXPECT_TRUE(historyOf("E3").isEmpty());

    // Edited: E1 unticked, E3 ticked; an edited plan asks nothing.
    w->cmdmenu1->editbtn->click();
    // The same cursor still serves after the save. Its first line is E1 and its second E3, as the
    // blank third was dropped.
    lines->first();
    lines->setValue(u"outmark", false);
    lines->skip(1);
    lines->setValue(u"outmark", true);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(historyOf("E1"), QStringList{u"1 A"_s});
    EXPECT_EQ(historyOf("E3").size(), 1);

    // Query by number, then by today's first day through the list.
    whenModal<PlanQueryWindow>([](PlanQueryWindow *q) {
        q->fgetkey1->setValue(u"T00001"_s);
        // Setting the value from code does not move the focus, so the handler for leaving the
        // number field is called directly.
        q->numberLeft();
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00001"_s);
    EXPECT_EQ(w->categoryName->value(), u"品質管理"_s);
    QStringList listed;
    // whenModal has to be set up before the click, because the click does not return until the
    // dialog is closed. The list opens from within the query window's OK, so its handler is set up
    // inside the first one.
    whenModal<PlanQueryWindow>([&listed](PlanQueryWindow *q) {
        whenModal<ui::BrowseWindow>([&listed](ui::BrowseWindow *b) {
            for (int r = 0; r < b->Showgrid1->Grid1->model()->rowCount(); ++r)
                listed << b->Showgrid1->Grid1->model()->index(r, 0).data().toString().trimmed()
                              + u' ' + b->Showgrid1->Grid1->model()->index(r, 3).data().toString().trimmed();
            b->Showgrid1->Command1->click();
        });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(listed, QStringList{u"T00005 安全衛生"_s});
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00005"_s);
    // Cancelled: the window stays on its plan.
    whenModal<PlanQueryWindow>([](PlanQueryWindow *q) { q->cancelbtn->click(); });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00005"_s);

    // Delete: asked first; No keeps it.
    ui.boxes.clear();
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"確定刪除本筆資料"_s});
    EXPECT_EQ(count("TRPLAN"), 2);
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(count("TRPLAN"), 1);
    EXPECT_EQ(w->pcondflag(), 2);
    // With its plan gone, the window moves to the one that remains and does not stay on an empty
    // form.
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00001"_s);
    EXPECT_TRUE(historyOf("E3").isEmpty());
    EXPECT_EQ(historyOf("E2"), QStringList{u"1 T00001"_s});
    done(w);
}

TEST_P(PlanWindows, TypedNumbersAndRefusedSaves)
{
    UiEnv ui;
    // The next serial number would be T00002, which the plan below already has, so the add is
    // expected to offer T00003.
    insert("SEQNO", {{"trpnseqno", "T00001"}});
    storedPlan("T00002", "K1", kBegin, {});   // typed earlier: the serial number passes over it
    PlanWindow *w = open(ui, "1");
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00003"_s);
    db::Cursor *m = w->records()->main();

    // A blank typed number.
    m->setValue(u"trplano", QString());
    // The number was changed in the cursor, behind the window's fields; this shows it in them so
    // that the save works with the same value.
    w->binder()->load();
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"課程編號不可空白!"_s});
    EXPECT_EQ(w->pcondflag(), 1);

    // An attendee who is no employee.
    m->setValue(u"trplano", u"X1"_s);
    w->binder()->load();
    attendees(*w->records()->item(0), {{"E9", true}});
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(u"E9"_s)) << ui.messages()[0].toStdString();
    EXPECT_EQ(count("TRPLAN"), 1);

    // SALES cannot be read: the attendees are not checked, so nothing is saved.
    attendees(*w->records()->item(0), {{"E1", true}});
    // Renamed over another station's connection, so the window's own connection simply finds the
    // table missing.
    ASSERT_TRUE(station()->exec(u"ALTER TABLE \"SALES\" RENAME TO \"SALES_AWAY\""_s));
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    // Put back before the first assertion that could end the test, so that a failure here does not
    // leave the table renamed.
    ASSERT_TRUE(db->exec(u"ALTER TABLE \"SALES_AWAY\" RENAME TO \"SALES\""_s));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(u"資料無法重新讀取:"_s)) << ui.messages()[0].toStdString();
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(count("TRPLAN"), 1);
    EXPECT_TRUE(historyOf("E1").isEmpty());

    // The number stored by another station meanwhile.
    attendees(*w->records()->item(0), {{"E1", true}});
    // X1 is the number still in the buffer from the refusals above. Storing it now turns the next
    // save into a clash of numbers although the attendee is valid.
    storedPlan("X1", "K1", kBegin, {});
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"此編號已存在檔內"_s});
    EXPECT_EQ(w->pcondflag(), 1);

    // The history write fails: nothing stored, the edits stay.
    m->setValue(u"trplano", u"X2"_s);
    w->binder()->load();
    refuseInserts("SATRAN");
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"存檔不成功,請重存!"_s});
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(count("TRPLAN", "trplano = ?", {u"X2"_s}), 0);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    allowInserts("SATRAN");
    ui.boxes.clear();
    // Answering Yes is why pcondflag() is 1 again afterwards and the attendee list is empty, in
    // contrast to the No given in the test above.
    ui.boxes.answer(button::Yes);   // go on: the next plan is being added at once
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"存檔完成,是否繼續"_s});
    EXPECT_EQ(historyOf("E1"), QStringList{u"1 X2 "_s + run().workDate().toString(u"MMdd"_s) + u'-'});
    EXPECT_EQ(w->pcondflag(), 1);
    // T00003 is offered a second time because the plan saved in between had the typed number X2,
    // so the offered one was never stored.
    EXPECT_EQ(w->fgetkey1->value().trimmed(), u"T00003"_s);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 0);
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    // T00002, X1 and X2. The add that was given up leaves nothing behind.
    EXPECT_EQ(count("TRPLAN"), 3);
    done(w);
}

TEST_P(PlanWindows, AttendeeCellsAndTheImpressionWindow)
{
    UiEnv ui;
    storedPlan("P", "K1", kBegin, {{"E1", true}});
    PlanWindow *w = open(ui);
    w->cmdmenu1->editbtn->click();
    db::Cursor *lines = w->records()->item(0);
    lines->first();
    lines->setValue(u"salesno", u"E3"_s);
    w->employeeLeft(1);
    EXPECT_EQ(lines->text(u"deptno").trimmed(), u"D1"_s);
    EXPECT_EQ(lines->text(u"posin").trimmed(), u"經理"_s);
    // The name is put in by the column's delegate when the cell is painted, not kept in the model,
    // so the test asks the delegate for the text it would display.
    auto *names = qobject_cast<QStyledItemDelegate *>(w->attendees->Grid1->itemDelegateForColumn(2));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->displayText(w->attendees->Grid1->model()->index(0, 2).data(), QLocale()), u"張三"_s);
    // The notes window hands back 60 bytes; all of them land in trem.
    const QString long70 = QString(35, u'心');
    whenModal<MemoViewer>([&long70](MemoViewer *v) {
        v->edit->setPlainText(long70);
        v->closebtn->click();
    });
    w->impressionClicked(1);
    // At two bytes each, the 35 characters make 70 bytes. The cut at 60 bytes leaves 30 characters
    // in trem, while trem1 keeps the whole text.
    EXPECT_EQ(lines->text(u"trem"), QString(30, u'心'));
    EXPECT_EQ(lines->text(u"trem1"), long70);
    done(w);
}

// The browse lists every plan with its category and source spelled out; a
// pick moves the window, closing without one leaves it.
TEST_P(PlanWindows, BrowseMovesToThePickedPlan)
{
    UiEnv ui;
    storedPlan("P1", "K1", kBegin, {});
    storedPlan("P2", "K2", kBegin, {{"E2", true}});
    // storedPlan() leaves the source unset, so it is written here to have something to spell out;
    // 2 is expected as 外聘.
    ASSERT_TRUE(db->exec(u"UPDATE \"TRPLAN\" SET plantype = 2 WHERE trplano = 'P2'"_s));
    PlanWindow *w = open(ui);
    ASSERT_EQ(w->records()->currentKey().trimmed(), u"P1"_s);
    QStringList row;
    whenModal<ui::SortedBrowseWindow>([&row](ui::SortedBrowseWindow *b) {
        // The quick search only moves the current row. The plan is picked by Command1 further
        // down.
        b->quickSearch(u"P2"_s);
        const int r = b->Showgrid1->Grid1->currentIndex().row();
        // The grid's row counts in sorted order, so the cells are read through the proxy and not
        // from the model beneath it. The columns are number, category and source.
        for (int c : {0, 8, 13})
            row << b->proxy()->index(r, c).data().toString().trimmed();
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(row, (QStringList{u"P2"_s, u"品質管理"_s, u"外聘"_s}));
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"P2"_s);
    EXPECT_EQ(w->records()->item(0)->rowCount(), 1);
    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) { b->Showgrid1->Command2->click(); });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"P2"_s);
    done(w);
}

TEST(PlanYear, TaiwanOrCalendarYear)
{
    // The Taiwan year is the calendar year less 1911, padded to four digits: 2024 gives 113 and so
    // "0113".
    EXPECT_EQ(defaultPlanYear(QDate(2024, 3, 1), true), u"0113"_s);
    EXPECT_EQ(defaultPlanYear(QDate(2024, 3, 1), false), u"2024"_s);
}

// ------------------------------------------------------------------ query and picker

TEST_P(PlanWindows, QueryNumberWinsAndUnknownNumbersAreHandedBack)
{
    UiEnv ui;
    connectWindows();
    const QDate today = run().workDate();
    // Only P3 is both of today and of category K2. P1 fails on the day and P2 on the category, so
    // the blank-number query below tests both filters at once.
    storedPlan("P1", "K2", today.addDays(-40), {});
    storedPlan("P2", "K1", today, {});
    storedPlan("P3", "K2", today, {});
    db::DataSession session(*db);
    ui::StdForms caller(u"trplan"_s);
    caller.setSession(&session);
    // Runs the query window once and returns what it left in cTrplano. The value is set to
    // "before" first, so a window that wrote no result would be noticed.
    const auto query = [&](std::function<void(PlanQueryWindow *)> act) {
        run().setPublic(u"cTrplano"_s, u"before"_s);
        whenModal<PlanQueryWindow>(std::move(act));
        ui::WindowRegistry::instance().openModal(u"trplanfmt"_s, {}, &caller);
        // Results come back padded to ten characters, P1 with eight blanks for example, which is
        // why the expected strings carry trailing spaces.
        return run().value(u"cTrplano").toString();
    };
    // A typed number: its category and day shown, the filters closed, no list.
    EXPECT_EQ(query([](PlanQueryWindow *q) {
                  q->fgetkey1->setValue(u"P1"_s);
                  q->numberLeft();
                  EXPECT_EQ(q->categoryName->value(), u"品質管理"_s);
                  EXPECT_FALSE(q->datefrom->isEnabled());
                  q->okbtn->click();
              }),
              u"P1        "_s);
    // Unknown: told, the filters cleared, still handed back.
    ui.boxes.clear();
    EXPECT_EQ(query([](PlanQueryWindow *q) {
                  q->fgetkey1->setValue(u"ZZ"_s);
                  q->numberLeft();
                  // A cleared date may be blank text or a value that isEmptyValue() takes for
                  // empty; either passes.
                  EXPECT_TRUE(q->datefrom->value().trimmed().isEmpty() || ui::isEmptyValue(q->datefrom->value()));
                  q->okbtn->click();
              }),
              u"ZZ        "_s);
    EXPECT_EQ(ui.messages(), QStringList{u"此資料不在檔內"_s});
    // Blank number: today's plans of the chosen category; left without a pick.
    QStringList listed;
    EXPECT_EQ(query([&listed](PlanQueryWindow *q) {
                  const int at = q->category->findData(u"K2"_s);
                  q->category->setCurrentIndex(at);
                  emit q->category->activated(at);
                  whenModal<ui::BrowseWindow>([&listed](ui::BrowseWindow *b) {
                      EXPECT_EQ(b->windowTitle(), u"教育訓練課程瀏覽視窗"_s);
                      for (int r = 0; r < b->Showgrid1->Grid1->model()->rowCount(); ++r)
                          listed << b->Showgrid1->Grid1->model()->index(r, 0).data().toString().trimmed();
                      b->Showgrid1->Command2->click();
                  });
                  q->okbtn->click();
              }).trimmed(),
              QString());
    EXPECT_EQ(listed, QStringList{u"P3"_s});
    // Cancelling hands back NOSHOW, whereas leaving the list without a pick gave a blank number,
    // so a caller can tell the two apart.
    EXPECT_EQ(query([](PlanQueryWindow *q) { q->cancelbtn->click(); }), u"NOSHOW    "_s);
}

TEST_P(PlanWindows, PickerStartsAtTheValueAndShowsCategoryNames)
{
    UiEnv ui;
    connectWindows();
    storedPlan("P1", "K2", kBegin, {});
    storedPlan("P2", "K1", kBegin, {});
    db::DataSession session(*db);
    ui::StdForms caller(u"trplan"_s);
    caller.setSession(&session);
    QStringList shown;
    // Opened with P2, the picker lists P2 but not P1. Its category column holds the code and the
    // delegate supplies the name, as in the attendee grid.
    whenModal<ui::SelectionWindow>([&shown](ui::SelectionWindow *s) {
        QTableView *g = s->Showgrid1->Grid1;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            auto *names = qobject_cast<QStyledItemDelegate *>(g->itemDelegateForColumn(3));
            ASSERT_TRUE(names);
            shown << g->model()->index(r, 0).data().toString().trimmed() + u' '
                         + names->displayText(g->model()->index(r, 3).data(), QLocale());
        }
        s->Showgrid1->Command1->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(u"seektrplan"_s, {u"P2"_s, 5, 5}, &caller).trimmed(), u"P2"_s);
    EXPECT_EQ(shown, QStringList{u"P2 安全衛生"_s});
    // No plan fits the value Q, so the list is empty and is left without a pick. The picker
    // returns its result directly and unpadded, unlike the query window.
    whenModal<ui::SelectionWindow>([](ui::SelectionWindow *s) {
        EXPECT_EQ(s->Showgrid1->Grid1->model()->rowCount(), 0);
        s->Showgrid1->Command2->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(u"seektrplan"_s, {u"Q"_s, 5, 5}, &caller), u"NOSHOW"_s);
}

// ------------------------------------------------------------------ categories

TEST_P(PlanWindows, CategoriesRefuseACodeUsedTwiceAndDropBlankCodes)
{
    UiEnv ui;
    connectWindows();
    auto *w = new TrkdWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 4));
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    w->cmdmenu1->editbtn->click();
    db::Cursor *v = w->cmdmenu1->view();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->rowCount(), 2);
    // Adds a category to the edited view only; nothing is stored before the save button is
    // clicked.
    const auto row = [v](const char *code, const QString &name) {
        v->appendBlank();
        v->setValue(u"trkdno", QString::fromLatin1(code));
        v->setValue(u"trkdname", name);
    };
    row("K1", u"重複"_s);
    row("", u"無代號"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].contains(u"K1"_s)) << ui.messages()[0].toStdString();
    EXPECT_EQ(count("TRKD"), 2);
    EXPECT_EQ(v->rowCount(), 4);   // the edits stay
    // Positions count from 0, so this is the third row: the repeated K1, after the two seeded
    // categories. Given a code of its own it can be saved, while the row with the blank code is
    // dropped, which makes three stored categories and not four.
    v->goTo(2);
    v->setValue(u"trkdno", u"K3"_s);
    ui.boxes.clear();
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages(), QStringList{u"存檔完畢!"_s});
    EXPECT_EQ(count("TRKD"), 3);
    EXPECT_EQ(count("TRKD", "trkdno = ?", {u"K3"_s}), 1);
    done(w);
}

// A TEST_P suite runs only when it is instantiated, and PlanWindows does not take over the
// instantiation of its base, so each fixture needs a line here.
QEVRA_UI_BOTH_BACKENDS(Plans);
QEVRA_UI_BOTH_BACKENDS(PlanWindows);

} // namespace
