// The pay record's query, browse and pick windows and its small dialogs,
// driven offscreen on both back ends.
#include "database/database.h"
#include "database/session.h"
#include "payroll/paydialogs.h"
#include "payroll/paypickers.h"
#include "payroll/tests/payvalues.h"
#include "payroll/windows.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QTest>

#include <QLineEdit>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::payroll::test::num;

// Fixture for the pickers. The tests reach a window in two ways: open() takes one they construct
// themselves and opens it at once, while openNamed() builds one through the registry and leaves
// the opening to the test.
class PayPickers : public qevra::ui::test::StoreTest {
protected:
    // Needs db to be connected already, since it creates tables, inserts rows and ends by building
    // the session on *db.
    void prepare() override
    {
        tables({"PAY", "SALES", "DEPT"});
        views({"PAY_SV"});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}});
        // Numbers, employees and pay dates in different orders.
        record("P0010", "E1", QDate(2024, 3, 5), "100");
        // By pay date the order is P0013, P0011, P0012, P0010, so a list that falls back to number
        // or insertion order cannot pass for one sorted by date.
        record("P0011", "E2", QDate(2023, 12, 5), "200");
        record("P0012", "E1", QDate(2024, 1, 5), "300");
        record("P0013", "E1", QDate(2023, 11, 5), "400");
        // The registry is one instance shared by all tests of the process while prepare() belongs
        // to a single test, so registration happens only if payfmt is not there yet.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("payfmt")))
            payroll::registerWindows();
        ui = std::make_unique<UiEnv>();
        session = std::make_unique<db::DataSession>(*db);
    }
    void TearDown() override
    {
        // The session works on *db, so it goes before the base class tears the store down.
        session.reset();
        ui.reset();
        StoreTest::TearDown();
    }
    void record(const char *no, const char *who, QDate paid, const char *net)
    {
        // Every record gets the same pmonth whatever its pay date, so tradedate alone tells the
        // periods apart.
        insert("PAY", {{"tradeno", no}, {"salesno", who}, {"tradedate", paid}, {"pmonth", "202401"}, {"tamount", num(net)}});
    }
    template <typename W>
    W *open(W *w, QVariantList args = {})
    {
        // The session is set before the window opens, so that its cursors can be reached during
        // opening.
        w->setSession(session.get());
        w->openWindow(ui::StdForms::OpenArgs::other(std::move(args)));
        return w;
    }
    ui::StdForms *openNamed(const QString &name, QVariantList args = {})
    {
        // A second call replaces the holder of the first. The window is only built here; the
        // caller must still run openWindow, and gets nullptr if the name has no factory.
        holder = std::make_unique<ui::StdForms>(QStringLiteral("stdforms"));
        holder->setSession(session.get());
        ui::WindowRegistry &reg = ui::WindowRegistry::instance();
        // replaceWindow hands back the factory it displaces, which is how the registered one is
        // obtained. It is put back at once, otherwise the name would stay empty for later tests.
        const ui::WindowRegistry::Factory f = reg.replaceWindow(name, {});
        reg.replaceWindow(name, f);
        return f ? f(ui::OpenRequest{name, args, holder.get()}) : nullptr;
    }
    std::unique_ptr<UiEnv> ui;
    std::unique_ptr<db::DataSession> session;
    std::unique_ptr<ui::StdForms> holder;
};

TEST_P(PayPickers, CopyAnswerAndItsExclusiveChoices)
{
    auto *d = open(new CopyPayDialog);
    // The answer has fixed positions: Y, ten characters for the number, then Y or N for the
    // standing items. P0012 is therefore followed by five blanks.
    EXPECT_EQ(d->answer(), u"Y          N"_s);
    d->fgetkey1->Text1->setText(u"P0012"_s);
    EXPECT_FALSE(d->chkbox1->isEnabled()) << "a number rules out the standing items";
    EXPECT_EQ(d->answer(), u"YP0012     N"_s);
    // Emptying the number must give the standing items back, or the user could not change from one
    // choice to the other.
    d->fgetkey1->Text1->setText(QString());
    EXPECT_TRUE(d->chkbox1->isEnabled());
    d->chkbox1->setChecked(true);
    EXPECT_FALSE(d->fgetkey1->isEnabled());
    EXPECT_EQ(d->answer(), u"Y          Y"_s);
    d->cancelbtn->click();
    // After Cancel the value is a single blank, not an answer starting with Y.
    EXPECT_EQ(d->pkeyvalue, u" "_s);
}

