/*
 * Checks what saving a change order, a leaving or a pay grade adjustment leaves in the database,
 * on both backends. Changes sets up the tables and one employee; its tests fill a map, save it and
 * read back the document, the employee in SALES and the counter in SEQNO. GradeChange replaces
 * that employee with graded ones and runs ChgJob, which holds its rows from fill, through
 * gradeStep or noChange, to save, so fill comes first. Messages are caught in boxes, which the
 * tests read to see why a save was refused.
 */
#include "personnel/changes.h"
#include "personnel/chgjob.h"
#include "personnel/tests/personnelfixture.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

// Passed to the job as the day of saving, so the dates it stores can be checked exactly.
const QDate kToday(2026, 12, 27);

class Changes : public PersonnelStore {
protected:
    void SetUp() override
    {
        PersonnelStore::SetUp();
        // A failed assertion or a skip in the base set-up returns only from that function, so it
        // is tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only these tables are created here; others the tests use, such as SALES and SEQNO, must
        // come from the base set-up.
        for (const char *t : {"SALESMV", "SALEFT", "PAYMV", "DEPT", "KIND", "JOBGRADE"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
        insert(u"DEPT", {{"deptno", "D1"}, {"deptname", "總務"}});
        insert(u"DEPT", {{"deptno", "D2"}, {"deptname", "業務"}});
        insert(u"KIND", {{"kindno", "K1"}, {"kindname", "正職"}});
        // Each field an order can change has a value of its own, so one copied into the wrong
        // place shows up. The remark is there to be appended to.
        employee("E001", {{"salesname", "王小明"}, {"deptno", "D1"}, {"posin", "專員"}, {"worktype", "A"},
                          {"eposin", "Clerk"}, {"jobno", "G01"}, {"kindno", "K1"}, {"remark", "舊"},
                          {"idno", "A123456789"}});
    }
    // Gives an empty variant both for a missing employee and for a failed query.
    QVariant salesField(const char *field, const char *no = "E001")
    {
        auto c = db->selectTable(u"SALES", {}, {{"salesno", "=", QString::fromLatin1(no)}});
        return c && c->rowCount() ? c->value(QString::fromLatin1(field)) : QVariant();
    }
    QString seq(const char *field)
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(QString::fromLatin1(field)).trimmed() : QString();
    }
    // A failed query counts as -1, so it cannot pass for an empty table.
    int count(const char *table)
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM ") + db::Database::quote(QString::fromLatin1(table)));
        return c ? c->value(0).toInt() : -1;
    }
    // Starts an order from the employee's stored values, so a test sets only what it wants
    // changed. The check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    QVariantMap newOrder(const char *no = "E001")
    {
        QVariantMap o{{"salesno", QString::fromLatin1(no)}, {"tradedate", QDate(2026, 12, 1)}};
        EXPECT_TRUE(fillOrderFromEmployee(*db, o));
        return o;
    }
    QString lastMessage() { return boxes.shown().isEmpty() ? QString() : boxes.shown().last().message; }
};

