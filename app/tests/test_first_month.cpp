// A clerk's first month on a fresh installation, on both back ends: the first
// start writes the store and builds the database with its starting rows,
// then the clerk names the company, adds a department, two employees and
// their attendance through the windows, and pays January. The pay lines hold
// the premiums and the pension of the 2026 grade tables, with no other set-up.
// An installation backed up, changed and restored through the windows opens
// its windows again after the new start and pays the month.
#include "admin/backupwindow.h"
#include "app/tests/freshmonth.h"
#include "payroll/loanwindows.h"
#include "payroll/sitemwindow.h"
#include "shell/startup.h"
#include "starter/freshinstall.h"

using namespace qevra;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// With the overtime settlement's December made through its window.
class FirstMonth : public qevra::app::test::FreshMonth {
protected:
    // A new overtime settlement of one employee's December, its hours
    // brought in; the window stays open.
    payroll::OttranWindow *settleDecember(const QString &no)
    {
        auto *o = open<payroll::OttranWindow>("ottran", 11, 29);
        if (!o)
            return nullptr;
        o->cmdmenu1->newbtn->click();
        db::Cursor *m = o->records()->main();
        m->setValue(u"bsalesno", no);
        m->setValue(u"esalesno", no);
        m->setValue(u"wkbdate", QDate(2026, 12, 1));
        m->setValue(u"wkedate", QDate(2026, 12, 31));
        m->setValue(u"datadate", QDate(2026, 12, 28));
        o->binder()->load();
        o->bringbtn->click();
        return o;
    }
};
using qevra::app::test::dec;

TEST_P(FirstMonth, TwoEmployeesPaidFromTheStartingTables)
{
    UiEnv ui;
    const Installation inst = installation(ui, "firstmonth");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 2, 5));

    // The company, one department.
    {
        auto *w = open<admin::SettingsWindow>("settitle", 12, 5);
        ASSERT_TRUE(w);
        auto *title = qobject_cast<QLineEdit *>(w->control(0));
        ASSERT_TRUE(title);
        title->setText(u"新創科技股份有限公司"_s);
        ASSERT_TRUE(w->save());
        EXPECT_EQ(run()._xtitle.trimmed(), u"新創科技股份有限公司");
    }
    addDepartment();

    // 42,000 with one dependant; 200,000 with none.
    const QString e1 = addEmployee(u"王小明"_s, 42000, 1);
    const QString e2 = addEmployee(u"李大華"_s, 200000, 0);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    ASSERT_NE(e1, e2);
    EXPECT_EQ(pickerRow, (QStringList{u"序    號=000001"_s, u"結構名稱=月薪人員"_s, u"加項=001"_s, u"科目名稱=本薪"_s,
                                      u"加項=002"_s, u"科目名稱=平日加班費(1.34)"_s, u"加項=003"_s,
                                      u"科目名稱=平日加班費(1.67)"_s, u"減項=004"_s, u"科目名稱=事假"_s, u"減項=005"_s,
                                      u"科目名稱=病假"_s}));
    EXPECT_EQ(stored("SELECT laboinsu FROM \"SALES\" WHERE salesno = ?", e2), Decimal(45800));
    EXPECT_EQ(stored("SELECT healinsu FROM \"SALES\" WHERE salesno = ?", e2), Decimal(204500));
    EXPECT_EQ(stored("SELECT retlabor FROM \"SALES\" WHERE salesno = ?", e2), Decimal(150000));

    // January: two hours of first-class overtime and a day of personal leave
    // for the first, plain days for the second.
    addAttendance(e1, {{{"tradedate", QDate(2026, 1, 5)}, {"workday", dec(1)}, {"ot1h", dec(2)}},
                       {{"tradedate", QDate(2026, 1, 6)}, {"eday", dec(1)}}});
    addAttendance(e2, {{{"tradedate", QDate(2026, 1, 5)}, {"workday", dec(1)}}});

    pay(QDate(2026, 1, 1), QDate(2026, 2, 5));

    // The figures of the tables' own rows: labour at the grade, health for the
    // insured and the dependants, 6 % of the pension wage, which the
    // compensating line gives back to net pay.
    QString err;
    const auto g = insurance::GradeTables::load(*fresh, &err);
    ASSERT_TRUE(g) << err.toStdString();
    EXPECT_EQ(g->getlabprice(Decimal(42000)).amount, Decimal(1050));
    EXPECT_EQ(g->gethealprice(Decimal(42000), 1).amount, Decimal(1302));
    EXPECT_EQ(g->getlabprice(Decimal(45800)).amount, Decimal(1145));
    EXPECT_EQ(g->gethealprice(Decimal(204500), 0).amount, Decimal(3172));
    // 42,000 / 30 / 8 x 1.34 = 234.50 an hour; a day 1,400. The tax table
    // is empty until the tax authority's is imported; no own contribution.
    EXPECT_EQ(lines("PAYITEMA", e1), (QStringList{u"001:42000"_s, u"002:469"_s}));
    EXPECT_EQ(lines("PAYITEMB", e1), (QStringList{u"004:1400"_s, u"006:1050"_s, u"007:1302"_s, u"008:0"_s, u"009:2520"_s,
                                                  u"010:-2520"_s, u"011:0"_s}));
    EXPECT_EQ(lines("PAYITEMA", e2), QStringList{u"001:200000"_s});
    EXPECT_EQ(lines("PAYITEMB", e2), (QStringList{u"006:1145"_s, u"007:3172"_s, u"008:0"_s, u"009:9000"_s, u"010:-9000"_s,
                                                  u"011:0"_s}));
    EXPECT_EQ(stored("SELECT tamount FROM \"PAY\" WHERE salesno = ?", e1), Decimal(42000 + 469 - 1400 - 1050 - 1302));
    EXPECT_EQ(stored("SELECT tamount FROM \"PAY\" WHERE salesno = ?", e2), Decimal(200000 - 1145 - 3172));

    // The withholding statement of the year declares the pay less the unpaid
    // leave: the tax-free overtime, the premiums, the tax and the pension are
    // no income of it.
    QStringList amounts;
    auto *t = yearsStatement(2026, amounts);
    ASSERT_TRUE(t);
    EXPECT_EQ(amounts, (QStringList{e1 + u":40600"_s, e2 + u":200000"_s}));
    t->cmdmenu1->abortbtn->click();
    t->release();
}

