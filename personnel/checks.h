#pragma once
// Checks of an employee's ID number and access card against the saved
// employees. The ID messages warn (the value stays, the save goes on); a card
// another employee holds is refused, when its box is left and again at save.
#include <QString>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

// Warnings shown for the ID number `idno` of employee `salesno` with the ID
// kind `idmark`: the check digit (only for kind "0" or blank), then the first
// other employee in table order with the same ID. Blank IDs are not checked.
// Gives the number of warnings shown; nullopt when SALES cannot be read.
std::optional<int> checkIdNumber(db::Database &db, const QString &salesno, const QString &idno,
                                 const QString &idmark);

// The other employees holding the card, in table order; empty for a blank card.
std::optional<QStringList> cardHolders(db::Database &db, const QString &salesno, const QString &incardno);

// False (with "S 此卡號已被" + the numbers + "使用" shown) when another
// employee holds the card or SALES cannot be read.
bool checkCard(db::Database &db, const QString &salesno, const QString &incardno);

} // namespace qevra::personnel
