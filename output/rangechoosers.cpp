#include "output/rangechoosers.h"

#include "output/expression.h"
#include "output/printersetup.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qevra::output {
namespace {

int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() == b.toDate() ? 0 : 1);
    const bool textual = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
    Decimal x, y;
    if (!textual && toDecimal(a, &x) && toDecimal(b, &y))
        return x < y ? -1 : (x == y ? 0 : 1);
    return cp950::compare(a.toString(), b.toString());
}

} // namespace

QVariant columnExtreme(const RowSource &rows, const QString &field, bool max)
{
    QVariant best;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, field);
        if (!best.isValid() || (max ? compareValues(v, best) > 0 : compareValues(v, best) < 0))
            best = v;
    }
    return best;
}

void RangeLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit rightClicked();
}

void RangeEndBox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit rightClicked();
}

static void buildRange(QWidget *self, RangeLabel *&l1, QLineEdit *&b, RangeLabel *&l2, RangeEndBox *&e,
                       const QString &caption)
{
    l1 = new RangeLabel(caption, self);
    l1->setObjectName(QStringLiteral("Slabel1"));
    b = new QLineEdit(self);
    b->setObjectName(QStringLiteral("xbeginno"));
    l2 = new RangeLabel(QStringLiteral("至"), self);
    l2->setObjectName(QStringLiteral("Slabel2"));
    e = new RangeEndBox(self);
    e->setObjectName(QStringLiteral("xendno"));
    auto *lay = new QHBoxLayout(self);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(l1);
    lay->addWidget(b);
    lay->addWidget(l2);
    lay->addWidget(e);
}

PChoiceX::PChoiceX(QWidget *parent) : QWidget(parent), m_dateMode(run().dateMode())
{
    setObjectName(QStringLiteral("pchoice_x"));
    buildRange(this, Slabel1, xbeginno, Slabel2, xendno, QStringLiteral("查詢範圍 從"));
    for (QObject *o : {static_cast<QObject *>(Slabel1), static_cast<QObject *>(Slabel2)})
        connect(static_cast<RangeLabel *>(o), &RangeLabel::rightClicked, this, &PChoiceX::copyBeginToEnd);
    connect(xendno, &RangeEndBox::rightClicked, this, &PChoiceX::copyBeginToEnd);
}

QString PChoiceX::show(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return datetext::format(v.toDate(), m_dateMode).trimmed();
    Decimal d;
    if (v.typeId() != QMetaType::QString && toDecimal(v, &d))
        return d.normalized().toString();
    return v.toString();
}

QVariant PChoiceX::read(const QString &text) const
{
    if (m_type == QMetaType::fromType<QDate>())
        return datetext::parse(text, m_dateMode);
    if (m_type == QMetaType::fromType<QString>() || !m_type.isValid())
        return text;
    bool ok = false;
    const Decimal d = Decimal::fromString(text, &ok);
    return ok ? QVariant::fromValue(d) : QVariant::fromValue(Decimal());
}

void PChoiceX::setValues(const QVariant &begin, const QVariant &end)
{
    m_type = begin.metaType();
    xbeginno->setText(show(begin));
    xendno->setText(show(end));
}

void PChoiceX::fill(const RowSource &rows, const QString &key, int beginDisp, int endDisp)
{
    auto apply = [&](QLineEdit *box, int disp) {
        if (disp != 1 && disp != 2)
            return;
        const QVariant v = columnExtreme(rows, key, disp == 2);
        if (v.isValid() && !m_type.isValid())
            m_type = v.metaType();
        // No rows: no value, the box is left empty.
        box->setText(show(v));
    };
    apply(xbeginno, beginDisp);
    apply(xendno, endDisp);
}

QVariant PChoiceX::beginValue() const { return read(xbeginno->text()); }
QVariant PChoiceX::endValue() const { return read(xendno->text()); }
void PChoiceX::copyBeginToEnd() { xendno->setText(xbeginno->text()); }