// A hire on the 16th at 36,000: paid 16 days, 19,200; health insurance for
// the whole month (563), labour insurance and pension by days. With part
// months entered by hand the run pays the month and names the hire instead.
TEST_P(FirstMonth, AHireInTheMonthIsPaidByDaysAndHisHealthPremiumWhole)
{
    UiEnv ui;
    const Installation inst = installation(ui, "firsthire");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 2, 5));
    addDepartment();
    const QString e = addEmployee(u"陳新人"_s, 36000, 0, QDate(2026, 1, 16));
    ASSERT_FALSE(e.isEmpty());
    pay(QDate(2026, 1, 1), QDate(2026, 2, 5));
    // (The structure's other items stay as lines of 16 days and no amount.)
    auto paid = [&](const char *table) {
        QStringList l = lines(table, e);
        l.removeIf([](const QString &x) { return x.endsWith(u":0"); });
        return l;
    };
    EXPECT_EQ(paid("PAYITEMA"), QStringList{u"001:19200"_s});
    EXPECT_EQ(paid("PAYITEMB"), (QStringList{u"006:484"_s, u"007:563"_s, u"009:1162"_s, u"010:-1162"_s}));

    setNmark(env, u"2", 61, u"0");   // [25] 不足月薪資發放: 自行輸入
    auto *w = runWindow(QDate(2026, 1, 1), QDate(2026, 2, 5));
    ASSERT_TRUE(w);
    boxes->answer(button::Yes);   // the month has records: go on
    w->calcbtn->click();
    const QString box = shownMessages().last();
    EXPECT_TRUE(box.contains(u"陳新人") && box.contains(u"到職日") && box.contains(u"不足月薪資未計算")) << box.toStdString();
    w->release();
}