TEST_P(Changes, OrderNumbersBeforeAfterAndTheFieldsWritten)
{
    insert(u"SEQNO", {{"salmvseqno", "M00041"}});
    // True takes the number from the counter; false, used further down, expects it typed into the
    // document.
    const DocNumbering serial{true, QStringLiteral("M")};
    // The preview reserves nothing: the save below still receives M00042.
    EXPECT_EQ(previewChangeOrderNumber(*db, serial), QStringLiteral("M00042"));

    QVariantMap o = newOrder();
    // Each before and after pair starts out equal, so an after field nobody touches writes back
    // the value the employee already had.
    for (auto [before, after, value] : {std::tuple{"odeptno", "ndeptno", "D1"}, {"opos", "npos", "專員"},
                                        {"owktype", "nwktype", "A"}, {"oepos", "nepos", "Clerk"},
                                        {"ojobno", "njobno", "G01"}, {"okindno", "nkindno", "K1"}}) {
        EXPECT_EQ(o.value(before).toString(), QString::fromUtf8(value)) << before;
        EXPECT_EQ(o.value(after).toString(), QString::fromUtf8(value)) << after;
    }
    // The names are looked up in DEPT and KIND from the codes D1 and K1.
    EXPECT_EQ(o.value("odtname").toString(), QStringLiteral("總務"));
    EXPECT_EQ(o.value("okindname").toString(), QStringLiteral("正職"));

    // Another station edits a field the order does not own meanwhile.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"SALES\" SET \"idno\" = ? WHERE \"salesno\" = ?"), {"B987654321", "E001"}));
    o["ndeptno"] = "D2";
    o["npos"] = "組長";
    // One character too long: only B may reach the employee, and the stored order must agree with
    // it.
    o["nwktype"] = "BX";
    o["nepos"] = "Lead";
    o["njobno"] = "G02";
    o["nkindno"] = "K2";
    // Record number 0 stands for a new document; an edit passes the recno returned by its first
    // save.
    const DocSave r = saveChangeOrder(*db, o, 0, serial);
    ASSERT_TRUE(r.ok) << lastMessage().toStdString();
    EXPECT_EQ(r.tradeno, QStringLiteral("M00042"));
    EXPECT_EQ(seq("salmvseqno"), QStringLiteral("M00042"));
    EXPECT_EQ(salesField("deptno").toString(), QStringLiteral("D2"));
    EXPECT_EQ(salesField("posin").toString(), QStringLiteral("組長"));
    EXPECT_EQ(salesField("worktype").toString(), QStringLiteral("B"));
    EXPECT_EQ(salesField("eposin").toString(), QStringLiteral("Lead"));
    EXPECT_EQ(salesField("jobno").toString(), QStringLiteral("G02"));
    EXPECT_EQ(salesField("kindno").toString(), QStringLiteral("K2"));
    // The employee's data date becomes the date of the order, not the day of saving.
    EXPECT_EQ(salesField("datadate").toDate(), QDate(2026, 12, 1));
    // The value written by the other station survives, so the save must touch its own fields only
    // and not write back a whole row read earlier.
    EXPECT_EQ(salesField("idno").toString(), QStringLiteral("B987654321"));
    EXPECT_EQ(salesField("remark").toString(), QStringLiteral("舊"));
    auto stored = db->selectTable(u"SALESMV");
    ASSERT_TRUE(stored && stored->rowCount() == 1);
    EXPECT_EQ(stored->text(u"nwktype"), QStringLiteral("B"));
    // The before side still holds the old department after the employee has moved to D2; it is the
    // record of what the order changed.
    EXPECT_EQ(stored->text(u"odeptno"), QStringLiteral("D1"));

    // An order without an employee is stored and changes nobody.
    QVariantMap blank{{"tradedate", QDate(2026, 12, 2)}, {"ndeptno", "D1"}};
    EXPECT_TRUE(saveChangeOrder(*db, blank, 0, serial).ok);
    EXPECT_EQ(salesField("deptno").toString(), QStringLiteral("D2"));
    EXPECT_EQ(count("SALESMV"), 2);
}

TEST_P(Changes, FailedOrderSaveSkipsANumberAndKeepsTheEmployee)
{
    insert(u"SEQNO", {{"salmvseqno", "M00041"}});
    const DocNumbering serial{true, QStringLiteral("M")};
    QVariantMap o = newOrder();
    o["ndeptno"] = "D2";
    // Without its table the order cannot be stored, which forces the failure after the document
    // was filled.
    ASSERT_TRUE(db->dropTable(u"SALESMV"));
    EXPECT_FALSE(saveChangeOrder(*db, o, 0, serial).ok);
    EXPECT_EQ(lastMessage(), QStringLiteral("存檔不成功,請重存!"));
    // The employee may not move to D2 when the order that moves him was not stored.
    EXPECT_EQ(salesField("deptno").toString(), QStringLiteral("D1"));
    // The map keeps the entries, so the same document can be saved again.
    EXPECT_EQ(o.value("ndeptno").toString(), QStringLiteral("D2"));
    ASSERT_TRUE(db->createTable(*db::findTable(u"SALESMV")));
    const DocSave r = saveChangeOrder(*db, o, 0, serial);
    ASSERT_TRUE(r.ok);
    // The failed attempt used up M00042 and the counter is not set back, so the retry gets the
    // number after it.
    EXPECT_EQ(r.tradeno, QStringLiteral("M00043"));
}

