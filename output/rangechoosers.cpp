#include "output/rangechoosers.h"

#include "output/expression.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>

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

} // namespace qevra::output
