// A database the generator makes with the starting rows, on both back ends:
// the 2026 grade tables as their windows and the reload window see them, the
// banks, the salary items, conditions and structure; the first store's roles;
// and what is never touched.
#include "bank/transfer.h"
#include "database/docno.h"
#include "database/generator.h"
#include "insurance/gradelookup.h"
#include "insurance/gradewindows.h"
#include "runtime/configstore.h"
#include "runtime/flags.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"
#include "runtime/installation.h"
#include "shell/startup.h"
#include "starter/freshinstall.h"
#include "starter/gradetables.h"
#include "tax/taxwindows.h"
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QTest>

using namespace qevra;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

class Starter : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        folder = qevra::test::freshDir(u"starter"_s) + u"/upd"_s;
    }
    void TearDown() override
    {
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
    db::FillDatabase fill()
    {
        return [this](db::Database &d, QString *e) { return starter::fillFreshDatabase(d, folder, e); };
    }
    // The generator's first build with the starting rows; the station opened
    // after it (on SQLite the file is made anew).
    void make()
    {
        QString err;
        bool created = false;
        ASSERT_TRUE(db::createIfMissing(settings(), {}, &err, &created, fill())) << err.toStdString();
        ASSERT_TRUE(created);
        fresh = station();
        ASSERT_TRUE(fresh);
        ui::windowServices().database = [this] { return fresh; };
    }
    // Every field of every row in the order of `tag`, one text a row.
    QStringList rows(const char *table, const char *tag = "")
    {
        QStringList out;
        auto c = fresh->selectTable(QString::fromLatin1(table), QString::fromLatin1(tag));
        if (!c)
            return {u"unreadable"_s};
        for (c->first(); !c->eof(); c->skip()) {
            QStringList v;
            for (const db::Column &col : c->columns())
                if (col.name != u"_recno")
                    v << text(c->value(col.name));
            out << v.join(u'/');
        }
        return out;
    }
    // The named fields of the rows whose `key` is `value`.
    QString row(const char *table, const char *key, const QVariant &value, const QStringList &fields)
    {
        auto c = fresh->selectTable(QString::fromLatin1(table), {}, {db::Condition{QString::fromLatin1(key), u"="_s, value}});
        if (!c || c->rowCount() != 1)
            return u"no single row"_s;
        c->first();
        QStringList v;
        for (const QString &f : fields)
            v << text(c->value(f));
        return v.join(u'/');
    }
    static QString text(const QVariant &x)
    {
        if (x.userType() == qMetaTypeId<Decimal>())
            return x.value<Decimal>().toString();
        if (x.userType() == QMetaType::QDate)
            return x.toDate().toString(Qt::ISODate);
        return x.toString().trimmed();
    }
    QString folder;
    db::Database *fresh = nullptr;
};

