/*
 * Edits rows in buffered cursors and checks what reaches the tables, what stays in the buffer and
 * what is refused. The fixture adds a second table to the employee store, creates three views and
 * seeds four rows; tests then open views, change them and save through tableUpdate or saveAll,
 * usually reading the result back through a fresh cursor. Conflict tests open a second station on
 * the same data and let it save first, so that the first cursor holds outdated originals. The
 * parameterised tests run on both backends, while the closing CursorModel test fills its cursor by
 * hand and needs no database.
 */
#include "database/tablesave.h"
#include "database/tests/tablefixture.h"
#include "runtime/decimal.h"

using namespace qevra;
using namespace qevra::db;

namespace {

// The name column is 8 wide here, while the view declares it 4 wide. That difference lets the save
// test prove that a text cut for display does not overwrite the full one.
TableDef kindTable()
{
    TableDef t;
    t.name = QStringLiteral("KND");
    Column k;
    k.name = QStringLiteral("kind"), k.type = FieldType::Integer, k.width = 4, k.updatable = true, k.targetField = k.name;
    Column n;
    n.name = QStringLiteral("kindname"), n.type = FieldType::Character, n.width = 8, n.updatable = true, n.targetField = n.name;
    t.fields = {k, n};
    return t;
}

// Rows without a partner in KND must survive this join: kinds 9 and 0 have none, yet B001 and C001
// are expected in the joined view.
const ViewJoinSpec kJoins[] = {{"KND", "b", "b.kind = a.kind"}};
// In each entry the two flags are key and updatable, followed by the write target. salesno is
// marked as key although the seeded data repeats it, so a save cannot rely on it to find a row.
const ViewFieldSpec kEmpFields[] = {
    {"salesno", "a.salesno", true, true, "emp.salesno", FieldType::Character, 10, 0},
    {"name", "a.name", false, true, "emp.name", FieldType::Character, 12, 0},
    {"amount", "a.amount", false, true, "emp.amount", FieldType::Numeric, 9, 0},
    {"kind", "a.kind", false, true, "emp.kind", FieldType::Integer, 4, 0},
    {"end", "a.end", false, true, "emp.end", FieldType::Character, 4, 0},
    {"remark", "a.remark", false, true, "emp.remark", FieldType::Memo, 4, 0},
    {"kindname", "b.kindname", false, false, nullptr, FieldType::Character, 4, 0}, // held cut for display
    // Marked updatable but aimed at the joined table: a view writes its own table only.
    {"kindname2", "b.kindname", false, true, "knd.kindname", FieldType::Character, 8, 0},
};
const ViewSpec kEmpV{"EMP_V", ViewKind::Maintenance, "EMP", kJoins, kEmpFields, nullptr, "salesno", nullptr, nullptr, nullptr, true};
// Takes only the first six fields, since the last two read from alias b and this view has no join
// that would supply it.
const ViewSpec kEmpItemV{"EMPI_V", ViewKind::Maintenance, "EMP", {}, {kEmpFields, 6}, nullptr, "end", "salesno", "=",
                         "emp_v.salesno", true};
// Two fields, a fixed filter and a ">=" parameter, with updates switched off. The rollback test
// uses that last setting to provoke a failing write.
const ViewSpec kEmpSv{"EMP_SV", ViewKind::PickList, "EMP", {}, {kEmpFields, 2}, "a.kind <> 9", "salesno", "salesno",
                      ">=", "pKeyvalue", false};
const ViewSpec kKndV{"KND_V", ViewKind::Maintenance, "KND", {}, {}, nullptr, nullptr, nullptr, nullptr, nullptr, true};

// Seeds the cases the tests depend on: two rows sharing key A001, one row of kind 9 for the pick
// list filter, and kinds without a KND row. Several tests address rows by position, so adding or
// reordering rows here shifts their results.
class Buffered : public qevra::db::test::EmpStore {
protected:
    void fill() override
    {
        // KND has to exist before the views are created, because kEmpV joins it.
        makeTable(kindTable());
        for (const ViewSpec *v : {&kEmpV, &kEmpItemV, &kEmpSv})
            ASSERT_TRUE(db->createView(*v)) << db->lastError().toStdString();
        db->insertRow(u"KND", {{"kind", 1}, {"kindname", QStringLiteral("正式員工")}});
        db->insertRow(u"EMP", {{"salesno", "A001"}, {"name", "Amy"}, {"kind", 1}, {"end", "1"}});
        db->insertRow(u"EMP", {{"salesno", "A001"}, {"name", "Amy2"}, {"kind", 1}, {"end", "2"}});
        db->insertRow(u"EMP", {{"salesno", "B001"}, {"name", "Ben"}, {"kind", 9}});
        db->insertRow(u"EMP", {{"salesno", "C001"}, {"name", "Cat"}, {"kind", 0}});
    }
    // Walks the cursor to the end and leaves it at eof, so a caller must position it again before
    // reading or editing a row.
    QStringList column(Cursor &c, QStringView field)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << c.text(field);
        return out;
    }
};

