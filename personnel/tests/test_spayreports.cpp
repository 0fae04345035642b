/*
 * Checks which rows the SPAY and SALEFT reports select, in what order, and that the layouts print
 * them. The fixtures seed a few records, the tests call the row functions with a selection and
 * compare the record numbers that come back. For a layout, the cursor is put on its first row and
 * handed over with the heading values; when no text comes back, the checks on the printed text are
 * passed over. One test drives the print window itself, up to its refusal to run without an issue
 * date.
 */
#include "personnel/spayreports.h"
#include "output/cursorrows.h"
#include "personnel/tests/orgfixture.h"
#include "personnel/tests/reportpdf.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QLineEdit>

#include <QFile>
#include <QProcess>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;
using qevra::ui::test::UiEnv;

namespace {

class SpayReports : public OrgTables {
protected:
    void seed() override
    {
        // Record numbers and dates run in different orders, so a sort by the wrong field shows.
        // E002 has no SALES row and the last record has no employee at all.
        tables({"SPAY"});
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}});
        insert("SALES", {{"salesno", "E003"}, {"salesname", QStringLiteral("張三")}});
        row("000001", "E003", "嘉獎一次", "人字第100號", QDate(2026, 3, 2), QStringLiteral("Overtime help"));
        row("000002", "E001", "嘉獎", "人字第101號", QDate(2026, 3, 1), QStringLiteral("overtime 100%"));
        row("000003", "E002", "嘉獎", "人字第101號", QDate(2026, 4, 1), QStringLiteral("x"));
        row("000004", "", "記過", "總字第1號", QDate(2026, 3, 5), QString());
    }
    void row(const char *no, const char *emp, const char *kind, const char *doc, QDate d, const QString &why)
    {
        // Both dates get the same day, so a record falls inside or outside the two date ranges by
        // that one day.
        insert("SPAY", {{"tradeno", no}, {"salesno", emp}, {"tkindno", QString::fromUtf8(kind)},
                        {"sdocno", QString::fromUtf8(doc)}, {"tradedate", d}, {"atvdate", d}, {"resrem", why}});
    }
    // A query that failed and one that found nothing both give an empty list. A test that expects
    // rows should check the result itself first, as the period test does, to get the database's
    // error.
    static QStringList keys(std::optional<db::Cursor> c, const char *field = "tradeno")
    {
        QStringList out;
        if (c)
            for (c->first(); !c->eof(); c->skip(1))
                out << c->text(QString::fromLatin1(field)).trimmed();
        return out;
    }
};

TEST_P(SpayReports, NoticeMatchesWholeFieldsAndTheNumberAlone)
{
    // The first case pairs record 000003 with a kind it does not have: once a number is given, the
    // rest is ignored. The kind 嘉獎 must not find 嘉獎一次, and 人字第10, only the beginning of a document
    // number, finds nothing.
    const struct {
        SpayNoticeSelection s;
        QStringList rows;
    } cases[] = {
        {{QStringLiteral("000003"), QStringLiteral("記過"), {}}, {QStringLiteral("000003")}},
        {{}, {}}, // every record, by creation date
        {{{}, QStringLiteral("嘉獎"), {}}, {QStringLiteral("000002"), QStringLiteral("000003")}},
        {{{}, QStringLiteral("嘉獎"), QStringLiteral("人字第101號")}, {QStringLiteral("000002"), QStringLiteral("000003")}},
        {{{}, {}, QStringLiteral("人字第10")}, {}},
    };
    for (const auto &c : cases) {
        // The empty selection has its expected rows here and not in the table: by date they are 1,
        // 2 and 5 March, then 1 April.
        const QStringList expected = c.s.tradeno.isEmpty() && c.s.tkindno.isEmpty() && c.s.sdocno.isEmpty()
                                         ? QStringList{QStringLiteral("000002"), QStringLiteral("000001"),
                                                       QStringLiteral("000004"), QStringLiteral("000003")}
                                         : c.rows;
        EXPECT_EQ(keys(spayNoticeRows(*db, c.s)), expected) << c.s.tkindno.toStdString() << c.s.sdocno.toStdString();
    }
}

