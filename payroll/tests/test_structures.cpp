// Salary structures (payex and its windows) and the batch update of
// standing items (the batch and saitemex), on both back ends.
#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "payroll/saitemexwindow.h"
#include "payroll/standingbatch.h"
#include "payroll/structurewindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/fit.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/textdelegate.h"
#include "ui/windowservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

class Structures : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"PAYEX", "SEQNO", "SITEM", "STERM", "SALES", "SAITEM", "DEPT", "JOBSITEM", "LABOR", "HEALTH",
                "RETLAB", "TAX"});
        views({"SITEM_SV", "SITEMA_SV", "SITEMB_SV", "PAYEX_SV"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("payex")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
    }
    QString counter()
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(u"payexseqno").trimmed() : QString();
    }
    QStringList structures()
    {
        QStringList out;
        auto c = db->selectTable(u"PAYEX", u"payexn");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"tradeno").trimmed() + u':' + c->text(u"struname").trimmed();
        return out;
    }
    PayexWindow *openStructures()
    {
        auto *w = new PayexWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 3));
        return w;
    }
};

TEST_P(Structures, NumbersProposedFromTheCounterWithThePrefixOfTheSetting)
{
    UiEnv ui;
    ui.flag(113, "1");   // no "continue?" question
    ui.flag(395, "0");   // serial
    ui.flag(394, "P");
    insert("SEQNO", {{"payexseqno", "P00012"}});
    insert("SITEM", {{"sitemno", "A01"}, {"itemtype", "+"}, {"itemname", "本薪"}});
    insert("SITEM", {{"sitemno", "B01"}, {"itemtype", "-"}, {"itemname", "勞保費"}});
    PayexWindow *w = openStructures();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("薪資結構管理系統"));
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("P00013"));
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(counter(), QStringLiteral("P00012"));   // undo leaves the counter

    ui.flag(394, "Q");
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("Q00013"));
    // Another station saves a structure meanwhile: this one gets the next number.
    db::Database *other = station();
    ASSERT_TRUE(db::getbotno(*other, u"SEQNO", u"payexseqno", u"Q", u"1"));
    w->struname->Text1->setText(QStringLiteral("行政人員"));
    // A deduction in an addition box is accepted; the name shows beside it.
    w->code(QStringLiteral("noa1"))->Text1->setText(QStringLiteral("B01"));
    w->code(QStringLiteral("noa3"))->Text1->setText(QStringLiteral("A01"));
    EXPECT_TRUE(w->code(QStringLiteral("noa1"))->Text1->valid());
    emit w->code(QStringLiteral("noa1"))->Text1->editingFinished();
    EXPECT_EQ(w->nameOf(QStringLiteral("noa1"))->value(), QStringLiteral("勞保費"));
    w->code(QStringLiteral("nob1"))->Text1->setText(QStringLiteral("ZZZ"));
    EXPECT_FALSE(w->code(QStringLiteral("nob1"))->Text1->valid());
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("此資料不在檔內"))) << ui.messages().last().toStdString();
    w->code(QStringLiteral("nob1"))->Text1->setText(QString());
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(counter(), QStringLiteral("Q00014"));   // advanced by one past the other station's
    EXPECT_EQ(structures(), QStringList{QStringLiteral("Q00014:行政人員")});
    auto stored = db->selectTable(u"PAYEX");
    stored->first();
    EXPECT_EQ(stored->text(u"noa1").trimmed(), QStringLiteral("B01"));
    EXPECT_EQ(stored->text(u"noa2").trimmed(), QString());   // a gap stays blank
    EXPECT_EQ(stored->text(u"noa3").trimmed(), QStringLiteral("A01"));
    EXPECT_EQ(w->nameOf(QStringLiteral("noa3"))->value(), QStringLiteral("本薪"));
    w->release();
}

