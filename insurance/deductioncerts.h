#pragma once
// The premium deduction certificates behind pcutpaypro, without a window:
// the withholding lines of one unit's settlements in a payment-month and
// employee range, read once (two statements: the lines with their
// settlement headers, the employees), and per employee and income type the
// certificates of the chosen format with their rows and named values.
//
//   DeductionRequest r;
//   r.beginMonth = "11301"; r.endMonth = "11312"; r.unitIdno = "12345678";
//   r.firstSalesno = "E1"; r.lastSalesno = "E9"; r.format = 2;
//   auto run = DeductionRun::load(db, r);      // run->message set: nothing to print
//   for (int i = 0; i < run->count(); ++i) print(run->certificate(i));   // employeeOf(i) groups them
//   DeductionLoad all = loadDeductionCertificates(db, r);   // every certificate at once
//
// Format 1 prints the totals of a type (rows: the employee's lines of that
// type), format 2 the totals and the premium of every month (rows: the
// monthly groups), format 3 one certificate per payment (rows: that line).
#include "output/files/problems.h"
#include "output/rows.h"

#include <QDate>
#include <QString>
#include <QVariantHash>
#include <memory>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct DeductionRequest {
    QString payYear;                    // as typed, handed to the layouts
    QString beginMonth, endMonth;       // payment months yyymm, compared as text
    QString firstSalesno, lastSalesno;
    QString unitIdno;                   // the withholding unit; other units' settlements are left out
    int format = 1;                     // 1 totals, 2 totals with months, 3 one per payment
    bool filingCopy = false;
    QString amountDecimals;             // cAmodec
};

struct DeductionCertificate {
    int employee = 0;                   // index of the employee in the run (ascending numbers)
    QString type;                       // "62" .. "68"
    QString layout;
    std::shared_ptr<output::RowList> rows;   // the current work table, on its first row
    QVariantHash values;                // every named value of the layout
};

struct DeductionLoad {
    files::Reason message;              // a refusal or an empty selection; nothing to print
    QString focus;                      // the input to focus after a refusal ("idno")
    int employees = 0;                  // employees with lines in the run
    std::vector<DeductionCertificate> certificates;   // by employee, then type 62, 63, 65, 66, 67, 68
    bool ok() const { return message.isEmpty(); }
};

// One request's run: the lines and employees read once, the certificates
// built an employee at a time as the print reaches them (a run of format 3
// over a year of lines holds one employee's certificates, not all).
class DeductionRun {
public:
    static std::shared_ptr<DeductionRun> load(db::Database &db, const DeductionRequest &r);
    files::Reason message;
    QString focus;
    bool ok() const { return message.isEmpty(); }
    int employees() const { return int(m_spans.size()); }
    int count() const { return m_count; }
    int employeeOf(int certificate) const;
    // Certificate i; its employee's certificates are kept until another employee's are asked for.
    const DeductionCertificate &certificate(int i);
    std::vector<DeductionCertificate> certificatesOf(int employee) const;

private:
    struct Span {
        int begin = 0, end = 0;         // the employee's lines
        int first = 0, count = 0;       // the employee's certificates in the run
        QVariantHash values;            // the employee's named values
    };
    // The certificates of an employee, or only their number when `out` is null.
    int build(int employee, std::vector<DeductionCertificate> *out) const;

    DeductionRequest m_request;
    QStringList m_names;
    std::vector<QVariantList> m_lines;
    std::vector<Span> m_spans;
    int m_count = 0;
    int m_sales = -1, m_type = -1, m_amount = -1, m_fee = -1, m_date = -1, m_idno = -1;
    int m_cached = -1;
    std::vector<DeductionCertificate> m_cache;
};

// The income types of the certificates, in their order.
const QStringList &deductionTypes();
// The layout of a format and filing-copy choice: rpcutpayprot(2), rpcutpayproy, rpcutpaypros(2).
QString deductionLayout(int format, bool filingCopy);

// One month of an employee's lines of one type (format 2): addhifee summed,
// every other field that of the month's first line; lines without a payment
// date form the first group. `rows` are lines in run order.
output::RowList monthlyGroups(const output::RowList &rows);

// Every certificate of the run at once.
DeductionLoad loadDeductionCertificates(db::Database &db, const DeductionRequest &r);

} // namespace qevra::insurance
