#pragma once
// Commands of the payroll run window found by name, so that code built apart
// from the window can fill its run: the allowance batch "代入津貼扣項" is the
// command kAllowanceBatch.
//
//   PayRunCommands::registerCommand(kAllowanceBatch, [](PayRunContext &c) {
//       ... c.records gets one record per employee of document c.batchNo ...
//       return PayRunCommandResult{};              // ok; or {false, "W...", "W..."}
//   });
//
// The window checks its inputs and asks about an existing month first; the
// command only builds. UI-free.
#include "payroll/payengine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::payroll {

inline constexpr char16_t kAllowanceBatch[] = u"paytot_wkpay";

struct PayRunContext {
    db::Database &db;
    RunValues run;                     // the window's inputs
    QString batchNo;                   // "津貼/扣項序號", trimmed
    PayRecordsRef records;             // the run's records, unnumbered
    bool calculated = false;           // the records came from a calculation
};

struct PayRunCommandResult {
    bool ok = true;
    QString message, messageEn;        // shown when not ok
    QStringList notes, notesEn;        // what was left out and why, for the end box
};

using PayRunCommand = std::function<PayRunCommandResult(PayRunContext &)>;

class PayRunCommands {
public:
    // False when the name is taken (the first stays).
    static bool registerCommand(const QString &name, PayRunCommand command);
    // Tests: puts a stand-in in place; gives back what it replaced.
    static PayRunCommand replaceCommand(const QString &name, PayRunCommand command);
    static PayRunCommand find(const QString &name);
};

} // namespace qevra::payroll