// A leaver on the 15th of January on a fresh installation: paid 15 days of
// the month, and no health premium, owed only where the employee is insured
// at the month's end ([19] 否); the whole month's would be 42,000 x 5.17 % x
// 30 % = 651.
TEST_P(FirstMonth, ALeaverInTheMonthOwesNoHealthPremium)
{
    UiEnv ui;
    const Installation inst = installation(ui, "firstleaver");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2027, 2, 5));
    addDepartment();
    const QString e = addEmployee(u"林美玲"_s, 42000, 0, QDate(2025, 7, 1), QDate(2027, 1, 15));
    ASSERT_FALSE(e.isEmpty());
    pay(QDate(2027, 1, 1), QDate(2027, 2, 5));
    // 42,000 / 30 x 15 = 21,000.
    EXPECT_EQ(stored("SELECT SUM(price) FROM \"PAYITEMA\" WHERE salesno = ? AND sitemno = '001'", e), Decimal(21000));
    EXPECT_EQ(stored("SELECT COALESCE(SUM(price), 0) FROM \"PAYITEMB\" WHERE salesno = ? AND sitemno = '007'", e), Decimal(0));
}

// An advance repaid through the month's run on a fresh installation, whose
// statements are net of deductions ([24] 含減項): the repayment of 2,000 is
// deducted from the pay, but repays a loan and lowers no income; the year's
// statement declares the pay, 30,000. The loan item is a salary item of its
// own, named in [22], which takes no code that names none.
TEST_P(FirstMonth, ALoanRepaidThroughTheRunLowersNoDeclaredIncome)
{
    UiEnv ui;
    const Installation inst = installation(ui, "firstloan");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2027, 2, 5));
    addDepartment();
    const QString e = addEmployee(u"錢多多"_s, 30000, 0);
    ASSERT_FALSE(e.isEmpty());

    // 薪資項目建立: the deduction 016 借支, without a condition.
    {
        auto *w = open<payroll::SitemWindow>("sitem", 6, 1);
        ASSERT_TRUE(w);
        w->cmdmenu1->editbtn->click();
        w->xbrowse1->appendLine();
        db::Cursor *v = w->rows();
        v->setValue(u"sitemno", u"016"_s);
        v->setValue(u"itemtype", u"-"_s);
        v->setValue(u"itemname", u"借支"_s);
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(shownMessages().last(), u"存檔完畢!");
        w->release();
    }
    // 基本計薪設定 [22]: a code of no item is refused, then 016 is taken.
    {
        auto *w = open<admin::SettingsWindow>("basemark", 6, 2);
        ASSERT_TRUE(w);
        auto *code = qobject_cast<QLineEdit *>(w->control(2, u"[22]"_s));
        ASSERT_TRUE(code);
        code->setText(u"061"_s);
        EXPECT_FALSE(w->save());
        EXPECT_EQ(shownMessages().last(), u"[22]借支科目:科目代號061不在薪資項目檔內");
        EXPECT_EQ(getmark(368, 3).trimmed(), u"");
        code->setText(u"016"_s);
        ASSERT_TRUE(w->save()) << shownMessages().join(u'|').toStdString();
        w->release();
    }
    EXPECT_EQ(getmark(368, 3), u"016");
    // 借支科目建立: the subject 0001.
    addCode("bitem", 1, 3, {{u"bitemno", u"0001"_s}, {u"bitemname", u"預支"_s}});
    // 員工借支管理: 10,000 advanced on 0116.01.05.
    QString advance;
    {
        auto *w = open<payroll::SalbwWindow>("salbw", 6, 7);
        ASSERT_TRUE(w);
        w->cmdmenu1->newbtn->click();
        w->tradedate->setValue(QDate(2027, 1, 5));
        w->xbrowse1->enterGrid();
        db::Cursor *l = w->records()->item(0);
        l->setValue(u"salesno", e);
        l->setValue(u"bitemno", u"0001"_s);
        l->setValue(u"bwprice", dec(10000));
        boxes->answer(button::No);   // 存檔完畢!是否繼續
        w->cmdmenu1->savebtn->click();
        ASSERT_EQ(w->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        advance = w->records()->main()->text(u"tradeno").trimmed();
        w->release();
    }
    // 還款資料管理: 2,000 of it repaid through pay (合併薪資) on 0116.01.25.
    {
        auto *w = open<payroll::SalbkWindow>("salbk", 6, 8);
        ASSERT_TRUE(w);
        w->cmdmenu1->newbtn->click();
        w->tradedate->setValue(QDate(2027, 1, 25));
        w->opkey1->setValue(2);
        w->xbrowse1->enterGrid();
        db::Cursor *l = w->records()->item(0);
        l->setValue(u"bwno", advance);
        l->setValue(u"salesno", e);
        l->setValue(u"bitemno", u"0001"_s);
        l->setValue(u"saleprice", dec(2000));
        boxes->answer(button::No);   // 存檔完成,是否繼續
        w->cmdmenu1->savebtn->click();
        ASSERT_EQ(w->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        w->release();
    }

    pay(QDate(2027, 1, 1), QDate(2027, 2, 5));
    EXPECT_EQ(stored("SELECT SUM(price) FROM \"PAYITEMB\" WHERE salesno = ? AND sitemno = '016'", e), Decimal(2000));
    QStringList amounts;
    auto *t = yearsStatement(2027, amounts);
    ASSERT_TRUE(t);
    EXPECT_EQ(amounts, QStringList{e + u":30000"_s}) << "the pay, not 30,000 - 2,000";
    t->cmdmenu1->abortbtn->click();
    t->release();
}

// December on a fresh installation with the overtime settlement on: 2 hours
// of class 1, 1 of class 2 and 8 rest-day hours, settled into an allowance
// document through the settlement window and then paid by the month's run,
// every line once; a second employee's hours paid by the run's own lines,
// rest-day hours at the rest-day rates, and hours no item pays named.
TEST_P(FirstMonth, SettledOvertimeIsPaidOnceAndRestDaysAtTheirRates)
{
    UiEnv ui;
    const Installation inst = installation(ui, "overtimemonth");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 12, 28));
    addDepartment();
    setNmark(env, u"7", 82, u"1");   // 加班補休精靈 啟動
    const QString e1 = addEmployee(u"王小明"_s, 42000, 0);
    const QString e2 = addEmployee(u"李大華"_s, 42000, 0);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    // Tuesday 1 December: 2 hours of class 1, 1 of class 2; Saturday 5: a rest day of 8 hours.
    for (const QString &e : {e1, e2})
        addAttendance(e, {{{"tradedate", QDate(2026, 12, 1)}, {"workday", dec(1)}, {"ot1h", dec(2)}, {"ot2h", dec(1)},
                           {"ot3h", dec(e == e2 ? 1 : 0)}},
                          {{"tradedate", QDate(2026, 12, 5)}, {"ot4h", dec(8)}}});
    // The second's standing items lack the third class.
    ASSERT_TRUE(fresh->exec(u"DELETE FROM \"SAITEM\" WHERE salesno = ? AND sitemno = '014'"_s, {e2}));

    // The first's hours settled into an allowance document dated in December.
    auto *o = settleDecember(e1);
    ASSERT_TRUE(o);
    ASSERT_EQ(o->records()->item(0)->rowCount(), 1) << shownMessages().join(u'|').toStdString();
    o->calcbtn->click();
    QStringList settled;
    db::Cursor *items = o->records()->item(1);
    for (int i = 0; i < items->rowCount(); ++i) {
        items->goTo(i);
        settled << items->text(u"sitemno").trimmed() + u':' + Decimal::fromVariant(items->value(u"payprice")).toString();
    }
    // 42,000 / 30 / 8 = 175 an hour: 2 x 234.50, 292.25, 2 x 175 x 1.34 + 6 x 175 x 1.67 = 2,222.5.
    EXPECT_EQ(settled, (QStringList{u"002:469"_s, u"003:292"_s, u"015:2223"_s})) << shownMessages().join(u'|').toStdString();
    boxes->answer(button::No);   // 存檔完成,是否繼續
    o->cmdmenu1->savebtn->click();
    ASSERT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    o->release();

    pay(QDate(2026, 12, 1), QDate(2026, 12, 28));
    EXPECT_EQ(lines("PAYITEMA", e1), (QStringList{u"001:42000"_s, u"002:469"_s, u"003:292"_s, u"015:2223"_s}));
    EXPECT_EQ(stored("SELECT amounta FROM \"PAY\" WHERE salesno = ?", e1), Decimal(42000 + 469 + 292 + 2223));
    EXPECT_EQ(lines("PAYITEMA", e2), (QStringList{u"001:42000"_s, u"002:469"_s, u"003:292"_s, u"015:2223"_s}));
    EXPECT_TRUE(runEnd.contains(u"[%1 李大華]第3類加班1小時無加班費科目,未計算"_s.arg(e2))) << runEnd.toStdString();
    EXPECT_FALSE(runEnd.contains(u"王小明]第"_s)) << runEnd.toStdString();
}

