#pragma once
// SalesHost: what a touch-screen sales program gives the touch classes. The
// classes of touch/ are placed by that program's window sets, never by a
// window of this system; the host hands them its mode, settings, data, the
// open sale, the members they write (by role), its panels, dialogs and
// devices. Dialogs return what was chosen instead of writing the caller's
// variables.
//
//   class MyScreen : public QWidget, public SalesHost { ... };
//   GoodsTouch(host).run(button.item());    // one touch of a goods button
#include "runtime/decimal.h"
#include "touch/devices.h"
#include "touch/sale.h"
#include "touch/saledata.h"
#include "touch/settings.h"
#include <QDate>
#include <QHash>
#include <QTime>

namespace qevra::script {
class ScriptHost;
}

namespace qevra::touch {

class PanelView;
class TablePanel;

// The host's table modes and the fields the table buttons collect.
struct TableModes {
    int pcmdtype = 0;          // 0 ordering, 1 clear, 2 reserve, 3 change, 4 split, 5 join, 6 join for settlement
    bool ptablesize = false, ptablemove = false;
    Decimal pprepkno;          // table framed last in layout setting
    Decimal poldpkno;          // source of a change (0: none)
    QString poldtradeno, poldtableno, poldareano;
    QString paddtableno;       // main table of a join
    Decimal paddtablepk;
    QString ppklist;           // ",5,7"
    QString pnowareano;        // the current area
    bool paddmode = false, paddlock = false;
    QString command;           // stextbox1: "鎖定處理" toggles the settlement lock
    QString schno;             // _xSchno
};

// class2 / class3: the waiter of an order.
struct WaiterChoice {
    QString userno, schno;
};
// output4: the order of a table.
struct TableOrderRequest {
    QString tableno, time, areano, waiter;
    bool addmode = false;
};
// sptable: one row per table of a split; the main table's own number gives its new place.
struct SplitRow {
    QString tableno;
    Decimal tbtop, tbleft, tbwidth, tbheight, tbpamt, usetime, prncond;
};
struct SplitRequest {
    QString mainTableno, areano;
    Decimal mainKey;
};

// Members of the host's first form that the classes write or read.
enum class Field {
    CustomerNo,    // fgetkey2: the customer number typed for the sale
    Amount,        // getkey6: the sum of the line amounts
    Tax,           // getkey7
    InvoiceKind,   // getkey11: "三聯" (English "Plus_tax") adds the tax
    Total,         // stextbox3: tax + amount
    PartTotal,     // stextbox4: amount of the discount (or attached) lines
    QuantityTotal, // stextbox5
    LineCount,     // stextbox8
    RetailQuantity,// stextbox9
    TimeTotal,     // stextbox11
    ItemName,      // stextbox1
    LineNumber,    // stextbox2
    ItemQuantity,  // stextbox10
    // The goods entry fields the entry button fills (with CustomerNo as the
    // goods number, Tax, Amount as the quantity, PartTotal as the scan box).
    EntrySpec,       // getkey1
    EntryUnit,       // getkey3
    EntryName,       // getkey4
    EntryWeightUnit, // getkey5
    EntryWeightPrice,// getkey8
};

// The host's current menu, category and goods (ptsmenuno, ptskno, ptsgno).
struct MenuSelection {
    QString menuNo;
    Decimal kindKey;
    Decimal itemKey;
    QString tasteCodes;   // lcGnow_omemo: the taste codes of the current line
};

// The number of pages of a panel and its current page.
struct PageCounter {
    int pages = 0;
    int current = 1;
};

// Default look variables of the host.
struct DefaultLooks {
    QString fontName = QStringLiteral("Noto Sans CJK TC");
    int fontSize = 12;
    QString fontString;          // lcFont_Default_String
    QString fontMark;            // lcFont_Default_mark: "1" rows give their own looks
    qint64 menuColor = 0;        // lnTmbtn_default_color
    qint64 kindColor = 0;        // lnTkbtn_default_color
    qint64 goodsColor = 0;       // lnTgbtn_default_color
    qint64 itemColor = 0;        // lnTsmbtn_default_color
    qint64 emptyColor = 0xFFFFFF; // _xEmptyColor
    qint64 useColor = 0x80FF80;   // _xUseColor
    qint64 payColor = 0x8080FF;   // _xPayColor
    qint64 saveColor = 0xFFFF80;  // _xSavecolor
};

// The rights the host hands: what the table operations check.
enum class Right { SettlementLock, ClearTable, ChangeTable, SplitTable };

// --- dialogs -------------------------------------------------------------

// Size and taste chooser (tsbomadd1; mtsbomadd1 under mobile ordering) and
// set-meal chooser (tsbomadd2, mtsbomadd2).
struct ChoiceRequest {
    bool mobile = false;     // 0, 0 instead of 113, 447
    Decimal categoryKey, itemKey;
    QString menuNo;          // 10 characters
    QString tasteSource;     // "0" the item's own tastes, "1" the category's (sizes and tastes only)
};
struct SizeTasteChoice {
    bool confirmed = false;  // lRet
    Decimal sizePrice;       // lnSizeprice
    QString smemo, smemon;   // size key (10 places) and name
    QString omemo, omemon;   // taste keys and text
    Decimal oaddprice;       // lnOaddprice
};
struct SetMealChoice {
    bool confirmed = false;
    QString pmemo, pmemon;   // dish keys with quantities; set-meal text
    Decimal paddprice;
};
// getitemg: the add-on of a quantity promotion.
struct AddOnOffer {
    QString itemName;        // lcMgoodname2
    QString goodno, goodname;
    Decimal listprice, cost;
    Decimal countedQty;      // lnTot_tsqty
    Decimal needQty, giveQty;// lnSelqty, lnSelqty2
    Decimal maxQty;          // lnMaxqty
};
struct AddOnChoice {
    bool take = false;       // lnRet_ok
    Decimal qty = 1;         // lnRet_gqty
};
// gettsmenui2: partner rows of a combination promotion, ticked and sized.
struct ComboRow {
    QString tsmno2;
    Decimal gpkno2;
    QString goodname2, mkdname;
    Decimal saleprice, promprice, selqty;
    bool chosen = false;     // chkmark
};

// flavorform: tastes of a set-menu item.
struct FlavorRequest {
    QString menuNo;          // 10 characters
    Decimal itemKey;
    QString codes, itemName, text;
};
struct FlavorChoice {
    bool confirmed = false;  // lTastemark
    QString codes, text;     // lcTemp_memo, lcTemp_memon
    Decimal addprice;        // lnTemp_oaddprice
};
// prbom1 / prbom1k: the process steps of a goods line.
struct ProcessStep {
    Decimal pkno;
    QString mkno, mkspec;
    QString mkname;          // the make item's name (makei)
    bool chosen = false;     // chomk
};
struct ProcessChoice {
    bool confirmed = false;  // lnCancelmk not 0
    Decimal qty, amount;     // lnPrtradeqty, lnPramount
    QString pklist2, pklist3;
};

class SalesHost {
public:
    virtual ~SalesHost() = default;

