// Day attendance in the standard layout: the three file kinds and their
// samples, rounding and refused values, the save's documents, numbers and
// counters, rows left out, a failed write, two stations importing the same
// day, on both back ends.
#include "exchange/attendanceimport.h"
#include "attendance/counters.h"
#include "database/catalogue.h"
#include "database/database.h"
#include "database/multirow.h"
#include "runtime/cp950.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

using namespace qevra;
using namespace qevra::exchange;
using namespace Qt::StringLiterals;

namespace {

// Test values go in as exact decimals made from text, so 1.5 or 3.125 never passes through a
// double.
QVariant num(const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
// Formats to a fixed number of decimals, so a comparison does not depend on the scale in which a
// back end returns the value.
QString dec(const QVariant &v, int d) { return Decimal::fromVariant(v).toString(d); }

// Gives each test the four tables an import touches and a fresh folder for its files. The tests
// build rows either by loading a file or with day(), then check what saveAttendance leaves in the
// store.
class AttendanceImport : public qevra::ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base set-up can end without a database; the tables cannot be made then.
        if (!db)
            return;
        tables({"WKDAY", "WKDITEM", "SALES", "SEQNO"});
        dir = qevra::test::freshDir();
    }
    // The loader is given the stored table's own definition, so widths and decimals are checked
    // against the real fields.
    db::TableDef item() const { return *db->tableDef(u"WKDITEM"); }
    QString write(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir + u'/' + QString::fromLatin1(name);
        EXPECT_TRUE(qevra::test::writeFile(path, bytes));
        return path;
    }
    // Overtime and pnote1 are fixed per row, so totals follow from the row count: five rows give
    // ot1h 5 x 1.5 = 7.5 and pnote1 5 x 2 = 10.
    static QVariantMap day(const char *emp, QDate d, const char *spday = "0", const char *workday = "1")
    {
        return {{"salesno", emp}, {"tradedate", d}, {"workday", num(workday)}, {"spday", num(spday)},
                {"ot1h", num("1.5")}, {"pnote1", num("2")}};
    }
    QString dir;
};

TEST_P(AttendanceImport, TheSamplesLoadBackEqual)
{
    const QDate today(2024, 1, 15);
    // The date takes 8 bytes and the number, name and work type 10 each. In CP950 a Chinese
    // character is two bytes, so the three-character name needs four spaces and the two-character
    // work type six.
    QByteArray expected = "20240115E01       " + cp950::encode(u"王先生    ") + cp950::encode(u"晚班      ");
    const int values[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
    for (int v : values)
        expected += QByteArray::number(v).append(".000").rightJustified(13, ' ');
    expected += "\r\n";
    // 38 bytes of text fields plus 33 values of 13 bytes make 467, and the line end brings it to
    // 469.
    ASSERT_EQ(expected.size(), 469);

    for (AttendanceFileKind kind : {AttendanceFileKind::Txt, AttendanceFileKind::Csv, AttendanceFileKind::Xls}) {
        QString err;
        const QString path = writeAttendanceSample(dir, kind, today, &err);
        ASSERT_FALSE(path.isEmpty()) << err.toStdString();
        // Only the fixed-width sample is compared byte for byte; the other two kinds are checked
        // through what they load as.
        if (kind == AttendanceFileKind::Txt) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), expected);
        }
        const AttendanceLoad l = loadAttendanceFile(path, kind, item());
        ASSERT_TRUE(l.ok) << l.message.toStdString();
        EXPECT_TRUE(l.problems.isEmpty()) << l.problems.text(false).toStdString();
        ASSERT_EQ(l.rows.size(), 1u) << path.toStdString();
        const QVariantMap &r = l.rows[0];
        EXPECT_EQ(r.value(u"tradedate"_s).toDate(), today);
        EXPECT_EQ(r.value(u"salesno"_s).toString(), u"E01"_s);
        EXPECT_EQ(r.value(u"worktype"_s).toString(), u"晚班"_s);
        // The name stands in the file for the reader's benefit but is not carried into the loaded
        // row.
        EXPECT_FALSE(r.contains(u"salesname"_s));
        EXPECT_EQ(dec(r.value(u"dother2"_s), 0), u"3"_s);
        EXPECT_EQ(dec(r.value(u"pnote15"_s), 0), u"1"_s);
    }
}