// December at 45,800 (45,800 / 30 / 8 = 190.8333 an hour): 2 hours of class
// 1 and 1 of class 2 on Tuesday the 1st, 10 rest-day hours on Saturday the
// 12th and 3 on Saturday the 19th. Each rest day is priced by its own hours:
// 190.8333 x (2 x 1.34 + 6 x 1.67 + 2 x 2.67) = 3,442.63 and 190.8333 x
// (2 x 1.34 + 1.67) = 830.13, 4,273 (as one day of 13 hours: 4,971); class 1
// 2 x 190.8333 x 1.34 = 511, class 2 190.8333 x 1.67 = 319.
class December : public FirstMonth {
protected:
    // The first start on 0115.12.28, a department, the settlement wizard on.
    void startDecember(ScopedRunEnv &env, const Installation &inst)
    {
        firstStart(env, inst, QDate(2026, 12, 28));
        addDepartment();
        setNmark(env, u"7", 82, u"1");   // 加班補休精靈 啟動
    }
    QString employeeOfDecember(const QString &name)
    {
        const QString e = addEmployee(name, 45800, 0);
        addAttendance(e, {{{"tradedate", QDate(2026, 12, 1)}, {"workday", dec(1)}, {"ot1h", dec(2)}, {"ot2h", dec(1)}},
                          {{"tradedate", QDate(2026, 12, 12)}, {"ot4h", dec(10)}},
                          {{"tradedate", QDate(2026, 12, 19)}, {"ot4h", dec(3)}}});
        return e;
    }
    // A settlement's item page, "code:amount" a line.
    static QStringList itemPage(payroll::OttranWindow *o)
    {
        QStringList out;
        db::Cursor *items = o->records()->item(1);
        for (int i = 0; i < items->rowCount(); ++i) {
            items->goTo(i);
            out << items->text(u"sitemno").trimmed() + u':' + Decimal::fromVariant(items->value(u"payprice")).toString();
        }
        return out;
    }
    // A new settlement of December calculated and saved.
    QStringList settleAndSave(const QString &e)
    {
        auto *o = settleDecember(e);
        if (!o)
            return {};
        o->calcbtn->click();
        const QStringList page = itemPage(o);
        boxes->answer(button::No);   // 存檔完成,是否繼續
        o->cmdmenu1->savebtn->click();
        EXPECT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        o->release();
        return page;
    }
};

