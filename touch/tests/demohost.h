#pragma once
// The demo restaurant screen: a small host of the touch classes with menu,
// category, goods and table panels, the sale's lines and its totals. The
// tests drive the classes through it; its dialogs answer from scripts.
#include "database/database.h"
#include "touch/chooser.h"
#include "touch/gmenubtn.h"
#include "touch/menubtn.h"
#include "touch/host.h"
#include "touch/panels.h"
#include "touch/tablebtn.h"
#include <map>
#include "touch/tests/demorows.h"
#include "touch/tests/fakes.h"
#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;
class QGridLayout;

namespace qevra::touch::test {

// A decimal from its text, bare or as a value to store.
inline Decimal d(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }
inline QVariant dv(const char *s) { return QVariant::fromValue(d(s)); }

// A local sales database on SQLite and, when asked, the server's tables on
// PostgreSQL in a schema of their own.
struct SalesDatabases {
    std::unique_ptr<db::Database> local;
    std::unique_ptr<db::Database> server;
    std::unique_ptr<db::Database> inventory; // the retail tables of the inventory database
    QString error;
    bool open(bool withServer);
    ~SalesDatabases();
    QString schema;
};

// The demo menu: two menus, categories, goods with prices, a stopped dish.
bool seedMenu(db::Database &database, TableNames names);

// The demo chooser window (size and taste, or set meal): sizes, groups and
// items panels and the four summary boxes.
class DemoChooser : public QWidget {
public:
    DemoChooser(SalesHost &host, const ChoiceRequest &request, Chooser::Kind kind, QWidget *parent = nullptr);
    Chooser chooser;
    PanelWidget *sizes = nullptr, *groups, *items;
    QLineEdit *stextbox[4];
    // The window's first pages, the first group's items shown.
    bool open();
    ChoiceButton *size(int n) const { return static_cast<ChoiceButton *>(sizes->button(n)); }
    ChoiceButton *item(int n) const { return static_cast<ChoiceButton *>(items->button(n)); }
    ui::GroupButtonBase *group(int n) const { return static_cast<ui::GroupButtonBase *>(groups->button(n)); }
    void showSummary();
};

class DemoHost : public QWidget, public SalesHost, public TablePanel {
public:
    DemoHost(db::Database &local, db::Database *server, QWidget *parent = nullptr);
    ~DemoHost() override;

    bool server = false;
    MemorySettings settingsStore;
    Sale saleData;
    RecordingPort pole, price;
    QDate day = QDate(2026, 12, 26);
    QTime time = QTime(12, 0);
    int keypadOpened = 0;
    bool isMobile = false;
    std::function<SizeTasteChoice(const ChoiceRequest &)> onSizeTaste;
    std::function<SetMealChoice(const ChoiceRequest &)> onSetMeal;
    std::function<AddOnChoice(const AddOnOffer &)> onAddOn;
    std::function<void(QList<ComboRow> &)> onCombination;
    QList<ChoiceRequest> requests;
    // When set, the choosers open as demo windows the script works in.
    std::function<bool(DemoChooser &)> inChooser;
    QList<Decimal> quantities;   // answers of the item quantity dialog
    std::function<FlavorChoice(const FlavorRequest &)> onFlavors;
    QList<FlavorRequest> flavorRequests;
    FlavorChoice chooseFlavors(const FlavorRequest &r) override
    {
        flavorRequests << r;
        return onFlavors ? onFlavors(r) : FlavorChoice{};
    }
    QList<Decimal> setMenuQuantities; // answers of the set-menu item quantity dialog
    Decimal askQuantity(const Decimal &) override
    {
        return setMenuQuantities.isEmpty() ? Decimal() : setMenuQuantities.takeFirst();
    }
    FakeScale scaleDevice;
    Scale *scale() override { return &scaleDevice; }
    Decimal chooseItemQuantity(bool, const Decimal &current) override
    {
        return quantities.isEmpty() ? current : quantities.takeFirst();
    }

