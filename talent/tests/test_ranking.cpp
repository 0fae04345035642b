// The period appraisal ranking on both back ends.
#include "database/database.h"
#include "talent/ranking.h"
#include "talent/tests/talentfixture.h"

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;

namespace {

// Stores appraisals with few fields and turns the ranked rows into short texts of rank, appraisal
// number and name, so one list comparison checks order, ranks and the joined names.
class Ranking : public TalentStore {
protected:
    void appraisal(const char *no, const char *salesno, const char *total, QDate date = QDate(2026, 3, 10))
    {
        // Each appraisal is stored with nurate 30. ranked() reads the rank from that same column,
        // so a rank that was not filled in would show up as 30.
        insert("CHECKER", {{"tradeno", no}, {"salesno", salesno}, {"datadate", date},
                           {"chkscore", QVariant::fromValue(dec(total))}, {"nurate", num(30)}});
    }
    QStringList ranked(RankingSelection s)
    {
        auto rows = rankedAppraisals(*db, s);
        // A failed query becomes a one-line list carrying the database error, which the comparison
        // then prints.
        if (!rows)
            return {u"failed: "_s + db->lastError()};
        QStringList out;
        for (rows->first(); !rows->eof(); rows->skip(1))
            out << QString::number(Decimal::fromVariant(rows->value(u"nurate")).toLongLong()) + u' '
                       + rows->text(u"tradeno").trimmed() + u' ' + rows->text(u"salesname").trimmed();
        return out;
    }
};

TEST_P(Ranking, StableDescendingRanksOverTheSelection)
{
    insert("SALES", {{"salesno", "E001"}, {"salesname", u"甲"_s}, {"deptno", "D1"}});
    insert("SALES", {{"salesno", "E002"}, {"salesname", u"乙"_s}, {"deptno", "D2"}});
    // Without a department this employee is found by an open department start and drops out once
    // the range begins at D1.
    insert("SALES", {{"salesno", "E003"}, {"salesname", u"丙"_s}});   // no department
    appraisal("K1", "E002", "85.5");
    appraisal("K2", "E001", "85.5");
    appraisal("K3", "E003", "-2");
    appraisal("K4", "E001", "0");
    appraisal("K5", "E003", "90");
    // With 99 this would rank first, and E009 lies inside the employee range, so its absence is
    // due to the missing SALES row.
    appraisal("K6", "E009", "99");                           // employee gone: never selected
    appraisal("K7", "E001", "100", QDate(2026, 5, 1));       // outside the period
    const RankingSelection all{QDate(2026, 3, 1), QDate(2026, 3, 31), u"E001"_s, u"E999"_s, {}, u"ZZ"_s};
    // K1 and K2 tie at 85.5. K2 comes first because its employee E001 sorts before E002, although
    // K1 has the lower appraisal number, and the two take ranks 2 and 3 instead of sharing one.
    EXPECT_EQ(ranked(all), (QStringList{u"1 K5 丙"_s, u"2 K2 甲"_s, u"3 K1 乙"_s, u"4 K4 甲"_s, u"5 K3 丙"_s}));
    RankingSelection depts = all;
    depts.deptFrom = u"D1"_s;
    depts.deptTo = u"D1"_s;
    // Ranks count within the selection: K2 and K4 were 2 and 4 in the full list and are 1 and 2
    // here.
    EXPECT_EQ(ranked(depts), (QStringList{u"1 K2 甲"_s, u"2 K4 甲"_s}));
    RankingSelection reversed = all;
    std::swap(reversed.from, reversed.to);
    // A period whose start lies after its end selects nothing. It is neither turned round nor
    // reported as a failure.
    EXPECT_EQ(ranked(reversed), QStringList());
}

QEVRA_UI_BOTH_BACKENDS(Ranking);

} // namespace

// The layout renders the ranked rows (names, ranks, totals).
#include "personnel/tests/reportpdf.h"
#include "talent/rankingwindow.h"
#include "runtime/runenv.h"
#include "ui/pchoice.h"

namespace {

class RankingReport : public Ranking {};

TEST_P(RankingReport, LayoutShowsRanksAndTotals)
{
    insert("SALES", {{"salesno", "E001"}, {"salesname", u"王一"_s}});
    insert("SALES", {{"salesno", "E002"}, {"salesname", u"李二"_s}});
    appraisal("K1", "E002", "85.5");
    appraisal("K2", "E001", "85.5");
    appraisal("K3", "E001", "-3");
    auto rows = rankedAppraisals(*db, {QDate(2026, 3, 1), QDate(2026, 3, 31), u"E001"_s, u"E999"_s, {}, u"ZZ"_s});
    ASSERT_TRUE(rows);
    loadRankingLayout();
    const std::optional<QString> text =
        qevra::personnel::test::renderedReportText(u"rpchecker"_s, *rows, {{u"nTotpage"_s, -1}});
    // Without the text tool there is nothing to look into, so the test is reported as skipped, not
    // as passed.
    if (!text)
        GTEST_SKIP() << "pdftotext is not at hand";
    EXPECT_TRUE(text->contains(u"期間考核明細"_s)) << text->toStdString();
    EXPECT_TRUE(text->contains(u"王一"_s) && text->contains(u"李二"_s)) << text->toStdString();
    EXPECT_TRUE(text->contains(u"85.5"_s) && text->contains(u"-3"_s)) << text->toStdString();
    // indexOf finds the first place of each name, so the later row of 王一 with -3 does not disturb
    // the check of the tie.
    EXPECT_LT(text->indexOf(u"王一"_s), text->indexOf(u"李二"_s));   // E001 ranked first
}

QEVRA_UI_BOTH_BACKENDS(RankingReport);

} // namespace

namespace {

class RankingPrint : public Ranking {};

TEST_P(RankingPrint, NothingInThePeriodSaysSoAndPrintsNothing)
{
    qevra::ui::test::UiEnv ui;
    insert("SALES", {{"salesno", "E001"}, {"deptno", "D1"}});
    insert("DEPT", {{"deptno", "D1"}});
    // The one appraisal in the store is both the earliest and the latest, so both ends of the
    // offered period must be 10 March.
    appraisal("K1", "E001", "85", QDate(2026, 3, 10));
    connectWindows();
    // The window takes ownership of the driver.
    auto *w = new RankingWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 19));
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u'|').toStdString();
    const output::ReportSelection s = w->selection();
    EXPECT_EQ(s.date(u"date_from"_s), QDate(2026, 3, 10));   // the first and last appraisal dates
    EXPECT_EQ(s.date(u"date_to"_s), QDate(2026, 3, 10));
    EXPECT_TRUE(s.text(u"dept_from"_s).trimmed().isEmpty());
    if (auto *dates = w->findChild<ui::PChoiceX *>())
        dates->xbeginno->setText(run().dateText(QDate(2026, 4, 1)));
    w->run(2, 0, 0, QString());
    EXPECT_EQ(ui.messages().value(0), u"查無資料"_s) << ui.messages().join(u'|').toStdString();
    // The count backs up the message: the run took place and had no rows.
    EXPECT_EQ(w->lastRunCount(), 0);
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(RankingPrint);

} // namespace
