/*
 * Checks a save that meets another station's change to the same record. A record set and the
 * window's buttons edit one department, a second connection changes the same row, and the save
 * then has to bring both together. Answers queued beforehand settle the question about the clash
 * and the one about going on. Results are read from the table as well as from the window, so a
 * value that is only on show does not pass.
 */
#include "database/session.h"
#include "ui/cmdmenu.h"
#include "ui/recordset.h"
#include "testsupport/uifixture.h"

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

class SaveRetry : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
        tables({"DEPT"});
        views({"DEPT_V"});
        insert("DEPT", {{"deptno", "D01"}, {"deptname", QStringLiteral("人事部")}, {"charger", QStringLiteral("王")}});
        // A second department that nobody edits; it shows at the end that the save wrote to D01
        // alone.
        insert("DEPT", {{"deptno", "D02"}, {"deptname", QStringLiteral("業務部")}});
    }
    QString stored(const char *field, const char *deptno)
    {
        // The field name goes into the text as it is, so pass only fixed column names; the key is
        // bound.
        const auto c = db->query(QStringLiteral("SELECT %1 FROM \"DEPT\" WHERE deptno = ?").arg(QLatin1String(field)),
                                 {QString::fromLatin1(deptno)});
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QString();
    }
};

} // namespace

// The clerk edits a record another station changes meanwhile: the save asks
// about the field both changed; Yes stores the clerk's value, the clerk's
// other field and the other station's field all in the one save, and the
// window shows them.
TEST_P(SaveRetry, AFieldBothChangedIsAskedAndOneSaveStoresBothStationsChanges)
{
    UiEnv ui;
    db::DataSession session(*db);
    RecordSetSpec spec;
    spec.ptablename = QStringLiteral("dept_v");
    spec.pmainfield = QStringLiteral("deptno");
    spec.pviewdbf = true;
    RecordSet records(session, spec);
    ASSERT_TRUE(records.open());
    StdForms w(QStringLiteral("deptretry"));
    auto *bar = new CmdMenu(&w);
    bar->setRecords(&records);
    w.openWindow(StdForms::OpenArgs::other());
    ASSERT_TRUE(records.findKey(QStringLiteral("D01")));
    bar->editbtn->click();
    records.main()->setValue(u"deptname", QStringLiteral("總務部"));
    records.main()->setValue(u"remark", QStringLiteral("改組"));

    // Runs after the edit began, so the record still holds the old values: deptname was 人事部, is
    // 總務部 here and 財務部 there. Only this station changed remark and only the other changed charger,
    // so neither is asked about.
    ASSERT_TRUE(station()->exec(QStringLiteral("UPDATE \"DEPT\" SET deptname = ?, charger = ? WHERE deptno = ?"),
                                {QStringLiteral("財務部"), QStringLiteral("李"), QStringLiteral("D01")}));

    // Answers are used in order: Yes keeps this station's deptname, No declines to go on after the
    // save.
    ui.boxes.answer(button::Yes);
    ui.boxes.answer(button::No);
    bar->savebtn->click();
    ASSERT_EQ(ui.messages().size(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(ui.messages()[0].contains(QStringLiteral("deptname:本站 總務部,其他工作站 財務部")))
        << ui.messages()[0].toStdString();
    EXPECT_EQ(ui.messages()[1], QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(w.pcondflag(), 2);
    EXPECT_EQ(stored("deptname", "D01"), QStringLiteral("總務部"));
    EXPECT_EQ(stored("remark", "D01"), QStringLiteral("改組"));
    EXPECT_EQ(stored("charger", "D01"), QStringLiteral("李"));
    EXPECT_EQ(stored("deptname", "D02"), QStringLiteral("業務部"));
    EXPECT_EQ(records.main()->text(u"deptname"), QStringLiteral("總務部"));
    EXPECT_EQ(records.main()->text(u"charger"), QStringLiteral("李"));
    w.release();
}

QEVRA_UI_BOTH_BACKENDS(SaveRetry);
