/*
 * Sets up databases with a small menu and a real window that plays the sales host, so touch code
 * can run against working panels, lines and fields. The databases must be open and seeded before
 * showMenus() finds its menu. Touch classes write fields, lines and table states back through the
 * host's methods, which redraw the summary label, the line list and the table buttons. When a dish
 * needs a choice, the host logs the request and answers from a DemoChooser handed to a callback,
 * or from a callback that gives the choice directly.
 */
#include "touch/tests/demohost.h"
#include "testsupport/testenv.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qevra::touch::test {

using db::ConnectionSettings;
using db::Database;

// Sales and stock are two SQLite files locally, but share one schema on the server, which is
// opened only on request. Stops with false at the first step that fails.
bool SalesDatabases::open(bool withServer)
{
    local = Database::open(ConnectionSettings::sqlite(qevra::test::freshDir(u"touch"_qs) + u"/sales.db"_qs), &error);
    if (!local || !createSalesTables(*local, TableNames::Local))
        return false;
    inventory = Database::open(ConnectionSettings::sqlite(qevra::test::freshDir(u"touch"_qs) + u"/stock.db"_qs), &error);
    if (!inventory || !createInventoryTables(*inventory, TableNames::Local))
        return false;
    if (withServer) {
        // The random number keeps runs on the same server out of each other's tables. The name is
        // kept in a member because the destructor needs it to drop the schema.
        schema = QStringLiteral("touch_%1").arg(QRandomGenerator::global()->generate());
        server = Database::open(ConnectionSettings::postgresql(qevra::test::postgresConnection(), schema), &error);
        if (!server)
            return false;
        if (!createSalesTables(*server, TableNames::Server) || !createInventoryTables(*server, TableNames::Server)) {
            error = server->lastError();
            return false;
        }
    }
    return true;
}

SalesDatabases::~SalesDatabases()
{
    // The connection is still open here, as members are destroyed only after the body. CASCADE is
    // needed because the schema still holds its tables.
    if (server)
        server->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(schema)));
}

bool seedMenu(Database &database, TableNames names)
{
    auto dec = [](const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); };
    DemoRows rows(database, names);
    rows.add("tsmenu", {{u"tsmno"_qs, u"M1"_qs}, {u"tsmname"_qs, u"午餐"_qs}, {u"tindex"_qs, dec("1")}, {u"showmk"_qs, dec("1")}});
    rows.add("tsmenu", {{u"tsmno"_qs, u"M2"_qs}, {u"tsmname"_qs, u"飲料"_qs}, {u"tindex"_qs, dec("2")}, {u"showmk"_qs, dec("1")}});
    rows.add("tsmmk", {{u"tsmno"_qs, u"M1"_qs}, {u"pkno"_qs, dec("1")}, {u"line_no"_qs, dec("1")}, {u"mkdname"_qs, u"麵食"_qs}});
    rows.add("tsmmk", {{u"tsmno"_qs, u"M1"_qs}, {u"pkno"_qs, dec("2")}, {u"line_no"_qs, dec("2")}, {u"mkdname"_qs, u"套餐"_qs}});
    struct Dish {
        const char *menu;
        int kind, key;
        const char *goodno, *name, *price;
        int stop;
    };
    // M1 has ten dishes, all in its first category, so the second stays empty; N009 alone has
    // stopmark 1. M2 has one dish and no category row.
    const Dish dishes[] = {
        {"M1", 1, 1, "N001", "牛肉麵", "120", 0}, {"M1", 1, 2, "N002", "陽春麵", "60", 0},
        {"M1", 1, 3, "N003", "炸醬麵", "80", 0},  {"M1", 1, 4, "N004", "餛飩麵", "90", 0},
        {"M1", 1, 5, "N005", "榨菜肉絲麵", "95", 0}, {"M1", 1, 6, "N006", "麻醬麵", "70", 0},
        {"M1", 1, 7, "N007", "酸辣湯麵", "85", 0}, {"M1", 1, 8, "N008", "蕃茄牛肉麵", "150", 0},
        {"M1", 1, 9, "N009", "擔仔麵", "65", 1},  {"M1", 1, 10, "N010", "排骨麵", "110", 0},
        {"M2", 1, 1, "D001", "紅茶", "30", 0},
    };
    int line = 0;
    for (const Dish &d : dishes) {
        rows.add("tsmmg", {{u"tsmno"_qs, QString::fromLatin1(d.menu)}, {u"kpkno"_qs, d.kind}, {u"pkno"_qs, d.key},
                           {u"line_no"_qs, ++line}, {u"goodno"_qs, QString::fromLatin1(d.goodno)},
                           {u"goodname2"_qs, QString::fromUtf8(d.name)}, {u"listprice"_qs, dec(d.price)},
                           {u"cost"_qs, dec("30")}, {u"stopmark"_qs, d.stop}});
        // Cost differs by source, 30 in tsmmg against cost 35 and scost 33 here, so a result shows
        // which one was read.
        rows.add("goods", {{u"goodno"_qs, QString::fromLatin1(d.goodno)}, {u"goodname"_qs, QString::fromUtf8(d.name)},
                           {u"listprice"_qs, dec(d.price)}, {u"cost"_qs, dec("35")}, {u"scost"_qs, dec("33")}});
    }
    rows.add("ctm", {{u"ctmno"_qs, u"C01"_qs}, {u"discrate"_qs, dec("90")}});
    return rows.ok;
}


