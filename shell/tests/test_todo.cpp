// The to-do register: its numbering, selections and windows, on both back ends.
#include "database/docno.h"
#include "output/xreport.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "shell/todorules.h"
#include "shell/todowindow.h"
#include "ui/pchoice.h"
#include "ui/selectionwindow.h"
#include "ui/tests/uifixture.h"

#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace qevra;
using namespace qevra::shell;
using qevra::ui::test::UiEnv;

namespace {

class Todo : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"WKMSG", "CRSEQNO", "CRWKSEQNO", "SALES", "DEPT"});
        views({"WKMSG_SV", "SALES_SV"});
        for (auto [no, name] : {std::pair{"E001", "王大同"}, {"E002", "王小明"}, {"E003", "李四"}, {"E004", "張三"}})
            insert("SALES", {{"salesno", no}, {"salesname", QString::fromUtf8(name)}});
        // The registry is one instance for the whole process while seed() runs for every test, so
        // each group of windows is registered only if it is not there yet.
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("wkmsg")))
            registerTodoWindows();
    }
    void item(const char *no, QDate created, const char *handler, const QString &subject = {}, QDate closed = {})
    {
        // The same handler goes into both number fields. Without a closing date okdate stays
        // empty, which the test of the filling date boxes relies on.
        insert("WKMSG", {{"tradeno", no}, {"tradedate", created}, {"salesno", handler}, {"tsalesno", handler},
                         {"wksub", subject}, {"okdate", closed}});
    }
    // Numbering mode and prefix; the date mode's era flag.
    static void numbering(UiEnv &ui, const char *mode, const char *prefix, bool era = true)
    {
        setNmark(ui.env, u"7", 182, QString::fromLatin1(mode));
        setNmark(ui.env, u"7", 183, QString::fromLatin1(prefix));
        // "0" counts years by the era, "1" by the western calendar: 2024 is written as 113 or as
        // 2024.
        ui.flag(31, era ? "0" : "1");
    }
    TodoWindow *openTodo(ui::StdForms::OpenArgs args = ui::StdForms::OpenArgs::pair(11, 47))
    {
        connectWindows();
        auto *w = new TodoWindow;
        w->openWindow(args);
        return w;
    }
    // Closes a window before the test's store goes.
    static void done(ui::StdForms *w)
    {
        // The guard turns null as soon as the window is destroyed. If release() has scheduled the
        // deletion, the next line carries it out and the final delete gets a null pointer, which
        // does nothing; if not, that delete removes the window.
        QPointer<ui::StdForms> alive(w);
        w->release();
        // Scheduled deletions normally wait for the event loop. Sending them by hand destroys the
        // window now, while the store it uses still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete alive.data();
    }
    QStringList numbers()
    {
        QStringList out;
        auto c = db->query(QStringLiteral("SELECT tradeno FROM \"WKMSG\" ORDER BY tradeno"));
        for (c->first(); c && !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out;
    }
    // An empty table gives an empty string, which the tests use to show that nothing was stored;
    // several rows would come back joined by commas. The database is a parameter, so either
    // station's view can be read.
    static QString counterOf(db::Database &d, const char *table, const char *field)
    {
        auto c = d.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromLatin1(field),
                                                                            db::Database::quote(QString::fromLatin1(table))));
        QStringList out;
        for (c->first(); c && !c->eof(); c->skip())
            out << c->value(0).toString().trimmed();
        return out.join(u',');
    }
};