TEST_P(Structures, ProposedNumberingNeverAdvancesTheCounter)
{
    UiEnv ui;
    ui.flag(113, "1");
    ui.flag(395, "1");
    ui.flag(394, "P");
    insert("SEQNO", {{"payexseqno", "P00012"}});
    PayexWindow *w = openStructures();
    for (int round = 0; round < 2; ++round) {
        w->cmdmenu1->newbtn->click();
        EXPECT_TRUE(w->fgetkey1->isEnabled());
        // The counter stays; the proposal moves above the number now on file.
        EXPECT_EQ(w->fgetkey1->value().trimmed(), round == 0 ? QStringLiteral("P00013") : QStringLiteral("P00014"));
        if (round == 1) {
            // The taken number typed by hand is refused.
            w->fgetkey1->Text1->setText(QStringLiteral("P00013"));
            EXPECT_FALSE(w->fgetkey1->Text1->valid());
            EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("此編號已存在檔內")));
            w->fgetkey1->Text1->setText(QStringLiteral("X1"));
        }
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(w->pcondflag(), 2);
        EXPECT_EQ(counter(), QStringLiteral("P00012"));
    }
    EXPECT_EQ(structures(), (QStringList{QStringLiteral("P00013:"), QStringLiteral("X1:")}));
    w->release();
}

// A counter behind the structures on file (a restore, an import, a hand
// edit) never proposes or stores a number already taken.
TEST_P(Structures, NumbersAboveTheStructuresOnFile)
{
    UiEnv ui;
    ui.flag(113, "1");
    ui.flag(395, "0");
    ui.flag(394, "P");
    insert("SEQNO", {{"payexseqno", "P00012"}});
    insert("PAYEX", {{"tradeno", "P00013"}, {"struname", "舊結構"}});
    PayexWindow *w = openStructures();
    w->cmdmenu1->newbtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("P00014"));
    w->struname->Text1->setText(QStringLiteral("新結構"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(structures(), (QStringList{QStringLiteral("P00013:舊結構"), QStringLiteral("P00014:新結構")}));
    EXPECT_EQ(counter(), QStringLiteral("P00014"));
    w->release();
}

TEST_P(Structures, ItemNamesShowWholeInTheWindowAndItsPicker)
{
    UiEnv ui;
    ui.flag(395, "1");   // typed numbers: the number box takes F2 while adding
    const QString longName = QStringLiteral("平日加班費(1.34)");
    insert("SITEM", {{"sitemno", "002"}, {"itemtype", "+"}, {"itemname", longName}});
    insert("SITEM", {{"sitemno", "013"}, {"itemtype", "-"}, {"itemname", "補充保費"}});
    insert("PAYEX", {{"tradeno", "000001"}, {"struname", "月薪人員"}, {"noa1", "002"}, {"noa2", "002"},
                     {"noa3", "002"}, {"nob1", "013"}, {"nob2", "013"}});
    PayexWindow *w = openStructures();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ui::GetKey *name = w->nameOf(QStringLiteral("noa1"));
    ASSERT_EQ(name->value().trimmed(), longName);
    EXPECT_GE(ui::textRoom(name->Text1), ui::widestPixels(name->Text1, {longName})) << "the structure window";
    QList<int> headings;   // each column of names keeps its heading above it
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == u"名    稱")
            headings << l->x();
    for (int col = 0; col < 4; ++col)
        EXPECT_TRUE(headings.contains(w->names[col * 10]->x())) << "column " << col;

    w->cmdmenu1->newbtn->click();
    int checked = 0;
    qevra::test::whenModal<ui::SelectionWindow>([&](ui::SelectionWindow *p) {
        QTableView *g = p->Showgrid1->Grid1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == u"科目名稱") {
                auto *names = static_cast<ui::TextDelegate *>(g->itemDelegateForColumn(c));
                QStringList shown;
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    shown << names->text(g->model()->index(r, c));
                EXPECT_EQ(shown, QStringList{c < 8 ? longName : QStringLiteral("補充保費")});
                EXPECT_GT(g->columnWidth(c), ui::widestPixels(g, shown)) << "picker column " << c;
                ++checked;
            }
        p->Showgrid1->cancel();
    });
    w->fgetkey1->Text1->setFocus();
    QTest::keyClick(w->fgetkey1->Text1, Qt::Key_F2);
    EXPECT_EQ(checked, 5);
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Another station changed the structure's name since this one read it: the
// save asks, naming the field with both values, and the preselected No
// keeps the other station's name.
TEST_P(Structures, AStructureNameAnotherStationChangedIsAskedAbout)
{
    UiEnv ui;
    ui.flag(113, "1");
    insert("PAYEX", {{"tradeno", "P00001"}, {"struname", "原名"}, {"noa1", "A01"}});
    PayexWindow *w = openStructures();
    w->cmdmenu1->editbtn->click();
    ASSERT_EQ(w->pcondflag(), 3);
    w->struname->Text1->setText(QStringLiteral("本站"));
    db::Database *other = station();
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE \"PAYEX\" SET struname = ? WHERE tradeno = ?"),
                            {QStringLiteral("他站"), QStringLiteral("P00001")}));
    w->cmdmenu1->savebtn->click();
    ASSERT_FALSE(ui.boxes.shown().isEmpty());
    EXPECT_TRUE(ui.boxes.shown().front().message.contains(QStringLiteral(":本站 本站,其他工作站 他站")))
        << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(ui.boxes.shown().front().defaultButton, button::No);
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(structures(), QStringList{QStringLiteral("P00001:他站")});
    w->release();
}

