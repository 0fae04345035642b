/*
 * Holds the table definitions and turns table names, conditions and field orders into SQL with
 * bound values. The definitions are built once, then copied, renamed for the server when asked,
 * and registered; run() and update() look a table up by its registered name, so registration must
 * come before the first read. The select variants and count() differ in the database and name they
 * hand to run(), while update() builds its own statement; both check their conditions through
 * condition(). A failure leaves its reason in m_error, and a later success does not clear it.
 */
#include "touch/saledata.h"
#include "runtime/cp950.h"
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace qevra::touch {

using db::Column;
using db::Condition;
using db::Database;
using db::FieldType;
using db::TableDef;

namespace {

// fromLatin1 copies the characters, so callers may pass constData() of a temporary QByteArray, as
// the numbered columns below do.
Column column(const char *name, FieldType type, int width, int decimals)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    c.decimals = decimals;
    return c;
}
Column C(const char *name, int width) { return column(name, FieldType::Character, width, 0); }
Column N(const char *name, int width, int decimals = 0) { return column(name, FieldType::Numeric, width, decimals); }
Column D(const char *name) { return column(name, FieldType::Date, 8, 0); }
Column I(const char *name) { return column(name, FieldType::Integer, 4, 0); }
Column M(const char *name) { return column(name, FieldType::Memo, 0, 0); }

TableDef table(const char *name, QList<Column> fields) { return {QString::fromLatin1(name), std::move(fields), {}}; }

// The columns that promotion1 to promotion5 of the menu have in common. The list is returned by
// value, so the fields a caller appends stay in that caller's table.
QList<Column> promotionWindow()
{
    QList<Column> f{C("tsmno", 10), N("gpkno", 5), D("begdate"), D("enddate"), C("beghour", 2), C("begmin", 2),
                    C("endhour", 2), C("endmin", 2), N("promprice", 14, 4), N("promdis", 6, 2)};
    for (int d = 1; d <= 10; ++d)
        f << N(QStringLiteral("day%1").arg(d).toLatin1().constData(), 1);
    return f;
}

QList<TableDef> makeDefs()
{
    QList<TableDef> t;
    // A template for the colour columns: col() copies it and replaces the name, so "x" never
    // reaches a table, and a change of width here changes every column made with col().
    const Column colour = N("x", 10);
    auto col = [&](const char *n) { Column c = colour; c.name = QString::fromLatin1(n); return c; };
    t << table("tsmenu", {C("tsmno", 10), C("tsmname", 40), N("tindex", 6, 1), N("showmk", 1), col("tsmcolor"),
                          col("tsmbcolor"), C("tsmfont", 40)});
    t << table("tsmmk", {C("tsmno", 10), N("pkno", 5), N("line_no", 6, 1), C("mkdname", 40), N("tstqty", 3),
                         col("tskcolor"), col("tskbcolor"), C("tskfont", 40)});
    t << table("tsmmg", {C("tsmno", 10), N("kpkno", 5), N("pkno", 5), N("line_no", 6, 1), C("goodno", 20),
                         C("goodname2", 60), N("listprice", 14, 4), N("cost", 14, 4), N("pakmark", 1), N("pakqty", 3),
                         N("tstqty", 3), N("sizeqty", 3), N("stopmark", 1), N("kbmark", 1), N("nosmark", 1),
                         N("notdis", 1), C("mkdname", 40), col("tsgcolor"), col("tsgbcolor"), C("tsgfont", 40)});
    t << table("tsmmgs", {C("tsmno", 10), N("kpkno", 5), N("gpkno", 5), N("pkno", 5), N("line_no", 6, 1),
                          C("sizename", 20), N("listprice", 14, 4)});
    t << table("tsmmgt", {C("tsmno", 10), N("kpkno", 5), N("gpkno", 5), N("line_no", 6, 1), C("gtstno", 20)});
    t << table("tsmmkt", {C("tsmno", 10), N("kpkno", 5), N("line_no", 6, 1), C("gtstno", 20)});
    t << table("tsmmgp", {C("tsmno", 10), N("kpkno", 5), N("gpkno", 5), N("line_no", 6, 1), C("gtstno", 20),
                          C("pkname", 40)});
    t << table("tstst", {C("gtstno", 20), C("gtstname", 40)});
    t << table("tststm", {C("gtstno", 20), N("pkno", 5), N("line_no", 6, 1), C("tstname", 40), N("addprice", 14, 4),
                          N("dflag", 1), N("oneflag", 3), N("maxflag", 3), col("bbackcolor"), C("gfontname", 40),
                          col("gfontcolor")});
    t << table("tststg", {C("gtstno", 20), C("tsmno", 10), N("pkno", 5), N("addmark", 1), N("taddpri", 14, 4),
                          C("goodname", 60), N("saleprice", 14, 4)});
    t << table("tststgi", {C("gtstno", 20), N("pkno", 5), N("line_no", 6, 1), C("pkgoodname", 60), C("goodno", 20),
                           N("addprice", 14, 4), N("dflag", 1), N("oneflag", 3), N("minflag", 3), N("maxflag", 3),
                           N("qtyflag", 1), N("pkqty", 14, 4), col("bbackcolor"), C("gfontname", 40),
                           col("gfontcolor")});
    // The set menus' items (the set-menu screen), their taste sets, and the taste table.
    t << table("tsmenui", {C("tsmno", 10), N("pkno", 5), N("tiindex", 6, 1), C("goodno", 20), C("goodname", 60),
                           N("goodtype", 1), N("saleprice", 14, 4), N("mebprice", 14, 4), N("cost", 14, 4),
                           D("probdate"), D("proedate"), N("proprice", 14, 4), N("nodismk", 1), N("weightmk", 1),
                           col("tsgcolor"), col("tsgbcolor"), C("tsgfont", 40)});
    t << table("tsfset", {C("tsmno", 10), N("pkno", 5), C("fsetno", 10)});
    t << table("taste", {C("tasteno", 10), C("taname", 40), N("taprice", 14, 4), col("tstcolor"), col("tstbcolor"),
                         C("tstfont", 40)});
    t << table("promotion1", promotionWindow() << C("gsize", 20));
    t << table("promotion2", promotionWindow() << C("tsmno2", 10) << N("gpkno2", 5) << N("tradeqty", 14, 4)
                                                << N("tradeqty2", 14, 4));
    t << table("promotion3", promotionWindow() << C("gsize", 20));
    t << table("promotion4", promotionWindow() << N("dstype", 1) << N("setamo", 14, 4));
    t << table("promotion5", promotionWindow() << C("promno", 20) << N("line_no", 6, 1) << C("tsmno2", 10)
                                                << N("gpkno2", 5) << N("tradeqty", 14, 4) << N("tradeqty2", 14, 4)
                                                << C("goodname2", 60) << C("mkdname", 40) << N("saleprice", 14, 4));
    QList<Column> goods{C("goodno", 20), C("goodname", 60), C("gbarcode", 20), N("listprice", 14, 4),
                        N("cost", 14, 4), N("scost", 14, 4), N("stopmark", 1), N("notaxmk", 1), N("staxmk", 1),
                        N("stax", 14, 4), N("shmark", 1), N("zmark", 1)};
    // The retail goods: dealer prices, limits, stock, weighing and quantity breaks.
    goods << C("kindno", 20) << N("pgmark", 1) << N("discrate", 6, 2) << N("limitprice", 14, 4)
          << N("safeqty", 14, 4) << N("quantity", 14, 4) << C("photopath", 200) << N("cobmk", 1)
          << N("weightmk", 1) << N("wgw", 14, 4) << N("pointtype", 1) << N("pointqty", 14, 4)
          << N("tunitqty", 14, 4) << C("spec", 40) << C("unit", 10) << C("wunit", 10) << N("wgprice", 14, 4)
          << N("unitp", 14, 4) << N("gw", 14, 4) << N("peoplemk", 1) << N("prmark", 1);
    for (int k = 1; k <= 5; ++k)
        goods << N(("gdrate" + QByteArray::number(k)).constData(), 6, 2);
    for (int k = 1; k <= 9; ++k)
        goods << N(("listprice" + QByteArray::number(k)).constData(), 14, 4);
    // Limit and price share a tier number, maxqty1 with mprice1 and so on up to 10.
    for (int k = 1; k <= 10; ++k)
        goods << N(("maxqty" + QByteArray::number(k)).constData(), 14, 4)
              << N(("mprice" + QByteArray::number(k)).constData(), 14, 4);
    t << table("goods", goods);
    t << table("endsales", {C("goodno", 20), N("gmark", 1), D("besdate"), D("eesdate")});
    t << table("cgitem", {C("goodno", 20), C("ctmno", 10), N("saleprice", 14, 4), D("edate")});
    t << table("opitem", {C("goodno", 20), C("ctmno", 10), D("tradedate"), N("saleprice", 14, 4)});
    t << table("bom", {C("bomno", 20), C("prodno", 20)});
    // The server's quantity-break prices of the goods.
    QList<Column> breaks{C("goodno", 20)};
    // ServerRetailTouch::run() builds these names from tier numbers 1 to 10, so this bound and its
    // two loops have to stay in step.
    for (int k = 1; k <= 10; ++k)
        breaks << N(("maxqty" + QByteArray::number(k)).constData(), 14, 4)
               << N(("mprice" + QByteArray::number(k)).constData(), 14, 4);
    t << table("goods2", breaks);
    // Process steps of process goods and the make items (local in both modes).
    t << table("prbitem", {C("goodno", 20), N("pkno", 5), C("mkno", 10), C("mkspec", 60)});
    t << table("makei", {C("mkno", 10), C("mkname", 40)});
    t << table("ctm", {C("ctmno", 10), N("outside", 2), N("discrate", 6, 2)});
    t << table("holitem", {C("hmonth", 6), N("line_no", 5, 1), D("holdate"), C("holdnote", 40), C("holdrem", 40)});
    t << table("tstable", {C("areano", 10), N("pkno", 5), N("line_no", 6, 1), C("tableno", 20), C("tablename", 40),
                           N("tbtype", 2), N("tbpamt", 14, 4), col("tbcolor"), C("tbfont", 40), N("tbtop", 14, 4),
                           N("tbleft", 14, 4), N("tbwidth", 14, 4), N("tbheight", 14, 4), N("acttop", 14, 4),
                           N("actleft", 14, 4), N("actwidth", 14, 4), N("actheight", 14, 4), N("mpkno", 5),
                           C("mtableno", 20), N("sonmark", 1), N("kvmark", 1), N("tablebind", 1), C("btableno", 20),
                           N("usetime", 5), C("nowcond", 10), C("intime", 5), N("inpeople", 5), N("tamount", 14, 4),
                           N("prncond", 5), N("savemark", 1), N("opmark", 1), C("opuser", 40), N("paylock", 1)});
    // The per-area layout of the tables: one row per area, columns per table key.
    QList<Column> area{C("areano", 10), N("usetime", 5)};
    // Four columns per table key: with 120 keys and the two leading fields a row has 482 columns,
    // so raising kAreaTableKeys by one widens it by four.
    for (int k = 1; k <= kAreaTableKeys; ++k) {
        const QByteArray n = QByteArray::number(k);
        area << C(("ttime" + n).constData(), 5) << N(("tmqty" + n).constData(), 5)
             << N(("tamo" + n).constData(), 14, 4) << col(("tabcolor" + n).constData());
    }
    t << table("tstable_area", area);
    t << table("yxusermark", {C("logno", 20), C("salesno", 10)});
    t << table("tsarea", {C("areano", 10), N("imaxno", 5)});
    t << table("toutp", {C("deskno", 20), C("tradeno", 20)});
    t << table("scr2_data", {D("datadate"), C("scr_line1", 100), C("scr_line2", 100), C("scr_line3", 100),
                             I("itemcount"), N("tamount", 14, 4), N("cashpay", 14, 4), N("retcash", 14, 4),
                             I("autoexit")});
    t << table("scr2_datai", {C("goodname2", 60), C("okind", 4), C("gnote2", 60), M("rem"), N("tradeqty", 14, 4),
                              N("saleprice", 14, 4), N("prtmark", 1), N("pkno", 5), N("bpkno", 5)});
    return t;
}

// Here promotion1 and promotion2 are keyed by goodno, in makeDefs() by tsmno and gpkno. As the
// local names are equal, the two sets belong on separate local databases; on the server the prefix
// keeps them apart.
QList<TableDef> makeInventoryDefs()
{
    QList<TableDef> t;
    QList<Column> window{C("goodno", 20), D("begdate"), D("enddate"), C("beghour", 2), C("begmin", 2),
                         C("endhour", 2), C("endmin", 2), N("promprice", 14, 4), N("promdis", 6, 2)};
    for (int d = 1; d <= 10; ++d)
        window << N(QStringLiteral("day%1").arg(d).toLatin1().constData(), 1);
    // Must come before promotion2: the << below appends to `window` itself, so in the other order
    // promotion1 would also get goodno2, tradeqty and tradeqty2.
    t << table("promotion1", window);
    t << table("promotion2", window << C("goodno2", 20) << N("tradeqty", 14, 4) << N("tradeqty2", 14, 4));
    t << table("bitem", {C("prodno", 20), C("goodno", 20), N("bomqty", 14, 4), N("line_no", 6, 1)});
    return t;
}

// Picks the tables of makeDefs() that take jq_ instead of qb_ on the server. The match is
// case-sensitive, which works because serverName() passes the name in lower case.
bool isInventory(QStringView t)
{
    static const QStringList names{u"goods"_qs,   u"ctm"_qs,    u"tstable"_qs, u"tsarea"_qs, u"toutp"_qs,
                                   u"endsales"_qs, u"cgitem"_qs, u"opitem"_qs,  u"bom"_qs, u"goods2"_qs};
    return names.contains(t.toString());
}

bool isLocalOnly(QStringView t) { return t.startsWith(u"scr2_"); }

} // namespace

