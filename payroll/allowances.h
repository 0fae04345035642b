#pragma once
// Allowance and deduction documents (WKPAY with its lines WKPITEM) without a
// window: the numbering, the defaults, a line's premium category and tax,
// the save, the fills and the supplementary premium of a separately paid
// document.
//
//   AllowanceRules::newHeader(header, db);              // proposed number, type 1, today, income year
//   lines.setValue(u"addfmt", AllowanceRules::category(fmt, partTimer, current));
//   AllowanceSave r = AllowanceRules::save(db, header, lines, adding);
//   if (!r.ok) msgbox(r.message, r.message);           // edits kept, nothing written
//
// A line is the row by its hidden row id: two lines of one employee, item
// and remark are two rows.
#include "insurance/premiumrules.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

// One income format of the format cell: code and caption.
struct IncomeFormat {
    const char16_t *code;
    const char16_t *caption;
};
// The document window's list (without "54M").
const std::vector<IncomeFormat> &allowanceFormats();

// The employees of "員工代入": number and job-grade ranges (the job grade
// only when either end is given), a department, a salary type (5 all).
struct EmployeeFill {
    QString fromEmployee, toEmployee, fromGrade, toGrade;
    int salaryType = 5;
    QString dept, sitemno, fmt, remark;
    Decimal amount;
};

// The packed answers of the fill-in and copy dialogs: "Y" and the fields at
// fixed CP950 byte positions (texts padded or cut at whole characters,
// amounts whole and right-aligned in 9), or one blank for cancel.
namespace packed {
QString amount(const Decimal &d);                  // 1,234.56 -> "     1235"
QString text(const QString &s, int width);         // "54M", 4 -> "54M "
QString employees(const EmployeeFill &f);          // getallwkp: 131 bytes
std::optional<EmployeeFill> readEmployees(const QString &answer);
QString birthdays(int month, const QString &sitemno, const Decimal &amount, const QString &fmt);   // getallbir: 20
struct Birthdays {
    int month = 0;
    QString sitemno, fmt;
    Decimal amount;
};
std::optional<Birthdays> readBirthdays(const QString &answer);
QString copy(const QString &tradeno);              // copywkp: 11
} // namespace packed

struct AllowanceSave {
    bool ok = false;
    QString message;   // the box to show when !ok
    QString tradeno;   // the number written
};

struct PremiumOutcome {
    bool ok = false;
    QString message, messageEnglish;   // the refusal when !ok; nothing changed
    int linesChanged = 0;
};

class AllowanceRules {
public:
    // The settings: prefix (364), serial numbers (365 "0"), the Taiwan date
    // mode (31 "0"), the amount decimals (266).
    static QString prefix();
    static bool serial();
    static bool taiwanYears();
    static int amountDecimals();

    // The next number, nothing taken (getbotno "0"); nullopt when none.
    static std::optional<QString> proposeNumber(db::Database &db);
    // The year and month of a remark's default: "011305" / "202405".
    static QString remarkStamp(const QDate &date, bool taiwan);
    // A new document: the proposed number, give type 1, the date and the
    // income year.
    static void newHeader(db::Database &db, db::Cursor &header, const QDate &today);

    // A line's category when its employee or format cell is left: the
    // format decides ("9A" 65 also for a part-timer); a part-timer's "50" or
    // blank format gives 63; a format without a category keeps `current`.
    static QString category(const QString &fmt, bool partTimer, const QString &current);
    // The category derivation over every line, each employee's part-time
    // mark from SALES (one statement).
    static bool deriveCategories(db::Database &db, db::Cursor &lines);

    // The rate the tax window proposes: tax / amount x 100, else 6.
    static Decimal proposedRate(const Decimal &tax, const Decimal &amount);
    // amount x rate / 100 at the amount decimals, half away from zero.
    static Decimal taxAt(const Decimal &amount, const Decimal &rate, int decimals);
    // Every line's tax at one rate.
    static void taxAll(db::Cursor &lines, const Decimal &rate, int decimals);
    static Decimal net(const Decimal &amount, const Decimal &tax, int decimals);

    // The save's preparation: lines without an employee go; the others take
    // the header's number, date and trimmed income year.
    static void prepareLines(const db::Cursor &header, db::Cursor &lines);
    // Header and lines in one transaction. Adding with serial numbers, the
    // number is taken inside it; a typed number of a new document is
    // checked again inside it ("此編號已存在檔內"). On failure nothing is
    // written and the edits stay (the proposed number back in the header).
    static AllowanceSave save(db::Database &db, db::Cursor &header, db::Cursor &lines, bool adding);

    // "員工代入": one line an employee chosen, after the existing lines.
    static std::optional<int> fillEmployees(db::Database &db, db::Cursor &lines, const EmployeeFill &f,
                                            const QDate &documentDate);
    // "生日代入": the employees born in `month` without a leave date; 0
    // lines means none ("s無此月份生日員工!!").
    static std::optional<int> fillBirthdays(db::Database &db, db::Cursor &lines, int month, const QString &sitemno,
                                            const Decimal &amount, const QString &fmt);
    // "複製": the source's lines (every field) replace the lines; false when
    // the source is not on file.
    static bool copyDocument(db::Database &db, const QString &source, db::Cursor &header, db::Cursor &lines);

    // True when a line has category 62 (the bonus period is asked).
    static bool needsPeriod(const db::Cursor &lines);
    // The settings the premium of these lines needs that are missing (the
    // premium refusal of every place); empty when it may be computed.
    static insurance::PremiumRefusal refusal(const insurance::PremiumSettings &s, const db::Cursor &lines);
    // The premium of a separately paid document's lines over the bonus
    // period [start, end] (start/end unused without a 62 line), written into
    // the line cursor; the caller saves. Refused, nothing changed, for a
    // merged document, a missing setting (refusal) or a 62 line without a
    // period.
    static PremiumOutcome computePremium(db::Database &db, const insurance::PremiumSettings &s, int givetype,
                                         const QString &tradeno, db::Cursor &lines, const QDate &start,
                                         const QDate &end);
};

} // namespace qevra::payroll
