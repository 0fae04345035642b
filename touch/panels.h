#pragma once
// Button panels and their paging. A panel holds `count` like buttons and one
// pager; a page shows at most count - 1 rows, the last button's place going to
// the pager whenever there is more than one page. Page n holds the rows
// (count-1)(n-1)+1 .. (count-1)n of the panel's order.
//
//   PanelEngine engine(data);
//   RowSource goods{u"tsmmg"_qs, {{"tsmno", "=", menu}, {"kpkno", "=", kind}}, {"line_no"}};
//   engine.fillFirst(*host.panel(u"goodctn"), host.pages(u"goodctn"), goods, 3, fillGoods);
//   engine.next(...); engine.back(...);
#include "database/cursor.h"
#include "touch/saledata.h"
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

class QPushButton;

namespace qevra::touch {

struct PageCounter;
class PanelButton;
struct DefaultLooks;
class TouchSettings;

// What the engine does to a panel.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual int buttonCount() const = 0;
    virtual void clearButton(int number) = 0;        // 1-based
    virtual void showButton(int number, bool visible) = 0;
    virtual void setPagerVisible(bool visible) = 0;
    virtual void setPagerMode(int mode) = 0;
    virtual int pagerMode() const = 0;
    // The button's own side, when it has one.
    virtual PanelButton *panelButton(int /*number*/) const { return nullptr; }
};

struct RowSource {
    QString table;
    QList<db::Condition> where;
    QStringList order;
};

// Fills button `number` from the cursor's current row.
using FillButton = std::function<void(int number, const db::Cursor &row)>;

class PanelEngine {
public:
    explicit PanelEngine(SalesData &data) : m_data(data) {}
    // Pages = rows / (count - 1) rounded up, current page 1, page 1 shown.
    // False (message shown) when a server read failed.
    bool fillFirst(PanelView &panel, PageCounter &pages, const RowSource &rows, int mode, const FillButton &fill);
    bool showPage(PanelView &panel, int page, const RowSource &rows, const FillButton &fill);
    bool back(PanelView &panel, PageCounter &pages, const RowSource &rows, const FillButton &fill);
    bool next(PanelView &panel, PageCounter &pages, const RowSource &rows, const FillButton &fill);
    // The next page when `forward`, else the one before.
    bool turn(bool forward, PanelView &panel, PageCounter &pages, const RowSource &rows, const FillButton &fill)
    {
        return forward ? next(panel, pages, rows, fill) : back(panel, pages, rows, fill);
    }
    static void clear(PanelView &panel);
    // Rows per page.
    static int capacity(const PanelView &panel) { return std::max(panel.buttonCount() - 1, 1); }

private:
    SalesData &m_data;
};

// Colours of the rows are RGB numbers as the host program stores them
// (red in the low byte); 0 means none.
QColor rgbColor(qint64 value);

struct Look {
    QColor background;
    QColor caption = Qt::black;
    QString fontName;
    double fontSize = 0;  // 0: keep
};

// "name,size," : the name before the first comma, the size between the first
// and the second; without a comma nothing, one comma the name alone.
struct FontSpec {
    QString name;
    double size = 0;
};
FontSpec parseFontString(const QString &text);
void applyFont(Look &look, const QString &fontString);
// The face of a button without a background of its own.
inline const QColor kButtonFace{236, 233, 216};
// A button drawn in its look: the frame's background (else `fallback`), the
// caption's colour and font; the read-only boxes' text in the caption's colour.
void applyLook(QWidget *frame, QLabel *caption, const QList<QLineEdit *> &boxes, const Look &look,
               const QColor &fallback = kButtonFace);
// Every button of `panel` in the plain look: `colour` behind the default font of `looks`.
void setPlainLooks(PanelView &panel, const DefaultLooks &looks, qint64 colour);
// A button's caption "gname": wrapped, centred.
QLabel *buttonCaption(QWidget *button);
// A goods button's face, in a raised frame of `shape` three pixels wide:
// the caption over the note "gnote" and the price "gprice" (right-aligned),
// display boxes that are disabled, without a frame, on the button's colour.
struct GoodsFace {
    QLabel *name;
    QLineEdit *note, *price;
};
GoodsFace goodsFace(QFrame *button, QFrame::Shape shape);

// Rule A (items of the choosers), B (menus, categories, goods), C (set menus,
// their items, the taste table).
Look lookA(const TouchSettings &s, const DefaultLooks &d, qint64 back, const QString &font, qint64 caption);
Look lookB(const DefaultLooks &d, qint64 panelDefault, qint64 back, const QString &font, qint64 caption);
Look lookC(const TouchSettings &s, const DefaultLooks &d, qint64 panelDefault, bool hasFont, qint64 back,
           const QString &font, qint64 caption);

// --- widgets ---------------------------------------------------------------

// A button of a panel: cleared and given its look by the panel.
class PanelButton {
public:
    virtual ~PanelButton() = default;
    virtual void clearButton() = 0;
    virtual void setLook(const Look &look) = 0;
};

// The pager: back "上頁" and next "下頁" with its mode.
class PagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit PagerWidget(QWidget *parent = nullptr);
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    void setEnglish(bool on);   // "PgUp"/"PgDn", bold Arial

signals:
    void backClicked(int mode);
    void nextClicked(int mode);

private:
    int m_mode = 0;
    QPushButton *m_back;
    QPushButton *m_next;
};

// A panel of `count` buttons in a grid of `columns`, the pager in the last place.
class PanelWidget : public QWidget, public PanelView {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(int number, QWidget *parent)>;
    PanelWidget(const QString &prefix, int count, int columns, const Factory &make, QWidget *parent = nullptr);

    int buttonCount() const override { return int(m_buttons.size()); }
    void clearButton(int number) override;
    void showButton(int number, bool visible) override;
    void setPagerVisible(bool visible) override;
    void setPagerMode(int mode) override { m_pager->setMode(mode); }
    int pagerMode() const override { return m_pager->mode(); }
    PanelButton *panelButton(int number) const override { return dynamic_cast<PanelButton *>(button(number)); }

    QWidget *button(int number) const { return m_buttons.value(number - 1); }
    PagerWidget *pager() const { return m_pager; }

private:
    QList<QWidget *> m_buttons;
    PagerWidget *m_pager;
};

} // namespace qevra::touch