// Built on the first call and kept until the program ends, so the reference may be held; callers
// that rename a definition work on a copy.
const QList<TableDef> &salesTableDefs()
{
    static const QList<TableDef> defs = makeDefs();
    return defs;
}

const QList<TableDef> &inventoryTableDefs()
{
    static const QList<TableDef> defs = makeInventoryDefs();
    return defs;
}

QString inventoryServerName(QStringView table) { return u"jq_"_qs + table.toString().toLower(); }

void registerInventoryTables(Database &database, TableNames names)
{
    // The loop variable is a copy on purpose: renaming through a reference would alter the shared
    // list, which later calls for the local names still need.
    for (TableDef def : inventoryTableDefs()) {
        if (names == TableNames::Server)
            def.name = inventoryServerName(def.name);
        database.registerDef(def);
    }
}

// Stops at the first table that cannot be created; nothing here removes the ones made before it.
bool createInventoryTables(Database &database, TableNames names)
{
    for (TableDef def : inventoryTableDefs()) {
        if (names == TableNames::Server)
            def.name = inventoryServerName(def.name);
        if (!database.createTable(def))
            return false;
    }
    return true;
}

// The exceptions are settled before the prefix rule. Without its own case tstable_area would
// become qb_tstable_area; as it is, tstable_area gives qb_tstable while tstable, an inventory
// table, gives jq_tstable, so the two stay distinct.
QString serverName(QStringView table)
{
    const QString t = table.toString().toLower();
    if (isLocalOnly(t))
        return t;
    if (t == u"holitem")
        return u"zq_holitem"_qs;
    if (t == u"tstable_area")
        return u"qb_tstable"_qs;
    if (t == u"yxusermark")
        return u"qb_usermark"_qs;
    return (isInventory(t) ? u"jq_"_qs : u"qb_"_qs) + t;
}

