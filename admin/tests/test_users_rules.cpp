// Rights lines of the users window against the function catalogue, the saved
// password and the copy of another user's lines, on both back ends.
#include "admin/usersrules.h"
#include "database/password.h"
#include "database/session.h"
#include "runtime/decimal.h"
#include "ui/recordset.h"
#include "ui/tests/uifixture.h"

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// A low count keeps each hash cheap, since the tests save users many times. verifyPassword is
// called below with only the password and the stored hash, so this number need not be repeated in
// the checks.
constexpr int kCheapHash = 2;

// Runs the rules on real cursors and tables but without widgets. The tests change data through
// Window and then read USERMARK and USERITEM directly, so an expectation shows what reached the
// store and not what a view still holds.
class UserRightsTest : public StoreTest {
protected:
    // Only MENUITEM gets rows here; each test adds the users it needs. The three codes lie on two
    // menu pads, and later tests count on these exact names because a rebuild matches by funname.
    void seed() override
    {
        tables({"USERMARK", "USERITEM", "MENUITEM"});
        views({"USERMARK_V", "USERITEM_V", "USERMARK_SV"});
        catalogueRow("01-01", "員工資料建立");
        catalogueRow("01-02", "部門資料建立");
        catalogueRow("12-03", "系統密碼設定");
    }
    void catalogueRow(const char *funno, const char *name)
    {
        // The menu position is cut out of the code: "12-03" gives left(2) = 12 and mid(3, 2) = 3,
        // the hyphen at index 2 being skipped. A code in another shape would yield wrong numbers,
        // or 0 where toInt fails.
        const QString f = QString::fromLatin1(funno);
        insert("MENUITEM", {{"funno", f}, {"funname", QString::fromUtf8(name)}, {"rem", QStringLiteral("備註")},
                            {"menucol", QVariant::fromValue(Decimal(f.left(2).toInt()))},
                            {"menurow", QVariant::fromValue(Decimal(f.mid(3, 2).toInt()))}});
    }
    // Uses EXPECT because gtest's fatal ASSERT needs a function returning void. A failed read is
    // therefore recorded and the test goes on with an empty catalogue.
    QList<CatalogueRow> catalogue()
    {
        auto c = readCatalogue(*db);
        EXPECT_TRUE(c);
        return c ? *c : QList<CatalogueRow>{};
    }
    // The stored lines of a user: funno -> usright.
    QMap<QString, QString> stored(const QString &logno)
    {
        // The map sorts by funno, so comparisons do not depend on the order in which a back end
        // returns rows. Two rows with the same funno would show as one entry.
        QMap<QString, QString> m;
        auto c = db->selectTable(u"USERITEM", {}, {{QStringLiteral("logno"), QStringLiteral("="), logno}});
        for (c->first(); !c->eof(); c->skip())
            m.insert(c->text(u"funno"), c->text(u"usright"));
        return m;
    }
    // Returns the marker unless exactly one row matches, which keeps a missing user apart from a
    // user whose logid is empty.
    QString storedPassword(const QString &logno)
    {
        auto c = db->selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), logno}});
        return c && c->rowCount() == 1 ? c->text(u"logid") : QStringLiteral("<none>");
    }
    // Holds the same header view, key and line view as the users window, so the record set can be
    // driven by the calls that window makes. Two of these can be open at once, each with its own
    // session.
    struct Window {
        explicit Window(db::Database &db)
            : session(db), records(session, {QStringLiteral("usermark_v"), QStringLiteral("logno"),
                                             {QStringLiteral("useritem_v")}, true, true, {}})
        {
            records.open();
        }
        db::Cursor &lines() { return *records.item(0); }
        db::Cursor &header() { return *records.main(); }
        // Follows the order of a real add: blank record, key, lines, prepareSave, save. The key
        // must be in the header before prepareSave, which copies it to the lines; fillNew leaves
        // their logno unset.
        bool add(const QString &logno, const QList<CatalogueRow> &cat, const QString &password)
        {
            records.appendBlank();
            header().setValue(u"logno", logno);
            UserRights::fillNew(lines(), cat);
            UserRights::prepareSave(header(), lines(), password, true, kCheapHash);
            return ui::RecordSet::saved(records.save());
        }
        bool edit(const QString &logno)
        {
            // The header rows are read again first, so a user saved since the last read can be
            // found. The lines are loaded last because they belong to the header row that findKey
            // has just made current.
            if (!records.requeryMain() || !records.findKey(logno))
                return false;
            return records.requeryItems();
        }
        // Sets the flags of the line `funno` from a "1"/"0" string.
        void setFlags(const QString &funno, const QString &flags)
        {
            // Moves the cursor to the line and leaves it there, which callers rely on when they
            // then act on the current line. A failed ASSERT leaves only this helper, not the
            // calling test.
            ASSERT_TRUE(lines().locate([&](const db::Cursor &c) { return c.text(u"funno") == funno; }));
            // Character i goes to ok<i>, so "1010000000" ticks ok0 and ok2 and clears the rest.
            // The string must have ten characters.
            for (int i = 0; i < 10; ++i)
                lines().setValue(QStringLiteral("ok%1").arg(i), flags[i] == u'1');
        }
        // Declared before records, which is constructed from it and must be destroyed first.
        db::DataSession session;
        ui::RecordSet records;
    };
};

