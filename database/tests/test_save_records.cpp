// Records and their lines written through the table layer's save by any
// caller, two stations on each back end: lines are never stored without
// their record, a record another station deleted refuses the save, a new key
// is stored once, a record deleted here takes its lines with it, and fields
// of a record and its lines that both stations changed are asked about.
#include "database/tablesave.h"
#include "database/viewdef.h"
#include "database/tests/tablefixture.h"

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::num;

namespace {

class SaveRecords : public db::test::CatalogueStore {
protected:
    SaveRecords() : CatalogueStore({"DEPT", "DEPTORG", "DORGITEM"}) {}
    void SetUp() override
    {
        CatalogueStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *v : {"DEPTORG_V", "DORGITEM_V"})
            ASSERT_TRUE(db->createView(*findView(QString::fromLatin1(v)))) << v;
        for (const char *o : {"O1", "O2"})
            insert(u"DEPTORG", {{"orgno", o}, {"orgname", QString::fromLatin1(o)}});
        for (int i = 1; i <= 2; ++i)
            insert(u"DORGITEM", {{"orgno", "O2"}, {"line_no", num(Decimal(i))}, {"deptno", QStringLiteral("D0%1").arg(i)}});
    }

    // One station's record `key` and its lines, as a maintenance window reads them.
    struct Record {
        Cursor header, lines;
    };
    Record read(Database &station, const QString &key)
    {
        Record r;
        auto h = station.openView(*findView(u"DEPTORG_V"));
        auto l = station.openView(*findView(u"DORGITEM_V"), key);
        EXPECT_TRUE(h && l) << station.lastError().toStdString();
        if (!h || !l)
            return r;
        r.header = std::move(*h);
        r.lines = std::move(*l);
        r.header.buffering = Buffering::Row;
        r.lines.buffering = Buffering::Table;
        r.header.locate([&](const Cursor &c) { return c.text(u"orgno") == key; });
        return r;
    }
    static void addLine(Cursor &lines, const QString &key, int lineNo)
    {
        lines.appendBlank();
        lines.setValue(u"orgno", key);
        lines.setValue(u"line_no", num(Decimal(lineNo)));
        lines.setValue(u"deptno", u"D09"_qs);
    }
    static void addRecord(Record &r, const QString &key, const QString &name)
    {
        r.header.appendBlank();
        r.header.setValue(u"orgno", key);
        r.header.setValue(u"orgname", name);
        addLine(r.lines, key, 1);
    }
    int count(const char *table, const QString &orgno)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE orgno = ?").arg(Database::quote(QString::fromLatin1(table))),
                           {orgno});
        return c ? c->value(0).toInt() : -1;
    }
    // Another station deletes O2 and its lines.
    void deleteElsewhere(Database &other)
    {
        ASSERT_TRUE(other.exec(u"DELETE FROM \"DORGITEM\" WHERE orgno = 'O2'"_qs));
        ASSERT_TRUE(other.exec(u"DELETE FROM \"DEPTORG\" WHERE orgno = 'O2'"_qs));
    }
};
QEVRA_BOTH_BACKENDS(SaveRecords);

// Lines added or changed after another station deleted their record: with
// the record in the save, changed or not, and without it.
TEST_P(SaveRecords, LinesOfARecordDeletedElsewhereAreRefused)
{
    struct Case {
        const char *name;
        bool withHeader, renameHeader, changeLine;
        SaveRefusal refusal;
    };
    for (const Case &c : {Case{"lines only", false, false, false, SaveRefusal::HeaderGone},
                          Case{"record unchanged", true, false, false, SaveRefusal::HeaderGone},
                          Case{"record changed", true, true, false, SaveRefusal::HeaderGone},
                          Case{"a stored line changed", true, false, true, SaveRefusal::HeaderGone}}) {
        SCOPED_TRACE(c.name);
        Database *other = station();
        Record a = read(*db, u"O2"_qs);
        deleteElsewhere(*other);
        if (c.changeLine) {
            a.lines.first();
            a.lines.setValue(u"deptno", u"D07"_qs);
        } else {
            addLine(a.lines, u"O2"_qs, 9);
        }
        if (c.renameHeader)
            a.header.setValue(u"orgname", u"新名"_qs);
        std::vector<Cursor *> cursors{&a.lines};
        if (c.withHeader)
            cursors.insert(cursors.begin(), &a.header);
        const SaveResult r = saveCursors(*db, cursors, WriteMode::Forced);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(saveAll(*db, cursors, WriteMode::Forced), std::vector<bool>(cursors.size(), false));
        EXPECT_EQ(count("DEPTORG", u"O2"_qs), 0);
        EXPECT_EQ(count("DORGITEM", u"O2"_qs), 0);
        EXPECT_TRUE(a.lines.hasChanges()); // kept for another try
        EXPECT_FALSE(db->locks().holdsAny(u"DEPTORG"_qs));
        // O2 back for the next case.
        insert(u"DEPTORG", {{"orgno", "O2"}, {"orgname", "O2"}});
        insert(u"DORGITEM", {{"orgno", "O2"}, {"line_no", num(Decimal(1))}, {"deptno", "D01"}});
    }
}

