#pragma once
// The rules of the home window without its widgets: the position slots, the
// bulletin list, the ticker, the calendar leaves, the status values, the
// launch slots and the exit log line.
//
//   PositionSlots s = positionSlots(0, left);   s.applyTo(run());
//   Ticker t;  TickerFrame f = t.tick([&](int order) { return tickerNotice(db, order); });
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qevra {
class RunEnv;
}
namespace qevra::db {
class Database;
}

namespace qevra::shell {

// The four slots, top and left in character cells, from the home window's
// top T and left L.
struct PositionSlots {
    double top[4], left[4];
    void applyTo(RunEnv &env) const;
};
PositionSlots positionSlots(double T, double L);

// One line of the bulletin list.
struct BulletinLine {
    int pkno = 0;
    QString text;   // date, a blank, pubrem
};
inline constexpr int kBulletinLines = 15;
// The 15 newest published notices (same date: the higher number first).
std::vector<BulletinLine> bulletinLines(db::Database &db, const RunEnv &env);
// The detail text of a notice; empty when none.
QString bulletinMemo(db::Database &db, int pkno);
// The text of the ticker notice of that order (pubrem at its width of 50),
// nothing when no ticker notice has it.
std::optional<QString> tickerNotice(db::Database &db, int order);

// What the strip shows after a tick.
struct TickerFrame {
    bool changed = false;      // false: the strip keeps what it shows
    QString text;
    bool alignRight = false;
};

// The ticker on the window's five properties.
struct Ticker {
    int pscroget = 1, pscroorder = 1, pscroloop = 1, pscrotime = 0;
    QString pscromsg;
    using Fetch = std::function<std::optional<QString>(int order)>;
    TickerFrame tick(const Fetch &fetch);
    // The stored text made double-width: every character of the stored width of 50.
    static QString doubleWidth(const QString &stored);
};

// A calendar leaf.
struct CalendarLeaf {
    QString day;        // two characters, a single digit after a blank
    QString yearMonth;  // "2009 /01"
    QString weekday;    // "星 期 日" .. "星 期 六"
    bool weekend = false;   // red; else white
};
CalendarLeaf calendarLeaf(const QDate &date);

// The status values.
struct StatusValues {
    QString user, time, computer, system, version, company;
};
StatusValues statusValues(const RunEnv &env, const QString &loginTime);

// A launch slot: a program and its working folder.
struct LaunchSlot {
    QString exe, path;
};
// Starts a program detached in its folder; false when it cannot start.
using StartDetached = std::function<bool(const QString &program, const QString &folder)>;
StartDetached systemStarter();
// The click: nothing for an empty slot, "W路徑未設定或系統未安裝!" for a
// missing program, "W無法執行!" when it does not start.
void launch(const LaunchSlot &slot, const StartDetached &start);

// The exit log line, when the operation log is on (position 104 "1").
struct ExitLog {
    QString sysname, tradeno, cmdname;
};
std::optional<ExitLog> exitLogLine(const RunEnv &env, const QString &runId);

// The adjust button of the home and about windows: the site script in the
// editor, then "S請按確定鈕開始編譯程式!" and the check; a missing script is
// reported. `launcher` gives the launcher's texts.
void adjustScript(const QString &scriptName, bool launcher = false);
// Whether the marker file that shows the adjust buttons exists.
bool adjustMarker(const RunEnv &env);

} // namespace qevra::shell
