#pragma once
// The attendance counter rebuild (the batch of saltwkd): reset the running
// counters of a range of employees, or set them to the totals of their day
// lines of a period; on request also the special leave still due.
//
//   CounterRebuild r;
//   r.fromEmployee = "E001"; r.toEmployee = "E999";
//   r.rebuild = true; r.from = first; r.to = last;
//   r.updateDue = true; r.dueFromEmployee = get2mark(321, 1) == "1";
//   RebuildOutcome o = rebuildCounters(db, r);
//
// One grouped read of the day lines, one read of the employees and of TYM,
// writes in batches inside one transaction, under the lock the slip save
// shares (CountersLock). Messages go through msgbox: the status line
// "處理中,請稍待 ", then "S資料計算完成"; a failed write shows only
// "S存檔不成功,請重新計算!" and leaves SALES as it was; a total wider than its
// counter refuses the whole rebuild, naming the employee and the counter.
#include "attendance/counters.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

struct CounterRebuild {
    QString fromEmployee, toEmployee; // both included
    QDate from, to;                   // the period of the day lines, both included
    bool rebuild = false;             // "累計"; false: "歸零"
    bool updateDue = false;           // "更新目前未休特休天數"
    bool dueFromEmployee = false;     // get2mark(321,1) "1": the due is SALES.spdaydue, else TYM's
};

enum class RebuildOutcome {
    Done,      // written (or nothing to write)
    NotSaved,  // a read or the write failed: nothing changed
    Overflow,  // a total did not fit its counter: nothing written
};

RebuildOutcome rebuildCounters(db::Database &db, const CounterRebuild &request);

// New values of SALES fields by row id, written in one transaction: row by
// row through one prepared statement on SQLite, many rows a statement on a
// server. Only `fields` (by their `counter` names and decimals) are written.
using SalesValues = std::vector<std::pair<qint64, std::vector<Decimal>>>;
bool writeSalesFields(db::Database &db, std::span<const Counter> fields, const SalesValues &rows);

// The text the window getsawk hands back: "Y", the option's digit (1 reset,
// 2 rebuild), the first and the last date of the period, each ten characters
// in the date mode; one blank when cancelled.
QString getsawkResult(int option, const QDate &from, const QDate &to, datetext::Mode mode);
struct GetsawkChoice {
    int option = 0;
    QDate from, to;
};
// Read back by position; nullopt unless character 1 is "Y".
std::optional<GetsawkChoice> readGetsawk(QStringView result, datetext::Mode mode);

} // namespace qevra::attendance