TEST_P(AttendanceImport, ValuesAreRoundedToTheirFieldOrRefuseTheirRow)
{
    QByteArray csv = "tradedate,salesno,salesname,worktype,workday,dayoff,ot1h,ot2h,ot3h,ot4h,latert\r\n";
    csv += "20240102,E01,x,D,1,0,3.125,0,0,0,1.6\r\n";
    csv += "20240103,E01,x,D,123456,0,0,0,0,0,0\r\n";       // workday too wide
    csv += "20240104,E0123456789X,x,D,1,0,0,0,0,0,0\r\n";   // number too long
    csv += "20240105,E01,x,D,abc,0,0,0,0,0,0\r\n";          // not a number
    const QString path = write("day.csv", csv);
    const AttendanceLoad l = loadAttendanceFile(path, AttendanceFileKind::Csv, item());
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.rows.size(), 1u);
    // 3.125 is a tie at two decimals and goes up to 3.13; latert keeps no decimals, so 1.6 becomes
    // 2.
    EXPECT_EQ(dec(l.rows[0].value(u"ot1h"_s), 2), u"3.13"_s);
    EXPECT_EQ(dec(l.rows[0].value(u"latert"_s), 0), u"2"_s);
    ASSERT_EQ(l.problems.size(), 3);
    // Rows are counted from the first line after the heading, so the line of 20240103 is row 2.
    EXPECT_EQ(l.problems.at(0).row, 2);
    EXPECT_EQ(l.problems.at(0).field, u"workday"_s);
    EXPECT_EQ(l.problems.at(1).field, u"salesno"_s);
    EXPECT_EQ(l.problems.at(2).field, u"workday"_s);

    // The same CSV read as fixed-width text is refused as a whole with one message, not row by
    // row.
    EXPECT_EQ(loadAttendanceFile(path, AttendanceFileKind::Txt, item()).message,
              u"S所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"_s);
}

// Of the rows refused the first are kept and the rest counted, and the box
// says how many more there are; a text line longer than the record is read
// for its 467 bytes, the rest never held.
TEST_P(AttendanceImport, TheFirstProblemsAreKeptAndTheRestCounted)
{
    QByteArray csv = "tradedate,salesno,salesname,worktype,workday\r\n";
    // All 250 bad rows precede the good one, so the good row loads only if reading goes on after
    // the list of problems is full.
    for (int i = 0; i < 250; ++i)
        csv += "20240102,E01,x,D,abc\r\n";
    csv += "20240103,E01,x,D,1\r\n";
    const AttendanceLoad l = loadAttendanceFile(write("bad.csv", csv), AttendanceFileKind::Csv, item());
    ASSERT_TRUE(l.ok) << l.message.toStdString();
    EXPECT_EQ(l.rows.size(), 1u);
    EXPECT_EQ(l.problems.size(), kImportShownProblems);
    EXPECT_EQ(l.problems.dropped(), 250 - kImportShownProblems);
    EXPECT_EQ(l.problems.at(0).row, 1);
    // The 220 is written out: it holds while kImportShownProblems is 30, as 250 - 30 = 220. A
    // change of that constant needs a change here.
    EXPECT_TRUE(l.problems.text(false).endsWith(u"...另有 220 項"_s)) << l.problems.text(false).toStdString();

    // The 30 bytes after the date cover number, name and work type, the last two blank, so 2.000
    // falls into the first value, workday.
    QByteArray line = QByteArray("20240102") + QByteArray("E01").leftJustified(30) + QByteArray("2.000").rightJustified(13);
    // The first record drags a megabyte of digits behind it. The second, of normal length, shows
    // that reading picks up again at the next line and not somewhere inside the surplus.
    QByteArray txt = line.leftJustified(467) + QByteArray(1 << 20, '7') + "\r\n" + line.leftJustified(467) + "\r\n";
    const AttendanceLoad t = loadAttendanceFile(write("long.txt", txt), AttendanceFileKind::Txt, item());
    ASSERT_TRUE(t.ok) << t.message.toStdString();
    EXPECT_TRUE(t.problems.isEmpty()) << t.problems.text(false).toStdString();
    ASSERT_EQ(t.rows.size(), 2u);
    for (const QVariantMap &r : t.rows)
        EXPECT_EQ(dec(r.value(u"workday"_s), 0), u"2"_s);
}

