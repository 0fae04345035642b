#pragma once
// The names a condition formula (setupi, qtysetup) may use: "n" followed by
// an item code, the quantity, employee and accumulated attendance variables
// (_A.._Z, _MD, _xPn1.._xPn15, _xUd1.._xUd6, _AA.._AQ, _ALLF, _x1, _x2,
// _Tyear, _Tmonth, _Mrate, _Wrate) and the names of the employee's
// calculation context (nSalaryb, nFam, ...), which formulas and site
// scripts share. Names are matched without regard to case.
//
//   FormulaNames names(items.itemCodes());
//   FormulaCheck check = checkFormula(u"(nA01+nX9)/240*8"_s, names);
//   // check.ok; check.unknown == {"nX9"}: saved after a warning
#include <QSet>
#include <QString>
#include <QStringList>
#include <span>

namespace qevra::payroll {

// The variables of the formula language without the item amounts.
const QStringList &formulaVariables();
// The names of the calculation context formulas may also read.
const QStringList &contextNames();

// An attendance value of the context and its formula variable (nSday / _N):
// the run sets both from the same sum.
struct AttendanceName {
    const char *context;
    const char *formula;
};
std::span<const AttendanceName> attendanceNames();

class FormulaNames {
public:
    explicit FormulaNames(const QStringList &itemCodes);
    bool known(QStringView name) const;
    // "n" + each code, in the order given.
    const QStringList &itemVariables() const { return m_items; }

private:
    QSet<QString> m_folded;
    QStringList m_items;
};

struct FormulaCheck {
    bool ok = true;           // false: a syntax error (nothing may be saved)
    int position = 0;         // 1-based character of the error
    QString error, errorEn;   // the error with its position
    QStringList unknown;      // names that are neither variables nor items
};

// Parses a formula as the save does. A blank text is ok.
FormulaCheck checkFormula(const QString &text, const FormulaNames &names);

} // namespace qevra::payroll
