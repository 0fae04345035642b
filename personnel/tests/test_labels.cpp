// Mailing labels: the list by range or income year, the label rows a count
// gives, plabbroc's rows and cancel, plabelc's print, preview and convert,
// and the paper choice of the adjust window.
#include "database/session.h"
#include "output/printbar.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "personnel/labels.h"
#include "personnel/labelwindows.h"
#include "personnel/personnelreportwindows.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/controls.h"
#include "ui/families.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::labels;
using qevra::personnel::test::num;
using qevra::ui::test::UiEnv;

namespace {

// Upper end of the employee range. It sorts after E1, E2 and E3, so paired with an empty start it
// takes in the whole seed.
const QString Z = QStringLiteral("ZZZZZZZZZZ");

// Seeds three employees with different add1 and add2 texts, so a label shows which address was
// used. Statement T1 belongs to year 0112 and covers E1 and E2; T2 belongs to 0111 and covers E3.
class Labels : public personnel::test::OrgTables {
protected:
    void seed() override
    {
        tables({"TAXLT", "TAXITEM"});
        person("E1", "王小明", "台北市一路1號", "台北市二路2號");
        person("E2", "李大華", "台中市三路3號", "台中市四路4號");
        person("E3", "張三", "高雄市五路5號", "高雄市六路6號");
        insert("TAXLT", {{"tradeno", "T1"}, {"tyear", "0112"}});
        insert("TAXLT", {{"tradeno", "T2"}, {"tyear", "0111"}});
        insert("TAXITEM", {{"tradeno", "T1"}, {"salesno", "E2"}, {"amounta", num(100)}});
        // A second row for E2 under the same statement: the year list has to fold the two into one
        // row.
        insert("TAXITEM", {{"tradeno", "T1"}, {"salesno", "E2"}, {"amounta", num(200)}});
        insert("TAXITEM", {{"tradeno", "T1"}, {"salesno", "E1"}, {"amounta", num(300)}});
        // E3 has a row only under T2, so a list for 0112 that ignored the year would show up by
        // including E3.
        insert("TAXITEM", {{"tradeno", "T2"}, {"salesno", "E3"}, {"amounta", num(400)}});
    }
    void person(const char *no, const char *name, const char *add1, const char *add2)
    {
        // fam is stored as 4 so that a list row reading 1 proves the count was not taken from
        // SALES.
        insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf8(name)}, {"add1", QString::fromUtf8(add1)},
                         {"add2", QString::fromUtf8(add2)}, {"areacode", "100"}, {"fam", num(4)}});
    }
    // Reads one field from each row as text. Walking moves the row position and the cursor comes
    // in const, so the loop runs on a local copy.
    static QStringList column(const db::Cursor &c, const char *field)
    {
        QStringList out;
        db::Cursor t = c;
        for (t.first(); !t.eof(); t.skip()) {
            const QVariant v = t.value(QString::fromLatin1(field));
            // Numbers are normalised before they become text, so expected values can be written
            // plainly as "1"; other values only lose their padding.
            out << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().normalized().toString() : v.toString().trimmed());
        }
        return out;
    }
    // Stands in for typing a count into the list. It leaves the cursor past the last row, and a
    // number that isn't in the list changes nothing.
    static void setCount(db::Cursor &list, const char *salesno, int count)
    {
        for (list.first(); !list.eof(); list.skip())
            if (list.text(u"salesno").trimmed() == QLatin1String(salesno))
                list.setValue(u"fam", QVariant::fromValue(Decimal(count)));
    }
};