PChoiceW::PChoiceW(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pchoice_w"));
    buildRange(this, Slabel1, xbeginno, Slabel2, xendno, QStringLiteral("查詢代號 從"));
    connect(Slabel1, &RangeLabel::rightClicked, this, &PChoiceW::copyBeginToEnd);
    connect(Slabel2, &RangeLabel::rightClicked, this, &PChoiceW::copyBeginToEnd);
    connect(xendno, &RangeEndBox::rightClicked, this, &PChoiceW::copyBeginToEnd);
    xbeginno->installEventFilter(this);
    xendno->installEventFilter(this);
    xbeginno->setContextMenuPolicy(Qt::NoContextMenu);
}

void PChoiceW::fill(const RowSource &table, const QString &key, int beginDisp, int endDisp, bool aggregate)
{
    auto apply = [&](QLineEdit *box, int disp) {
        if (disp != 1 && disp != 2)
            return;
        QVariant v;
        if (aggregate)
            v = columnExtreme(table, key, disp == 2);
        else if (table.rowCount() > 0)
            v = table.value(disp == 1 ? 0 : table.rowCount() - 1, key);
        box->setText(v.isValid() && !v.isNull() ? cp950::trimRight(v.toString()) : QStringLiteral(" "));
    };
    apply(xbeginno, beginDisp);
    apply(xendno, endDisp);
}

void PChoiceW::copyBeginToEnd() { xendno->setText(xbeginno->text()); }

void PChoiceW::lookupFor(QLineEdit *box)
{
    if (!m_lookup)
        return;
    const QString picked = m_lookup(box->text());
    if (!picked.startsWith(u"NOSHOW"))
        box->setText(picked);
}

bool PChoiceW::validate(QLineEdit *box)
{
    const QString key = box->text().trimmed();
    if (key.isEmpty() || !m_exists || m_exists(key) || (m_exitcond && m_exitcond()))
        return true;
    msgbox(QStringLiteral("W此資料不在檔內"), QStringLiteral("WThis data is not in the file"));
    return false;
}

bool PChoiceW::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == xbeginno || box == xendno)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            lookupFor(box);
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
            lookupFor(box);
            return true;
        }
        if (event->type() == QEvent::FocusOut && !validate(box)) {
            box->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PChoiceP::PChoiceP(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pchoice_p"));
    Label1 = new QLabel(QStringLiteral("輸出方式"), this);
    printer = new QRadioButton(QStringLiteral("印表機"), this);
    screen = new QRadioButton(QStringLiteral("螢光幕"), this);
    file = new QRadioButton(QStringLiteral("檔  案"), this);
    auto *group = new QButtonGroup(this);
    group->addButton(printer, 1);
    group->addButton(screen, 2);
    group->addButton(file, 3);
    screen->setChecked(true);
    goprnbtn = new QPushButton(QStringLiteral("確 定"), this);
    prnsetbtn = new QPushButton(QStringLiteral("設 定"), this);
    exitbtn = new QPushButton(QStringLiteral("結 束"), this);
    auto *lay = new QHBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(printer), static_cast<QWidget *>(screen),
                       static_cast<QWidget *>(file), static_cast<QWidget *>(goprnbtn),
                       static_cast<QWidget *>(prnsetbtn), static_cast<QWidget *>(exitbtn)})
        lay->addWidget(w);
    connect(prnsetbtn, &QPushButton::clicked, this, [this] {
        if (m_getmark && m_getmark(85, 1) == u"1") {
            DeviceSettings rows;
            setprinter(&rows, window());
            return;
        }
        QPrinter p(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        QPageSetupDialog dlg(&p, window());
        dlg.exec();
    });
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        if (QWidget *w = window(); w && w != this)
            w->close();
    });
}

int PChoiceP::devset() const { return printer->isChecked() ? 1 : (file->isChecked() ? 3 : 2); }

} // namespace qevra::output
