/*
 * Supplies an employee data sheet with its rows and values. dataSheetEmployees() reads the
 * employees of a number range, DataSheetAmounts::fromRun() settles which amounts may be shown and
 * how seniority is found, and dataSheetValues() turns the cursor's current row into a hash of
 * named values. The last one takes the rights, the department names and today's date as arguments,
 * so settings can be read once and used for a whole run of employees. It does not move the cursor;
 * the caller steps through the rows.
 */
#include "personnel/datasheet.h"

#include "database/database.h"
#include "personnel/employeequery.h"
#include "personnel/payrules.h"
#include "personnel/seniority.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "ui/stdforms.h"

namespace qevra::personnel {

std::optional<db::Cursor> dataSheetEmployees(db::Database &db, const QString &from, const QString &to,
                                             bool leaveOutLeavers)
{
    // Both ends of the range are included. A leaving date that is null or all blanks counts as
    // still employed.
    const QString where = QStringLiteral("a.salesno >= ? AND a.salesno <= ?")
                          + (leaveOutLeavers ? QStringLiteral(" AND COALESCE(TRIM(a.leftdate), '') = ''") : QString());
    // A failure here ends the call as well, with no rows rather than rows of unknown types.
    auto all = employeeBrowseRows(db, false);   // for the column types
    if (!all)
        return std::nullopt;
    // The last two browse columns are left off the types. What remains has to keep step with
    // salesSelectList(), so a change to either list must be matched here. The two-argument arg()
    // fills both places in one pass, so a percent sign in the select list is not taken for a place
    // mark.
    return db.query(QStringLiteral("SELECT %1 FROM \"SALES\" a WHERE %2 ORDER BY a.salesno")
                        .arg(salesSelectList(), where),
                    {cp950::trimRight(from), cp950::trimRight(to)},
                    all->columns().mid(0, all->columns().size() - 2));
}

DataSheetAmounts DataSheetAmounts::fromRun()
{
    DataSheetAmounts a;
    if (ui::StdForms::rightsCheckOn()) {
        const AmountRights r = AmountRights::forEmployeeFunction();
        a.basePay = r.basePay;
        a.insured = r.insured;
    } else {
        // Without the rights check a single flag decides: "1" withholds base pay, and any other
        // value, blank included, shows it. insured keeps the default of its declaration.
        a.basePay = getmark(269, 1) != u"1";
    }
    // Only "0" turns this off; a blank flag leaves seniority calculated.
    a.automaticSeniority = getmark(289, 1) != u"0";
    a.dayDecimals = getmark(273, 1);
    return a;
}

namespace {

// Codes count from 1: with 男 and 女, 2 gives 女, while 0 or 3 gives an empty string instead of
// reading outside the list.
QString pick(int code, const QStringList &texts) { return code >= 1 && code <= texts.size() ? texts[code - 1] : QString(); }

} // namespace

QVariantHash dataSheetValues(const db::Cursor &e, const QHash<QString, QString> &deptNames,
                             const DataSheetAmounts &amounts, const QDate &today)
{
    QVariantHash v;
    const auto text = [&](const char *f) { return e.text(QString::fromLatin1(f)); };
    const auto number = [&](const char *f) { return Decimal::fromVariant(e.value(QString::fromLatin1(f))); };
    const auto date = [&](const char *f) { return e.value(QString::fromLatin1(f)).toDate(); };
    // Accepts a real boolean as well as a number, where anything but zero is true.
    const auto flag = [&](const char *f) {
        const QVariant x = e.value(QString::fromLatin1(f));
        return x.typeId() == QMetaType::Bool ? x.toBool() : !Decimal::fromVariant(x).isZero();
    };
    // Each pair is the key in the result, then the field it is read from. The two often differ, as
    // with cBorn from bornl, so renaming a field touches only the right side.
    const char *const plain[][2] = {
        {"cSalesno", "salesno"},     {"cSalesname", "salesname"}, {"cEsalesname", "esalesname"}, {"cIdno", "idno"},
        {"cEdu", "edu"},             {"cSchool", "schoolname"},   {"cSpec1", "spec1"},           {"cSpec2", "spec2"},
        {"cSpec3", "spec3"},         {"cAdd1", "add1"},           {"cAdd2", "add2"},             {"cAreacode", "areacode"},
        {"cEmail", "email"},         {"cTel", "tel"},             {"cFax", "fax"},               {"cMobtel", "mobtel"},
        {"cBbcall", "bbcall"},       {"cAttention", "attention"}, {"cRelation", "relatn"},       {"cTel_att", "tel_att"},
        {"cDeptno", "deptno"},       {"cPosition", "posin"},      {"cEposition", "eposin"},      {"cWorktype", "worktype"},
        {"cJobno", "jobno"},         {"cAccount", "account"},     {"cAccname", "accname"},       {"cBankno", "bankno"},
        {"cBankname", "bankname"},   {"cTaxtype", "taxtype"},     {"cBorn", "bornl"},            {"cCur1", "cur1"},
        {"cCur2", "cur2"},           {"cPass1", "paspotno1"},     {"cPass2", "paspotno2"},       {"cR1", "r1"},
        {"cR2", "r2"},               {"cAkind", "akind"},         {"cCarrierno", "carrierno"},   {"cOtherdrvid", "otherdrvid"},
        {"cLangoth", "langoth"},     {"cRemark", "remark"},
    };
    for (const auto &p : plain)
        v.insert(QString::fromLatin1(p[0]), text(p[1]));
    const char *const dates[][2] = {{"dDatadate", "datadate"}, {"dStartdate", "startdate"}, {"dLeaving", "leftdate"},
                                    {"dBirth", "birthdate"},   {"dLinsudate", "labordate"}, {"dAdate", "adate"},
                                    {"dWkbdate", "wkbdate"},   {"dWkedate", "wkedate"}};
    // A value that is no date goes in as an invalid QDate; the key is there all the same.
    for (const auto &p : dates)
        v.insert(QString::fromLatin1(p[0]), date(p[1]));
    const char *const numbers[][2] = {{"nPeople1", "people1"}, {"nPeople2", "people2"}, {"nFam", "fam"},
                                      {"nBonusp", "allbon"},   {"nTax", "tax"},         {"nTaxrate", "taxrate"},
                                      {"nOtrate", "otrate"},   {"nVocation", "spday"},  {"nTall", "tallh"},
                                      {"nWeight", "wegt"}};
    // These stay Decimal, so fractions are kept; the coded fields below are cut to int because
    // they select a text.
    for (const auto &p : numbers)
        v.insert(QString::fromLatin1(p[0]), QVariant::fromValue(number(p[1])));

    const int sex = int(number("sex").toLongLong());
    // Coded fields go in twice, as number and as text. An unknown code keeps its number but gets
    // an empty text: paytype 2 gives 2 and 半月薪, paytype 9 gives 9 and nothing.
    v.insert(QStringLiteral("nSex"), sex);
    v.insert(QStringLiteral("cSex"), pick(sex, {QStringLiteral("男"), QStringLiteral("女")}));
    v.insert(QStringLiteral("lMarried"), flag("marr"));
    v.insert(QStringLiteral("cMarried"), flag("marr") ? QStringLiteral("己婚") : QStringLiteral("未婚"));
    const int salarytype = int(number("salarytype").toLongLong());
    v.insert(QStringLiteral("nSalarytype"), salarytype);
    v.insert(QStringLiteral("cSalarytype"), salaryTypeName(salarytype));
    const int paytype = int(number("paytype").toLongLong());
    v.insert(QStringLiteral("nPaytype1"), paytype);
    v.insert(QStringLiteral("cPaytype"), pick(paytype, {QStringLiteral("月薪"), QStringLiteral("半月薪"), QStringLiteral("無限制")}));
    const int trantype = int(number("trantype").toLongLong());
    v.insert(QStringLiteral("nTrantype"), trantype);
    v.insert(QStringLiteral("cTrantype"), pick(trantype, {QStringLiteral("轉帳"), QStringLiteral("自領"), QStringLiteral("其他")}));
    const auto yesNo = [&](const char *code, const char *name, const char *field) {
        v.insert(QString::fromLatin1(code), flag(field));
        v.insert(QString::fromLatin1(name), flag(field) ? QStringLiteral("是") : QStringLiteral("否"));
    };
    yesNo("lPresent", "cPresent", "allpre");
    yesNo("lOt", "Cot", "ot");
    yesNo("lClock", "cClock", "kclock");
    const int blood = int(number("bloodtype").toLongLong());
    v.insert(QStringLiteral("nBlood"), blood);
    v.insert(QStringLiteral("cBlood"), pick(blood, {QStringLiteral("A型"), QStringLiteral("B型"), QStringLiteral("O型"), QStringLiteral("AB型")}));
    const int atype = int(number("atype").toLongLong());
    v.insert(QStringLiteral("nAtype"), atype);
    v.insert(QStringLiteral("cAtype"), pick(atype, {QStringLiteral("役畢"), QStringLiteral("未役"), QStringLiteral("免役")}));
    // Each line holds the key of the tick, the key of its text, the field and the text. Unlike
    // yesNo(), a field that is not set gives an empty text, not 否.
    const char *const ticks[][4] = {{"lDrvidb", "cDrvidb", "drvidbic", "機車"}, {"lDrvidc", "cDrvidc", "drvidcar", "汽車"},
                                    {"lLangche", "cLangche", "langche", "國語"}, {"lLangtai", "cLangtai", "langtai", "台語"},
                                    {"lLanghawa", "cLanghawa", "langhawa", "客語"}, {"lLangeng", "cLangeng", "langeng", "英語"},
                                    {"lLangjap", "cLangjap", "langjap", "日語"}};
    for (const auto &t : ticks) {
        v.insert(QString::fromLatin1(t[0]), flag(t[2]));
        v.insert(QString::fromLatin1(t[1]), flag(t[2]) ? QString::fromUtf8(t[3]) : QString());
    }
    // The code is trimmed before the lookup, so deptNames must be keyed by trimmed codes. A code
    // not found there, or one with an empty name, yields 20 blanks.
    const QString dept = deptNames.value(text("deptno").trimmed());
    v.insert(QStringLiteral("cDeptname"), dept.isEmpty() ? QString(20, u' ') : dept);
    // Seniority to today, or to the leaving date of a leaver.
    if (amounts.automaticSeniority) {
        // today comes from the caller, so all sheets of one run can be reckoned to the same day.
        const Seniority s = seniority(date("startdate"), date("leftdate"), today);
        v.insert(QStringLiteral("nYear"), s.years);
        v.insert(QStringLiteral("nMonth"), s.months);
    } else {
        // With the calculation off, the years and months held in the employee's row are used as
        // they stand.
        v.insert(QStringLiteral("nYear"), int(number("tyear").toLongLong()));
        v.insert(QStringLiteral("nMonth"), int(number("tmonth").toLongLong()));
    }
    // A withheld amount goes in as 0 and its key is never left out, so a 0 in these three values
    // may mean hidden as well as nothing entered. One right covers both insured amounts.
    v.insert(QStringLiteral("nSalaryb"), QVariant::fromValue(amounts.basePay ? number("salaryb") : Decimal(0)));
    v.insert(QStringLiteral("nLaboinsu"), QVariant::fromValue(amounts.insured ? number("laboinsu") : Decimal(0)));
    v.insert(QStringLiteral("nHealinsu"), QVariant::fromValue(amounts.insured ? number("healinsu") : Decimal(0)));
    v.insert(QStringLiteral("cDaydec"), amounts.dayDecimals);
    return v;
}

} // namespace qevra::personnel