TEST_P(Todo, NumbersByModePrefixAndYear)
{
    struct Case {
        const char *mode, *prefix;
        bool era;
        QDate date;
        const char *expected;
    };
    const QDate d(2024, 3, 15);
    // The era year is 2024 - 1911 = 113. Mode 2 joins a four-digit year, month, day and a
    // two-digit serial: 0113 03 15 01, or 2024 03 15 01 without the era. Mode 3 joins the prefix,
    // a two-digit year, the month and a four-digit serial: W 13 03 0001 or W 24 03 0001. Mode 0
    // leaves the date out and counts on in a single series.
    const Case cases[] = {
        {"2", "W", true, d, "0113031501"},   // the prefix is not used by mode 2
        {"3", "W", true, d, "W13030001"},
        {"2", " ", false, d, "2024031501"},
        {"3", "W", false, d, "W24030001"},
        {"7", "W", false, d, "W24030001"},   // above "3" counts as "3"
        {"0", "0", true, d, "000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + c.expected);
        // A new environment per case, so that no mark of the case before remains set.
        UiEnv ui;
        numbering(ui, c.mode, c.prefix, c.era);
        const TodoNumbering n = TodoNumbering::fromSettings();
        EXPECT_EQ(n.preview(*db, c.date), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(counterOf(*db, "CRWKSEQNO", "seqno"), QString());   // previews store nothing
    UiEnv ui;
    numbering(ui, "3", "W");
    // Flags 1 to 3 all lead to the western year 24. Only "0" above and the blank below give the
    // era year 13.
    for (const char *flag : {"1", "2", "3"}) {
        ui.flag(31, flag);
        EXPECT_EQ(TodoNumbering::fromSettings().preview(*db, d), QStringLiteral("W24030001")) << flag;
    }
    ui.flag(31, " ");   // no mode: the era, as the run's dates
    EXPECT_EQ(TodoNumbering::fromSettings().preview(*db, d), QStringLiteral("W13030001"));
}

TEST_P(Todo, CountsRunOnPerPeriodAndThePrefixChangeKeepsTheSerial)
{
    UiEnv ui;
    numbering(ui, "2", "W", false);
    // Unlike preview(), take() stores the number it returns, so repeated calls for one day run 01,
    // 02, 03, and the next day begins at 01 again.
    TodoNumbering day = TodoNumbering::fromSettings();
    const QDate d(2024, 3, 15);
    EXPECT_EQ(day.take(*db, d), QStringLiteral("2024031501"));
    EXPECT_EQ(day.take(*db, d), QStringLiteral("2024031502"));
    EXPECT_EQ(day.take(*db, d), QStringLiteral("2024031503"));
    EXPECT_EQ(day.take(*db, d.addDays(1)), QStringLiteral("2024031601"));
    numbering(ui, "3", "W", false);
    TodoNumbering month = TodoNumbering::fromSettings();
    // The serial now belongs to the month: 25 March continues with 0002 and 15 April starts at
    // 0001. The day numbers already stored in the same counter table do not disturb the count.
    EXPECT_EQ(month.take(*db, d), QStringLiteral("W24030001"));
    EXPECT_EQ(month.take(*db, d.addDays(10)), QStringLiteral("W24030002"));
    EXPECT_EQ(month.take(*db, d.addMonths(1)), QStringLiteral("W24040001"));

    // The stored value is the last number taken, so the next one is 41 + 1. Mode 0 does not look
    // at the date, which is why an empty one will do.
    ASSERT_GT(db->insertRow(u"CRSEQNO", {{"wkmsgno", "000041"}}), 0);
    numbering(ui, "0", "0");
    EXPECT_EQ(TodoNumbering::fromSettings().take(*db, {}), QStringLiteral("000042"));
    // The first character is the prefix and the other five are the serial. Changing W to X keeps
    // the 00041, and the next number is X00042 rather than X00001.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"CRSEQNO\" SET wkmsgno = 'W00041'")));
    numbering(ui, "0", "x");   // upper case
    EXPECT_EQ(TodoNumbering::fromSettings().take(*db, {}), QStringLiteral("X00042"));
}

// Two stations that saw the same preview take different numbers.
TEST_P(Todo, TwoStationsTakeDistinctNumbers)
{
    UiEnv ui;
    db::Database *other = station();
    ASSERT_TRUE(other);
    for (const char *mode : {"0", "2", "3"}) {
        SCOPED_TRACE(mode);
        numbering(ui, mode, "T", false);
        const TodoNumbering n = TodoNumbering::fromSettings();
        const QDate d(2024, 5, 2);
        // Both previews are read before either station takes a number; that is the situation of
        // two clerks with the add window open at once.
        const auto seenHere = n.preview(*db, d), seenThere = n.preview(*other, d);
        ASSERT_TRUE(seenHere && seenThere);
        EXPECT_EQ(*seenHere, *seenThere);
        // The other station takes first and gets exactly what it was shown. This one was shown the
        // same number but has to get the next, so a preview is no reservation.
        const auto a = n.take(*other, d), b = n.take(*db, d);
        ASSERT_TRUE(a && b);
        EXPECT_NE(*a, *b);
        EXPECT_EQ(*a, *seenThere);
    }
}

TEST_P(Todo, PastTheLastNumberOfAPeriodNoNumberIsTaken)
{
    struct Case {
        const char *mode, *table, *field, *last;
    };
    // The last column is the highest number of a period: 99 for a day, 9999 for a month, 99999
    // behind the prefix in mode 0. The month counter is stored without its prefix (24039999), the
    // one of mode 0 with it.
    const Case cases[] = {
        {"2", "CRWKSEQNO", "seqno", "2024031599"},
        {"3", "CRWKSEQNO", "seqno", "24039999"},
        {"0", "CRSEQNO", "wkmsgno", "A99999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        UiEnv ui;
        numbering(ui, c.mode, "A", false);
        // Modes 2 and 3 share a table, so it is emptied to leave the full counter as its only row.
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(QString::fromLatin1(c.table)))));
        ASSERT_GT(db->insertRow(QString::fromLatin1(c.table), {{QString::fromLatin1(c.field), c.last}}), 0);
        // Serial 100 of the day would not fit into two digits. Instead of wrapping round to a
        // number already used, take() returns no value, tells the user, and leaves the counter as
        // it was.
        EXPECT_EQ(TodoNumbering::fromSettings().take(*db, QDate(2024, 3, 15)), std::nullopt);
        EXPECT_TRUE(ui.messages().value(0).startsWith(QStringLiteral("單據編號已達上限"))) << ui.messages().join(u'|').toStdString();
        EXPECT_EQ(counterOf(*db, c.table, c.field), QString::fromLatin1(c.last));
    }
}

TEST_P(Todo, QueryAndPrintSelectInBoundValuesAndByDateValue)
{
    UiEnv ui;
    // With the month written first, dates compared as text would put 12/20/2023 after 01/05/2024.
    // This mode therefore shows whether the selections go by the date's value.
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;
    // The texts are chosen to tell literal matching from pattern matching. With % as a wildcard, a
    // search for 100% would find 合約1000完成 as well, and the quote marks in the fourth would end a
    // string pasted into the SQL.
    item("0000000001", QDate(2024, 1, 5), "E001", QStringLiteral("合約 100% 完成"));
    item("0000000002", QDate(2023, 12, 20), "E002", QStringLiteral("合約1000完成"));
    item("0000000003", QDate(2024, 1, 5), "E002", QStringLiteral("年終_報表"));
    item("0000000004", QDate(2024, 1, 6), "E003", QStringLiteral("x' OR '1'='1"));
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"WKMSG\" SET wkmemo = ? WHERE tradeno = ?"),
                         {QStringLiteral("完成 50%_以上"), QStringLiteral("0000000003")}));
    // Gives the last digit of the numbers in row order. A failed query comes back as "failed", so
    // it cannot pass for a selection without rows.
    auto keys = [](std::optional<db::Cursor> c) {
        QStringList out;
        if (!c)
            return QStringList{QStringLiteral("failed")};
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"tradeno").right(1);
        return out;
    };
    struct Case {
        TodoCriteria criteria;
        const char *expected;
    };
    // The members are the handler, the subject and the content. E002 together with 合約 finds 2 and
    // 3 although the subject of 3 lacks that word: once a handler is given, the subject is not
    // looked at. "5%" finds nothing, because the content has 50% and the % must follow the 5
    // directly.
    const Case cases[] = {
        {{QString(), QStringLiteral("0 1"), QString()}, ""},    // "0 1" is not in any subject
        {{QString(), QStringLiteral(" 100% "), QString()}, "1"},   // % matches itself, trimmed
        {{QString(), QStringLiteral("_"), QString()}, "3"},
        {{QString(), QStringLiteral("合約"), QString()}, "12"},
        {{QString(), QStringLiteral("' OR '1'='1"), QString()}, "4"},
        {{QString(), QString(), QStringLiteral("50%_")}, "3"},    // the content, literally
        {{QString(), QString(), QStringLiteral("5%")}, ""},
        {{QStringLiteral("E002"), QStringLiteral("合約"), QString()}, "23"},   // the first criterion counts
        {{}, "1234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keys(TodoRules::query(*db, c.criteria)).join(QString()), QString::fromLatin1(c.expected))
            << c.criteria.subject.toStdString();

    const QDate jan5(2024, 1, 5);
    // Both ends belong to the range, so the same day twice selects that whole day. Rows of equal
    // date follow in the order of their numbers.
    EXPECT_EQ(keys(TodoRules::printRows(*db, jan5, jan5, {}, {})), (QStringList{"1", "3"}));
    EXPECT_EQ(keys(TodoRules::printRows(*db, QDate(2023, 12, 1), QDate(2024, 1, 31), {}, {})),
              (QStringList{"2", "1", "3", "4"}));   // December 2023 before January 2024
    // Here the two conditions apply together, unlike in query(): item 1 has the word but another
    // handler, item 3 the handler but not the word.
    EXPECT_EQ(keys(TodoRules::printRows(*db, QDate(2023, 12, 1), QDate(2024, 1, 31), QStringLiteral("E002"),
                                        QStringLiteral("合約"))),
              QStringList{"2"});
    EXPECT_TRUE(keys(TodoRules::printRows(*db, QDate(2024, 2, 1), QDate(2024, 2, 1), {}, {})).isEmpty());
}

TEST_P(Todo, TypedNumbersOnlyWhileAddingAndAnExistingOneIsRefused)
{
    UiEnv ui;
    // In mode "1" the number is typed by the user and not drawn from a counter.
    numbering(ui, "1", " ");
    item("T1", QDate(2024, 1, 5), "E001");
    TodoWindow *w = openTodo();
    // Focus moves only within an active window, and what the tests check happens on entering and
    // leaving fields.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->cmdmenu1->prnbtn->isHidden());
    auto *key = w->fgetkey1->Text1;
    w->cmdmenu1->editbtn->click();
    // pcondflag() is 3 while a record is edited and 1 while one is added; the number may be typed
    // only in the second state.
    ASSERT_EQ(w->pcondflag(), 3);
    key->setFocus();
    EXPECT_FALSE(key->hasFocus() && !key->isReadOnly() && w->pcondflag() == 1);
    QTest::keyClicks(key, QStringLiteral("Z"));
    EXPECT_EQ(key->text(), QStringLiteral("T1"));   // not typed while editing
    w->cmdmenu1->abortbtn->click();

    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(key->isEnabled());
    key->setFocus();
    QTest::keyClicks(key, QStringLiteral("T1"));
    // The check is called directly instead of by leaving the field. A number already on file makes
    // it return false along with the message; T2 passes it and can be saved.
    EXPECT_FALSE(key->valid());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("此編號已存在檔內"));
    key->setText(QStringLiteral("T2"));
    EXPECT_TRUE(key->valid());
    // The No is queued for the question that comes with the save; it has to be there before the
    // click, as the box is answered inside it.
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(numbers(), (QStringList{"T1", "T2"}));
    done(w);
}

