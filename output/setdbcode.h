#pragma once
// setdb_code: every character and memo field of a catalogue table mapped
// between traditional and simplified characters, in one transaction:
//
//   setdb_code(session, "SALES", "gb");    // "BIG" traditional, "GB" simplified, "GB2" unchanged
//
// The database holds Unicode, so only the character mapping changes stored
// text ("GB2", Big5 to GB without mapping, changes nothing); numbers, dates
// and the other fields are never touched. The table is opened exclusively
// through openonly: open here or at another station, it is refused with
// "W檔案使用中(NAME)" and nothing changes. False when nothing was converted
// because of a refusal or a failure (the transaction rolled back).
#include <QString>

namespace qevra::db {
class DataSession;
}

namespace qevra::output {

bool setdb_code(db::DataSession &session, const QString &table, const QString &target);

} // namespace qevra::output
