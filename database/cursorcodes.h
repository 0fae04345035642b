#pragma once
// The code column of a grid's cursor, as the code-table windows check it
// at save: codes in capitals, blank ones dropped, one code on two rows.
//
//   db::upperCaseField(view, u"sitemno");
//   if (const QString dup = db::firstDuplicate(view, u"sitemno"); !dup.isEmpty()) ... refuse, naming dup
#include <QString>

namespace qevra::db {

class Cursor;

// The field of every visible row in capitals; the current row stays current.
void upperCaseField(Cursor &rows, QStringView field);
// Marks deleted every visible row whose field is blank; the position stays
// where it was (or on the last row).
void dropBlankField(Cursor &rows, QStringView field);
// The first value (trimmed, in row order) that two visible rows share;
// blank values do not count; "" when every value is unique.
QString firstDuplicate(const Cursor &rows, QStringView field);

} // namespace qevra::db