TEST_P(AttendanceImport, OneDocumentPerEmployeeWithItsTotalsAndCounters)
{
    // The last number used is A00041, so the three documents must take A00042 to A00044.
    insert("SEQNO", {{"wkdayseqno", "A00041"}});
    insert("SALES", {{"salesno", "E01"}, {"spday", num("10")}, {"spdayt", num("1")}, {"workday", num("3")}});
    insert("SALES", {{"salesno", "E02"}});
    std::vector<QVariantMap> rows;
    // E03 comes first in the rows but last in code order, so its 20 lines belong to A00044.
    for (int i = 0; i < 20; ++i)
        rows.push_back(day("E03", QDate(2024, 1, 1).addDays(i)));   // not in SALES: written all the same
    // Only the first two of the five days carry spday 1, which makes the document's tspday 2.
    for (int i = 0; i < 5; ++i)
        rows.push_back(day("E01", QDate(2024, 1, 1).addDays(i), i < 2 ? "1" : "0"));
    rows.push_back(day("E02", QDate(2024, 1, 1)));
    const AttendanceImportResult r = saveAttendance(*db, rows, QDate(2024, 1, 15), u"A"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u"S 資料已成功匯入。"_s);
    EXPECT_EQ(r.numbers(), (QStringList{u"A00042"_s, u"A00043"_s, u"A00044"_s}));

    auto docs = db->selectTable(u"WKDAY", u"wkdayn");
    ASSERT_EQ(docs->rowCount(), 3);
    docs->first();
    EXPECT_EQ(docs->text(u"salesno").trimmed(), u"E01"_s);
    EXPECT_EQ(dec(docs->value(u"twkday"), 0), u"5"_s);
    EXPECT_EQ(dec(docs->value(u"tot1h"), 1), u"7.5"_s);
    EXPECT_EQ(dec(docs->value(u"tspday"), 0), u"2"_s);
    EXPECT_EQ(dec(docs->value(u"tpnote1"), 0), u"10"_s);
    // The document is dated with the day passed to the save, not with a day of its lines.
    EXPECT_EQ(docs->value(u"datadate").toDate(), QDate(2024, 1, 15));
    EXPECT_EQ(db->selectTable(u"WKDITEM", {}, {{u"tradeno"_s, u"="_s, u"A00044"_s}})->rowCount(), 20);

    auto e01 = db->selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, u"E01"_s}});
    // The two days taken lower spday from 10 to 8 and raise spdayt from 1 to 3, while the five
    // days worked raise workday from 3 to 8.
    EXPECT_EQ(dec(e01->value(u"spday"), 0), u"8"_s);
    EXPECT_EQ(dec(e01->value(u"spdayt"), 0), u"3"_s);
    EXPECT_EQ(dec(e01->value(u"workday"), 0), u"8"_s);
    EXPECT_EQ(dec(e01->value(u"ot1h"), 1), u"7.5"_s);
    auto e02 = db->selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, u"E02"_s}});
    EXPECT_EQ(dec(e02->value(u"workday"), 0), u"1"_s);
    EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"wkdayseqno").trimmed(), u"A00044"_s);

    // The same rows again, with a blank one: nothing is written, and it says why.
    rows.push_back(day("", QDate(2024, 2, 1)));
    const AttendanceImportResult again = saveAttendance(*db, rows, QDate(2024, 1, 15), u"A"_s);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.message.startsWith(u"S 沒有新資料可匯入"_s)) << again.message.toStdString();
    // The 26 rows of the first import are now on file, and the blank number makes 27.
    EXPECT_EQ(again.leftOut.size(), 27);
    EXPECT_TRUE(again.leftOut.last().contains(u"員工代號空白"_s));
    EXPECT_EQ(db->selectTable(u"WKDAY")->rowCount(), 3);
    // A refused repeat must not move the counters either, so spday is still 8.
    EXPECT_EQ(dec(db->selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, u"E01"_s}})->value(u"spday"), 0), u"8"_s);
    // An empty list has its own message, distinct from the one for rows that were all left out.
    EXPECT_EQ(saveAttendance(*db, {}, QDate(2024, 1, 15), u"A"_s).message, u"S 沒有資料可匯入"_s);
}