TEST_P(Changes, EditedOlderOrderLeavesTheEmployeeAlone)
{
    // No counter is seeded in this test; with the prefix 0 the first number is 000001.
    const DocNumbering serial{true, QStringLiteral("0")};
    QVariantMap first = newOrder();
    first["njobno"] = "G02";
    const DocSave a = saveChangeOrder(*db, first, 0, serial);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.tradeno, QStringLiteral("000001"));
    QVariantMap second = newOrder();
    // Four days after the first order, which makes this one the employee's latest.
    second["tradedate"] = QDate(2026, 12, 5);
    second["njobno"] = "G03";
    const DocSave b = saveChangeOrder(*db, second, 0, serial);
    ASSERT_TRUE(b.ok);

    // An edit needs the number from the first save in the map, along with the recno passed below.
    first["tradeno"] = a.tradeno;
    first["njobno"] = "G09";
    first["rem"] = "更正";
    ASSERT_TRUE(saveChangeOrder(*db, first, a.recno, serial).ok);
    // The employee keeps G03 from the later order; writing G09 would undo a newer change.
    EXPECT_EQ(salesField("jobno").toString(), QStringLiteral("G03"));
    // Read in number order, so the first row is the edited older order, which does store its own
    // G09.
    auto c = db->selectTable(u"SALESMV", u"salesmvn");
    ASSERT_TRUE(c && c->rowCount() == 2);
    EXPECT_EQ(c->text(u"njobno"), QStringLiteral("G09"));

    second["tradeno"] = b.tradeno;
    second["njobno"] = "G04";
    // Editing the latest order does reach the employee.
    ASSERT_TRUE(saveChangeOrder(*db, second, b.recno, serial).ok);
    EXPECT_EQ(salesField("jobno").toString(), QStringLiteral("G04"));
}

