#pragma once
// Employee numbers: serial from the counter SEQNO.salesseqno (prefix and a
// length of 1 to 9 digits) or typed by the clerk.
//
//   NumberingSettings n = NumberingSettings::fromRun();
//   if (!checkNumberingLength(n)) return;           // the message was shown
//   std::optional<QString> shown = previewNumber(db, n);  // nothing stored
//   ... at save, inside the save's transaction:
//   std::optional<QString> no = drawNumber(db, n);  // nullopt: nothing may be saved
//
// A drawn number that SALES already holds (typed, imported, left by a
// shorter length) is skipped: the counter moves on to the next free one.
#include <QString>
#include <QStringView>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct NumberingSettings {
    bool serial = true;  // getNmark("3",8,1) "0"
    QString prefix;      // getNmark("3",9,1), used as it stands
    QString lengthText;  // getNmark("3",10,1)
    static NumberingSettings fromRun();
    // 1..9, or nullopt for anything else.
    std::optional<int> length() const;
};

// Serial numbering with a length that is no digit 1..9 shows
// "S 員工代號流水號長度設定有誤，請確認。" and gives false; typed numbering passes.
bool checkNumberingLength(const NumberingSettings &settings);

// The number a new employee is shown: the counter's next free number, not
// reserved. nullopt when there is none (bad length, full counter, failure).
std::optional<QString> previewNumber(db::Database &db, const NumberingSettings &settings);

// Takes the next number that no employee holds. Call it inside the save's
// transaction, so the check and the row written go together. nullopt (the
// counter's message shown) when the counter is full or cannot be read.
std::optional<QString> drawNumber(db::Database &db, const NumberingSettings &settings);

// True when an employee holds the number (blank-padded comparison).
std::optional<bool> numberTaken(db::Database &db, const QString &salesno);

// The typed-number check of the key box while adding: a blank number passes;
// one SALES holds shows "此編號已存在檔內" and gives false.
bool checkTypedNumber(db::Database &db, const QString &salesno);

// Input pictures of day counts and amounts from their decimals (one digit,
// getmark(273,1) and getmark(266,1)): "9999999.99" for 2 places.
QString cDaypic(QStringView dayDecimals);
QString cAmopic(QStringView amountDecimals);

} // namespace qevra::personnel