// The documents come in code order with each employee's lines in the rows'
// order, whatever order the rows come in; rows left out are listed in
// their order.
TEST_P(AttendanceImport, DocumentsInCodeOrderWhateverTheRowsOrder)
{
    const QDate d1(2024, 3, 1), d2(2024, 3, 4), d3(2024, 3, 5);
    struct Row {
        const char *emp;
        QDate day;
        const char *workday;
    };
    // E03's day is on file already; E01's first day comes twice.
    const std::vector<Row> mixed{{"E02", d1, "1"}, {"E01", d1, "2"}, {"", d1, "1"}, {"E02", d2, "3"},
                                 {"E01", d1, "9"}, {"E03", d1, "1"}, {"E01", d3, "4"}};
    const std::vector<Row> sorted{{"E01", d1, "2"}, {"E01", d1, "9"}, {"E01", d3, "4"}, {"", d1, "1"},
                                  {"E02", d1, "1"}, {"E02", d2, "3"}, {"E03", d1, "1"}};
    // The expected texts differ between the cases because a left-out row is named by its position,
    // counted from 1, in the list as given.
    struct Case {
        const std::vector<Row> *rows;
        QStringList leftOut;
    } cases[] = {{&mixed, {u"第 3 筆: 員工代號空白"_s, u"第 5 筆 E01 2024/03/01: 已有出勤資料"_s, u"第 6 筆 E03 2024/03/01: 已有出勤資料"_s}},
                 {&sorted, {u"第 2 筆 E01 2024/03/01: 已有出勤資料"_s, u"第 4 筆: 員工代號空白"_s, u"第 7 筆 E03 2024/03/01: 已有出勤資料"_s}}};
    for (const Case &c : cases) {
        // Each case starts from empty tables; otherwise the first case's lines would make the
        // second's rows duplicates, and the numbers would run on.
        for (const char *t : {"WKDAY", "WKDITEM", "SEQNO"})
            ASSERT_TRUE(db->exec(u"DELETE FROM \""_s + QString::fromLatin1(t) + u'"'));
        insert("SEQNO", {{"wkdayseqno", "A00010"}});
        // This line has no WKDAY document behind it: a stored WKDITEM line is enough to count the
        // day as on file. The later query leaves Z00001 out for the same reason it is here, being
        // no result of the import.
        insert("WKDITEM", {{"tradeno", "Z00001"}, {"salesno", "E03"}, {"tradedate", d1}});
        std::vector<QVariantMap> rows;
        for (const Row &r : *c.rows)
            rows.push_back(day(r.emp, r.day, "0", r.workday));
        const AttendanceImportResult r = saveAttendance(*db, rows, QDate(2024, 3, 10), u"A"_s);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.leftOut, c.leftOut);
        EXPECT_EQ(r.numbers(), (QStringList{u"A00011"_s, u"A00012"_s}));
        // Reads rows in the order of the query as text, with decimals cut to whole numbers and
        // padding trimmed, so both back ends compare against the same strings.
        auto stored = [&](const QString &sql) {
            QStringList out;
            auto q = db->query(sql);
            EXPECT_TRUE(q);
            for (const db::Cursor::Row &row : q->rows()) {
                QStringList cells;
                for (const QVariant &v : row.values)
                    cells << (v.userType() == qMetaTypeId<Decimal>() ? Decimal::fromVariant(v).toString(0)
                                                                     : v.toString().trimmed());
                out << cells.join(u' ');
            }
            return out;
        };
        // E01 totals 2 + 4 = 6 and E02 1 + 3 = 4. E03 gets no document, since its only row was
        // left out, and uses up no number.
        EXPECT_EQ(stored(u"SELECT tradeno, salesno, twkday FROM \"WKDAY\" ORDER BY \"_recno\""_s),
                  (QStringList{u"A00011 E01 6"_s, u"A00012 E02 4"_s}));
        EXPECT_EQ(stored(u"SELECT tradeno, salesno, tradedate, workday FROM \"WKDITEM\" WHERE tradeno <> 'Z00001' ORDER BY \"_recno\""_s),
                  (QStringList{u"A00011 E01 20240301 2"_s, u"A00011 E01 20240305 4"_s, u"A00012 E02 20240301 1"_s,
                               u"A00012 E02 20240304 3"_s}));
    }
}