TEST_P(Buffered, ViewsJoinFilterAndParameters)
{
    auto v = db->openView(kEmpV);
    ASSERT_TRUE(v) << db->lastError().toStdString();
    EXPECT_EQ(column(*v, u"salesno"), (QStringList{u"A001"_qs, u"A001"_qs, u"B001"_qs, u"C001"_qs}));
    v->first();
    // Two of the four characters remain, so width counts two bytes for each of these characters,
    // not one per character.
    EXPECT_EQ(v->text(u"kindname"), QStringLiteral("正式")); // declared width 4: cut for display
    auto items = db->openView(kEmpItemV, QStringLiteral("A001"));
    ASSERT_TRUE(items) << db->lastError().toStdString();
    EXPECT_EQ(column(*items, u"end"), (QStringList{u"1"_qs, u"2"_qs}));
    // The same cursor is refilled for another parameter value; nothing is reopened.
    ASSERT_TRUE(db->requery(*items, QStringLiteral("C001")));
    EXPECT_EQ(column(*items, u"name"), QStringList{u"Cat"_qs});
    // Pick list: keys not less than the lookup key, without the filtered kind 9.
    auto pick = db->openView(kEmpSv, QStringLiteral("A002"));
    ASSERT_TRUE(pick);
    // Both A001 rows sort below A002. B001 and C001 pass the parameter, and B001 then drops out
    // through the kind filter.
    EXPECT_EQ(column(*pick, u"salesno"), QStringList{u"C001"_qs});
    // A parameter with SQL in it is a value.
    ASSERT_TRUE(db->requery(*items, QStringLiteral("' OR 1=1 --")));
    EXPECT_EQ(items->rowCount(), 0);
}

TEST_P(Buffered, RevertRestoresAppendedChangedAndDeletedRows)
{
    auto v = db->openView(kEmpV);
    ASSERT_TRUE(v);
    v->first();
    ASSERT_TRUE(v->setValue(u"name", "Changed"));
    // Positions count from zero, so this is Ben.
    v->goTo(2);
    ASSERT_TRUE(v->markDeleted());
    // A row marked deleted no longer counts, though the buffer keeps it for a revert: 4 - 1 = 3,
    // and the appended row below makes it 4 again.
    EXPECT_EQ(v->rowCount(), 3);
    v->appendBlank();
    v->setValue(u"salesno", "Z999");
    EXPECT_EQ(v->rowCount(), 4);
    EXPECT_TRUE(v->hasChanges());
    v->revert();
    EXPECT_FALSE(v->hasChanges());
    EXPECT_EQ(column(*v, u"name"), (QStringList{u"Amy"_qs, u"Amy2"_qs, u"Ben"_qs, u"Cat"_qs}));
    // Nothing reached the table.
    auto t = db->openView(kEmpV);
    // A second cursor reads the stored data, which shows that the edits lived only in the first
    // one's buffer.
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Amy"_qs, u"Amy2"_qs, u"Ben"_qs, u"Cat"_qs}));
}

