/*
 * Fills the demo retail tables and builds the widget on which the retail goods buttons run.
 * seedRetail must have written its rows before showGoods or refreshLines can find goods names in
 * them. showGoods turns goods records into buttons that hold a reference to the host. The sale's
 * lines live in saleData and the texts of the totals in m_fields. refreshLines and setField copy
 * these into the table and the summary label, so the widgets hold display text only.
 */
#include "touch/tests/retailhost.h"
#include "touch/tests/demorows.h"
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qevra::touch::test {

using db::Database;

// Returns false once a row is refused. DemoRows then skips the later add calls, so a failure
// leaves the tables partly filled, with nothing rolled back.
bool seedRetail(Database &sales, Database &inventory, TableNames names)
{
    // Amounts are parsed from text, so no binary floating point value comes between the literal
    // and the stored decimal.
    auto dec = [](const char *v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); };
    DemoRows rows(sales, names);
    struct Item {
        const char *goodno, *barcode, *name, *price, *cost, *scost;
    };
    const Item items[] = {
        {"A001", "4710001", "白米", "200", "150", "140"},   {"A002", "4710002", "鮮奶", "90", "60", "55"},
        {"A003", "4710003", "蘋果", "100", "50", "45"},     {"A004", "4710004", "禮盒", "500", "300", "280"},
        {"A005", "4710005", "停賣茶葉", "300", "200", "190"}, {"A006", "4710006", "小湯匙", "10", "4", "3"},
        {"A007", "4710007", "果汁", "50", "20", "18"},
    };
    for (const Item &i : items)
        rows.add("goods", {{u"goodno"_qs, QString::fromLatin1(i.goodno)}, {u"gbarcode"_qs, QString::fromLatin1(i.barcode)},
                           {u"goodname"_qs, QString::fromUtf8(i.name)}, {u"listprice"_qs, dec(i.price)},
                           {u"cost"_qs, dec(i.cost)}, {u"scost"_qs, dec(i.scost)}, {u"quantity"_qs, dec("100")}});
    rows.add("goods", {{u"goodno"_qs, u"P001"_qs}, {u"goodname"_qs, u"點數兌換"_qs}, {u"listprice"_qs, dec("0")},
                       {u"pointtype"_qs, 3}, {u"pointqty"_qs, dec("50")}});
    rows.add("goods", {{u"goodno"_qs, u"T001"_qs}, {u"gbarcode"_qs, u"4719001"_qs}, {u"goodname"_qs, u"包廂"_qs},
                       {u"listprice"_qs, dec("300")}, {u"cost"_qs, dec("100")}, {u"scost"_qs, dec("90")},
                       {u"tunitqty"_qs, dec("90")}});
    rows.add("goods", {{u"goodno"_qs, u"W001"_qs}, {u"gbarcode"_qs, u"4718001"_qs}, {u"goodname"_qs, u"香蕉"_qs},
                       {u"spec"_qs, u"台灣"_qs}, {u"unit"_qs, u"串"_qs}, {u"wunit"_qs, u"公斤"_qs},
                       {u"wgprice"_qs, dec("60")}, {u"listprice"_qs, dec("60")}});
    rows.add("goods", {{u"goodno"_qs, u"S001"_qs}, {u"goodname"_qs, u"西裝修改"_qs}, {u"listprice"_qs, dec("150")},
                       {u"cost"_qs, dec("50")}, {u"scost"_qs, dec("40")}, {u"prmark"_qs, 1}});
    // The pkno values 3, 5 and 7 leave gaps, so a step's key differs from its position. M3 has an
    // empty mkspec. Each mkno needs its row in makei below, which holds the step's name.
    for (auto [key, mkno, spec] : {std::tuple{3, "M1", "袖長"}, std::tuple{5, "M2", "褲腳"}, std::tuple{7, "M3", ""}})
        rows.add("prbitem", {{u"goodno"_qs, u"S001"_qs}, {u"pkno"_qs, key}, {u"mkno"_qs, QString::fromLatin1(mkno)},
                             {u"mkspec"_qs, QString::fromUtf8(spec)}});
    for (auto [mkno, name] : {std::pair{"M1", "改短"}, std::pair{"M2", "收邊"}, std::pair{"M3", "熨燙"}})
        rows.add("makei", {{u"mkno"_qs, QString::fromLatin1(mkno)}, {u"mkname"_qs, QString::fromUtf8(name)}});
    rows.add("ctm", {{u"ctmno"_qs, u"C01"_qs}, {u"outside"_qs, 2}, {u"discrate"_qs, dec("90")}});
    // The gift box is spread over two databases: this row goes to the sales side, while its
    // content, 2 of A006 for A004, goes to the inventory side.
    rows.add("bom", {{u"bomno"_qs, u"A004"_qs}, {u"prodno"_qs, u"A004"_qs}});
    const QString bitem = names == TableNames::Server ? inventoryServerName(u"bitem") : u"bitem"_qs;
    // DemoRows writes to the sales database only, so this insert is made directly and its result
    // merged into rows.ok. Because && stops early, it is not tried after an earlier refusal.
    rows.ok = rows.ok && inventory.insertRow(bitem, {{u"prodno"_qs, u"A004"_qs}, {u"goodno"_qs, u"A006"_qs},
                                                     {u"bomqty"_qs, dec("2")}, {u"line_no"_qs, 1}}) != 0;
    return rows.ok;
}