// ------------------------------------------------------------------ the batch

class Batch : public Structures {
protected:
    void SetUp() override
    {
        Structures::SetUp();
        if (!db)
            return;
        ui.emplace();
        setNmark(run(), u"", 290, u"SAL");
        setNmark(run(), u"", 329, u"ATT");
        setNmark(run(), u"", 353, u"LAB");
        setNmark(run(), u"", 356, u"HEA");
        setNmark(run(), u"", 359, u"TAX");
        setNmark(run(), u"2", 80, u"3");
        insert("LABOR", {{"line_no", "0001"}, {"laboinsu", num(30300)}, {"laboprice", num(758)}});
        QVariantMap h{{"line_no", "0001"}, {"healinsu", num(30300)}};
        for (int n = 0; n < 6; ++n)
            h.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), num(400 * (n + 1)));
        insert("HEALTH", h);
        QVariantMap t{{"line_no", "0001"}, {"taxdown", num(0)}, {"taxup", num(80000)}};
        for (int n = 0; n < 12; ++n)
            t.insert(n ? QStringLiteral("tcost%1").arg(n) : QStringLiteral("tcost"), num(1000 - 10 * n));
        insert("TAX", t);
        insert("STERM", {{"sitemno", "TAX"}, {"setupmk", false}});
        insert("SITEM", {{"sitemno", "OTH01"}, {"itemtype", "+"}, {"payprice", num(300)}});
        insert("PAYEX", {{"tradeno", "S01"}, {"noa1", "SAL01"}, {"noa2", "ATT"}, {"noa4", "OTH01"},
                         {"nob1", "LAB"}, {"nob2", "HEA"}, {"nob3", "TAX"}});
        insert("PAYEX", {{"tradeno", "S00"}, {"struname", "空白"}});
    }
    void employee(const char *no, const char *dept, QVariantMap more = {})
    {
        more.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        more.insert(QStringLiteral("salesname"), QStringLiteral("員工") + QString::fromLatin1(no));
        more.insert(QStringLiteral("deptno"), QString::fromLatin1(dept));
        QVariantMap base{{"salaryb", num(30000)}, {"laboinsu", num(30300)}, {"healinsu", num(30300)},
                         {"allbon", num(2000)}, {"allpre", true}, {"people1", num(2)}, {"people2", num(1)}};
        for (auto it = base.cbegin(); it != base.cend(); ++it)
            if (!more.contains(it.key()))
                more.insert(it.key(), it.value());
        insert("SALES", more);
    }
    void item(const char *no, const char *code, int price)
    {
        insert("SAITEM", {{"salesno", no}, {"sitemno", code}, {"payprice", num(price)}});
    }
    // "code=amount" of each employee's standing items, in code order.
    QMap<QString, QStringList> standing()
    {
        QMap<QString, QStringList> out;
        auto c = db->selectTable(u"SAITEM");
        for (c->first(); !c->eof(); c->skip())
            out[c->text(u"salesno").trimmed()] << c->text(u"sitemno").trimmed() + u'=' +
                                                       Decimal::fromVariant(c->value(u"payprice")).toString();
        for (QStringList &l : out)
            l.sort();
        return out;
    }
    StandingBatchResult runBatch(const char *dept, const char *from, const char *to, const char *tradeno)
    {
        return runStandingBatch(*db, {QString::fromLatin1(dept), QString::fromLatin1(from), QString::fromLatin1(to),
                                      QString::fromLatin1(tradeno)},
                                personnel::PricingSettings::fromRun());
    }
    std::optional<UiEnv> ui;
    std::vector<db::StatementCounts> counts;
};