TEST_P(Todo, AddOpenedByParameterIsModalAndAdding)
{
    UiEnv ui;
    numbering(ui, "0", "0");
    ui.env.today = [] { return QDate(2024, 3, 15); };
    // The third argument "ADD" makes the window start in the adding state, without a click on the
    // new button. Although it is modal, openWindow() returns, so the test can go on working with
    // it.
    TodoWindow *w = openTodo(ui::StdForms::OpenArgs::other({11, 47, QStringLiteral("ADD")}));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("000001"));   // shown, not taken
    EXPECT_FALSE(w->fgetkey1->isEnabled());
    EXPECT_EQ(w->tradedate->value(), run().dateText(QDate(2024, 3, 15)));
    // The window already shows 000001 while the counter table is still empty. The number is stored
    // only with the save below, so an abandoned addition leaves no gap.
    EXPECT_EQ(counterOf(*db, "CRSEQNO", "wkmsgno"), QString());
    w->wksub->setValue(QStringLiteral("新事項"));
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(numbers(), QStringList{"000001"});
    EXPECT_EQ(counterOf(*db, "CRSEQNO", "wkmsgno"), QStringLiteral("000001"));
    done(w);
}

TEST_P(Todo, DateModeNumbersByTheDateLeftAndSavedAndAnEmptyDateTakesNone)
{
    UiEnv ui;
    numbering(ui, "2", " ", false);
    ui.env.today = [] { return QDate(2024, 3, 15); };
    TodoWindow *w = openTodo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdmenu1->newbtn->click();
    ASSERT_EQ(w->pcondflag(), 1);
    EXPECT_TRUE(w->tradedate->Text1->hasFocus());
    EXPECT_TRUE(w->fgetkey1->value().trimmed().isEmpty());   // no preview before the date is left
    // Moving the focus out of the date box is what triggers the preview; setting the value alone
    // would not show a number.
    w->wksub->Text1->setFocus();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("2024031501"));
    // Another station takes that number; the date is changed after the preview.
    EXPECT_EQ(TodoNumbering::fromSettings().take(*station(), QDate(2024, 3, 15)), QStringLiteral("2024031501"));
    w->tradedate->Text1->setFocus();
    w->tradedate->setValue(QDate(2024, 3, 16));
    w->wksub->Text1->setFocus();
    EXPECT_EQ(w->fgetkey1->value(), QStringLiteral("2024031601"));
    // A counter row is put in directly to stand for another station. The window still shows
    // 2024031601, but the save draws a new number for the date then in the box and stores the item
    // as 2024031602.
    ASSERT_TRUE(db->insertRow(u"CRWKSEQNO", {{"seqno", "2024031601"}}) > 0);   // taken meanwhile
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(numbers(), QStringList{"2024031602"});

    // An empty creation date: OK keeps the focus in it, Cancel goes on; the
    // save then refuses and takes no number.
    w->cmdmenu1->newbtn->click();
    w->tradedate->Text1->setFocus();
    w->tradedate->setValue(QString());
    ui.boxes.answer(button::Ok);
    w->wksub->Text1->setFocus();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("　建檔日期未輸入"));
    EXPECT_TRUE(w->tradedate->Text1->hasFocus());
    ui.boxes.answer(button::Cancel);
    w->wksub->Text1->setFocus();
    EXPECT_TRUE(w->wksub->Text1->hasFocus());
    w->wksub->setValue(QStringLiteral("沒有日期"));
    // The counters are noted before the refused save and compared after it. The window also has to
    // stay in the adding state with its text, so that the user can supply the date and save again.
    const QString counters = counterOf(*db, "CRWKSEQNO", "seqno");
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("建檔日期未輸入,無法編號"));
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->wksub->value(), QStringLiteral("沒有日期"));
    EXPECT_EQ(counterOf(*db, "CRWKSEQNO", "seqno"), counters);
    EXPECT_EQ(numbers(), QStringList{"2024031602"});

    // A full day: the counter's message, nothing saved, the edits kept.
    w->tradedate->setValue(QDate(2024, 3, 17));
    // 99 is the last serial of a day, so the save gets no number for 17 March. The item is not
    // stored under an empty one, and the typed text stays in the window.
    ASSERT_TRUE(db->insertRow(u"CRWKSEQNO", {{"seqno", "2024031799"}}) > 0);
    w->cmdmenu1->savebtn->click();
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("單據編號已達上限")));
    EXPECT_EQ(w->pcondflag(), 1);
    EXPECT_EQ(w->wksub->value(), QStringLiteral("沒有日期"));
    EXPECT_EQ(numbers(), QStringList{"2024031602"});
    w->cmdmenu1->abortbtn->click();
    done(w);
}

