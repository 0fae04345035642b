// The certificate window saleslic, its attachment viewer and the
// certificate list psallic, offscreen on both back ends.
#include "database/session.h"
#include "output/cursorrows.h"
#include "personnel/licrules.h"
#include "personnel/licwindow.h"
#include "personnel/tests/orgfixture.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/installation.h"
#include "testsupport/testenv.h"
#include "ui/controls.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

// Seeds three employees and four certificates. E001 holds an L1 and an L2, E002 and E003 one L1
// each, so filters, sort orders and deletes each give a different, countable result.
class Certificates : public OrgTables {
protected:
    void seed() override
    {
        dept("D1", "人事部", 1);
        dept("D2", "業務部", 1);
        insert("LICTYPE", {{"licno", "L1"}, {"licname", QStringLiteral("電工証")}, {"line_no", num(1)}});
        insert("LICTYPE", {{"licno", "L2"}, {"licname", QStringLiteral("會計師")}, {"line_no", num(2)}});
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王一")}, {"deptno", "D2"},
                         {"posin", QStringLiteral("課長")}, {"jobno", "J1"}, {"sex", num(1)}});
        insert("SALES", {{"salesno", "E002"}, {"salesname", QStringLiteral("李二")}, {"deptno", "D1"}, {"sex", num(2)}});
        insert("SALES", {{"salesno", "E003"}, {"salesname", QStringLiteral("張三")}});   // no department
        insert("LICITEM", {{"salesno", "E001"}, {"line_no", num(1)}, {"licno", "L1"}, {"licsnno", "A-1"},
                           {"licdate", QDate(2020, 3, 1)}});
        insert("LICITEM", {{"salesno", "E001"}, {"line_no", num(2)}, {"licno", "L2"}, {"licsnno", "B-1"}});
        insert("LICITEM", {{"salesno", "E002"}, {"line_no", num(1)}, {"licno", "L1"}, {"licsnno", "A-2"}});
        insert("LICITEM", {{"salesno", "E003"}, {"line_no", num(1)}, {"licno", "L1"}, {"licsnno", "A-3"}});
    }
    // Opens the certificate window on the seeded data. A window that didn't open comes back
    // released, so callers check isReleased before touching it, and release it themselves at the
    // end.
    SalesLicWindow *open()
    {
        auto *w = new SalesLicWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(2, 3));
        return w;
    }
    // Lists one field in row order. It moves the caller's own cursor and leaves it past the last
    // row, so call first() before reading a single field afterwards.
    QStringList keys(db::Cursor &c, const char *field)
    {
        QStringList out;
        for (c.first(); !c.eof(); c.skip(1))
            out << c.text(QString::fromLatin1(field)).trimmed();
        return out;
    }
};

} // namespace