TEST_P(Starter, TheGradeTablesHoldThe2026RowsAtTheWindowsOwnPremiums)
{
    make();
    EXPECT_EQ(rows("LABOR").size(), 11);
    EXPECT_EQ(rows("HEALTH").size(), 58);
    EXPECT_EQ(rows("RETLAB").size(), 62);
    // Employee, employer and government shares of ordinary and employment
    // insurance at 11.5 % and 1 %, each product rounded by itself.
    const QStringList labour = {u"laboinsu"_s, u"line_no"_s, u"laboprice"_s, u"comprice"_s, u"govprice"_s,
                                u"lrate"_s,    u"wrate"_s,   u"jbrate"_s,    u"pyrate"_s,   u"datadate"_s};
    EXPECT_EQ(row("LABOR", "laboinsu", QVariant::fromValue(Decimal(29500)), labour),
              u"29500/0001/738/2582/369/11.50/1.000/0.000/0.000/2026-01-01");
    EXPECT_EQ(row("LABOR", "laboinsu", QVariant::fromValue(Decimal(42000)), labour),
              u"42000/0009/1050/3675/525/11.50/1.000/0.000/0.000/2026-01-01");
    EXPECT_EQ(row("LABOR", "laboinsu", QVariant::fromValue(Decimal(45800)), labour),
              u"45800/0011/1145/4008/573/11.50/1.000/0.000/0.000/2026-01-01");
    // 5.17 %, 30 % per person, the employer's 60 % with 0.56 dependants.
    const QStringList health = {u"line_no"_s, u"hcost"_s,  u"hcost1"_s,   u"hcost3"_s,   u"hcost5"_s,
                                u"comcost"_s, u"hrate"_s, u"hfamrate"_s, u"govallow"_s};
    EXPECT_EQ(row("HEALTH", "healinsu", QVariant::fromValue(Decimal(29500)), health), u"0001/458/916/1832/2748/1428/5.17/0.56/0");
    EXPECT_EQ(row("HEALTH", "healinsu", QVariant::fromValue(Decimal(42000)), health), u"0009/651/1302/2604/3906/2032/5.17/0.56/0");
    EXPECT_EQ(row("HEALTH", "healinsu", QVariant::fromValue(Decimal(204500)), health),
              u"0046/3172/6344/12688/19032/9896/5.17/0.56/0");
    EXPECT_EQ(row("HEALTH", "healinsu", QVariant::fromValue(Decimal(313000)), health),
              u"0058/4855/9710/19420/29130/15146/5.17/0.56/0");
    // Bands from one above the wage below to their own wage.
    const QStringList bands = {u"gitem"_s, u"paydown"_s, u"payup"_s, u"retlabor"_s};
    for (const auto &[line, want] : {std::pair{1, u"1/1/1500/1500"}, std::pair{24, u"24/27601/28590/28590"},
                                     std::pair{25, u"25/28591/29500/29500"}, std::pair{62, u"62/147901/150000/150000"}})
        EXPECT_EQ(row("RETLAB", "line_no", QVariant::fromValue(Decimal(line)), bands), QString::fromUtf16(want)) << line;

    // The lookups of the whole system read them so.
    QString err;
    const auto g = insurance::GradeTables::load(*fresh, &err);
    ASSERT_TRUE(g) << err.toStdString();
    EXPECT_EQ(g->getlabinsu(Decimal(200000)), Decimal(45800));
    EXPECT_EQ(g->gethealinsu(Decimal(200000)), Decimal(204500));
    EXPECT_EQ(g->getretprice(g->getretlabor(Decimal(200000)).wage, Decimal(6)).amount, Decimal(9000));
    EXPECT_EQ(g->getretprice(g->getretlabor(Decimal(42000)).wage, Decimal(6)).amount, Decimal(2520));
}

TEST_P(Starter, TheGradeWindowsComputeAndSaveTheSameRows)
{
    make();
    const QStringList labour = rows("LABOR", "laborn"), health = rows("HEALTH", "healthn"), bands = rows("RETLAB", "retlabn");
    UiEnv ui;
    // Edit, press the compute button where there is one, save.
    auto resave = [](insurance::GradeTableWindow *w, int row, QPushButton *compute) {
        w->openWindow(ui::StdForms::OpenArgs::pair(5, row));
        ASSERT_TRUE(w->view());
        w->cmdmenu1->editbtn->click();
        if (compute)
            compute->click();
        w->cmdmenu1->savebtn->click();
        w->release();
    };
    auto *l = new insurance::LaborWindow;
    resave(l, 1, l->calcbtn);
    EXPECT_EQ(rows("LABOR", "laborn"), labour);
    auto *h = new insurance::HealthWindow;
    resave(h, 2, h->calcbtn);   // 整批計算
    EXPECT_EQ(rows("HEALTH", "healthn"), health);
    resave(new insurance::RetlabWindow, 3, nullptr);
    EXPECT_EQ(rows("RETLAB", "retlabn"), bands);
    EXPECT_EQ(ui.messages(), QStringList(3, u"存檔完畢!"_s));
}

TEST_P(Starter, TrantaxReloadsEveryShippedFileToTheSameRows)
{
    make();
    UiEnv ui;
    auto *w = new tax::TaxReloadWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 6));
    const std::pair<const char *, int> kinds[] = {{"HEALTH", 1}, {"LABOR", 2}, {"RETLAB", 3}};
    for (const starter::GradeFile &f : starter::gradeFiles()) {
        SCOPED_TRACE(f.table.toStdString());
        const QByteArray table = f.table.toLatin1();
        const QStringList before = rows(table.constData());
        for (const auto &[name, kind] : kinds)
            if (f.table == QLatin1StringView(name))
                w->kind->setValue(kind);
        w->filename->setValue(QDir(folder).filePath(f.file));
        ui.boxes.answer(button::Yes);   // replace the table's rows
        w->okbtn->click();
        EXPECT_EQ(w->lastOutcome.status, tax::ReloadOutcome::Status::Done) << w->lastOutcome.message.toStdString();
        EXPECT_EQ(rows(table.constData()), before);
    }
    w->release();
}

