#pragma once
// The retail goods buttons a host places on its goods panel: six picture
// buttons (thobj, thobjs, thobjp, thobjpr, thobjr, thobje) showing the goods'
// picture or name with the price, and two text buttons (thobjmp, thobjmt)
// showing name, price and points or minutes. The host sets the properties and
// calls refresh(); a press runs the kind's touch.
//
//   RetailGoodsButton b(host, RetailGoodsButton::Kind::Retail);
//   b.setProperties({u"A001", u"白米", 200, u"/pics/a001.png"});
//   b.refresh();
#include "touch/host.h"
#include <QFrame>

class QLabel;
class QLineEdit;

namespace qevra::touch {

struct RetailGoodsProperties {
    QString pgoodno;     // blank: an empty slot
    QString pgoodname;
    Decimal pprice;
    QString ppath;       // picture file
    Decimal ppoint;      // thobjmp
    Decimal ptunitqty;   // thobjmt: minutes of one unit
};

class RetailGoodsButton : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Retail, Server, Weighing, Process, Rental, Entry, Points, Timed };
    RetailGoodsButton(SalesHost &host, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool textButton() const { return m_kind == Kind::Points || m_kind == Kind::Timed; }
    const RetailGoodsProperties &properties() const { return m_p; }
    void setProperties(const RetailGoodsProperties &p) { m_p = p; }
    // Copied from the host by every refresh (picture buttons).
    bool pshowpic() const { return m_showpic; }
    bool pshowpri() const { return m_showpri; }
    bool pshowname() const { return m_showname; }
    void refresh();
    // The kind's touch; false when it did nothing.
    bool touch();
    // The member by its name (Image1, Slabel1, Shape1, Stextbox1, Shape2, Stextbox2, Shape3).
    QWidget *member(QStringView name) const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void refreshPicture();
    void refreshText();
    void place();

    SalesHost &m_host;
    Kind m_kind;
    RetailGoodsProperties m_p;
    bool m_showpic = false, m_showpri = false, m_showname = false;
    QLabel *m_image = nullptr, *m_label;
    QFrame *m_shape1, *m_shape2 = nullptr, *m_shape3 = nullptr;
    QLineEdit *m_box1, *m_box2;
};

} // namespace qevra::touch