TEST_P(Todo, EmptyDateAndTimeBoxesFillOnEntryWhileEditing)
{
    UiEnv ui;
    ui.env.today = [] { return QDate(2024, 3, 15); };
    item("0000000001", QDate(2024, 1, 5), "E001", QStringLiteral("舊事項"));
    TodoWindow *w = openTodo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->salesname->text(), QStringLiteral("王大同"));
    // While the record is only viewed, entering the box must not fill it, or browsing would alter
    // records. The same step after the edit button puts in today's date.
    w->okdate->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w->okdate->value().trimmed().isEmpty());   // viewing: nothing filled
    w->cmdmenu1->editbtn->click();
    w->okdate->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->okdate->value(), run().dateText(QDate(2024, 3, 15)));
    w->oktime->Text1->setFocus(Qt::TabFocusReason);
    // The clock is not fixed in this test, so only the form hh:mm:ss with its eight characters is
    // checked, not the time itself.
    EXPECT_EQ(w->oktime->value().size(), 8);
    EXPECT_TRUE(QTime::fromString(w->oktime->value(), QStringLiteral("hh:mm:ss")).isValid());
    w->impmark->setValue(7);
    ui.boxes.answer(button::No);
    w->cmdmenu1->savebtn->click();
    auto c = db->query(QStringLiteral("SELECT okdate, impmark FROM \"WKMSG\""));
    ASSERT_TRUE(c && c->rowCount() == 1);
    // The date is stored as year, month and day in digits, whatever form the box displays it in.
    EXPECT_EQ(c->value(0).toString(), QStringLiteral("20240315"));
    EXPECT_EQ(Decimal::fromVariant(c->value(1)), Decimal(7));
    done(w);
}

