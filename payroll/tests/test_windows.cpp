// The salary item window and its pickers and print, the item condition
// window, and the item detail reports, driven offscreen on both back ends.
#include "database/session.h"
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "payroll/itemdetail.h"
#include "payroll/itemreports.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermwindow.h"
#include "payroll/tests/payvalues.h"
#include "payroll/tests/reportfixture.h"
#include "payroll/windows.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/windowservices.h"
#include "ui/xbrowse.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

using namespace qevra;
using namespace qevra::payroll;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Fixture for the salary item window. The condition and report fixtures below derive from it and
// share its tables, views and helpers. Tests act through buttons and cursors and then read the
// tables back, to tell what is shown from what is stored.
class PayrollWindows : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SITEM", "STERM", "PAY", "PAYITEMA", "PAYITEMB", "PAYDOC", "SALES", "DEPT"});
        views({"SITEM_V", "SITEM_SV", "SITEMA_SV", "SITEMB_SV", "STERM_SV"});
        // The registry outlives a single test, so the windows are registered just the first time.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        // The function is called when a window asks for the database, so the window gets the db of
        // the running test.
        ui::windowServices().database = [this] { return db; };
    }
    // The kind is stored as given, so a test can put in a full-width sign or an unknown letter
    // that the window itself did not produce.
    void item(const char *code, const QString &kind, const QString &name = {}, int price = 0)
    {
        insert("SITEM", {{"sitemno", code}, {"itemtype", kind}, {"itemname", name}, {"payprice", num(price)}});
    }
    // code:kind:name of the stored items in code order.
    QStringList storedItems()
    {
        // Reads the table afresh and not the cursor of the window, so edits that were not saved do
        // not appear here.
        QStringList out;
        auto c = db->selectTable(u"SITEM", u"sitemn");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"sitemno").trimmed() + u':' + c->text(u"itemtype").trimmed() + u':' +
                       c->text(u"itemname").trimmed();
        return out;
    }
    // Walks the cursor of the window and leaves it on the last row. A caller that goes on to read
    // a field has to place the cursor with goTo() first.
    static QStringList shownCodes(db::Cursor *v)
    {
        QStringList out;
        for (int r = 0; r < v->rowCount(); ++r) {
            v->goTo(r);
            out << v->text(u"sitemno").trimmed();
        }
        return out;
    }
    // Rights have to be set before openWindow() to count while the window opens. With an empty
    // argument the window keeps the rights it gives itself.
    SitemWindow *openItems(const QString &rights = {})
    {
        auto *w = new SitemWindow;
        if (!rights.isEmpty())
            w->puserright = rights;
        w->openWindow(ui::StdForms::OpenArgs::other());
        return w;
    }
    // Goes to the neighbouring cell first. Selecting a cell that is already current changes
    // nothing, and it is the change into the code cell that brings the proposal.
    void enterCode(SitemWindow *w, int row)
    {
        w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(row, 1));
        w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(row, 0));
    }
};

