#pragma once
// tablebtn: the button of one dining table. It shows the table's number,
// seated time, guests and amount, state colour, a bar of the time used with
// two warnings and the order-printed light; a touch orders at the table or
// takes part in a table operation by the host's mode (clear, reserve, change,
// split and its undo, join).
//
//   TableButtonState &b = *panel.find(key);
//   TableTouch(host, b).run();          // false: refused or a failed read
//
// The rules work on TableButtonState, the widget TableButton draws it.
#include "touch/host.h"
#include <QColor>
#include <QWidget>

namespace qevra::touch {

enum class Frame { None, Layout, Chosen, Joined }; // black, red, blue, green

struct TableButtonState {
    Decimal ppkno;
    int prunmode = 0;
    QString pnowtableno;
    Decimal pusetime;
    QString pbtableno;
    int ptablebind = 0;
    QString pnowcond;

    QString tbname, tbintime = QStringLiteral("NOSHOW"), tbinpno = QStringLiteral("NT$10000"), tbnowcond;
    QColor tbnowcondColor = Qt::black;   // the state box's (disabled) text colour
    QString font;             // font string of the label
    QColor color;             // tableform
    int curvature = 0;
    double top = 0, left = 0, width = 100, height = 80;
    double barWidth = 0;
    bool notelight = false, notelight2 = false, prnlight = false;
    bool visible = true;
    bool compact = false;     // a split table drawn small: number and time only
    Frame frame = Frame::None;
};

// The host's table panel: buttons by key (Tablebtn<key>).
class TablePanel {
public:
    virtual ~TablePanel() = default;
    virtual TableButtonState *find(const Decimal &key) = 0;
    virtual TableButtonState *add(const Decimal &key) = 0;
    virtual void remove(const Decimal &key) = 0;
    virtual void changed(const Decimal & /*key*/) {}
    // The frame of the button `key` (0: none) taken away.
    void unframe(const Decimal &key)
    {
        if (key.isZero())
            return;
        if (TableButtonState *b = find(key)) {
            b->frame = Frame::None;
            changed(key);
        }
    }
};

namespace tables {

// "4人$1100": guests, then the amount (with the service charge unless
// settled) when 7/340 is "1" and the amount is not 0.
QString guestsText(const Decimal &guests, const Decimal &amount, const QString &state, const TouchSettings &s);
// Minutes from the seated time "HH:MM" to now; a seated time later than now
// was yesterday's.
int minutesSeated(const QString &intime, const QTime &now);
// The fraction of the allowed time used: |trunc(passed / usetime x 10000)| / 10000.
Decimal usedFraction(int passed, const Decimal &usetime);
QColor stateColor(const QString &state, const Decimal &ownColor, const DefaultLooks &looks);
// ",5,7" holds 7.
bool inKeyList(const QString &list, const Decimal &key);

} // namespace tables

class TableTouch {
public:
    TableTouch(SalesHost &host, TableButtonState &button);
    bool run();

    // Display rules on a button from its table row.
    static void showState(SalesHost &host, TableButtonState &b, const db::Cursor &row);
    // Returns the fraction used (0 when the table has no allowed time).
    static Decimal showTimeBar(SalesHost &host, TableButtonState &b, const QString &intime, const Decimal &usetime,
                               const Decimal &prncond);

private:
    bool layoutTouch();
    bool ordering();
    bool clear();
    bool reserve();
    bool change();
    bool split();
    bool undoSplit(const db::Cursor &row);
    bool doSplit(const db::Cursor &row);
    bool join();
    bool refreshJoined(const db::Cursor &main, const Decimal &fraction);
    bool startSecondScreen();
    bool endMode(bool result = true);
    bool readFailed();
    bool checkRight(Right r);
    QString terminalId() const;
    void clearSourceButton();

    SalesHost &m_host;
    TableButtonState &m_b;
    TableModes &m_m;
    const TouchSettings &m_s;
};

class TableButton : public QWidget {
    Q_OBJECT
public:
    // areaState: a kvtablebtn, its state in the row of its area.
    TableButton(SalesHost &host, TableButtonState &state, bool areaState = false, QWidget *parent = nullptr);
    bool touch();
    void sync(); // redraw from the state

    // The touch area (execbtn): the button inside its edge. A press on the
    // edge is a click on the container itself.
    QRect touchArea() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    SalesHost &m_host;
    TableButtonState &m_state;
    bool m_areaState;
};

} // namespace qevra::touch