// Rest-day hours are priced day by day, by the settlement and by the run's
// own lines alike.
TEST_P(December, RestDaysArePricedByEachDaysHours)
{
    UiEnv ui;
    const Installation inst = installation(ui, "restdays");
    ScopedRunEnv env{inst};
    startDecember(env, inst);
    const QString e1 = employeeOfDecember(u"王小明"_s);
    const QString e2 = employeeOfDecember(u"李大華"_s);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    EXPECT_EQ(settleAndSave(e1), (QStringList{u"002:511"_s, u"003:319"_s, u"015:4273"_s}));
    pay(QDate(2026, 12, 1), QDate(2026, 12, 28));
    for (const QString &e : {e1, e2})
        EXPECT_EQ(lines("PAYITEMA", e), (QStringList{u"001:45800"_s, u"002:511"_s, u"003:319"_s, u"015:4273"_s}))
            << e.toStdString();
}

// December settled, then 加班轉補休管理 opened again for December: 加班代入
// brings in none of the hours document 000001 took and names them; the
// second settlement pays nothing, the run pays each hour once.
TEST_P(December, ASecondSettlementOfTheMonthTakesNoHourAgain)
{
    UiEnv ui;
    const Installation inst = installation(ui, "settledtwice");
    ScopedRunEnv env{inst};
    startDecember(env, inst);
    const QString e = employeeOfDecember(u"王小明"_s);
    ASSERT_FALSE(e.isEmpty());
    EXPECT_EQ(settleAndSave(e), (QStringList{u"002:511"_s, u"003:319"_s, u"015:4273"_s}));

    auto *o = settleDecember(e);
    ASSERT_TRUE(o);
    EXPECT_EQ(shownMessages().last(), u"下列加班時數已由其他加班單轉出,未再代入:\n員工%1 第1類加班2小時 第2類加班1小時 "
                                      u"假日加班13小時 已由加班單000001轉出"_s.arg(e));
    db::Cursor *brought = o->records()->item(0);
    ASSERT_EQ(brought->rowCount(), 1);
    brought->first();
    for (const char *f : {"toth13", "toth4", "coth1", "coth2", "coth4"})
        EXPECT_TRUE(Decimal::fromVariant(brought->value(QString::fromLatin1(f))).isZero()) << f;
    o->calcbtn->click();
    EXPECT_EQ(itemPage(o), QStringList{});
    boxes->answer(button::No);   // 存檔完成,是否繼續
    o->cmdmenu1->savebtn->click();
    EXPECT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    o->release();

    EXPECT_EQ(stored("SELECT SUM(payprice) FROM \"WKPITEM\" WHERE salesno = ?", e), Decimal(511 + 319 + 4273));
    pay(QDate(2026, 12, 1), QDate(2026, 12, 28));
    EXPECT_EQ(lines("PAYITEMA", e), (QStringList{u"001:45800"_s, u"002:511"_s, u"003:319"_s, u"015:4273"_s}));
    EXPECT_EQ(stored("SELECT amounta FROM \"PAY\" WHERE salesno = ?", e), Decimal(45800 + 511 + 319 + 4273));
}

