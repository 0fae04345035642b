// Amounts added by key in few statements: the sums at each field's scale,
// keys given twice or missing, another station's change kept, refusals and
// all or nothing, on both back ends.
#include "database/bulkupdate.h"
#include "database/multirow.h"
#include "runtime/decimal.h"
#include "testsupport/tablefixture.h"

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::dec;
using qevra::db::test::num;

namespace {

class BulkUpdate : public qevra::db::test::EmpStore {
protected:
    void fill() override
    {
        for (int i = 0; i < 60; ++i)
            db->insertRow(u"EMP", {{"salesno", key(i)}, {"amount", num(Decimal(100 + i))}, {"rate", num(dec("1.5"))}});
    }
    static QString key(int i) { return QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')); }
    // "amount|rate" of an employee as stored.
    QString stored(Database &on, const QString &salesno)
    {
        auto c = on.selectTable(u"EMP", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
        if (!c || c->rowCount() != 1)
            return QStringLiteral("none");
        c->first();
        return c->value(u"amount").value<Decimal>().toString(0) + u'|' + c->value(u"rate").value<Decimal>().toString(4);
    }
    static KeyAmounts entry(const QString &key, const char *amount, const char *rate)
    {
        return {key, {dec(amount), dec(rate)}};
    }
    const QStringList fields{QStringLiteral("amount"), QStringLiteral("rate")};
};

TEST_P(BulkUpdate, AddsToTheRowsOfEachKey)
{
    // Another station changes a row after this one read it: the addition keeps that change.
    ASSERT_EQ(stored(*db, key(3)), QStringLiteral("103|1.5000"));
    ASSERT_TRUE(station()->exec(QStringLiteral("UPDATE \"EMP\" SET amount = ? WHERE salesno = ?"), {500, key(3)}));

    const std::vector<KeyAmounts> entries{
        entry(key(1), "5", "0.25"),
        entry(key(2), "-102", "-2"),          // down to zero and below
        entry(key(3), "1", "0.00004"),        // the rate at its 4 decimals
        entry(key(1), "10", "0.00006"),       // the same key again: both amounts
        entry(QStringLiteral("E999"), "7", "7"), // no such row
        entry(key(5) + QStringLiteral("  "), "1", "0"), // keys as the store keeps them
        entry(key(6), "0", "0"),
    };
    qint64 changed = 0;
    ASSERT_TRUE(addByKey(*db, u"EMP", u"salesno", fields, entries, &changed)) << db->lastError().toStdString();
    EXPECT_EQ(changed, 5);
    EXPECT_FALSE(db->inTransaction());

    const struct {
        int employee;
        const char *expected;
    } cases[] = {
        {0, "100|1.5000"}, {1, "116|1.7501"}, {2, "0|-0.5000"}, {3, "501|1.5000"},
        {5, "106|1.5000"}, {6, "106|1.5000"}, {59, "159|1.5000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stored(*db, key(c.employee)), QString::fromLatin1(c.expected)) << c.employee;
    EXPECT_EQ(stored(*station(), key(1)), QStringLiteral("116|1.7501"));   // committed
}

TEST_P(BulkUpdate, StatementsDoNotGrowWithTheKeys)
{
    auto updates = [&](int keys) {
        std::vector<KeyAmounts> entries;
        for (int i = 0; i < keys; ++i)
            entries.push_back(entry(key(i), "1", "0"));
        db->resetStatements();
        EXPECT_TRUE(addByKey(*db, u"EMP", u"salesno", fields, entries)) << db->lastError().toStdString();
        return db->statements();
    };
    const StatementCounts ten = updates(10), sixty = updates(60);
    EXPECT_EQ(ten.update, 1);
    EXPECT_EQ(sixty, ten);
    EXPECT_EQ(sixty.select, 0);
    EXPECT_EQ(stored(*db, key(0)), QStringLiteral("102|1.5000"));
    EXPECT_EQ(stored(*db, key(59)), QStringLiteral("160|1.5000"));

    // Past one statement's values the keys go in chunks (several on SQLite), every one reached.
    std::vector<KeyAmounts> many;
    for (int i = 0; i < 150; ++i)
        many.push_back({i < 60 ? key(i) : QStringLiteral("X%1").arg(i), {dec("1"), dec("0"), dec("0.5")}});
    qint64 changed = 0;
    ASSERT_TRUE(addByKey(*db, u"EMP", u"salesno", {QStringLiteral("amount"), QStringLiteral("rate"), QStringLiteral("line_no")},
                         many, &changed))
        << db->lastError().toStdString();
    EXPECT_EQ(changed, 60);
    EXPECT_EQ(stored(*db, key(0)), QStringLiteral("103|1.5000"));
    EXPECT_EQ(stored(*db, key(59)), QStringLiteral("161|1.5000"));
}

TEST_P(BulkUpdate, RefusesWithoutWriting)
{
    const struct {
        const char *table, *key;
        QStringList fields;
        std::vector<KeyAmounts> entries;
        const char *error;
    } cases[] = {
        {"NOSUCH", "salesno", {"amount"}, {{key(1), {dec("1")}}}, "unknown table"},
        {"EMP", "nosuch", {"amount"}, {{key(1), {dec("1")}}}, "no field nosuch"},
        {"EMP", "salesno", {"name"}, {{key(1), {dec("1")}}}, "not numeric"},
        {"EMP", "salesno", {"amount", "rate"}, {{key(1), {dec("1")}}}, "1 amounts for 2 fields"},
        {"EMP", "salesno", {"amount"}, {{key(1), {dec("1")}}, {key(2), {Decimal::invalid()}}}, "overflowed"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(addByKey(*db, QString::fromLatin1(c.table), QString::fromLatin1(c.key), c.fields, c.entries)) << c.error;
        EXPECT_TRUE(db->lastError().contains(QString::fromLatin1(c.error))) << db->lastError().toStdString();
    }
    EXPECT_EQ(stored(*db, key(1)), QStringLiteral("101|1.5000"));

    // A sum outside its field's range fails on either back end, as a single
    // update does (SQLite would keep it, and its reads and restores not take it).
    EXPECT_FALSE(addByKey(*db, u"EMP", u"salesno", {QStringLiteral("amount")}, {{key(1), {dec("999999899")}}}));
    EXPECT_EQ(stored(*db, key(1)), QStringLiteral("101|1.5000"));

    // A statement that fails past the first chunk takes the earlier ones with it.
    std::vector<KeyAmounts> entries;
    for (int i = 0; i < 60; ++i)
        entries.push_back({key(i), {dec("1")}});
    if (GetParam() == Backend::Sqlite)
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"EMP\" WHEN NEW.salesno = 'E059' "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    else
        entries.back().amounts[0] = dec("1000000000");   // past N(9,0)
    // The failing key last, past the first statement's keys (the others match nothing).
    std::vector<KeyAmounts> spread(entries.begin(), entries.end() - 1);
    while (spread.size() < size_t(rowsPerStatement(db->backend(), 2)))
        spread.push_back({QStringLiteral("X%1").arg(spread.size()), {dec("1")}});
    spread.push_back(entries.back());
    EXPECT_FALSE(addByKey(*db, u"EMP", u"salesno", {QStringLiteral("amount")}, spread));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(stored(*db, key(0)), QStringLiteral("100|1.5000"));
    EXPECT_EQ(stored(*db, key(59)), QStringLiteral("159|1.5000"));
}

QEVRA_BOTH_BACKENDS(BulkUpdate);

} // namespace
