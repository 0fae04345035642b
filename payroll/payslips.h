#pragma once
// The payslips of ppaylist, without widgets: one payslip per pay record of
// the selection, each with its work-table rows (additions beside deductions,
// hidden and zero lines dropped, the rows filled up to the format's block),
// the named values its layout reads and the layout's name. The payslip mail
// builds the same payslips.
//
//   PayslipSelection s;  s.period.from = ...; s.period.to = ...; ...
//   QString error;
//   auto slips = PayslipBuilder::load(db, s, PayslipSettings::fromFlags(), &error);
//   for (int i = 0; i < slips->count(); ++i) {
//       Payslip p = slips->build(i);        // rows, values, layout
//       if (!slips->error().isEmpty()) ...  // a read failed on the way
//       driver.xReport2(mode, p.layout, 0, 0, script, *p.rows, p.values);
//   }
//
// load counts the selection's records and reads SITEM and JOBGRADE; the
// records (with their employee's SALES row), their additions and their
// deductions are then read once each for the whole selection, in print
// order, as the payslips are built: one record's lines at a time in memory,
// whatever the number of employees. A payslip is one pay record: its own
// lines and its own totals, so an employee with two records in the period
// gets two payslips. The list runs in employee order (then pay date and
// number), or by the employee's current department with that order kept
// inside it.
#include "output/rows.h"
#include "payroll/payselection.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The settings a payslip run reads, once per run.
struct PayslipSettings {
    bool byMonth = false;                      // 248 "1": by pay month
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;   // 31
    QString format = QStringLiteral("0");      // 261: the layout
    QString spdayRule = QStringLiteral("0");   // 272: "2" no special leave under a year
    int yearDays = 0;                          // 396 (3): days of a year of service
    QString qtydec, pridec, amodec, daydec;    // 264, 265, 266, 273
    QString other1, other2;                    // 275 (6), 281 (6)
    QString pensionItem, compensatingItem;     // second string 360 (3), 363 (3)
    bool pensionAdded = false;                 // second string 371 "1"
    bool hidePension = false;                  // third string 2 "1"
    bool hideListed = false;                   // fourth string 45 "!"
    QString hiddenText;                        // fourth string 46 (100)
    QString columnItemsA[10], columnItemsB[10];   // second string 200 + 6j, 260 + 6j (6 each)

    static PayslipSettings fromFlags();
};

// The codes of the hidden-item text: split at blanks, commas and semicolons,
// half or full width; empty pieces dropped.
QStringList hiddenItemCodes(QStringView text);

// A payslip format of setting 261: its layout, its block of rows (0 for the
// item-column formats "6" and "7"); an empty layout for any other value.
struct PayslipFormat {
    QString layout;
    int block = 0;
    bool itemColumns = false;
};
PayslipFormat payslipFormat(QStringView code);

struct PayslipSelection {
    PaySelection period;        // byMonth is taken from the settings
    bool byDepartment = false;  // "依部門代號"
    bool dropZero = false;      // "金額0不印"
};

struct PayslipOptions {
    bool applyHiding = true;    // the hidden-item rule of setting 45/46 of the fourth string
};

struct Payslip {
    QString tradeno, salesno, deptno;          // deptno: the employee's current department
    std::shared_ptr<output::RowList> rows;     // the work table
    QVariantHash values;                       // the layout's named values, nTotpage -1
    QString layout;
};

// The work-table fields of a payslip, in order.
const QStringList &payslipFields();

class PayslipBuilder {
public:
    // nullopt with the reason when a read fails.
    static std::optional<PayslipBuilder> load(db::Database &db, const PayslipSelection &selection,
                                              const PayslipSettings &settings, QString *error = nullptr,
                                              const PayslipOptions &options = {});
    PayslipBuilder(PayslipBuilder &&) noexcept;
    PayslipBuilder &operator=(PayslipBuilder &&) noexcept;
    ~PayslipBuilder();

    int count() const { return m_count; }
    const QString &layout() const { return m_format.layout; }
    // The payslip of list entry i. Entries asked in order are read as they
    // come; an entry before the last one built reads the list from its start
    // again. When a read fails the payslip is empty and error() says why.
    Payslip build(int i);
    const QString &error() const { return m_error; }

    struct Line {
        QString sitemno, unit, remark, pmonth, taxyear;
        Decimal tradeqty, saleprice, price, amounta, tax, tamount;
        int bonusmark = 0, bossadd = 0;
    };
    struct Employee {
        QString salesname, idno, account, posin, jobno, deptno;
        QDate startdate;
        Decimal salaryb, spday;
    };
    struct Record {
        QVariantList values;        // PAY fields in recordFields() order
        QString tradeno, salesno, currentDept;
        QDate tradedate;
        qint64 recno = 0;
        std::optional<Employee> employee;   // none when the employee is not in SALES
        std::vector<Line> additions, deductions;
    };
    struct Item {
        QString name, type;
    };

private:
    PayslipBuilder() = default;
    struct Reading;

    db::Database *m_db = nullptr;
    PayslipSettings m_settings;
    PayslipSelection m_selection;
    PayslipOptions m_options;
    PayslipFormat m_format;
    QStringList m_hidden;
    int m_count = 0;
    QHash<QString, Item> m_items;
    QHash<QString, QString> m_jobgrades;
    QString m_error;
    std::unique_ptr<Reading> m_reading;      // the open reads, at entry m_next
    int m_next = 0;

    bool read(Record *r);
    Payslip make(const Record &r) const;
    std::vector<Line> kept(const std::vector<Line> &lines, bool deductions, Decimal *xRT) const;
    QString itemName(const QString &code) const;
};

} // namespace qevra::payroll
