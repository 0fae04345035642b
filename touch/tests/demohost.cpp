#include "touch/tests/demohost.h"
#include "testsupport/testenv.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qevra::touch::test {

using db::ConnectionSettings;
using db::Database;

bool SalesDatabases::open(bool withServer)
{
    local = Database::open(ConnectionSettings::sqlite(qevra::test::freshDir(u"touch"_qs) + u"/sales.db"_qs), &error);
    if (!local || !createSalesTables(*local, TableNames::Local))
        return false;
    inventory = Database::open(ConnectionSettings::sqlite(qevra::test::freshDir(u"touch"_qs) + u"/stock.db"_qs), &error);
    if (!inventory || !createInventoryTables(*inventory, TableNames::Local))
        return false;
    if (withServer) {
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
    if (server)
        server->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::quote(schema)));
}

bool seedMenu(Database &database, TableNames names)
{
    auto n = [names](const char *t) {
        const QString s = QString::fromLatin1(t);
        return names == TableNames::Server ? serverName(s) : s;
    };
    auto dec = [](const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); };
    bool ok = true;
    auto add = [&](const char *table, const QVariantMap &values) { ok = ok && database.insertRow(n(table), values) != 0; };
    add("tsmenu", {{u"tsmno"_qs, u"M1"_qs}, {u"tsmname"_qs, u"午餐"_qs}, {u"tindex"_qs, dec("1")}, {u"showmk"_qs, dec("1")}});
    add("tsmenu", {{u"tsmno"_qs, u"M2"_qs}, {u"tsmname"_qs, u"飲料"_qs}, {u"tindex"_qs, dec("2")}, {u"showmk"_qs, dec("1")}});
    add("tsmmk", {{u"tsmno"_qs, u"M1"_qs}, {u"pkno"_qs, dec("1")}, {u"line_no"_qs, dec("1")}, {u"mkdname"_qs, u"麵食"_qs}});
    add("tsmmk", {{u"tsmno"_qs, u"M1"_qs}, {u"pkno"_qs, dec("2")}, {u"line_no"_qs, dec("2")}, {u"mkdname"_qs, u"套餐"_qs}});
    struct Dish {
        const char *menu;
        int kind, key;
        const char *goodno, *name, *price;
        int stop;
    };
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
        add("tsmmg", {{u"tsmno"_qs, QString::fromLatin1(d.menu)}, {u"kpkno"_qs, d.kind}, {u"pkno"_qs, d.key},
                      {u"line_no"_qs, ++line}, {u"goodno"_qs, QString::fromLatin1(d.goodno)},
                      {u"goodname2"_qs, QString::fromUtf8(d.name)}, {u"listprice"_qs, dec(d.price)},
                      {u"cost"_qs, dec("30")}, {u"stopmark"_qs, d.stop}});
        add("goods", {{u"goodno"_qs, QString::fromLatin1(d.goodno)}, {u"goodname"_qs, QString::fromUtf8(d.name)},
                      {u"listprice"_qs, dec(d.price)}, {u"cost"_qs, dec("35")}, {u"scost"_qs, dec("33")}});
    }
    add("ctm", {{u"ctmno"_qs, u"C01"_qs}, {u"discrate"_qs, dec("90")}});
    return ok;
}

namespace {

// A plain caption button for the demo's menus and categories.
class CaptionButton : public QPushButton, public PanelButton {
public:
    using QPushButton::QPushButton;
    void clearButton() override { setText({}); }
    void setLook(const Look &) override {}
};

} // namespace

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
    auto caption = [](int, QWidget *p) -> QWidget * {
        auto *b = new CaptionButton(p);
        b->setMinimumHeight(44);
        return b;
    };
    m_menus = new PanelWidget(u"mbtn"_qs, 6, 6, caption, this);
    m_kinds = new PanelWidget(u"kbtn"_qs, 6, 6, caption, this);
    m_goods = new PanelWidget(u"gbtn"_qs, 9, 3, [this](int, QWidget *p) -> QWidget * {
        auto *b = new GoodsMenuButton(*this, p);
        b->setMinimumSize(130, 80);
        return b;
    }, this);
    connect(m_goods->pager(), &PagerWidget::nextClicked, this, [this] { nextGoods(); });
    connect(m_goods->pager(), &PagerWidget::backClicked, this, [this] { backGoods(); });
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
    setField(Field::InvoiceKind, u"二聯"_qs);
    setField(Field::Tax, u"0"_qs);
}

DemoHost::~DemoHost() = default;

void DemoHost::setField(Field f, const QString &text)
{
    m_fields.insert(int(f), text);
    // The tax shown is what the total adds to the amount.
    const Decimal tax = Decimal::fromString(field(Field::Total)) - Decimal::fromString(field(Field::Amount));
    m_summary->setText(QStringLiteral("筆數 %1　數量 %2　金額 %3　稅 %4　合計 %5")
                           .arg(field(Field::LineCount), field(Field::QuantityTotal), field(Field::Amount),
                                tax.toString(settingsStore.decimals().amo), field(Field::Total)));
}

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