TEST_P(Labels, ListByRangeOrIncomeYear)
{
    const reports::PersonnelReport all = labelList(*db, {QString(), Z, QString(), 1, 1});
    ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    EXPECT_EQ(column(all.table, "salesno"), (QStringList{"E1", "E2", "E3"}));
    EXPECT_EQ(column(all.table, "fam"), (QStringList{"1", "1", "1"})) << "one label each, whatever SALES holds";
    EXPECT_EQ(all.layout, QStringLiteral("lplabelt"));
    // One row per employee with a statement of the year; none for another year's.
    const reports::PersonnelReport year = labelList(*db, {QString(), Z, QStringLiteral("0112"), 2, 2});
    ASSERT_TRUE(year.error.isEmpty()) << year.error.toStdString();
    // E2 has two rows for 0112 (100 and 200) yet is listed once. E3 is inside the range but has a
    // statement only for 0111, so it drops out.
    EXPECT_EQ(column(year.table, "salesno"), (QStringList{"E1", "E2"}));
    EXPECT_EQ(column(year.table, "add2"), (QStringList{"台北市二路2號", "台中市四路4號"}));
    EXPECT_EQ(column(year.table, "tyear"), (QStringList{"0112", "0112"}));
    EXPECT_EQ(year.layout, QStringLiteral("lplabelc"));
    // The selection travels with the report as named values beside the table; the address choice
    // and the range end are checked here.
    EXPECT_EQ(year.values.value(QStringLiteral("nAddtype")).toInt(), 2);
    EXPECT_EQ(year.values.value(QStringLiteral("cEsalesno")).toString(), Z);
    // Equal bounds pick exactly one employee, which shows that both ends of the range are
    // inclusive.
    EXPECT_EQ(column(labelList(*db, {QStringLiteral("E2"), QStringLiteral("E2"), QString(), 1, 1}).table, "salesno"), QStringList{"E2"});
}

TEST_P(Labels, CountsGiveLabelRows)
{
    reports::PersonnelReport list = labelList(*db, {QString(), Z, QString(), 1, 1});
    setCount(list.table, "E1", 3);
    setCount(list.table, "E2", 0);
    const db::Cursor labels = labelRows(list.table);
    // Counts 3, 0 and the untouched 1 give 3 + 0 + 1 = 4 rows: E1 is repeated, E2 disappears and
    // E3 stays once.
    EXPECT_EQ(column(labels, "salesno"), (QStringList{"E1", "E1", "E1", "E3"}));
    EXPECT_EQ(column(labels, "add1").first(), QStringLiteral("台北市一路1號"));
    EXPECT_EQ(column(labels, "fam").first(), QStringLiteral("")) << "only the address fields are filled";
    // A cleared employee number gives none.
    for (list.table.first(); !list.table.eof(); list.table.skip())
        if (list.table.text(u"salesno").trimmed() == u"E3")
            list.table.setValue(u"salesno", QString());
    // E3 still has count 1, but its blank number removes it, so only E1's three rows are left.
    EXPECT_EQ(labelRows(list.table).rowCount(), 3);
}

// Adds report services that record instead of printing. A run of the window leaves its pages in
// printed or previewed, where a test can read them. The callbacks write to the fixture's members,
// so they are valid only while the fixture lives.
class LabelWindows : public Labels {
protected:
    void SetUp() override
    {
        Labels::SetUp();
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        // Keeps the latest pages and counts the calls, so a test can tell a second print from
        // pages left over from the first. The page count goes back to the caller as the result.
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed = l;
            ++prints;
            return l.pageCount();
        };
        rs.preview = [this](const output::DisplayList &l, const QString &, bool) { previewed = l; };
    }
    // Collects the text items of all pages. The separator keeps neighbouring items from running
    // together into a match that is on no label.
    QString pageText(const output::DisplayList &l) const
    {
        QStringList texts;
        for (const output::DisplayPage &p : l.pages)
            for (const output::DrawItem &it : p.items)
                if (it.kind == output::DrawItem::Text)
                    texts << it.text;
        return texts.join(u'|');
    }
    output::ReportServices rs;
    output::DisplayList printed, previewed;
    int prints = 0;
};