// The lambda reads the member each time it is called, so a test can switch server mode after
// construction. It needs this-> because the constructor's parameter server hides the member.
RetailHost::RetailHost(Database &local, Database &inventory, Database *server, QWidget *parent)
    : QWidget(parent), m_data(local, server, [this] { return this->server; })
{
    m_data.setInventory(&inventory);
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    m_goods = new QGridLayout(panel);
    m_goods->setSpacing(4);
    layout->addWidget(panel);
    m_lines = new QTableWidget(0, 6, this);
    m_lines->setHorizontalHeaderLabels({u"序"_qs, u"品號"_qs, u"品名"_qs, u"數量"_qs, u"單價"_qs, u"類"_qs});
    m_lines->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_lines);
    m_summary = new QLabel(this);
    layout->addWidget(m_summary);
    settingsStore.set(u'm', 264, u"200"_qs);
}

void RetailHost::setField(Field f, const QString &text)
{
    // Store first: the label is rebuilt through field(), which would otherwise return the old
    // text. A field not yet set reads as an empty string.
    m_fields.insert(int(f), text);
    m_summary->setText(u"數量 %1   金額 %2   稅 %3   合計 %4"_qs.arg(field(Field::RetailQuantity), field(Field::Amount),
                                                              field(Field::Tax), field(Field::Total)));
}

void RetailHost::refreshLines()
{
    m_lines->setRowCount(int(saleData.lines.size()));
    for (int r = 0; r < saleData.lines.size(); ++r) {
        const SaleLine &l = saleData.lines[r];
        const Decimals dec = settingsStore.decimals();
        QString name = l.goodname2;
        // The goods record's name replaces goodname2. If the query fails or finds no row, the line
        // keeps its own name.
        if (auto row = m_data.selectLocal(u"goods", {{u"goodno"_qs, u"="_qs, l.goodno}}); row && !row->eof())
            name = row->text(u"goodname").trimmed();
        const QStringList cells{l.line_no.toString(0), l.goodno, name, l.tradeqty.toString(dec.qty),
                                l.saleprice.toString(dec.pri), l.okind};
        // The table takes ownership of the new item and deletes the one it replaces, so repeated
        // refreshes do not leak.
        for (int c = 0; c < cells.size(); ++c)
            m_lines->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

bool RetailHost::showGoods(const QList<std::pair<QString, RetailGoodsButton::Kind>> &goods)
{
    // Deleting the old buttons also takes them out of the grid. Pointers got earlier from
    // goodsButton are invalid after this call.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const auto &[goodno, kind] : goods) {
        auto row = m_data.selectLocal(u"goods", {{u"goodno"_qs, u"="_qs, goodno}});
        // A failed query stops the fill, and the buttons made so far stay on the panel.
        if (!row)
            return false;
        auto *b = new RetailGoodsButton(*this, kind, m_goods->parentWidget());
        RetailGoodsProperties p;
        // A number without a record still gets a button, with default properties, so indexes keep
        // matching the list passed in.
        if (!row->eof()) {
            p.pgoodno = goodno;
            p.pgoodname = row->text(u"goodname").trimmed();
            p.pprice = Decimal::fromVariant(row->value(u"listprice"));
            p.ppath = row->text(u"photopath").trimmed();
            p.ppoint = Decimal::fromVariant(row->value(u"pointqty"));
            p.ptunitqty = Decimal::fromVariant(row->value(u"tunitqty"));
        }
        b->setProperties(p);
        b->setFixedSize(120, 110);
        b->refresh();
        // The count before appending gives the place, eight to a row: the ninth button has size 8,
        // so row 1, column 0.
        m_goods->addWidget(b, int(m_buttons.size()) / 8, int(m_buttons.size()) % 8);
        m_buttons << b;
    }
    return true;
}

} // namespace qevra::touch::test