    bool serverMode() const override { return server; }
    const TouchSettings &settings() const override { return settingsStore; }
    SalesData &data() override { return m_data; }
    Sale &sale() override { return saleData; }
    QString field(Field f) const override { return m_fields.value(int(f)); }
    void setField(Field f, const QString &text) override;
    void refreshLines() override;
    void openQuantityKeypad() override { ++keypadOpened; }
    PanelView *panel(QStringView name) override;
    bool mobile() const override { return isMobile; }
    QDate today() const override { return day; }
    QTime now() const override { return time; }
    SerialPort *poleDisplay() override { return &pole; }
    SerialPort *priceDisplay() override { return &price; }
    SizeTasteChoice chooseSizeAndTaste(const ChoiceRequest &r) override;
    SetMealChoice chooseSetMeal(const ChoiceRequest &r) override;
    AddOnChoice chooseAddOn(const AddOnOffer &o) override { return onAddOn ? onAddOn(o) : AddOnChoice{}; }
    void chooseCombination(const QString &, const Decimal &, QList<ComboRow> &rows) override
    {
        if (onCombination)
            onCombination(rows);
    }

    // Tables.
    QString terminal = u"T1"_qs;
    bool areaStateTables = false; // kvtablebtn buttons
    RecordingStarter starter;
    ProgramStarter *programStarter() override { return &starter; }
    QString secondScreenProgram() const override { return u"/opt/sales/qbscreen2"_qs; }
    QString login = u"amy"_qs;
    bool timerOn = true;
    QSet<int> deniedRights;
    std::function<WaiterChoice(bool)> onWaiter;
    std::function<void(const TableOrderRequest &)> onOrder;
    std::function<bool(const SplitRequest &, QList<SplitRow> &)> onSplit;
    QList<TableOrderRequest> orders;
    TablePanel *tablePanel() override { return this; }
    TableButtonState *find(const Decimal &key) override;
    TableButtonState *add(const Decimal &key) override;
    void remove(const Decimal &key) override;
    void changed(const Decimal &key) override;
    void setTimerEnabled(bool on) override { timerOn = on; }
    QString user() const override { return login; }
    QString terminalId() const override { return terminal; }
    bool hasRight(Right r) const override { return !deniedRights.contains(int(r)); }
    WaiterChoice chooseWaiter(bool class3) override { return onWaiter ? onWaiter(class3) : WaiterChoice{u"W01"_qs, {}}; }
    void openTableOrder(const TableOrderRequest &r) override
    {
        orders << r;
        if (onOrder)
            onOrder(r);
    }
    bool splitTable(const SplitRequest &r, QList<SplitRow> &rows) override { return onSplit && onSplit(r, rows); }
    DefaultLooks looks() const override;
    // The buttons of an area's tables, drawn from their rows (the host's own work).
    bool loadTables(const QString &area);
    TableButton *tableButton(const Decimal &key) const;

    // The goods of a category on the goods panel, page 1 (the category button's fill).
    bool showGoods(const QString &menu, int kind);
    bool nextGoods();
    bool backGoods();
    GoodsMenuButton *goodsButton(int number) const;
    MenuButton *menuButton(int number) const { return static_cast<MenuButton *>(m_menus->button(number)); }
    MenuButton *kindButton(int number) const { return static_cast<MenuButton *>(m_kinds->button(number)); }
    PanelWidget *menuPanel() const { return m_menus; }
    PanelWidget *kindPanel() const { return m_kinds; }
    int screenRefreshes = 0;
    void refreshScreen() override { ++screenRefreshes; }
    PanelWidget *goodsPanel() const { return m_goods; }
    void showMenus();
    void addTable(QWidget *table, int row, int column);

private:

    SalesData m_data;
    QHash<int, QString> m_fields;
    PanelWidget *m_menus, *m_kinds, *m_goods;
    QTableWidget *m_lines;
    QLabel *m_summary;
    QGridLayout *m_tables;
    std::map<QString, std::unique_ptr<TableButtonState>> m_tableStates;
    std::map<QString, TableButton *> m_tableButtons;
};

} // namespace qevra::touch::test
