#pragma once
// The size-and-taste and set-meal choosers of a goods line: the rules of one
// open chooser (Chooser) and its buttons. The chooser window is the host's;
// it gives the Chooser its panels (sizes, groups, items) and hands the memo
// back to the goods button as the typed choice.
//
//   Chooser c(host, request, Chooser::SizeTaste);
//   c.setPanels(sizes, groups, items);
//   c.fillSizes(); c.fillGroups();          // the window's first pages
//   c.fillItems(u"T01"_qs);                 // a group button's touch
//   c.touch(item);                          // a choice button's touch
//   SizeTasteChoice result = c.memo.sizeTaste();
//
// Memo keys: the group padded to 20 and the item key right-aligned in 10; a
// taste entry is "," + key, a set-meal entry "," + key + quantity in 5.
#include "touch/host.h"
#include "touch/panels.h"
#include "ui/groupbuttons.h"
#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qevra::touch {

QString choiceItemKey(const Decimal &pkno);
QString choiceGroupKey(const QString &gtstno);
QString choiceEntryKey(const QString &group, const Decimal &pkno);

// The entries of a memo: keys (30) with, for set meals, their quantities.
struct MemoEntry {
    QString key;
    Decimal qty;
};
QList<MemoEntry> memoEntries(const QString &memo, bool withQty);
QString memoText(const QList<MemoEntry> &entries, bool withQty);

struct ChoiceMemo {
    QString smemo, smemon;
    Decimal sizePrice;
    QString omemo, omemon;
    Decimal oaddprice;
    QString pmemo, pmemon;
    Decimal paddprice;
    SizeTasteChoice sizeTaste(bool confirmed = true) const;
    SetMealChoice setMeal(bool confirmed = true) const;
};

// What a choice button (gmenubtns) shows.
struct ChoiceItem {
    int pmode = 0;        // 0 size, 1 taste, 2 set-meal dish
    Decimal ppkno, pprice, pqty;
    bool pselect = false;
    QString caption;
};

class ChoiceSlot : public PanelButton {
public:
    virtual ChoiceItem &choice() = 0;
    virtual void refresh() = 0;
};

// A group button of the chooser.
class GroupSlot : public PanelButton {
public:
    virtual ui::GroupButtonData &group() = 0;
    virtual void refreshGroup() = 0;
};

class Chooser : public ui::TasteSheetFill {
public:
    enum Kind { SizeTaste, SetMeal };
    Chooser(SalesHost &host, const ChoiceRequest &request, Kind kind);
    Kind kind() const { return m_kind; }
    void setPanels(PanelView *sizes, PanelView *groups, PanelView *items);

    ChoiceMemo memo;
    // stextbox1..4: size name or set-meal text, taste text, size price or
    // set-meal add price, taste add price.
    QString summary[4];
    QString group;            // ptsgsno, padded to 20
    Decimal groupFirstItem;   // ptsgxno
    PageCounter groupPages, itemPages;

    // The window's own first pages: the sizes, the groups (pager mode 2).
    bool fillSizes();
    bool fillGroups();
    // gmenubtno / gmenubtnp: the group's first page of items (pager mode 3).
    bool fillItems(const QString &group);
    bool fillTasteSheet(const QString &sheet, const ui::GroupButtonData &) override { return fillItems(sheet); }
    // pointbtns / pointbtnp: mode 2 the groups, 3 the items.
    bool back(int mode);
    bool next(int mode);
    // gmenubtns: false when refused (message shown) or a read failed.
    bool touch(ChoiceItem &item);

private:
    RowSource groupRows() const;
    RowSource itemRows() const;
    bool turn(int mode, bool forward);
    void clearItems();
    void fillItem(int number, const db::Cursor &row);
    void fillGroup(int number, const db::Cursor &row);
    void remark();
    bool touchSize(ChoiceItem &item);
    bool touchTaste(ChoiceItem &item);
    bool touchSetMeal(ChoiceItem &item);
    bool tasteSummary();
    bool setMealSummary();
    bool failed();
    QString memoOf() const { return m_kind == SetMeal ? memo.pmemo : memo.omemo; }
    QList<db::Condition> itemWhere() const;

    SalesHost &m_host;
    ChoiceRequest m_req;
    Kind m_kind;
    PanelView *m_sizes = nullptr, *m_groups = nullptr, *m_items = nullptr;
    bool m_failed = false;
};

// gmenubtns: a check box, the caption, the quantity note and the price; the
// whole face takes the touch.
class ChoiceButton : public QFrame, public ChoiceSlot {
    Q_OBJECT
public:
    ChoiceButton(Chooser &chooser, SalesHost &host, QWidget *parent = nullptr);
    ChoiceItem &choice() override { return m_item; }
    void refresh() override;
    void clearButton() override;
    void setLook(const Look &look) override;
    bool touch();
    QString priceText() const;
    QString noteText() const;

    QCheckBox *Chkbox1;
    QLabel *gname;
    QLineEdit *gnote, *gprice;

signals:
    void touched();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Chooser &m_chooser;
    SalesHost &m_host;
    ChoiceItem m_item;
};

// The taste-group (gmenubtno) and set-meal-group (gmenubtnp) buttons of a
// chooser, their touch filling its item panel.
template<class Base>
class ChooserGroupButton : public Base, public GroupSlot {
public:
    ChooserGroupButton(Chooser &chooser, QWidget *parent = nullptr) : Base(parent) { Base::setTasteFill(&chooser); }
    ui::GroupButtonData &group() override { return Base::data; }
    void refreshGroup() override { Base::refreshCaption(); }
    void clearButton() override
    {
        Base::data = {};
        Base::gname->clear();
    }
    void setLook(const Look &look) override;
};
using TasteGroupButton = ChooserGroupButton<ui::GMenuBtnO>;
using SetMealGroupButton = ChooserGroupButton<ui::GMenuBtnP>;

} // namespace qevra::touch