    virtual bool serverMode() const = 0;        // psqlquery
    virtual const TouchSettings &settings() const = 0;
    virtual SalesData &data() = 0;
    virtual Sale &sale() = 0;
    // The open rental (rent_v and rentitem_v); nullptr when the host has none.
    virtual Sale *rental() { return nullptr; }

    virtual QString field(Field f) const = 0;
    virtual void setField(Field f, const QString &text) = 0;

    // The lines grid xbrowse1.
    virtual void refreshLines() {}
    virtual void focusLinesColumn(int /*column*/) {}
    virtual void activateCell(int /*row*/, int /*column*/) {}
    virtual int activeRow() const { return m_activeRow; }
    virtual int activeColumn() const { return 1; }
    virtual void setActiveRow(int row) { m_activeRow = row; }

    virtual void openQuantityKeypad() {}        // shape7
    // The retail buttons: the touched goods' photo (shown when the host asks
    // for it), the host's hand-over of group goods (shape48) and its editor of
    // the current line's quantity and unit price (shape9).
    virtual bool showsTouchedPhoto() const { return false; } // nPshowipicx = 1
    virtual void showGoodsPhoto(const QString & /*path*/) {}
    virtual void groupGoods() {}
    virtual void editCurrentLine() {}
    virtual void focusScanBox() {}              // stextbox4
    virtual void refreshScreen() {}             // Refresh of the window set
    virtual void setTimerEnabled(bool /*on*/) {}

