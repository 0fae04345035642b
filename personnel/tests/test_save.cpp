/*
 * Saves employees step by step and checks the number, dates and dependants that the save plan
 * carries, also when two connections or two processes save at once. A save opens a transaction,
 * has its plan prepared inside it, writes the row and commits; a refusal rolls back, and with that
 * the drawn number is free again. The verification code test covers sealing, revealing and
 * clearing, with the right key, a different one and none. The last two tests belong together: the
 * first starts processes that run the second and then compares the numbers they report.
 */
#include "personnel/employeesave.h"
#include "personnel/tests/personnelfixture.h"
#include "personnel/verification.h"
#include "runtime/secrets.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// Splits a save into begin and write, so that a test can hold one station's transaction open while
// the other station works.
class EmployeeSave : public PersonnelStore {
protected:
    SaveInput input(const char *card = "", int people1 = 0, int people2 = 0)
    {
        // Must come before fromRun, which takes the numbering from the run's marks. With prefix E
        // and 4 digits the first number drawn is E0001.
        numbering("0", "E", "4");
        SaveInput in;
        in.adding = true;
        in.numbering = NumberingSettings::fromRun();
        in.incardno = QString::fromLatin1(card);
        in.people1 = people1;
        in.people2 = people2;
        in.datadate = QDate(2024, 3, 1);
        return in;
    }
    // The save's steps on one station: begin, prepare, write.
    std::optional<SavePlan> begin(db::Database &station, const SaveInput &in)
    {
        EXPECT_TRUE(station.transaction());
        // No plan means the save was refused, and the transaction is already rolled back on
        // return. With a plan the transaction is still open, and the caller must end it by write
        // or by a rollback.
        std::optional<SavePlan> plan = prepareEmployeeSave(station, in);
        if (!plan)
            station.rollback();
        return plan;
    }
    void write(db::Database &station, const SavePlan &plan, const SaveInput &in)
    {
        // The row takes its number, dependants and date from the plan and not from the input, so
        // the tests see what the preparation decided.
        insert(station, u"SALES",
               {{"salesno", plan.salesno}, {"incardno", in.incardno}, {"fam", num(plan.fam)}, {"datadate", plan.recordDate}});
        ASSERT_TRUE(station.commit()) << station.lastError().toStdString();
    }
    QStringList numbers()
    {
        QStringList out;
        auto c = db->selectTable(u"SALES", u"salesn");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"salesno").trimmed();
        return out;
    }
};

TEST_P(EmployeeSave, TwoStationsGetDifferentNumbers)
{
    // The counter stands at E0041 and E0042 is taken, so the two saves must get E0043 and E0044.
    counter("E0041");
    employee("E0042"); // typed earlier: passed over
    db::Database *other = station();
    ASSERT_TRUE(other);
    const SaveInput in = input();
    if (db->backend() == db::Backend::Postgres) {
        // Both saves open at once: each draw is committed before the other's.
        std::optional<SavePlan> a = begin(*db, in);
        std::optional<SavePlan> b = begin(*other, in);
        ASSERT_TRUE(a && b);
        // The later draw is committed first. The numbers still have to differ, since they were
        // fixed in begin and not at the commit.
        write(*other, *b, in);
        write(*db, *a, in);
    } else {
        // One writer at a time: the second save waits for the first.
        for (db::Database *s : {db, other}) {
            // Both stations run on this one thread, so each save must be finished before the next
            // begins: a second one waiting here would keep the first from its commit.
            std::optional<SavePlan> p = begin(*s, in);
            ASSERT_TRUE(p);
            write(*s, *p, in);
        }
    }
    EXPECT_EQ(numbers(), (QStringList{u"E0042"_qs, u"E0043"_qs, u"E0044"_qs}));
}

