#pragma once
// The pay record window's "計算": the payroll engine in run type 2 for the
// record's employee, fed from the window's buffered views and written back
// into them. The result is built aside; the buffers change only when the
// calculation succeeds (or, when the clerk keeps the existing lines, only
// the attendance figures and periods).
//
//   const auto periods = parsePeriods(answerOfGetdate, run().dateMode());
//   if (periods)
//       recalculateRecord(db, PaySettings::fromFlags(), *periods, *pay_v, *payitema_v, *payitemb_v);
//
// Messages go through msgbox: the refusals, the existing-lines question
// "Y此員工薪資已有資料,是否刪除重新抓入", and why a calculation stopped.
#include "payroll/payengine.h"
#include "runtime/datetext.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::payroll {

struct RecalcPeriods {
    QDate bdayno, edayno;   // pay period
    QDate bwkday, ewkday;   // attendance period
};
// The period dialog's answer: "Y" and four dates of 10 characters in the
// date mode; nullopt when cancelled or unreadable.
std::optional<RecalcPeriods> parsePeriods(const QString &answer, datetext::Mode mode);

enum class RecalcOutcome {
    Refused,      // nothing changed (the message was shown)
    HeaderOnly,   // the existing lines kept: attendance and periods changed
    Done,         // header and lines recomputed
};

// The record of `header` recomputed. `scripts` are the site scripts (none:
// no scripts run).
RecalcOutcome recalculateRecord(db::Database &db, const PaySettings &settings, const RecalcPeriods &periods,
                                db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                                PayScripts *scripts = nullptr, const QDate &today = QDate::currentDate());

// The engine's record written into the views: the attendance fields and
// periods into the header and, unless `headerOnly`, every line replaced and
// the totals, tax and taxed amount.
void applyRecord(const PayRecord &rec, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                 bool headerOnly);

} // namespace qevra::payroll