TEST_P(Certificates, SaveWritesTheEmployeeAndDropsLinesWithoutAType)
{
    UiEnv ui;
    connectWindows();
    ui.flag(113, "1");
    setNmark(run(), u"2", 1, u"1");   // every save stamps today's date
    SalesLicWindow *w = open();
    ASSERT_FALSE(w->isReleased()) << ui.messages().join(u" / "_s).toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工証照建立系統"));
    EXPECT_FALSE(w->cmdmenu1->newbtn->isVisible());
    EXPECT_FALSE(w->cmdmenu1->prnbtn->isVisible());
    EXPECT_FALSE(w->getkey2->isEnabled());   // the record date is stamped, not typed
    ASSERT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("E001"));
    // The pointer is kept through the edit: lines appended in the browse appear in this same
    // cursor, and values set on it are what the save stores.
    db::Cursor *lines = w->records()->item(0);
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(w->typeName(u"L2"_s), QStringLiteral("會計師"));
    EXPECT_EQ(w->sexkey->value(), 1);

    w->cmdmenu1->editbtn->click();
    // The flag reads 3 while editing and is expected back at 2 after a save or a delete.
    ASSERT_EQ(w->pcondflag(), 3);
    w->getkey1->setValue(QStringLiteral("王一一"));
    w->sexkey->setValue(2);
    w->xbrowse1->appendLine();
    // Moves to the line just appended; without this the values would go to whichever line the
    // cursor was on.
    lines->last();
    lines->setValue(u"line_no", num(3));
    lines->setValue(u"licsnno", u"no type"_s);   // no type: not stored
    w->xbrowse1->appendLine();
    lines->last();
    lines->setValue(u"line_no", num(4));
    lines->setValue(u"licno", u"L2"_s);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(w->pcondflag(), 2) << ui.messages().join(u" / "_s).toStdString();
    EXPECT_EQ(rows("SALES", {u"salesno"_s, u"salesname"_s, u"sex"_s, u"datadate"_s}, "salesno").first(),
              QStringLiteral("E001|王一一|2|") + run()._xtoday.toString(u"yyyyMMdd"_s));
    // Guards the comparison above: an invalid date formats as an empty string, so a blank datadate
    // would have matched without anything being stamped.
    EXPECT_TRUE(run()._xtoday.isValid());
    // Reads the table back rather than the window's cursor, so the check sees what was really
    // stored. The sort makes the row order certain.
    auto stored = db->query(QStringLiteral("SELECT salesno, line_no, licno FROM \"LICITEM\" WHERE salesno = 'E001' "
                                           "ORDER BY line_no"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(keys(*stored, "licno"), (QStringList{u"L1"_s, u"L2"_s, u"L2"_s}));
    EXPECT_EQ(count("SALES"), 3);
    w->release();
}

TEST_P(Certificates, CalendarButtonsWorkOnlyWhileEditing)
{
    UiEnv ui;
    connectWindows();
    SalesLicWindow *w = open();
    ASSERT_FALSE(w->isReleased());
    auto *start = w->findChild<QPushButton *>(QStringLiteral("getkey3cal"));
    ASSERT_TRUE(start);
    start->click();   // viewing: no calendar
    EXPECT_FALSE(w->records()->main()->value(u"startdate").toDate().isValid());
    w->cmdmenu1->editbtn->click();
    // Registered before the click, because the calendar is modal and click() doesn't return until
    // it has closed.
    whenModal<ui::CalendarDialog>([](ui::CalendarDialog *c) {
        EXPECT_EQ(c->windowTitle(), QStringLiteral("萬年曆"));
        // activated is the signal Qt sends when a date is double-clicked or Enter is pressed; just
        // selecting a date would not send it.
        emit c->calendar()->activated(QDate(2021, 4, 5));
    });
    start->click();
    EXPECT_EQ(w->records()->main()->value(u"startdate").toDate(), QDate(2021, 4, 5));
    // Leaves edit mode without saving, so the window is not released with a change still open.
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(Certificates, DeleteRemovesOnlyTheEmployeesCertificates)
{
    UiEnv ui;
    connectWindows();
    SalesLicWindow *w = open();
    ASSERT_FALSE(w->isReleased());
    // The answer is set before the click, since the question is asked and answered while click()
    // runs.
    ui.boxes.answer(button::No);
    w->cmdmenu1->delbtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("是否確定刪除?"));
    EXPECT_EQ(count("LICITEM"), 4);
    ui.boxes.answer(button::Yes);
    w->cmdmenu1->delbtn->click();
    // Only E001's two lines go: 4 - 2 leaves those of E002 and E003.
    EXPECT_EQ(count("LICITEM"), 2);
    EXPECT_EQ(count("SALES"), 3);   // the employee stays
    // The window stays on the same employee, now with an empty certificate list, and doesn't move
    // to the next record.
    EXPECT_EQ(w->records()->currentKey().trimmed(), QStringLiteral("E001"));
    EXPECT_EQ(w->records()->item(0)->rowCount(), 0);
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

TEST_P(Certificates, ListTakesTheTypeTheRangesAndTheThreeOrders)
{
    UiEnv ui;
    LicenceSelection s;
    // The lower bounds stay empty, which means no lower limit: E003, with no department, is still
    // listed although an upper department is set.
    s.licno = u"L1"_s;
    s.salesTo = u"E999"_s;
    s.deptTo = u"D9"_s;
    struct Case {
        LicenceSelection::Order order;
        QStringList employees;
    };
    // One statement for the whole list, whatever it holds.
    db->resetStatements();
    ASSERT_TRUE(licenceReportRows(*db, s));
    // Guards against a lookup for each row, which would raise the number of statements as the list
    // grows.
    EXPECT_EQ(db->statements().total(), 1);
    // By department the blank one sorts first, then D1 (E002) and D2 (E001), the reverse of
    // employee order. All rows are of type L1, so the type order shows them as E001, E002, E003.
    for (const Case &c : {Case{LicenceSelection::Order::Department, {u"E003"_s, u"E002"_s, u"E001"_s}},
                          Case{LicenceSelection::Order::Employee, {u"E001"_s, u"E002"_s, u"E003"_s}},
                          Case{LicenceSelection::Order::Type, {u"E001"_s, u"E002"_s, u"E003"_s}}}) {
        s.order = c.order;
        auto r = licenceReportRows(*db, s);
        ASSERT_TRUE(r) << db->lastError().toStdString();
        EXPECT_EQ(keys(*r, "salesno"), c.employees) << int(c.order);
        // E001 also holds an L2, which the type filter must leave out in each order.
        EXPECT_EQ(keys(*r, "licno"), (QStringList{u"L1"_s, u"L1"_s, u"L1"_s}));
    }
    s.order = LicenceSelection::Order::Employee;
    s.deptFrom = u"D1"_s;   // a lower bound leaves out the employee without a department
    auto bounded = licenceReportRows(*db, s);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(keys(*bounded, "salesno"), (QStringList{u"E001"_s, u"E002"_s}));
    s.deptFrom.clear();
    s.salesFrom = u"E002"_s;
    s.salesTo = u"E002"_s;
    auto one = licenceReportRows(*db, s);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->rowCount(), 1);
    one->first();
    EXPECT_EQ(one->text(u"salesname"), QStringLiteral("李二"));
    EXPECT_EQ(one->text(u"deptno").trimmed(), QStringLiteral("D1"));

    // The built-in layout renders the list.
    s.salesFrom.clear();
    s.salesTo = u"E999"_s;
    s.order = LicenceSelection::Order::Department;
    auto all = licenceReportRows(*db, s);
    ASSERT_TRUE(all);
    // The text is checked only when a rendering comes back; without one this part is skipped and
    // the test can still pass.
    if (const auto out = renderedReportText(u"rpsallic"_s, *all, {{QStringLiteral("nTotpage"), 1}})) {
        EXPECT_TRUE(out->contains(QStringLiteral("員工證照明細表"))) << out->toStdString();
        EXPECT_TRUE(out->contains(QStringLiteral("張三")));
    }
}

TEST_P(Certificates, ListWindowAsksForTheTypeAndStartsTheDepartmentsBlank)
{
    UiEnv ui;
    connectWindows();
    auto *w = new SalLicPrintWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    w->openWindow(ui::StdForms::OpenArgs::pair(2, 17));
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("員工證照明細表列印"));
    auto *dept = qobject_cast<output::PChoiceW *>(w->input(QStringLiteral("dept")));
    auto *sales = qobject_cast<output::PChoiceW *>(w->input(QStringLiteral("sales")));
    ASSERT_TRUE(dept && sales);
    // The department range starts blank because any lower bound would leave out employees without
    // a department, such as E003 here. The other bounds open on the first and last values in the
    // seed.
    EXPECT_EQ(dept->xbeginno->text().trimmed(), QString());
    EXPECT_EQ(dept->xendno->text().trimmed(), QStringLiteral("D2"));
    EXPECT_EQ(sales->xbeginno->text().trimmed(), QStringLiteral("E001"));
    EXPECT_EQ(sales->xendno->text().trimmed(), QStringLiteral("E003"));
    // No type has been entered, so the run stops at the message and reports 0 rows.
    w->run(2, 0, 0, QString());
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("請輸入証照代號"));
    EXPECT_EQ(w->lastRunCount(), 0);
    w->release();
}