TEST_P(Starter, TheBanksTheItemsAndTheStructure)
{
    make();
    QStringList banks;
    for (const bank::BankEntry &e : bank::bankTable())
        banks << e.code + u'/' + e.listText.mid(e.code.size()) + u"/0//"_s;
    banks.sort();   // the codes are ASCII: the tag's order
    EXPECT_EQ(rows("BANK", "bankn"), banks);
    EXPECT_EQ(row("BANK", "bankno", u"808"_s, {u"bankname"_s}), u"玉山銀行");

    EXPECT_EQ(rows("SITEM").size(), 15);
    const QStringList cond = {u"itemname"_s, u"setupmk"_s, u"setupi"_s, u"daypay"_s,   u"hourpay"_s, u"basepay"_s,
                              u"fremark"_s,  u"ot1mark"_s, u"emark"_s,  u"smark"_s,    u"ytotmark"_s, u"paytype"_s,
                              u"bonusmark"_s};
    struct Case {
        const char *code;
        const char16_t *condition;
    };
    for (const Case &c : {Case{"001", u"本薪/false//0.0000/0.0000/1.0000/false/false/false/false/false/3/0"},
                          Case{"002", u"平日加班費(1.34)/false//0.0000/1.3400/0.0000/false/true/false/false/true/3/0"},
                          Case{"004", u"事假/false//1.0000/0.0000/0.0000/false/false/true/false/false/3/0"},
                          Case{"005", u"病假/false//0.5000/0.0000/0.0000/false/false/false/true/false/3/0"},
                          Case{"006", u"勞保費/false//0.0000/0.0000/0.0000/true/false/false/false/true/3/0"},
                          Case{"008", u"代扣所得稅/true/n001+n012-n004-n005-n011/0.0000/0.0000/0.0000/false/false/false/false/true/3/0"},
                          Case{"012", u"獎金/false//0.0000/0.0000/0.0000/true/false/false/false/false/3/1"}})
        EXPECT_EQ(row("STERM", "sitemno", QString::fromLatin1(c.code), cond), QString::fromUtf16(c.condition)) << c.code;
    // The third class and the rest day by their hours; the rest day's rates in its formula.
    EXPECT_EQ(row("STERM", "sitemno", u"014"_s, {u"itemname"_s, u"hourpay"_s, u"ot3mark"_s}), u"第3類加班費(1.67)/1.6700/true");
    EXPECT_EQ(row("STERM", "sitemno", u"015"_s, {u"itemname"_s, u"setupmk"_s, u"othmark"_s}), u"休息日加班費/true/true");
    // The premiums, the tax and the pension are no income of the statements
    // ([28]); the voluntary contribution is. The health premium is a month's ([30]).
    for (const char *code : {"006", "007", "008", "009", "010", "011", "013"})
        EXPECT_EQ(row("STERM", "sitemno", QString::fromLatin1(code), {u"ytotmark"_s}),
                  QString::fromLatin1(qstrcmp(code, "011") == 0 ? "false" : "true"))
            << code;
    EXPECT_EQ(row("STERM", "sitemno", u"007"_s, {u"nmallpy"_s, u"nmpymark"_s}), u"true/false");

    QStringList fields = {u"struname"_s};
    for (int i = 1; i <= 6; ++i)
        fields << u"noa%1"_s.arg(i);
    for (int i = 1; i <= 8; ++i)
        fields << u"nob%1"_s.arg(i);
    EXPECT_EQ(row("PAYEX", "tradeno", u"000001"_s, fields), u"月薪人員/001/002/003/014/015//004/005/006/007/008/009/011/");
    // The structure window's next number follows it.
    EXPECT_EQ(db::getbotno(*fresh, u"SEQNO", u"payexseqno", u"0", u"0").value_or(QString()), u"000002");
}