void registerSalesTables(Database &database, TableNames names)
{
    for (TableDef def : salesTableDefs()) {
        if (names == TableNames::Server)
            def.name = serverName(def.name);
        database.registerDef(def);
    }
}

bool createSalesTables(Database &database, TableNames names, const QStringList &only)
{
    for (TableDef def : salesTableDefs()) {
        // `only` holds local names and is compared before the renaming below, so a caller passes
        // "goods" for the server too, not "jq_goods". An empty list creates them all.
        if (!only.isEmpty() && !only.contains(def.name))
            continue;
        if (names == TableNames::Server)
            def.name = serverName(def.name);
        if (!database.createTable(def))
            return false;
    }
    return true;
}

QString channelMessage() { return u"S 無法建立通道,請重新進入系統"_qs; }

// Both databases are held by reference or pointer and must outlive this object. `server` may be
// null and `serverMode` empty; either one means local. The callback is asked again at each use, so
// the host can change mode between calls.
SalesData::SalesData(Database &local, Database *server, std::function<bool()> serverMode)
    : m_local(local), m_server(server), m_serverMode(std::move(serverMode))
{
}

// Gives the key under which the definition was registered: for "goods" that is "goods" locally and
// "jq_goods" in server mode.
QString SalesData::name(QStringView table) const
{
    return serverMode() ? serverName(table) : table.toString().toLower();
}