// Rows in no order (each its own run, against the employees' codes) of more
// employees than one statement takes: documents in code order, each
// employee's counters moved once.
TEST_P(AttendanceImport, CountersOfManyEmployeesEachMoveOnce)
{
    std::vector<QVariantList> sales;
    std::vector<QVariantMap> rows;
    // Each employee starts with a different workday, equal to the digits of the code, so an amount
    // added to the wrong employee would show.
    for (int e = 0; e < 2100; ++e)
        sales.push_back({QStringLiteral("G%1").arg(e, 4, 10, QLatin1Char('0')), QVariant::fromValue(Decimal(e))});
    // Employees run backwards and the later day comes first, so neither the codes nor the dates
    // arrive sorted, and an employee's two rows lie 2100 apart.
    for (const int d : {2, 1})
        for (int e = 2099; e >= 0; --e)
            rows.push_back({{"salesno", sales[size_t(e)][0]}, {"tradedate", QDate(2024, 4, d)}, {"workday", num("1")}});
    ASSERT_TRUE(db::insertRows(*db, u"SALES", {u"salesno"_s, u"workday"_s}, sales));
    const AttendanceImportResult r = saveAttendance(*db, rows, QDate(2024, 4, 10), u"A"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    auto docs = db->query(u"SELECT salesno FROM \"WKDAY\" ORDER BY \"_recno\""_s);
    ASSERT_TRUE(docs);
    ASSERT_EQ(docs->rows().size(), 2100u);
    EXPECT_EQ(docs->rows().front().values.value(0).toString().trimmed(), u"G0000"_s);
    EXPECT_EQ(docs->rows().back().values.value(0).toString().trimmed(), u"G2099"_s);
    auto lines = db->query(u"SELECT tradedate FROM \"WKDITEM\" WHERE salesno = 'G0000' ORDER BY \"_recno\""_s);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->rows().size(), 2u);
    EXPECT_EQ(lines->rows().front().values.value(0).toString().trimmed(), u"20240402"_s) << "in the rows' order";
    // G0007 starts at 7 and must end at 9 after its two days. An employee skipped or counted twice
    // fails the condition and lowers the count below 2100.
    auto q = db->query(u"SELECT COUNT(*) FROM \"SALES\" WHERE workday = CAST(SUBSTR(salesno, 2) AS INTEGER) + 2"_s);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->rows().at(0).values.value(0).toInt(), 2100);
}

