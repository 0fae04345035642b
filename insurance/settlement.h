#pragma once
// The monthly supplementary-premium settlement, without windows: its number,
// the calculation from the month's pay records and separately paid allowance
// lines, the totals and the recomputations while lines are edited. Every
// operation works on the settlement window's buffered views (the header row
// current in ciadd_v, the lines in ciaddbi_v and ciaddsi_v); nothing reaches
// the tables before the window saves.
//
//   const SettlementOptions o = SettlementOptions::read();
//   SettlementViews v{*rs.main(), *rs.item(0), *rs.item(1)};
//   auto src = SettlementSources::load(db, pmonth, bpdate, epdate, &err);  // two statements
//   calculateSettlement(o, *src, v, /*clearTyped=*/answer == Yes, /*keepEmployer=*/employerAnswer == No);
//   ...  on save, inside the transaction:
//   settlementNumber(db, o, datadate, true);  ensureLineKeys(v);  stampSettlement(v, today);
//
// Amount rounding: a sum of round(v, d) over lines rounds every line first
// (d the amount decimals).
#include "insurance/premiumsettings.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace qevra {
class RunEnv;
}
namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::insurance {

struct SettlementOptions {
    PremiumSettings premium;   // R, F, C, basic wage, decimals, numbering mode and prefix
    bool taiwanEra = true;     // _xsysmark 31 "0": era years in the numbers
    bool renumber = true;      // _xsysmark 26 "0": lines renumbered after a delete
    static SettlementOptions read();
    static SettlementOptions read(const RunEnv &env);
};

// --- numbering ------------------------------------------------------------

// The period of modes 2 ("yyyyMMdd", era year padded to four digits) and 3
// ("yyMM"); empty for the other modes.
QString settlementPeriod(int mode, const QDate &date, bool taiwanEra);
// The next settlement number: mode 0 the prefix and five digits of
// SEQNO.ciaseqno; 2 the period and two digits; 3 (and above) the prefix, the
// period and four digits, counted in CIASEQNO. `take` stores the counter.
// Mode 1 (typed) gives an empty text and touches no counter; nullopt when no
// number can be given (modes 2 and 3 without a date, a counter failure).
std::optional<QString> settlementNumber(db::Database &db, const SettlementOptions &o, const QDate &datadate,
                                        bool take);

// --- sources --------------------------------------------------------------

struct SettlementEmployee {
    bool employer = false;   // empmark 1
    bool exempt = false;     // ahifree 1
    Decimal healinsu;
};

struct SettlementSource {
    bool allowance = false;  // "津"; a pay record "薪"
    QString document, salesno, addfmt, fmt;
    QDate paydate, benddate;
    Decimal accrued, amount, addhifee, baddhifee, insuamo, bbonus, nbonus, tnbonus, totbonus;
    QString divnote, basday;
    int bossmark = 0, trustmk = 0;
    Decimal diftax, ydiftax;
};

struct SettlementSources {
    std::vector<SettlementSource> pay, allowance;
    QHash<QString, SettlementEmployee> employees;   // those of the lines found in SALES

    SettlementEmployee employee(const QString &salesno) const { return employees.value(salesno.trimmed()); }

    // The pay records of `pmonth` and the lines dated bpdate..epdate of the
    // documents paid separately (givetype 2), each with its employee: two
    // statements, whatever the number of employees.
    static std::optional<SettlementSources> load(db::Database &db, const QString &pmonth, const QDate &bpdate,
                                                 const QDate &epdate, QString *error = nullptr);
};

// Employees of SALES for the recomputations that need them (an edited line's
// earner); one statement.
std::optional<QHash<QString, SettlementEmployee>> loadSettlementEmployees(db::Database &db,
                                                                          const QStringList &salesnos,
                                                                          QString *error = nullptr);

// --- the settlement in the window's views ----------------------------------

struct SettlementViews {
    db::Cursor &header;        // its current row
    db::Cursor &employer;      // CIADDBI lines
    db::Cursor &withholding;   // CIADDSI lines
};

// The calculation: the employer lines rebuilt, or with `keepEmployer` left
// as they stand (the clerk's No to clearing them); `clearTyped` true removes
// every withholding line, false keeps the lines typed by hand (no source
// mark) and replaces those of an earlier calculation; then the lines of the
// sources, the keys and every total.
void calculateSettlement(const SettlementOptions &o, const SettlementSources &src, SettlementViews v, bool clearTyped,
                         bool keepEmployer = false);

// The lines a calculation made ("薪" or "津") and those typed by hand.
int calculatedLines(db::Cursor &withholding);
int typedLines(db::Cursor &withholding);
// The withholding lines already declared (a declaration number or mark).
int declaredLines(db::Cursor &withholding);

// bpayamo, binsuamo, bdifamo (from the lines' own tsubamo) and taddhif.
void employerTotals(const SettlementOptions &o, SettlementViews v);
// The six samount, sbamo and spay, sbonus, stamo, stdifamo.
void withholdingTotals(const SettlementOptions &o, SettlementViews v);
// The recalculation: both of the above.
void recalculateSettlement(const SettlementOptions &o, SettlementViews v);
// round(bdifamo x R %, d): the employer premium box on leaving.
Decimal employerPremium(const SettlementOptions &o, const Decimal &bdifamo);

// The recomputations while lines are edited; each on the current line of its
// view.
enum class SettlementEdit {
    EmployerAmount,      // tamount validated: bpayamo
    EmployerInsured,     // insuamo validated: binsuamo, each line at the unit-price decimals
    EmployerInsuredLeft, // insuamo left: the line's tsubamo, bdifamo, taddhif
    EmployerDeleted,     // renumbered, employer totals
    TypeLeft,            // addfmt left: sbonus, stamo (unit-price decimals); insured salary of a 62 line
    AmountLeft,          // amount left: the line rule
    AmountValidated,     // samount, sbonus, stamo
    PremiumValidated,    // spay
    NoteClosed,          // a 62 line's amount = tnbonus; sbamo, stdifamo
    WithholdingDeleted,  // renumbered, withholding totals
    PremiumBoxLeft,      // taddhif restored
};
// `earner` is the line's employee (TypeLeft and AmountLeft use it).
void settlementEdit(const SettlementOptions &o, SettlementViews v, SettlementEdit edit,
                    const SettlementEmployee &earner = {});

// The line rule of a typed amount: type 62 is left alone (changed false); an
// exempt earner pays nothing; every other type takes the floors and the cap
// of the premium places (63 the basic wage).
struct SettlementLineRule {
    bool changed = false;
    Decimal base, premium;
};
SettlementLineRule settlementLineRule(const SettlementOptions &o, const QString &type, const Decimal &amount,
                                      bool exempt);

// The key of the current line when the cursor enters its first column: its
// line number the row position when 0, its pkno imaxno(2) + 1 when 0.
void newLineKey(SettlementViews v, bool employerLine);
// Before a save: every line with no key or a key used by an earlier line
// gets imaxno(2) + 1 (copied lines, lines never visited); line numbers 0
// become the row position.
void ensureLineKeys(SettlementViews v);
// chgdate = today; every line the header's tradeno and datadate.
void stampSettlement(SettlementViews v, const QDate &today);

// The per-type total fields of an income type ("62" .. "68").
QString samountField(const QString &type);
QString sbamoField(const QString &type);
QString spayField(const QString &type);
const QStringList &settlementTypes();

} // namespace qevra::insurance

namespace qevra::insurance {

// --- quick adjustment of stored lines ----------------------------------------

enum class QuickLines { Employer, Withholding };

// The stored lines of settlement `tradeno` in their stored order, of one
// employee when `salesno` is given and, for withholding lines, of one income
// type when `type` is given; a cursor of all the columns of the line table,
// held in memory (edits write nothing).
std::optional<db::Cursor> quickAdjustLines(db::Database &db, QuickLines kind, const QString &tradeno,
                                           const QString &salesno, const QString &type, QString *error = nullptr);
// The fields a quick adjustment writes back.
const QStringList &quickAdjustFields(QuickLines kind);
// One transaction: every line of `lines` written to the stored line of the
// same settlement, employee and key (a line with none changes nothing), then
// the settlement's totals and employer premium recomputed from its stored
// lines. False (nothing written) with the database's reason.
bool saveQuickAdjust(db::Database &db, const SettlementOptions &o, QuickLines kind, const QString &tradeno,
                     db::Cursor &lines, QString *error = nullptr);

} // namespace qevra::insurance