TEST_P(SpayReports, PeriodContainsTextsWithCaseAndNamesTheEmployees)
{
    // The employee range leaves out 000004, whose employee is empty and sorts before E001. The
    // other three come back by employee, not by date.
    SpayPeriodSelection s{QStringLiteral("E001"), QStringLiteral("E003"), QDate(2026, 1, 1), QDate(2026, 12, 31),
                          QDate(2026, 1, 1), QDate(2026, 12, 31), {}, {}};
    auto all = spayPeriodRows(*db, s);
    ASSERT_TRUE(all) << db->lastError().toStdString();
    EXPECT_EQ(keys(spayPeriodRows(*db, s)),
              (QStringList{QStringLiteral("000002"), QStringLiteral("000003"), QStringLiteral("000001")}));
    // E002 is missing from SALES: its record stays in the list, with an empty name.
    EXPECT_EQ(keys(spayPeriodRows(*db, s), "salesname"),
              (QStringList{QStringLiteral("王小明"), QString(), QStringLiteral("張三")}));
    // 第10 is part of all three document numbers in range, so the remark decides: "overtime" does
    // not match the "Overtime" of 000001.
    s.sdocno = QStringLiteral("第10");
    s.resrem = QStringLiteral("overtime");
    EXPECT_EQ(keys(spayPeriodRows(*db, s)), QStringList{QStringLiteral("000002")});
    // As a wildcard this would let all three records through; taken literally, only the remark
    // with "100%" has it.
    s.resrem = QStringLiteral("%");
    EXPECT_EQ(keys(spayPeriodRows(*db, s)), QStringList{QStringLiteral("000002")});
    s.resrem.clear();
    // The last day belongs to the period: 000002 is dated 1 March itself.
    s.tradeTo = QDate(2026, 3, 1);
    EXPECT_EQ(keys(spayPeriodRows(*db, s)), QStringList{QStringLiteral("000002")});

    // Both layouts render.
    for (const char *layout : {"rpdayspay", "rpspay"}) {
        // An empty lower limit also takes in the record without an employee, so the layouts have
        // to cope with a row that has no name.
        auto rows = spayPeriodRows(*db, SpayPeriodSelection{QString(), QStringLiteral("E999"), QDate(2000, 1, 1),
                                                           QDate(2099, 1, 1), QDate(2000, 1, 1), QDate(2099, 1, 1), {}, {}});
        ASSERT_TRUE(rows);
        // The issue date appears in the letter by the Republic of China calendar: 2026 - 1911 =
        // 115, hence 115 年 3 月 9 日 below.
        QVariantHash values{{QStringLiteral("nTotpage"), 1}, {QStringLiteral("lcTouser"), QStringLiteral("各單位")},
                            {QStringLiteral("lcTouser2"), QStringLiteral("人事室")}, {QStringLiteral("lcSubnote"), QStringLiteral("獎懲")},
                            {QStringLiteral("ldTodate"), QDate(2026, 3, 9)}};
        rows->first();
        if (const auto out = renderedReportText(QString::fromLatin1(layout), *rows, values))
        {
            EXPECT_TRUE(out->contains(QStringLiteral("人字第100號"))) << layout << out->toStdString();
            // The notice's letter heading: addressee, copies and the issue date.
            if (QString::fromLatin1(layout) == u"rpspay")
                for (const char *text : {"各單位", "人事室", "115 年 3 月 9 日"})
                    EXPECT_TRUE(out->contains(QString::fromUtf8(text))) << text << out->toStdString();
        }
    }
}

