// The declaration media file on both back ends: records byte for byte,
// their order per income type, declaration numbers in each mode, refusals
// and two stations building the same unit.
#include "database/database.h"
#include "database/locks.h"
#include "insurance/declaration.h"
#include "insurance/declarationwindow.h"
#include "insurance/windows.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/entryboxes.h"
#include "ui/windowregistry.h"
#include "insurance/tests/premiumfixture.h"
#include "output/files/fixedwidth.h"
#include "runtime/cp950.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::insurance;
using namespace qevra::insurance::test;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
QByteArray sp(int n) { return QByteArray(n, ' '); }
QByteArray fullBlanks(int chars) { return QByteArray("\xA1\x40", 2).repeated(chars); }
QStringList drawnOf(const DeclarationResult &r)
{
    QStringList out;
    for (int i = 0; i < r.drawn.count; ++i)
        out << r.drawn.at(i);
    return out;
}

class Declaration : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD", "CIADDSI", "VATSEQNO", "SEQNO"});
        settings.unitCode = u"012345678XYZ"_s;
        settings.mode = u"0"_s;
        settings.startChar = u"A"_s;
        request.beginMonth = u"11303"_s;
        request.endMonth = u"11303"_s;
        request.idno = u"12345678"_s;
        request.date = QDate(2024, 3, 20);
        request.obligor = u"王小明"_s;
        request.contact = u"Tom 2"_s;
        request.phone = u"02-12345678"_s;
        request.path = dir.filePath(u"DPR.TXT"_s);
    }
    void settlement(const char *tradeno, const char *month = "11303", const char *idno = "12345678")
    {
        insert("CIADD", {{"tradeno", tradeno}, {"paymonth", month}, {"idno", idno}});
    }
    void line(const char *tradeno, const char *salesno, const char *type, int pkno, QVariantMap more = {})
    {
        QVariantMap v{{"tradeno", tradeno}, {"salesno", salesno}, {"addfmt", type}, {"pkno", pkno},
                      {"paydate", QDate(2024, 3, 5)}, {"amount", dv(50000)}, {"addhifee", dv(633)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        insert("CIADDSI", v);
    }
    void person(const char *salesno, const QString &name, const char *idno = "A123456789")
    {
        insert("SALES", {{"salesno", salesno}, {"salesname", name}, {"idno", idno}});
    }
    DeclarationResult build(db::Database *on = nullptr) { return buildDeclaration(on ? *on : *db, settings, request); }
    QList<QByteArray> records()
    {
        QFile f(request.path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = f.readAll();
        QList<QByteArray> out;
        for (qsizetype i = 0; i + 202 <= all.size(); i += 202) {
            EXPECT_EQ(all.mid(i + 200, 2), "\r\n");
            out << all.mid(i, 200);
        }
        EXPECT_EQ(all.size() % 202, 0);
        return out;
    }
    QStringList pubnos()
    {
        QStringList out;
        const auto c = db->query(u"SELECT pubno, datatype FROM \"CIADDSI\" ORDER BY addfmt, pkno"_s);
        for (const auto &r : c->rows())
            out << r.values.value(0).toString().trimmed() + u'|' + r.values.value(1).toString().trimmed();
        return out;
    }
    QTemporaryDir dir;
    DeclarationSettings settings;
    DeclarationRequest request;
};

TEST_P(Declaration, RecordsOfOneBonusLineByteForByte)
{
    settlement("S1");
    person("E1", u"王小明"_s);
    line("S1", "E1", "62", 1, {{"insuamo", dv(30000)}, {"totbonus", dv(150000)}});
    insert("SEQNO", {{"vatseqno", "A00007"}});
    const DeclarationResult r = build();
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString() << r.problems.text(false).toStdString();
    const QList<QByteArray> rec = records();
    ASSERT_EQ(rec.size(), 3);
    const QByteArray wang = hex("A4FDA470A9FA") + fullBlanks(22);
    EXPECT_EQ(rec[0], "1" "12345678" "62" "11303" "11303" "1130320" + sp(8) + sp(30) + wang + sp(84));
    EXPECT_EQ(rec[1], "21234567862000000001I1130305A123456789A00008" + sp(24)
                          + "00000000050000" "0000000633" "012345678" "030000" "0000150000" + sp(16) + wang + sp(17));
    const QByteArray tom = hex("A2E2A2F7A2F5A140A2B1") + fullBlanks(20);
    EXPECT_EQ(rec[2], "3" "12345678" "62" "000000001" "00000000000000050000" "0000000000000633" "02-12345678    "
                          + tom + sp(79));
    for (const auto &kind : {'1', '3'})
        EXPECT_TRUE(declarationLayout(kind).fault().isEmpty()) << declarationLayout(kind).fault().toStdString();
    for (const QString &t : {u"62"_s, u"63"_s, u"66"_s})
        EXPECT_TRUE(declarationLayout('2', t).fault().isEmpty()) << declarationLayout('2', t).fault().toStdString();
}

TEST_P(Declaration, TypesInOrderSequencesTotalsAndFieldForms)
{
    settlement("S1");
    settlement("S2", "11304");
    settlement("S9", "11303", "87654321");   // another unit
    person("E1", u"王小明"_s);
    person("E2", u"Tom 2"_s, "B234567890");
    line("S2", "E1", "66", 1, {{"divnote", u"現金股利"_s}, {"diftax", dv(12)}, {"basday", "1130301"}});
    line("S1", "E2", "62", 1, {{"amount", dv("980.5")}, {"addhifee", dv(0)}, {"trustmk", 1}});
    line("S1", "E1", "62", 2);
    line("S2", "E2", "66", 2, {{"divnote", u"股票股利"_s}});
    line("S2", "E1", "66", 3, {{"divnote", u"現金及股票股利"_s}});
    line("S2", "E2", "66", 4);
    line("S1", "E1", "64", 3);               // not a declared type
    line("S9", "E1", "63", 1);
    request.endMonth = u"11304"_s;
    const DeclarationResult r = build();
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString() << r.problems.text(false).toStdString();
    const QList<QByteArray> rec = records();
    QByteArray kinds, seqs;
    for (const QByteArray &x : rec) {
        kinds += x.left(1) + x.mid(9, 2) + ' ';
        if (x.startsWith('2'))
            seqs += x.mid(11, 9) + ' ';
    }
    EXPECT_EQ(kinds, "162 262 262 362 166 266 266 266 266 366 ");
    EXPECT_EQ(seqs, "000000001 000000002 000000001 000000002 000000003 000000004 ");
    EXPECT_EQ(r.details, 6);
    EXPECT_EQ(rec[0].mid(11, 10), "1130311304");
    // 62: 980.5 rounds up, a zero premium, the trust mark, half-width letters in full width.
    EXPECT_EQ(rec[1].mid(68, 14), "00000000000981");
    EXPECT_EQ(rec[1].mid(82, 10), "0000000000");
    EXPECT_EQ(rec[1].mid(132, 1), "T");
    EXPECT_EQ(rec[1].mid(133, 10), hex("A2E2A2F7A2F5A140A2B1"));
    EXPECT_EQ(rec[2].mid(132, 1), " ");
    // Totals are the sums of the details written.
    EXPECT_EQ(rec[3].mid(11, 9), "000000002");
    EXPECT_EQ(rec[3].mid(20, 20), "00000000000000050981");
    EXPECT_EQ(rec[3].mid(40, 16), "0000000000000633");
    EXPECT_EQ(rec[9].mid(11, 9), "000000004");
    EXPECT_EQ(rec[9].mid(20, 20), "00000000000000200000");
    // 66: taxes, ten zeros, base date and dividend kind.
    EXPECT_EQ(rec[5].mid(92, 40), "0000000012" "0000000000" "0000000000" "1130301" "2" "  ");
    QByteArray div;
    for (int i = 5; i <= 8; ++i)
        div += rec[i].mid(129, 1);
    EXPECT_EQ(div, "2133");
    // Other types leave 93..132 blank.
    EXPECT_EQ(rec[2].mid(92, 9), "012345678");
}

TEST_P(Declaration, NumbersByModeKeptOnRebuild)
{
    struct Case {
        const char *mode, *start;
        bool era;
        QStringList expected;
    };
    const Case cases[] = {
        {"0", "A", true, {u"A00008|I"_s, u"A00009|I"_s, u"A00010|I"_s}},
        {"0", " ", true, {u"00008|I"_s, u"00009|I"_s, u"00010|I"_s}},
        {"3", "A", true, {u"A130300000001|I"_s, u"A130300000002|I"_s, u"A130300000003|I"_s}},
        {"3", "B", false, {u"B240300000001|I"_s, u"B240300000002|I"_s, u"B240300000003|I"_s}},
        {"1", "A", true, {u"|I"_s, u"|I"_s, u"|I"_s}},
        {"2", "A", true, {u"|I"_s, u"|I"_s, u"|I"_s}},
    };
    settlement("S1");
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + c.start);
        ASSERT_TRUE(db->exec(u"DELETE FROM \"CIADDSI\""_s));
        ASSERT_TRUE(db->exec(u"DELETE FROM \"VATSEQNO\""_s));
        ASSERT_TRUE(db->exec(u"UPDATE \"SEQNO\" SET vatseqno = 'A00007'"_s));
        line("S1", "E1", "62", 1);
        line("S1", "E1", "62", 2);
        line("S1", "E1", "62", 3);
        settings.mode = QString::fromLatin1(c.mode);
        settings.startChar = QString::fromLatin1(c.start);
        settings.taiwanEra = c.era;
        request.date = QDate(2024, 3, 20);
        DeclarationResult r = build();
        ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
        EXPECT_EQ(pubnos(), c.expected);
        const QList<QByteArray> first = records();
        ASSERT_EQ(first.size(), 5);
        EXPECT_EQ(first[1].mid(38, 30).trimmed(), c.expected[0].section(u'|', 0, 0).toLatin1());
        // A rebuild, even on another date, draws nothing and writes the same numbers.
        request.date = QDate(2024, 5, 2);
        r = build();
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(drawnOf(r).isEmpty());
        EXPECT_EQ(pubnos(), c.expected);
        const QList<QByteArray> second = records();
        ASSERT_EQ(second.size(), 5);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(second[i].mid(38, 30), first[i].mid(38, 30));
    }
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00007"_s);   // the last case drew none
}