TEST_P(UserRightsTest, ANewUserHasEveryCatalogueFunctionWithEveryRight)
{
    UiEnv ui;
    Window w(*db);
    // The blanks around the word matter: the stored hash must later verify against the bare word,
    // so the typed text has to be normalised before it is hashed.
    ASSERT_TRUE(w.add(QStringLiteral("amy"), catalogue(), QStringLiteral(" secret ")));
    const auto lines = stored(QStringLiteral("amy"));
    EXPECT_EQ(lines.keys(), (QStringList{"01-01", "01-02", "12-03"}));
    for (const QString &r : lines)
        EXPECT_EQ(r, QStringLiteral("1111111111"));
    // Reads the raw rows to check two fields the map leaves out: logid, which prepareSave blanks
    // on the lines, and rem, which must have come over from the catalogue row.
    auto items = db->selectTable(u"USERITEM");
    for (items->first(); !items->eof(); items->skip()) {
        EXPECT_EQ(items->text(u"logid"), QString());
        EXPECT_EQ(items->text(u"rem"), QStringLiteral("備註"));
    }
    const QString hash = storedPassword(QStringLiteral("amy"));
    EXPECT_TRUE(db::isPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("secret")));
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("secret"), hash));
}

TEST_P(UserRightsTest, PasswordBox)
{
    UiEnv ui;
    Window w(*db);
    // Added with an empty box: the empty password logs in.
    ASSERT_TRUE(w.add(QStringLiteral("bob"), catalogue(), QString()));
    // While adding, prepareSave hashes even an empty box. The row therefore holds a real hash that
    // accepts the empty password and refuses "x", not an empty column.
    EXPECT_TRUE(db::verifyPassword(QString(), storedPassword(QStringLiteral("bob"))));
    EXPECT_FALSE(db::verifyPassword(QStringLiteral("x"), storedPassword(QStringLiteral("bob"))));

    ASSERT_TRUE(w.add(QStringLiteral("amy"), catalogue(), QStringLiteral("old")));
    // The hash text itself is kept, since comparing it later tells "left alone" from "hashed again
    // with the same word".
    const QString old = storedPassword(QStringLiteral("amy"));
    // Edited with the box left empty (or blanks): the password stays.
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // Gives the header a change to save that has nothing to do with the password.
    w.header().setValue(u"logname", QStringLiteral("Amy"));
    // Three blanks normalise to an empty password, and with adding false that means logid is not
    // written at all.
    UserRights::prepareSave(w.header(), w.lines(), QStringLiteral("   "), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));
    EXPECT_EQ(storedPassword(QStringLiteral("amy")), old);
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("old"), storedPassword(QStringLiteral("amy"))));
    // A typed one replaces it, with a new salt.
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    UserRights::prepareSave(w.header(), w.lines(), QStringLiteral("old"), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));
    // The same word was typed again, so the text differs only through the salt. Equal passwords
    // cannot be recognised by comparing hashes; verifyPassword has to decide.
    EXPECT_NE(storedPassword(QStringLiteral("amy")), old);
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("old"), storedPassword(QStringLiteral("amy"))));
}

