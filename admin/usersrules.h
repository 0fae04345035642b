#pragma once
// The rules of the users window usermark, without widgets: a user's rights
// lines (USERITEM_V) built from the function catalogue MENUITEM, checked
// against it when the user is edited, the "可用" flag, the rights string and
// the stored password at save, and the copy of another user's lines.
//
//   auto cat = readCatalogue(db);                 // nullopt: no catalogue
//   UserRights::fillNew(lines, *cat);             // add: every right
//   UserRights::check(db, logno, lines, *cat);    // edit: rebuilt or not
//   UserRights::prepareSave(header, lines, typed, adding);
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::admin {

// One function that can be granted: a row of MENUITEM.
struct CatalogueRow {
    QString funno;    // "PP-RR": menu pad and row
    QString funname;
    QString rem;
    QVariant menucol, menurow;
};

// The catalogue rows in their stored order; nullopt when MENUITEM cannot be read.
std::optional<QList<CatalogueRow>> readCatalogue(db::Database &db);

struct UserRights {
    static constexpr int kFlags = 10; // ok0 .. ok9

    // "1"/"0" per flag ok0 .. ok9 of the current line.
    static QString rightsString(const db::Cursor &lines);

    // Removes every line and appends one per catalogue row, every flag ticked.
    static void fillNew(db::Cursor &lines, const QList<CatalogueRow> &catalogue);

    // True when every catalogue row has a line of the same funno and funname.
    // Lines of functions no longer in the catalogue do not count.
    static bool upToDate(const db::Cursor &lines, const QList<CatalogueRow> &catalogue);

    // Rebuilds the lines from the catalogue; each new line takes the flags of
    // the first saved line of the same funname, all ticked where none.
    static void rebuild(db::Cursor &lines, const QList<CatalogueRow> &catalogue, const db::Cursor &saved);

    enum class Check { UpToDate, Rebuilt, Failed };
    // The edit's check: when out of date, rebuilds from the user's stored
    // USERITEM rows (not the view) and says "S檢核項目有更新,請再定義權限";
    // else "C檢核項目完成". Failed (with a message) when the rows cannot be read.
    static Check check(db::Database &db, const QString &logno, db::Cursor &lines,
                       const QList<CatalogueRow> &catalogue);

    // The "可用" flag of the current line was set to `ticked`: cleared, the
    // nine others clear; ticked when all nine are clear, they are all ticked.
    static void usableChanged(db::Cursor &lines, bool ticked);

    // Before the save: every line gets logno, a blank logid and its rights
    // string. While adding the typed password (possibly empty) is stored; while
    // editing an empty box keeps the stored one. Only its hash reaches the row.
    static void prepareSave(db::Cursor &header, db::Cursor &lines, const QString &typedPassword, bool adding,
                            int iterations);

    // Replaces the lines with the stored lines of `logno` (matched on the
    // whole id) in funno order, as they stand. False when they cannot be read.
    static bool copyFrom(db::Database &db, const QString &logno, db::Cursor &lines);
};

} // namespace qevra::admin
