// Piece work: totals and taxes with their rounding, the bulk fill, the
// default price, the numbers and the save, and the report work tables, on
// both back ends.
#include "attendance/piecework.h"
#include "database/viewdef.h"
#include "runtime/flags.h"
#include "testsupport/tablefixture.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::attendance;
using qevra::ui::test::UiEnv;

namespace {

// Values are built from text, so 10.6 or 0.4 is the exact decimal and not the nearest binary
// fraction, which could tip a rounding check.
Decimal dec(const char *v) { return Decimal::fromString(QString::fromLatin1(v)); }
QVariant num(const char *v) { return QVariant::fromValue(dec(v)); }

db::Cursor lineCursor()
{
    QList<db::Column> columns;
    db::test::addColumns(columns, {"salesno"}, db::FieldType::Character, 10);
    db::test::addColumns(columns, {"tradeqty", "saleprice", "tax"}, db::FieldType::Numeric, 14, 4);
    return db::Cursor(columns);
}

// No store is needed here: the line cursor exists only in memory, with just the columns that the
// totals and taxes read.
TEST(PieceWork, TotalsTaxesAndMasks)
{
    db::Cursor lines = lineCursor();
    lines.appendBlank();
    lines.setValue(u"salesno", u"E1"_qs);
    lines.setValue(u"tradeqty", num("1"));
    lines.setValue(u"saleprice", num("10.6"));
    lines.setValue(u"tax", num("0.4"));
    // At 0 decimals each total is rounded by itself from unrounded figures. 10.6 gives 11 and the
    // tax 0.4 gives 0, but the net is 10.6 - 0.4 = 10.2, so 10, and not 11 - 0.
    PieceTotals t = pieceTotals(lines, 0);
    EXPECT_EQ(t.amount, dec("11"));
    EXPECT_EQ(t.ttax, dec("0"));
    EXPECT_EQ(t.tamount, dec("10"));
    // A line without an employee still counts while editing.
    lines.appendBlank();
    lines.setValue(u"tradeqty", num("2"));
    lines.setValue(u"saleprice", num("1.25"));
    t = pieceTotals(lines, 1);
    EXPECT_EQ(t.amount, dec("13.1")) << "10.6 + 2.5";

    // At 50 %: the sheet's rate from the unrounded product, one line from its rounded income.
    EXPECT_EQ(sheetTax(dec("1"), dec("10.6"), dec("50"), 0), dec("5"));
    EXPECT_EQ(lineTax(lineIncome(dec("1"), dec("10.6"), 0), dec("50"), 0), dec("6"));
    // Taxing the whole sheet has to follow the sheet's rule, so the 10.6 line gets 5 and not the 6
    // of a single line.
    taxAllLines(lines, dec("50"), 0);
    lines.first();
    EXPECT_EQ(Decimal::fromVariant(lines.value(u"tax")), dec("5"));

    // The rate is worked back from tax and income, 6 on 100 being 6 %. With either of them zero
    // there is nothing to work back from, and the third argument is proposed.
    EXPECT_EQ(proposedRate(dec("6"), dec("100"), dec("0")), dec("6"));
    EXPECT_EQ(proposedRate(dec("6"), dec("0"), dec("5")), dec("5")) << "a tax on no income: the default rate";
    EXPECT_EQ(proposedRate(dec("0"), dec("100"), dec("5")), dec("5"));

    PieceDecimals d;
    d.price = 2;
    // The decimals are taken out of a fixed width of 14, point included: 11 + 1 + 2 here, and 14
    // plain digits when there is no point. The quantity mask below is 13 wide, 9 + 1 + 3.
    EXPECT_EQ(d.priceMask(), QStringLiteral("99999999999.99"));
    d.price = 0;
    EXPECT_EQ(d.priceMask(), QString(14, u'9'));
    d.quantity = 3;
    EXPECT_EQ(d.quantityMask(), QStringLiteral("999999999.999"));

    // With the flag set the year counts from 1911, so 2024 becomes 113, padded to four digits;
    // without it the calendar year is used.
    EXPECT_EQ(pieceIncomeYear(QDate(2024, 3, 1), true), QStringLiteral("0113"));
    EXPECT_EQ(pieceIncomeYear(QDate(2024, 3, 1), false), QStringLiteral("2024"));
}

TEST(PieceWork, BulkFillAnswer)
{
    const QString a = getallqtyAnswer(u"E1"_qs, u"E9"_qs, u"K01"_qs, dec("12.5"), 2);
    // The answer has a fixed length whatever the values are, so reading it back must also strip
    // the padding, as the comparisons below require.
    EXPECT_EQ(a.size(), 45);
    const auto c = readGetallqty(a);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->from, QStringLiteral("E1"));
    EXPECT_EQ(c->to, QStringLiteral("E9"));
    EXPECT_EQ(c->qitemno, QStringLiteral("K01"));
    EXPECT_EQ(c->price, dec("12.5"));
    EXPECT_FALSE(readGetallqty(u" "_qs));
}