TEST_P(Buffered, SaveWritesChangedFieldsToTheRowItWasReadFrom)
{
    auto v = db->openView(kEmpV);
    ASSERT_TRUE(v);
    v->goTo(1); // the second A001 row: keys are not unique
    ASSERT_TRUE(v->setValue(u"name", "Second"));
    v->goTo(3);
    v->markDeleted();
    v->appendBlank();
    v->setValue(u"salesno", "D001");
    v->setValue(u"amount", "1234.5");
    // The quote must arrive as data; pasted into a statement it would end the string early.
    v->setValue(u"end", "x'y");
    ASSERT_TRUE(tableUpdate(*db, *v)) << db->lastError().toStdString();
    EXPECT_FALSE(v->hasChanges());
    auto t = db->selectTable(u"EMP");
    // Only the second A001 row changed, so the write found its row by something other than the
    // key. The last entry is D001, which was given no name.
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Amy"_qs, u"Second"_qs, u"Ben"_qs, QString()}));
    t->last();
    EXPECT_EQ(t->text(u"end"), QStringLiteral("x'y"));
    // The field has no decimals, so 1234.5 is rounded, with the half going up; rounding half to
    // even would give 1234.
    EXPECT_EQ(t->value(u"amount").value<Decimal>(), Decimal(1235));
    v->first();
    // This save must succeed while sending nothing for the field, whose target lies in the joined
    // table.
    v->setValue(u"kindname2", "Other");
    ASSERT_TRUE(tableUpdate(*db, *v)) << db->lastError().toStdString();
    // The display field held cut was never written back, and the join table is untouched.
    auto k = db->selectTable(u"KND");
    EXPECT_EQ(k->text(u"kindname"), QStringLiteral("正式員工"));
    // The appended row now has its row id: a second change updates it.
    v->last();
    EXPECT_GT(v->recno(), 0);
    v->setValue(u"name", "Dan");
    ASSERT_TRUE(tableUpdate(*db, *v));
    // Reading back through the key shows that the second save changed D001 itself.
    EXPECT_EQ(db->selectTable(u"EMP", {}, {{"salesno", "=", "D001"}})->text(u"name"), QStringLiteral("Dan"));
}

TEST_P(Buffered, UnforcedWriteFailsAfterAnotherStationChangedTheRowForcedWins)
{
    Database *other = station();
    // Both cursors are opened before either saves, so each holds "Amy" as the original name.
    auto mine = db->openView(kEmpV);
    auto theirs = other->openView(kEmpV);
    ASSERT_TRUE(mine && theirs);
    theirs->first();
    theirs->setValue(u"name", "Theirs");
    ASSERT_TRUE(tableUpdate(*other, *theirs, WriteMode::Forced));

    mine->first();
    mine->setValue(u"name", "Mine");
    // The original "Amy" no longer matches the stored "Theirs" in the very field being written, so
    // the unforced write is refused.
    EXPECT_FALSE(tableUpdate(*db, *mine, WriteMode::Unforced));
    EXPECT_TRUE(mine->hasChanges()); // the buffer stays for the user
    EXPECT_EQ(db->selectTable(u"EMP")->text(u"name"), QStringLiteral("Theirs"));
    // Forced mode skips that comparison, so the same pending edit now goes through and replaces
    // the other station's name.
    EXPECT_TRUE(tableUpdate(*db, *mine, WriteMode::Forced));
    EXPECT_EQ(db->selectTable(u"EMP")->text(u"name"), QStringLiteral("Mine"));

    // A change of another field of the same row does not stop an unforced write.
    theirs->first();
    theirs->setValue(u"amount", 5);
    ASSERT_TRUE(tableUpdate(*other, *theirs, WriteMode::Forced));
    mine->first();
    mine->setValue(u"end", "E");
    // Only end is changed here, and the other station touched only amount. The unforced check
    // therefore covers the changed fields, not the whole row.
    EXPECT_TRUE(tableUpdate(*db, *mine, WriteMode::Unforced)) << db->lastError().toStdString();
}

