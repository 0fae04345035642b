// The talent search and the save's line preparation on both back ends, and
// the appraisal's score arithmetic.
#include "database/database.h"
#include "talent/appraisalscores.h"
#include "talent/talentrules.h"
#include "talent/tests/talentfixture.h"

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;

namespace {

class TalentSearch : public TalentStore {
protected:
    void fill()
    {
        // This record has two languages ticked, which lets a search for one of them show that the
        // other does not get in the way.
        talent("T00001", {{"salesname", u"王小明"_s}, {"idno", "A123456789"}, {"edu", u"國小以下"_s},
                          {"spec1", u"會計"_s}, {"add2", u"台北市中山路1號"_s}, {"drvidbic", true},
                          {"langeng", true}, {"langtai", true}});
        talent("T00002", {{"salesname", u"李50%折扣"_s}, {"idno", "B223456789"}, {"edu", u"國小"_s},
                          {"spec3", u"會計師"_s}, {"add2", u"高雄市"_s}, {"drvidcar", true}});
        talent("T00003", {{"salesname", u"張三_一"_s}, {"idno", "C1234"}, {"edu", u"大學"_s},
                          {"add2", u"台北市信義路"_s}, {"langjap", true}});
        talent("T00004", {{"salesname", u"陳\\四"_s}, {"edu", u"碩士"_s}});
    }
    QStringList numbers(const TalentCriteria &c)
    {
        auto rows = findTalents(*db, c);
        // The error text takes the place of the numbers, so a failed query cannot pass for an
        // empty result.
        if (!rows)
            return {u"query failed: "_s + db->lastError()};
        QStringList out;
        for (rows->first(); !rows->eof(); rows->skip(1))
            out << rows->text(u"tradeno").trimmed();
        return out;
    }
};

TEST_P(TalentSearch, TheFirstFilledCriterionDecidesAndContainmentIsLiteral)
{
    fill();
    // Starts from fresh criteria and lets the case set its own fields, so nothing carries over
    // from one case to the next.
    const auto crit = [](auto set) {
        TalentCriteria c;
        set(c);
        return c;
    };
    // The expected lists are compared with their order. As LIKE wildcards, % and _ would match all
    // four names; taken literally each finds one. Ticked languages or licences are joined by "or":
    // langtai with langjap finds T00001 and T00003, each having one of them.
    const struct {
        const char *what;
        TalentCriteria criteria;
        QStringList expected;
    } cases[] = {
        {"name part", crit([](TalentCriteria &c) { c.salesname = u" 小明 "_s; }), {"T00001"}},
        {"percent is literal", crit([](TalentCriteria &c) { c.salesname = u"%"_s; }), {"T00002"}},
        {"underscore is literal", crit([](TalentCriteria &c) { c.salesname = u"_"_s; }), {"T00003"}},
        {"backslash is literal", crit([](TalentCriteria &c) { c.salesname = u"\\"_s; }), {"T00004"}},
        {"no such name", crit([](TalentCriteria &c) { c.salesname = u"趙"_s; }), {}},
        {"primary school lists 國小以下 too, in edu order",
         crit([](TalentCriteria &c) { c.edu = u"國小"_s; }), {"T00002", "T00001"}},
        {"speciality in any of three", crit([](TalentCriteria &c) { c.spec = u"會計"_s; }), {"T00001", "T00002"}},
        {"address in add2 order", crit([](TalentCriteria &c) { c.add2 = u"台北市"_s; }), {"T00001", "T00003"}},
        {"either licence", crit([](TalentCriteria &c) { c.bike = c.car = true; }), {"T00001", "T00002"}},
        {"one licence", crit([](TalentCriteria &c) { c.car = true; }), {"T00002"}},
        {"English only, whatever else", crit([](TalentCriteria &c) { c.langeng = true; }), {"T00001"}},
        {"two languages", crit([](TalentCriteria &c) { c.langtai = c.langjap = true; }), {"T00001", "T00003"}},
        {"identity number beats a ticked box",
         crit([](TalentCriteria &c) { c.idno = u"C12"_s; c.langeng = true; }), {"T00003"}},
        {"name beats identity number",
         crit([](TalentCriteria &c) { c.salesname = u"王"_s; c.idno = u"C12"_s; }), {"T00001"}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(numbers(k.criteria), k.expected) << k.what;
}

TEST_P(TalentSearch, BlankCriteriaAndANumberAreNoList)
{
    fill();
    TalentCriteria none;
    // Blanks count as not filled, so no criterion decides and findTalents gives back no cursor at
    // all, which is different from a cursor without rows.
    none.salesname = u"   "_s;
    EXPECT_EQ(none.deciding(), TalentCriteria::Kind::None);
    EXPECT_FALSE(findTalents(*db, none));
    TalentCriteria number;
    // With both a number and a name filled, the number decides.
    number.tradeno = u"T00003"_s;
    number.salesname = u"王"_s;
    EXPECT_EQ(number.deciding(), TalentCriteria::Kind::Number);
    // Compared with a filled optional, so an empty one would match neither answer.
    EXPECT_EQ(talentStored(*db, u"T00003    "_s), std::optional<bool>(true));
    EXPECT_EQ(talentStored(*db, u"T09999"_s), std::optional<bool>(false));
    EXPECT_EQ(padKey(u""_s), QString(10, u' '));
    // A key is ten characters wide: fourteen are cut to the first ten, and an empty one is filled
    // with blanks.
    EXPECT_EQ(padKey(u"T0000123456789"_s), u"T000012345"_s);
}

TEST_P(TalentSearch, SaveLinesDropTheUnnumberedAndTakeNumberAndDate)
{
    const db::ViewSpec *v = db::findView(u"INTFAM_V");
    ASSERT_TRUE(v);
    db::Cursor lines = db->viewCursor(*v);
    const QDate date(2026, 3, 1);
    // The unnumbered lines stand between and after the numbered ones, so dropping a line must
    // neither skip the next one nor miss the last.
    for (int n : {1, 0, 2, 0}) {
        lines.appendBlank();
        lines.setValue(u"line_no", num(n));
        lines.setValue(u"famname", QString::number(n));
        // An earlier number on the line has to give way to the number being saved.
        lines.setValue(u"tradeno", u"OLD"_s);
    }
    prepareTalentLines(lines, u"T00007"_s, date);
    ASSERT_EQ(lines.rowCount(), 2);
    QStringList seen;
    for (lines.first(); !lines.eof(); lines.skip(1))
        seen << lines.text(u"famname") + u'|' + lines.text(u"tradeno").trimmed() + u'|'
                    + lines.value(u"datadate").toDate().toString(u"yyyyMMdd"_s);
    EXPECT_EQ(seen, (QStringList{u"1|T00007|20260301"_s, u"2|T00007|20260301"_s}));
}

QEVRA_UI_BOTH_BACKENDS(TalentSearch);

TEST(AppraisalScores, LineAveragesSumsPageScores)
{
    // (8.5 + 7.0) / 2 is 7.75 and rounds to 7.8; the negative pair rounds to -7.8, away from zero
    // as well.
    EXPECT_EQ(AppraisalScores::lineAverage(dec("8.5"), dec("7.0")), dec("7.8"));   // 7.75 half away from zero
    EXPECT_EQ(AppraisalScores::lineAverage(dec("-8.5"), dec("-7.0")), dec("-7.8"));
    const RatedSums r = AppraisalScores::ratedSums({{dec("8.5"), dec("7.0")}, {dec("9"), dec("9.5")}});
    EXPECT_EQ(r.first, dec("17.5"));
    EXPECT_EQ(r.second, dec("16.5"));
    // The second line averages 9.25, rounded to 9.3. Averaging the two sums instead would give
    // (17.5 + 16.5) / 2 = 17.0.
    EXPECT_EQ(r.average, dec("17.1"));   // 7.8 + 9.3: each line rounded first

    // The score is subtotal × numerator / denominator to one decimal: 85 × 30 / 100 = 25.5. A zero
    // denominator gives 0 instead of a division, a negative subtotal keeps its sign, and 0.05
    // rounds up to 0.1.
    const struct {
        const char *subtotal, *numerator, *denominator, *score;
    } pages[] = {{"85", "30", "100", "25.5"}, {"85", "30", "0", "0"}, {"85", "0", "100", "0"},
                 {"77.7", "1", "3", "25.9"}, {"-10", "30", "100", "-3"}, {"0.05", "1", "1", "0.1"}};
    for (const auto &p : pages)
        EXPECT_EQ(AppraisalScores::pageScore(dec(p.subtotal), dec(p.numerator), dec(p.denominator)), dec(p.score))
            << p.subtotal << " × " << p.numerator << " / " << p.denominator;

    // Each line counts base times quantity. The blank sign adds like a plus: 5 × 2 + 1 × 1 = 11.
    // The minus lines give 5 × 2 + 3 × 4 = 22, so the subtotal is 11 - 22 = -11.
    const CountedSums c = AppraisalScores::countedSums(
        {{u"+"_s, dec("5"), dec("2")}, {u"-"_s, dec("5"), dec("2")}, {u"-"_s, dec("3"), dec("4")}, {u" "_s, dec("1"), dec("1")}});
    EXPECT_EQ(c.additions, dec("11"));
    EXPECT_EQ(c.deductions, dec("22"));
    EXPECT_EQ(c.subtotal, dec("-11"));   // may be negative
}

class AppraisalRecompute : public TalentStore {};

// A changed score or sign, or a deleted line, never leaves a stale total.
TEST_P(AppraisalRecompute, EverySumAndTheTotalComeFromTheLinesAsTheyStand)
{
    db::Cursor h(db->viewCursor(*db::findView(u"CHECKER_V")));
    db::Cursor n(db->viewCursor(*db::findView(u"NCHK_V")));
    db::Cursor s(db->viewCursor(*db::findView(u"SCHK_V")));
    h.appendBlank();
    // The first page weighs 30/100 and the counted page 1/1, so the second enters the total at
    // full value.
    for (const auto &[f, v] : {std::pair{"nurate", 30}, std::pair{"ndrate", 100}, std::pair{"surate", 1},
                               std::pair{"sdrate", 1}})
        h.setValue(QString::fromLatin1(f), num(v));
    h.setValue(u"chkscore", QVariant::fromValue(dec("999")));   // stale
    // The line averages are 7.8 and 9, which makes the 16.8 expected for the page.
    for (const auto &[f1, f2] : {std::pair{"8.5", "7.0"}, std::pair{"9", "9"}}) {
        n.appendBlank();
        n.setValue(u"fscore", QVariant::fromValue(dec(f1)));
        n.setValue(u"sscore", QVariant::fromValue(dec(f2)));
    }
    for (const auto &[sign, base, qty] : {std::tuple{"+", 5, 2}, std::tuple{"-", 5, 2}, std::tuple{"-", 2, 1}}) {
        s.appendBlank();
        s.setValue(u"mp", QString::fromLatin1(sign));
        s.setValue(u"bscore", num(base));
        s.setValue(u"bqty", num(qty));
    }
    // A null cursor stands for a page that is not there and adds nothing to the total.
    AppraisalScores::recompute(h, {&n, nullptr, &s, nullptr});
    n.first();
    EXPECT_EQ(Decimal::fromVariant(n.value(u"ascore")), dec("7.8"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"nchktota")), dec("16.8"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"nscore")), dec("5"));     // 16.8 × 30 / 100 = 5.04
    EXPECT_EQ(Decimal::fromVariant(h.value(u"saddscore")), dec("10"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"smisscore")), dec("12"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"stotamo")), dec("-2"));
    // The total is the sum of the page scores, 5 + (10 - 12) = 3, and replaces the 999 set above.
    EXPECT_EQ(Decimal::fromVariant(h.value(u"chkscore")), dec("3"));
    // The deduction line flips its sign and the second rated line goes.
    s.goTo(2);
    s.setValue(u"mp", u"+"_s);
    n.goTo(1);
    // The row is marked and recompute runs at once, so the sums must pass over marked rows. What
    // remains is the 7.8 of the first line.
    n.markDeleted();
    AppraisalScores::recompute(h, {&n, nullptr, &s, nullptr});
    EXPECT_EQ(Decimal::fromVariant(h.value(u"stotamo")), dec("2"));
    EXPECT_EQ(Decimal::fromVariant(h.value(u"nscore")), dec("2.3"));   // 7.8 × 0.3 = 2.34
    // 2.3 from the rated page plus 2 from the counted page.
    EXPECT_EQ(Decimal::fromVariant(h.value(u"chkscore")), dec("4.3"));
}

QEVRA_UI_BOTH_BACKENDS(AppraisalRecompute);

} // namespace
