#pragma once
// The address tree ADDR without widgets: composing an address (getaddr),
// the level rule and the save of the maintenance window (addredit), the
// import of a table file (addrtran) and the conversion of a postal list into
// the file oaddr (addrtran2).
//
// Serials are a level digit (1 county or city, 2 district, 3 road) and a
// five-digit running number across the whole level. A node added by the
// maintenance window takes the next free number of its level; past 99999 it
// is refused, as is a conversion that needs more.
#include "database/tablefile.h"

#include <QList>
#include <QString>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::admin {

struct AddressEntry {
    QString serno, fatherno, name, areano, type, scoop, city;
};

// The level picker's answer: name (16 bytes), serno (6), areano (5).
QString addressPick(const AddressEntry &e);
// The parts of an answer: name trimmed, serial and code as they stand.
AddressEntry splitAddressPick(const QString &answer);

// The address entry window's text and remembered serials.
class AddressComposer {
public:
    QString text;
    QString countySerial, districtSerial;
    // The text without leading and trailing blanks, then `s`.
    void append(const QString &s);
    // The three level buttons with a pick answer ("NOSHOW" changes nothing).
    void pickCounty(const QString &answer);
    void pickDistrict(const QString &answer);
    void pickRoad(const QString &answer);   // the postal code goes first
    // The parent whose children a level button lists: blank, county, district.
    QString parentOf(int level) const;

private:
    void pickLevel(const QString &answer, QString &serial);
};

// The 41 keypad captions in order.
QStringList addressKeypad();

// The entries under `parent` (blank: the counties and cities) in serno order.
std::optional<QList<AddressEntry>> childrenOf(db::Database &db, const QString &parent, QString *error = nullptr);

// The level the maintenance window works on: the district serial when set,
// else the county serial, else blank.
QString workingParent(const QString &countySerial, const QString &districtSerial);

struct AddressRow {
    AddressEntry entry;
    bool marked = false;   // 更新
};

struct AddressSaveResult {
    bool saved = false;
    QString message;        // what to show when not saved
    int written = 0;
};

// Writes the marked rows in one transaction: a row whose serno is on file
// updates name, areano and scoop of that entry; any other becomes a new
// entry under `parent` with the next free serial of its level and the type
// of the level's last entry. Nothing is written when any step fails.
AddressSaveResult saveAddressRows(db::Database &db, const QString &parent, const QList<AddressRow> &rows);

// The fields of the file oaddr.
QList<db::TableFileField> oaddrFields();

struct PostalRow {
    QString zipcode, zip3a, city, area, road, scoop;
};

struct ConversionResult {
    bool ok = false;
    bool orphan = false;      // a district or road without its parent: "錯誤"
    QString message;          // the refusal otherwise (too many entries, unreadable file)
    QList<AddressEntry> entries;   // counties, districts, roads
};

ConversionResult convertPostalList(const QList<PostalRow> &rows);
// Reads the postal list, converts it and writes `outputPath`; no file is
// written unless the whole conversion succeeds.
ConversionResult convertPostalFile(const QString &inputPath, const QString &outputPath);

enum class ImportOutcome { Imported, NoFile, WrongFormat, InUse, Failed };
struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Failed;
    QString message;   // with its kind letter
    int rows = 0;
};
// Replaces ADDR by the rows of the table file in one transaction, after
// checking the six fields and while no window or station has ADDR open.
ImportResult importAddressFile(db::Database &db, const QString &path);

} // namespace qevra::admin