TEST_P(UserRightsTest, TheUsableFlag)
{
    UiEnv ui;
    Window w(*db);
    w.records.appendBlank();
    UserRights::fillNew(w.lines(), catalogue());
    w.lines().first();
    // The flags before, the new state of ok0, and the flags expected after. In the fourth case ok1
    // is already on, so ticking changes ok0 alone: "0100000000" becomes "1100000000". In the third
    // nothing else is on, so all ten are set.
    struct Case {
        const char *before;
        bool ticked;
        const char *after;
    } cases[] = {
        {"1111111111", false, "0000000000"},
        {"1010000001", false, "0000000000"},
        {"0000000000", true, "1111111111"},
        {"0100000000", true, "1100000000"},
        {"0000000011", true, "1000000011"},
    };
    for (const Case &c : cases) {
        // Overwrites all ten flags, so no case inherits from the one before, and makes 01-01 the
        // current line, the one usableChanged and rightsString work on.
        w.setFlags(QStringLiteral("01-01"), QString::fromLatin1(c.before));
        UserRights::usableChanged(w.lines(), c.ticked);
        EXPECT_EQ(UserRights::rightsString(w.lines()), QString::fromLatin1(c.after)) << c.before << c.ticked;
    }
}

TEST_P(UserRightsTest, EditChecksTheLinesAgainstTheCatalogue)
{
    UiEnv ui;
    Window w(*db);
    ASSERT_TRUE(w.add(QStringLiteral("amy"), catalogue(), QString()));
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // Three different patterns, so that after the rebuild each line shows whether its flags were
    // carried over or filled in afresh.
    w.setFlags(QStringLiteral("01-01"), QStringLiteral("1010000000"));
    w.setFlags(QStringLiteral("01-02"), QStringLiteral("1100000000"));
    w.setFlags(QStringLiteral("12-03"), QStringLiteral("0000000000"));
    UserRights::prepareSave(w.header(), w.lines(), QString(), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));

    // Up to date: nothing changes.
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // The flags differ from a new user's, but the check compares only funno and funname, so
    // changed rights alone never call for a rebuild.
    EXPECT_EQ(UserRights::check(*db, QStringLiteral("amy"), w.lines(), catalogue()), UserRights::Check::UpToDate);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檢核項目完成"));
    // The check walks the lines and puts the cursor back without writing, so leaving the window
    // now has nothing to save.
    EXPECT_FALSE(w.lines().hasChanges());

    // Added, renumbered and renamed rows; one row left the catalogue.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"MENUITEM\"")));
    catalogueRow("01-01", "員工資料維護");  // renamed: every right
    catalogueRow("01-05", "部門資料建立");  // renumbered: keeps its flags
    catalogueRow("02-01", "出勤資料建立");  // added: every right
    // 12-03 gone
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // 01-01 is still there but under its old name, which is enough to fail the comparison and
    // start the rebuild.
    EXPECT_EQ(UserRights::check(*db, QStringLiteral("amy"), w.lines(), catalogue()), UserRights::Check::Rebuilt);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("檢核項目有更新,請再定義權限"));
    UserRights::prepareSave(w.header(), w.lines(), QString(), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));
    // Flags follow the name, not the code. 01-05 finds its name on the stored 01-02 and takes
    // "1100000000"; the new name of 01-01 matches no stored line, so its old "1010000000" gives
    // way to every right. 12-03 is dropped because the rebuild appends catalogue rows only.
    const QMap<QString, QString> want{
        {"01-01", "1111111111"}, {"01-05", "1100000000"}, {"02-01", "1111111111"}};
    EXPECT_EQ(stored(QStringLiteral("amy")), want);
}

// The rebuild takes the stored lines, not unsaved changes in the view.
TEST_P(UserRightsTest, RebuildIgnoresUnsavedFlags)
{
    UiEnv ui;
    Window w(*db);
    ASSERT_TRUE(w.add(QStringLiteral("amy"), catalogue(), QString()));
    // The extra function makes the lines out of date. Without it the check would stop at UpToDate
    // and leave the flags set below as they are.
    catalogueRow("02-01", "出勤資料建立");
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // Changes the view only; there is no save, so the stored 01-02 still has every right.
    w.setFlags(QStringLiteral("01-02"), QStringLiteral("0000000000"));
    EXPECT_EQ(UserRights::check(*db, QStringLiteral("amy"), w.lines(), catalogue()), UserRights::Check::Rebuilt);
    // The rebuild ends on the first line, so the cursor has to be moved before rightsString reads
    // the current one.
    ASSERT_TRUE(w.lines().locate([](const db::Cursor &c) { return c.text(u"funno") == u"01-02"; }));
    EXPECT_EQ(UserRights::rightsString(w.lines()), QStringLiteral("1111111111"));
}