SizeTasteChoice DemoHost::chooseSizeAndTaste(const ChoiceRequest &r)
{
    requests << r;
    return onSizeTaste ? onSizeTaste(r) : SizeTasteChoice{};
}

SetMealChoice DemoHost::chooseSetMeal(const ChoiceRequest &r)
{
    requests << r;
    return onSetMeal ? onSetMeal(r) : SetMealChoice{};
}

RowSource DemoHost::goodsRows() const
{
    return {u"tsmmg"_qs, {{u"tsmno"_qs, u"="_qs, m_menu}, {u"kpkno"_qs, u"="_qs, m_kind}}, {u"line_no"_qs}};
}

void DemoHost::fillGoods(int number, const db::Cursor &row)
{
    auto *b = goodsButton(number);
    GoodsItem item{row.text(u"goodno"), row.text(u"goodname2"), Decimal::fromVariant(row.value(u"listprice")),
                   row.text(u"tsmno"), Decimal::fromVariant(row.value(u"kpkno")),
                   Decimal::fromVariant(row.value(u"pkno"))};
    b->setLook(lookB(looks(), looks().goodsColor, 0, {}, 0));
    b->setItem(item);
}

bool DemoHost::showGoods(const QString &menu, int kind)
{
    m_menu = menu;
    m_kind = kind;
    PanelEngine engine(m_data);
    return engine.fillFirst(*m_goods, pages(u"goodctn"_qs), goodsRows(), 3,
                            [this](int n, const db::Cursor &c) { fillGoods(n, c); });
}

bool DemoHost::nextGoods()
{
    PanelEngine engine(m_data);
    return engine.next(*m_goods, pages(u"goodctn"_qs), goodsRows(),
                       [this](int n, const db::Cursor &c) { fillGoods(n, c); });
}

bool DemoHost::backGoods()
{
    PanelEngine engine(m_data);
    return engine.back(*m_goods, pages(u"goodctn"_qs), goodsRows(),
                       [this](int n, const db::Cursor &c) { fillGoods(n, c); });
}

GoodsMenuButton *DemoHost::goodsButton(int number) const
{
    return static_cast<GoodsMenuButton *>(m_goods->button(number));
}

void DemoHost::showMenus()
{
    auto menus = m_data.select(u"tsmenu", {}, {u"tindex"_qs});
    int i = 0;
    for (menus->first(); menus && !menus->eof() && i < 5; menus->skip()) {
        auto *b = static_cast<QPushButton *>(m_menus->button(++i));
        b->setText(menus->text(u"tsmname"));
        b->show();
    }
    auto kinds = m_data.select(u"tsmmk", {{u"tsmno"_qs, u"="_qs, u"M1"_qs}}, {u"line_no"_qs});
    i = 0;
    for (kinds->first(); kinds && !kinds->eof() && i < 5; kinds->skip()) {
        auto *b = static_cast<QPushButton *>(m_kinds->button(++i));
        b->setText(kinds->text(u"mkdname"));
        b->show();
    }
    for (int k = i + 1; k <= 6; ++k)
        m_kinds->button(k)->hide();
}

void DemoHost::addTable(QWidget *table, int row, int column) { m_tables->addWidget(table, row, column); }

DefaultLooks DemoHost::looks() const
{
    DefaultLooks d;
    d.goodsColor = 0xE0F0FF; // BGR as the rows store it: a light cream
    return d;
}

static QString keyName(const Decimal &key) { return key.round(0).toString(0); }

TableButtonState *DemoHost::find(const Decimal &key)
{
    auto it = m_tableStates.find(keyName(key));
    return it == m_tableStates.end() ? nullptr : it->second.get();
}

TableButtonState *DemoHost::add(const Decimal &key)
{
    auto state = std::make_unique<TableButtonState>();
    state->ppkno = key;
    TableButtonState *raw = state.get();
    m_tableStates[keyName(key)] = std::move(state);
    auto *b = new TableButton(*this, *raw, areaStateTables, this);
    const int n = int(m_tableButtons.size());
    m_tableButtons[keyName(key)] = b;
    m_tables->addWidget(b, n / 3, n % 3);
    return raw;
}

void DemoHost::remove(const Decimal &key)
{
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
        const QString intime = rows->text(u"intime");
        if (!intime.trimmed().isEmpty())
            TableTouch::showTimeBar(*this, *b, intime, b->pusetime, Decimal::fromVariant(rows->value(u"prncond")));
        changed(key);
    }
    return true;
}

} // namespace qevra::touch::test
