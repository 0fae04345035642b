#pragma once
// The withholding reports from the pay records, without widgets: ptax (the
// tax withheld on each pay record of a period), pmtpay (the income to
// declare per employee and pay date or month) and pytax (the tax withheld
// per employee and month of a year). Each reads every source once for the
// whole selection.
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::tax {

struct EmployeeRange {
    QString from, to;   // blank: open
    bool contains(const QString &salesno) const;
};

// ptax
struct PeriodTaxRow {
    QString tradeno, sitemno, salesno, salesname, deptno, deptname;
    QDate tradedate;
    Decimal price, tax;
};
std::optional<QList<PeriodTaxRow>> periodTax(db::Database &db, const QDate &from, const QDate &to,
                                             const EmployeeRange &emp, const QString &dept, bool byEmployee,
                                             const QString &taxItem, QString *error);

// pmtpay
struct DeclaredRow {
    QString tradeno, pmonth, salesno, salesname, deptno, deptname;
    QDate tradedate;
    Decimal amounta, amount, tax;   // tax: the declared income
};
struct DeclaredSelection {
    EmployeeRange emp;
    QString deptFrom, deptTo;
    bool byMonth = false;           // getmark(248,1) "1"
    QDate dateFrom, dateTo;
    QString monthFrom, monthTo;
    bool net = false;               // get2mark(60,1) "1"
    QString loanItem;               // getmark(368,3): its deductions repay a loan, no deduction of income
};
std::optional<QList<DeclaredRow>> declaredIncome(db::Database &db, const DeclaredSelection &sel, QString *error);

// pytax
enum class TaxSource { All = 1, Salary, Allowances, Piecework };
struct YearTaxRow {
    QString salesno, salesname;
    std::array<Decimal, 12> months{};
};
struct YearTaxSelection {
    EmployeeRange emp;
    QString dept;
    int year = 0;                   // as typed: Taiwan era in the Taiwan date mode
    bool taiwan = true;             // getmark(31,1) "0"
    bool byMonth = false;           // getmark(248,1) "1"
    TaxSource source = TaxSource::All;
    QString taxItem;
};
std::optional<QList<YearTaxRow>> yearTax(db::Database &db, const YearTaxSelection &sel, QString *error);
QString sourceCaption(TaxSource source);

} // namespace qevra::tax
