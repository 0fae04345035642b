#pragma once
// The running attendance counters of SALES, each with the day-line field of
// WKDITEM it totals and the slip total of WKDAY that carries it; the slip
// save and the counter rebuild both work from this one table.
//
//   for (const Counter &c : counters()) ...   // 17 counters, then spday
//
// The slip save and the rebuild share CountersLock: a slip saved while a
// rebuild runs waits for it and is applied after it (or, when it holds the
// lock first, is counted by it), never lost.
#include <QLatin1StringView>
#include <QString>
#include <span>

namespace qevra::db {
class Database;
}

namespace qevra::attendance {

struct Counter {
    QLatin1StringView counter; // SALES
    QLatin1StringView line;    // WKDITEM
    QLatin1StringView total;   // WKDAY
    int width = 0;             // of the SALES field (the counter's range)
    int decimals = 0;
    bool dueLeft = false;      // spday: special leave still due, lowered by what is taken
};

// The seventeen counters, then spday.
std::span<const Counter> counters();
// The seventeen counters the rebuild sets from the day lines (without spday).
std::span<const Counter> rebuiltCounters();

// Holds the lock the slip save and the rebuild share, tried until granted
// (the information box of the layer's lock retry between tries); released
// when destroyed. Held for one save or one rebuild, never while a window
// waits for the user: a station is granted a lock it holds again, and the
// inner release would end the outer hold.
class CountersLock {
public:
    explicit CountersLock(db::Database &db);
    ~CountersLock();
    CountersLock(const CountersLock &) = delete;
    CountersLock &operator=(const CountersLock &) = delete;
    // One try without waiting (a test of whether a rebuild holds it).
    static bool tryLock(db::Database &db);
    static void unlock(db::Database &db);

private:
    db::Database &m_db;
};

} // namespace qevra::attendance