// The record still there: lines and record are written, the record's lock
// taken for the save only; a lock another station holds refuses it.
TEST_P(SaveRecords, LinesOfAStoredRecordAreWrittenUnderItsLock)
{
    Database *other = station();
    Record a = read(*db, u"O2"_qs);
    const qint64 recno = a.header.recno();
    ASSERT_TRUE(other->locks().tryLockRow(u"DEPTORG"_qs, recno));
    addLine(a.lines, u"O2"_qs, 9);
    EXPECT_EQ(saveCursors(*db, {&a.header, &a.lines}, WriteMode::Forced).refusal, SaveRefusal::Locked);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 2);
    other->locks().unlockAll(u"DEPTORG"_qs);
    EXPECT_EQ(saveAll(*db, {&a.lines}, WriteMode::Forced), std::vector<bool>{true});
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 3);
    EXPECT_FALSE(db->locks().holdsAny(u"DEPTORG"_qs));
}

// Two stations found X3 free: the second save is refused whole, also with no
// lines; a record and its lines added together are stored.
TEST_P(SaveRecords, ANewKeyIsStoredOnce)
{
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines);
        const QString key = withLines ? u"X3"_qs : u"X4"_qs;
        Database *other = station();
        Record a = read(*db, u"O1"_qs), b = read(*other, u"O1"_qs);
        addRecord(a, key, u"甲站的"_qs);
        addRecord(b, key, u"乙站的"_qs);
        std::vector<Cursor *> first{&a.header}, second{&b.header};
        if (withLines) {
            first.push_back(&a.lines);
            second.push_back(&b.lines);
        }
        ASSERT_TRUE(saveCursors(*db, first, WriteMode::Forced).ok()) << db->lastError().toStdString();
        const SaveResult r = saveCursors(*other, second, WriteMode::Forced);
        EXPECT_EQ(r.refusal, SaveRefusal::KeyExists);
        EXPECT_EQ(r.written, std::vector<bool>(second.size(), false));
        EXPECT_EQ(count("DEPTORG", key), 1);
        EXPECT_EQ(count("DORGITEM", key), withLines ? 1 : 0);
        auto stored = db->query(u"SELECT orgname FROM \"DEPTORG\" WHERE orgno = ?"_qs, {key});
        EXPECT_EQ(stored->value(0).toString(), u"甲站的"_qs);
        EXPECT_TRUE(b.header.hasChanges());
    }
}

// A key another row holds: a caller's own unique key is checked too, a
// blank key is no key, and re-keying a record onto a stored key is refused.
TEST_P(SaveRecords, CallersKeysAndReKeyedRecords)
{
    auto dept = db->selectTable(u"DEPT"_qs);
    ASSERT_TRUE(dept);
    dept->buffering = Buffering::Table;
    for (const char *no : {"D1", "D1"}) {
        dept->appendBlank();
        dept->setValue(u"deptno", QString::fromLatin1(no));
    }
    SaveOptions options;
    options.uniqueKeys.push_back({&*dept, u"deptno"_qs});
    EXPECT_EQ(saveCursors(*db, {&*dept}, WriteMode::Forced, options).refusal, SaveRefusal::KeyExists);
    EXPECT_TRUE(saveCursors(*db, {&*dept}, WriteMode::Forced).ok()); // no key named: as the caller wants
    dept->appendBlank();
    dept->appendBlank();
    EXPECT_TRUE(saveCursors(*db, {&*dept}, WriteMode::Forced, options).ok());

    Record a = read(*db, u"O1"_qs);
    a.header.setValue(u"orgno", u"O2"_qs);
    EXPECT_EQ(saveCursors(*db, {&a.header}, WriteMode::Forced).refusal, SaveRefusal::KeyExists);
    EXPECT_EQ(count("DEPTORG", u"O1"_qs), 1);
}

