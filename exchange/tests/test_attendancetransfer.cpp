// Attendance documents taken from another installation's data folder: the
// two date modes, the overlap warning, replaced headers taking their lines
// along, numbers of another employee refused, on both back ends.
#include "exchange/attendancetransfer.h"
#include "exchange/tests/sourcestore.h"

using namespace qevra;
using namespace qevra::exchange;
using qevra::exchange::test::SourceStore;
using namespace Qt::StringLiterals;

namespace {

class AttendanceTransfer : public SourceStore {
protected:
    AttendanceTransfer() : SourceStore({"WKDAY", "WKDITEM", "SALES"}, {"WKDAY", "WKDITEM"}) {}
    void SetUp() override
    {
        SourceStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The source: A00001 (E01, created 2 Jan, days 30 Dec .. 3 Jan), A00002 (E02, created 20 Jan).
        doc(*src, "A00001", "E01", QDate(2024, 1, 2));
        for (int d : {-2, -1, 1, 2, 3})
            line(*src, "A00001", "E01", QDate(2024, 1, 1).addDays(d > 0 ? d - 1 : d), QDate(2024, 1, 2));
        doc(*src, "A00002", "E02", QDate(2024, 1, 20));
        line(*src, "A00002", "E02", QDate(2024, 1, 20), QDate(2024, 1, 20));

        // Here: A00001 of E01 with a line of its own; A00002 is E09's here.
        put(*db, u"SALES", {{"salesno", "E01"}, {"salesname", u"王小明"_s}});
        doc(*db, "A00001", "E01", QDate(2023, 12, 1));
        line(*db, "A00001", "E01", QDate(2023, 11, 30), QDate(2023, 12, 1));
        line(*db, "A00001", "E01", QDate(2024, 1, 2), QDate(2023, 12, 1));   // the same day as the source's
        doc(*db, "A00002", "E09", QDate(2023, 12, 1));
    }
    static void doc(db::Database &to, const char *no, const char *emp, QDate created)
    {
        put(to, u"WKDAY", {{"tradeno", no}, {"salesno", emp}, {"datadate", created}, {"deptno", "D1"}});
    }
    static void line(db::Database &to, const char *no, const char *emp, QDate day, QDate created)
    {
        put(to, u"WKDITEM", {{"tradeno", no}, {"salesno", emp}, {"tradedate", day}, {"datadate", created}});
    }
    // "number salesno day" of every local day line, sorted.
    QStringList localLines()
    {
        QStringList out;
        auto c = db->selectTable(u"WKDITEM");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"tradeno").trimmed() + u' ' + c->text(u"salesno").trimmed() + u' '
                       + c->value(u"tradedate").toDate().toString(u"MMdd"_s);
        out.sort();
        return out;
    }
};

TEST_P(AttendanceTransfer, TheOverlapWarningInformsOnly)
{
    struct Case {
        bool byDay;
        QDate from;
        const char *warning;
    } cases[] = {
        {false, QDate(2023, 12, 1), "s有重覆[建檔日期]傳輸"},
        {false, QDate(2023, 12, 2), ""},
        {true, QDate(2024, 1, 2), "s有重覆[出勤日期]傳輸"},
        {true, QDate(2024, 1, 3), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attendanceOverlap(*db, {c.byDay, c.from, QDate(2024, 1, 31)}), QString::fromUtf8(c.warning))
            << c.from.toString().toStdString();
}

TEST_P(AttendanceTransfer, ByCreationDateTheHeaderReplacesItsLinesAndAnotherEmployeesNumberIsRefused)
{
    auto r = reader();
    ASSERT_TRUE(r);
    const AttendanceTransferSelection sel{false, QDate(2024, 1, 1), QDate(2024, 1, 31)};
    QString err;
    auto work = selectAttendance(*r, *db, sel, &err);
    ASSERT_TRUE(work) << err.toStdString();
    ASSERT_EQ(work->headers.size(), 2u);
    EXPECT_EQ(work->headers[0].salesname, u"王小明"_s);
    EXPECT_EQ(work->headers[1].salesname, u""_s);   // missing here: transferred all the same
    EXPECT_EQ(work->lines.size(), 6u);
    AttendanceDoc blank;   // the preview's empty row is dropped
    work->headers.push_back(blank);

    const AttendanceTransferResult res = commitAttendance(*db, *work, sel);
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    EXPECT_EQ(res.refused, QStringList{u"A00002"_s});
    EXPECT_TRUE(res.message.startsWith(u"S資料傳輸成功"_s));
    EXPECT_TRUE(res.message.contains(u"A00002"_s));
    // The source's five days replace the local two; A00002 stays E09's without lines.
    EXPECT_EQ(localLines(), (QStringList{u"A00001 E01 0101"_s, u"A00001 E01 0102"_s, u"A00001 E01 0103"_s,
                                         u"A00001 E01 1230"_s, u"A00001 E01 1231"_s}));
    auto days = db->selectTable(u"WKDAY", u"wkdayn");
    ASSERT_EQ(days->rowCount(), 2);
    days->first();
    EXPECT_EQ(days->value(u"datadate").toDate(), QDate(2024, 1, 2));
    days->skip();
    EXPECT_EQ(days->text(u"salesno").trimmed(), u"E09"_s);

    // Once more: nothing doubles.
    auto again = selectAttendance(*r, *db, sel, &err);
    ASSERT_TRUE(commitAttendance(*db, *again, sel).ok);
    EXPECT_EQ(localLines().size(), 5);
}

TEST_P(AttendanceTransfer, ByAttendanceDateOnlyTheLinesInTheRangeMove)
{
    auto r = reader();
    ASSERT_TRUE(r);
    const AttendanceTransferSelection sel{true, QDate(2024, 1, 1), QDate(2024, 1, 2)};
    QString err;
    auto work = selectAttendance(*r, *db, sel, &err);
    ASSERT_TRUE(work) << err.toStdString();
    ASSERT_EQ(work->headers.size(), 1u);   // A00002's only day is outside
    EXPECT_EQ(work->headers[0].tradedate, QDate(2024, 1, 1));
    EXPECT_EQ(work->lines.size(), 2u);
    ASSERT_TRUE(commitAttendance(*db, *work, sel).ok);
    // The local line of 30 Nov stays; the one of 2 Jan is replaced, not doubled.
    EXPECT_EQ(localLines(), (QStringList{u"A00001 E01 0101"_s, u"A00001 E01 0102"_s, u"A00001 E01 1130"_s}));
}

QEVRA_BOTH_BACKENDS(AttendanceTransfer);

} // namespace
