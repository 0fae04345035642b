/*
 * Holds the vocabulary of payroll formulas and checks a formula text against it. Two fixed lists,
 * the underscore variables and the context names, are joined in a FormulaNames by a variable name
 * for each item code, all folded for lookup. checkFormula compiles the text and asks that object
 * about the names the formula uses, so it has to be built with the item codes in force before any
 * check. attendanceNames pairs names of one list with names of the other.
 */
#include "payroll/formulanames.h"
#include "admin/formats.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"

namespace qevra::payroll {

const QStringList &formulaVariables()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const QStringList names = [] {
        QStringList r;
        for (char c = 'A'; c <= 'Z'; ++c)
            r << QStringLiteral("_") + QLatin1Char(c);
        r << QStringLiteral("_MD") << QStringLiteral("_J1") << QStringLiteral("_J2") << QStringLiteral("_J3");
        for (int i = 1; i <= 15; ++i)
            r << QStringLiteral("_xPn%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            r << QStringLiteral("_xUd%1").arg(i);
        // Adds _AA to _AQ, seventeen names beside the single letters above; _ALLF is not part of
        // this run and follows on its own.
        for (char c = 'A'; c <= 'Q'; ++c)
            r << QStringLiteral("_A") + QLatin1Char(c);
        r << QStringLiteral("_ALLF") << QStringLiteral("_x1") << QStringLiteral("_x2") << QStringLiteral("_Tyear")
          << QStringLiteral("_Tmonth") << QStringLiteral("_Mrate") << QStringLiteral("_Wrate");
        return r;
    }();
    return names;
}

const QStringList &contextNames()
{
    static const QStringList names = [] {
        // A name left out here is reported as unknown by checkFormula, even if a value is set for
        // it at run time.
        QStringList r = {
            // settings of the run
            "nMd", "nDh", "nMoth", "nFoth", "cTmpay", "cLastpay", "cBasep1", "cBasep2", "cBasep3", "cBasep4",
            "cBorrow", "cAllwk", "cOt1", "cOt2", "cOt3", "cOt4", "cLater", "cEarly", "cSday", "cEday", "cDday",
            "cHday", "cFday", "cSpday", "cMaday", "cPday", "cDother1", "cDother2", "cTax", "cRetlano", "cRetlbno",
            "cRetlcno", "nRetrate", "cQtydec", "cPridec", "cAmodec", "cDaydec",
            // run values
            "lnSaruntype", "lcBdayno", "lcEdayno", "lcBwkday", "lcEwkday", "lcBdeptno", "lcEdeptno", "ldPayday",
            "lcPmonth", "lcLmonth1", "lcLmonth2", "lcLmonth3", "lnPaytype", "nTotMRange", "nTotWrange",
            "lcSalesno",
            // the employee
            "nSex", "nSalarytype", "nSalaryb", "nRetlabor", "nLinsu", "nHinsu", "nFam", "cDeptno", "cDeptname",
            "dLeftdate", "dStartdate", "dLabordate", "dLbrenddate", "cNpaytype", "dBdate", "dEdate", "nOldmk",
            "nTaxrate", "nAllbon",
            // partial month
            "nUmday", "nUmday_lab", "cUmark", "nUwday",
            // attendance
            "nDayoff", "nOt1h", "nOt2h", "nOt3h", "nOt4h", "nOt4h1", "nOt4h2", "nOt4h3", "nLatert", "nEarlyt", "nSday", "nEday", "nFday",
            "nSpday", "nDday", "nMaday", "nPday", "nHday", "nDother1", "nDother2", "nAwkday", "nBwkday",
            "nCwkday", "nDwkday", "nEwkday", "nFwkday", "nAllwkday", "lnHwkday",
            // the line steps
            "lcSitemno", "lnPrice", "nUnitpay", "nTotqty", "cUnit", "lcWmark", "lnTotax", "lnTottaxamt",
            "lnTbpay", "lnMbpay", "nQtyprice", "nQtytax", "nWkpaytax", "nTbwprice"};
        for (int i = 1; i <= 15; ++i)
            r << QStringLiteral("nPnote%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            r << QStringLiteral("nUd%1day").arg(i);
        return r;
    }();
    return names;
}

// The span points at a static table, so it stays valid after the call. Each pair has a context
// name first and an underscore variable second, as nOt1h with _G; both must also stand in the
// lists above, or checkFormula reports them as unknown.
std::span<const AttendanceName> attendanceNames()
{
    static const AttendanceName names[] = {
        {"nAwkday", "_A"},    {"nBwkday", "_B"},    {"nCwkday", "_C"},    {"nDwkday", "_D"},
        {"nEwkday", "_E"},    {"nFwkday", "_F"},    {"nOt1h", "_G"},      {"nOt2h", "_H"},
        {"nOt3h", "_I"},      {"nOt4h", "_J"},      {"nDayoff", "_K"},    {"nLatert", "_L"},
        {"nEarlyt", "_M"},    {"nSday", "_N"},      {"nEday", "_O"},      {"nFday", "_P"},
        {"nSpday", "_Q"},     {"nDday", "_R"},      {"nMaday", "_S"},     {"nPday", "_T"},
        {"nHday", "_U"},      {"nDother1", "_V"},   {"nDother2", "_W"},   {"nAllwkday", "_ALLF"},
        {"nPnote1", "_xPn1"}, {"nPnote2", "_xPn2"}, {"nPnote3", "_xPn3"}, {"nPnote4", "_xPn4"},
        {"nPnote5", "_xPn5"}, {"nPnote6", "_xPn6"}, {"nPnote7", "_xPn7"}, {"nPnote8", "_xPn8"},
        {"nPnote9", "_xPn9"}, {"nPnote10", "_xPn10"}, {"nPnote11", "_xPn11"}, {"nPnote12", "_xPn12"},
        {"nPnote13", "_xPn13"}, {"nPnote14", "_xPn14"}, {"nPnote15", "_xPn15"}, {"nUd1day", "_xUd1"},
        {"nUd2day", "_xUd2"}, {"nUd3day", "_xUd3"}, {"nUd4day", "_xUd4"}, {"nUd5day", "_xUd5"},
        {"nUd6day", "_xUd6"},
    };
    return names;
}

// Item names go in beside the fixed ones under the same folding, so known cannot tell which source
// a name came from. m_items keeps the item names unfolded, in the order of itemCodes.
FormulaNames::FormulaNames(const QStringList &itemCodes)
{
    for (const QString &n : formulaVariables())
        m_folded.insert(NamedValues::fold(n));
    for (const QString &n : contextNames())
        m_folded.insert(NamedValues::fold(n));
    for (const QString &code : itemCodes) {
        const QString name = admin::itemVariableName(code);
        m_items << name;
        m_folded.insert(NamedValues::fold(name));
    }
}

bool FormulaNames::known(QStringView name) const { return m_folded.contains(NamedValues::fold(name)); }

// Reports two separate results: a text that does not compile clears ok and fills the position and
// both messages, while unknown names are only listed and leave ok as it was. A caller has to look
// at both.
FormulaCheck checkFormula(const QString &text, const FormulaNames &names)
{
    FormulaCheck r;
    if (text.trimmed().isEmpty())
        return r;
    try {
        const formula::Formula f = formula::Formula::compile(text);
        // A name is listed once, in its first spelling: nFoo and NFOO give one entry.
        for (const QString &n : f.names())
            if (!names.known(n) && !r.unknown.contains(n, Qt::CaseInsensitive))
                r.unknown << n;
    } catch (const formula::FormulaError &e) {
        r.ok = false;
        r.position = e.position();
        r.error = e.messageChinese();
        r.errorEn = e.message();
    }
    return r;
}

} // namespace qevra::payroll
