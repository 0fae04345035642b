#pragma once
// Employees from another system's file through a column map: up to 20
// entries naming fields of SALES, the first always the employee number. Each
// record of a fixed-width text, CSV or spreadsheet file creates its employee
// or (mode "取代") overwrites the mapped fields of the existing one; mode
// "忽略" leaves an existing employee alone. Only the mapped fields of SALES
// are written, all records in one transaction.
//
//   ColumnMap map;                                  // entry 1: salesno C 10 0
//   map.setName(2, u"SalesName"_s);                 // -> salesname C 80 0
//   MapImportResult r = importByMap(db, {MapFileKind::Csv, path, true, map});
//   msgbox(r.message);
//
// A record is left out, and listed with its field and reason in the end
// message, when its employee number is blank or a value does not fit its
// field (text too long for the width or not in code page 950, a number too
// wide, a date that cannot be read).
#include "database/database.h"
#include "exchange/importlimits.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace qevra::exchange {

struct MapEntry {
    QString name;       // lower case; empty: no column
    QString type;       // "C", "N", "D", "L" (a memo is read as "C" of 254)
    int length = 0;
    int decimals = 0;
    bool memo = false;
};

class ColumnMap {
public:
    static constexpr int kEntries = 20;
    ColumnMap();
    // Entry n (1-based); entry 1 cannot be changed. A blank name clears the
    // entry; a name SALES lacks (in capitals, exact) gives false and leaves
    // the entry as it was.
    bool setName(int n, const QString &name);
    const MapEntry &entry(int n) const { return m_entries[size_t(n - 1)]; }
    // The named entries in entry order: the file's columns.
    QList<MapEntry> columns() const;
    // The first name standing in two entries (without regard to case); empty when none.
    QString duplicate() const;

private:
    std::array<MapEntry, kEntries> m_entries;
};

enum class MapFileKind { None, Txt, Csv, Xls };

struct MapImport {
    MapFileKind kind = MapFileKind::Txt;
    QString path;
    bool replace = true;        // "取代"; false "忽略"
    ColumnMap map;
};

// A file is read a record at a time, each applied as it comes; one of more
// employees than kImportMaxEmployees is refused whole, and of the records
// refused the first are listed, the rest counted.
struct MapImportResult {
    bool ok = false;
    QString message;            // the box to show
    int added = 0, replaced = 0, skipped = 0, refused = 0;
};

MapImportResult importByMap(db::Database &db, const MapImport &x);

} // namespace qevra::exchange
