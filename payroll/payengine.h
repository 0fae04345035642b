#pragma once
// The payroll calculation engine: run type 1 (the payroll run over a
// selection) and run type 2 (the pay-record recalculation of one employee).
// UI-free; it never writes the pay tables. It turns the run's inputs into
// unnumbered pay records in memory and an end report.
//
//   PaySettings settings = PaySettings::fromFlags();   // once per run
//   RunValues run{...};                                // the run window's inputs
//   QString err;
//   auto inputs = PayInputs::open(db, run, settings, &err);   // the sources read as the run goes
//   PayEngine engine(*inputs, settings, run);
//   RunReport report = engine.run();                   // records, notes, where it stopped
//
// One NamedValues store serves the whole run (engine.store()): the settings
// and run values once, each employee's values reset and filled by the
// calculation, names scripts made and "n" + codes not in SITEM carried over.
// The item evaluator is the pricing engine (pricing.h).
#include "attendance/daylinesums.h"
#include "attendance/restdays.h"
#include "insurance/gradelookup.h"
#include "payroll/itemconditions.h"
#include "payroll/packedpay.h"
#include "payroll/payrecord.h"
#include "payroll/pricing.h"
#include "runtime/namedvalues.h"
#include "tax/taxlookup.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

// The settings of a run, read once at its start.
struct PaySettings {
    Decimal nMd, nDh, nMoth, nFoth, nRetrate;
    QString cTmpay, cLastpay, cBasep[4], cBorrow, cAllwk, cOt[4];
    QString cLater, cEarly, cSday, cEday, cDday, cHday, cFday, cSpday, cMaday, cPday, cDother1, cDother2;
    QString cTax, cRetlano, cRetlbno, cRetlcno;
    QString cQtydec = QStringLiteral("0"), cPridec = QStringLiteral("0"), cAmodec = QStringLiteral("0"),
            cDaydec = QStringLiteral("0");
    QString laborItem, healthItem;       // getmark(353,3), getmark(356,3)
    bool partialMonth = false;           // get2mark(61,1) "1"
    bool separateAttendance = false;     // get2mark(103,1) "1"
    bool workingDaysLessLeave = false;   // get2mark(8,1) "1"
    bool seniorityFromStart = false;     // getmark(289,1) "1"
    bool instalments = false;            // getmark(240,1) "1"
    bool earlierByNetPay = false;        // getmark(247,1) not "0"
    bool overtimeSplit = false;          // get2mark(64,1) "1"
    QString taxSkip;                     // getNmark('2',373,1): "!" the formula's value is the tax
    bool pensionOnTop = false;           // get2mark(371,1) "1"
    bool laborByInsuredDays = false;     // getNmark('3',4,1) "1"
    bool noHealthForLeaver = false;      // get2mark(182,1) "1"
    bool keepZeroRows = false;           // get2mark(9,1) "1"
    QString dateMode = QStringLiteral("0"); // getmark(31,1)

    static PaySettings fromFlags();
};

// The run window's inputs.
struct RunValues {
    int runType = 1;                  // 1 the run, 2 the pay-record recalculation
    QDate bdayno, edayno;             // pay period
    QDate bwkday, ewkday;             // attendance period (the pay period when not separate)
    QString bdeptno, edeptno;
    QDate payday;
    QString pmonth;                   // padded to 8 by the engine
    QString lmonth[3];
    int paytype = 0;                  // 1 first, 2 second instalment, 0 none
    QDate today = QDate::currentDate();
    QString taxyear;
    // Run type 2: the record's own department (the employee's is not read),
    // and its number (the document lines it pays are its own to take again).
    QString deptno, deptname, tradeno;
};

// The SALES fields the calculation reads.
struct PayEmployee {
    QString salesno, salesname, deptno;
    int sex = 0, salarytype = 0, paytype = 0;
    Decimal salaryb, retlabor, laboinsu, healinsu, taxrate, allbon;
    int people1 = 0, oldmk = 0, tyear = 0, tmonth = 0;
    QDate leftdate, startdate, labordate, lbrenddate, npbdate, npedate;
    bool npaytype = false;
    Decimal counters[17]; // workday, ot1h .. dother2 as _AA .. _AQ
};

// One source line of an employee (standing item or allowance document).
struct SourceLine {
    QString sitemno;
    Decimal payprice;
    QString remark;
    bool allowance = false;
    bool settled = false;   // of an overtime settlement's document: paid as it stands
};

