#pragma once
// Tastes of the taste table by touch: the taste button of the sales screen
// (tamenubtn, panel menuctn, paged by tapointbtn) puts a taste on the current
// line or takes it off and reprices the line, or for an attached line its
// goods line; the taste button of a taste dialog (gflavbtn) keeps the choice
// in the dialog. Codes are 10 characters, a list is "," + code for each.
//
//   TasteTouch(host).run(state);                 // tamenubtn
//   TastePager(host).next();                     // tapointbtn
//   FlavorSheet sheet(host); sheet.touch(state); // gflavbtn; sheet.codes, names, addprice
#include "touch/host.h"
#include "touch/panels.h"
#include <QFrame>

class QLabel;
class QLineEdit;

namespace qevra::touch {

QString tasteCode(const QString &tasteno);
// True when the list holds the code whole.
bool hasTaste(const QString &codes, const QString &tasteno);
// The list with the code added (once) or every entry of it removed.
QString toggleTaste(const QString &codes, const QString &tasteno, bool on);

struct TasteState {
    QString ptasteno, pshowname;
    Decimal paddprice;
    bool pselect = false;
};

class TasteSlot : public PanelButton {
public:
    virtual TasteState &taste() = 0;
    virtual void refresh() = 0;
};

// Names (taste order) and add-price total of a list, from the taste table.
struct TasteSummary {
    QString names;
    Decimal total;
};
std::optional<TasteSummary> summarizeTastes(SalesData &data, const QString &codes, bool localOnly);

class TasteTouch {
public:
    explicit TasteTouch(SalesHost &host);
    bool run(TasteState &touched);

private:
    SalesHost &m_host;
};

class TastePager {
public:
    explicit TastePager(SalesHost &host);
    // The host's first page of the taste table.
    bool fillFirst();
    bool back();
    bool next();

private:
    void clear(PanelView &panel);
    FillButton filler(PanelView &panel);
    SalesHost &m_host;
};

// The choice of a taste dialog and its 35 buttons.
class FlavorSheet {
public:
    explicit FlavorSheet(SalesHost &host) : m_host(host) {}
    QString codes, names;   // pmemo, prem (also stextbox2)
    Decimal addprice;       // paddprice
    QList<TasteSlot *> buttons;
    // Fills the buttons from the local taste table in taste order.
    bool fill();
    bool touch(TasteState &touched);
    FlavorChoice choice(bool confirmed) const { return {confirmed, codes, names, addprice}; }

private:
    SalesHost &m_host;
};

// The face of both taste buttons: caption, add price and the chosen mark.
class TasteButton : public QFrame, public TasteSlot {
    Q_OBJECT
public:
    enum Kind { Screen, Dialog }; // tamenubtn, gflavbtn
    TasteButton(SalesHost &host, Kind kind, FlavorSheet *sheet = nullptr, QWidget *parent = nullptr);
    TasteState &taste() override { return m_state; }
    void refresh() override;
    void clearButton() override;
    void setLook(const Look &look) override;
    bool touch();
    // The caption's click: the pressed look, no toggle.
    void clickCaption();
    QLabel *gname, *selimg;
    QLineEdit *gprice;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    SalesHost &m_host;
    Kind m_kind;
    FlavorSheet *m_sheet;
    TasteState m_state;
};

} // namespace qevra::touch