// Back up, add an employee, restore: after the new start the employee window
// opens on the backup's employees in their order and January is paid.
TEST_P(FirstMonth, ARestoredInstallationOpensItsWindowsAndPays)
{
    UiEnv ui;
    const Installation inst = installation(ui, "restored");
    ASSERT_TRUE(inst.ensureFolders());
    // On SQLite the database of the installation's data folder, as the program has it.
    const db::ConnectionSettings where =
        GetParam() == db::Backend::Sqlite ? db::ConnectionSettings::sqlite(inst.dataDir() + u"/zq.db"_s) : settings();
    ScopedRunEnv env{inst};
    env.freshStore = starter::firstStore(where);
    env.today = [] { return QDate(2026, 2, 5); };
    ASSERT_EQ(env.Init(1), RunEnv::InitOutcome::Done);
    ASSERT_TRUE(shell::prepareDatabase(where, {}, nullptr, starter::firstRows(inst)));
    std::unique_ptr<db::Database> station = db::Database::open(where);
    ASSERT_TRUE(station);
    fresh = station.get();
    ui::windowServices().database = [this] { return fresh; };
    addDepartment();
    const QString kept = addEmployee(u"王小明"_s, 42000, 1);
    ASSERT_FALSE(kept.isEmpty());
    addAttendance(kept, {{{"tradedate", QDate(2026, 1, 5)}, {"workday", dec(1)}}});

    // 資料備份處理, then an employee more, then 資料還原處理.
    auto *backup = open<admin::BackupWindow>("pbackup", 12, 7);
    ASSERT_TRUE(backup);
    boxes->answer(button::Yes);
    backup->okbtn->click();
    EXPECT_EQ(shownMessages().last(), u"資料庫備份完成，請重新進入系統") << shownMessages().join(u'|').toStdString();
    backup->release();
    const QString added = addEmployee(u"李大華"_s, 50000, 0);
    ASSERT_FALSE(added.isEmpty());
    auto *restore = open<admin::BackupWindow>("preduce", 12, 8);
    ASSERT_TRUE(restore);
    bool ended = false;
    restore->endRun = [&] { ended = true; };
    boxes->answer(button::Yes);
    restore->okbtn->click();
    restore->release();
    ASSERT_TRUE(ended) << shownMessages().join(u'|').toStdString();

    // The new start: a new connection.
    station = db::Database::open(where);
    ASSERT_TRUE(station);
    fresh = station.get();
    boxes->clear();
    auto *w = open<personnel::EmployeeWindow>("sales", 2, 1);
    ASSERT_TRUE(w) << shownMessages().join(u'|').toStdString();
    EXPECT_FALSE(w->isReleased()) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ(w->records()->main()->text(u"salesname").trimmed(), u"王小明");
    w->release();
    auto names = fresh->query(u"SELECT salesname FROM \"SALES\" ORDER BY %1"_s.arg(fresh->orderExpression(
        db::Column::fromField({"salesname", db::FieldType::Character, 30}), u"salesname"_s)));
    ASSERT_TRUE(names) << fresh->lastError().toStdString();
    ASSERT_EQ(names->rowCount(), 1);
    EXPECT_EQ(names->value(0).toString().trimmed(), u"王小明");

    pay(QDate(2026, 1, 1), QDate(2026, 2, 5));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(stored("SELECT COUNT(*) FROM \"PAY\" WHERE salesno = ?", kept), Decimal(1));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM \"PAY\" WHERE salesno = ?", added), Decimal(0));
    fresh = nullptr;
}

