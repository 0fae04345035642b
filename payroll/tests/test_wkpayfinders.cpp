// The allowance document finders over a store on both back ends: the pick
// lists lines, the query's hits, the query window's answers.
#include "database/database.h"
#include "database/session.h"
#include "payroll/wkpayfinders.h"
#include "payroll/windows.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "testsupport/windowdriver.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QTimer>

using namespace qevra;
using namespace qevra::payroll;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Gives the finder tests one small store, a UI environment with a fixed date and a calling window,
// rebuilt for each test. The caller and the pick lists share the session that session() hands out.
class WkpayFinders : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"WKPAY", "WKPITEM", "SALES", "SITEM", "SEQNO"});
        views({"WKPAY_V", "WKPITEM_V", "WKPITEM_SV"});
        insert("SALES", {{"salesno", "E1"}, {"salesname", "王大明"}});
        insert("SALES", {{"salesno", "E2"}, {"salesname", "李小華"}});
        insert("SITEM", {{"sitemno", "A50"}, {"itemname", "年終獎金"}});
        // Five lines in three documents. A00002 has three lines, and its employee E9 has no SALES
        // row, which lets the tests check a line whose name cannot be found.
        const struct {
            const char *no, *salesno;
            QDate date;
        } lines[] = {{"A00001", "E1", QDate(2026, 1, 5)}, {"A00002", "E1", QDate(2026, 1, 10)},
                     {"A00002", "E2", QDate(2026, 1, 10)}, {"A00002", "E9", QDate(2026, 1, 10)},
                     {"A00003", "E2", QDate(2026, 2, 1)}};
        for (const auto &l : lines)
            insert("WKPITEM", {{"tradeno", l.no}, {"salesno", l.salesno}, {"sitemno", "A50"}, {"datadate", l.date}});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
        ui = std::make_unique<UiEnv>();
        // The query window test leaves the dates untouched once and expects only the line of 10
        // January, so a different date here would change its hit count.
        ui->env._xtoday = QDate(2026, 1, 10);
        caller = new ui::StdForms(u"caller"_s);
        caller->setSession(&session());
    }
    // Takes things down in reverse order of prepare(): the caller goes while the UI environment
    // still stands, and the base class comes last. The null check covers a setup that stopped
    // before the caller was made.
    void TearDown() override
    {
        if (caller)
            caller->release();
        ui.reset();
        StoreTest::TearDown();
    }
    db::DataSession &session()
    {
        // Made on first use, because the store is not open yet when the fixture is constructed;
        // later calls return the same session.
        if (!m_session)
            m_session = std::make_unique<db::DataSession>(*db);
        return *m_session;
    }
    std::unique_ptr<UiEnv> ui;
    ui::StdForms *caller = nullptr;
    std::unique_ptr<db::DataSession> m_session;
};

TEST_P(WkpayFinders, ThePickListsLinesFromTheTypedNumberOn)
{
    // The list starts at the first number not below the typed text and runs to the end. "A00002"
    // gives its three lines plus A00003, so 4 rows; "A0000" sorts before A00001 and gives 5, as
    // does an empty text; "B" lies past the last number and gives none. The pick is a zero-based
    // row, and answers are padded with blanks to ten characters.
    struct Case {
        const char *typed;
        int rows;
        int pick;
        const char *answer;
    } cases[] = {{"A00002", 4, 1, "A00002    "}, {"A00002", 4, 2, "A00002    "}, {"A0000", 5, 0, "A00001    "},
                 {"", 5, 4, "A00003    "},       {"B", 0, 0, ""}};
    for (const Case &c : cases) {
        auto *w = static_cast<ui::SelectionWindow *>(seekwkpayWindow(&session()));
        w->openWindow(ui::StdForms::OpenArgs::other({QString::fromLatin1(c.typed), 3, 5}));
        // -1 marks a window without a cursor, so that case cannot pass for an empty list.
        const int rows = w->cursor() ? w->cursor()->rowCount() : -1;
        w->Showgrid1->Grid1->setCurrentIndex(w->Showgrid1->Grid1->model()->index(c.pick, 4));
        if (rows > 0)
            w->Showgrid1->pick();
        else
            w->Showgrid1->cancel();
        // Both ways of closing leave their result in pkeyvalue: the padded number after a pick,
        // NOSHOW after a cancel.
        const QString a = w->pkeyvalue;
        EXPECT_EQ(rows, c.rows) << c.typed;
        EXPECT_EQ(a, rows > 0 ? QString::fromLatin1(c.answer) : u"NOSHOW"_s) << c.typed;
    }
}