TEST_P(PayPickers, PeriodDialogStartsAtTheWorkMonth)
{
    // A day in the middle of a leap-year February shows that both ends are derived: the 1st and
    // the 29th.
    ui->env._xtoday = QDate(2024, 2, 15);
    // With the flag at 0 the work period is expected to be the actual current date twice, not the
    // date set in _xtoday.
    const QString now = ui->env.dateText(QDate::currentDate());
    struct Case {
        const char *separate;
        QString work;
    };
    for (const Case &c : {Case{"0", now + now}, Case{"1", ui->env.dateText(QDate(2024, 2, 1)) + ui->env.dateText(QDate(2024, 2, 29))}}) {
        SCOPED_TRACE(c.separate);
        // The flag is set before the dialog is created, and each round makes a new dialog, so each
        // value is seen from the start.
        setNmark(ui->env, u"2", 103, QString::fromLatin1(c.separate));
        auto *d = open(new PeriodDialog);
        EXPECT_EQ(d->pchoice_x2->isVisibleTo(d), QString::fromLatin1(c.separate) == u"1");
        const QString a = d->answer();
        // One Y and four dates of ten characters: the pay period first, then the work period.
        EXPECT_EQ(a.size(), 41);
        EXPECT_EQ(a, u'Y' + ui->env.dateText(QDate(2024, 2, 1)) + ui->env.dateText(QDate(2024, 2, 29)) + c.work);
        d->okbtn->click();
    }
    // What is typed comes back, a reversed period too.
    auto *d = open(new PeriodDialog);
    d->pchoice_x1->xbeginno->setValue(QDate(2024, 3, 31));
    d->pchoice_x1->xendno->setValue(QDate(2024, 3, 1));
    // Skipping the Y, the next twenty characters are the pay period. 31 March stays in front of 1
    // March, so the dialog does not swap the ends.
    EXPECT_EQ(d->answer().mid(1, 20), ui->env.dateText(QDate(2024, 3, 31)) + ui->env.dateText(QDate(2024, 3, 1)));
    d->release();
}