// After a refused unforced write the clerk saves again: the other station's
// changes stay where the clerk changed nothing, the clerk's fields are written.
TEST_P(Buffered, RetryAfterAConflictKeepsBothStationsChanges)
{
    Database *other = station();
    auto mine = db->openView(kEmpV);
    auto theirs = other->openView(kEmpV);
    ASSERT_TRUE(mine && theirs);
    // mine: Amy's name and remark, Amy2's end, Ben deleted, Cat's name
    mine->first();
    mine->setValue(u"name", "Mine");
    mine->setValue(u"remark", "mine remark");
    mine->skip();
    mine->setValue(u"end", "X");
    mine->skip();
    // Deleting moves the cursor on to the next remaining row, so the edit below lands on Cat
    // without another skip().
    mine->markDeleted();
    mine->setValue(u"name", "Cat2");
    // theirs, saved first: Amy's name and amount, Amy2's key, Ben deleted, Cat's kind
    theirs->first();
    theirs->setValue(u"name", "Theirs");
    theirs->setValue(u"amount", 7);
    theirs->skip();
    theirs->setValue(u"salesno", "A002");
    theirs->skip();
    theirs->markDeleted();
    theirs->setValue(u"kind", 2);
    ASSERT_TRUE(tableUpdate(*other, *theirs, WriteMode::Forced)) << other->lastError().toStdString();

    // Amy's name was changed on both sides, which is enough to refuse the whole save.
    EXPECT_FALSE(tableUpdate(*db, *mine, WriteMode::Unforced));
    // Rereads the stored rows as new originals while keeping the local edits. For Amy the edited
    // name stays "Mine" and the untouched amount becomes 7.
    ASSERT_TRUE(refreshOriginals(*db, *mine)) << db->lastError().toStdString();
    EXPECT_EQ(column(*mine, u"name"), (QStringList{u"Mine"_qs, u"Amy2"_qs, u"Cat2"_qs}));
    // Amy2's key changed from A001 to A002 at the other station, yet her row is still matched:
    // rows are followed by their row id, not their key.
    EXPECT_EQ(column(*mine, u"salesno"), (QStringList{u"A001"_qs, u"A002"_qs, u"C001"_qs}));
    // An amount that was never filled in reads as "0" here, which is why only Amy's 7 stands out.
    // Like column(), this leaves the cursor at eof.
    auto amounts = [](Cursor &c) {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << Decimal::fromVariant(c.value(u"amount")).toString(0);
        return out;
    };
    EXPECT_EQ(amounts(*mine), (QStringList{u"7"_qs, u"0"_qs, u"0"_qs}));
    EXPECT_EQ(column(*mine, u"kind"), (QStringList{u"1"_qs, u"1"_qs, u"2"_qs}));
    // The buffer itself is counted, since rowCount() would leave out a row marked deleted even if
    // it were still held.
    EXPECT_EQ(mine->rows().size(), 3u); // Ben, deleted on both, is gone
    // The originals now equal the stored values, so the unforced check passes and only the local
    // edits are written.
    ASSERT_TRUE(tableUpdate(*db, *mine, WriteMode::Unforced)) << db->lastError().toStdString();

    auto t = db->selectTable(u"EMP");
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Mine"_qs, u"Amy2"_qs, u"Cat2"_qs}));
    EXPECT_EQ(column(*t, u"salesno"), (QStringList{u"A001"_qs, u"A002"_qs, u"C001"_qs}));
    EXPECT_EQ(amounts(*t), (QStringList{u"7"_qs, u"0"_qs, u"0"_qs}));
    EXPECT_EQ(column(*t, u"remark"), (QStringList{u"mine remark"_qs, QString(), QString()}));
    EXPECT_EQ(column(*t, u"end"), (QStringList{u"1"_qs, u"X"_qs, QString()}));
    EXPECT_EQ(column(*t, u"kind"), (QStringList{u"1"_qs, u"1"_qs, u"2"_qs}));

    // A row changed here that the other station deleted stays refused, with the edit.
    theirs = other->openView(kEmpV);
    theirs->last();
    theirs->markDeleted();
    ASSERT_TRUE(tableUpdate(*other, *theirs, WriteMode::Forced));
    mine->last();
    mine->setValue(u"name", "Cat3");
    EXPECT_FALSE(tableUpdate(*db, *mine, WriteMode::Unforced));
    // The refresh succeeds even though Cat's row is gone. It has no new originals for that row and
    // neither drops the edit nor turns it into an insert, so the next save is refused again.
    ASSERT_TRUE(refreshOriginals(*db, *mine));
    EXPECT_FALSE(tableUpdate(*db, *mine, WriteMode::Unforced));
    mine->last();
    EXPECT_EQ(mine->text(u"name"), QStringLiteral("Cat3"));
    EXPECT_TRUE(mine->hasChanges());
}

