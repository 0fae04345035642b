/*
 * Holds the table that ties SALES counters to their day-line and slip fields, and the lock around
 * changes to them. Both accessors return views of the one static table, so nothing is copied and
 * the spans stay valid for the whole run. The lock goes through the database's lock list under a
 * name of its own.
 */
#include "attendance/counters.h"
#include "database/database.h"
#include "database/locks.h"

namespace qevra::attendance {
namespace {

using L = QLatin1StringView;

// Order matters, because rebuiltCounters() cuts the table by position. The day-line field spday
// feeds two rows: spdayt counts the days taken, and the last row is the balance.
constexpr Counter kCounters[] = {
    {L("workday"), L("workday"), L("twkday"), 10, 5},
    {L("ot1h"), L("ot1h"), L("tot1h"), 7, 2},
    {L("ot2h"), L("ot2h"), L("tot2h"), 7, 2},
    {L("ot3h"), L("ot3h"), L("tot3h"), 7, 2},
    {L("ot4h"), L("ot4h"), L("tot4h"), 7, 2},
    {L("latert"), L("latert"), L("tlatert"), 4, 0},
    {L("earlyt"), L("earlyt"), L("tearlyt"), 4, 0},
    {L("sday"), L("sday"), L("tsday"), 10, 5},
    {L("eday"), L("eday"), L("teday"), 10, 5},
    {L("dday"), L("dday"), L("tdday"), 10, 5},
    {L("hday"), L("hday"), L("thday"), 10, 5},
    {L("fday"), L("fday"), L("tfday"), 10, 5},
    {L("spdayt"), L("spday"), L("tspday"), 10, 5},
    {L("maday"), L("maday"), L("tmaday"), 10, 5},
    {L("pday"), L("pday"), L("tpday"), 10, 5},
    {L("dother1"), L("dother1"), L("tdother1"), 10, 5},
    {L("dother2"), L("dother2"), L("tdother2"), 10, 5},
    {L("spday"), L("spday"), L("tspday"), 10, 5, true},
};
// Rows before the spday balance; a counter added above that row must raise this number too.
constexpr int kRebuilt = 17;

// Not a table: a lock item of its own, so that releasing it leaves every
// table lock of the station alone.
const QString kLockName = QStringLiteral("SALES COUNTERS");

} // namespace

std::span<const Counter> counters()
{
    return kCounters;
}

std::span<const Counter> rebuiltCounters()
{
    return std::span<const Counter>(kCounters).first(kRebuilt);
}

CountersLock::CountersLock(db::Database &db) : m_db(db)
{
    db::lockWithRetry([&] { return tryLock(m_db); }, QStringLiteral("S目前檔案被鎖定,請重試"),
                      QStringLiteral("SThe current file is locked, please try again"));
}

CountersLock::~CountersLock()
{
    unlock(m_db);
}

bool CountersLock::tryLock(db::Database &db)
{
    return db.locks().tryLockFile(kLockName);
}

void CountersLock::unlock(db::Database &db)
{
    db.locks().unlockAll(kLockName);
}

} // namespace qevra::attendance
