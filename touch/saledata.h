#pragma once
// The tables of the touch-screen sales program as touch/ uses them: the
// fields it touches, at the widths it fixes. They are registered on the
// sales database (never in the payroll catalogue): under their own names on
// the local sales database, under their server names (qb_/jq_/zq_ prefix) on
// the server connection.
//
//   registerSalesTables(localDb, TableNames::Local);
//   registerSalesTables(serverDb, TableNames::Server);
//   SalesData data(localDb, &serverDb, [&] { return host.serverMode(); });
//   auto rows = data.select(u"tsmmg", {{"tsmno", "=", menu}, {"kpkno", "=", 3}}, {"line_no"});
//
// Every compared value is a bound parameter; table and field names come only
// from these definitions.
#include "database/database.h"
#include <functional>
#include <optional>

namespace qevra::touch {

enum class TableNames { Local, Server };

// Table keys that the per-area layout of the tables (tstable_area, on the
// server qb_tstable) has columns for: ttime<k>, tmqty<k>, tamo<k>, tabcolor<k>.
constexpr int kAreaTableKeys = 120;

// The definitions of every touch table under its local name.
const QList<db::TableDef> &salesTableDefs();
// The server name of a table: qb_ (sales program), jq_ (inventory and the
// dining tables), zq_holitem; the local name of a second-screen table.
QString serverName(QStringView table);
// Registers the definitions on a database under the names of one mode.
void registerSalesTables(db::Database &database, TableNames names);
// Creates the tables (tests, the demo host); false with the reason in lastError.
bool createSalesTables(db::Database &database, TableNames names, const QStringList &only = {});

// The retail tables of the inventory database: the promotions keyed by goods
// number (apart from the menu's tables of the same names) and the components
// of assembled goods. Locally on the inventory database, on the server as jq_.
const QList<db::TableDef> &inventoryTableDefs();
QString inventoryServerName(QStringView table);
void registerInventoryTables(db::Database &database, TableNames names);
bool createInventoryTables(db::Database &database, TableNames names);

// "S 無法建立通道,請重新進入系統"
QString channelMessage();

// Reads of the menu, goods, customer and table records: the local table, or
// in server mode the server table of the same name on the second connection.
class SalesData {
public:
    SalesData(db::Database &local, db::Database *server, std::function<bool()> serverMode);

    bool serverMode() const { return m_server && m_serverMode && m_serverMode(); }
    db::Database &local() { return m_local; }
    db::Database &active() { return serverMode() ? *m_server : m_local; }
    // The table's name on the active connection.
    QString name(QStringView table) const;

    // Rows of a table with conditions ANDed (ops = <> < <= > >=), in the
    // given field order, at most `limit` (-1 all) from `offset`. Character
    // keys compare exactly, trailing blanks ignored.
    std::optional<db::Cursor> select(QStringView table, const QList<db::Condition> &where,
                                     const QStringList &order = {}, int limit = -1, int offset = 0);
    std::optional<int> count(QStringView table, const QList<db::Condition> &where);
    // Always local, whatever the mode.
    std::optional<db::Cursor> selectLocal(QStringView table, const QList<db::Condition> &where,
                                          const QStringList &order = {}, int limit = -1, int offset = 0);
    // The local inventory database's tables (the local sales database when
    // none is set); selectServer reads them as jq_ on the server.
    void setInventory(db::Database *inventory) { m_inventory = inventory; }
    std::optional<db::Cursor> selectInventory(QStringView table, const QList<db::Condition> &where,
                                              const QStringList &order = {}, int limit = -1);
    // Always the server table, whatever the mode (fails without a server).
    std::optional<db::Cursor> selectServer(QStringView table, const QList<db::Condition> &where,
                                           const QStringList &order = {}, int limit = -1);
    // Updates the rows that match `where` and, when given, any one of
    // `anyOf`; the number of rows changed, -1 on failure.
    int update(QStringView table, const QVariantMap &values, const QList<db::Condition> &where,
               const QList<db::Condition> &anyOf = {});
    QString lastError() const { return m_error; }

private:
    std::optional<db::Cursor> run(db::Database &database, const QString &table, const QList<db::Condition> &where,
                                  const QStringList &order, int limit, int offset, bool countOnly, int *count);
    db::Database &m_local;
    db::Database *m_server;
    db::Database *m_inventory = nullptr;
    std::function<bool()> m_serverMode;
    QString m_error;
};

} // namespace qevra::touch