TEST_P(Todo, QueryCancelShowsTheFirstItemAndOneCriterionAtATime)
{
    UiEnv ui;
    item("0000000001", QDate(2024, 1, 5), "E001", QStringLiteral("第一"));
    item("0000000002", QDate(2024, 1, 6), "E002", QStringLiteral("第二"));
    TodoWindow *w = openTodo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Moves off the first item, so that the jump back to it after Cancel can be seen.
    w->fpointer1->nextbtn->click();
    ASSERT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("0000000002"));
    bool checked = false;
    // The click on the search button does not return until the modal window closes, so the steps
    // inside that window are queued beforehand and run in its event loop. A failed ASSERT in the
    // lambda leaves only the lambda; checked shows that it came to its end. The same pattern
    // serves the other modal windows below.
    QTimer::singleShot(0, [&] {
        auto *q = qobject_cast<TodoQueryWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(q);
        EXPECT_EQ(q->windowTitle(), QStringLiteral("待辦事項查詢視窗"));
        q->subject->Text1->setText(QStringLiteral("第"));
        EXPECT_FALSE(q->number->Text1->isEnabled());
        EXPECT_FALSE(q->creator->Text1->isEnabled());
        EXPECT_FALSE(q->content->Text1->isEnabled());
        EXPECT_TRUE(q->subject->Text1->isEnabled());
        q->subject->Text1->clear();
        EXPECT_TRUE(q->number->Text1->isEnabled() && q->creator->Text1->isEnabled() && q->content->Text1->isEnabled());
        checked = true;
        q->cancelbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(run().value(u"cTradeno").toString(), QString());
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("0000000001"));

    // A query by subject, the pick of its browse.
    QTimer::singleShot(0, [&] {
        auto *q = qobject_cast<TodoQueryWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(q);
        q->subject->Text1->setText(QStringLiteral("二"));
        // The OK button opens a second modal window in turn, so its steps have to be queued from
        // here, before that click.
        QTimer::singleShot(0, [] {
            auto *b = qobject_cast<ui::BrowseWindow *>(QApplication::activeModalWidget());
            ASSERT_TRUE(b);
            ASSERT_EQ(b->Showgrid1->Grid1->model()->rowCount(), 1);
            EXPECT_EQ(b->Showgrid1->Grid1->model()->index(0, 4).data().toString(), QStringLiteral("王小明"));
            b->Showgrid1->Command1->click();
        });
        q->okbtn->click();
    });
    w->cmdmenu1->seabtn->click();
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("0000000002"));
    done(w);
}

