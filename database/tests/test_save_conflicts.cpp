// A field changed on two stations since it was read: the save asks which
// value to keep instead of losing one without a word, on both back ends,
// forced and unforced, and under the row locks of its transaction (records
// with their lines: test_save_records.cpp).
#include "database/tablesave.h"
#include "database/viewdef.h"
#include "database/tests/tablefixture.h"
#include "runtime/msgbox.h"
#include "testsupport/stations.h"

#include <QThread>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::num;

namespace {

// Each question a save asked, and the answers it gets in turn (then Theirs).
struct Asked {
    std::vector<std::vector<FieldConflict>> questions;
    std::vector<ConflictChoice> answers;
    std::function<void()> whileAsking;
    SaveOptions options()
    {
        SaveOptions o;
        o.conflicts = [this](const std::vector<FieldConflict> &c) {
            questions.push_back(c);
            if (whileAsking)
                whileAsking();
            return questions.size() <= answers.size() ? answers[questions.size() - 1] : ConflictChoice::Theirs;
        };
        return o;
    }
};

std::string text(const QVariant &v)
{
    return (v.userType() == qMetaTypeId<Decimal>() ? Decimal::fromVariant(v).toString() : v.toString()).toStdString();
}

// "field=mine/theirs ..."
std::string named(const Cursor &c, const std::vector<FieldConflict> &conflicts)
{
    std::string out;
    for (const FieldConflict &f : conflicts)
        out += (out.empty() ? "" : " ") + c.columns()[f.column].name.toStdString() + "=" + text(f.mine) + "/" + text(f.theirs);
    return out;
}

class SaveConflicts : public qevra::db::test::EmpStore {
protected:
    void fill() override
    {
        db->insertRow(u"EMP", {{"salesno", "A001"}, {"name", "Amy"}, {"rate", num(Decimal::fromString(u"1.5"_qs))}, {"end", "1"}});
        db->insertRow(u"EMP", {{"salesno", "B001"}, {"name", "Ben"}, {"end", "2"}});
    }
    Cursor rows(Database &station)
    {
        auto c = station.selectTable(u"EMP", u"empn");
        EXPECT_TRUE(c) << station.lastError().toStdString();
        if (!c)
            return {};
        c->buffering = Buffering::Table;
        return std::move(*c);
    }
    // A field of the stored row, numbers as written ("1.5").
    QString stored(const char *field, const char *salesno)
    {
        auto c = db->selectTable(u"EMP", {}, {{QStringLiteral("salesno"), QStringLiteral("="), QString::fromLatin1(salesno)}});
        if (!c || c->rowCount() != 1)
            return QStringLiteral("<none>");
        const QVariant v = c->value(QString::fromLatin1(field));
        return QString::fromStdString(text(v)).trimmed();
    }
};
QEVRA_BOTH_BACKENDS(SaveConflicts);

// This station changes A001's name (or rate) and remark; the other station
// has changed the row since it was read. Only a field both changed to
// different values is asked about; the preselected answer keeps the other
// station's value and still writes the remark.
TEST_P(SaveConflicts, OnlyAFieldBothStationsChangedIsAskedAbout)
{
    struct Case {
        const char *name;
        const char *mine;  // field=value this station types
        const char *other; // the other station's statement
        const char *asked; // the question's fields, mine/theirs
        const char *name_, *amount, *rate;
    };
    const Case cases[] = {
        {"same field, other value", "name=Mine", "UPDATE \"EMP\" SET name = 'Theirs' WHERE salesno = 'A001'",
         "name=Mine/Theirs", "Theirs", "0", "1.5"},
        {"same field, same value", "name=Mine", "UPDATE \"EMP\" SET name = 'Mine' WHERE salesno = 'A001'", "", "Mine", "0", "1.5"},
        {"changed back to the value read", "name=Mine", "UPDATE \"EMP\" SET name = 'Amy' WHERE salesno = 'A001'", "",
         "Mine", "0", "1.5"},
        {"another field", "name=Mine", "UPDATE \"EMP\" SET amount = 5 WHERE salesno = 'A001'", "", "Mine", "5", "1.5"},
        {"a number at its scale", "rate=2", "UPDATE \"EMP\" SET rate = 1.50000 WHERE salesno = 'A001'", "", "Amy", "0", "2"},
        {"text with trailing blanks", "name=Mine", "UPDATE \"EMP\" SET name = 'Amy     ' WHERE salesno = 'A001'", "",
         "Mine", "0", "1.5"},
    };
    Database *other = station();
    for (const WriteMode mode : {WriteMode::Forced, WriteMode::Unforced})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == WriteMode::Forced ? " (forced)" : " (unforced)"));
            ASSERT_TRUE(db->exec(u"UPDATE \"EMP\" SET name = 'Amy', amount = 0, rate = 1.5, remark = '' WHERE salesno = 'A001'"_qs));
            Cursor mine = rows(*db);
            mine.first();
            const QStringList typed = QString::fromLatin1(c.mine).split(u'=');
            mine.setValue(typed[0], typed[0] == u"rate" ? num(Decimal::fromString(typed[1])) : QVariant(typed[1]));
            mine.setValue(u"remark", u"mine"_qs);
            ASSERT_TRUE(other->exec(QString::fromLatin1(c.other))) << other->lastError().toStdString();

            Asked asked;
            const SaveResult r = saveCursors(*db, {&mine}, mode, asked.options());
            ASSERT_TRUE(r.ok()) << db->lastError().toStdString();
            ASSERT_EQ(asked.questions.size(), *c.asked ? 1u : 0u);
            if (*c.asked)
                EXPECT_EQ(named(mine, asked.questions[0]), c.asked);
            EXPECT_EQ(stored("name", "A001"), QString::fromLatin1(c.name_));
            EXPECT_EQ(Decimal::fromString(stored("amount", "A001")), Decimal::fromString(QString::fromLatin1(c.amount)));
            EXPECT_EQ(Decimal::fromString(stored("rate", "A001")), Decimal::fromString(QString::fromLatin1(c.rate)));
            EXPECT_EQ(stored("remark", "A001"), QStringLiteral("mine"));
            // The buffer holds what is stored now.
            mine.first();
            EXPECT_EQ(mine.text(u"name").trimmed(), QString::fromLatin1(c.name_));
            EXPECT_EQ(Decimal::fromVariant(mine.value(u"amount")), Decimal::fromString(QString::fromLatin1(c.amount)));
            EXPECT_FALSE(mine.hasChanges());
        }
}