TEST_P(Changes, TypedNumbersBlankOrTakenAreRefused)
{
    const DocNumbering typed{false, QStringLiteral("M")};
    QVariantMap o = newOrder();
    // Blanks alone count as no number.
    o["tradeno"] = "  ";
    EXPECT_FALSE(saveChangeOrder(*db, o, 0, typed).ok);
    EXPECT_EQ(lastMessage(), QStringLiteral("序號不可空白"));
    o["tradeno"] = "M00007";
    ASSERT_TRUE(saveChangeOrder(*db, o, 0, typed).ok);
    // Saving the same map as new again meets the number already stored; the count of one shows
    // that no second row was added.
    EXPECT_FALSE(saveChangeOrder(*db, o, 0, typed).ok);
    EXPECT_EQ(lastMessage(), QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(count("SALESMV"), 1);

    // Leavings follow the same rule against their own table, where L1 is first free and then
    // taken.
    QVariantMap left{{"tradeno", "L1"}, {"salesno", "E001"}, {"leftype", 1}, {"tradedate", QDate(2026, 12, 31)}};
    ASSERT_TRUE(saveLeaving(*db, left, 0, typed).ok);
    EXPECT_FALSE(saveLeaving(*db, left, 0, typed).ok);
    EXPECT_EQ(lastMessage(), QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(count("SALEFT"), 1);
}

TEST_P(Changes, LeavingWritesItsTypeAndTheRemarkOnce)
{
    const DocNumbering serial{true, QStringLiteral("0")};
    // Type 2 is unpaid leave: tradedate and backdate become its start and end on the employee, and
    // the leaving date stays empty because he is expected back.
    QVariantMap unpaid{{"salesno", "E001"}, {"leftype", 2}, {"tradedate", QDate(2026, 3, 1)},
                       {"backdate", QDate(2026, 8, 31)}, {"remark1", " R "}, {"remark2", "M"}};
    const DocSave a = saveLeaving(*db, unpaid, 0, serial);
    ASSERT_TRUE(a.ok) << lastMessage().toStdString();
    EXPECT_EQ(a.tradeno, QStringLiteral("000001"));
    EXPECT_TRUE(salesField("npaytype").toBool());
    EXPECT_EQ(salesField("npbdate").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(salesField("npedate").toDate(), QDate(2026, 8, 31));
    EXPECT_EQ(salesField("datadate").toDate(), QDate(2026, 3, 1));
    EXPECT_FALSE(salesField("leftdate").toDate().isValid());
    // The trimmed remarks are added to the old one with slashes: the old text, then R, then M.
    EXPECT_EQ(salesField("remark").toString(), QStringLiteral("舊/R/M"));

    unpaid["tradeno"] = a.tradeno;
    // Saving the same leaving again as an edit may not append its remarks a second time.
    ASSERT_TRUE(saveLeaving(*db, unpaid, a.recno, serial).ok);
    EXPECT_EQ(salesField("remark").toString(), QStringLiteral("舊/R/M"));

    // Type 1 is a real leaving and sets leftdate. The dates of the earlier unpaid leave stay as
    // they were, and without remarks no stray slash is added.
    QVariantMap leaving{{"salesno", "E001"}, {"leftype", 1}, {"tradedate", QDate(2026, 12, 31)}};
    ASSERT_TRUE(saveLeaving(*db, leaving, 0, serial).ok);
    EXPECT_EQ(salesField("leftdate").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(salesField("datadate").toDate(), QDate(2026, 12, 31));
    EXPECT_TRUE(salesField("npaytype").toBool());
    EXPECT_EQ(salesField("npedate").toDate(), QDate(2026, 8, 31));
    EXPECT_EQ(salesField("remark").toString(), QStringLiteral("舊/R/M"));
}

TEST_P(Changes, LeavingWithAnEndBeforeItsStartIsRefusedOneWithoutTypeIsALeaving)
{
    const DocNumbering serial{true, QStringLiteral("0")};
    // The end is one day before the start, the closest pair that must be refused.
    QVariantMap r{{"salesno", "E001"}, {"leftype", 2}, {"tradedate", QDate(2026, 3, 1)}, {"backdate", QDate(2026, 2, 28)}};
    EXPECT_FALSE(saveLeaving(*db, r, 0, serial).ok);
    EXPECT_EQ(lastMessage(), QStringLiteral("終止日期不可早於離職日期"));
    EXPECT_EQ(count("SALEFT"), 0);
    EXPECT_FALSE(salesField("leftdate").toDate().isValid());
    // The counter is still empty, so the dates are checked before a number is drawn and a refusal
    // leaves no gap.
    EXPECT_EQ(seq("leftseqno"), QString());

    // Never chosen: a leaving, stored as it stands.
    r["leftype"] = 0;
    ASSERT_TRUE(saveLeaving(*db, r, 0, serial).ok) << lastMessage().toStdString();
    EXPECT_EQ(salesField("leftdate").toDate(), QDate(2026, 3, 1));
    EXPECT_FALSE(salesField("npaytype").toBool());
    EXPECT_EQ(count("SALEFT"), 1);
}

// ---------------------------------------------------------------- chgjob

class GradeChange : public Changes {
protected:
    void SetUp() override
    {
        Changes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Removes E001 of the base fixture, so the job sees only the three employees made below.
        clear("SALES");
        // These settings tell the job which pay item is base pay, labour insurance, health
        // insurance and tax. BON is named by none of them and serves as an ordinary item.
        settings.baseItem = QStringLiteral("SAL");
        settings.laborItem = QStringLiteral("LAB");
        settings.healthItem = QStringLiteral("HEA");
        settings.taxItem = QStringLiteral("TAX");
        settings.paymvPrefix = QStringLiteral("P");
        // At most three dependants are charged for health insurance; an employee with five is
        // charged for three further down.
        settings.healthCap = QStringLiteral("3");
        // Creates an employee together with five pay items. The base pay item matches the salary
        // and the others start at 100, so an item changed by mistake is easy to spot.
        auto emp = [&](const char *no, const char *job, int pay, int p1 = 0, int p2 = 0) {
            employee(no, {{"salesname", QStringLiteral("員工") + QString::fromLatin1(no)}, {"kindno", "K1"},
                          {"deptno", "D1"}, {"jobno", QString::fromLatin1(job)}, {"salaryb", num(pay)},
                          {"salarytype", num(1)}, {"people1", num(p1)}, {"people2", num(p2)},
                          {"laboinsu", num(27600)}, {"healinsu", num(27600)}});
            for (const char *item : {"SAL", "LAB", "HEA", "TAX", "BON"})
                insert(u"SAITEM", {{"salesno", QString::fromLatin1(no)}, {"sitemno", QString::fromLatin1(item)},
                                   {"payprice", num(QByteArray(item) == "SAL" ? pay : 100)}});
        };
        emp("E001", "G01", 30000);
        emp("E002", "G02", 32000);
        // No grade yet, so the first step has to place this employee on the lowest one.
        emp("E003", "", 25000);
        // Within K1 the grades for SAL end at G02. G03 belongs to K2 and must not be offered to K1
        // employees.
        for (auto [item, kind, job, amount] : {std::tuple{"SAL", "K1", "G01", 30000}, {"SAL", "K1", "G02", 32000},
                                              {"SAL", "K2", "G03", 40000}, {"BON", "K1", "G02", 500}})
            insert(u"JOBSITEM", {{"tradeno", "J1"}, {"sitemno", item}, {"kindno", kind}, {"jobno", job},
                                 {"amount", num(amount)}});
    }
    // A missing item gives -1, which no expected amount equals.
    Decimal item(const char *no, const char *sitem)
    {
        auto c = db->selectTable(u"SAITEM", {}, {{"salesno", "=", QString::fromLatin1(no)}, {"sitemno", "=", QString::fromLatin1(sitem)}});
        return c && c->rowCount() ? Decimal::fromVariant(c->value(u"payprice")) : Decimal(-1);
    }
    ChgJobSettings settings;
};

TEST_P(GradeChange, EmptyItemAndEmptySelection)
{
    ChgJob job(*db, settings);
    const QString m = QStringLiteral("調整科目代號不可為空白，請重新輸入");
    EXPECT_FALSE(job.fill({}, QStringLiteral("  ")));
    EXPECT_EQ(lastMessage(), m);
    // Emptied so that the three refusals below can be counted exactly.
    boxes.clear();
    EXPECT_FALSE(job.gradeStep({}));
    EXPECT_FALSE(job.noChange({}));
    EXPECT_EQ(job.save({}, false, false, kToday), ChgJob::Save::Refused);
    ASSERT_EQ(boxes.shown().size(), 3);
    for (const auto &s : boxes.shown())
        EXPECT_EQ(s.message, m);
    ChgJobRanges none;
    // X sorts after every employee number, so the range is valid but empty and gets a message of
    // its own.
    none.salesFrom = QStringLiteral("X");
    EXPECT_FALSE(job.fill(none, QStringLiteral("SAL")));
    EXPECT_EQ(lastMessage(), QStringLiteral("無此期間資料"));
}

TEST_P(GradeChange, RangesEachBoundTheirOwnField)
{
    employee("E004", {{"deptno", "D3"}, {"kindno", "K1"}});
    ChgJob job(*db, settings);
    ChgJobRanges r;
    r.salesFrom = QStringLiteral("E002");
    // The lower bound on the number drops E001 and the upper bound on the department drops E004 in
    // D3. Bounds left empty do not restrict, so E002 and E003 remain.
    r.deptTo = QStringLiteral("D2");
    ASSERT_TRUE(job.fill(r, QStringLiteral("SAL")));
    ASSERT_EQ(job.rows().size(), 2u);
    EXPECT_EQ(job.rows()[0].salesno, QStringLiteral("E002"));
    EXPECT_EQ(job.rows()[1].salesno, QStringLiteral("E003"));
}

TEST_P(GradeChange, GradeStepOnTheItemAndKind)
{
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("SAL")));
    ASSERT_EQ(job.rows().size(), 3u);
    // After fill the new grade already shows the current one, while the new amount is 0 until a
    // step, noChange or an entry sets it.
    EXPECT_EQ(job.rows()[0].nsalaryb, Decimal(0));
    EXPECT_EQ(job.rows()[0].njobno, QStringLiteral("G01"));
    // The second pass must change nothing, because a step starts from the current grade, not from
    // the proposed one. E003 shows it: going on from the proposal, it would reach G02 the second
    // time.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(job.gradeStep(QStringLiteral("SAL")));
        EXPECT_EQ(job.rows()[0].njobno, QStringLiteral("G02"));
        EXPECT_EQ(job.rows()[0].nsalaryb, Decimal(32000));
        EXPECT_EQ(job.rows()[1].njobno, QStringLiteral("G02")); // the last grade of K1 stays
        EXPECT_EQ(job.rows()[1].nsalaryb, Decimal(32000));
        EXPECT_EQ(job.rows()[2].njobno, QStringLiteral("G01"));
        EXPECT_EQ(job.rows()[2].nsalaryb, Decimal(30000));
    }
}

TEST_P(GradeChange, AnotherItemChangesTheGradeAndTheItemOnly)
{
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("BON")));
    // For an item other than base pay the old amount comes from SAITEM, here 100, and not from the
    // salary of 30000.
    EXPECT_EQ(job.rows()[0].salaryb, Decimal(100));
    ASSERT_TRUE(job.gradeStep(QStringLiteral("BON")));
    EXPECT_EQ(job.rows()[0].nsalaryb, Decimal(500));
    // Both recalculation switches are on, yet TAX stays at 100 and no salary change is recorded:
    // those follow from base pay only.
    EXPECT_EQ(job.save(QStringLiteral("BON"), true, true, kToday), ChgJob::Save::Saved);
    EXPECT_EQ(count("PAYMV"), 0);
    EXPECT_EQ(salesField("jobno").toString(), QStringLiteral("G02"));
    EXPECT_EQ(Decimal::fromVariant(salesField("salaryb")), Decimal(30000));
    EXPECT_FALSE(salesField("lastsdd").toDate().isValid());
    EXPECT_EQ(item("E001", "BON"), Decimal(500));
    EXPECT_EQ(item("E001", "SAL"), Decimal(30000));
    EXPECT_EQ(item("E001", "TAX"), Decimal(100));
}