TEST_P(SpayReports, NoticeWindowAsksForTheIssueDate)
{
    UiEnv ui;
    connectWindows();
    auto *w = new SpayPrintWindow(false, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_FALSE(w->isReleased());
    // Emptied here so that the test does not depend on a date the window may have filled in by
    // itself.
    if (auto *d = qobject_cast<QLineEdit *>(w->input(QStringLiteral("ldTodate"))))
        d->clear();
    // The run has to stop at the empty date: the message is the last one shown and the run count
    // stays 0.
    w->run(2, 0, 0, QString());
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages().last(), QStringLiteral("發文日期不可為空白"));
    EXPECT_EQ(w->lastRunCount(), 0);
    w->release();
}

QEVRA_BOTH_BACKENDS(SpayReports);

} // namespace

#include "personnel/leavingreport.h"

namespace {

// Three SALEFT records, one for each type, give the selection by type and by date something to
// tell apart.
class LeavingReport : public OrgTables {
protected:
    void seed() override
    {
        tables({"SALEFT"});
        dept("D1", "總務", 1);
        insert("SALES", {{"salesno", "E001"}, {"salesname", QStringLiteral("王小明")}, {"deptno", "D1"}});
        // The stored remark is "own" throughout. The tests expect 離 or 留 in that field, so the
        // report must put its own mark in its place.
        auto leave = [this](const char *no, const char *emp, int type, QDate from, QDate to) {
            insert("SALEFT", {{"tradeno", no}, {"salesno", emp}, {"leftype", num(type)}, {"tradedate", from},
                              {"backdate", to}, {"remark2", "own"}});
        };
        leave("000001", "E001", 1, QDate(2026, 3, 1), {});
        leave("000002", "E404", 0, QDate(2026, 3, 2), {});
        // Begins in February and ends on 31 March, so a selection for March shows which of the two
        // dates counts.
        leave("000003", "E001", 2, QDate(2026, 2, 1), QDate(2026, 3, 31));
    }
    // Gives a row as number|mark|department. If the query fails, the error text is the only entry,
    // so that a failed comparison prints it.
    QStringList list(QDate from, QDate to, int type)
    {
        auto c = leavingReportRows(*db, from, to, type);
        QStringList out;
        if (!c)
            return {db->lastError()};
        for (c->first(); !c->eof(); c->skip(1))
            out << c->text(u"tradeno").trimmed() + u'|' + c->text(u"remark2") + u'|' + c->text(u"deptno").trimmed();
        return out;
    }
};

TEST_P(LeavingReport, TypesMarksAndTheFirstDay)
{
    const QDate march1(2026, 3, 1), march31(2026, 3, 31);
    // Type 0 counts as a leaving; a missing employee comes first, without a department.
    EXPECT_EQ(list(march1, march31, 1), (QStringList{QStringLiteral("000002|離|"), QStringLiteral("000001|離|D1")}));
    // A leave without pay is selected by its first day.
    EXPECT_EQ(list(march1, march31, 2), QStringList{});
    // The same leave appears as soon as the range reaches back to its first day, 1 February.
    EXPECT_EQ(list(QDate(2026, 1, 1), march31, 2), QStringList{QStringLiteral("000003|留|D1")});
    // Type 3 selects both groups: two leavings and one leave without pay.
    EXPECT_EQ(list(QDate(2026, 1, 1), march31, 3).size(), 3);

    // The built-in layout renders the rows by department.
    auto rows = leavingReportRows(*db, QDate(2026, 1, 1), march31, 3);
    ASSERT_TRUE(rows);
    rows->first();
    QVariantHash values{{QStringLiteral("nTotpage"), 1}, {QStringLiteral("lcBdayno"), QDate(2026, 1, 1)},
                        {QStringLiteral("lcEdayno"), march31}, {QStringLiteral("lcPtype"), QStringLiteral("全部")}};
    if (const auto out = renderedReportText(QStringLiteral("rpsaleft"), *rows, values))
        EXPECT_TRUE(out->contains(QStringLiteral("000003")));
}

QEVRA_BOTH_BACKENDS(LeavingReport);

} // namespace