// What the batched sources give one employee.
struct EmployeeSources {
    std::vector<SourceLine> additions, deductions; // merged and ordered by code, allowance first
    Decimal qtyprice, qtytax, wkpaytax, tbwprice;
    Decimal earlierPay;                            // nTp: earlier instalments
    Decimal hwkday;                                // working days of the month the sources are of
    std::optional<attendance::DayLineSums::Employee> days; // by PayInputs::dayFields
    std::vector<PaidLine> paid;                    // the allowance-document lines taken
    Decimal settledHours[4];                       // overtime of classes 1-3 and holidays a settlement took
    std::vector<attendance::RestDay> restDays;     // holiday overtime by day, with what settlements took
};

class SourceMerge;

// The selection of a run: current employees, then the leavers still on the
// payroll, within the department range.
std::vector<PayEmployee> selectEmployees(const std::vector<PayEmployee> &all, const RunValues &run);
// An employee's place in it: 0 the current ones, 1 the leavers, -1 not in it.
int selectionPlace(const PayEmployee &e, const RunValues &run);

// Everything a run reads, each source once for the whole selection.
struct PayInputs {
    std::vector<PayEmployee> employees;             // the selection, in run order
    QHash<QString, QString> deptNames;
    std::optional<ItemConditions> items;
    std::optional<insurance::GradeTables> grades;
    std::optional<tax::TaxTable> taxTable;
    QStringList dayFields;                          // the day-line fields EmployeeSources::days sums
    Decimal hwkday;                                 // working days of the month (setting 8)
    QHash<QString, EmployeeSources> sources;        // by employee number, when read whole
    std::shared_ptr<SourceMerge> merge;             // else the sources as the run goes

    // Reads SALES (the selection), DEPT, SITEM, STERM, the grade tables and
    // TAX, and opens the employees' sources: SAITEM, the allowance and
    // deduction lines, piece work, repayments and the day-line sums, each
    // one query in the order of employee numbers, read as take() asks; the
    // documents, the batches' records, earlier instalments and the month's
    // working days are read at once. `only`: just these employees (run type 2).
    static std::optional<PayInputs> open(db::Database &db, const RunValues &run, const PaySettings &settings,
                                         QString *error = nullptr, const QStringList &only = {});
    // The same with every employee's sources read into `sources` at once.
    static std::optional<PayInputs> load(db::Database &db, const RunValues &run, const PaySettings &settings,
                                         QString *error = nullptr, const QStringList &only = {});
    // The sources of the employees into `sources` (items loaded), with the
    // working days of run.pmonth's month (setting 8): used by load and when a
    // script changed what a batched source depends on.
    bool loadSources(db::Database &db, const RunValues &run, const PaySettings &settings,
                     const QStringList &employees, QString *error);
    // An employee's sources: from `sources`, else the merge's rows up to the
    // employee's number (the employees taken in run order, each as often as
    // the selection names it). False with the reason when a source cannot be read.
    bool take(const QString &salesno, EmployeeSources *out, QString *error);
    // The merge's statements ended (and the transaction it opened).
    void close();
};

// Something the end report says about one employee.
struct RunNote {
    QString salesno;
    QString chinese, english;
};

struct RunReport {
    std::vector<PayRecord> records;   // unnumbered, in run order
    std::vector<RunNote> notes;
    bool stopped = false;             // the run ended early (blank or failing formula, script, refusal)
    QString stoppedAt;                // the employee it stopped at
    QString message, messageEn;       // why it stopped, with its box kind first (msgbox)
    int computed = 0;
};

// The site scripts payin / payexit as the engine calls them. A run without
// scripts passes none.
class PayScripts {
public:
    virtual ~PayScripts() = default;
    // False (with the reason) stops the run at the employee.
    virtual bool payin(Scopes &values, int runType, QString *error) = 0;
    virtual bool payexit(Scopes &values, int runType, PayRecord &work, QString *error) = 0;
};

class PayEngine {
public:
    PayEngine(PayInputs &inputs, const PaySettings &settings, const RunValues &run, PayScripts *scripts = nullptr,
              db::Database *db = nullptr);
    ~PayEngine();

    // Checks before the loop; empty when the run may go on.
    static QString refusal(const PaySettings &settings, QString *english = nullptr);