TEST_P(EmployeeSave, CardSavedElsewhereMeanwhileIsRefused)
{
    db::Database *other = station();
    ASSERT_TRUE(other);
    const SaveInput in = input("C9");
    // The other station saves card C9 as E0001 first. The card check must therefore look at the
    // table as it is at the save, not as it was when the input was filled in.
    std::optional<SavePlan> first = begin(*other, in);
    ASSERT_TRUE(first);
    write(*other, *first, in);
    boxes.clear();
    EXPECT_FALSE(begin(*db, in));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此卡號已被E0001使用"));
    EXPECT_EQ(numbers(), QStringList{u"E0001"_qs});
    // No number was used up by the refused save.
    std::optional<SavePlan> next = begin(*db, input("C10"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->salesno, QStringLiteral("E0002"));
    // This plan is never written, so its open transaction has to be ended here.
    db->rollback();
}

TEST_P(EmployeeSave, NegativeDependantsRefusedAndDatesStamped)
{
    // One value is negative and the other is 0 in each case, so the message must name the field
    // that caused it.
    for (auto [p1, p2, field] : {std::tuple{-1, 0, "扶養人數"}, std::tuple{0, -2, "眷口人數"}}) {
        boxes.clear();
        EXPECT_FALSE(begin(*db, input("", p1, p2)));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].message.contains(QString::fromUtf8(field))) << boxes.shown()[0].message.toStdString();
    }
    EXPECT_TRUE(numbers().isEmpty());

    SaveInput in = input("", 2, 3);
    // An edit keeps its number instead of drawing one, and the typed e0005 comes back in capitals.
    in.adding = false;
    in.salesno = QStringLiteral("e0005");
    in.dataDateToday = QStringLiteral("1");
    in.today = QDate(2024, 6, 30);
    std::optional<SavePlan> plan = begin(*db, in);
    ASSERT_TRUE(plan);
    db->rollback();
    EXPECT_EQ(plan->salesno, QStringLiteral("E0005"));
    // The dependants are the sum of both inputs: 2 + 3 = 5.
    EXPECT_EQ(plan->fam, 5);
    EXPECT_EQ(plan->recordDate, QDate(2024, 6, 30)); // the record today
    EXPECT_EQ(plan->lineDate, QDate(2024, 3, 1));    // the lines the date shown
    in.dataDateToday = QStringLiteral("0");
    plan = begin(*db, in);
    ASSERT_TRUE(plan);
    db->rollback();
    EXPECT_EQ(plan->recordDate, QDate(2024, 3, 1));
}

TEST_P(EmployeeSave, TypedNumberSavedElsewhereIsRefused)
{
    SaveInput in = input();
    // input() has already read the numbering, so the settings must be read again once this mark
    // has changed; otherwise the save would still draw a number and ignore the typed one.
    setNmark(u"3", 8, u"1");
    in.numbering = NumberingSettings::fromRun();
    in.salesno = QStringLiteral("T01");
    employee("T01");
    EXPECT_FALSE(begin(*db, in));
    // A blank number is refused as well. The boxes are not cleared in between, so the two refusals
    // add up to two.
    in.salesno = QStringLiteral("  ");
    EXPECT_FALSE(begin(*db, in));
    EXPECT_EQ(boxes.shown().size(), 2);
}

TEST_P(EmployeeSave, VerificationCodeNeverInClear)
{
    // Three directories: one for the key that seals, one for a different key, and one that must
    // stay without a key file.
    QTemporaryDir keys, otherKeys, noKeys;
    secrets::KeyFileProvider provider(keys.filePath(QString::fromLatin1(secrets::kKeyFileName)));
    secrets::SecretStore store(provider);
    VerificationCodes codes(store);

    // The directory is empty and createKey is not called for it, so the first seal has to bring
    // the key into being. forSave has three outcomes: a sealed text to store, an empty text to
    // clear the field, or no value, which means leave the field as it is.
    const std::optional<QString> sealed = codes.forSave({}, QStringLiteral("zx81secret"));
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(secrets::SecretStore::isSealed(*sealed));
    EXPECT_LE(sealed->size(), 96);
    // A code of the full 20 bytes fits the field.
    const std::optional<QString> longest = codes.forSave({}, QString(25, u'Q'));
    ASSERT_TRUE(longest);
    EXPECT_LE(longest->size(), 96);
    // 25 letters go in and 20 come back: the code is cut to length before it is sealed.
    EXPECT_EQ(codes.reveal(*longest).code, QString(20, u'Q'));

    employee("E0001", {{"password", *sealed}});
    employee("E0002", {{"password", "OLDCLEAR"}}); // older data
    // Reads the field back from the table, so the checks below see the sealed text after its way
    // through the database.
    auto stored = [&](const char *no) {
        auto c = db->selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), QString::fromLatin1(no)}});
        return c->text(u"password").trimmed();
    };
    VerificationCodes::Shown shown = codes.reveal(stored("E0001"));
    EXPECT_EQ(shown.state, VerificationCodes::State::Available);
    // Typed as zx81secret, revealed in capitals: the case is changed when the code is saved.
    EXPECT_EQ(shown.code, QStringLiteral("ZX81SECRET"));
    EXPECT_EQ(codes.reveal(stored("E0002")).code, QStringLiteral("OLDCLEAR"));
    // A clear value is sealed at its next save, even unchanged.
    const std::optional<QString> resealed = codes.forSave(stored("E0002"), std::nullopt);
    ASSERT_TRUE(resealed);
    EXPECT_TRUE(secrets::SecretStore::isSealed(*resealed));
    EXPECT_EQ(codes.reveal(*resealed).code, QStringLiteral("OLDCLEAR"));
    // The empty text is a value and clears the field. It must not be mixed up with the missing
    // value on the next line, which keeps what is stored.
    EXPECT_EQ(codes.forSave(stored("E0001"), QStringLiteral("  ")), QString()); // cleared
    EXPECT_FALSE(codes.forSave(stored("E0001"), std::nullopt));                 // unchanged: as stored

    // Another key, and no key at all: unavailable, and the save keeps the value.
    secrets::KeyFileProvider wrong(otherKeys.filePath(QString::fromLatin1(secrets::kKeyFileName)));
    ASSERT_TRUE(wrong.createKey());
    secrets::KeyFileProvider none(noKeys.filePath(QString::fromLatin1(secrets::kKeyFileName)));
    for (secrets::KeyProvider *p : {static_cast<secrets::KeyProvider *>(&wrong), static_cast<secrets::KeyProvider *>(&none)}) {
        secrets::SecretStore s(*p);
        VerificationCodes c(s);
        EXPECT_EQ(c.reveal(stored("E0001")).state, VerificationCodes::State::Unavailable);
        EXPECT_TRUE(c.reveal(stored("E0001")).code.isEmpty());
        // Even a newly typed code gives no value to store. A code that cannot be revealed is thus
        // not replaced while the right key is absent.
        EXPECT_FALSE(c.forSave(stored("E0001"), QStringLiteral("NEWCODE")));
        EXPECT_FALSE(c.forSave(stored("E0001"), std::nullopt));
    }
    EXPECT_FALSE(QFile::exists(none.path())); // no key was made on the way

    // The checkpoint moves the write-ahead log into the main file, so the rows are in the one file
    // read here. The search is for the capitals, the form in which the code is revealed.
    if (db->backend() == db::Backend::Sqlite) {
        for (db::Database *s : {db})
            s->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile f(db->settings().sqlitePath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("ZX81SECRET"));
    }
}