// Overtime entered after its month was settled: the settlement did not take
// those hours, so the run pays them; brought in again by the settlement, they
// are paid through its document alone, the month paid again.
TEST_P(FirstMonth, OvertimeEnteredAfterTheSettlementIsPaidOnce)
{
    UiEnv ui;
    const Installation inst = installation(ui, "overtimelate");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 12, 28));
    addDepartment();
    setNmark(env, u"7", 82, u"1");   // 加班補休精靈 啟動
    const QString e1 = addEmployee(u"王小明"_s, 42000, 0);
    ASSERT_FALSE(e1.isEmpty());
    addAttendance(e1, {{{"tradedate", QDate(2026, 12, 1)}, {"workday", dec(1)}, {"ot1h", dec(2)}, {"ot2h", dec(1)}}});
    auto amount = [&](const char *sql) { return stored(sql, e1).normalized().toString(); };
    const char *documents = "SELECT SUM(payprice) FROM \"WKPITEM\" WHERE salesno = ?";
    const char *classOne = "SELECT SUM(price) FROM \"PAYITEMA\" WHERE salesno = ? AND sitemno = '002'";
    const char *added = "SELECT amounta FROM \"PAY\" WHERE salesno = ?";

    auto *o = settleDecember(e1);
    ASSERT_TRUE(o);
    o->calcbtn->click();
    boxes->answer(button::No);   // 存檔完成,是否繼續
    o->cmdmenu1->savebtn->click();
    ASSERT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ(amount(documents), u"761"_s) << "469 + 292";

    // Sunday 20 December: two more hours of class 1, entered after the settlement.
    addAttendance(e1, {{{"tradedate", QDate(2026, 12, 20)}, {"ot1h", dec(2)}}});
    pay(QDate(2026, 12, 1), QDate(2026, 12, 28));
    EXPECT_EQ(amount(classOne), u"938"_s) << "the settled 2 hours and the 2 entered later, 469 each";
    EXPECT_EQ(amount(added), u"43230"_s) << runEnd.toStdString();

    // The settlement brings the four hours in again; the month paid again
    // pays them once.
    o->cmdmenu1->editbtn->click();
    boxes->answer(button::Yes);   // 此[加班明細]頁中已有資料,是否刪除重新抓入
    o->bringbtn->click();
    boxes->answer(button::Yes);   // 此[科目金額]頁中已有資料,是否刪除重新抓入
    o->calcbtn->click();
    o->cmdmenu1->savebtn->click();
    ASSERT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    o->release();
    EXPECT_EQ(amount(documents), u"1230"_s) << "938 + 292";
    pay(QDate(2026, 12, 1), QDate(2026, 12, 28), true);
    EXPECT_EQ(amount(classOne), u"938"_s);
    EXPECT_EQ(amount(added), u"43230"_s) << runEnd.toStdString();
}

QEVRA_UI_BOTH_BACKENDS(FirstMonth);
QEVRA_UI_BOTH_BACKENDS(December);

} // namespace
