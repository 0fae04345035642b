#pragma once
// The settings of the four settings windows, one row per setting
// (admin/settingsdesc.cpp). The windows setmark, basemark, advmark and
// settitle are built from these rows: their pages, their controls, the load
// from the run's flag strings and the save by position; the installation's
// default store takes the rows' defaults.
#include "runtime/pathlimit.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qevra::admin {

enum class SettingKind {
    Options,    // option group: button k is stored as digit k - 1
    Check,      // "1" ticked, "0" not
    Spinner,    // one digit within [low, high]
    Text,       // trimmed, blank-filled or cut to its length
    Mask,       // input mask, taken as shown
    ItemCode,   // salary item code, capitals, not checked
    Counter,    // a field of the counter table, written when the box is left
    Colour,     // _xformrgb
    Folder,     // _xtemppath: trimmed, a backslash appended
    WebAddress, // a stored text value, trimmed, http or https only
    Date,       // date text in the run's date setting
    Secret,     // sealed into a store value of its own
};

// What a value must be at save (a number that can be read; not zero; a
// port 1-65535; a host name or address literal).
// Item: a code that names a salary item (or none).
enum class SettingCheck { None, Number, NonZero, Date, WholeNumber, Port, Host, Item };

struct SettingRow {
    QString window;     // setmark, basemark, advmark, settitle
    int page = 1;       // 1-based; settitle and basemark have one page
    QString tag;        // "[01]" ... ; rules hang on tags (with the page)
    QString caption;
    // A flag string ("", "2", "3", "4", "7"), or the name of a stored value
    // (_xtemppath, _xformrgb, _xtitle, _xwebboss ...), or for a counter the
    // table ("SEQNO", "CRSEQNO").
    QString store;
    int pos = 0;        // CP950 bytes, 1-based; 0 for a stored value
    int len = 0;        // CP950 bytes (the width shown for a stored value)
    SettingKind kind = SettingKind::Text;
    QStringList choices;          // option captions; counter: {field}
    QStringList values;           // what an option group of a stored value stores (empty: the digit)
    QString defaultValue;         // the installation default ("" = the fresh string's)
    bool hidden = false;          // kept as loaded, never shown
    int low = 0, high = 9;        // spinner range
    QString mask;                 // input mask of a Mask row
    SettingCheck check = SettingCheck::None;
    int pos2 = 0, len2 = 0;       // a second run (the name of the person in charge)
    bool upper = false;           // capitals while typing
    bool trim = true;             // settitle stores its texts as they stand
    bool nameBox = false;         // an item code with the item's name beside it
    QString note;                 // text after the control
    QString heading;              // a line of its own above the row
    int marks = 0;                // basemark's legend: kFixedItem, kAttendanceReport
    bool path = false;            // a folder or file path in its run: refused whole when longer, never cut

    bool isPath() const { return path || kind == SettingKind::Folder; }
    // How long the path may be: its run's bytes, or any path for a stored value.
    PathLimit pathLimit() const { return isFlag() ? PathLimit{len, PathUnit::Cp950Bytes} : PathLimit{}; }

    bool isFlag() const { return pos > 0; }
    // The field of a counter row.
    QString counterField() const { return choices.value(0); }
};

// The marks of basemark's item rows and their legend.
inline constexpr int kFixedItem = 1;         // "表示科目位置勿隨意更動"
inline constexpr int kAttendanceReport = 2;  // "表示影響期間考勤記錄表"

// Every row of every settings window, in page order.
const QList<SettingRow> &settingRows();
// The rows of one window.
QList<const SettingRow *> rowsOf(const QString &window);
// The page captions of a window.
QStringList pageCaptions(const QString &window);
// The row of a window by page and tag; nullptr when none.
const SettingRow *findRow(const QString &window, int page, const QString &tag);
// The store value that holds the sealed default archive password.
inline const QString kArchivePasswordValue = QStringLiteral("_xzippwd");
// The stored value a secret row is sealed into: its own name, or for the
// archive password of the seventh string kArchivePasswordValue.
QString sealedValueOf(const SettingRow &row);

} // namespace qevra::admin