// The rest-day item's formula over the tiers of each day's hours, as the run
// and the settlement hand them over (nOt4h1 the days' 1st-2nd hours, nOt4h2
// their 3rd-8th, nOt4h3 their 9th on): the unit amount times the hours gives
// the amount of the Labour Standards Act's tiers at the set's rates (1.34,
// 1.67, 2.67), whole.
TEST_P(Starter, TheRestDayRatesByTheDaysHours)
{
    make();
    const QString formula = row("STERM", "sitemno", u"015"_s, {u"setupi"_s});
    struct Case {
        int salarytype;
        const char *salaryb;
        int tiers[3];
        int amount;
    };
    // 42,000 / 30 / 8 = 175 an hour: 175 x 1.34 = 234.5, 175 x 1.67 = 292.25, 175 x 2.67 = 467.25.
    // 45,800 / 30 / 8 = 190.8333 an hour.
    const Case cases[] = {
        {1, "42000", {1, 0, 0}, 235},      // a day of 1 hour: 234.5
        {1, "42000", {2, 0, 0}, 469},      // 2 x 234.5
        {1, "42000", {2, 6, 0}, 2223},     // a day of 8: 2 x 234.5 + 6 x 292.25 = 2,222.5
        {1, "42000", {2, 6, 2}, 3157},     // a day of 10: 2,222.5 + 2 x 467.25 = 3,157
        {1, "42000", {0, 0, 0}, 0},
        {2, "1400", {2, 6, 0}, 2223},      // 1,400 / 8 = 175 an hour
        {3, "175", {2, 1, 0}, 761},        // 2 x 234.5 + 292.25 = 761.25
        // 10 hours on 0115.12.12, 3 on 0115.12.19: 190.8333 x (2 x 1.34 + 6 x 1.67 + 2 x 2.67) = 3,442.63
        // and 190.8333 x (2 x 1.34 + 1.67) = 830.13, 4,272.76 (as one day of 13: 4,971).
        {1, "45800", {4, 7, 2}, 4273},
        {1, "45800", {6, 0, 0}, 1534},     // 2 hours on three days: 6 x 190.8333 x 1.34 = 1,534.3
    };
    for (const Case &c : cases) {
        NamedValues v;
        v.set(u"nSalarytype"_s, Value(Decimal(c.salarytype)));
        v.set(u"nSalaryb"_s, Value(Decimal::fromString(QString::fromLatin1(c.salaryb))));
        v.set(u"nMd"_s, Value(Decimal(30)));
        v.set(u"nDh"_s, Value(Decimal(8)));
        for (int k = 0; k < 3; ++k)
            v.set(u"nOt4h%1"_s.arg(k + 1), Value(Decimal(c.tiers[k])));
        const Decimal hours = Decimal(c.tiers[0] + c.tiers[1] + c.tiers[2]);
        const Decimal unit = formula::Formula::compile(formula).number(Scopes{&v}).round(2);
        EXPECT_EQ((unit * hours).round(0), Decimal(c.amount)) << c.salarytype << ' ' << hours.toString().toStdString();
    }
}

// --generate as the program calls it: the same rows, and the first store
// with the roles and the version.
TEST_P(Starter, GenerateBuildsTheSameStartingRowsAndStore)
{
    const Installation inst(QFileInfo(folder).path());
    {
        ScopedRunEnv env{inst};
        env.freshStore = [](RunEnv &e) { starter::writeFreshStore(e, true); };
        QString message;
        ASSERT_EQ(shell::generateDatabase(env, settings(), {}, &message, starter::firstRows(inst)),
                  shell::GenerateOutcome::Built)
            << message.toStdString();
    }
    fresh = station();
    EXPECT_EQ(rows("HEALTH").size(), 58);
    EXPECT_EQ(rows("SITEM").size(), 15);
    EXPECT_TRUE(QFileInfo::exists(inst.path(u"upd/retlab2026.dbf"_s)));
    ScopedRunEnv env{inst};
    env.Init(1);
    EXPECT_EQ(getNmark(env, u"", 359, 3), u"008");
    EXPECT_EQ(getNmark(env, u"2", 371, 1), u"1");
}