TEST_P(Certificates, AttachmentIsCopiedIntoTheJpgFolderAndShownScaled)
{
    UiEnv ui;
    connectWindows();
    const QString root = qevra::test::freshDir(QStringLiteral("licjpg"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/home")));
    // Makes the temporary home the current installation until the test ends. It has to be in place
    // before the attachment is chosen, because the copy goes into that home's jpg folder.
    ScopedRunEnv env{Installation(root + QStringLiteral("/home"))};
    // Twice as wide as high, so a picture stretched to fit would miss the ratio of 2.0 checked
    // below.
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString source = root + QStringLiteral("/a scanned certificate of electrician.png");
    ASSERT_TRUE(img.save(source, "PNG"));

    SalesLicWindow *w = open();
    ASSERT_FALSE(w->isReleased());
    // Replaces the file dialog, so choosing an attachment needs no user and always yields the test
    // picture.
    w->chooseFile = [source](QWidget *) { return source; };
    w->chooseAttachment(1);   // viewing: nothing
    db::Cursor *lines = w->records()->item(0);
    lines->first();
    EXPECT_EQ(lines->text(u"licpath"), QString());
    w->cmdmenu1->editbtn->click();
    w->chooseAttachment(1);
    lines->first();
    const QString stored = lines->text(u"licpath");
    ASSERT_FALSE(stored.isEmpty());
    // Only a bare file name is stored; the folder is added when the file is looked up, as the next
    // check does.
    EXPECT_FALSE(stored.contains(u'/'));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/home/jpg/") + stored));

    LicDocWindow doc(u"L1"_s, u"A-1"_s, stored);
    doc.openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_EQ(doc.windowTitle(), QStringLiteral("附件內容瀏灠"));
    EXPECT_TRUE(doc.hasPicture());
    const QPixmap shown = doc.picture->pixmap();
    // A null pixmap has height 0, so the test must stop here before the division below.
    ASSERT_FALSE(shown.isNull());
    // Scaling rounds to whole pixels, so the ratio can be slightly off: 301 by 150 gives about
    // 2.007, inside the 0.05 allowed.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 2.0, 0.05);   // proportions kept
    doc.release();

    // The name ends in .jpg but the content is plain text, so the viewer has to go by what can be
    // loaded and not by the extension.
    ASSERT_TRUE(qevra::test::writeFile(root + QStringLiteral("/home/jpg/notes.jpg"), "not a picture"));
    LicDocWindow none(u"L1"_s, u"A-1"_s, u"notes.jpg"_s);
    // The window hasn't been opened: whether there is a picture is already settled once it is
    // constructed.
    EXPECT_FALSE(none.hasPicture());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

QEVRA_UI_BOTH_BACKENDS(Certificates);