// The counters of every employee move in one statement per chunk of
// employees, not one each: as many reads and updates for twelve as for two.
TEST_P(AttendanceImport, StatementsStayFlatAsEmployeesGrow)
{
    insert("SEQNO", {{"wkdayseqno", "A00100"}});
    auto save = [&](int employees, int month) {
        std::vector<QVariantMap> rows;
        for (int e = 0; e < employees; ++e) {
            const QByteArray no = QStringLiteral("F%1").arg(e, 2, 10, QLatin1Char('0')).toLatin1();
            // Employees are added only with the first month; the later call for month 2 must build
            // on the counters already stored.
            if (month == 1)
                insert("SALES", {{"salesno", no.constData()}, {"spday", num("10")}});
            for (int d = 0; d < 2; ++d)
                rows.push_back(day(no.constData(), QDate(2024, month, 1 + d), "1"));
        }
        // Reset after the employees are inserted, so the counts cover saveAttendance alone.
        db->resetStatements();
        const AttendanceImportResult r = saveAttendance(*db, rows, QDate(2024, month, 28), u"A"_s);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return db->statements();
    };
    const db::StatementCounts two = save(2, 1);
    // The second run uses the same codes and days. Without clearing, F00 and F01 would be inserted
    // twice and their days left out as already on file.
    db->exec(u"DELETE FROM \"SALES\""_s);
    db->exec(u"DELETE FROM \"WKDAY\""_s);
    db->exec(u"DELETE FROM \"WKDITEM\""_s);
    const db::StatementCounts twelve = save(12, 1);
    // Inserts are not compared here; the flat cost is asserted for reads, updates and other
    // statements.
    EXPECT_EQ(twelve.select, two.select);
    EXPECT_EQ(twelve.update, two.update);
    EXPECT_EQ(twelve.other, two.other);
    EXPECT_EQ(twelve.del, 0);

    // Added to the stored counters, a second month on the first.
    save(12, 2);
    for (const char *no : {"F00", "F11"}) {
        auto e = db->selectTable(u"SALES", {}, {{u"salesno"_s, u"="_s, QString::fromLatin1(no)}});
        ASSERT_EQ(e->rowCount(), 1);
        // Four rows over two months give workday 4 and ot1h 4 x 1.5 = 6.00, and take spday from 10
        // to 6. F00 and F11 are the first and last employees of the run.
        EXPECT_EQ(dec(e->value(u"workday"), 0), u"4"_s) << no;
        EXPECT_EQ(dec(e->value(u"ot1h"), 2), u"6.00"_s) << no;
        EXPECT_EQ(dec(e->value(u"spday"), 0), u"6"_s) << no;
        EXPECT_EQ(dec(e->value(u"spdayt"), 0), u"4"_s) << no;
    }
}

// Answers the lock message by letting another station's lock go.
class ReleaseOnMessage : public ScopedScriptedMessages {
public:
    // Stands in for what another station does while the message is on screen; left empty, the
    // class only records and answers.
    std::function<void()> onShow;
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override
    {
        // Runs before the answer is given, so the lock is already free when the import tries
        // again.
        if (onShow)
            onShow();
        return ScopedScriptedMessages::show(kind, title, message, defaultButton);
    }
};

// A rebuild on another station holds the counters: the import waits for it,
// saying so, and adds to the counters the rebuild left.
TEST_P(AttendanceImport, WaitsForTheCountersLock)
{
    insert("SALES", {{"salesno", "E01"}, {"workday", num("3")}});
    db::Database *other = station();
    ASSERT_TRUE(attendance::CountersLock::tryLock(*other));
    ReleaseOnMessage boxes;
    boxes.onShow = [&] {
        // The rebuild changes workday from 3 to 10 while the import waits. Ending at 11 shows the
        // import adds to the new value; building on the one from before the wait would give 4.
        ASSERT_TRUE(other->exec(u"UPDATE \"SALES\" SET workday = ? WHERE salesno = ?"_s, {10, u"E01"_s}));
        attendance::CountersLock::unlock(*other);
    };
    const AttendanceImportResult r = saveAttendance(*db, {day("E01", QDate(2024, 1, 2))}, QDate(2024, 1, 15), u"A"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Exactly one message means the retry after the release got the lock.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().message, u"目前檔案被鎖定,請重試"_s);
    EXPECT_EQ(dec(db->selectTable(u"SALES")->value(u"workday"), 0), u"11"_s);
    EXPECT_TRUE(attendance::CountersLock::tryLock(*other));   // let go again
}