// Takes one window through print, cancel, preview and convert. The order matters: the later checks
// rely on prints staying at 1 after the first run.
TEST_P(LabelWindows, ListWindowInsertsAndCancels)
{
    UiEnv ui;
    connectWindows();
    auto *w = new LabelWindow(std::make_unique<output::ReportDriver>(rs));
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_FALSE(w->isReleased());
    // isVisibleTo asks whether the button would show if the window did, so the answer doesn't
    // depend on the window being on screen.
    EXPECT_FALSE(w->printBar()->button(QStringLiteral("exportbtn"))->isVisibleTo(w));
    // An inserted row prints with what was typed; E2 gets three labels.
    w->showList = [](LabelListDialog &d) {
        // Apart from the employee number, taken from column 0, cells are found by their heading,
        // so moving the other columns doesn't break the edit.
        auto *m = d.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data(Qt::EditRole).toString().trimmed() == u"E2")
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal).toString() == u"列印次數")
                        m->setData(m->index(r, c), QVariant::fromValue(Decimal(3)));
        d.insertRow();
        // Taken after the insert. With three seeded employees the new row is index 3; computed
        // earlier, it would point at E3 and overwrite that row.
        const int last = m->rowCount() - 1;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString h = m->headerData(c, Qt::Horizontal).toString();
            if (h == u"員工代號")
                m->setData(m->index(last, c), QStringLiteral("x9"));
            else if (h == u"員 工 姓 名")
                m->setData(m->index(last, c), QStringLiteral("新朋友"));
            else if (h == u"列印次數")
                m->setData(m->index(last, c), QVariant::fromValue(Decimal(1)));
        }
        EXPECT_EQ(m->index(last, 0).data(Qt::EditRole).toString().trimmed(), QStringLiteral("X9")) << "upper case";
        // The callback takes the place of a user at the dialog, so it has to close it itself;
        // accept or cancel decides what the run does next.
        d.accept();
    };
    w->printBar()->printClicked();
    EXPECT_EQ(w->cOkmark, QStringLiteral("1"));
    // E1 gives 1, E2 gives 3, E3 gives 1 and the typed X9 gives 1, together 6.
    EXPECT_EQ(w->lastLabelCount(), 6);
    ASSERT_EQ(prints, 1) << ui.messages().join(u',').toStdString();
    const QString text = pageText(printed);
    EXPECT_EQ(text.count(QStringLiteral("李大華")), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("新朋友")));
    EXPECT_TRUE(text.contains(QStringLiteral("台北市一路1號"))) << "the household address by default";
    EXPECT_FALSE(text.contains(QStringLiteral("台北市二路2號")));
    // The PDF is kept only when the variable names a folder, and only for SQLite, because the file
    // name is the same for both back ends and the second run would replace the first.
    if (const QByteArray keep = qgetenv("QEVRA_PERSONNEL_PDF_DIR"); !keep.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("/lplabelt.pdf"));
        output::writePdf(printed, QString::fromLocal8Bit(keep) + QStringLiteral("/lplabelt.pdf"));
    }

    // Cancel: mark "2", nothing printed.
    w->showList = [](LabelListDialog &d) { d.cancel(); };
    w->printBar()->printClicked();
    EXPECT_EQ(w->cOkmark, QStringLiteral("2"));
    // A cancelled run sets the count to -1 and doesn't keep the 6 of the run before.
    EXPECT_EQ(w->lastLabelCount(), -1);
    EXPECT_EQ(prints, 1);

    // A4 with the mailing address: two across; preview shows; convert prints nothing.
    w->showList = [](LabelListDialog &d) { d.accept(); };
    qobject_cast<ui::OpKey *>(w->input(QStringLiteral("paper")))->setValue(2);
    qobject_cast<ui::OpKey *>(w->input(QStringLiteral("address")))->setValue(2);
    w->printBar()->previewClicked();
    ASSERT_GE(previewed.pageCount(), 1);
    // Paper choice 2 changes the page itself to two labels across; the next check covers the
    // address choice, which is set separately.
    EXPECT_EQ(previewed.page.columns, 2);
    EXPECT_TRUE(pageText(previewed).contains(QStringLiteral("台北市二路2號"))) << pageText(previewed).toStdString();
    if (const QByteArray keep = qgetenv("QEVRA_PERSONNEL_PDF_DIR"); !keep.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("/lplabelc.pdf"));
        output::writePdf(previewed, QString::fromLocal8Bit(keep) + QStringLiteral("/lplabelc.pdf"));
    }
    w->printBar()->convertClicked();
    EXPECT_EQ(prints, 1);
    // Back to one label for each of the three employees: E2's count of 3 and the inserted X9
    // belonged to the first run's list and are not carried over.
    EXPECT_EQ(w->lastLabelCount(), 3);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(u',').toStdString();
    w->release();
}