TEST_P(GradeChange, NoChangeOnBasePayWritesSalaryChangeRecords)
{
    insert(u"SEQNO", {{"paymvseqno", "P00009"}});
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("SAL")));
    // Copies the current amounts into the new ones. None is 0 then, so the save asks nothing.
    ASSERT_TRUE(job.noChange(QStringLiteral("SAL")));
    EXPECT_EQ(job.save(QStringLiteral("SAL"), false, false, kToday), ChgJob::Save::Saved);
    EXPECT_TRUE(boxes.shown().isEmpty());
    auto mv = db->selectTable(u"PAYMV", u"paymvn");
    ASSERT_TRUE(mv && mv->rowCount() == 3);
    // The counter stood at P00009, so the three records take P00010 to P00012 in employee order,
    // and the counter ends on the last.
    EXPECT_EQ(mv->text(u"tradeno"), QStringLiteral("P00010"));
    EXPECT_EQ(mv->text(u"salesno"), QStringLiteral("E001"));
    EXPECT_EQ(Decimal::fromVariant(mv->value(u"osalaryb")), Decimal(30000));
    EXPECT_EQ(Decimal::fromVariant(mv->value(u"nsalaryb")), Decimal(30000));
    EXPECT_EQ(Decimal::fromVariant(mv->value(u"oinsu")), Decimal(27600));
    // Salary type 1 is stored as the word for monthly pay; type 2 gives the word for daily pay in
    // the lookup test.
    EXPECT_EQ(mv->text(u"ostype"), QStringLiteral("月薪"));
    EXPECT_EQ(mv->value(u"tradedate").toDate(), kToday);
    EXPECT_EQ(seq("paymvseqno"), QStringLiteral("P00012"));
    // The salary date is set even though no amount changed.
    EXPECT_EQ(salesField("lastsdd").toDate(), kToday);
    EXPECT_EQ(Decimal::fromVariant(salesField("salaryb", "E002")), Decimal(32000));
}

