/*
 * Supplies a "from" and a "to" key box with starting values taken from a table, and lets a
 * right-click copy the first key into the second. fill picks its values either by row position or
 * through columnExtreme, which depends on compareValues for the order.
 */
#include "output/rangechoosers.h"

#include "output/expression.h"
#include "runtime/cp950.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>

namespace qevra::output {
namespace {

// Two dates compare as dates and two numbers as decimals. As soon as one side is text, both
// compare as CP950 text, so "10" sorts before "9" although 10 is greater than 9.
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
        // The first row is taken as it is, since `best` is still invalid; on a tie the earlier row
        // stays.
        if (!best.isValid() || (max ? compareValues(v, best) > 0 : compareValues(v, best) < 0))
            best = v;
    }
    return best;
}

PChoiceW::PChoiceW(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pchoice_w"));
    Slabel1 = new ui::SLabel(QStringLiteral("查詢代號 從"), this);
    Slabel1->setObjectName(QStringLiteral("Slabel1"));
    xbeginno = new ui::BGetKey(this);
    xbeginno->setObjectName(QStringLiteral("xbeginno"));
    Slabel2 = new ui::SLabel(QStringLiteral("至"), this);
    Slabel2->setObjectName(QStringLiteral("Slabel2"));
    xendno = new ui::BGetKey(this);
    xendno->setObjectName(QStringLiteral("xendno"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Slabel1);
    lay->addWidget(xbeginno);
    lay->addWidget(Slabel2);
    lay->addWidget(xendno);
    // The "from" key box has no right-click of its own.
    xbeginno->setContextMenuPolicy(Qt::NoContextMenu);
    for (QWidget *w : {static_cast<QWidget *>(Slabel1), static_cast<QWidget *>(Slabel2), static_cast<QWidget *>(xendno)})
        w->installEventFilter(this);
}

void PChoiceW::fill(const RowSource &table, const QString &key, int beginDisp, int endDisp, bool aggregate)
{
    // 1 asks for the first or smallest key, 2 for the last or largest; another value leaves the
    // box untouched. With keys A01, B07, C03 in order, beginDisp 1 and endDisp 2 give A01 and C03.
    auto apply = [&](ui::BGetKey *box, int disp) {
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

bool PChoiceW::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && (watched == Slabel1 || watched == Slabel2 || watched == xendno)) {
        copyBeginToEnd();
        // Returning true consumes the event, so the "to" box does not open its own menu.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qevra::output