// Two stations importing the same day at once: the second reads the days on
// file only once it holds the lock, so it finds the first's line and leaves
// that day out instead of writing it again and counting it twice.
TEST_P(AttendanceImport, TwoStationsImportingTheSameDayWriteItOnce)
{
    insert("SEQNO", {{"wkdayseqno", "A00010"}});
    insert("SALES", {{"salesno", "E01"}, {"workday", num("0")}});
    db::Database *other = station();
    // Holding the lock from the start forces the import below into its message, which is the
    // moment the other import is slipped in.
    ASSERT_TRUE(attendance::CountersLock::tryLock(*other));
    ReleaseOnMessage boxes;
    std::optional<AttendanceImportResult> first;
    boxes.onShow = [&] {
        // A further message must not start the other station's import again.
        if (first)
            return;
        // The other station's import runs while this one waits for the lock.
        attendance::CountersLock::unlock(*other);
        first = saveAttendance(*other, {day("E01", QDate(2024, 1, 2))}, QDate(2024, 1, 15), u"A"_s);
    };
    // Day 2 is still free when this call begins and is on file by the time it gets the lock, so
    // only day 3 remains to be written.
    const AttendanceImportResult r = saveAttendance(
        *db, {day("E01", QDate(2024, 1, 2)), day("E01", QDate(2024, 1, 3))}, QDate(2024, 1, 15), u"A"_s);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(first->ok) << first->message.toStdString();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.leftOut.size(), 1);
    EXPECT_TRUE(r.leftOut.first().contains(u"2024/01/02: 已有出勤資料"_s)) << r.leftOut.first().toStdString();
    // The number too is drawn after the wait, so it does not repeat the one the other station
    // used.
    EXPECT_NE(r.numbers(), first->numbers());
    auto count = [&](int day) {
        return db->selectTable(u"WKDITEM", {}, {{u"tradedate"_s, u"="_s, QDate(2024, 1, day)}})->rowCount();
    };
    EXPECT_EQ(count(2), 1);
    EXPECT_EQ(count(3), 1);
    EXPECT_EQ(db->selectTable(u"WKDAY")->rowCount(), 2);
    // One day from each station makes 0 + 1 + 1 = 2; counting the shared day twice would give 3.
    EXPECT_EQ(dec(db->selectTable(u"SALES")->value(u"workday"), 0), u"2"_s);
}

TEST_P(AttendanceImport, AFailedCounterWriteStoresNothing)
{
    insert("SALES", {{"salesno", "E01"}, {"spday", num("10")}});
    // The trigger makes any update of SALES fail, so the save breaks at the counters. SQLite can
    // raise the error inside the trigger, while PostgreSQL needs a function for it.
    if (GetParam() == db::Backend::Sqlite) {
        ASSERT_TRUE(db->exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON \"SALES\" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    } else {
        ASSERT_TRUE(db->exec(u"CREATE FUNCTION refuse_sales() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"_s))
            << db->lastError().toStdString();
        ASSERT_TRUE(db->exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON \"SALES\" FOR EACH ROW EXECUTE FUNCTION refuse_sales()"_s))
            << db->lastError().toStdString();
    }
    const AttendanceImportResult r = saveAttendance(*db, {day("E01", QDate(2024, 1, 2), "2")}, QDate(2024, 1, 15), u"A"_s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u"S 匯入失敗，請重新匯入。(110)"_s);
    // Neither document nor line may remain: if they did, a repeated import would find the day on
    // file, leave it out and never count it.
    EXPECT_EQ(db->selectTable(u"WKDAY")->rowCount(), 0);
    EXPECT_EQ(db->selectTable(u"WKDITEM")->rowCount(), 0);
}

// TEST_P bodies run only once the suite is instantiated; the parameter is the back end that
// AFailedCounterWriteStoresNothing asks for.
QEVRA_UI_BOTH_BACKENDS(AttendanceImport);

} // namespace
