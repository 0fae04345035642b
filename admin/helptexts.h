#pragma once
// The operation help (HELPKV) without widgets: the entries shipped with the
// program (help/helpkv.txt, one per topic a window names), loaded when the
// table is empty, and the reads of the help windows.
#include <QList>
#include <QString>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::admin {

struct HelpEntry {
    QString helpno, topic, details;
};

// The shipped entries in file order.
QList<HelpEntry> shippedHelp();
// Parses the text of a help file: "@" number, tab, subject; then the text.
QList<HelpEntry> parseHelp(const QString &text);

// Creates HELPKV (and HELPKV_SV) when missing and fills an empty table with
// the shipped entries in one transaction. False with the reason.
bool ensureHelpLoaded(db::Database &db, QString *error = nullptr);
// Every entry in helpkvn order; nullopt with the reason when unreadable.
std::optional<db::Cursor> helpEntries(db::Database &db, QString *error = nullptr);

// Makes the admin resources (help file, layouts) available.
void initAdminResources();

} // namespace qevra::admin
