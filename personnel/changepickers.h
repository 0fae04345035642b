#pragma once
// The pickers, lists and browses of the change orders (salesmv) and the
// leaving records (saleft), with their adjust windows.
#include "ui/families.h"
#include "ui/keyboxes.h"

#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::personnel {

// salmvfmt and saleftfmt: a document by its number, or the documents of an
// employee (by number, by a name it contains, or by an ID number's first
// characters in salmvfmt) listed in looksalmv / lookleft. The answer is the
// document number in cTradeno.
class ChangeQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    // table SALESMV or SALEFT.
    ChangeQueryWindow(const QString &table, db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *number, *salesno;
    ui::GetKey *salesname, *idno = nullptr;

    // The table's documents of an employee, or of the names containing
    // `name` (taken literally), ordered by employee or name.
    static std::optional<db::Cursor> rows(db::Database &db, const QString &table, const QString &salesno,
                                          const QString &name);
    void numberLeft();
    void idLeft();

private:
    void typing(QWidget *box, const QString &text);
    QString confirmChoice();
    QString m_table, m_list;
};

void registerChangePickers();

} // namespace qevra::personnel