TEST_P(Starter, AStoredDatabaseGetsNothingAndAFailedFillBuildsNothing)
{
    // A database with a table is the installation's: never filled.
    tables({"SITEM"});
    insert("SITEM", {{"sitemno", "A01"}, {"itemname", QStringLiteral("底薪")}});
    bool created = true;
    ASSERT_TRUE(shell::prepareDatabase(settings(), {}, &created, fill()));
    EXPECT_FALSE(created);
    fresh = station();
    EXPECT_EQ(rows("SITEM"), QStringList{u"A01//底薪/0"_s});
    EXPECT_FALSE(fresh->tableExists(u"LABOR"));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_P(Starter, AFillThatFailsRollsTheBuildBack)
{
    // The grade folder cannot be made: a file stands in its place.
    QDir().mkpath(QFileInfo(folder).path());
    qevra::test::writeFile(folder, "not a folder");
    QString err;
    bool created = true;
    EXPECT_FALSE(db::createIfMissing(settings(), {}, &err, &created, fill()));
    EXPECT_FALSE(created);
    EXPECT_TRUE(err.contains(u"upd")) << err.toStdString();
    EXPECT_EQ(db::inspectDatabase(settings()), db::DatabaseState::Missing) << "a later start builds it again";
}

QEVRA_UI_BOTH_BACKENDS(Starter);

// The first store: the statutory settings always, the items' roles only
// beside a new database.
TEST(StarterStore, TheRolesOnlyBesideANewDatabase)
{
    struct Setting {
        const char16_t *store;
        int pos, len;
        const char16_t *withItems, *without;
    };
    const Setting settings[] = {
        {u"", 290, 3, u"001", u"   "},   {u"", 302, 3, u"002", u"   "},   {u"", 305, 3, u"003", u"   "},
        {u"", 308, 3, u"014", u"   "},   {u"", 311, 3, u"015", u"   "},
        {u"", 320, 3, u"005", u"   "},   {u"", 323, 3, u"004", u"   "},   {u"", 353, 3, u"006", u"   "},
        {u"", 356, 3, u"007", u"   "},   {u"", 359, 3, u"008", u"   "},   {u"2", 360, 3, u"009", u"   "},
        {u"2", 363, 3, u"010", u"   "},  {u"2", 139, 6, u"011   ", u"      "},
        {u"7", 130, 6, u"013   ", u"      "},
        // Statutory: the pension on top of pay, the supplementary premium's
        // rate, multiple and cap, the minimum wage, the pension rate.
        {u"2", 371, 1, u"1", u"1"},      {u"7", 106, 6, u"002.11", u"002.11"}, {u"7", 112, 6, u"004.00", u"004.00"},
        {u"7", 96, 10, u"10000000  ", u"10000000  "}, {u"7", 184, 10, u"29500     ", u"29500     "},
        {u"2", 366, 5, u"06.00", u"06.00"},
        // [19] 否: no health premium for a month the employee leaves before its end.
        {u"2", 182, 1, u"1", u"1"},
        // With the items: part months computed ([25]), the statements net of deductions ([24]).
        {u"2", 61, 1, u"1", u"0"},       {u"2", 60, 1, u"1", u"0"},
        // Seniority counted from the start date.
        {u"", 289, 1, u"1", u"1"},
    };
    for (bool withItems : {true, false}) {
        SCOPED_TRACE(withItems);
        const QString home = qevra::test::freshDir(u"store"_s);
        {
            ScopedRunEnv env{Installation(home)};
            env.freshStore = [withItems](RunEnv &e) { starter::writeFreshStore(e, withItems); };
            env.Init(1);
            env.Init(0);
        }
        ScopedRunEnv env{Installation(home)};
        env.Init(1);   // read back from the file
        for (const Setting &s : settings)
            EXPECT_EQ(getNmark(env, s.store, s.pos, s.len), QString::fromUtf16(withItems ? s.withItems : s.without))
                << QString::fromUtf16(s.store).toStdString() << ' ' << s.pos;
    }
}

// A store on file keeps what it holds: an installation that charges the
// leaver's health premium ([19] 是) still does after a new start.
TEST(StarterStore, AStoredStoreKeepsItsSettings)
{
    const QString home = qevra::test::freshDir(u"kept"_s);
    {
        ScopedRunEnv env{Installation(home)};
        env.freshStore = [](RunEnv &e) { starter::writeFreshStore(e, true); };
        env.Init(1);
        setNmark(env, u"2", 182, u"0");
        env.saveStore(RunEnv::Writer::Program);
        env.Init(0);
    }
    ScopedRunEnv env{Installation(home)};
    env.freshStore = [](RunEnv &e) { starter::writeFreshStore(e, true); };
    env.Init(1);
    EXPECT_EQ(getNmark(env, u"2", 182, 1), u"0");
}

} // namespace
