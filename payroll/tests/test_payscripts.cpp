// The site scripts of the payroll run: payin and payexit through the script
// host, what they see and change, and a failing script stopping the run.
#include "database/catalogue.h"
#include "payroll/payengine.h"
#include "payroll/payscripts.h"
#include "personnel/tests/personnelfixture.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <gtest/gtest.h>

namespace qevra::payroll {
namespace {

using personnel::test::dec;

class PayScriptRun : public db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"SALES", "SAITEM", "DEPT", "SITEM", "STERM", "WKPAY", "WKPITEM", "SALBK", "SABKITEM",
                              "QTY", "QTITEM", "WKDITEM", "HOLIDAY", "PAY", "PAYITEMA", "LABOR", "HEALTH", "RETLAB", "TAX"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        settings.nMd = Decimal(30);
        settings.cBasep[0] = QStringLiteral("A01");
        run.bdayno = QDate(2026, 1, 1);
        run.edayno = QDate(2026, 1, 31);
        run.payday = QDate(2026, 2, 5);
        run.pmonth = QStringLiteral("202601");
        for (const char *a : {"A01", "B01"})
            insert(u"SITEM", {{"sitemno", a}, {"itemtype", "+"}});
        insert(u"STERM", {{"sitemno", "B01"}, {"setupmk", true}, {"setupi", "nExtra"}, {"prmark", true},
                          {"tradeqty", QVariant::fromValue(Decimal(1))}});
        for (const char *no : {"E001", "E002"}) {
            insert(u"SALES", {{"salesno", no}, {"salarytype", QVariant::fromValue(Decimal(1))}});
            insert(u"SAITEM", {{"salesno", no}, {"sitemno", "A01"}, {"payprice", QVariant::fromValue(Decimal(30000))}});
            insert(u"SAITEM", {{"salesno", no}, {"sitemno", "B01"}, {"payprice", QVariant::fromValue(Decimal(0))}});
        }
        // Attendance of the 1st to the 10th only: a changed period reads it again.
        insert(u"WKDITEM", {{"salesno", "E002"}, {"tradedate", QDate(2026, 1, 20)}, {"sday", QVariant::fromValue(Decimal(1))}});
        prg = qevra::test::freshDir(QStringLiteral("payscripts"));
    }
    void insert(QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }
    void script(const char *name, const char *text)
    {
        qevra::test::writeFile(prg + u'/' + QString::fromLatin1(name) + QStringLiteral(".js"), QByteArray(text));
    }
    RunReport calculate()
    {
        QString err;
        auto in = PayInputs::load(*db, run, settings, &err);
        EXPECT_TRUE(in) << err.toStdString();
        if (!in)
            return {};
        inputs = std::move(*in);
        host = std::make_unique<script::ScriptHost>(prg);
        scripts = std::make_unique<SitePayScripts>(*host);
        engine = std::make_unique<PayEngine>(inputs, settings, run, scripts.get(), db);
        return engine->run();
    }
    static Decimal price(const PayRecord &r, const char *code)
    {
        for (const PayRecordLine &l : r.additions)
            if (l.sitemno == QLatin1String(code))
                return l.price;
        return Decimal(-1);
    }
    PaySettings settings;
    RunValues run;
    PayInputs inputs;
    QString prg;
    std::unique_ptr<script::ScriptHost> host;
    std::unique_ptr<SitePayScripts> scripts;
    std::unique_ptr<PayEngine> engine;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
};

TEST_P(PayScriptRun, PayinNamesReachFormulasAndRunValuesCarryOver)
{
    // A name payin makes is seen by the formulas; a run value it changes stays.
    script("payin", "if (lcSalesno.trim() == 'E001') { nExtra = 700; nTotMRange = 99; } else { nExtra = nExtra + 1; }");
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(price(r.records[0], "B01"), Decimal(700));
    EXPECT_EQ(price(r.records[1], "B01"), Decimal(701));
    EXPECT_EQ(engine->store().number(u"nTotMRange"), Decimal(99));
}

TEST_P(PayScriptRun, PayinChangingThePeriodReadsThatEmployeesSourcesAgain)
{
    script("payin", "nExtra = 0; if (lcSalesno.trim() == 'E002') { lcEdayno = new Date(2026, 0, 10); }");
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].epdate, QDate(2026, 1, 10));
    EXPECT_EQ(r.records[1].attendanceValue(u"sday"), Decimal(0)); // the line of the 20th is outside
}

TEST_P(PayScriptRun, PayinChangingTheMonthTakesThatMonthsWorkingDays)
{
    settings.workingDaysLessLeave = true;
    insert(u"HOLIDAY", {{"hmonth", "202601"}, {"hwkday", QVariant::fromValue(Decimal(22))}});
    insert(u"HOLIDAY", {{"hmonth", "202512"}, {"hwkday", QVariant::fromValue(Decimal(20))}});
    script("payin", "nExtra = _A; if (lcSalesno.trim() == 'E002') { lcPmonth = '202512'; }");
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].pmonth.trimmed(), u"202512");
    EXPECT_EQ(engine->store().number(u"lnHwkday"), Decimal(20));
    EXPECT_EQ(engine->store().number(u"_A"), Decimal(19));   // December's 20 less the day of leave
}

TEST_P(PayScriptRun, PayexitChangesLinesThroughTheWorkCursors)
{
    script("payin", "nExtra = 1;");
    script("payexit", "payitema_tv.goTop(); payitema_tv.replace('price', 31000);"
                      "payitema_tv.appendBlank(); payitema_tv.replace('sitemno', 'B01'); payitema_tv.replace('price', 5);");
    const RunReport r = calculate();
    ASSERT_FALSE(r.stopped) << r.message.toStdString();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(price(r.records[0], "A01"), Decimal(31000));
    EXPECT_EQ(r.records[0].additions.size(), 3u);
    EXPECT_EQ(r.records[0].amounta, Decimal(31006));
    EXPECT_EQ(r.records[0].additions.back().salesno, u"E001");
}

TEST_P(PayScriptRun, FailingPayinStopsTheRunAtTheEmployee)
{
    script("payin", "nExtra = 0; if (lcSalesno.trim() == 'E002') { throw new Error('boom'); }");
    const RunReport r = calculate();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stoppedAt, u"E002");
    EXPECT_TRUE(r.message.contains(u"payin")) << r.message.toStdString();
    {
        // The window shows it as a warning naming the employee.
        ScopedScriptedMessages boxes;
        msgbox(r.message, r.messageEn);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, u'W');
        EXPECT_TRUE(boxes.shown()[0].message.startsWith(u"[E002")) << boxes.shown()[0].message.toStdString();
        EXPECT_TRUE(boxes.shown()[0].message.contains(u"payin"));
    }
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].salesno, u"E001");
}

TEST_P(PayScriptRun, ScriptWithASyntaxErrorIsNotRun)
{
    script("payin", "nExtra = 7; (");
    script("payexit", " \n\t\n");
    settings.keepZeroRows = true;
    const RunReport r = calculate();
    // Not run: the formula's name is missing, which stops the run naming B01.
    EXPECT_FALSE(scripts->hasPayin());
    EXPECT_FALSE(scripts->hasPayexit()) << "a blank script is skipped, not run per employee";
    EXPECT_EQ(scripts->refused().size(), 1);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.message.contains(u"B01"));
}

QEVRA_BOTH_BACKENDS(PayScriptRun);

} // namespace
} // namespace qevra::payroll