TEST_P(UserRightsTest, CopyTakesExactlyTheChosenUsersLines)
{
    UiEnv ui;
    Window w(*db);
    // The second id is the first without its last character. A match by prefix or on a shortened
    // key would mix the two users, so their lines are given different flags below.
    const QString longId = QStringLiteral("abcdefghijklmnopqrst");   // 20 characters
    const QString shorter = QStringLiteral("abcdefghijklmnopqrs");
    ASSERT_TRUE(w.add(longId, catalogue(), QString()));
    ASSERT_TRUE(w.add(shorter, catalogue(), QString()));
    ASSERT_TRUE(w.edit(longId));
    w.setFlags(QStringLiteral("01-01"), QStringLiteral("1000000000"));
    UserRights::prepareSave(w.header(), w.lines(), QString(), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));
    ASSERT_TRUE(w.edit(shorter));
    w.setFlags(QStringLiteral("01-01"), QStringLiteral("0000000000"));
    w.setFlags(QStringLiteral("01-02"), QStringLiteral("0000000000"));
    UserRights::prepareSave(w.header(), w.lines(), QString(), false, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));

    // A third user copies the long id's lines (as the copy window pads it).
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"MENUITEM\" WHERE funno = ?"), {QStringLiteral("12-03")}));
    w.records.appendBlank();
    w.header().setValue(u"logno", QStringLiteral("carl"));
    // The catalogue is down to two functions, so this gives carl 01-01 and 01-02. A 12-03 among
    // his saved lines can then come only from the copy.
    UserRights::fillNew(w.lines(), catalogue());
    // The id is passed with a trailing blank, which copyFrom trims before it compares.
    ASSERT_TRUE(UserRights::copyFrom(*db, longId + QStringLiteral(" "), w.lines()));
    // The copied fields do not include logno. This call puts carl's id on the lines; without it
    // they would not belong to him.
    UserRights::prepareSave(w.header(), w.lines(), QString(), true, kCheapHash);
    ASSERT_TRUE(ui::RecordSet::saved(w.records.save()));
    const QMap<QString, QString> want{{"01-01", "1000000000"}, {"01-02", "1111111111"}, {"12-03", "1111111111"}};
    EXPECT_EQ(stored(QStringLiteral("carl")), want);   // not the catalogue's, not the shorter id's
    // Copying reads the source user's rows and must leave them as they were.
    EXPECT_EQ(stored(longId), want);
}

TEST_P(UserRightsTest, DeleteRemovesTheUserAndTheLines)
{
    UiEnv ui;
    Window w(*db);
    ASSERT_TRUE(w.add(QStringLiteral("amy"), catalogue(), QString()));
    ASSERT_TRUE(w.add(QStringLiteral("bob"), catalogue(), QString()));
    ASSERT_TRUE(w.edit(QStringLiteral("amy")));
    // Works on the current header row, placed on amy by edit, and has to take her USERITEM rows
    // with it.
    ASSERT_TRUE(w.records.deleteCurrent());
    EXPECT_EQ(storedPassword(QStringLiteral("amy")), QStringLiteral("<none>"));
    EXPECT_TRUE(stored(QStringLiteral("amy")).isEmpty());
    // The deletion is bounded by logno: bob keeps one line for each of the three functions.
    EXPECT_EQ(stored(QStringLiteral("bob")).size(), 3);
}

// Two stations add the same id: the second save is refused inside its transaction.
TEST_P(UserRightsTest, ADuplicateIdFromAnotherStationIsRefused)
{
    UiEnv ui;
    // The second window works on the database from station() with a session of its own, so neither
    // window sees the other's unsaved rows.
    Window a(*db), b(*station());
    a.records.appendBlank();
    a.header().setValue(u"logno", QStringLiteral("amy"));
    UserRights::fillNew(a.lines(), catalogue());
    UserRights::prepareSave(a.header(), a.lines(), QString(), true, kCheapHash);
    // The order makes the conflict: the first window has prepared its record but not saved it when
    // this save takes the id.
    ASSERT_TRUE(b.add(QStringLiteral("amy"), catalogue(), QStringLiteral("b")));
    EXPECT_FALSE(ui::RecordSet::saved(a.records.save()));
    // The reason is checked as well, since a save that failed for some other cause would also
    // return false.
    EXPECT_EQ(a.records.lastFailure(), ui::SaveFailure::KeyExists);
    EXPECT_EQ(stored(QStringLiteral("amy")).size(), 3);
    // The first window had an empty password, so "b" verifying shows that the refused save did not
    // overwrite the header.
    EXPECT_TRUE(db::verifyPassword(QStringLiteral("b"), storedPassword(QStringLiteral("amy"))));
}

QEVRA_UI_BOTH_BACKENDS(UserRightsTest);

} // namespace