TEST_P(PayrollWindows, ItemCodesInCapitalsProposedByPlaceAndBlankOnesDropped)
{
    UiEnv ui;
    item("A02", QStringLiteral("+"), QStringLiteral("加給"));
    SitemWindow *w = openItems();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("薪資項目建立"));
    // The item window shows its whole list at once, and its search button is hidden.
    EXPECT_FALSE(w->cmdmenu1->seabtn->isVisible());
    db::Cursor *v = w->rows();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    // 3 is the state while stored rows are being edited; a successful save brings it back to 2.
    // The tests read this flag to tell whether a save went through.
    ASSERT_EQ(w->pcondflag(), 3);
    w->xbrowse1->appendLine();
    v->setValue(u"sitemno", QStringLiteral("a01"));
    v->setValue(u"itemtype", QStringLiteral("＋"));
    // A02, a01 and the nine codes Z03 to Z11 make eleven rows, so the next one is the twelfth and
    // has index 11.
    for (int i = 3; i <= 11; ++i) {
        w->xbrowse1->appendLine();
        v->setValue(u"sitemno", QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    // A twelfth row without a code: entering its code cell proposes its place.
    w->xbrowse1->appendLine();
    v->setValue(u"itemname", QStringLiteral("第十二"));
    // The proposal is the place of the row in three digits: twelfth row, 012.
    enterCode(w, 11);
    v->goTo(11);
    EXPECT_EQ(v->text(u"sitemno"), QStringLiteral("012"));
    // A row whose code stays blank is dropped at save without a message.
    w->xbrowse1->appendLine();
    v->setValue(u"sitemno", QString());
    v->setValue(u"itemname", QStringLiteral("無代號"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    EXPECT_EQ(w->pcondflag(), 2);
    const QStringList s = storedItems();
    // Thirteen rows were in the window, and the one without a code was left out. The code typed as
    // a01 is stored as A01, while the full-width plus sign stays as it was typed.
    ASSERT_EQ(s.size(), 12);
    EXPECT_EQ(s.front(), QStringLiteral("012::第十二"));
    EXPECT_TRUE(s.contains(QStringLiteral("A01:＋:"))) << s.join(u' ').toStdString();
    EXPECT_FALSE(s.join(u' ').contains(QStringLiteral("無代號")));
    w->release();
}

TEST_P(PayrollWindows, ItemsUndoRestoresEveryRowAndATwiceUsedCodeIsRefused)
{
    UiEnv ui;
    item("A01", QStringLiteral("+"), QStringLiteral("本薪"));
    item("B01", QStringLiteral("-"), QStringLiteral("勞保"));
    SitemWindow *w = openItems();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    // Two rows are changed and one is added before the undo, so an undo that restores just the
    // current row would be noticed.
    v->goTo(0);
    v->setValue(u"itemname", QStringLiteral("改一"));
    v->goTo(1);
    v->setValue(u"itemname", QStringLiteral("改二"));
    w->xbrowse1->appendLine();
    v->setValue(u"sitemno", QStringLiteral("C01"));
    w->cmdmenu1->abortbtn->click();
    EXPECT_EQ(shownCodes(v), (QStringList{"A01", "B01"}));
    v->goTo(0);
    EXPECT_EQ(v->text(u"itemname").trimmed(), QStringLiteral("本薪"));
    v->goTo(1);
    EXPECT_EQ(v->text(u"itemname").trimmed(), QStringLiteral("勞保"));

    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    // Typed in small letters: it must be recognised as the B01 already on file, and the message
    // names the code in capitals.
    v->setValue(u"sitemno", QStringLiteral("b01"));
    v->setValue(u"itemname", QStringLiteral("第二個"));
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral(" B01 "))) << ui.messages().last().toStdString();
    EXPECT_EQ(w->pcondflag(), 3);                  // still editing, the rows kept
    EXPECT_EQ(v->rowCount(), 3);
    // The refusal comes before anything is written, so the table still has its two rows with their
    // old names.
    EXPECT_EQ(storedItems(), (QStringList{"A01:+:本薪", "B01:-:勞保"}));
    w->release();
}

TEST_P(PayrollWindows, AFailedItemSaveKeepsTheEdits)
{
    UiEnv ui;
    item("A01", QStringLiteral("+"), QStringLiteral("本薪"));
    db::Database *other = station();
    // Which statements are refused depends on the back end, but INSERT is among them in both
    // cases. The new row B01 therefore cannot be written, and the save has to fail.
    const QStringList refused = GetParam() == db::Backend::Postgres
                                    ? QStringList{QStringLiteral("INSERT"), QStringLiteral("UPDATE")}
                                    : QStringList{QStringLiteral("INSERT")};
    ASSERT_TRUE(db::test::refuseWrites(*other, QStringLiteral("sitemrefuse"), QStringLiteral("SITEM"), refused));
    SitemWindow *w = openItems();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    v->goTo(0);
    v->setValue(u"itemname", QStringLiteral("改名"));
    w->xbrowse1->appendLine();
    v->setValue(u"sitemno", QStringLiteral("B01"));
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔不成功!請重存!"));
    EXPECT_EQ(w->pcondflag(), 3);
    // The rename and the new row are both still in the window, so the user can try the save again.
    EXPECT_EQ(shownCodes(v), (QStringList{"A01", "B01"}));
    v->goTo(0);
    EXPECT_EQ(v->text(u"itemname").trimmed(), QStringLiteral("改名"));
    // The rename of A01 is not in the table either: when one row fails, the save leaves no part of
    // itself behind.
    EXPECT_EQ(storedItems(), QStringList{"A01:+:本薪"});
    w->cmdmenu1->abortbtn->click();
    w->release();
}

// Each picker shows its own share of the items: one lists them all, one the additions and one the
// deductions. Full-width signs count like the plain ones, and X01, whose kind is neither, appears
// in the full list alone.
TEST_P(PayrollWindows, PickersListByKind)
{
    UiEnv ui;
    item("A01", QStringLiteral("+"));
    item("A02", QStringLiteral("＋"));
    item("B01", QStringLiteral("－"));
    item("X01", QStringLiteral("x"));
    db::DataSession session(*db);
    ui::StdForms caller(QStringLiteral("caller"));
    caller.setSession(&session);
    auto listed = [&](const char *picker, const char *typed) {
        QStringList codes;
        // Queued before the call because openModal() does not return until the picker closes. The
        // timer fires inside its event loop, notes the codes and cancels, which gives the answer
        // NOSHOW.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<ui::SelectionWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            codes = shownCodes(w->cursor());
            w->Showgrid1->cancel();
        });
        const QString answer =
            ui::WindowRegistry::instance().openModal(QString::fromLatin1(picker), {QString::fromLatin1(typed), 5, 20}, &caller);
        EXPECT_EQ(answer, QStringLiteral("NOSHOW"));
        return codes;
    };
    EXPECT_EQ(listed("seeksitem", ""), (QStringList{"A01", "A02", "B01", "X01"}));
    EXPECT_EQ(listed("seeksitema", ""), (QStringList{"A01", "A02"}));
    // Text typed before the picker opens narrows the list.
    EXPECT_EQ(listed("seeksitema", "A02"), QStringList{"A02"});
    EXPECT_EQ(listed("seeksitemb", ""), QStringList{"B01"});
    EXPECT_EQ(listed("seeksitem", "Y"), QStringList{});
}