TEST_P(Declaration, StoredNumberIsKeptNewLinesNumbered)
{
    settlement("S1");
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    line("S1", "E1", "62", 1, {{"pubno", " X  123"}, {"datatype", "I"}});
    line("S1", "E1", "63", 2);
    const DeclarationResult r = build();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(drawnOf(r), QStringList{u"A00008"_s});
    EXPECT_EQ(pubnos(), (QStringList{u"X  123|I"_s, u"A00008|I"_s}));
    const QList<QByteArray> rec = records();
    ASSERT_EQ(rec.size(), 6);
    EXPECT_EQ(rec[1].mid(38, 30), "X123" + sp(26));
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00008"_s);
}

// Numbers go to the blank lines in the file's order (type, month, settlement,
// line), past the stored ones.
TEST_P(Declaration, NumbersGoToBlankLinesInFileOrder)
{
    settlement("S2", "11304");
    settlement("S1");
    request.endMonth = u"11304"_s;
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    line("S2", "E1", "62", 1);
    line("S1", "E1", "66", 2);
    line("S1", "E1", "62", 3, {{"pubno", "Z9"}, {"datatype", "I"}});
    line("S1", "E1", "62", 2);
    line("S1", "E1", "99", 4);   // a type the file leaves out
    line("S1", "E1", "62", 1);
    DeclarationResult r = build();
    ASSERT_TRUE(r.ok()) << r.message.chinese.toStdString();
    EXPECT_EQ(drawnOf(r), (QStringList{u"A00008"_s, u"A00009"_s, u"A00010"_s, u"A00011"_s}));
    const auto stored = db->query(u"SELECT tradeno, addfmt, pkno, pubno FROM \"CIADDSI\" ORDER BY _recno"_s);
    QStringList byLine;
    for (const auto &row : stored->rows())
        byLine << (row.values.value(0).toString().trimmed() + u'/' + row.values.value(1).toString().trimmed() + u'/'
                   + row.values.value(2).toString() + u'=' + row.values.value(3).toString().trimmed());
    EXPECT_EQ(byLine, (QStringList{u"S2/62/1=A00010"_s, u"S1/66/2=A00011"_s, u"S1/62/3=Z9"_s, u"S1/62/2=A00009"_s,
                                   u"S1/99/4="_s, u"S1/62/1=A00008"_s}));
    const QList<QByteArray> rec = records();
    ASSERT_EQ(rec.size(), 9);
    QList<QByteArray> written;
    for (const int i : {1, 2, 3, 4, 7})
        written << rec[i].mid(38, 30).trimmed();
    EXPECT_EQ(written, (QList<QByteArray>{"A00008", "A00009", "Z9", "A00010", "A00011"}));

}