TEST_P(GradeChange, ZeroAmountsAreConfirmedFirst)
{
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("SAL")));
    // One of three rows gets an amount, so the question must speak of the two still at 0.
    job.rows()[0].nsalaryb = Decimal(31000);
    // The answer No must stop the whole save, including the row that does have an amount.
    boxes.answer(button::No);
    EXPECT_EQ(job.save(QStringLiteral("SAL"), false, false, kToday), ChgJob::Save::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("有 2 筆新金額為 0,是否仍要存檔?"));
    EXPECT_EQ(count("PAYMV"), 0);
    EXPECT_EQ(item("E002", "SAL"), Decimal(32000));
}

TEST_P(GradeChange, TaxAndInsuranceLookups)
{
    // The standard employees are removed, so the rows of the job match the cases below one to one.
    clear("SALES");
    clear("SAITEM");
    // A single band covers all the pay used except nothing above 99999, with one column per number
    // of dependants: tcost is 1000 for none, tcost7 is 1007 and tcost11, the last, is 1011.
    QVariantMap band{{"line_no", "0001"}, {"taxdown", num(0)}, {"taxup", num(99999)}};
    for (int n = 0; n < 12; ++n)
        band.insert(n ? QStringLiteral("tcost%1").arg(n) : QStringLiteral("tcost"), num(1000 + n));
    insert(u"TAX", band);
    int line = 0;
    // Three insured amounts with charges that tell them apart. Whole-number division makes the
    // labour charges 714, 757 and 795; health is 285, 303 or 318 per person, times one more than
    // the number of dependants.
    for (int g : {28590, 30300, 31800}) {
        const QString l = QStringLiteral("%1").arg(++line, 4, 10, QLatin1Char('0'));
        insert(u"LABOR", {{"line_no", l}, {"laboinsu", num(g)}, {"laboprice", num(g / 40)}});
        QVariantMap h{{"line_no", l}, {"healinsu", num(g)}};
        for (int n = 0; n < 6; ++n)
            h.insert(n ? QStringLiteral("hcost%1").arg(n) : QStringLiteral("hcost"), num(g / 100 * (n + 1)));
        insert(u"HEALTH", h);
    }
    // Pay is insured at the lowest step not below it: 30300 stays, 30301 goes up to 31800, and
    // 99000 stops at the top step. Dependants are brought into range: 12 counts as 11 for tax, 5
    // as 3 for health (318 * 4), and negatives as 0. Only employees with a count out of range are
    // named in the notes.
    struct Case {
        const char *no;
        int pay, people1, people2;
        int tax, insured, labour, health;
        bool named;
    } cases[] = {
        {"E101", 30300, 7, 0, 1007, 30300, 757, 303, false},
        {"E102", 30301, 12, 5, 1011, 31800, 795, 318 * 4, true},
        {"E103", 20000, -1, -2, 1000, 28590, 714, 285, true},
        {"E104", 99000, 0, 1, 1000, 31800, 795, 318 * 2, false},
    };
    for (const Case &c : cases) {
        // The two old insured amounts differ, so a record that mixed up labour and health would be
        // noticed.
        employee(c.no, {{"kindno", "K1"}, {"salaryb", num(1)}, {"salarytype", num(2)}, {"people1", num(c.people1)},
                        {"people2", num(c.people2)}, {"laboinsu", num(20000)}, {"healinsu", num(21000)}});
        for (const char *item : {"SAL", "LAB", "HEA", "TAX"})
            insert(u"SAITEM", {{"salesno", c.no}, {"sitemno", item}, {"payprice", num(1)}});
    }
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("SAL")));
    ASSERT_EQ(job.rows().size(), std::size(cases));
    // The amounts are entered directly, as rows and cases share the order of the employee numbers.
    for (size_t i = 0; i < std::size(cases); ++i)
        job.rows()[i].nsalaryb = Decimal(cases[i].pay);
    QStringList notes;
    ASSERT_EQ(job.save(QStringLiteral("SAL"), true, true, kToday, &notes), ChgJob::Save::Saved);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        EXPECT_EQ(item(c.no, "TAX"), Decimal(c.tax));
        EXPECT_EQ(item(c.no, "LAB"), Decimal(c.labour));
        EXPECT_EQ(item(c.no, "HEA"), Decimal(c.health));
        EXPECT_EQ(item(c.no, "SAL"), Decimal(c.pay));
        EXPECT_EQ(Decimal::fromVariant(salesField("laboinsu", c.no)), Decimal(c.insured));
        EXPECT_EQ(Decimal::fromVariant(salesField("healinsu", c.no)), Decimal(c.insured));
        EXPECT_EQ(notes.join(u',').contains(QString::fromLatin1(c.no)), c.named);
        auto mv = db->selectTable(u"PAYMV", {}, {{"salesno", "=", QString::fromLatin1(c.no)}});
        ASSERT_TRUE(mv && mv->rowCount() == 1);
        // The change record keeps the amounts from before the save, while the employee already has
        // the new ones.
        EXPECT_EQ(Decimal::fromVariant(mv->value(u"oinsu")), Decimal(20000));
        EXPECT_EQ(Decimal::fromVariant(mv->value(u"oheainsu")), Decimal(21000));
        EXPECT_EQ(Decimal::fromVariant(mv->value(u"ninsu")), Decimal(c.insured));
        EXPECT_EQ(mv->text(u"ostype"), QStringLiteral("日薪"));
        // The negative count of E103 must not reach the record.
        EXPECT_GE(Decimal::fromVariant(mv->value(u"npeo1")), Decimal(0));
    }
}