std::optional<db::Cursor> SalesData::select(QStringView table, const QList<Condition> &where, const QStringList &order,
                                            int limit, int offset)
{
    // active() and name() each ask the mode callback, so its answer must not change within one
    // call; otherwise a server name would be looked up on the local database, or the reverse.
    return run(active(), name(table), where, order, limit, offset, false, nullptr);
}

std::optional<db::Cursor> SalesData::selectLocal(QStringView table, const QList<Condition> &where,
                                                 const QStringList &order, int limit, int offset)
{
    return run(m_local, table.toString().toLower(), where, order, limit, offset, false, nullptr);
}

std::optional<db::Cursor> SalesData::selectInventory(QStringView table, const QList<Condition> &where,
                                                     const QStringList &order, int limit)
{
    // The name stays local even in server mode, because this reads the local inventory tables;
    // server reads of them go through selectServer().
    return run(m_inventory ? *m_inventory : m_local, table.toString().toLower(), where, order, limit, 0, false,
               nullptr);
}

std::optional<db::Cursor> SalesData::selectServer(QStringView table, const QList<Condition> &where,
                                                  const QStringList &order, int limit)
{
    if (!m_server) {
        m_error = u"no server connection"_qs;
        return std::nullopt;
    }
    // Inventory definitions win over the sales ones of the same name: "promotion1" is read here as
    // jq_promotion1, whereas select() in server mode reads qb_promotion1. The comparison is exact,
    // so such names must be passed in lower case.
    bool inventory = false;
    for (const TableDef &def : inventoryTableDefs())
        inventory = inventory || def.name == table;
    return run(*m_server, inventory ? inventoryServerName(table) : serverName(table), where, order, limit, 0, false,
               nullptr);
}

