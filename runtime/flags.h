#pragma once
// Readers of the settings flag strings and the small tests of the menu bar
// and the windows. Positions and lengths count CP950 bytes (a Chinese
// character takes two); position 1 is the first byte. Every read takes the
// current value of the string in the run (run(), runtime/runenv.h).
#include <QString>
#include <QStringView>
#include <QVariant>

namespace qevra {

class RunEnv;

// `len` bytes of the main string from `pos`; shorter at the end of the string,
// empty from beyond it. A double-byte character cut by the run is left out.
QString getmark(int pos, int len);
// The same on the second string.
QString get2mark(int pos, int len);
// The same on the string of the id "" "2".."9" "0" "a".."j" (either case,
// blanks around ignored); an unknown id reads empty text.
QString getNmark(QStringView id, int pos, int len);
QString getNmark(const RunEnv &env, QStringView id, int pos, int len);

// Writes `text` into the string of `id` at `pos` (bytes), replacing as many
// bytes as it takes; the string is padded with blanks first when shorter.
// False for an unknown id or a position below 1.
bool setNmark(QStringView id, int pos, QStringView text);
bool setNmark(RunEnv &env, QStringView id, int pos, QStringView text);

// Completion of a flag string after the store is restored.
//   main:        blanks or cut to exactly 500
//   "2".."9","0": 400 x "0" when empty or blank, then blanks or cut to 500
//   "a".."j":    500 x "0" when empty or blank, else kept as stored
QString completeFlagString(QStringView id, const QString &stored);
constexpr int kFlagLength = 500;

// The user's rights for the function [pad, row]: the rights element, or ten
// "0" when the user holds no line for the pair (a missing line grants nothing).
QString rightsElement(const RunEnv &env, int pad, int row);
// The same when the rights check (flag 40 "1") is on; ten "1" when it is off.
QString rightsText(const RunEnv &env, int pad, int row);
QString rightsText(int pad, int row);
// Position `pos` (1-10) of rightsText is not "0".
bool hasRight(const RunEnv &env, int pad, int row, int pos);
bool hasRight(int pad, int row, int pos);

// True when the function [pad, row] is refused to the user: flag 40 is "1" and
// its rights text begins with "0" (no line for the pair included).
bool isgetright(int pad, int row);
bool isgetright(const RunEnv &env, int pad, int row);

// True when a window of the name before the first "." of `object` exists: a
// window, or the widget of an MDI sub-window, whose object name matches
// (case-insensitively). Windows are deleted when they close.
bool isnullobj(QStringView object);

// The property named by the path below the form of the active window, or false.
QVariant isSenabled(QStringView path);

// "INIT": snapshot of the first ten strings, gives "INIT". "COMP": the changes
// since the snapshot, shown when flag 107 is "!". Anything else gives "INIT".
QString chksysMark(QStringView type);
QString chksysMark(RunEnv &env, QStringView type);

} // namespace qevra