// A record deleted with the lines it read: a line another station added
// since would stay without its record, so the save is refused; with every
// stored line it goes through.
TEST_P(SaveRecords, ADeletedRecordTakesItsLinesWithIt)
{
    Database *other = station();
    Record a = read(*db, u"O2"_qs);
    Record b = read(*other, u"O2"_qs);
    addLine(b.lines, u"O2"_qs, 9);
    ASSERT_TRUE(saveCursors(*other, {&b.header, &b.lines}, WriteMode::Forced).ok());
    a.header.markDeleted();
    for (a.lines.first(); a.lines.rowCount() > 0 && a.lines.markDeleted();) {
    }
    EXPECT_EQ(saveCursors(*db, {&a.header, &a.lines}, WriteMode::Forced).refusal, SaveRefusal::LinesLeft);
    EXPECT_EQ(count("DEPTORG", u"O2"_qs), 1);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 3);

    a = read(*db, u"O2"_qs);
    a.header.markDeleted();
    for (a.lines.first(); a.lines.rowCount() > 0 && a.lines.markDeleted();) {
    }
    EXPECT_TRUE(saveCursors(*db, {&a.header, &a.lines}, WriteMode::Forced).ok()) << db->lastError().toStdString();
    EXPECT_EQ(count("DEPTORG", u"O2"_qs), 0);
    EXPECT_EQ(count("DORGITEM", u"O2"_qs), 0);
}

// A record and its lines changed on two stations, saved forced as the
// maintenance windows save them: the fields both changed are asked about in
// one question with nothing held; the preselected answer keeps the other
// station's values and writes the rest of this station's changes.
TEST_P(SaveRecords, FieldsOfTheRecordAndItsLinesBothStationsChangedAreAskedTogether)
{
    Database *other = station();
    Record a = read(*db, u"O2"_qs);
    a.header.setValue(u"orgname", u"Mine"_qs);
    a.header.setValue(u"deptleve", num(Decimal(3)));
    a.lines.goTo(1);
    a.lines.setValue(u"deptno", u"M2"_qs);
    addLine(a.lines, u"O2"_qs, 3);
    ASSERT_TRUE(other->exec(u"UPDATE \"DEPTORG\" SET orgname = 'Theirs' WHERE orgno = 'O2'"_qs));
    ASSERT_TRUE(other->exec(u"UPDATE \"DORGITEM\" SET deptno = 'T2' WHERE orgno = 'O2' AND line_no = 2"_qs));
    ASSERT_TRUE(other->exec(u"UPDATE \"DORGITEM\" SET deptno = 'T1' WHERE orgno = 'O2' AND line_no = 1"_qs));

    std::vector<std::vector<FieldConflict>> asked;
    SaveOptions options;
    options.conflicts = [&](const std::vector<FieldConflict> &c) {
        asked.push_back(c);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_FALSE(db->locks().holdsAny(u"DEPTORG"_qs)); // the record's lock is not held over the answer
        return ConflictChoice::Theirs;
    };
    ASSERT_TRUE(saveCursors(*db, {&a.header, &a.lines}, WriteMode::Forced, options).ok()) << db->lastError().toStdString();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 2u);
    const FieldConflict &name = asked[0][0], &line = asked[0][1];
    EXPECT_EQ(name.cursor, 0u);
    EXPECT_EQ(a.header.columns()[name.column].name, u"orgname"_qs);
    EXPECT_EQ(name.mine.toString(), u"Mine"_qs);
    EXPECT_EQ(name.theirs.toString(), u"Theirs"_qs);
    EXPECT_EQ(line.cursor, 1u);
    EXPECT_EQ(line.row, a.lines.rowIndex(1));
    EXPECT_EQ(a.lines.columns()[line.column].name, u"deptno"_qs);
    EXPECT_EQ(line.theirs.toString(), u"T2"_qs);

    auto stored = [&](const char *sql) {
        QStringList out;
        auto c = db->query(QString::fromLatin1(sql));
        for (; c && !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    };
    EXPECT_EQ(stored("SELECT orgname FROM \"DEPTORG\" WHERE orgno = 'O2'"), QStringList{u"Theirs"_qs});
    EXPECT_EQ(stored("SELECT CAST(deptleve AS INTEGER) FROM \"DEPTORG\" WHERE orgno = 'O2'"), QStringList{u"3"_qs});
    EXPECT_EQ(stored("SELECT deptno FROM \"DORGITEM\" WHERE orgno = 'O2' ORDER BY line_no"),
              (QStringList{u"T1"_qs, u"T2"_qs, u"D09"_qs}));
    // The rows written hold what is stored; a line not changed here is the
    // window's to read again.
    EXPECT_EQ(a.header.text(u"orgname").trimmed(), u"Theirs"_qs);
    QStringList shown;
    for (a.lines.first(); !a.lines.eof(); a.lines.skip())
        shown << a.lines.text(u"deptno").trimmed();
    EXPECT_EQ(shown, (QStringList{u"D01"_qs, u"T2"_qs, u"D09"_qs}));
}

} // namespace