class PieceSheets : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base class may leave no database open; the tables and rows below need one.
        if (!db)
            return;
        tables({"QTY", "QTITEM", "SEQNO", "SALES", "WORKTYPE"});
        views({"QTY_V", "QTITEM_V"});
        // The last number used is stored, so the next one to be proposed is A00042.
        insert("SEQNO", {{"qtyseqno", "A00041"}});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "甲"}, {"deptno", "D1"}});
        // The leaving dates of E2 and E3 lie one day apart, around the 1 March fill date: whoever
        // leaves on that date is out, whoever leaves a day later is still in.
        insert("SALES", {{"salesno", "E2"}, {"salesname", "乙"}, {"deptno", "D2"}, {"leftdate", QDate(2025, 3, 1)}});
        insert("SALES", {{"salesno", "E3"}, {"salesname", "丙"}, {"deptno", "D1"}, {"leftdate", QDate(2025, 3, 2)}});
        insert("WORKTYPE", {{"qitemno", "K01"}, {"qitemname", "車縫"}, {"unit", "件"}, {"unitprice", num("3.5")}});
        numbering.prefix = QStringLiteral("A");
    }
    db::Cursor header(db::Database &on) { return *on.openView(*db::findView(u"QTY_V")); }
    db::Cursor lines(db::Database &on, const QString &no = {}) { return *on.openView(*db::findView(u"QTITEM_V"), no); }
    // Adds the line to the open cursor only; nothing reaches the store until the sheet is saved.
    void line(db::Cursor &l, const char *salesno, const char *qty, const char *price, const char *kind = "K01")
    {
        l.appendBlank();
        l.setValue(u"salesno", QString::fromLatin1(salesno));
        l.setValue(u"qitemno", QString::fromLatin1(kind));
        l.setValue(u"tradeqty", num(qty));
        l.setValue(u"saleprice", num(price));
    }
    // Writes straight to the tables, past the save with its checks and numbering, so a test can
    // set up any state. Each tuple is employee, kind, quantity, which is not the argument order of
    // line().
    void sheet(const char *no, QDate date, std::initializer_list<std::tuple<const char *, const char *, const char *>> ls)
    {
        insert("QTY", {{"tradeno", no}, {"tradedate", date}, {"givetype", num("1")}});
        for (const auto &[s, k, q] : ls)
            insert("QTITEM", {{"tradeno", no}, {"tradedate", date}, {"salesno", s}, {"qitemno", k}, {"tradeqty", num(q)},
                              {"saleprice", num("2")}});
    }
    // Walks the whole cursor and leaves it at the end, so callers must reposition it before using
    // a current row. The outer trim drops the joining space when the second field is empty, giving
    // "Q2" alone.
    static QStringList column(db::Cursor &c, const char *a, const char *b)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip())
            out << (c.text(QString::fromLatin1(a)).trimmed() + u' ' + c.text(QString::fromLatin1(b)).trimmed()).trimmed();
        return out;
    }
    UiEnv ui;
    PieceNumbering numbering;
};