// Several rows in one save: one question names every field of every row;
// Yes writes this station's values.
TEST_P(SaveConflicts, OneQuestionForEveryRowAndYesWritesThisStationsValues)
{
    Database *other = station();
    for (const WriteMode mode : {WriteMode::Forced, WriteMode::Unforced}) {
        SCOPED_TRACE(mode == WriteMode::Forced ? "forced" : "unforced");
        ASSERT_TRUE(db->exec(u"UPDATE \"EMP\" SET name = 'Amy', kind = 0, amount = 0 WHERE salesno = 'A001'"_qs));
        ASSERT_TRUE(db->exec(u"UPDATE \"EMP\" SET name = 'Ben', kind = 0, amount = 0 WHERE salesno = 'B001'"_qs));
        Cursor mine = rows(*db);
        mine.first();
        mine.setValue(u"name", u"Amy2"_qs);
        mine.skip();
        mine.setValue(u"kind", 3);
        mine.setValue(u"amount", 8);
        ASSERT_TRUE(other->exec(u"UPDATE \"EMP\" SET name = 'Amy3' WHERE salesno = 'A001'"_qs));
        ASSERT_TRUE(other->exec(u"UPDATE \"EMP\" SET kind = 4, amount = 9 WHERE salesno = 'B001'"_qs));

        Asked asked;
        asked.answers = {ConflictChoice::Mine};
        ASSERT_TRUE(saveCursors(*db, {&mine}, mode, asked.options()).ok()) << db->lastError().toStdString();
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_EQ(named(mine, asked.questions[0]), "name=Amy2/Amy3 amount=8/9 kind=3/4");
        EXPECT_EQ(asked.questions[0][0].row, 0);
        EXPECT_EQ(asked.questions[0][1].row, 1);
        EXPECT_EQ(stored("name", "A001"), QStringLiteral("Amy2"));
        EXPECT_EQ(stored("kind", "B001"), QStringLiteral("3"));
        EXPECT_EQ(Decimal::fromString(stored("amount", "B001")), Decimal(8));
    }
}