std::optional<int> SalesData::count(QStringView table, const QList<Condition> &where)
{
    int n = 0;
    // The cursor only signals success; the number itself comes back through `n`. A failed count is
    // therefore nullopt and cannot be mistaken for zero rows.
    if (!run(active(), name(table), where, {}, -1, 0, true, &n))
        return std::nullopt;
    return n;
}

namespace {

// The operator is pasted into the SQL text and cannot be bound like a value, so only these exact
// spellings pass; "LIKE" or "= " with a blank is refused.
bool validOp(const QString &op)
{
    static const QStringList ops{u"="_qs, u"<>"_qs, u"<"_qs, u"<="_qs, u">"_qs, u">="_qs};
    return ops.contains(op);
}

// "field op ?" with the value bound; character fields compare as stored
// (trailing blanks removed on both sides).
bool condition(const Database &database, const TableDef &def, const Condition &w, QStringList &conds,
               QVariantList &params, QString *error)
{
    // The lookup admits only fields of the definition, and the SQL below uses the definition's
    // spelling of the name, not the caller's.
    const int i = def.indexOf(w.field);
    if (i < 0 || !validOp(w.op)) {
        *error = QStringLiteral("bad condition on %1.%2").arg(def.name, w.field);
        return false;
    }
    const Column &c = def.fields[i];
    QVariant bound;
    // The value is normalised by the column's type and width before binding, the same way update()
    // treats the values it stores, so both sides of a comparison have the same form.
    database.bindValue(c, db::normalizeValue(c, w.value), &bound);
    // Value and placeholder are added together; the nth question mark has to meet the nth
    // parameter, so neither list may be reordered on its own.
    params << bound;
    conds << Database::quote(c.name) + w.op + u'?';
    return true;
}

} // namespace