const QStringList kFull{u"ATT=2000"_s, u"HEA=800"_s, u"LAB=758"_s, u"OTH01=300"_s, u"SAL01=30000"_s, u"TAX=980"_s};

TEST_P(Batch, ReplacesTheItemsOfTheRangeAndDepartmentByThePricedStructure)
{
    employee("E01", "D1");
    employee("E02", "D2", {{"allpre", false}});
    employee("E03", "D1", {{"people1", num(12)}});
    employee("E04", "D1", {{"people1", num(-1)}});
    employee("E09", "D1");   // outside the range
    item("E01", "OLD", 5);
    item("E02", "OLD", 5);
    item("E09", "OLD", 5);

    // A department: only its own employees.
    StandingBatchResult r = runBatch("D2", "E01", "E04", "S01");
    ASSERT_TRUE(r.saved()) << r.error.toStdString();
    EXPECT_EQ(r.employees, 1);
    QMap<QString, QStringList> s = standing();
    EXPECT_EQ(s.value(u"E01"_s), QStringList{u"OLD=5"_s});
    QStringList e02 = kFull;
    e02.replace(0, u"ATT=0"_s);   // allpre off
    EXPECT_EQ(s.value(u"E02"_s), e02);

    // Blank department: the whole range; items outside the structure removed.
    r = runBatch("", "E01", "E04", "S01");
    ASSERT_TRUE(r.saved()) << r.error.toStdString();
    EXPECT_EQ(r.employees, 4);
    s = standing();
    EXPECT_EQ(s.value(u"E01"_s), kFull);
    QStringList e03 = kFull;
    e03.replace(5, u"TAX=890"_s);   // 12 dependants: the column of 11
    EXPECT_EQ(s.value(u"E03"_s), e03);
    QStringList e04 = kFull;
    e04.replace(5, u"TAX=1000"_s);   // -1: the column of none
    EXPECT_EQ(s.value(u"E04"_s), e04);
    EXPECT_EQ(s.value(u"E09"_s), QStringList{u"OLD=5"_s});
    // Each such employee named in the end message.
    const QString message = r.messageZh();
    EXPECT_TRUE(message.startsWith(u"S資料存檔成功"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"E03"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"E04"_s)) << message.toStdString();
    EXPECT_FALSE(message.contains(u"E01"_s)) << message.toStdString();
    // New rows carry an empty date.
    auto c = db->selectTable(u"SAITEM");
    c->first();
    EXPECT_TRUE(c->value(u"datadate").toDate().isNull());

    // The tax item's condition with [00] on: 0, not the item default.
    ASSERT_TRUE(db->exec(u"UPDATE \"STERM\" SET setupmk = 1 WHERE sitemno = 'TAX'"_s));
    ASSERT_TRUE(runBatch("", "E01", "E01", "S01").saved());
    EXPECT_TRUE(standing().value(u"E01"_s).contains(u"TAX=0"_s));

    // A structure of blank codes removes every item.
    ASSERT_TRUE(runBatch("", "E01", "E09", "S00").saved());
    EXPECT_TRUE(standing().isEmpty());
}