// Nothing is held while the clerk answers; a third station that changes the
// field meanwhile is asked about in its turn, and the answer then counts.
TEST_P(SaveConflicts, AChangeMadeWhileTheQuestionIsOpenIsAskedAboutToo)
{
    Database *other = station();
    Database *third = station();
    Cursor mine = rows(*db);
    mine.first();
    mine.setValue(u"name", u"Mine"_qs);
    ASSERT_TRUE(other->exec(u"UPDATE \"EMP\" SET name = 'Theirs' WHERE salesno = 'A001'"_qs));

    Asked asked;
    asked.answers = {ConflictChoice::Mine, ConflictChoice::Theirs};
    asked.whileAsking = [&] {
        EXPECT_FALSE(db->inTransaction());
        if (asked.questions.size() == 1)
            EXPECT_TRUE(third->exec(u"UPDATE \"EMP\" SET name = 'Third' WHERE salesno = 'A001'"_qs))
                << third->lastError().toStdString();
    };
    ASSERT_TRUE(saveCursors(*db, {&mine}, WriteMode::Forced, asked.options()).ok()) << db->lastError().toStdString();
    ASSERT_EQ(asked.questions.size(), 2u);
    EXPECT_EQ(named(mine, asked.questions[0]), "name=Mine/Theirs");
    EXPECT_EQ(named(mine, asked.questions[1]), "name=Mine/Third");
    EXPECT_EQ(stored("name", "A001"), QStringLiteral("Third"));
}

// Between the check and the write nobody else writes the rows checked: the
// other station's update waits for the save and gives up.
TEST_P(SaveConflicts, NoOtherStationWritesBetweenTheCheckAndTheWrite)
{
    Database *other = station();
    ASSERT_TRUE(other->exec(GetParam() == Backend::Postgres ? u"SET lock_timeout TO '300ms'"_qs
                                                            : u"PRAGMA busy_timeout = 300"_qs));
    Cursor mine = rows(*db);
    mine.first();
    mine.setValue(u"name", u"Mine"_qs);
    Asked asked;
    SaveOptions options = asked.options();
    bool late = true;
    options.check = [&] {
        late = other->exec(u"UPDATE \"EMP\" SET name = 'Late' WHERE salesno = 'A001'"_qs);
        return true;
    };
    ASSERT_TRUE(saveCursors(*db, {&mine}, WriteMode::Forced, options).ok()) << db->lastError().toStdString();
    EXPECT_FALSE(late);
    EXPECT_TRUE(asked.questions.empty());
    EXPECT_EQ(stored("name", "A001"), QStringLiteral("Mine"));
}

// Inside a caller's transaction the question comes at once, under the locks.
TEST_P(SaveConflicts, InsideACallersTransactionTheQuestionComesAtOnce)
{
    Database *other = station();
    Cursor mine = rows(*db);
    mine.first();
    mine.setValue(u"name", u"Mine"_qs);
    mine.setValue(u"end", u"E"_qs);
    ASSERT_TRUE(other->exec(u"UPDATE \"EMP\" SET name = 'Theirs' WHERE salesno = 'A001'"_qs));
    Asked asked;
    asked.whileAsking = [&] { EXPECT_TRUE(db->inTransaction()); };
    ASSERT_TRUE(db->transaction());
    ASSERT_TRUE(saveCursors(*db, {&mine}, WriteMode::Forced, asked.options()).ok()) << db->lastError().toStdString();
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(asked.questions.size(), 1u);
    EXPECT_EQ(stored("name", "A001"), QStringLiteral("Theirs"));
    EXPECT_EQ(stored("end", "A001"), QStringLiteral("E"));
}