// Common to all selects and count(). On success the cursor stands on its first row, or at eof when
// there is none. With `countOnly` set, `count` must not be null, and order, limit and offset are
// ignored.
std::optional<db::Cursor> SalesData::run(Database &database, const QString &table, const QList<Condition> &where,
                                         const QStringList &order, int limit, int offset, bool countOnly, int *count)
{
    // Finds only what was registered on this database under exactly this name, so a table
    // registered under its local name is unknown under its server name.
    const auto def = database.tableDef(table);
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return std::nullopt;
    }
    QStringList conds;
    QVariantList params;
    for (const Condition &w : where)
        if (!condition(database, *def, w, conds, params, &m_error))
            return std::nullopt;
    QString sql;
    if (countOnly) {
        sql = QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(Database::quote(def->name));
    } else {
        // The row number is selected ahead of the defined fields, although `columns` below lists
        // only those fields.
        QStringList cols{u"\"_recno\""_qs};
        for (const Column &c : def->fields)
            cols << Database::quote(c.name);
        sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u", "), Database::quote(def->name));
    }
    if (!conds.isEmpty())
        sql += u" WHERE "_qs + conds.join(u" AND ");
    if (!countOnly) {
        QStringList by;
        for (const QString &f : order) {
            const int i = def->indexOf(f);
            if (i < 0) {
                m_error = QStringLiteral("table %1 has no field %2").arg(def->name, f);
                return std::nullopt;
            }
            by << database.orderExpression(def->fields[i], Database::quote(def->fields[i].name));
        }
        by << u"\"_recno\""_qs;
        // The record number is the last sort key, so rows that tie on the given fields come in
        // record order and successive pages do not shuffle them. It also keeps the list from being
        // empty when no order is given.
        sql += u" ORDER BY "_qs + by.join(u", ");
        // An offset alone still needs a LIMIT in the statement, so "all rows" becomes the largest
        // int: limit -1 with offset 20 binds 2147483647 and 20. A limit of 0 is honoured and
        // yields no rows. Both values follow the WHERE parameters, as their placeholders do.
        if (limit >= 0 || offset > 0) {
            sql += u" LIMIT ? OFFSET ?"_qs;
            params << (limit >= 0 ? limit : std::numeric_limits<int>::max()) << offset;
        }
    }
    QList<Column> columns = def->fields;
    // A count returns the single column n, so the table's own columns would not describe its
    // result.
    if (countOnly)
        columns = {I("n")};
    auto cursor = database.query(sql, params, columns);
    if (!cursor) {
        m_error = database.lastError();
        return std::nullopt;
    }
    if (countOnly) {
        cursor->first();
        *count = cursor->eof() ? 0 : cursor->value(0).toInt();
    }
    cursor->first();
    return cursor;
}

// Returns the changed rows, or -1 with the reason in m_error. An unknown field or a bad operator
// ends the call before any SQL runs, so nothing is half written. With `where` and `anyOf` both
// empty the statement has no WHERE and changes every row.
int SalesData::update(QStringView table, const QVariantMap &values, const QList<Condition> &where,
                      const QList<Condition> &anyOf)
{
    Database &database = active();
    const auto def = database.tableDef(name(table));
    if (!def) {
        m_error = QStringLiteral("unknown table %1").arg(table);
        return -1;
    }
    QStringList sets, conds;
    QVariantList params;
    // Parameters are gathered in the order of the statement: the SET values, then `where`, then
    // `anyOf`. Moving one of these loops without its SQL part would bind values to the wrong
    // columns.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = def->indexOf(it.key());
        if (i < 0) {
            m_error = QStringLiteral("table %1 has no field %2").arg(def->name, it.key());
            return -1;
        }
        QVariant bound;
        database.bindValue(def->fields[i], db::normalizeValue(def->fields[i], it.value()), &bound);
        sets << Database::quote(def->fields[i].name) + u"=?"_qs;
        params << bound;
    }
    for (const Condition &w : where)
        if (!condition(database, *def, w, conds, params, &m_error))
            return -1;
    QStringList alternatives;
    for (const Condition &w : anyOf)
        if (!condition(database, *def, w, alternatives, params, &m_error))
            return -1;
    // AND binds tighter than OR, so the brackets are needed: a=1 with alternatives b=2 and c=3
    // gives a AND (b OR c); without them a row with c=3 would match whatever its a.
    if (!alternatives.isEmpty())
        conds << u'(' + alternatives.join(u" OR ") + u')';
    QSqlQuery q(database.sql());
    // An empty `values` leaves nothing after SET; the database rejects that and the call ends with
    // -1.
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Database::quote(def->name), sets.join(u", "));
    if (!conds.isEmpty())
        sql += u" WHERE "_qs + conds.join(u" AND ");
    if (!q.prepare(sql)) {
        m_error = q.lastError().text();
        return -1;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return -1;
    }
    // Zero is not a failure: the statement ran but changed no row. Callers should test for a
    // negative result.
    return q.numRowsAffected();
}

} // namespace qevra::touch