TEST_P(Buffered, ForcedWriteOfARowAnotherStationDeletedFails)
{
    Database *other = station();
    auto mine = db->openView(kEmpV);
    ASSERT_TRUE(mine);
    auto theirs = other->openView(kEmpV);
    theirs->first();
    theirs->markDeleted();
    ASSERT_TRUE(tableUpdate(*other, *theirs, WriteMode::Forced));
    mine->first();
    mine->setValue(u"name", "Ghost");
    mine->last();
    mine->setValue(u"name", "Kept?");
    // Forcing skips the comparison of values but still needs a row to update. Amy's is gone, so
    // the call fails, and the edit of Cat in the same call is not kept either.
    EXPECT_FALSE(tableUpdate(*db, *mine, WriteMode::Forced));
    // Nothing came back and nothing else was written.
    auto t = db->selectTable(u"EMP");
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Amy2"_qs, u"Ben"_qs, u"Cat"_qs}));
}

TEST_P(Buffered, FailingSecondViewRollsTheFirstBack)
{
    auto main = db->openView(kEmpV);
    auto items = db->openView(kEmpItemV, QStringLiteral("A001"));
    auto pick = db->openView(kEmpSv, QString());
    ASSERT_TRUE(main && items && pick);
    main->first();
    main->setValue(u"name", "Header");
    items->last();
    items->setValue(u"name", "Line");
    pick->first();
    pick->setValue(u"name", "Nope"); // a pick list sends no updates: its write fails
    // The failing view stands in the middle, so the third result shows that the loop goes on after
    // a failure. Each result tells whether that view's own write worked, not whether it was kept:
    // main reports true and is rolled back all the same. The cursors are passed as plain pointers
    // and stay owned by the handles here.
    const auto result = saveAll(*db, {main.operator->(), pick.operator->(), items.operator->()}, WriteMode::Forced, true);
    EXPECT_EQ(result, (std::vector<bool>{true, false, true})); // every view attempted
    EXPECT_FALSE(main->hasChanges());                          // reverted
    main->first();
    EXPECT_EQ(main->text(u"name"), QStringLiteral("Amy"));
    auto t = db->selectTable(u"EMP");
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Amy"_qs, u"Amy2"_qs, u"Ben"_qs, u"Cat"_qs}));

    // Without the failing view everything is written.
    main->first();
    // The failed save reverted main, so its edit has to be made again.
    main->setValue(u"name", "Header");
    items->last();
    items->setValue(u"name", "Line");
    EXPECT_EQ(saveAll(*db, {main.operator->(), items.operator->()}, WriteMode::Forced), (std::vector<bool>{true, true}));
    t = db->selectTable(u"EMP");
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Header"_qs, u"Line"_qs, u"Ben"_qs, u"Cat"_qs}));
}

