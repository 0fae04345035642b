#pragma once
// The document footer a report prints, without widgets: the one reader every
// report window uses. A footer setting is a flag at position F of the second
// settings string ("1": print the chosen footer) and the footer's two-byte
// code at F + 1.
//
//   FooterLines f = readFooter(db, 162);   // the user-defined registers
//   run.values.insert(f.values());         // lnLine_1 .. lnLine_3
//
// The lines are blank when the flag is not "1" or the code has no SASIG row;
// a failed read leaves them blank with ok false and the reason in error.
#include <QString>
#include <QStringView>
#include <QVariantHash>

namespace qevra::db {
class Database;
}

namespace qevra::admin {

struct FooterLines {
    QString lnLine_1, lnLine_2, lnLine_3;
    bool ok = true;
    QString error;
    QVariantHash values() const;
};

// Flag and code from the run's second settings string (get2mark).
FooterLines readFooter(db::Database &db, int flagPosition);
// The same with the flag and the code given.
FooterLines readFooter(db::Database &db, QStringView flag, QStringView code);

} // namespace qevra::admin