TEST_P(PayrollWindows, ItemPrintTakesTheRowsAsShownAndTheRightsOfTheItemWindow)
{
    UiEnv ui;
    ui.flag(40, "1");   // rights checked
    item("A01", QStringLiteral("+"), QStringLiteral("本薪"), 30000);
    item("B01", QStringLiteral("-"), QStringLiteral("勞保"));
    payroll::test::PrintCapture prints;
    output::ReportDriver &driver = prints.driver;
    // The driver function is shared by the payroll windows, and the one set here points at a local
    // object. It has to be put back before the test ends.
    const auto saved = payrollReportDriver();
    payrollReportDriver() = [&] { return &driver; };
    SitemWindow *w = openItems();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    // The new row is not saved before printing. It must still appear, since the print takes what
    // the window shows and not what the table holds.
    v->setValue(u"sitemno", QStringLiteral("C09"));
    v->setValue(u"itemname", QStringLiteral("未存新項"));
    v->goTo(1);
    v->markDeleted();   // B01, deleted and not saved
    w->cmdmenu1->prnClick();
    auto *r = qobject_cast<output::ReportWindow *>(w->cmdmenu1->printWindow.data());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
    r->printBar()->printClicked();
    r->release();
    const QString text = prints.texts();
    EXPECT_TRUE(text.contains(QStringLiteral("未存新項"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30,000"))) << text.toStdString();
    // B01 is still in the table but marked deleted in the window, so it must not be printed.
    EXPECT_FALSE(text.contains(QStringLiteral("勞保"))) << text.toStdString();
    w->cmdmenu1->abortbtn->click();
    w->release();

    // The print takes the rights of the item window: without its adjust right
    // no adjust button, without the export position no export button.
    w = openItems();
    // The zero is at the seventh position, the adjust right. The sixth, for the export, is still
    // 1, so that button stays.
    w->puserright = QStringLiteral("1111110111");
    w->cmdmenu1->prnClick();
    r = qobject_cast<output::ReportWindow *>(w->cmdmenu1->printWindow.data());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->puserright, QStringLiteral("1111110111"));
    EXPECT_TRUE(r->printBar()->button(QStringLiteral("prgsetbtn"))->isHidden());
    EXPECT_FALSE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
    r->release();
    // A window opened with the item window's rights string lacking position 6.
    w->puserright = QStringLiteral("1111101111");
    // Made directly and not through the print button, so the window has to be opened by hand. The
    // request names w, whose rights string now has its zero at position 6, and the export button
    // is hidden.
    r = qobject_cast<output::ReportWindow *>(makeItemPrint(ui::OpenRequest{QStringLiteral("psitem"), {}, w}));
    ASSERT_TRUE(r);
    r->openWindow(ui::StdForms::OpenArgs::other());
    EXPECT_TRUE(r->printBar()->button(QStringLiteral("exportbtn"))->isHidden());
    r->release();
    w->release();
    payrollReportDriver() = saved;
}

// ------------------------------------------------------------------ sterm

class StermWindows : public PayrollWindows {
protected:
    // Opens the window without a record chosen. With rows on file it stands on the first code,
    // with an empty table a test starts with the new button.
    StermWindow *openConditions()
    {
        auto *w = new StermWindow;
        w->openWindow(ui::StdForms::OpenArgs::other());
        return w;
    }
    // Counts the rows in the table itself, so a condition still being typed in the window is not
    // included.
    int conditions() { return int(db->selectTable(u"STERM")->rowCount()); }
};

TEST_P(StermWindows, RefusalsOfTheSaveAndTheFormulaCheck)
{
    UiEnv ui;
    ui.flag(113, "1");   // no "continue?" question
    item("A01", QStringLiteral("+"), QStringLiteral("本薪"));
    item("B03", QStringLiteral("-"), QStringLiteral("病假"));
    StermWindow *w = openConditions();
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("項目條件設定系統"));
    db::Cursor *m = w->records()->main();
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(Decimal::fromVariant(m->value(u"paytype")), Decimal(3));
    m->setValue(u"sitemno", QStringLiteral("B03"));   // as the key box leaves it
    // The cases run in one and the same editing session, so the fields pile up. Each case
    // therefore first takes back the setting that was refused before it, for example setupmk in
    // the second and prmark in the third.
    struct Case {
        QVariantMap fields;
        const char *message;   // empty: saved
    } cases[] = {
        {{{"setupmk", true}, {"setupi", "   "}}, "單位金額計算方式為公式,但未輸入公式,程式無法計算"},
        {{{"setupmk", false}, {"prmark", true}, {"tradeqty", num(0)}, {"qtysetup", ""}}, "單位金額以數量計,數量或公式應擇其一輸入"},
        {{{"prmark", false}, {"nmpymark", true}, {"nmallpy", true}}, "不足月金額發放方式,[29]或[30]只能擇其一"},
        {{{"nmallpy", false}, {"setupmk", true}, {"setupi", "(nA01+nA10)/240/2*"}}, "第19個字元"},
    };
    for (const Case &c : cases) {
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            m->setValue(it.key(), it.value());
        // The values went into the cursor behind the window's back, so the boxes are brought up to
        // date before the save.
        w->refresh();
        w->cmdmenu1->savebtn->click();
        // In the last case the formula has 18 characters and ends with a multiplication sign. The
        // error is reported at character 19, where the operand would have to follow.
        EXPECT_TRUE(ui.messages().last().contains(QString::fromUtf8(c.message))) << ui.messages().last().toStdString();
        EXPECT_EQ(w->pcondflag(), 1);
        // A refused save must leave the table empty and the window still adding, state 1.
        EXPECT_EQ(conditions(), 0);
    }
    // A name that is neither a variable nor an item: a warning, then saved.
    m->setValue(u"setupi", QStringLiteral("(nA01+nZZ1)/240*8*_xPn12"));
    w->refresh();
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("nZZ1"))) << ui.messages().last().toStdString();
    // The warning names just the unknown nZZ1: _xPn12 is a known variable and nA01 an item on
    // file. Unlike the four cases before it, this formula can be saved.
    EXPECT_FALSE(ui.messages().last().contains(QStringLiteral("_xPn12")));
    EXPECT_EQ(w->pcondflag(), 2);
    EXPECT_EQ(conditions(), 1);
    auto stored = db->selectTable(u"STERM");
    stored->first();
    // The test set the code and not the name. The save took the name from the salary item B03 and
    // shows it in the name box as well.
    EXPECT_EQ(stored->text(u"itemname").trimmed(), QStringLiteral("病假"));
    EXPECT_EQ(w->namebox->value(), QStringLiteral("病假"));

    // The key check while adding.
    w->cmdmenu1->newbtn->click();
    // Setting the text does not check it, so valid() is called by hand. B03 was stored a moment
    // ago, and adding it again must be refused.
    w->fgetkey1->Text1->setText(QStringLiteral("B03"));
    EXPECT_FALSE(w->fgetkey1->Text1->valid());
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("此編號已存在檔內"))) << ui.messages().last().toStdString();
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(StermWindows, EnablingRulesOfTheUnitOptionsAndTheSettingGates)
{
    UiEnv ui;
    ui.flag(240, "0");    // pay not in instalments: [32] closed
    setNmark(run(), u"2", 61, u"1");   // partial months computed: [29], [30] open
    StermWindow *w = openConditions();
    w->cmdmenu1->newbtn->click();
    // A field is either a tick box or an entry box. check() gives null for the latter, and the
    // lambda then asks box().
    auto enabled = [&](const char *field) {
        QWidget *c = w->check(QString::fromLatin1(field));
        return c ? c->isEnabled() : w->box(QString::fromLatin1(field))->isEnabled();
    };
    for (const char *f : {"setupmk", "daypay", "hourpay", "basepay", "fremark", "salesprice"})
        EXPECT_TRUE(enabled(f)) << f;
    EXPECT_FALSE(w->paytype->isEnabled());
    EXPECT_TRUE(enabled("nmpymark"));
    // [05] with an amount leaves [00] usable and closes [01]..[04].
    w->box(QStringLiteral("salesprice"))->setText(QStringLiteral("200"));
    // setText() does not move the focus, so the rule that runs on leaving the option is called by
    // hand.
    w->unitLeft(5);
    EXPECT_TRUE(enabled("setupmk"));
    for (const char *f : {"daypay", "hourpay", "basepay", "fremark"})
        EXPECT_FALSE(enabled(f)) << f;
    w->box(QStringLiteral("salesprice"))->setText(QStringLiteral("0"));
    // An amount of 0 counts as not filled in and frees the other options, so the next step can
    // type into daypay.
    w->unitLeft(5);
    // [01] with a factor closes [00] and the others.
    w->box(QStringLiteral("daypay"))->setText(QStringLiteral("1.5"));
    w->unitLeft(1);
    for (const char *f : {"setupmk", "hourpay", "basepay", "fremark", "salesprice"})
        EXPECT_FALSE(enabled(f)) << f;
    EXPECT_TRUE(enabled("daypay"));
    // The captions of the closed options grey with their boxes, the open one's stay.
    for (const char *f : {"hourpay", "basepay", "salesprice", "daypay"}) {
        // A field without captions would make the loop below pass without checking anything.
        ASSERT_FALSE(w->captions(QString::fromLatin1(f)).isEmpty()) << f;
        for (const QLabel *l : w->captions(QString::fromLatin1(f)))
            EXPECT_EQ(l->isEnabled(), QByteArray(f) == "daypay") << f << " " << l->text().toStdString();
    }
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/win-sterm.png"));
    w->box(QStringLiteral("daypay"))->setText(QString());
    // The formula tick box is closed as long as daypay has a factor, and a click on a disabled box
    // does nothing. The factor has to be cleared first.
    w->unitLeft(1);
    // [00] ticked closes [01]..[05] and opens the formula box.
    w->check(QStringLiteral("setupmk"))->click();
    for (const char *f : {"daypay", "hourpay", "basepay", "fremark", "salesprice"})
        EXPECT_FALSE(enabled(f)) << f;
    EXPECT_TRUE(w->box(QStringLiteral("setupi"))->isEnabled());
    w->cmdmenu1->abortbtn->click();
    // Viewing: nothing can be changed.
    EXPECT_FALSE(enabled("smark"));
    w->release();

    // The opposite settings, tried with a new window: the instalment box opens and keeps its
    // default of 3, and both options for partial months close.
    ui.flag(240, "1");
    setNmark(run(), u"2", 61, u"0");
    w = openConditions();
    w->cmdmenu1->newbtn->click();
    EXPECT_TRUE(w->paytype->isEnabled());
    EXPECT_EQ(w->paytype->value(), 3);
    EXPECT_FALSE(enabled("nmpymark"));
    EXPECT_FALSE(enabled("nmallpy"));
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(StermWindows, AFailedWriteKeepsTheRowInEditing)
{
    UiEnv ui;
    // The row goes in before updates are refused, and inserts stay allowed: what fails here is the
    // change of an existing condition.
    insert("STERM", {{"sitemno", "A01"}, {"salesprice", num(100)}, {"paytype", num(3)}});
    db::Database *other = station();
    ASSERT_TRUE(db::test::refuseWrites(*other, QStringLiteral("stermrefuse"), QStringLiteral("STERM"), {QStringLiteral("UPDATE")}));
    StermWindow *w = openConditions();
    db::Cursor *m = w->records()->main();
    w->cmdmenu1->editbtn->click();
    w->check(QStringLiteral("smark"))->click();
    // Shows that the click reached the cursor. Otherwise the same check after the failed save
    // would say nothing about edits being kept.
    EXPECT_TRUE(m->value(u"smark").toBool());
    w->cmdmenu1->savebtn->click();
    // The cause follows in brackets and differs between back ends, so just the fixed beginning is
    // compared.
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("存檔不成功!請檢查及重新輸入!("))) << ui.messages().last().toStdString();
    EXPECT_EQ(w->pcondflag(), 3);
    EXPECT_TRUE(m->value(u"smark").toBool());
    EXPECT_TRUE(w->check(QStringLiteral("smark"))->isChecked());
    w->cmdmenu1->abortbtn->click();
    w->release();
}

