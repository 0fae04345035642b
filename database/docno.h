#pragma once
// Document numbers from the shared counter tables.
//
//   getbotno(db, u"SEQNO", u"payseqno", u"A", u"0")  preview: the next number, nothing stored
//   getbotno(db, u"SEQNO", u"payseqno", u"A", u"1")  take: stored under the table's file lock
//   getbotno2(db, u"SEQNO", u"salesseqno", u"E", u"1", {}, 6)   E000124
//   getbotn(db, u"CIASEQNO", u"seqno", u"A", u"1", {}, u"2305", 4, u"1")   A23050001
//
// Batches take a block of numbers in one counter update:
//   takeNumbers(db, u"SEQNO", u"payseqno", u"A", 250)   A00125 .. A00374
//   takeNumbersFloor(..., u"PAY", u"tradeno")           above the numbers on file too
//   takePeriodNumbers(db, u"CIASEQNO", u"seqno", u"A", u"2305", 4, 12)
//
// A number taken is unique among stations, also when it is taken inside the
// caller's open transaction (a save's): on SQLite the station's write
// transaction keeps the counter from every other station until the
// outermost commit or rollback (a rolled-back number is given again); on
// PostgreSQL the number is committed at once on the station's side
// connection, before the counter's lock is released, so a save that then
// rolls back leaves a gap in the numbers, never a duplicate.
//
// Table and field names must be in the catalogue. nullopt means no number:
// another mode than "0" or "1", an unknown name, a database failure, or a
// counter that has reached its last number (a message says so; nothing is
// taken and nothing wraps into a number issued before).
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace qevra::db {

class Database;

// Prefix (one character) and five digits.
std::optional<QString> getbotno(Database &db, QStringView table, QStringView field,
                                QStringView prefix, QStringView mode, QStringView previous = {});
// Prefix and `length` digits (1 to 9).
std::optional<QString> getbotno2(Database &db, QStringView table, QStringView field,
                                 QStringView prefix, QStringView mode, QStringView previous,
                                 int length);
// Prefix + period + serial of `length` digits; the counter table holds one
// row per period without the prefix. Style "0" and any other style give the
// same value.
std::optional<QString> getbotn(Database &db, QStringView table, QStringView field,
                               QStringView prefix, QStringView mode, QStringView previous,
                               QStringView period, int length, QStringView style);

// getbotno with a floor: the counter's next number, raised above the highest
// number of the same form (the prefix and five digits, surrounding blanks
// ignored) that `usedField` of `usedTable` already holds; the counter moves to
// the number given. Mode "0" shows it, "1" takes it, the highest number read
// and the counter written under the counter's one lock. Past the last serial
// nothing is taken (the counter's message).
//   getbotnoFloor(db, u"SEQNO", u"wkdayseqno", u"A", u"1", u"WKDAY", u"tradeno")
std::optional<QString> getbotnoFloor(Database &db, QStringView table, QStringView field, QStringView prefix,
                                     QStringView mode, QStringView usedTable, QStringView usedField);

// `count` numbers in one draw, in order: prefix and `length` digits (as
// getbotno2 takes them), or nullopt, nothing taken, when the counter cannot
// give them all.
std::optional<QStringList> takeNumbers(Database &db, QStringView table, QStringView field,
                                       QStringView prefix, int count, int length = 5);
// takeNumbers with the floor of getbotnoFloor: the block starts above the
// highest number of its form (prefix and `length` digits) that `usedField`
// of `usedTable` already holds, read under the counter's lock.
//   takeNumbersFloor(db, u"SEQNO", u"payseqno", u"A", 250, u"PAY", u"tradeno")
std::optional<QStringList> takeNumbersFloor(Database &db, QStringView table, QStringView field,
                                            QStringView prefix, int count, QStringView usedTable,
                                            QStringView usedField, int length = 5);
// `count` per-period numbers in one draw (as getbotn takes them).
std::optional<QStringList> takePeriodNumbers(Database &db, QStringView table, QStringView field,
                                             QStringView prefix, QStringView period, int length, int count);

// The same draws as one block, for a batch numbering more lines than it
// would hold numbers: number i (from 0) of the block is at(i).
struct NumberBlock {
    QString prefix;        // the prefix (and period) before the serial
    qint64 first = 0;      // the first serial
    int width = 0;         // the serial's digits
    int count = 0;
    QString at(int i) const;
};
std::optional<NumberBlock> takeNumberBlock(Database &db, QStringView table, QStringView field, QStringView prefix,
                                           int count, int length = 5);
std::optional<NumberBlock> takePeriodNumberBlock(Database &db, QStringView table, QStringView field,
                                                 QStringView prefix, QStringView period, int length, int count);

// The prefix of a numbering setting (getmark(362,1) ...) as every window and
// batch takes it: the first character without blanks, upper case; "" when blank.
//   numberPrefix(u" a") -> "A"
QString numberPrefix(QStringView setting);

// Takes the whole-table lock of a counter, as lockfdb does: a refused lock is
// waited for a moment, then the "file is locked" box is shown and the lock
// tried again until it is granted.
void lockCounterTable(Database &db, const QString &table);

} // namespace qevra::db
