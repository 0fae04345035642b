#pragma once
// The group buttons of a touch-screen order window:
//   GMenuBtnO (gmenubtno)  a taste-group button: touched, it makes its taste
//                          sheet the window's current one and has the
//                          window's taste panel filled from it;
//   GMenuBtnP (gmenubtnp)  the same for a set-meal group and the window's
//                          set-meal item panel.
// The fill is the touch screen's work: it implements TasteSheetFill
// (clear the panel menuctnoi, count the sheet's rows of tststm, page, fill
// and mark) and hands it to the buttons.
//
//   auto *b = new GMenuBtnO(panel);
//   b->data.ptsgsno = "T01";  b->data.pgoodname = "甜度";  b->refreshCaption();
//   b->setTasteFill(&screen);                 // screen implements TasteSheetFill
#include "runtime/decimal.h"

#include <QFrame>
#include <QLabel>

namespace qevra::ui {

// The properties of a group button.
struct GroupButtonData {
    QString pgoodname;        // the caption
    QString pgoodno;
    QString ppath;            // gmenubtno only
    QString ptsmenuno;        // gmenubtno only
    QString ptsgsno;          // the taste sheet (gmenubtno) or group (gmenubtnp)
    Decimal ptskno;
    Decimal ptsgno;
    Decimal ptsgpno;          // gmenubtnp only
    Decimal pprice;
};

// The taste sheet of a button: ptsgsno padded to 20 characters.
QString tasteSheetKey(const QString &ptsgsno);

class TasteSheetFill {
public:
    virtual ~TasteSheetFill() = default;
    // Makes `sheet` (padded to 20) the current sheet and fills the taste
    // panel from it; false when the rows could not be read (the message shown).
    virtual bool fillTasteSheet(const QString &sheet, const GroupButtonData &button) = 0;
};

// The common look: a frame of width 3, a word-wrapped label gname, and
// Shape1 over it taking the touches.
class GroupButtonBase : public QFrame {
    Q_OBJECT
public:
    explicit GroupButtonBase(QWidget *parent = nullptr);
    GroupButtonData data;
    QLabel *gname;
    QWidget *Shape1;
    // The caption from pgoodname.
    void refreshCaption();
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    // The label's click: the pressed look.
    void clickLabel();
    virtual void clickShape() { clickLabel(); }

signals:
    void touched();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_pressed = false;
};

// A group button that fills the window's sheet of its group when touched.
class TasteFillButton : public GroupButtonBase {
    Q_OBJECT
public:
    using GroupButtonBase::GroupButtonBase;
    void setTasteFill(TasteSheetFill *fill) { m_fill = fill; }
    // The shape's click: pressed, then the fill; false without a fill or when it failed.
    void clickShape() override;
    bool lastFill() const { return m_lastFill; }

private:
    TasteSheetFill *m_fill = nullptr;
    bool m_lastFill = false;
};

class GMenuBtnO : public TasteFillButton {
    Q_OBJECT
public:
    explicit GMenuBtnO(QWidget *parent = nullptr);
};

// The fill of the set-meal items: `sheet` is the group padded to 20.
class GMenuBtnP : public TasteFillButton {
    Q_OBJECT
public:
    explicit GMenuBtnP(QWidget *parent = nullptr);
};

} // namespace qevra::ui