TEST_P(Declaration, RefusalsWriteAndDrawNothing)
{
    settlement("S1");
    settlement("S0", "11303", "11111111");
    person("E1", u"王小明"_s);
    person("E2", u"名𠀀"_s);
    person("E3", u"李四"_s, "A12345");
    insert("SEQNO", {{"vatseqno", "A00007"}});
    struct Case {
        const char *what;
        std::function<void(DeclarationRequest &)> change;
        QString message, focus;
    };
    const Case requests[] = {
        {"no id", [](auto &r) { r.idno = u"  "_s; }, u"S 統一編號未輸入"_s, u"idno"_s},
        {"no begin", [](auto &r) { r.beginMonth.clear(); }, u"S 起始給付年月未輸入"_s, u"begin"_s},
        {"short begin", [](auto &r) { r.beginMonth = u"1133"_s; }, u"S 給付年月須為五位數字(YYYMM)"_s, u"begin"_s},
        {"empty end", [](auto &r) { r.endMonth.clear(); }, u"S 給付年月須為五位數字(YYYMM)"_s, u"end"_s},
        {"end first", [](auto &r) { r.endMonth = u"11302"_s; }, u"S 結束給付年月早於起始給付年月"_s, u"end"_s},
        {"no settlement", [](auto &r) { r.idno = u"22222222"_s; }, u"S 查無資料"_s, {}},
        {"no lines", [](auto &r) { r.idno = u"11111111"_s; }, u"S 員工代扣明細無資料"_s, {}},
    };
    line("S1", "E1", "62", 1);
    for (const Case &c : requests) {
        SCOPED_TRACE(c.what);
        DeclarationRequest saved = request;
        c.change(request);
        const DeclarationResult r = build();
        EXPECT_EQ(r.message.chinese, c.message);
        EXPECT_FALSE(r.message.english.isEmpty());
        EXPECT_EQ(r.focus, c.focus);
        request = saved;
    }
    // Faulty lines: every one listed with its line and field.
    line("S1", "E1", "63", 2, {{"amount", dv(-5)}});
    line("S1", "E1", "62", 3, {{"insuamo", dv(1234567)}});
    line("S1", "E2", "67", 4);
    line("S1", "E3", "68", 5);
    line("S1", "E9", "68", 6);
    line("S1", "E1", "68", 7, {{"paydate", QDate()}});   // settled without a payment date
    QFile old(request.path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    const DeclarationResult r = build();
    EXPECT_FALSE(r.ok());
    QStringList got;
    for (const auto &p : r.problems)
        got << QString::number(p.row) + u' ' + p.field;
    EXPECT_EQ(got, (QStringList{u"2 insuamo"_s, u"3 amount"_s, u"4 name"_s, u"5 idno"_s, u"6 salesno"_s, u"7 paydate"_s}));
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00007"_s);
    EXPECT_EQ(pubnos().first(), u"|"_s);
    QFile f(request.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
}

TEST_P(Declaration, FailedWriteKeepsLinesUndeclared)
{
    settlement("S1");
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    line("S1", "E1", "62", 1);
    request.path = dir.filePath(u"missing/DPR.TXT"_s);
    const DeclarationResult r = build();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.chinese.startsWith(u"S 媒體檔無法寫入"_s)) << r.message.chinese.toStdString();
    EXPECT_EQ(pubnos(), QStringList{u"|"_s});
}

TEST_P(Declaration, TwoStationsGiveOneSetOfNumbers)
{
    settlement("S1");
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    line("S1", "E1", "62", 1);
    line("S1", "E1", "62", 2);
    db::Database *other = station();
    ASSERT_TRUE(other);
    // While the other station builds this unit, this one is refused and draws nothing.
    const qint64 item = qint64(qHash(u"12345678"_s) & 0x3fffffff) + 1;
    ASSERT_TRUE(other->locks().tryLockRow(u"ADDHVAT"_s, item));
    DeclarationResult r = build();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.chinese.contains(u"另一工作站"_s));
    other->locks().unlockRow(u"ADDHVAT"_s, item);
    r = build();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(drawnOf(r), (QStringList{u"A00008"_s, u"A00009"_s}));
    const DeclarationResult second = build(other);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(drawnOf(second).isEmpty());
    EXPECT_EQ(pubnos(), (QStringList{u"A00008|I"_s, u"A00009|I"_s}));
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00009"_s);
}