TEST_P(PayPickers, QueryNumberWinsAndTheListGoesByPayDate)
{
    auto *w = dynamic_cast<ui::QueryWindow *>(openNamed(u"payfmt"_s));
    ASSERT_TRUE(w);
    w->openWindow(ui::StdForms::OpenArgs::other());
    auto *number = w->findChild<ui::FGetKey *>(u"fgetkey1"_s);
    auto *employee = w->findChild<ui::FGetKey *>(u"fgetkey2"_s);
    auto *name = w->findChild<ui::STextBox *>(u"stextbox3"_s);
    auto *from = w->findChild<ui::STextBox *>(u"stextbox1"_s);
    ASSERT_TRUE(number && employee && name && from);
    // Typing a number fills the employee, the name and the dates.
    number->Text1->setText(u"P0012"_s);
    // setText does not emit editingFinished, so the test emits it to stand for leaving the box.
    emit number->Text1->editingFinished();
    EXPECT_EQ(employee->value().trimmed(), u"E1");
    EXPECT_EQ(name->text().trimmed(), u"王大明");
    EXPECT_EQ(from->text(), ui->env.dateText(QDate(2024, 1, 5)));
    QVariantList seen;
    // The list window is replaced by a stub that would answer P0099 and note its arguments in
    // seen. If the list were opened, seen would no longer be empty.
    ui->registerWindow(u"lookpay"_s, qevra::ui::test::answering(u"P0099"_s, &seen));
    // E2 contradicts P0012, which belongs to E1. The number must still decide the result.
    employee->setValue(u"E2"_s);
    w->okClick();
    EXPECT_TRUE(seen.isEmpty()) << "a number shows no list";
    // The chosen number is passed on at its full width of ten, so a comparison needs the five
    // trailing blanks.
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"P0012     "_s);

    // Only an employee and a range: the records in pay-date order.
    const auto rows = queryPayRecords(*db, QDate(2023, 1, 1), QDate(2024, 12, 31), u"E1"_s);
    ASSERT_TRUE(rows.has_value());
    QStringList got;
    // P0011 belongs to E2 and drops out; the other three come in the order November, January,
    // March.
    for (auto c = *rows; !c.eof(); c.skip())
        got << c.text(u"tradeno").trimmed() + u':' + c.text(u"salesname").trimmed();
    EXPECT_EQ(got, (QStringList{u"P0013:王大明"_s, u"P0012:王大明"_s, u"P0010:王大明"_s}));
    const auto none = queryPayRecords(*db, QDate(2024, 12, 31), QDate(2023, 1, 1), QString());
    // A reversed range is a successful query without rows, not a failed one.
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->rowCount(), 0) << "a reversed range is empty";

    auto *c = dynamic_cast<ui::QueryWindow *>(openNamed(u"payfmt"_s));
    c->openWindow(ui::StdForms::OpenArgs::other());
    // An employee typed and left shows its name; an unknown one clears it.
    auto *typedEmployee = c->findChild<ui::FGetKey *>(u"fgetkey2"_s);
    auto *shownName = c->findChild<ui::STextBox *>(u"stextbox3"_s);
    // E2 comes first so that a name is on display for E99 to clear.
    for (const auto &[typed, shown] : {std::pair{u"E2"_s, u"李小華"_s}, std::pair{u"E99"_s, QString()}}) {
        typedEmployee->Text1->clear();
        QTest::keyClicks(typedEmployee->Text1, typed);
        emit typedEmployee->Text1->editingFinished();
        EXPECT_EQ(shownName->text().trimmed(), shown) << typed.toStdString();
    }
    // The name shows while the number is typed, whether the box turns letters into capitals or not.
    for (const auto &[capitals, typed] : {std::pair{"0", u"E2"_s}, std::pair{"1", u"e2"_s}}) {
        ui->flag(80, capitals);
        typedEmployee->Text1->clear();
        // No editingFinished is emitted here, so the name has to follow the typed keys themselves.
        // With the flag at 1 the typed e2 must arrive as E2.
        QTest::keyClicks(typedEmployee->Text1, typed);
        EXPECT_EQ(typedEmployee->value(), u"E2"_s) << capitals;
        EXPECT_EQ(shownName->text().trimmed(), u"李小華"_s) << capitals;
    }
    c->cancelClick();
    // Cancel overwrites the number left by the first window with a text starting with NOSHOW,
    // which the caller can tell from a record number.
    EXPECT_TRUE(run().value(u"cTradeno").toString().startsWith(u"NOSHOW"));
}