TEST_P(WkpayFinders, QueryHits)
{
    // Both ends of the range count, so a single day finds its lines. There is one hit per line,
    // not per document, which is why A00002 appears three times. An empty employee number means no
    // filter, and a reversed range must still return a result, only without rows.
    struct Case {
        QDate from, to;
        const char *salesno;
        QStringList numbers;
    } cases[] = {
        {QDate(2026, 1, 10), QDate(2026, 1, 10), "", {"A00002", "A00002", "A00002"}},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), "E2", {"A00002", "A00003"}},
        {QDate(2026, 2, 1), QDate(2026, 1, 1), "", {}},   // from after to: nothing
    };
    for (const Case &c : cases) {
        auto hits = allowanceHits(*db, c.from, c.to, QString::fromLatin1(c.salesno));
        ASSERT_TRUE(hits);
        QStringList got;
        for (int i = 0; i < hits->rowCount(); ++i) {
            hits->goTo(i);
            got << hits->text(u"tradeno").trimmed();
        }
        EXPECT_EQ(got, c.numbers) << c.salesno;
    }
    // Within a document the hits follow the employee number, so row 1 is E2's line and row 2 is
    // E9's.
    auto named = allowanceHits(*db, QDate(2026, 1, 10), QDate(2026, 1, 10), QString());
    named->goTo(2);
    EXPECT_EQ(named->text(u"salesname").trimmed(), QString()) << "a line without its employee stays, unnamed";
    named->goTo(1);
    EXPECT_EQ(named->text(u"salesname").trimmed(), u"李小華");
    EXPECT_EQ(named->text(u"itemname").trimmed(), u"年終獎金");
}

// The window closed by the last pick is gone before the next one opens.
void settle()
{
    // processEvents() does not deliver deferred deletes by itself, so they are sent explicitly
    // first; the null receiver means any object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

TEST_P(WkpayFinders, TheQueryWindowAnswers)
{
    settle();
    // A typed number: no list; its first line's employee fills the box.
    qevra::test::whenModal<WkpayQueryWindow>([](WkpayQueryWindow *q) {
        q->number->setValue(u"A00002"_s);
        // Called directly, since setting the value from code does not move the focus out of the
        // box. A00002 has lines for E1, E2 and E9, and E1's comes first.
        q->numberLeft();
        EXPECT_EQ(q->employee->value().trimmed(), u"E1");
        EXPECT_EQ(q->nameBox->text().trimmed(), u"王大明");
        EXPECT_FALSE(q->employee->isEnabled());
        q->okbtn->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(u"wkpayfmt"_s, {}, caller), u"A00002    ");
    // The answer is also left in the run environment, with the same padding.
    EXPECT_EQ(run().value(u"cTradeno").toString(), u"A00002    ");
    settle();
    // Criteria: the hit list opens; its pick is the answer.
    qevra::test::whenModal<WkpayQueryWindow>([](WkpayQueryWindow *q) {
        q->employee->setValue(u"E2"_s);
        // The same order applies one level down: the handler for the hit list must be waiting
        // before OK is clicked, as the click opens that list.
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
            // E2 also has a line on 1 February; it stays out because the untouched date range does
            // not reach that far.
            EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 1);
            b->Showgrid1->pick();
        });
        q->okbtn->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(u"wkpayfmt"_s, {}, caller).trimmed(), u"A00002");
    settle();
    // A blank end of the range is open: E2's lines from 6 January on.
    qevra::test::whenModal<WkpayQueryWindow>([](WkpayQueryWindow *q) {
        q->employee->setValue(u"E2"_s);
        q->fromBox->setValue(QDate(2026, 1, 6));
        // With no upper end, E2's lines of 10 January and 1 February both match. Row 1 is the
        // later one, hence the answer A00003.
        q->toBox->clear();
        qevra::test::whenModal<ui::BrowseWindow>([](ui::BrowseWindow *b) {
            EXPECT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 2);
            b->Showgrid1->Grid1->setCurrentIndex(b->Showgrid1->Grid1->model()->index(1, 0));
            b->Showgrid1->pick();
        });
        q->okbtn->click();
    });
    EXPECT_EQ(ui::WindowRegistry::instance().openModal(u"wkpayfmt"_s, {}, caller).trimmed(), u"A00003");
    settle();
    // Cancel.
    qevra::test::whenModal<WkpayQueryWindow>([](WkpayQueryWindow *q) { q->cancelbtn->click(); });
    EXPECT_TRUE(ui::WindowRegistry::instance().openModal(u"wkpayfmt"_s, {}, caller).startsWith(u"NOSHOW"));
}

// Parameterised tests run only once they are instantiated; this does it for both back ends.
QEVRA_UI_BOTH_BACKENDS(WkpayFinders);

} // namespace