TEST_P(Declaration, LinesChangedWhileTheFileIsMadeRefuseIt)
{
    settlement("S1");
    person("E1", u"王小明"_s);
    insert("SEQNO", {{"vatseqno", "A00007"}});
    line("S1", "E1", "62", 1);
    line("S1", "E1", "63", 2);
    db::Database *other = station();
    ASSERT_TRUE(other);
    // Another station adds a line of the unit while the lines are checked.
    struct Adding : ScriptedMessages {
        db::Database *other;
        bool added = false;
        int show(QChar kind, const QString &title, const QString &message, int def) override
        {
            if (!added && message.startsWith(u"類別"_s)) {
                added = true;
                QVariantMap v{{"tradeno", "S1"}, {"salesno", "E1"}, {"addfmt", "63"}, {"pkno", 3},
                              {"paydate", QDate(2024, 3, 5)}, {"amount", dv(1)}, {"addhifee", dv(1)}};
                other->insertRow(u"CIADDSI", v);
            }
            return ScriptedMessages::show(kind, title, message, def);
        }
    } boxes;
    boxes.other = other;
    MessageBoxes *before = messageBoxes();
    setMessageBoxes(&boxes);
    const DeclarationResult r = build();
    setMessageBoxes(before);
    ASSERT_TRUE(boxes.added);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.chinese.contains(u"已被變更"_s)) << r.message.chinese.toStdString();
    EXPECT_TRUE(drawnOf(r).isEmpty());
    EXPECT_FALSE(QFile::exists(request.path));
    EXPECT_EQ(pubnos(), (QStringList{u"|"_s, u"|"_s, u"|"_s}));
    // Made again, it holds the line added.
    const DeclarationResult again = build();
    ASSERT_TRUE(again.ok()) << again.message.chinese.toStdString();
    EXPECT_EQ(again.details, 3);
}

