/*
 * Carries standing-item lines between the buffered cursor and a plain list, so that the pricer
 * works on values. Both actions do nothing outside modes 1 and 3. The cursor is shared, so reading
 * restores its position, while writing replaces every line and ends on the first.
 */
#include "personnel/itempage.h"
#include "database/cursor.h"

namespace qevra::personnel {

QList<ItemLine> StandingItemsPage::lines() const
{
    QList<ItemLine> out;
    const int at = m_lines.position();
    for (m_lines.first(); !m_lines.eof(); m_lines.skip())
        out.append({PricingTables::rtrimmed(m_lines.text(u"sitemno")), m_lines.value(u"payprice").value<Decimal>()});
    m_lines.goTo(at);
    return out;
}

void StandingItemsPage::write(const QList<ItemLine> &lines)
{
    // No skip here: markDeleted itself has to move on to the next line, or the loop would never
    // reach eof.
    for (m_lines.first(); !m_lines.eof();)
        m_lines.markDeleted();
    for (const ItemLine &l : lines) {
        m_lines.appendBlank();
        m_lines.setValue(u"sitemno", l.sitemno);
        m_lines.setValue(u"payprice", QVariant::fromValue(l.payprice));
    }
    m_lines.first();
}

void StandingItemsPage::structureButton(int mode, const PayData &pay,
                                        const std::function<std::optional<QString>()> &choose, const NoteSink &notes)
{
    if (mode != 1 && mode != 3)
        return;
    QList<ItemLine> l = lines();
    const QList<ItemLine> before = l;
    replaceByStructure(l, m_pricer, pay, choose, notes);
    // After a No with nothing dropped the lists are equal, and the view keeps its rows and
    // position.
    if (l.size() != before.size() || !std::equal(l.begin(), l.end(), before.begin(), [](const ItemLine &a, const ItemLine &b) {
            return a.sitemno == b.sitemno && a.payprice == b.payprice;
        }))
        write(l);
}

void StandingItemsPage::codeCellEntered(int mode, const PayData &pay)
{
    if ((mode != 1 && mode != 3) || m_lines.eof())
        return;
    if (!m_lines.value(u"payprice").value<Decimal>().isZero())
        return;
    const Decimal d = m_pricer.handTypedDefault(m_lines.text(u"sitemno"), pay);
    if (!d.isZero())
        m_lines.setValue(u"payprice", QVariant::fromValue(d));
}

} // namespace qevra::personnel