TEST_P(Todo, RecordBrowseSortsByDateValueAndQuickSearchesNames)
{
    UiEnv ui;
    // As text, 12/20/2023 would sort last; by date value item 2 has to come first.
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;
    item("0000000001", QDate(2024, 1, 5), "E004");
    item("0000000002", QDate(2023, 12, 20), "E003");
    item("0000000003", QDate(2024, 1, 6), "E002");
    item("0000000004", QDate(2024, 1, 7), "E999");   // handler not in SALES
    item("0000000005", QDate(2024, 1, 8), "E001");
    TodoWindow *w = openTodo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *b = qobject_cast<ui::SortedBrowseWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->windowTitle(), QStringLiteral("待辦事項記錄資料瀏覽"));
        QAbstractItemModel *m = b->Showgrid1->Grid1->model();
        auto column = [m](int col) {
            QStringList out;
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, col).data().toString().trimmed();
            return out;
        };
        EXPECT_EQ(b->sortlist->count(), 5);
        b->sortlist->setCurrentIndex(1);   // 建檔日期
        EXPECT_EQ(column(0).join(u','), QStringLiteral("0000000002,0000000001,0000000003,0000000004,0000000005"));
        b->sortlist->setCurrentIndex(3);   // 人員名稱
        EXPECT_EQ(column(3).first(), QString());   // the unknown handler's blank name first
        // The search moves to the first name, in sorted order, that is not before the text. 王
        // reaches 王大同; 王大明 does not exist and would stand between 王大同 and 王小明, so the latter
        // becomes the current row.
        b->quickSearch(QStringLiteral("王"));
        EXPECT_EQ(m->index(b->Showgrid1->Grid1->currentIndex().row(), 3).data().toString(), QStringLiteral("王大同"));
        b->quickSearch(QStringLiteral("王大明"));   // no such name: the next one
        EXPECT_EQ(m->index(b->Showgrid1->Grid1->currentIndex().row(), 3).data().toString(), QStringLiteral("王小明"));
        // setText() does not emit editingFinished, so the signal is sent by hand, as if the user
        // had left the field. The search then also puts the number of the row found into cTradeno,
        // which the main window reads after OK.
        b->quick->Text1->setText(QStringLiteral("王小"));
        emit b->quick->Text1->editingFinished();
        EXPECT_EQ(run().value(u"cTradeno").toString().trimmed(), QStringLiteral("0000000003"));
        EXPECT_EQ(m->index(b->Showgrid1->Grid1->currentIndex().row(), 0).data().toString(), QStringLiteral("0000000003"));
        checked = true;
        b->Showgrid1->Command1->click();   // OK: the current row
    });
    w->fpointer1->browbtn->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("0000000003"));
    EXPECT_EQ(run().value(u"cTradeno").toString().trimmed(), QStringLiteral("0000000003"));

    // Cancel: the number is emptied and the window shows its first item.
    QTimer::singleShot(0, [] {
        auto *b = qobject_cast<ui::SortedBrowseWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(b);
        b->Showgrid1->Command2->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(run().value(u"cTradeno").toString(), QString());
    EXPECT_EQ(w->fgetkey1->value().trimmed(), QStringLiteral("0000000001"));
    done(w);
}

TEST_P(Todo, PeriodPrintOfOneDayAndAnEmptyRange)
{
    UiEnv ui;
    ui.env.today = [] { return QDate(2024, 1, 5); };
    item("0000000001", QDate(2024, 1, 5), "E001", QStringLiteral("當日一"));
    item("0000000002", QDate(2024, 1, 4), "E001", QStringLiteral("前一日"));
    item("0000000003", QDate(2024, 1, 5), "E002", QStringLiteral("當日二"));
    output::ReportServices s;
    s.searchPath = {test::freshDir(QStringLiteral("todoprint"))};
    s.getmark = [](int, int len) { return QString(len, u'0'); };
    QStringList printed;
    int pages = 0;
    // Stands in for the preview window and collects the printed texts that begin with eight zeros,
    // which only the to-do numbers do here. It appends to printed, so the list has to be cleared
    // before each further run.
    s.preview = [&](const output::DisplayList &l, const QString &, bool) {
        pages = l.pageCount();
        for (const auto &p : l.pages)
            for (const auto &i : p.items)
                if (i.text.startsWith(u"00000000"))
                    printed << i.text.trimmed();
    };
    connectWindows();
    auto *w = new TodoPrintWindow(std::make_unique<output::ReportDriver>(s));
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 48));
    auto *range = qobject_cast<ui::PChoiceX *>(w->input(QStringLiteral("period")));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->xbeginno->text(), run().dateText(QDate(2024, 1, 5)));
    EXPECT_EQ(range->xendno->text(), run().dateText(QDate(2024, 1, 5)));
    // Both ends of the period were preset to today, 5 January, so the item of the 4th is left out.
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_EQ(printed, (QStringList{"0000000001", "0000000003"}));
    EXPECT_EQ(pages, 1);
    for (const auto &m : ui.boxes.shown())   // only the progress line
        EXPECT_TRUE(m.kind != u'W' && m.kind != u'S') << m.message.toStdString();

    auto *handler = static_cast<ui::BGetKey *>(w->input(QStringLiteral("handler")));
    handler->setText(QStringLiteral("E002"));
    // The name of the handler is looked up when editing ends. Setting the text does not emit that
    // signal, so the test does.
    emit handler->editingFinished();
    EXPECT_EQ(w->handlerName->text(), QStringLiteral("王小明"));
    printed.clear();
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_EQ(printed, QStringList{"0000000003"});

    // No item has this date. The run must end with the message and without calling the preview, so
    // printed stays empty.
    range->xbeginno->setText(run().dateText(QDate(2024, 2, 1)));
    range->xendno->setText(run().dateText(QDate(2024, 2, 1)));
    printed.clear();
    w->run(output::mode::Preview, 0, 0, {});
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("無資料"));
    done(w);
}

