/*
 * Handles a tap on one dining table's button, where the table's figures are kept in numbered
 * columns of its area's row. run() turns away a settled table, serves layout work, then goes by
 * the shared mode number to ordering, clearing or changing. The modes belong to the host and not
 * to the touch object, so a change of table can span two taps: one to remember the source, one to
 * move the order in a single transaction.
 */
#include "touch/kvtablebtn.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include "touch/panels.h"

namespace qevra::touch {

using fields::eq;

// The references are held, so the host and the button must outlive this object. m_m is the host's
// own TableModes: what one tap writes there, the object built for the next tap reads.
KvTableTouch::KvTableTouch(SalesHost &host, TableButtonState &button)
    : m_host(host), m_b(button), m_m(host.tableModes()), m_s(host.settings())
{
}

QString KvTableTouch::inUseText() const { return m_s.english() ? u"Dine In"_qs : u"用餐中"_qs; }

bool KvTableTouch::say(const QString &chinese, const QString &english)
{
    msgbox(m_s.english() ? english : chinese);
    return true;
}

bool KvTableTouch::endMode(bool result)
{
    m_m.pcmdtype = 0;
    m_host.setTimerEnabled(true);
    return result;
}

// An empty name is the callers' sign that the table has no such column. Key 12.5 fails against its
// rounded value, 0 and 100000 fail the range, and a missing table definition gives empty too.
QString KvTableTouch::column(SalesHost &host, const QString &prefix, const Decimal &key)
{
    if (key != key.round(0) || key < Decimal(1) || key > Decimal(99999))
        return {};
    const QString name = prefix + key.round(0).toString(0);
    const auto def = host.data().active().tableDef(host.data().name(u"tstable_area"));
    return def && def->indexOf(name) >= 0 ? name : QString();
}

void KvTableTouch::containerClick(TableButtonState &button)
{
    button.tbnowcondColor = button.tbnowcond.trimmed() == u"已結帳" ? QColor(0, 255, 0) : QColor(0, 0, 0);
}

bool KvTableTouch::run()
{
    if (m_b.tbnowcond.trimmed() == u"已結帳" && m_m.pcmdtype != 1) {
        msgbox(u"S  請先清桌後,再行點餐!"_qs);
        return false;
    }
    if (m_b.prunmode >= 1) {
        if (m_m.ptablesize || m_m.ptablemove)
            return true;
        // The earlier button is unframed while pprepkno still holds its key. Framing this one
        // afterwards means a second tap on the same button leaves it framed.
        if (TablePanel *panel = m_host.tablePanel())
            panel->unframe(m_m.pprepkno);
        m_b.frame = Frame::Layout;
        m_m.pprepkno = m_b.ppkno;
        return true;
    }
    // The timer is off from here until endMode() or the end of ordering() starts it. A pick in
    // clear() and the first pick in change() return with it still off, since the mode goes on.
    m_host.setTimerEnabled(false);
    switch (m_m.pcmdtype) {
    case 0: return ordering();
    case 1: return clear();
    case 3: return change();
    default: return endMode(); // a mode this button does not serve ends, the timer runs again
    }
}

bool KvTableTouch::ordering()
{
    m_m.poldpkno = Decimal();
    const QString area = m_m.pnowareano.trimmed();
    m_host.openTableOrder({m_b.pnowtableno.trimmed(), m_host.now().toString(u"HH:mm"), area, m_host.user(),
                           m_m.paddmode});
    m_m.paddmode = false;
    auto row = m_host.data().select(u"tstable_area", {eq("areano", area)});
    if (!row) {
        msgbox(channelMessage());
        return false;
    }
    const QString tcol = column(m_host, u"ttime"_qs, m_b.ppkno);
    if (!row->eof() && !tcol.isEmpty()) {
        const QString intime = row->text(tcol).trimmed();
        const Decimal amount = Decimal::fromVariant(row->value(column(m_host, u"tamo"_qs, m_b.ppkno)));
        const Decimal guests = Decimal::fromVariant(row->value(column(m_host, u"tmqty"_qs, m_b.ppkno)));
        const QString state = intime.isEmpty() ? QString() : inUseText();
        // Both state fields are set together because run() tests tbnowcond while change() tests
        // pnowcond.
        m_b.pnowcond = m_b.tbnowcond = state;
        m_b.tbintime = intime;
        // Four guests and an amount of 350, shown without decimals, read 4人$350; a zero amount
        // leaves 4人.
        m_b.tbinpno = guests.round(0).toString(0) + u"人"_qs;
        if (!amount.isZero())
            m_b.tbinpno += u'$' + amount.toString(m_s.decimals().amo);
        const DefaultLooks looks = m_host.looks();
        const Decimal own = Decimal::fromVariant(row->value(column(m_host, u"tabcolor"_qs, m_b.ppkno)));
        m_b.color = state.isEmpty() ? rgbColor(own > Decimal(0) ? own.toLongLong() : looks.emptyColor)
                                    : rgbColor(looks.useColor);
        const Decimal usetime = Decimal::fromVariant(row->value(u"usetime"));
        // The bar is a share of the button's width: a fraction of 0.5 on a width of 80 gives 40.
        if (!intime.isEmpty() && usetime > Decimal(0))
            m_b.barWidth = m_b.width * tables::usedFraction(tables::minutesSeated(intime, m_host.now()), usetime).toDouble();
    }
    if (TablePanel *p = m_host.tablePanel())
        p->changed(m_b.ppkno);
    m_host.setTimerEnabled(true);
    return true;
}

bool KvTableTouch::clear()
{
    if (!m_host.hasRight(Right::ClearTable)) {
        say(u"W權限不足,無法執行此作業!"_qs, u"WNo right to perform this operation!"_qs);
        return endMode(false);
    }
    m_b.frame = Frame::Chosen;
    if (tables::inKeyList(m_m.ppklist, m_b.ppkno))
        return say(u"W本桌已選入,不必重覆選取"_qs, u"WThis table has been selected,do not have to repeat the selected"_qs);
    // The comma goes in front, so picking 3 and then 12 on an empty list gives ,3,12.
    m_m.ppklist += u',' + m_b.ppkno.round(0).toString(0);
    return true;
}

bool KvTableTouch::change()
{
    SalesData &data = m_host.data();
    const QString state = m_b.pnowcond.trimmed();
    const QString no = m_b.pnowtableno.trimmed();
    // A zero poldpkno marks the first tap. m_b is therefore the source table inside this branch
    // and the target table after it.
    if (m_m.poldpkno.isZero()) {
        if (!m_host.hasRight(Right::ChangeTable)) {
            say(u"W權限不足,無法執行此作業!"_qs, u"WNo right to perform this operation!"_qs);
            return endMode(false);
        }
        // An empty state passes here because the toutp lookup below decides whether there is an
        // order to move. inUseText() follows the interface language, so the stored state must be
        // in that language to match.
        if (!state.isEmpty() && state != inUseText()) {
            say(u"W本桌"_qs + state + u",無法執行換桌作業!"_qs, u"WThe table"_qs + state + u",can not change table!"_qs);
            return endMode();
        }
        auto sales = data.select(u"toutp", {eq("deskno", no)});
        if (!sales) {
            msgbox(channelMessage());
            return false;
        }
        if (sales->eof()) {
            say(u"W本桌無點餐資料,不須執行換桌作業!"_qs,
                u"WThis table without order item,not required to perform change table!"_qs);
            return endMode();
        }
        m_m.poldpkno = m_b.ppkno;
        m_m.poldtradeno = sales->text(u"tradeno").trimmed();
        m_m.poldtableno = no;
        m_m.poldareano = m_m.pnowareano.trimmed();
        m_b.frame = Frame::Chosen;
        return true;
    }
    if (!state.isEmpty()) {
        say(u"W本桌不是空桌,無法執行換桌作業,請重新點選"_qs,
            u"WThis table not empty table,can not perform,please choice another"_qs);
        return endMode();
    }
    const int answer = msgbox(u"Y確定換桌至"_qs + no + u'?', u"YChange table to "_qs + no + u'?');
    bool result = true;
    if (answer == button::Yes) {
        // Each table's columns live in the row of its own area.
        const QString oldArea = m_m.poldareano.isEmpty() ? m_m.pnowareano.trimmed() : m_m.poldareano;
        const QString newArea = m_m.pnowareano.trimmed();
        const QString ot = column(m_host, u"ttime"_qs, m_m.poldpkno), oq = column(m_host, u"tmqty"_qs, m_m.poldpkno),
                      oa = column(m_host, u"tamo"_qs, m_m.poldpkno);
        const QString nt = column(m_host, u"ttime"_qs, m_b.ppkno), nq = column(m_host, u"tmqty"_qs, m_b.ppkno),
                      na = column(m_host, u"tamo"_qs, m_b.ppkno);
        db::Database &database = data.active();
        // The transaction begins only when both tables have a ttime column. From then on `ok`
        // carries the result: the first step that fails skips the later ones and leads to the
        // rollback.
        bool ok = !ot.isEmpty() && !nt.isEmpty() && database.transaction();
        bool missing = false;
        if (ok) {
            auto oldRow = data.select(u"tstable_area", {eq("areano", oldArea)});
            auto newRow = data.select(u"tstable_area", {eq("areano", newArea)});
            ok = oldRow && newRow;
            missing = ok && (oldRow->eof() || newRow->eof());
            ok = ok && !missing;
            ok = ok && data.update(u"toutp", {{u"deskno"_qs, no}}, {eq("tradeno", m_m.poldtradeno)}) >= 0;
            if (ok) {
                // The old values are copied before the next update empties them. When both tables
                // share an area, the two updates touch one row but different columns, for example
                // ttime3 and then ttime12.
                const QVariantMap moved{{nt, oldRow->text(ot)}, {nq, oldRow->value(oq)}, {na, oldRow->value(oa)}};
                ok = data.update(u"tstable_area", {{ot, QString(u""_qs)}, {oq, 0}, {oa, 0}}, {eq("areano", oldArea)}) >= 0
                     && data.update(u"tstable_area", moved, {eq("areano", newArea)}) >= 0;
            }
            ok = ok && database.commit();
            if (!ok)
                database.rollback();
        }
        if (ok) {
            say(u"S換桌完成!"_qs, u"SIn other tables to complete!"_qs);
            if (TablePanel *panel = m_host.tablePanel())
                if (TableButtonState *src = panel->find(m_m.poldpkno)) {
                    src->frame = Frame::None;
                    src->barWidth = 0;
                    src->pnowcond.clear();
                    panel->changed(src->ppkno);
                }
        } else {
            if (missing || ot.isEmpty() || nt.isEmpty())
                say(u"W桌區資料不存在,無法執行換桌作業!"_qs, u"WThe area row is missing, can not change table!"_qs);
            else
                say(u"W通道無法建立,請重新進入"_qs, u"WConnection can not be established, please re-enter the"_qs);
            result = false;
        }
    }
    // Reached after a Yes, a No or a failed move: the remembered source is dropped so that the
    // next change starts with a first tap. A No still returns true.
    m_m.poldpkno = Decimal();
    m_m.poldtableno.clear();
    m_m.poldtradeno.clear();
    m_m.poldareano.clear();
    return endMode(result);
}

} // namespace qevra::touch
