#pragma once
// The employee's pay data as the pricing and grading rules read it, the notes
// they leave, the insured amounts derived from the base pay, and the rights
// on the amount boxes.
//
//   PayData pay = ...from the window's boxes or the SALES row...;
//   InsuredAmounts a = deriveInsured(grades, pay);   // only zero fields are filled
//   AmountRights r = AmountRights::forEmployeeFunction();
#include "runtime/decimal.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace qevra::insurance {
class GradeTables;
}

namespace qevra::personnel {

struct PayData {
    QString salesno, salesname; // named in notes
    int salarytype = 1;
    Decimal salaryb, laboinsu, healinsu, retlabor, allbon;
    bool allpre = false;
    bool oldmk = false;
    QString kindno, jobno;
    int people1 = 0, people2 = 0;
};

// Something a caller reports about one employee (a warning).
struct Note {
    QString salesno;
    QString chinese, english;
};
using NoteSink = std::function<void(const Note &)>;
// Each note as a warning box ("W").
NoteSink boxNotes();

// "[E0001 王小明]", the employee as notes name him.
QString employeeTag(const PayData &pay);

// The salary types of SALES.salarytype: 1 月薪, 2 日薪, 3 時薪, 4 計件.
const QStringList &salaryTypeNames();
// The name of a salary type; empty outside 1 to 4.
QString salaryTypeName(int type);

struct InsuredAmounts {
    Decimal laboinsu, healinsu, retlabor;
};
// The insured amounts of a base pay: the labour and health grade not below
// it and the pension wage of its band; all 0 for a base pay of 0 (not graded).
InsuredAmounts insuredFromBasePay(const insurance::GradeTables &grades, const Decimal &salaryb);
// The employee's amounts after leaving the base-pay box: a field still 0
// takes the derived value, a non-zero one is kept.
InsuredAmounts deriveInsured(const insurance::GradeTables &grades, const PayData &pay);

// Rights of the employee function (menu pad 2, row 1) on its boxes. With
// rights not checked everything is allowed.
struct AmountRights {
    bool edit = true;     // position 4
    bool basePay = true;  // position 7: base pay, the standing items' amounts
    bool insured = true;  // position 8: insured amounts, the verification code
    bool pension = true;  // position 9: the pension wage
    static AmountRights fromRightString(const QString &rights);
    // The run's rights for (2, 1): getmark(40,1) "1" and the element of _xur.
    static AmountRights forEmployeeFunction();
};

// The family total fam = people1 + people2.
inline int familyTotal(int people1, int people2) { return people1 + people2; }

} // namespace qevra::personnel