TEST_P(PieceSheets, SerialNumbersAreTakenAtTheSave)
{
    db::Cursor h = header(*db), l = lines(*db);
    h.appendBlank();
    // A proposal reserves nothing: the second station can still take the same number before this
    // one saves.
    EXPECT_EQ(proposePieceNumber(*db, numbering).value_or(QString()), QStringLiteral("A00042"));

    // Another station saves first.
    db::Database *other = station();
    ASSERT_TRUE(other);
    db::Cursor h2 = header(*other), l2 = lines(*other);
    h2.appendBlank();
    h2.setValue(u"tradedate", QDate(2025, 3, 1));
    line(l2, "E1", "1", "1");
    QString drawn2;
    ASSERT_TRUE(savePieceSheet(*other, h2, l2, true, numbering, 0, drawn2).ok);

    // The header still carries the outdated proposal; the save must draw a fresh number instead of
    // failing or storing a duplicate.
    h.setValue(u"tradeno", u"A00042"_qs);
    h.setValue(u"tradedate", QDate(2025, 3, 1));
    h.setValue(u"taxyear", u"0114"_qs);
    line(l, "E1", "1", "10.6");
    line(l, "", "5", "5");   // no employee: dropped
    QString drawn;
    const PieceSave r = savePieceSheet(*db, h, l, true, numbering, 0, drawn);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.tradeno, QStringLiteral("A00043"));
    // Only the header was given a date and a tax year, so finding them on the line shows that the
    // save copies them down. The single row also shows that the line without an employee was not
    // stored.
    const auto stored = db->query(QStringLiteral("SELECT tradeno, tradedate, taxyear FROM \"QTITEM\" WHERE tradeno = 'A00043'"));
    ASSERT_TRUE(stored && stored->rowCount() == 1);
    EXPECT_EQ(stored->value(1).toString(), QStringLiteral("20250301"));
    EXPECT_EQ(stored->value(2).toString().trimmed(), QStringLiteral("0114"));
    // The amount is 1 x 10.6 rounded to 11; the dropped line would have added 25.
    const auto totals = db->query(QStringLiteral("SELECT amount FROM \"QTY\" WHERE tradeno = 'A00043'"));
    ASSERT_TRUE(totals && totals->rowCount() == 1);
    EXPECT_EQ(Decimal::fromVariant(totals->value(0)), dec("11"));
}

TEST_P(PieceSheets, TypedNumbersMustBeGivenAndUnique)
{
    numbering.serial = false;
    // S1 has a header and no lines, S2 the reverse, so a typed number has to be looked up in both
    // tables.
    sheet("S1", QDate(2025, 3, 1), {});
    insert("QTITEM", {{"tradeno", "S2"}, {"salesno", "E1"}});   // lines without a header
    struct Case {
        const char *number, *message;
    } cases[] = {{"", "W單號未輸入,無法存檔"}, {"S1", "S此編號已存在檔內"}, {"S2", "S此編號已存在檔內"}};
    for (const Case &c : cases) {
        // Fresh cursors for each case keep the line of a refused save from counting in the next
        // one.
        db::Cursor h = header(*db), l = lines(*db);
        h.appendBlank();
        h.setValue(u"tradeno", QString::fromLatin1(c.number));
        line(l, "E1", "1", "1");
        QString drawn;
        const PieceSave r = savePieceSheet(*db, h, l, true, numbering, 0, drawn);
        EXPECT_FALSE(r.ok) << c.number;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.number;
        EXPECT_EQ(l.rowCount(), 1) << "the edits stay";
    }
}