TEST_P(Batch, BlankOrMissingStructureAndAFailedWriteChangeNothing)
{
    employee("E01", "D1");
    item("E01", "OLD", 5);
    const QMap<QString, QStringList> before = standing();
    for (const char *no : {"", "S99"}) {
        const StandingBatchResult r = runBatch("", "E01", "E09", no);
        EXPECT_EQ(r.outcome, StandingBatchResult::Outcome::NoStructure) << no;
        EXPECT_EQ(standing(), before);
    }
    // A write refused halfway: nothing changed, the message says so.
    employee("E02", "D1");
    db::Database *other = station();
    ASSERT_TRUE(db::test::refuseWrites(*other, u"saitemrefuse"_s, u"SAITEM"_s, {u"INSERT"_s}, u"NEW.salesno = 'E02'"_s));
    const StandingBatchResult r = runBatch("", "E01", "E09", "S01");
    EXPECT_EQ(r.outcome, StandingBatchResult::Outcome::WriteFailed);
    EXPECT_TRUE(r.messageZh().startsWith(u"S資料存檔不成功,請重新執行"_s));
    EXPECT_EQ(standing(), before);
}

TEST_P(Batch, StatementsStayFlatAsEmployeesGrow)
{
    auto statements = [&](int employees) {
        ASSERT_TRUE(db->exec(u"DELETE FROM \"SALES\""_s));
        for (int i = 0; i < employees; ++i) {
            const QByteArray no = QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            employee(no.constData(), "D1");
            item(no.constData(), "OLD", 1);
        }
        db->resetStatements();
        ASSERT_TRUE(runBatch("", "E0000", "E9999", "S01").saved());
        const db::StatementCounts n = db->statements();
        counts.push_back(n);
    };
    statements(3);
    statements(30);
    ASSERT_EQ(counts.size(), 2u);
    // Every statement, the writes too: rows go a few hundred to a statement.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[1].insert, 1);
    EXPECT_EQ(counts[1].del, 1);
    EXPECT_EQ(counts[1].update, 0);
    EXPECT_LE(counts[0].select, 12);
}

// ------------------------------------------------------------------ saitemex

TEST_P(Batch, TheWindowRunsOnceAndChecksTheEmployeeFunctionsEditRight)
{
    UiEnv &ui = *this->ui;
    employee("E01", "D1");
    employee("E02", "D2");
    item("E01", "OLD", 5);
    auto open = [&] {
        auto *w = new SaitemexWindow;
        w->openWindow(ui::StdForms::OpenArgs::other());
        return w;
    };
    // Without the edit right of (2, 1): refused, nothing changed.
    ui.flag(40, "1");
    ui.env._xur.reset(60, 200);
    ui.env._xur.set(2, 1, u"1110111111"_s);
    SaitemexWindow *w = open();
    EXPECT_EQ(w->windowTitle(), u"員工基本資料薪資項目整批更新設定"_s);
    EXPECT_EQ(w->windowSetName(), u"saltran"_s);
    EXPECT_EQ(w->pchoice_w1->xbeginno->text().trimmed(), u"E01"_s);
    EXPECT_EQ(w->pchoice_w1->xendno->text().trimmed(), u"E02"_s);
    w->tradeno->Text1->setText(u"S01"_s);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"使用權限不足,不可使用此功能"_s);
    EXPECT_EQ(standing().value(u"E01"_s), QStringList{u"OLD=5"_s});
    EXPECT_TRUE(w->isReleased());

    ui.env._xur.set(2, 1, u"1111111111"_s);
    w = open();
    w->okbtn->click();   // blank structure: refused, the window stays
    EXPECT_TRUE(ui.messages().last().contains(u"薪資結構"_s)) << ui.messages().last().toStdString();
    EXPECT_FALSE(w->isReleased());
    w->deptno->Text1->setText(u"D1"_s);
    w->tradeno->Text1->setText(u"S01"_s);
    w->okbtn->click();
    EXPECT_EQ(ui.messages().last(), u"資料存檔成功"_s);
    EXPECT_TRUE(w->isReleased());
    EXPECT_EQ(standing().value(u"E01"_s), kFull);
    EXPECT_FALSE(standing().contains(u"E02"_s));
}

QEVRA_UI_BOTH_BACKENDS(Structures);
QEVRA_UI_BOTH_BACKENDS(Batch);

} // namespace