QEVRA_BOTH_BACKENDS(EmployeeSave);

} // namespace

#include "testsupport/stations.h"
#include <QSet>
#include <QThread>

namespace {

// Two stations as processes saving new employees at the same time, with
// numbers already typed into SALES in the counter's way.
TEST_P(EmployeeSave, TwoStationProcessesSaveAtOnce)
{
    // E0012 and E0015 lie in the path of the counter. Without gaps the 50 draws run from E0011 to
    // E0062 and pass over these two.
    counter("E0010");
    employee("E0012");
    employee("E0015");
    constexpr int perStation = 25;
    // The name must stay that of the test at the end of this file, which does the saving in the
    // started processes. The count reaches it through the environment variable.
    qevra::test::StationProcesses run(QStringLiteral("EmployeeSaveStation.Save"), settings());
    run.setEnv(QStringLiteral("QEVRA_EMP_COUNT"), QString::number(perStation));
    ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
    QSet<QString> saved;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run.lines(i).size(), perStation);
        for (const QString &l : run.lines(i))
            saved.insert(l);
    }
    // A number given twice, within a station or between the two, would leave fewer than 50 in the
    // set.
    EXPECT_EQ(saved.size(), 2 * perStation);
    EXPECT_FALSE(saved.contains(u"E0012"_qs) || saved.contains(u"E0015"_qs));
    // 50 new rows and the two typed ones: 52.
    EXPECT_EQ(numbers().size(), 2 * perStation + 2);
}

TEST(EmployeeSaveStation, Save)
{
    // Without a parent there is no station, and an ordinary run of the tests skips this one.
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of TwoStationProcessesSaveAtOnce";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    // A process of its own has none of the marks set by the parent's fixture, so they are set
    // here, before fromRun reads them.
    setNmark(u"3", 8, u"0");
    setNmark(u"3", 9, u"E");
    setNmark(u"3", 10, u"4");
    SaveInput in;
    in.adding = true;
    in.numbering = NumberingSettings::fromRun();
    in.datadate = QDate(2024, 3, 1);
    const int count = me->env(QStringLiteral("QEVRA_EMP_COUNT")).toInt();
    // Waits only after the setup is done, so that the stations start saving together.
    ASSERT_TRUE(me->waitForGo());
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(db->transaction()) << db->lastError().toStdString();
        const std::optional<SavePlan> plan = prepareEmployeeSave(*db, in);
        // A refusal shows its reason in a box; without a box the database's error is the better
        // clue.
        ASSERT_TRUE(plan) << (boxes.shown().isEmpty() ? db->lastError() : boxes.shown().last().message).toStdString();
        ASSERT_NE(db->insertRow(u"SALES", {{QStringLiteral("salesno"), plan->salesno}}), 0) << db->lastError().toStdString();
        ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
        // Reported only after the commit, so the parent counts saved numbers and not merely drawn
        // ones.
        me->write(plan->salesno);
        QThread::usleep(300);
    }
}

} // namespace