TEST_P(PieceSheets, BulkFillAndDefaultPrice)
{
    db::Cursor l = lines(*db);
    line(l, "E1", "1", "0");
    // E1 and E3 are added. The fill does not look for lines already there, so E1 ends up twice.
    auto n = fillPieceEmployees(*db, l, u""_qs, u"E9"_qs, u"K01"_qs, dec("0"), QDate(2025, 3, 1));
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 2) << "E2 left on the sheet's date";
    EXPECT_EQ(column(l, "salesno", "qitemno"), (QStringList{"E1 K01", "E1 K01", "E3 K01"}));
    // Leaving the kind cell: a price of 0 takes the kind's, another price stays.
    l.goTo(1);
    defaultLinePrice(*db, l);
    EXPECT_EQ(Decimal::fromVariant(l.value(u"saleprice")), dec("3.5"));
    // K99 has no row in WORKTYPE, so the 9 must survive a kind without a price as well.
    l.setValue(u"saleprice", num("9"));
    l.setValue(u"qitemno", u"K99"_qs);
    defaultLinePrice(*db, l);
    EXPECT_EQ(Decimal::fromVariant(l.value(u"saleprice")), dec("9"));
}

TEST_P(PieceSheets, ReportWorkTables)
{
    // Q2 is stored before Q1 and has the earlier date, so sorting by number and sorting by date
    // give different results. K99 is a kind without a WORKTYPE row, and Q3 falls outside the
    // period.
    sheet("Q2", QDate(2025, 3, 2), {{"E3", "K01", "1"}, {"E1", "K99", "2"}});
    sheet("Q1", QDate(2025, 3, 3), {{"E1", "K01", "3"}, {"E2", "K01", "4"}});
    sheet("Q3", QDate(2025, 4, 1), {{"E2", "K01", "5"}});
    PieceSelection s{QDate(2025, 3, 1), QDate(2025, 3, 31), u""_qs, u"E9"_qs, {}, 1};
    // E1 is on two sheets but listed once, and E2 appears despite having left, because the sheets
    // decide. The "failed" entry keeps a failed query from passing as a list.
    EXPECT_EQ(pqtyEmployees(*db, s).value_or(QStringList{u"failed"_qs}), (QStringList{"E1", "E2", "E3"}));
    auto e1 = pqtyRows(*db, s, u"E1"_qs);
    ASSERT_TRUE(e1);
    EXPECT_EQ(column(*e1, "tradeno", "qitemname"), (QStringList{"Q1 車縫", "Q2"})) << "by sheet; a lost kind prints no name";

    // Order 1 sorts by date, then employee; 2 by employee, then date; 3 by kind first, which puts
    // the K99 line last; 4 by employee again, but with Q1 ahead of Q2. Department D1 removes E2's
    // line.
    struct Case {
        int order;
        const char *dept;
        QStringList expected;
    } cases[] = {
        {1, "", {"E1 Q2", "E3 Q2", "E1 Q1", "E2 Q1"}},   // one date in employee order
        {2, "", {"E1 Q2", "E1 Q1", "E2 Q1", "E3 Q2"}},
        {3, "", {"E3 Q2", "E1 Q1", "E2 Q1", "E1 Q2"}},
        {4, "", {"E1 Q1", "E1 Q2", "E2 Q1", "E3 Q2"}},
        {1, "D1", {"E1 Q2", "E3 Q2", "E1 Q1"}},
    };
    for (const Case &c : cases) {
        s.order = c.order;
        s.dept = QString::fromLatin1(c.dept);
        auto rows = pdqtyRows(*db, s);
        ASSERT_TRUE(rows);
        EXPECT_EQ(column(*rows, "salesno", "tradeno"), c.expected) << c.order << " " << c.dept;
    }
    // The whole selection is replaced, which also clears the department and order left by the
    // loop. An inverted period must give an empty list and not a failure.
    s = {QDate(2025, 3, 31), QDate(2025, 3, 1), u""_qs, u"E9"_qs, {}, 1};
    EXPECT_EQ(pqtyEmployees(*db, s).value_or(QStringList{u"failed"_qs}), QStringList{}) << "an inverted period";
}

// The TEST_P cases above run only through this instantiation, once for each back end.
QEVRA_UI_BOTH_BACKENDS(PieceSheets);

} // namespace