TEST_P(PayPickers, BrowseByPayDateGoesByTheDateInAMonthFirstMode)
{
    // The test means something only in this mode: sorted as text, 01/05/2024 would come before
    // 12/05/2023, although it is the later date.
    ASSERT_EQ(ui->env.dateMode(), datetext::Mode::MonthDayYear);
    auto rows = db->query(u"SELECT a.*, b.salesname FROM \"PAY\" a LEFT JOIN \"SALES\" b ON b.salesno = a.salesno "
                          "ORDER BY a.tradeno"_s);
    ASSERT_TRUE(rows.has_value());
    rows->first();
    // The window finds its rows by the alias brs1, so the cursor must be in the session before the
    // window is built.
    session->add(std::move(*rows), u"brs1"_s);
    auto *w = dynamic_cast<ui::SortedBrowseWindow *>(openNamed(u"lookpaybrs"_s, {u"brs1"_s}));
    ASSERT_TRUE(w);
    w->openWindow(ui::StdForms::OpenArgs::other({u"brs1"_s}));
    EXPECT_EQ(w->windowTitle(), u"發薪資料瀏覽");
    EXPECT_EQ(w->sortlist->itemText(4), u"發薪日期");
    w->sortBy(4);
    QStringList order;
    for (int r = 0; r < w->proxy()->rowCount(); ++r)
        order << w->proxy()->index(r, 0).data().toString().trimmed();
    EXPECT_EQ(order, (QStringList{u"P0013"_s, u"P0011"_s, u"P0012"_s, u"P0010"_s}))
        << "12/05/2023 before 01/05/2024";
    // Back in number order the rows are P0010 to P0013. P0011A falls between P0011 and P0012, so
    // the search lands on row 2, P0012.
    w->sortBy(0);
    w->quickSearch(u"P0011A"_s);
    EXPECT_EQ(w->Showgrid1->Grid1->currentIndex().row(), 2) << "the nearest following number";
    w->quickSearch(u"P9"_s);
    EXPECT_FALSE(w->Showgrid1->Grid1->currentIndex().isValid()) << "beyond every key no row is current";
    w->release();
}

TEST_P(PayPickers, NotesEditTheCallersRowOnlyWhileEditing)
{
    auto row = db->selectTable(u"PAY", {}, {{u"tradeno"_s, u"="_s, u"P0010"_s}});
    ASSERT_TRUE(row.has_value());
    row->first();
    // The cursor moves into the session under the alias pay_v, and the edit below is checked in
    // that same cursor.
    session->add(std::move(*row), u"pay_v"_s);
    // Kind 1 named and on, kind 2 on without a name, kind 3 "000000", kind 4 named but off.
    const QString four = cp950::padRight(u"夜班假"_s, 6) + u'1' + QString(6, u' ') + u'1' + u"000000"_s + u'1' + cp950::padRight(u"輪休"_s, 6) + u'0';
    // Each kind takes seven bytes, six for the name and one for the on mark. The name is padded by
    // its CP950 width, where three Chinese characters already fill the six.
    setNmark(ui->env, u"4", 1, four);
    // Opened with 3 the boxes can be edited; opened with 2 further down, every box is read-only.
    auto *w = open(new PayNotesWindow, {3});
    EXPECT_EQ(w->boxes[0]->Label1->text(), u"註記 1");
    EXPECT_EQ(w->boxes[14]->Label1->text(), u"註記 15");
    EXPECT_TRUE(w->boxes[15]->isVisibleTo(w));
    // The kinds follow the fifteen notes, so kind 1 is at index 15 and kinds 2 to 4 are at 16 to
    // 18.
    EXPECT_EQ(w->boxes[15]->Label1->text(), u"夜班假");
    for (int hidden : {16, 17, 18, 19, 20})
        EXPECT_FALSE(w->boxes[size_t(hidden)]->isVisibleTo(w)) << hidden;
    w->boxes[11]->Text1->setText(u"2.5"_s);
    emit w->boxes[11]->Text1->editingFinished();
    // Box index 11 belongs to field pnote12, as the fields count from 1. The value is in the row
    // once the box is left, before the window is released.
    EXPECT_EQ(Decimal::fromVariant(session->cursor(u"pay_v")->value(u"pnote12")), Decimal::fromString(u"2.5"_s));
    w->release();
    auto *v = open(new PayNotesWindow, {2});
    for (ui::GetKey *b : v->boxes)
        EXPECT_TRUE(b->Text1->isReadOnly());
    v->release();
    // The width stays fixed and decimals cost digits: 14 places hold eleven digits, the point and
    // two decimals. For the days it is 10 places in the same way.
    EXPECT_EQ(notesMask(2), u"99999999999.99"_s);
    EXPECT_EQ(notesMask(0), QString(14, u'9'));
    EXPECT_EQ(daysMask(0), QString(10, u'9'));
    EXPECT_EQ(daysMask(1), u"99999999.9"_s);
}

} // namespace

QEVRA_UI_BOTH_BACKENDS(PayPickers);