    // The loop over the selection, then the zero-row filter and the lines
    // without a header. Stops at the first employee whose formula or script
    // fails; the employees before it stay in the report. Each employee's
    // sources leave the inputs once the employee is computed.
    RunReport run();
    // The same run with its records packed into `out` (report.records stays
    // empty): what a run of thousands of employees holds until its save.
    RunReport run(PackedPayRecords &out);
    // One employee into `out` (run type 2 uses this for its one record).
    // False when the employee stopped the run (report says why).
    bool computeEmployee(const PayEmployee &e, PayRecord &out, RunReport &report);
    // Run type 2: the one employee of the inputs recomputed into one record,
    // whatever the run's selection would say. Refused for pay method 4 and,
    // while partial-month pay is entered by hand, for unpaid leave. Lines
    // with neither amount nor quantity go; the record stays.
    RunReport recalculate();
    // Run type 2 up to the attendance: the same refusals and payin, the
    // record's attendance, notes, custom leave and periods; no lines.
    RunReport recalculateHeader();
    // The refusals of run type 2 for the employee; empty when it may go on.
    static QString recalculationRefusal(const PaySettings &settings, const PayEmployee &e, QString *english = nullptr);

    NamedValues &store() { return m_store; }
    ItemEvaluator &evaluator() { return *m_ev; }

private:
    RunReport runInto(PackedPayRecords *out);
    void publishRun();
    void resetEmployee(const PayEmployee &e);
    void partialMonth(const PayEmployee &e);
    void partialMonthNote(const PayEmployee &e, RunReport &report);
    void attendanceValues(const PayEmployee &e, const EmployeeSources &src, PayRecord &rec);
    void buildLines(const EmployeeSources &src, PayRecord &rec);
    void additionPass(PayRecord &rec, bool formulas);
    void deductionPass(PayRecord &rec, bool formulas);
    bool instalmentSkip(PayRecordLine &l, const Condition *c, bool rename, bool *retake);
    void priceOne(PayRecordLine &l, Side side, const Condition *c);
    // The line's condition; none for a line a settlement priced.
    const Condition *conditionOf(const PayRecord &rec, const PayRecordLine &l, bool addition) const;
    // Overtime hours left without an item to pay them, in the end report.
    void unpaidOvertime(const PayEmployee &e, const PayRecord &rec, RunReport &report);
    void settle(const PayEmployee &e, PayRecord &rec, RunReport &report);
    Decimal num(QStringView name) const
    {
        const int slot = m_store.find(name);
        return slot < 0 ? Value().number() : m_store.at(slot).number();
    }
    Value stored(QStringView name) const
    {
        const int slot = m_store.find(name);
        return slot < 0 ? Value() : m_store.at(slot);
    }
    QString storedText(QStringView name) const { return stored(name).text(); }
    void setNum(const QString &name, const Decimal &d) { setValue(name, Value(d)); }
    void setText(const QString &name, const QString &t) { setValue(name, Value(t)); }
    void setValue(const QString &name, const Value &v);
    void setDate(const QString &name, const QDate &d);
    bool sourcesChanged() const;

    PayInputs &m_in;
    PaySettings m_set;
    RunValues m_run;
    PayScripts *m_scripts;
    db::Database *m_db;
    NamedValues m_store;
    // Places in m_dayIndexOf's fields of the attendance names' fields.
    const QStringList *m_dayIndexOf = nullptr;
    std::vector<int> m_dayIndex;
    Scopes m_scopes;
    std::unique_ptr<ItemEvaluator> m_ev;
    EmployeeSources m_taken;                      // the employee's sources as the merge gave them
    const EmployeeSources *m_src = nullptr;       // the computed employee's sources
    QHash<QString, EmployeeSources> m_ownSources; // read again for one employee
    struct Fold {
        bool addition;
        qsizetype index;
        Decimal amount; // the line's amount before it was folded
    };
    std::vector<Fold> m_folds;
    std::vector<bool> m_settled[2];               // by line: additions, deductions of a settlement's document
    bool m_headerOnly = false;
};

// The employee's lines as the sources give them, before pricing: the
// additions with the piece-work line, the deductions with the loan line.
std::vector<PayRecordLine> buildAdditions(const PaySettings &settings, const EmployeeSources &src);
std::vector<PayRecordLine> buildDeductions(const PaySettings &settings, const EmployeeSources &src);

// The tax-free overtime split: overtime lines of the codes `overtimeCodes`,
// in order, keep `freeHours` in all; the hours beyond go to lines of the
// code + "_1" (the line that crosses is split, later ones move whole). New
// lines are appended after `lines`. Amounts rounded to whole units.
void splitOvertime(std::vector<PayRecordLine> &lines, const QStringList &overtimeCodes, const Decimal &freeHours);

} // namespace qevra::payroll