TEST_P(LabelWindows, AdjustWindowChoosesThePaper)
{
    UiEnv ui;
    const auto *row = output::kit::adjustRow(personnelReportAdjustRows(), u"scr_plabelc");
    // The row is dereferenced just below, so the test has to stop here if the name isn't found.
    ASSERT_TRUE(row);
    ui::CustomisationWindow *w = output::kit::makeAdjustWindow(*row);
    w->openWindow(ui::StdForms::OpenArgs::other({QStringLiteral("plabelc")}));
    auto *choice = w->findChild<ui::OpKey *>(QStringLiteral("opkey2"));
    ASSERT_TRUE(choice);
    // The window opens on the first paper, so the layout name must change only after the choice is
    // set to 2.
    EXPECT_EQ(w->layoutName(), QStringLiteral("lplabelt"));
    choice->setValue(2);
    EXPECT_EQ(choice->option(2)->text(), QStringLiteral("A4 標籤紙"));
    EXPECT_EQ(w->layoutName(), QStringLiteral("lplabelc"));
    w->release();
    // scr_pagerange opens on 明細表.
    const auto *ages = output::kit::adjustRow(personnelReportAdjustRows(), u"scr_pagerange");
    ASSERT_TRUE(ages);
    ui::CustomisationWindow *a = output::kit::makeAdjustWindow(*ages);
    a->openWindow(ui::StdForms::OpenArgs::other({QStringLiteral("pagerange")}));
    EXPECT_EQ(a->layoutName(), QStringLiteral("rpagerange1"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("員工職等年齡統計表調整劃面"));
    a->release();
    // Pins the size of the adjust table; adding or removing a row means changing this number too.
    EXPECT_EQ(personnelReportAdjustRows().size(), 14);
    const auto *srv = output::kit::adjustRow(personnelReportAdjustRows(), u"scr_psalsrv");
    ASSERT_TRUE(srv);
    ui::CustomisationWindow *s = output::kit::makeAdjustWindow(*srv);
    // The title and option texts are already there after construction, so this window is never
    // opened and is deleted directly where the others are released.
    EXPECT_EQ(s->windowTitle(), QStringLiteral("課程評估意見調查表調整劃面"));
    EXPECT_EQ(s->options->option(1)->text(), QStringLiteral("福利委員明細表欄位名稱調整(Report]"));
    delete s;
}

// Reuses the label fixture with its recording services. The base class is given the variable's
// name and supplies dir, the folder the pictures go to.
class LabelShots : public qevra::ui::test::Shots<LabelWindows> {
protected:
    LabelShots() : Shots("QEVRA_PERSONNEL_SHOT") {}
};

// Pictures for a person to look at: QEVRA_PERSONNEL_SHOT names a folder.
TEST_P(LabelShots, Screenshots)
{
    UiEnv ui;
    connectWindows();
    ui.env._xformrgb = 14215660;
    auto *w = new LabelWindow(std::make_unique<output::ReportDriver>(rs));
    w->openWindow(ui::StdForms::OpenArgs::other());
    w->show();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/plabelc.png")));
    // Runs inside convertClicked below: the dialog is shown and grabbed, then accepted so that the
    // conversion can go on.
    w->showList = [&](LabelListDialog &d) {
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(dir + QStringLiteral("/plabbroc.png")));
        d.accept();
    };
    w->printBar()->convertClicked();
    w->release();
}

// TEST_P cases run only once their fixture is instantiated, so a new fixture needs its own line
// here.
QEVRA_UI_BOTH_BACKENDS(Labels);
QEVRA_UI_BOTH_BACKENDS(LabelWindows);
QEVRA_UI_BOTH_BACKENDS(LabelShots);

} // namespace