    virtual PanelView *panel(QStringView /*name*/) { return nullptr; }
    PageCounter &pages(const QString &panel) { return m_pages[panel]; }
    MenuSelection &selection() { return m_selection; }
    virtual DefaultLooks looks() const { return {}; }
    // The goods panel shows pictures (pshowpic) and prices (pshowpri).
    virtual bool showPictures() const { return false; }
    virtual bool showPrices() const { return false; }

    virtual bool mobile() const { return false; } // _xMobilemark
    virtual QDate today() const { return QDate::currentDate(); }
    virtual QTime now() const { return QTime::currentTime(); }
    virtual QString user() const { return {}; }
    virtual QString terminalId() const { return {}; }
    virtual QString hostName() const { return {}; }
    virtual bool hasRight(Right /*r*/) const { return true; }

    virtual int poleDisplayPort() const { return 1; }   // pdispport
    virtual SerialPort *poleDisplay() { return nullptr; }  // kvmscom
    virtual SerialPort *priceDisplay() { return nullptr; } // kvmscom2, kept open by the host
    virtual Scale *scale() { return nullptr; }
    virtual ProgramStarter *programStarter() { return nullptr; }
    virtual QString secondScreenProgram() const { return {}; } // absolute path the administrator sets
    // The site scripts of the program buttons (the prg folder); none: every one missing.
    virtual script::ScriptHost *scripts() { return nullptr; }

    virtual SizeTasteChoice chooseSizeAndTaste(const ChoiceRequest &) { return {}; }
    virtual SetMealChoice chooseSetMeal(const ChoiceRequest &) { return {}; }
    virtual AddOnChoice chooseAddOn(const AddOnOffer &) { return {}; }
    virtual void chooseCombination(const QString & /*itemName*/, const Decimal & /*countedQty*/, QList<ComboRow> &) {}

    // tqtyadd (mtqtyadd under mobile ordering): a chooser item's quantity,
    // the current one when nothing changes.
    virtual Decimal chooseItemQuantity(bool /*mobile*/, const Decimal &current) { return current; }
    // qtyadd: the quantity of a set-menu item, 0 for none.
    virtual Decimal askQuantity(const Decimal & /*initial*/) { return 0; }
    virtual FlavorChoice chooseFlavors(const FlavorRequest &) { return {}; }
    // peopleadd: the head count of a line.
    virtual Decimal askHeadCount() { return 0; }
    // prbom1 (prbom1k: keypad form): steps are ticked and specified in place.
    virtual ProcessChoice chooseProcessSteps(bool /*keypadForm*/, QList<ProcessStep> &, const Decimal & /*qty*/,
                                             const Decimal & /*price*/)
    {
        return {};
    }

    // The dining tables.
    TableModes &tableModes() { return m_tableModes; }
    virtual TablePanel *tablePanel() { return nullptr; }
    virtual WaiterChoice chooseWaiter(bool /*class3*/) { return {}; }
    virtual void openTableOrder(const TableOrderRequest &) {}
    // False: the split was abandoned.
    virtual bool splitTable(const SplitRequest &, QList<SplitRow> &) { return false; }
    // Layout setting: the host's cursor of the layout (tstable_v) and its fields getkey2..getkey11.
    virtual db::Cursor *layoutCursor() { return nullptr; }
    virtual void setLayoutField(int /*getkey*/, const QString & /*text*/) {}

private:
    QHash<QString, PageCounter> m_pages;
    TableModes m_tableModes;
    MenuSelection m_selection;
    int m_activeRow = 1;
};

} // namespace qevra::touch
