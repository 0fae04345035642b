/*
 * Fills in insured amounts from the base pay, reads the rights on the amount boxes and names
 * salary types. deriveInsured builds on insuredFromBasePay, and forEmployeeFunction on
 * fromRightString.
 */
#include "personnel/payrules.h"
#include "insurance/gradelookup.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

namespace qevra::personnel {

NoteSink boxNotes()
{
    return [](const Note &n) { msgbox(u'W' + n.chinese, u'W' + n.english); };
}

QString employeeTag(const PayData &pay)
{
    const QString name = pay.salesname.trimmed();
    return u'[' + pay.salesno.trimmed() + (name.isEmpty() ? QString() : u' ' + name) + u']';
}

InsuredAmounts insuredFromBasePay(const insurance::GradeTables &grades, const Decimal &salaryb)
{
    if (salaryb.isZero())
        return {};
    return {grades.getlabinsu(salaryb), grades.gethealinsu(salaryb), grades.getretlabor(salaryb).wage};
}

InsuredAmounts deriveInsured(const insurance::GradeTables &grades, const PayData &pay)
{
    // A typed 0 cannot be told from an unfilled box, so it takes the derived value as well.
    const InsuredAmounts d = insuredFromBasePay(grades, pay.salaryb);
    return {pay.laboinsu.isZero() ? d.laboinsu : pay.laboinsu, pay.healinsu.isZero() ? d.healinsu : pay.healinsu,
            pay.retlabor.isZero() ? d.retlabor : pay.retlabor};
}

AmountRights AmountRights::fromRightString(const QString &rights)
{
    // Positions count from 1 and only a '0' refuses. With "1110", position 4 is refused, while
    // position 7 lies past the end and is allowed.
    auto allowed = [&](int position) { return rights.size() < position || rights[position - 1] != u'0'; };
    AmountRights r;
    r.edit = allowed(4);
    r.basePay = allowed(7);
    r.insured = allowed(8);
    r.pension = allowed(9);
    return r;
}

AmountRights AmountRights::forEmployeeFunction()
{
    if (getmark(40, 1) != u"1")
        return {};
    return fromRightString(rightsElement(run(), 2, 1));
}

const QStringList &salaryTypeNames()
{
    static const QStringList names{QStringLiteral("月薪"), QStringLiteral("日薪"), QStringLiteral("時薪"), QStringLiteral("計件")};
    return names;
}

// The range test comes first because the list is indexed from 0: type 1 reads entry 0.
QString salaryTypeName(int type) { return type >= 1 && type <= 4 ? salaryTypeNames()[type - 1] : QString(); }

} // namespace qevra::personnel
