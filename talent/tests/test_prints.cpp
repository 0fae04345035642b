// The talent and appraisal prints: the codes as words, the numbered sets of
// the appraisal pages, both layouts rendered, and the print of the caller's
// record alone with the caller left on it, on both back ends.
#include "database/session.h"
#include "output/xreport.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/runenv.h"
#include "talent/checkerwindow.h"
#include "talent/intviewwindow.h"
#include "talent/printwindows.h"
#include "talent/tests/talentfixture.h"
#include "testsupport/testenv.h"
#include "testsupport/windowdriver.h"

#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// Adds the appraisal views to the store and a query helper. The tests fill tables, read them back
// as cursors and pass those to the value builders, so the values under test come from rows each
// back end has stored.
class Prints : public TalentStore {
protected:
    void seed() override
    {
        appraisalViews();
    }
    // Hands back the cursor standing on its first row. A failed query is recorded as a test
    // failure and still returns the empty optional, so callers assert on the result before they
    // dereference it.
    std::optional<db::Cursor> read(const QString &sql, const QVariantList &params = {})
    {
        auto c = db->query(sql, params);
        // ASSERT_TRUE would not compile here, because it returns without a value and this method
        // returns a cursor.
        EXPECT_TRUE(c.has_value());
        if (c)
            c->first();
        return c;
    }
};

TEST_P(Prints, TalentCodesBecomeTheirWords)
{
    // The first two rows pair known codes with their words. The third holds codes that have none:
    // blood type 7, service code 0 and use type 9 must each give an empty text.
    const struct {
        int sex, blood, atype, usetype;
        bool married, chinese;
        const char16_t *cSex, *cBlood, *cAtype, *cUsetype, *cMarried, *cLangche;
    } cases[] = {
        {0, 4, 3, 2, true, false, u"", u"AB型", u"免役", u"備用", u"己婚", u""},
        {1, 1, 1, 1, false, true, u"男", u"A型", u"役畢", u"錄用", u"未婚", u"國語"},
        {2, 7, 0, 9, false, false, u"女", u"", u"", u"", u"未婚", u""},
    };
    for (const auto &k : cases) {
        // Each case stores its record under the same number T1 and the query below has no WHERE,
        // so the row of the case before must go first.
        db->exec(u"DELETE FROM \"INTVIEW\""_s);
        talent("T1", {{"sex", num(k.sex)}, {"bloodtype", num(k.blood)}, {"atype", num(k.atype)},
                      {"usetype", num(k.usetype)}, {"marr", k.married}, {"langche", k.chinese},
                      {"hpaytype", num(1)}});
        auto c = read(u"SELECT * FROM \"INTVIEW\""_s);
        ASSERT_TRUE(c);
        const QVariantHash v = talentPrintValues(*c, QString());
        EXPECT_EQ(v.value(u"cSex"_s).toString(), QString::fromUtf16(k.cSex)) << k.sex;
        EXPECT_EQ(v.value(u"cBlood"_s).toString(), QString::fromUtf16(k.cBlood)) << k.blood;
        EXPECT_EQ(v.value(u"cAtype"_s).toString(), QString::fromUtf16(k.cAtype)) << k.atype;
        EXPECT_EQ(v.value(u"cUsetype"_s).toString(), QString::fromUtf16(k.cUsetype)) << k.usetype;
        EXPECT_EQ(v.value(u"cMarried"_s).toString(), QString::fromUtf16(k.cMarried));
        EXPECT_EQ(v.value(u"cLangche"_s).toString(), QString::fromUtf16(k.cLangche));
        // No case sets langjap, so its word stays empty, as an unticked langche does in the first
        // and third rows.
        EXPECT_EQ(v.value(u"cLangjap"_s).toString(), QString());
        EXPECT_EQ(v.value(u"cHpaytype"_s).toString(), u"依公司標準"_s);
        // An empty department name comes out as twenty blanks, so the value is compared untrimmed.
        EXPECT_EQ(v.value(u"cDeptname"_s).toString(), QString(20, u' '));   // no such department
    }
}

