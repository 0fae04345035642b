#pragma once
// The save of a salary adjustment order without a window: the order and its
// lines, the employee's SALES row and his standing items (SAITEM) in one
// transaction, forced. The amounts come from the statutory lookups (grades,
// premiums, pension, tax) through the standing-item pricer's tables, read
// once.
//
//   AdjustmentSettings s = AdjustmentSettings::fromRun();
//   AdjustmentResult r = saveAdjustment(db, *records.main(), *records.item(0), s);
//   if (!r.saved()) msgbox(r.messageZh(), r.messageEn());   // the buffers keep the edits
//
// `order` is positioned on the order (a PAYMV_V row), `lines` holds its
// lines (PAYMVI_V). The order writes into SALES only the fields it sets: a
// new text left blank, a salary type outside 1..4, an amount of 0, a pension
// mark the order did not change, and the boxes the window hides keep the
// employee's present value.
#include "database/tablesave.h"
#include "insurance/gradelookup.h"
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>

namespace qevra::payroll {

struct AdjustmentSettings {
    QString basePay[4];          // getmark(290,3) (293,3) (296,3) (299,3)
    QString labour, health, tax; // getmark(353,3) (356,3) (359,3)
    QString pension, compensating;   // get2mark(360,3) (363,3)
    Decimal pensionRate;         // get2mark(366,5), percent
    bool pensionOnTop = false;   // get2mark(371,1) "1"
    QString healthCap;           // get2mark(80,1)
    bool kindGradeShown = true;  // get2mark(121,1) "1"
    bool pensionShown = true;    // the pension boxes are not hidden by the rights
    bool pdelNoChange = false;   // the window's pdel_no_change
    static AdjustmentSettings fromRun();
};

// The new insured amounts of step C for a base pay: the lowest grade not
// below it (the top one above the tables), the pension wage of its band.
struct InsuredProposal {
    Decimal laboinsu, healinsu, retlabor;
};
InsuredProposal proposeInsured(const insurance::GradeTables &grades, const Decimal &salary);

struct AdjustmentResult {
    enum class Outcome { Saved, OldScheme, NoEmployee, KeyExists, ReadFailed, WriteFailed };
    Outcome outcome = Outcome::Saved;
    QString error;
    QStringList notes;   // capped or negative counts, off-grade amounts, naming the employee
    bool saved() const { return outcome == Outcome::Saved; }
    QString messageZh() const;
    QString messageEn() const;
};

// A field of the order or its lines that another station changed too since
// it was read is put to `conflicts` (the order is cursor 0, its lines 1); the
// employee's record and items follow the order as the answer leaves it.
AdjustmentResult saveAdjustment(db::Database &db, db::Cursor &order, db::Cursor &lines, const AdjustmentSettings &s,
                                const std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)> &conflicts = {});

} // namespace qevra::payroll