// Stations overwrite one field of one record again and again, each saving
// its own value over whatever it is asked about: every stored value is
// overwritten once at most, and only by a save that had read it or was shown
// it, so none is lost between a save's check and its write.
class SaveConflictRace : public db::test::CatalogueStore {
protected:
    SaveConflictRace() : CatalogueStore({"DEPT"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insert(u"DEPT", {{"deptno", "D01"}, {"deptname", "S"}});
    }
};
QEVRA_BOTH_BACKENDS(SaveConflictRace);

TEST_P(SaveConflictRace, EveryOverwrittenValueWasSeenByItsOverwriter)
{
    qevra::test::StationProcesses run(u"SaveConflictStation.Overwrite"_qs, settings());
    run.setEnv(u"QEVRA_CONFLICT_SAVES"_qs, u"40"_qs);
    ASSERT_TRUE(run.run(3)) << run.failure().toStdString();
    QStringList written, predecessors;
    int asked = 0;
    for (int i = 0; i < 3; ++i)
        for (const QString &line : run.lines(i)) {
            const QStringList parts = line.split(u' ');
            ASSERT_EQ(parts.size(), 3) << line.toStdString();
            written << parts[0];
            predecessors << parts[1];
            asked += parts[2] == u"asked";
        }
    EXPECT_EQ(written.size(), 120);
    auto d = db->selectTable(u"DEPT");
    ASSERT_TRUE(d && d->rowCount() == 1);
    const QString last = d->text(u"deptname").trimmed();
    QStringList expected = written;
    expected.removeOne(last);
    expected << u"S"_qs;
    expected.sort();
    predecessors.sort();
    EXPECT_EQ(predecessors, expected);
    EXPECT_GT(asked, 0) << "the stations' saves never met";
}

// One station of EveryOverwrittenValueWasSeenByItsOverwriter, as a child
// process: each line is the value it saved, the value it overwrote and
// whether it was asked.
TEST(SaveConflictStation, Overwrite)
{
    const auto me = qevra::test::StationChild::current();
    if (!me)
        GTEST_SKIP() << "runs only as a station of EveryOverwrittenValueWasSeenByItsOverwriter";
    QString err;
    auto db = me->open(&err);
    ASSERT_TRUE(db) << err.toStdString();
    ScopedScriptedMessages boxes;
    const int saves = me->env(u"QEVRA_CONFLICT_SAVES"_qs).toInt();
    ASSERT_TRUE(me->waitForGo());
    for (int n = 0; n < saves; ++n) {
        auto c = db->selectTable(u"DEPT");
        ASSERT_TRUE(c && c->rowCount() == 1) << db->lastError().toStdString();
        c->buffering = Buffering::Row;
        QString overwrote = c->text(u"deptname").trimmed();
        const QString mine = QStringLiteral("S%1-%2").arg(me->index()).arg(n);
        ASSERT_TRUE(c->setValue(u"deptname", mine));
        QThread::msleep(2); // another station's save may come in here
        bool asked = false;
        SaveOptions options;
        options.conflicts = [&](const std::vector<FieldConflict> &found) {
            asked = true;
            overwrote = found.front().theirs.toString().trimmed();
            return ConflictChoice::Mine;
        };
        ASSERT_TRUE(saveCursors(*db, {&*c}, WriteMode::Forced, options).ok()) << db->lastError().toStdString();
        me->write(mine + u' ' + overwrote + u' ' + (asked ? u"asked"_qs : u"read"_qs));
    }
}

} // namespace