TEST_P(StermWindows, QueryByPartOfTheNameListsInNameOrder)
{
    UiEnv ui;
    // Codes and names sort differently on purpose. Two of the three names contain the character
    // searched for, one at the start and one in the middle.
    for (auto [code, name] : {std::pair{"A01", u"本薪加給"}, {"B03", u"病假"}, {"C01", u"加班費"}})
        insert("STERM", {{"sitemno", code}, {"itemname", QString::fromUtf16(name)}, {"paytype", num(3)}});
    StermWindow *w = openConditions();
    ASSERT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("A01"));
    QStringList listed;
    // The handlers are set before the click that opens each window, because that click does not
    // return until the window closes. The one for the result list is set inside the one for the
    // query, just before its OK button.
    qevra::test::whenModal<ui::QueryWindow>([&](ui::QueryWindow *q) {
        auto *name = q->findChild<ui::GetKey *>(QStringLiteral("getkey1"));
        ASSERT_TRUE(name);
        name->setValue(QStringLiteral("加"));
        qevra::test::whenModal<ui::BrowseWindow>([&](ui::BrowseWindow *b) {
            auto *m = b->Showgrid1->Grid1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                listed << m->index(r, 0).data().toString().trimmed();
            // The first line is picked. In name order that is C01; in code order it would have
            // been A01.
            b->Showgrid1->Grid1->setCurrentIndex(m->index(0, 0));
            b->Showgrid1->pick();
        });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(listed, (QStringList{"C01", "A01"}));   // 加班費 before 本薪加給
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("C01"));
    // A code typed in the query goes straight to its condition.
    qevra::test::whenModal<ui::QueryWindow>([&](ui::QueryWindow *q) {
        q->findChild<ui::FGetKey *>(QStringLiteral("fgetkey1"))->setValue(QStringLiteral("B03"));
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("B03"));
    // The chosen code is also left in the run variable cSitemno.
    EXPECT_EQ(run().value(u"cSitemno").toString().trimmed(), QStringLiteral("B03"));
    w->release();
}

// ------------------------------------------------------------------ reports

class ItemReports : public PayrollWindows {
protected:
    // Writes the head of a pay record without lines. The department of the report comes from here,
    // since line() does not store one.
    void pay(const char *tradeno, const char *salesno, QDate date, const char *dept)
    {
        insert("PAY", {{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", date}, {"deptno", dept},
                       {"deptname", QStringLiteral("部") + QLatin1String(dept)}});
    }
    // The table name decides the side: PAYITEMA for additions, PAYITEMB for deductions. Record
    // number, employee and date are repeated on the line and have to match those given to pay().
    void line(const char *table, const char *tradeno, const char *salesno, QDate date, const char *item, int price,
              const char *remark = "")
    {
        insert(table, {{"tradeno", tradeno}, {"salesno", salesno}, {"tradedate", date}, {"sitemno", item},
                       {"price", num(price)}, {"remark", remark}});
    }
    // Makes one text line per result row, so an expectation checks rows, order and sums together.
    // The date is written in a fixed form that does not follow the date mode.
    QStringList rows(const ItemDetailSelection &s)
    {
        QString err;
        auto c = itemDetailRows(*db, s, &err);
        EXPECT_TRUE(c) << err.toStdString();
        QStringList out;
        for (c->first(); c && !c->eof(); c->skip())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c->value(u"tradedate").toDate().toString(QStringLiteral("yyyyMMdd")),
                            c->text(u"salesno").trimmed(), c->text(u"deptno").trimmed(),
                            Decimal::fromVariant(c->value(u"price")).toString(0), c->text(u"salesname").trimmed());
        return out;
    }
};

TEST_P(ItemReports, GroupedSummedBoundsInclusiveAndOrdered)
{
    UiEnv ui;
    insert("SALES", {{"salesno", "E1"}, {"salesname", QStringLiteral("王一")}});
    insert("SALES", {{"salesno", "E2"}, {"salesname", QStringLiteral("李二")}});
    const QDate jan31(2024, 1, 31), feb29(2024, 2, 29), dec1(2023, 12, 1);
    pay("P1", "E1", jan31, "D2");
    pay("P2", "E1", jan31, "D2");   // a second record of the same date
    pay("P3", "E2", dec1, "D1");
    pay("P4", "E2", feb29, "D1");
    pay("P5", "E1", QDate(2024, 3, 1), "D2");   // after the period
    line("PAYITEMA", "P1", "E1", jan31, "A01", 1000);
    // Has a remark where the line of P1 has none. The two must still be added into one row, 1000 +
    // 250 = 1250.
    line("PAYITEMA", "P2", "E1", jan31, "A01", 250, "allowance");
    line("PAYITEMA", "P3", "E2", dec1, "A01", 700);
    line("PAYITEMA", "P4", "E2", feb29, "A01", 300);
    // Another item on the same record as the 300: it must not be added to it.
    line("PAYITEMA", "P4", "E2", feb29, "A02", 5);
    line("PAYITEMA", "P5", "E1", QDate(2024, 3, 1), "A01", 9);
    line("PAYITEMB", "P1", "E1", jan31, "B01", 40);
    // The dates, employees and departments at both ends of the ranges are ones that occur in the
    // data, so bounds that left out their own value would lose rows.
    ItemDetailSelection s{Side::Addition, QStringLiteral("A01"), dec1, feb29, QStringLiteral("E1"), QStringLiteral("E2"),
                          QStringLiteral("D1"), QStringLiteral("D2"), DetailOrder::ByDate};
    db->resetStatements();
    EXPECT_EQ(rows(s), (QStringList{"20231201 E2 D1 700 李二", "20240131 E1 D2 1250 王一", "20240229 E2 D1 300 李二"}));
    // Names and sums come with a single statement and without a lookup for each row.
    EXPECT_EQ(db->statements().total(), 1);
    s.order = DetailOrder::ByEmployee;
    // By employee first and by date within the employee: the two rows of E2 stand with December
    // before February.
    EXPECT_EQ(rows(s), (QStringList{"20240131 E1 D2 1250 王一", "20231201 E2 D1 700 李二", "20240229 E2 D1 300 李二"}));
    s.order = DetailOrder::ByDepartment;
    s.deptFrom = QStringLiteral("D2");
    EXPECT_EQ(rows(s), QStringList{"20240131 E1 D2 1250 王一"});
    s.deptFrom = QStringLiteral("D1");
    s.salesTo = QString();   // a cleared upper bound selects nothing
    EXPECT_EQ(rows(s), QStringList{});
    s.salesTo = QStringLiteral("E2");
    s.sitemno = QString();   // a blank item selects nothing, without a statement
    db->resetStatements();
    EXPECT_EQ(rows(s), QStringList{});
    EXPECT_EQ(db->statements().total(), 0);
    // The same selection on the other side reads PAYITEMB, where P1 has the one line of 40.
    s.side = Side::Deduction;
    s.sitemno = QStringLiteral("B01");
    EXPECT_EQ(rows(s), QStringList{"20240131 E1 D2 40 王一"});
}

TEST_P(ItemReports, ThePrintWindowRendersAPdfPageInDateOrderWhateverTheDateMode)
{
    UiEnv ui;
    run().engine.dateMode = datetext::Mode::MonthDayYear;
    insert("SALES", {{"salesno", "E1"}, {"salesname", QStringLiteral("王一")}});
    insert("DEPT", {{"deptno", "D1"}});
    // No pay record uses D9. It is still proposed as the upper bound, so that proposal comes from
    // the department file and not from the records.
    insert("DEPT", {{"deptno", "D9"}});
    item("A01", QStringLiteral("+"), QStringLiteral("本薪"));
    // 12/01/2023 sorts after 01/31/2024 as text; the report goes by the date.
    pay("P1", "E1", QDate(2024, 1, 31), "D1");
    pay("P2", "E1", QDate(2023, 12, 1), "D1");
    line("PAYITEMA", "P1", "E1", QDate(2024, 1, 31), "A01", 1000);
    line("PAYITEMA", "P2", "E1", QDate(2023, 12, 1), "A01", 700);
    output::DisplayList printedList;
    output::ReportServices rs;
    // Answers a request for settings with zeros of the length asked for, so the print does not
    // depend on stored marks.
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.dateMode = datetext::Mode::MonthDayYear;
    // Takes the place of a printer: it keeps the pages for the checks below and reports them as
    // printed.
    rs.print = [&](const output::DisplayList &l, int, int) {
        printedList = l;
        return l.pageCount();
    };
    output::ReportDriver driver(rs);
    auto *w = new ItemDetailWindow(Side::Addition, &driver);
    w->openWindow(ui::StdForms::OpenArgs::other());
    const output::ReportSelection sel = w->selection();
    // The period is proposed from the earliest and the latest pay date. Compared as text,
    // 01/31/2024 would have come first.
    EXPECT_EQ(sel.date(QStringLiteral("period_from")), QDate(2023, 12, 1));
    EXPECT_EQ(sel.date(QStringLiteral("period_to")), QDate(2024, 1, 31));
    EXPECT_EQ(sel.text(QStringLiteral("dept_to")).trimmed(), QStringLiteral("D9"));
    qobject_cast<QLineEdit *>(w->input(QStringLiteral("sitemno")))->setText(QStringLiteral("A01"));
    w->printBar()->printClicked();
    // An assert, because the next step reads the first page and needs it to be there.
    ASSERT_GE(printedList.pageCount(), 1);
    QStringList texts;
    for (const output::DrawItem &it : printedList.pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    const QString text = texts.join(u'|');
    EXPECT_LT(text.indexOf(QStringLiteral("12/01/2023")), text.indexOf(QStringLiteral("01/31/2024"))) << text.toStdString();
    // The total of the two lines, 1000 + 700, with the thousands separator.
    EXPECT_TRUE(text.contains(QStringLiteral("1,700"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("本薪"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("依日期"))) << text.toStdString();
    const QString pdf = qevra::test::freshDir(QStringLiteral("psitem")) + QStringLiteral("/rpsitem.pdf");
    QString err;
    EXPECT_EQ(output::writePdf(printedList, pdf, 1, 1, {}, &err), 1) << err.toStdString();
    // Keeps a copy of the PDF to look at when the variable names a target; normal runs skip it.
    if (const QByteArray keep = qgetenv("QEVRA_PSITEM_PDF"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    w->release();
}

// Each fixture has its own line here, since the instantiation of the base class does not reach the
// tests of the classes derived from it.
QEVRA_UI_BOTH_BACKENDS(PayrollWindows);
QEVRA_UI_BOTH_BACKENDS(StermWindows);
QEVRA_UI_BOTH_BACKENDS(ItemReports);

} // namespace