// The lambda reads the member server each time it is called, not the parameter of the same name,
// so a later change of the member takes effect at the next call.
DemoHost::DemoHost(Database &local, Database *server, QWidget *parent)
    : QWidget(parent), m_data(local, server, [this] { return this->server; })
{
    registerSalesTables(local, TableNames::Local);
    if (server)
        registerSalesTables(*server, TableNames::Server);
    setWindowTitle(u"點餐"_qs);
    auto *grid = new QGridLayout(this);
    auto box = [this](const QString &title, QWidget *inner) {
        auto *g = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(g);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(inner);
        return g;
    };
    // kind is captured by value, because the factory returned here is used after this call has
    // ended.
    auto caption = [this](MenuButton::Kind kind) {
        return [this, kind](int, QWidget *p) -> QWidget * {
            auto *b = new MenuButton(*this, kind, p);
            b->setMinimumHeight(44);
            return b;
        };
    };
    m_menus = new PanelWidget(u"mbtn"_qs, 6, 6, caption(MenuButton::Menu), this);
    m_kinds = new PanelWidget(u"kbtn"_qs, 6, 6, caption(MenuButton::Category), this);
    m_goods = new PanelWidget(u"gbtn"_qs, 9, 3, [this](int, QWidget *p) -> QWidget * {
        auto *b = new GoodsMenuButton(*this, p);
        b->setMinimumSize(130, 80);
        return b;
    }, this);
    for (PanelWidget *p : {m_menus, m_kinds, m_goods})
        connectMenuPager(p->pager(), *this);
    m_lines = new QTableWidget(0, 4, this);
    m_lines->setHorizontalHeaderLabels({u"品名"_qs, u"數量"_qs, u"單價"_qs, u"金額"_qs});
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lines->verticalHeader()->hide();
    m_summary = new QLabel(this);
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = m_summary->font();
    big.setPointSize(16);
    big.setBold(true);
    m_summary->setFont(big);
    auto *tables = new QWidget(this);
    m_tables = new QGridLayout(tables);
    grid->addWidget(box(u"菜單"_qs, m_menus), 0, 0);
    grid->addWidget(box(u"類別"_qs, m_kinds), 1, 0);
    grid->addWidget(box(u"商品"_qs, m_goods), 2, 0);
    grid->addWidget(box(u"桌位"_qs, tables), 0, 1, 2, 1);
    auto *right = new QWidget(this);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(m_lines, 1);
    rl->addWidget(m_summary);
    grid->addWidget(box(u"點餐明細"_qs, right), 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(2, 1);
    // These come last because setField() writes to m_summary, which must exist by then. TasteTouch
    // reads both fields back to work out the tax.
    setField(Field::InvoiceKind, u"二聯"_qs);
    setField(Field::Tax, u"0"_qs);
}

DemoHost::~DemoHost() = default;

// Each field set redraws the whole summary. The tax settles only when Amount and Total are both in
// place: 200 and 210 show a tax of 10.
void DemoHost::setField(Field f, const QString &text)
{
    m_fields.insert(int(f), text);
    // The tax shown is what the total adds to the amount.
    const Decimal tax = Decimal::fromString(field(Field::Total)) - Decimal::fromString(field(Field::Amount));
    m_summary->setText(QStringLiteral("筆數 %1　數量 %2　金額 %3　稅 %4　合計 %5")
                           .arg(field(Field::LineCount), field(Field::QuantityTotal), field(Field::Amount),
                                tax.toString(settingsStore.decimals().amo), field(Field::Total)));
}

// Rebuilds the rows from the sale; setItem() owns the new item and deletes the one it replaces.
// Amounts are rounded line by line: 2 at 130 show 260.
void DemoHost::refreshLines()
{
    const Decimals dec = settingsStore.decimals();
    m_lines->setRowCount(int(saleData.lines.size()));
    for (int i = 0; i < saleData.lines.size(); ++i) {
        const SaleLine &l = saleData.lines[i];
        const QStringList cells{l.goodname2 + (l.rem.isEmpty() ? QString() : u" ("_qs + l.rem + u')'),
                                l.tradeqty.toString(dec.qty), l.saleprice.toString(dec.pri),
                                (l.tradeqty * l.saleprice).round(dec.amo).toString(dec.amo)};
        for (int c = 0; c < cells.size(); ++c)
            m_lines->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (saleData.current >= 0)
        m_lines->selectRow(saleData.current);
}

// menuctn is also the name the taste pager asks for; here it gives the menu panel.
PanelView *DemoHost::panel(QStringView name)
{
    if (name == u"menuctn")
        return m_menus;
    if (name == u"kindctn")
        return m_kinds;
    if (name == u"goodctn")
        return m_goods;
    return nullptr;
}

// The request is logged first, however it is answered. With inChooser set, its return value is the
// confirmation; if open() fails it is not called and the memo is read with false. Otherwise
// onSizeTaste answers, or a default choice is returned.
SizeTasteChoice DemoHost::chooseSizeAndTaste(const ChoiceRequest &r)
{
    requests << r;
    if (inChooser) {
        DemoChooser w(*this, r, Chooser::SizeTaste);
        const bool ok = w.open() && inChooser(w);
        return w.chooser.memo.sizeTaste(ok);
    }
    return onSizeTaste ? onSizeTaste(r) : SizeTasteChoice{};
}

SetMealChoice DemoHost::chooseSetMeal(const ChoiceRequest &r)
{
    requests << r;
    if (inChooser) {
        DemoChooser w(*this, r, Chooser::SetMeal);
        const bool ok = w.open() && inChooser(w);
        return w.chooser.memo.setMeal(ok);
    }
    return onSetMeal ? onSetMeal(r) : SetMealChoice{};
}

DemoChooser::DemoChooser(SalesHost &host, const ChoiceRequest &request, Chooser::Kind kind, QWidget *parent)
    : QWidget(parent), chooser(host, request, kind)
{
    const bool tastes = kind == Chooser::SizeTaste;
    setWindowTitle(tastes ? u"規格口味"_qs : u"套餐"_qs);
    auto *grid = new QGridLayout(this);
    auto box = [this](const QString &title, QWidget *inner) {
        auto *g = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(g);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(inner);
        return g;
    };
    auto choice = [this, &host](int, QWidget *p) -> QWidget * {
        auto *b = new ChoiceButton(chooser, host, p);
        b->setMinimumSize(120, 64);
        connect(b, &ChoiceButton::touched, this, &DemoChooser::showSummary);
        return b;
    };
    int row = 0;
    if (tastes) {
        sizes = new PanelWidget(u"gbtns"_qs, 4, 4, choice, this);
        grid->addWidget(box(u"規格"_qs, sizes), row++, 0, 1, 2);
    }
    groups = new PanelWidget(tastes ? u"gbtno"_qs : u"gbtnp"_qs, 4, 4, [this, tastes](int, QWidget *p) -> QWidget * {
        // The casts give both branches one type, which the conditional operator needs.
        QWidget *b = tastes ? static_cast<QWidget *>(new TasteGroupButton(chooser, p))
                            : static_cast<QWidget *>(new SetMealGroupButton(chooser, p));
        b->setMinimumSize(110, 50);
        return b;
    }, this);
    items = new PanelWidget(tastes ? u"gbtnoi"_qs : u"gbtnpi"_qs, 8, 4, choice, this);
    grid->addWidget(box(tastes ? u"口味群組"_qs : u"套餐群組"_qs, groups), row++, 0, 1, 2);
    grid->addWidget(box(tastes ? u"口味"_qs : u"餐點"_qs, items), row++, 0, 1, 2);
    const QStringList labels = tastes ? QStringList{u"規格"_qs, u"口味"_qs, u"規格價"_qs, u"口味加價"_qs}
                                      : QStringList{u"套餐"_qs, u""_qs, u"加價"_qs, u""_qs};
    // Two boxes to a row: after the three panels of a taste choice row is 3, so they land in rows
    // 3 and 4. A set meal has no label for the second and fourth; those are hidden but still made,
    // as showSummary() writes to all four.
    for (int i = 0; i < 4; ++i) {
        stextbox[i] = new QLineEdit(this);
        stextbox[i]->setObjectName(u"stextbox"_qs + QString::number(i + 1));
        stextbox[i]->setReadOnly(true);
        if (!labels[i].isEmpty())
            grid->addWidget(box(labels[i], stextbox[i]), row + i / 2, i % 2);
        else
            stextbox[i]->hide();
    }
    // Has to come before open(), whose fills go to these panels.
    chooser.setPanels(sizes, groups, items);
    connect(groups->pager(), &PagerWidget::nextClicked, this, [this](int m) { chooser.next(m); showSummary(); });
    connect(groups->pager(), &PagerWidget::backClicked, this, [this](int m) { chooser.back(m); showSummary(); });
    connect(items->pager(), &PagerWidget::nextClicked, this, [this](int m) { chooser.next(m); showSummary(); });
    connect(items->pager(), &PagerWidget::backClicked, this, [this](int m) { chooser.back(m); showSummary(); });
}

// The order matters: the groups must be on their buttons before button 1 can tell which items to
// show. If it has no group, no items are filled and the result is still true.
bool DemoChooser::open()
{
    if (!chooser.fillSizes() || !chooser.fillGroups())
        return false;
    if (auto *first = dynamic_cast<GroupSlot *>(groups->panelButton(1)); first && !first->group().ptsgsno.isEmpty())
        if (!chooser.fillItems(first->group().ptsgsno))
            return false;
    showSummary();
    return true;
}

void DemoChooser::showSummary()
{
    for (int i = 0; i < 4; ++i)
        stextbox[i]->setText(chooser.summary[i]);
}

bool DemoHost::showGoods(const QString &menu, int kind) { return MenuPanels(*this).touchKind(menu, kind); }

bool DemoHost::nextGoods() { return MenuPanels(*this).next(3); }

bool DemoHost::backGoods() { return MenuPanels(*this).back(3); }

GoodsMenuButton *DemoHost::goodsButton(int number) const
{
    return static_cast<GoodsMenuButton *>(m_goods->button(number));
}

// Counts on the menu M1 from seedMenu().
void DemoHost::showMenus()
{
    MenuPanels panels(*this);
    panels.fillMenus();
    panels.touchMenu(u"M1"_qs);
}

void DemoHost::addTable(QWidget *table, int row, int column) { m_tables->addWidget(table, row, column); }

DefaultLooks DemoHost::looks() const
{
    DefaultLooks d;
    d.goodsColor = 0xE0F0FF; // BGR as the rows store it: a light cream
    return d;
}

// The map key of a table. Rounding makes 7 and 7.00 the same entry, so keys have to be whole
// numbers to stay apart.
static QString keyName(const Decimal &key) { return key.round(0).toString(0); }

TableButtonState *DemoHost::find(const Decimal &key)
{
    auto it = m_tableStates.find(keyName(key));
    return it == m_tableStates.end() ? nullptr : it->second.get();
}

// Expects a key not in use, which loadTables() checks with find(): replacing a state frees the one
// an older button still refers to. The state lives on the heap, so raw stays valid as the map
// grows.
TableButtonState *DemoHost::add(const Decimal &key)
{
    auto state = std::make_unique<TableButtonState>();
    state->ppkno = key;
    TableButtonState *raw = state.get();
    m_tableStates[keyName(key)] = std::move(state);
    auto *b = new TableButton(*this, *raw, areaStateTables, this);
    // Counted before the new button goes in, three to a row: the fifth table has n 4 and lands in
    // row 1, column 1.
    const int n = int(m_tableButtons.size());
    m_tableButtons[keyName(key)] = b;
    m_tables->addWidget(b, n / 3, n % 3);
    return raw;
}

void DemoHost::remove(const Decimal &key)
{
    // The button goes first, since it holds a reference to the state erased below. Pointers that
    // find() gave for this key end here.
    if (auto it = m_tableButtons.find(keyName(key)); it != m_tableButtons.end()) {
        delete it->second;
        m_tableButtons.erase(it);
    }
    m_tableStates.erase(keyName(key));
}

void DemoHost::changed(const Decimal &key)
{
    if (TableButton *b = tableButton(key))
        b->sync();
}

TableButton *DemoHost::tableButton(const Decimal &key) const
{
    auto it = m_tableButtons.find(keyName(key));
    return it == m_tableButtons.end() ? nullptr : it->second;
}

// A key already known keeps its state object, button and place, so loading again only updates
// them. Nothing is removed: buttons of an area loaded before stay.
bool DemoHost::loadTables(const QString &area)
{
    tableModes().pnowareano = area;
    auto rows = m_data.select(u"tstable", {{u"areano"_qs, u"="_qs, area}}, {u"line_no"_qs});
    if (!rows)
        return false;
    for (rows->first(); !rows->eof(); rows->skip()) {
        const Decimal key = Decimal::fromVariant(rows->value(u"pkno"));
        TableButtonState *b = find(key) ? find(key) : add(key);
        b->pnowtableno = rows->text(u"tableno");
        b->tbname = rows->text(u"tableno") + rows->text(u"tablename");
        b->pusetime = Decimal::fromVariant(rows->value(u"usetime"));
        b->ptablebind = Decimal::fromVariant(rows->value(u"tablebind")).toLongLong();
        b->width = 120;
        b->height = 90;
        b->curvature = Decimal::fromVariant(rows->value(u"tbtype")).toLongLong();
        TableTouch::showState(*this, *b, *rows);
        // A blank intime gives nothing to measure, so the time bar is worked out only for a seated
        // time.
        const QString intime = rows->text(u"intime");
        if (!intime.trimmed().isEmpty())
            TableTouch::showTimeBar(*this, *b, intime, b->pusetime, Decimal::fromVariant(rows->value(u"prncond")));
        // Called last, so that the button is redrawn from the complete state.
        changed(key);
    }
    return true;
}

} // namespace qevra::touch::test
