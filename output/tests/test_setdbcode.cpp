// Traditional/simplified conversion of a catalogue table's text fields.
#include "database/session.h"
#include "output/setdbcode.h"
#include "testsupport/uifixture.h"

#include <gtest/gtest.h>

using namespace qevra;

namespace {

class SetDbCode : public ui::test::StoreTest {
protected:
    // A failed assertion or a skip in the base SetUp leaves only that function, so both are tested
    // before the database is used.
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tables({"WKMSG"});
        // W001 carries one field of each kind, text, decimal, date, logical and memo, so that a
        // conversion touching anything but text would show. W002 has plain ASCII text and leaves
        // the rest unset.
        insert("WKMSG", {{QStringLiteral("tradeno"), QStringLiteral("W001")},
                         {QStringLiteral("wksub"), QStringLiteral("臺灣員工薪資")},
                         {QStringLiteral("impmark"), QVariant::fromValue(Decimal::fromString(u"3"))},
                         {QStringLiteral("tradedate"), QDate(2026, 12, 23)},
                         {QStringLiteral("okmark"), true},
                         {QStringLiteral("wkmemo"), QStringLiteral("說明：發薪資料")}});
        insert("WKMSG", {{QStringLiteral("tradeno"), QStringLiteral("W002")}, {QStringLiteral("wksub"), QStringLiteral("ABC")}});
    }
    // Reads through the database rather than the session under test, which leaves that session's
    // open tables as they were. A failed query or an absent row gives an invalid QVariant.
    QVariant stored(const QString &tradeno, const char *field)
    {
        auto c = db->selectTable(u"WKMSG", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), tradeno}});
        return c && c->rowCount() ? c->value(QString::fromLatin1(field)) : QVariant();
    }
};

TEST_P(SetDbCode, MapsTextFieldsOnlyInAnyCase)
{
    ui::test::UiEnv ui;
    db::DataSession session(*db);
    ASSERT_TRUE(output::setdb_code(session, QStringLiteral("WKMSG"), QStringLiteral("gb")));
    EXPECT_EQ(stored(QStringLiteral("W001"), "wksub").toString(), u"台湾员工薪资");
    EXPECT_EQ(stored(QStringLiteral("W001"), "wkmemo").toString(), u"说明：发薪资料");
    EXPECT_EQ(stored(QStringLiteral("W001"), "impmark").value<Decimal>(), Decimal::fromString(u"3"));
    EXPECT_EQ(stored(QStringLiteral("W001"), "tradedate").toDate(), QDate(2026, 12, 23));
    EXPECT_TRUE(stored(QStringLiteral("W001"), "okmark").toBool());
    EXPECT_FALSE(session.isOpen(u"wkmsg")) << "closed afterwards";

    ASSERT_TRUE(output::setdb_code(session, QStringLiteral("WKMSG"), QStringLiteral("Big")));
    // The way back is not exact: 臺 became 台 in the first pass, and 台 is kept as it stands, so 台灣
    // is the expected text from here on.
    EXPECT_EQ(stored(QStringLiteral("W001"), "wksub").toString(), u"台灣員工薪資") << "台 is traditional too";
    EXPECT_EQ(stored(QStringLiteral("W001"), "wkmemo").toString(), u"說明：發薪資料");

    // GB2 and any other target change nothing.
    for (const char *t : {"GB2", "UTF8", ""}) {
        // True is returned here as well, so the result tells that nothing failed, not that text
        // was converted.
        ASSERT_TRUE(output::setdb_code(session, QStringLiteral("WKMSG"), QString::fromLatin1(t))) << t;
        EXPECT_EQ(stored(QStringLiteral("W001"), "wksub").toString(), u"台灣員工薪資") << t;
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_P(SetDbCode, TableOpenHereOrAtAnotherStationIsRefused)
{
    ui::test::UiEnv ui;
    db::DataSession session(*db);
    ASSERT_TRUE(db::openfile(session, QStringLiteral("WKMSG")));
    EXPECT_FALSE(output::setdb_code(session, QStringLiteral("WKMSG"), QStringLiteral("GB")));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("檔案使用中(WKMSG)")});
    EXPECT_TRUE(session.isOpen(u"wkmsg")) << "the caller's own open stays";
    session.close(u"wkmsg");

    // Same refusal with the table held through a second connection and not by the calling session.
    db::Database *other = station();
    db::DataSession there(*other);
    ASSERT_TRUE(db::openfile(there, QStringLiteral("WKMSG")));
    EXPECT_FALSE(output::setdb_code(session, QStringLiteral("WKMSG"), QStringLiteral("GB")));
    // The message list runs on from the refusal above, hence two.
    EXPECT_EQ(ui.messages().size(), 2);
    // The original 臺 shows that no conversion ran, since a pass to GB and back would have left 台.
    EXPECT_EQ(stored(QStringLiteral("W001"), "wksub").toString(), u"臺灣員工薪資");
}

QEVRA_UI_BOTH_BACKENDS(SetDbCode);

} // namespace