TEST_P(Todo, LookupAndAdjustWindows)
{
    UiEnv ui;
    item("0000000001", QDate(2024, 1, 5), "E001", QStringLiteral("第一"));
    item("0000000002", QDate(2024, 1, 6), "E002", QStringLiteral("第二"));
    TodoWindow *w = openTodo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTimer::singleShot(0, [] {
        auto *pick = qobject_cast<ui::SelectionWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->windowSetName(), QStringLiteral("seekmebmsg"));
        EXPECT_EQ(pick->windowTitle(), QStringLiteral("客戶待辦選擇視窗"));
        ASSERT_EQ(pick->Showgrid1->Grid1->model()->rowCount(), 1);   // from the typed number on
        pick->Showgrid1->Command1->click();
    });
    // Blocks until the pick above closes the window and returns the number chosen. The first
    // argument is the typed number from which the list starts, so item 1 is not offered.
    const QString answer =
        ui::WindowRegistry::instance().openModal(QStringLiteral("seekwkmsg"), {QStringLiteral("0000000002"), 5, 20}, w);
    EXPECT_EQ(answer.trimmed(), QStringLiteral("0000000002"));

    // Both options of the to-do window's adjust window edit its site script.
    QTimer::singleShot(0, [&ui] {
        auto *adj = qobject_cast<ui::CustomisationWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(adj);
        EXPECT_EQ(adj->options->option(2)->text(), QStringLiteral("欄位名稱調整(Screen)"));
        adj->options->setValue(2);
        // The second option reports the file it edits in a message. The name is compared without
        // regard to case, and the window stays open until closebtn ends it, which lets the click
        // on showbtn return.
        adj->okClick();
        EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("欄位名稱調整檔("))) << ui.messages().last().toStdString();
        EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("Scr_wkmsg"), Qt::CaseInsensitive));
        adj->closebtn->click();
    });
    w->cmdmenu1->showbtn->click();
    done(w);
}

QEVRA_UI_BOTH_BACKENDS(Todo);

} // namespace
