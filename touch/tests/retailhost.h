#pragma once
// The demo retail screen: a host of the retail goods buttons with a goods
// panel, the sale's lines and its totals. Its scale and dialogs answer from
// scripts.
#include "touch/goodsbtn.h"
#include "touch/host.h"
#include "touch/tests/fakes.h"
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QTableWidget;

namespace qevra::touch::test {

// The demo goods: rice, milk, a weighed fruit, a gift box with components,
// a stopped goods with a barcode.
bool seedRetail(db::Database &sales, db::Database &inventory, TableNames names);

class RetailHost : public QWidget, public SalesHost {
public:
    RetailHost(db::Database &local, db::Database &inventory, db::Database *server, QWidget *parent = nullptr);

    bool server = false;
    MemorySettings settingsStore;
    Sale saleData;
    RecordingPort pole, price;
    FakeScale scaleDevice;
    QDate day = QDate(2026, 3, 11);
    QTime time = QTime(12, 0);
    int groupHandOvers = 0, editorsOpened = 0;
    QStringList photos;
    std::function<AddOnChoice(const AddOnOffer &)> onAddOn;
    QList<AddOnOffer> offers;
    std::function<ProcessChoice(QList<ProcessStep> &)> onProcess;
    Decimal headCount;

    bool serverMode() const override { return server; }
    const TouchSettings &settings() const override { return settingsStore; }
    SalesData &data() override { return m_data; }
    Sale &sale() override { return saleData; }
    Sale rentalData;
    Sale *rental() override { return &rentalData; }
    QString field(Field f) const override { return m_fields.value(int(f)); }
    void setField(Field f, const QString &text) override;
    void refreshLines() override;
    QDate today() const override { return day; }
    QTime now() const override { return time; }
    SerialPort *poleDisplay() override { return &pole; }
    SerialPort *priceDisplay() override { return &price; }
    Scale *scale() override { return &scaleDevice; }
    bool showsTouchedPhoto() const override { return true; }
    void showGoodsPhoto(const QString &path) override { photos << path; }
    void groupGoods() override { ++groupHandOvers; }
    void editCurrentLine() override { ++editorsOpened; }
    AddOnChoice chooseAddOn(const AddOnOffer &o) override
    {
        offers << o;
        return onAddOn ? onAddOn(o) : AddOnChoice{};
    }
    Decimal askHeadCount() override { return headCount; }
    ProcessChoice chooseProcessSteps(bool, QList<ProcessStep> &steps, const Decimal &, const Decimal &) override
    {
        return onProcess ? onProcess(steps) : ProcessChoice{};
    }

    bool pictures = false, prices = true;
    bool showPictures() const override { return pictures; }
    bool showPrices() const override { return prices; }
    // The goods panel: one button per goods number of its kind, filled from
    // the goods records and refreshed (the demo's own fill).
    bool showGoods(const QList<std::pair<QString, RetailGoodsButton::Kind>> &goods);
    RetailGoodsButton *goodsButton(int index) const { return m_buttons.value(index); }

private:
    SalesData m_data;
    QHash<int, QString> m_fields;
    QGridLayout *m_goods;
    QTableWidget *m_lines;
    QLabel *m_summary;
    QList<RetailGoodsButton *> m_buttons;
};

} // namespace qevra::touch::test
