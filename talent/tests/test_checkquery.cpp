// The appraisal query window checkfmt and its date-range list, on both back ends.
#include "database/session.h"
#include "runtime/runenv.h"
#include "talent/checkquery.h"
#include "talent/tests/talentfixture.h"

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// Checks the appraisal query in two layers: the function that lists appraisals in a date range,
// and the window that turns a number, a range or a cancel into an answer. The window leaves its
// answer in the run value cTradeno, ten characters wide, where the caller reads it. The list
// window is replaced by one that records how many rows the query put into the shared session. That
// session is made before the query windows and outlives them.
class CheckQuery : public TalentStore {
protected:
    void seed() override
    {
        insert("SALES", {{"salesno", "E001"}, {"salesname", u"王一"_s}});
        insert("SALES", {{"salesno", "E0021"}, {"salesname", u"李二"_s}});
        insert("CHECKER", {{"tradeno", "K00001"}, {"salesno", "E001"}, {"datadate", QDate(2026, 1, 5)}});
        insert("CHECKER", {{"tradeno", "K00002"}, {"salesno", "E0021"}, {"datadate", QDate(2026, 1, 3)}});
        insert("CHECKER", {{"tradeno", "K00003"}, {"salesno", "E9"}, {"datadate", QDate(2026, 2, 1)}});
    }
    QStringList list(const QDate &from, const QDate &to, const QString &salesno)
    {
        auto rows = appraisalsInRange(*db, from, to, salesno);
        // A failed query becomes an entry of its own, so it cannot pass for the empty list that
        // one case expects.
        if (!rows)
            return {u"failed: "_s + db->lastError()};
        QStringList out;
        for (rows->first(); !rows->eof(); rows->skip(1))
            out << rows->text(u"tradeno").trimmed() + u'|' + rows->text(u"salesname").trimmed();
        return out;
    }
};

TEST_P(CheckQuery, RangeListsByDateWithAnEmployeePrefix)
{
    const QDate jan1(2026, 1, 1), feb28(2026, 2, 28);
    // The order is by date, not by number: January 3, January 5, February 1. K00003 belongs to E9,
    // who is not in SALES, and still has to be listed, with an empty name.
    EXPECT_EQ(list(jan1, feb28, {}), (QStringList{u"K00002|李二"_s, u"K00001|王一"_s, u"K00003|"_s}));
    EXPECT_EQ(list(jan1, QDate(2026, 1, 5), {}), (QStringList{u"K00002|李二"_s, u"K00001|王一"_s}));   // both ends in
    // E00 matches the start of E001 and E0021 but not E9.
    EXPECT_EQ(list(jan1, feb28, u"E00"_s), (QStringList{u"K00002|李二"_s, u"K00001|王一"_s}));
    EXPECT_EQ(list(jan1, feb28, u"E0021"_s), (QStringList{u"K00002|李二"_s}));
    EXPECT_EQ(list(feb28, jan1, {}), QStringList());   // first date after the last
}

TEST_P(CheckQuery, AnswersOfNumberListAndCancel)
{
    UiEnv ui;
    db::DataSession session(*db);
    QString listed;
    // The first argument names a cursor in the session; its row count is kept as text, so an empty
    // listed means that the list was not opened.
    ui.registerWindow(u"lookchft"_s, [&listed, &session](const ui::OpenRequest &r) -> ui::StdForms * {
        if (db::Cursor *c = session.cursor(r.args.value(0).toString()))
            listed = QString::number(c->rowCount());
        return new ui::test::AnsweringWindow(u"NOSHOW"_s, nullptr);   // closed without a pick
    });
    {
        CheckQueryWindow w(&session);
        w.openWindow(ui::StdForms::OpenArgs::other());
        w.fgetkey1->setValue(u"K00001"_s);
        w.numberLeft();
        EXPECT_EQ(w.salesno->value(), u"E001"_s);
        EXPECT_EQ(w.salesname->value(), u"王一"_s);
        // A number settles the query alone, so the date range is closed once the number is found.
        EXPECT_FALSE(w.datefrom->isEnabled());
        w.okbtn->click();
        EXPECT_EQ(run().value(u"cTradeno"_s).toString(), u"K00001    "_s);
        EXPECT_TRUE(listed.isEmpty());   // a number: no list
    }
    {
        CheckQueryWindow w(&session);
        w.openWindow(ui::StdForms::OpenArgs::other());
        w.datefrom->setValue(run().dateText(QDate(2026, 1, 1)));
        w.dateto->setValue(run().dateText(QDate(2026, 1, 31)));
        w.okbtn->click();
        // January holds K00002 and K00001; K00003 of February 1 falls outside.
        EXPECT_EQ(listed, u"2"_s);
        EXPECT_EQ(run().value(u"cTradeno"_s).toString(), QString(10, u' '));   // list left without a pick
    }
    {
        CheckQueryWindow w(&session);
        w.openWindow(ui::StdForms::OpenArgs::other());
        w.cancelbtn->click();
        // Cancel has to overwrite the blanks left by the block before: blanks send the appraisal
        // window to its first record, NOSHOW leaves it where it is.
        EXPECT_EQ(run().value(u"cTradeno"_s).toString(), u"NOSHOW    "_s);
    }
}

QEVRA_UI_BOTH_BACKENDS(CheckQuery);

} // namespace