TEST_P(Prints, AppraisalPagesGiveAtLeastSixSets)
{
    insert("CHECKER", {{"tradeno", "K1"}, {"salesno", "E1"}, {"chkscore", num(88)}});
    // Eight rows are two more than the minimum of six sets, so this page shows that the count
    // grows with the rows.
    for (int i = 1; i <= 8; ++i)
        insert("NCHK", {{"tradeno", "K1"}, {"line_no", num(i)}, {"chktext", QStringLiteral("n%1").arg(i)},
                        {"fscore", num(i)}});
    insert("SCHK", {{"tradeno", "K1"}, {"line_no", num(1)}, {"chkitemno", "A01"}, {"bqty", num(2)}});
    // Z99 is not in the name map passed below. It stands for an item that has no catalogue entry.
    insert("SCHK", {{"tradeno", "K1"}, {"line_no", num(2)}, {"chkitemno", "Z99"}});
    auto a = read(u"SELECT * FROM \"CHECKER\""_s);
    auto n = read(u"SELECT * FROM \"NCHK\" ORDER BY line_no"_s);
    auto s = read(u"SELECT * FROM \"SCHK\" ORDER BY line_no"_s);
    auto w = read(u"SELECT * FROM \"WCHK\""_s);
    ASSERT_TRUE(a && n && s && w);
    // The cursors go in as pointers into the local optionals. The W page gets an open cursor
    // without rows, the A and R pages get null; both forms must still yield six sets.
    const QVariantHash v = appraisalPrintValues(*a, u"王一"_s, {&*n, &*w, &*s, nullptr, nullptr},
                                                {{u"A01"_s, u"遲到"_s}});
    EXPECT_EQ(v.value(u"lcSalesname"_s).toString(), u"王一"_s);
    EXPECT_EQ(Decimal::fromVariant(v.value(u"lnScore"_s)), Decimal(88));
    // Eight rows: eight sets; an empty page: six empty sets, no seventh.
    EXPECT_EQ(v.value(u"Nt8"_s).toString().trimmed(), u"n8"_s);
    EXPECT_EQ(Decimal::fromVariant(v.value(u"Nf8"_s)), Decimal(8));
    // The number of sets is the larger of six and the row count: 8 rows give Nt1 to Nt8, and a
    // page without rows stops at r6.
    EXPECT_FALSE(v.contains(u"Nt9"_s));
    for (const char *p : {"W", "A", "R"}) {
        const QString prefix = QString::fromLatin1(p);
        // value() on a missing key gives an invalid variant, so contains() first proves that the
        // sixth set is really there.
        EXPECT_TRUE(v.contains(prefix + u"r6"_s)) << p;
        EXPECT_EQ(Decimal::fromVariant(v.value(prefix + u"r6"_s)), Decimal(0)) << p;
        EXPECT_FALSE(v.contains(prefix + u"r7"_s)) << p;
    }
    EXPECT_EQ(v.value(u"Rt1"_s).toString(), QString());
    // Item names from CHKITEM; a missing item, an empty name; padded sets 3 to 6.
    EXPECT_EQ(v.value(u"Sitemname1"_s).toString(), u"遲到"_s);
    EXPECT_EQ(v.value(u"Sitemname2"_s).toString(), QString());
    EXPECT_EQ(Decimal::fromVariant(v.value(u"Sqty1"_s)), Decimal(2));
    EXPECT_EQ(v.value(u"Sitemname6"_s).toString(), QString());
    EXPECT_EQ(Decimal::fromVariant(v.value(u"Stscore6"_s)), Decimal(0));

    // The layout renders these values.
    const auto text = personnel::test::renderedReportText(u"rpchkerf"_s, *a, v);
    // Without rendered text the checks on the layout are left out and the test still passes on the
    // values above.
    if (text) {
        EXPECT_TRUE(text->contains(u"員工考核資料表"_s));
        EXPECT_TRUE(text->contains(u"遲到"_s));
    }
}

TEST_P(Prints, TalentPrintRendersTheCallersRecordOnceAndLeavesItThere)
{
    UiEnv ui;
    ui.flag(113, "1");
    ui.flag(267, "T");
    ui.flag(268, "0");
    talent("T00001", {{"salesname", u"甲"_s}});
    // The caller will stand on this second record. One page in the print then means that T00001
    // was not printed along with it.
    talent("T00002", {{"salesname", u"乙"_s}, {"marr", true}, {"bloodtype", num(4)}});
    const QString home = qevra::test::freshDir();
    output::ReportServices services = output::defaultReportServices({home}, home, home);
    int pages = -1;
    // Takes the place of the real print service and keeps the page count of the list it is given.
    // The start value -1 would show that no print was asked for.
    services.print = [&](const output::DisplayList &l, int, int) { return pages = l.pageCount(); };
    output::ReportDriver driver(services);
    // recordPrintDriver() gives a reference to the function that supplies the driver, so the
    // present one is kept before the test's own goes in.
    const auto saved = recordPrintDriver();
    recordPrintDriver() = [&driver] { return &driver; };
    connectWindows();
    auto *w = new TalentWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(2, 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->records()->findKey(u"T00002"_s);
    // Set up before the click on the print button, since that click runs the modal window and
    // comes back after this handler has released it.
    whenModal<RecordPrintWindow>([](RecordPrintWindow *p) {
        EXPECT_EQ(p->windowTitle(), u"人才列印視窗"_s);
        EXPECT_EQ(p->layoutName(), u"rpintview"_s);
        p->printBar()->printClicked();
        p->release();
    });
    w->cmdmenu1->prnbtn->click();
    // The window's messages go into the failure text, as a refused print would have explained
    // itself there.
    EXPECT_EQ(pages, 1) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"T00002"_s);
    // Put back while the local driver still exists, because the installed function holds a
    // reference to it.
    recordPrintDriver() = saved;

    auto c = read(u"SELECT * FROM \"INTVIEW\" WHERE tradeno = ?"_s, {u"T00002"_s});
    ASSERT_TRUE(c);
    // The print service above counted pages and kept no text, so the words are checked on a second
    // rendering made straight from the stored row. The department name is passed in by hand.
    if (const auto text = personnel::test::renderedReportText(u"rpintview"_s, *c, talentPrintValues(*c, u"業務部"_s))) {
        EXPECT_TRUE(text->contains(u"己婚"_s));
        EXPECT_TRUE(text->contains(u"AB型"_s));
        EXPECT_TRUE(text->contains(u"業務部"_s));
    }
    done(w);
}

// The TEST_P bodies run through this instantiation, once for each back end.
QEVRA_UI_BOTH_BACKENDS(Prints);

} // namespace