TEST(DeclarationNames, PathsNamesPeriods)
{
    const struct {
        const char *folder, *name, *expected;
    } paths[] = {
        {"c:\\temp\\", "DPR1.TXT", "c:\\temp\\DPR1.TXT"},
        {" /tmp/out ", " DPR1 ", "/tmp/out/DPR1.TXT"},
        {"/tmp/", "a.dat", "/tmp/a.dat"},
        {"", "x", "x.TXT"},
    };
    for (const auto &p : paths)
        EXPECT_EQ(declarationPath(QString::fromLatin1(p.folder), QString::fromLatin1(p.name)),
                  QString::fromLatin1(p.expected));
    EXPECT_EQ(declarationFileName(u" 12345678 "_s, QDate(2024, 3, 5)), u"DPR12345678113030500" "1.TXT"_s);
    EXPECT_EQ(declarationFileName(u"12345678"_s, QDate(2024, 3, 5)).size(), 25);
    EXPECT_EQ(declarationPeriod(QDate(2024, 3, 5), true), u"1303"_s);
    EXPECT_EQ(declarationPeriod(QDate(2024, 3, 5), false), u"2403"_s);
    EXPECT_EQ(declarationPeriod(QDate(2011, 12, 1), true), u"0012"_s);
}

QEVRA_UI_BOTH_BACKENDS(Declaration);

} // namespace

// The window addhvat offscreen: its defaults, a refusal that focuses its box,
// and a run that writes the file and says so only then.
namespace {

class DeclarationWin : public PremiumStore {
protected:
    void seed() override
    {
        tables({"CIADD", "CIADDSI", "VATSEQNO", "SEQNO"});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("addhvat")))
            registerWindows();
    }
    // March 113 of business id 12345678, serial numbers from A; one bonus
    // line of settlement S1 paid on `paydate`.
    void settled(UiEnv &ui, const QDate &paydate)
    {
        ui.env.today = [] { return QDate(2024, 3, 5); };
        ui.flag(253, "12345678");
        setNmark(ui.env, u"7", 178, u"0");
        setNmark(ui.env, u"7", 179, u"A");
        setNmark(ui.env, u"7", 156, u"02-1234");
        connectWindows();
        insert("CIADD", {{"tradeno", "S1"}, {"paymonth", "11303"}, {"idno", "12345678"}});
        insert("SALES", {{"salesno", "E1"}, {"salesname", u"王小明"_s}, {"idno", "A123456789"}});
        insert("CIADDSI", {{"tradeno", "S1"}, {"salesno", "E1"}, {"addfmt", "62"}, {"pkno", 1}, {"paydate", paydate},
                           {"amount", dv(50000)}, {"addhifee", dv(633)}});
        insert("SEQNO", {{"vatseqno", "A00007"}});
    }
};