TEST_P(GradeChange, AFailedWriteLeavesAllThreeTables)
{
    ChgJob job(*db, settings);
    ASSERT_TRUE(job.fill({}, QStringLiteral("SAL")));
    // Gives every row an amount, so the zero question does not come between and the save really
    // starts writing.
    ASSERT_TRUE(job.gradeStep(QStringLiteral("SAL")));
    // Only the change records cannot be written; the employee and the pay item could be, and must
    // still stay as they were.
    ASSERT_TRUE(db->dropTable(u"PAYMV"));
    // Failed means that writing was tried and undone; Refused means it was never begun.
    EXPECT_EQ(job.save(QStringLiteral("SAL"), false, false, kToday), ChgJob::Save::Failed);
    EXPECT_EQ(lastMessage(), QStringLiteral("存檔不成功,請重存!"));
    EXPECT_EQ(salesField("jobno").toString(), QStringLiteral("G01"));
    EXPECT_EQ(Decimal::fromVariant(salesField("salaryb")), Decimal(30000));
    EXPECT_EQ(item("E001", "SAL"), Decimal(30000));
    EXPECT_EQ(job.rows()[0].nsalaryb, Decimal(32000)); // the grid keeps the proposal
}

// Each fixture is instantiated for itself, because GradeChange does not inherit the instantiation
// of Changes.
QEVRA_BOTH_BACKENDS(Changes);
QEVRA_BOTH_BACKENDS(GradeChange);

} // namespace