// Two rows are edited but only the current one is saved, so the other must remain pending until
// its own revert.
TEST_P(Buffered, RowBufferingWritesAndRevertsTheCurrentRowOnly)
{
    auto v = db->openView(kEmpV);
    ASSERT_TRUE(v);
    v->buffering = Buffering::Row;
    v->goTo(0);
    v->setValue(u"name", "First");
    v->goTo(2);
    v->setValue(u"name", "Third");
    // The cursor stands on Ben, position 2, so his edit is written and the one at position 0 is
    // left alone.
    ASSERT_TRUE(tableUpdate(*db, *v, WriteMode::Unforced, WriteScope::CurrentRow));
    auto t = db->openView(kEmpV);
    EXPECT_EQ(column(*t, u"name"), (QStringList{u"Amy"_qs, u"Amy2"_qs, u"Third"_qs, u"Cat"_qs}));
    EXPECT_TRUE(v->hasChanges()); // the first row still waits
    v->goTo(0);
    v->revertRow();
    EXPECT_FALSE(v->hasChanges());
    EXPECT_EQ(v->text(u"name"), QStringLiteral("Amy"));
    v->appendBlank();
    v->revertRow(); // an added row vanishes
    EXPECT_EQ(v->rowCount(), 4);
}

TEST_P(Buffered, NavigationAndLocate)
{
    auto v = db->openView(kEmpV);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->rowCount(), 4);
    v->last();
    v->skip();
    EXPECT_TRUE(v->eof());
    v->first();
    // Stepping back from the first row sets bof but stays on that row, so its values can still be
    // read. Stepping past the last row leaves no current row.
    v->skip(-1);
    EXPECT_TRUE(v->bof());
    EXPECT_EQ(v->text(u"salesno"), QStringLiteral("A001"));
    EXPECT_TRUE(v->locate([](const Cursor &c) { return c.text(u"name") == u"Ben"; }));
    EXPECT_EQ(v->position(), 2);
    // The search starts behind the current row. Ben occurs once, so nothing is found and the
    // cursor ends at eof.
    EXPECT_FALSE(v->locateNext([](const Cursor &c) { return c.text(u"name") == u"Ben"; }));
    EXPECT_TRUE(v->eof());
    EXPECT_EQ(v->text(u"name"), QString()); // at eof: empty values
    // A cursor with columns but no rows is at both ends at once.
    Cursor empty(v->columns());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
}

QEVRA_BOTH_BACKENDS(Buffered);

} // namespace

#include "database/cursormodel.h"

namespace {

// Builds one row by hand, with values in the column order of the table definition, and reads it
// through the model. The model works on the cursor it is given, so an edit through setData shows
// up as a change in that cursor.
TEST(CursorModel, ShowsTypedValuesAndEditsTheBuffer)
{
    TableDef t = qevra::db::test::empTable();
    Cursor c(t.fields);
    c.buffering = Buffering::Table;
    c.addLoadedRow(7, {QStringLiteral("A001"), QStringLiteral("王"), QVariant::fromValue(Decimal(12)),
                       QVariant::fromValue(Decimal::fromString(u"1.5").withScale(4)), QDate(2023, 5, 1), true, 3,
                       QString(), QByteArray(), QString(), QVariant::fromValue(Decimal(1).withScale(1))});
    CursorModel m(&c);
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.columnCount(), t.fields.size());
    // The value was stored with scale 4, so 1.5 is shown with all four decimals.
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("1.5000"));
    // Dates show the year of the Republic of China calendar, padded to four digits: 2023 - 1911 =
    // 112.
    EXPECT_EQ(m.data(m.index(0, 4)).toString(), QStringLiteral("0112.05.01"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    EXPECT_TRUE(m.setData(m.index(0, 1), QStringLiteral("一二三四五六七")));
    // Six characters of two bytes each fill the 12 bytes, so the seventh is dropped and the edit
    // still counts as accepted.
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("一二三四五六")); // cut to 12 bytes
    EXPECT_TRUE(c.hasChanges());
    // Unlike text, a number is not cut to fit: ten digits do not go into nine, so the edit is
    // refused.
    EXPECT_FALSE(m.setData(m.index(0, 2), QStringLiteral("1234567890"))); // out of numeric(9,0)
}

} // namespace