TEST_P(DeclarationWin, DefaultsRefusalAndRun)
{
    UiEnv ui;
    settled(ui, QDate(2024, 3, 5));
    run()._xtitle = QStringLiteral("測試公司");
    run()._xformrgb = 0xECE9D8;   // the user's window colour (screenshots)
    auto *w = new DeclarationWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 35));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->begin->value(), u"11303"_s);
    EXPECT_EQ(w->end->value(), u"11303"_s);
    EXPECT_EQ(w->idno->value(), u"12345678"_s);
    EXPECT_EQ(w->title->value(), u"測試公司"_s);
    EXPECT_EQ(w->phone->value(), u"02-1234"_s);
    EXPECT_EQ(w->name->value(), u"DPR123456781130305001.TXT"_s);
    if (const QString shots = qEnvironmentVariable("QEVRA_INSURANCE_SCREENSHOT"); !shots.isEmpty())
        w->screen()->grabWindow(w->winId()).save(shots + QStringLiteral("/addhvat.png"));

    const QString dir = qevra::test::freshDir(QStringLiteral("addhvat"));
    w->folder->setValue(dir);
    w->begin->setValue(QString());
    w->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"起始給付年月未輸入"_s)) << ui.messages().last().toStdString();
    EXPECT_TRUE(w->begin->Text1->hasFocus() || QApplication::focusWidget() == w->begin->Text1);
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

    w->begin->setValue(u"11303"_s);
    w->okbtn->click();
    EXPECT_TRUE(ui.messages().last().contains(u"媒體檔製作完畢"_s)) << ui.messages().last().toStdString();
    EXPECT_EQ(w->written, dir + u"/DPR123456781130305001.TXT"_s);
    const QByteArray bytes = qevra::test::readFile(w->written);
    ASSERT_EQ(bytes.size(), 3 * 202);
    EXPECT_EQ(bytes.mid(202 + 38, 6), "A00008");
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00008"_s);
    w->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Hundreds of lines are numbered and written in the statements of one.
TEST_P(DeclarationWin, HundredsOfLinesTakeTheStatementsOfOne)
{
    UiEnv ui;
    settled(ui, QDate(2024, 3, 5));
    auto *w = new DeclarationWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 35));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const auto made = [&](const QString &tag) {
        w->folder->setValue(qevra::test::freshDir(tag));
        db->resetStatements();
        w->okbtn->click();
        EXPECT_TRUE(ui.messages().last().contains(u"媒體檔製作完畢"_s)) << ui.messages().last().toStdString();
        return db->statements();
    };
    const db::StatementCounts one = made(u"addhvat1"_s);
    ASSERT_TRUE(db->exec(u"DELETE FROM \"CIADDSI\""_s));
    for (int i = 1; i <= 450; ++i)
        insert("CIADDSI", {{"tradeno", "S1"}, {"salesno", "E1"}, {"addfmt", "62"}, {"pkno", i},
                           {"paydate", QDate(2024, 3, 5)}, {"amount", dv(100 + i)}, {"addhifee", dv(1)}});
    EXPECT_EQ(made(u"addhvat450"_s), one);
    const QByteArray bytes = qevra::test::readFile(w->written);
    ASSERT_EQ(bytes.size(), 452 * 202);
    EXPECT_EQ(bytes.mid(202 + 38, 6), "A00009");
    EXPECT_EQ(bytes.mid(202 + 68, 14), "00000000000101");
    EXPECT_EQ(bytes.mid(450 * 202 + 38, 6), "A00458");
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00458"_s);
    w->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A line settled without its payment date is named and nothing is written:
// no file with blanks where the date goes, no number drawn.
TEST_P(DeclarationWin, ALineWithoutItsPaymentDateIsNamedAndNothingWritten)
{
    UiEnv ui;
    settled(ui, QDate());
    auto *w = new DeclarationWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(11, 35));
    const QString dir = qevra::test::freshDir(QStringLiteral("addhvatdate"));
    w->folder->setValue(dir);
    w->okbtn->click();
    const QString box = ui.messages().isEmpty() ? QString() : ui.messages().last();
    EXPECT_TRUE(box.contains(u"給付日期空白,請重新結算"_s) && box.contains(u"E1")) << box.toStdString();
    EXPECT_TRUE(w->written.isEmpty());
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(text(u"SELECT vatseqno FROM \"SEQNO\""_s), u"A00007"_s);
    w->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QEVRA_UI_BOTH_BACKENDS(DeclarationWin);

} // namespace
