#pragma once
// What each employee is owed, withheld and declared, worked out from the
// statute's rates and the events of a scenario alone: it reads no table and
// calls nothing of the payroll, insurance, tax or attendance code, so that a
// test can hold the stored pay records, transfer files, settlements and
// declarations against it.
//
//   PayLedger l;
//   l.hire(u"E01"_s, QDate(2026, 1, 16), Decimal(45800));
//   l.workDay(u"E01"_s, QDate(2026, 1, 17), {.restDayHours = Decimal(10)});
//   int doc = l.document(PayLedger::Separate, QDate(2026, 1, 20), {{u"E01"_s, Decimal(120000)}});
//   l.run(2026, 1);                          // the month's payroll run
//   Decimal base = l.month(u"E01"_s, 2026, 1).items[PayLedger::Base];
//
// Every rule the ledger applies is the statute's (or, where the statute
// leaves the arithmetic open, the one the installation's set states), each
// written down where it is used; the figures are the published ones of 2026
// (statuteFigures()). Amounts are whole dollars, rounded half away from zero.
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace qevra::test {

// The authorities' published figures in force from 2026-01-01.
struct StatuteFigures {
    QList<int> labourGrades;   // 勞工保險投保薪資分級表
    QList<int> healthGrades;   // 全民健康保險投保金額分級表
    QList<int> pensionWages;   // 勞工退休金月提繳工資分級表
    Decimal labourRate, employmentRate, labourShare;   // percent: 11.5 ordinary, 1 employment, the worker's 20
    Decimal healthRate, healthShare;                   // percent: 5.17, the insured person's 30
    Decimal pensionRate;                               // percent: the employer's 6
    Decimal premiumRate;                               // percent: 2.11 supplementary premium
    int premiumMultiple = 4;                           // bonuses above 4 x the insured amount
    Decimal premiumCap;                                // the largest base of one payment
};
const StatuteFigures &statuteFigures();

// The grade of `amount` in `grades`: the lowest not below it, the highest
// above the table.
int gradeOf(const QList<int> &grades, const Decimal &amount);

class PayLedger {
public:
    // What a pay record of the month holds, by the item's role.
    enum Item {
        Base,            // 本薪
        Overtime1,       // weekday overtime, the first two hours of a day
        Overtime2,       // weekday overtime, the third and fourth hours
        RestDay,         // overtime on a rest day
        PersonalLeave,   // 事假, a deduction
        SickLeave,       // 病假, a deduction
        Labour,          // the worker's labour-insurance premium
        Health,          // the insured person's health-insurance premium
        Pension,         // the employer's pension contribution (shown, then given back)
        PensionBack,     // its negative: the contribution is not out of pay
        Bonus,           // document lines brought into pay
        Premium,         // supplementary premium withheld by a pay record
        Loan,            // repayments of an advance deducted from pay
        ItemCount
    };
    static bool isDeduction(Item i);
    static const char *itemName(Item i);
    using Items = std::array<Decimal, ItemCount>;

    // ---- events ----
    void hire(const QString &no, const QDate &start, const Decimal &salary);
    void leave(const QString &no, const QDate &lastDay);
    // The new monthly pay from the next run on.
    void raise(const QString &no, const Decimal &salary);

    // A day of the attendance slips.
    struct Day {
        Decimal weekdayHours;   // overtime on a working day, 1 to 4
        Decimal restDayHours;   // work on a rest day, 1 to 12
        Decimal personalLeave;  // days of 事假
        Decimal sickLeave;      // days of 病假
    };
    void workDay(const QString &no, const QDate &date, const Day &day);
    // An overtime settlement of a month: it pays the overtime of the month
    // entered before it that no earlier settlement paid; its document pays
    // with the month's run. The employees it paid and their amounts.
    QMap<QString, Items> settleOvertime(int year, int month);

    enum GiveType { Merged = 1, Separate = 2 };
    struct DocLine {
        QString no;
        Decimal amount;   // a bonus
    };
    // A document; a separately paid one bears its premium at once. Its id.
    int document(GiveType type, const QDate &date, const QList<DocLine> &lines);
    // The premium the ledger puts on each line of a separately paid document.
    QList<Decimal> documentPremiums(int doc) const;
    // How a document's line was paid: 0 not yet, 1 by a pay record, 2 by an
    // allowance transfer file.
    int paidBy(int doc, qsizetype line) const;
    // A separately paid document brought into the month's pay: its lines not
    // yet paid through an allowance transfer file are paid by a pay record.
    void bringIntoPay(int doc, int year, int month);
    // The allowance transfer file over [from, to]: per employee, the net of
    // the separately paid lines dated in it that no pay record pays and no
    // earlier file paid (less their premium).
    QMap<QString, Decimal> allowanceFile(const QDate &from, const QDate &to);

    // An advance repaid by slips; a slip repaid with the pay (way 2) is
    // deducted by the run of the month of its date.
    void repay(const QString &no, const QDate &date, const Decimal &amount, bool withPay);

    // The month's payroll run: every employee on the payroll in the month
    // gets the month's pay; the records are final once it is run.
    void run(int year, int month);

    // ---- what is owed ----
    struct Month {
        bool paid = false;           // on the payroll that month
        Items items{};               // summed over the month's pay records
        Decimal net;                 // additions less deductions
        int days = 0;                // days paid of a part month, 0 for a whole one
    };
    Month month(const QString &no, int year, int month) const;
    // Per employee and year: the premium withheld on every payment, the pay
    // that is taxable income.
    Decimal premium(const QString &no, int year) const;
    Decimal taxablePay(const QString &no, int year) const;
    QStringList employees() const;
    // How each figure of a month came about, for a failure's report.
    QStringList explain(const QString &no, int year, int month) const;

private:
    struct Employee {
        QString no;
        QDate start, left;
        Decimal salary;
    };
    struct WorkDay {
        QString no;
        QDate date;
        Day day;
        int settlement = 0;   // 0: still the run's to pay
    };
    struct Document {
        GiveType type;
        QDate date;
        QList<DocLine> lines;
        QList<Decimal> premiums;
        QList<int> paidBy;   // per line: 0 none, 1 a pay record, 2 an allowance file
    };
    struct Payment {
        QString no;
        QDate date;
        Decimal bonus, premium;
    };
    Employee *find(const QString &no);
    const Employee *find(const QString &no) const;
    // The premium on a bonus paid now, from the year's bonuses paid before it.
    Decimal premiumOn(const Employee &e, const QDate &date, const Decimal &bonus);
    Items overtimeOf(const Employee &e, const std::vector<const WorkDay *> &days) const;

    std::vector<Employee> m_employees;
    std::vector<WorkDay> m_days;
    std::vector<Document> m_docs;
    std::vector<Payment> m_payments;
    struct Repayment {
        QString no;
        QDate date;
        Decimal amount;
        bool withPay;
    };
    std::vector<Repayment> m_repayments;
    int m_settlements = 0;
    // Per employee and month key (year * 100 + month).
    std::map<std::pair<QString, int>, Month> m_months;
    std::map<std::pair<QString, int>, QStringList> m_notes;
    std::map<std::pair<QString, int>, Items> m_settled;   // overtime paid by settlements, by month
    std::map<std::pair<QString, int>, Decimal> m_separatePaid;   // separately paid lines' pay, by year
};

} // namespace qevra::test
