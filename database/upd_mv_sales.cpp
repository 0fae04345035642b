/*
 * Copies employee names from SALES into the PAYMV orders in one transaction. Both tables are
 * opened exclusively before either is read, the names are gathered in a hash by salesno, and each
 * order is then rewritten from it. A failed row update rolls back the rows written before it.
 */
#include "database/upd_mv_sales.h"

#include "database/database.h"
#include "database/locks.h"
#include "runtime/msgbox.h"

#include <QHash>

namespace qevra::db {

namespace {

// Holds the exclusive opens and gives them back.
class ExclusiveTables {
public:
    explicit ExclusiveTables(Database &db) : m_db(db) {}
    // Runs on each return from upd_mv_sales, so when PAYMV is busy the SALES open already made is
    // given back.
    ~ExclusiveTables()
    {
        for (const QString &t : m_open)
            m_db.locks().closeTable(t);
    }
    bool open(const QString &table)
    {
        if (!m_db.locks().openExclusive(table)) {
            msgbox(QStringLiteral("W檔案使用中(%1)").arg(table), QStringLiteral("WFile in use(%1)").arg(table));
            return false;
        }
        // Recorded only after success, so the destructor does not close a table that was refused.
        m_open << table;
        return true;
    }

private:
    Database &m_db;
    QStringList m_open;
};

} // namespace

bool upd_mv_sales(Database &db)
{
    // Declared before the cursors and therefore destroyed after them, so the tables stay held
    // while they are read.
    ExclusiveTables tables(db);
    if (!tables.open(QStringLiteral("SALES")) || !tables.open(QStringLiteral("PAYMV")))
        return false;
    std::optional<Cursor> sales = db.selectTable(u"SALES", u"salesn");
    std::optional<Cursor> orders = db.selectTable(u"PAYMV");
    if (!sales || !orders)
        return false;
    QHash<QString, QString> names;
    for (sales->first(); !sales->eof(); sales->skip()) {
        const QString no = sales->text(u"salesno");
        if (!names.contains(no)) // the first in tag order, as a seek finds it
            names.insert(no, sales->text(u"salesname"));
    }
    if (!db.transaction())
        return false;
    for (orders->first(); !orders->eof(); orders->skip()) {
        const QString name = names.value(orders->text(u"salesno"));
        if (!db.updateRow(u"PAYMV", orders->recno(), {{QStringLiteral("salesname"), name}})) {
            db.rollback();
            msgbox(QStringLiteral("W員工名稱更新失敗"), QStringLiteral("WEmployee names were not updated"));
            return false;
        }
    }
    if (!db.commit())
        return false;
    msgbox(QStringLiteral("S員工名稱更新完成"), QStringLiteral("SEmployee names updated"));
    return true;
}

} // namespace qevra::db
