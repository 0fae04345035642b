/*
 * Turns a touch on a table button into the operation chosen by the mode number in the host's table
 * modes, or, while the layout is being edited, into picking that button. An operation reads and
 * may write tstable rows, changes the in-memory button state, and tells the panel by key which
 * buttons to redraw. Operations that need several touches keep their progress in the shared modes
 * (ppklist, poldpkno, paddtableno), because a new TableTouch is built for a touch. The host's
 * timer stops before an operation; one that ends normally starts it again, while one waiting for
 * another touch leaves it stopped. The widget at the end paints the state and passes clicks on.
 */
#include "touch/tablebtn.h"
#include "touch/kvtablebtn.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "touch/fields.h"
#include "touch/panels.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qevra::touch {

using db::Condition;
using db::Cursor;

namespace {

using fields::dv;
using fields::eq;
using fields::kPercent;
using fields::num;

// Trimmed, so padding in a column cannot upset the comparisons with state names and table numbers
// made all over this code.
QString txt(const Cursor &c, const char *f) { return c.value(QString::fromLatin1(f)).toString().trimmed(); }

QString sqlrunMessage() { return u"W通道無法建立,請重新進入"_qs; }

} // namespace

namespace tables {

// Builds the guest text, such as "4人", or "4人$250" when the setting asks for the amount. A zero
// amount is left out even then.
QString guestsText(const Decimal &guests, const Decimal &amount, const QString &state, const TouchSettings &s)
{
    const Decimals dec = s.decimals();
    const Decimal percent = Decimal::fromString(s.mark(u'7', 258, 5).trimmed());
    Decimal shown = amount;
    // A settled table shows its amount as stored; before that the amount is scaled by the
    // percentage from the settings and rounded to the amount decimals.
    if (state.trimmed() != u"已結帳" && !percent.isZero())
        shown = (amount * (Decimal(1) + percent * kPercent)).round(dec.amo);
    QString t = guests.round(0).toString(0) + u"人"_qs;
    if (s.is(u'7', 340, u"1") && !amount.isZero())
        t += u'$' + shown.toString(dec.amo);
    return t;
}

// Expects intime as HH:mm: hours from the first two characters, minutes from the fourth and fifth.
// A blank text reads as 00:00 and so counts from midnight, which is why ordering() tests for blank
// before it calls for a time bar.
int minutesSeated(const QString &intime, const QTime &now)
{
    const QString t = intime.trimmed();
    const QTime seated(t.left(2).toInt(), t.mid(3, 2).toInt());
    int passed = seated.secsTo(QTime(now.hour(), now.minute(), now.second())) / 60;
    // A negative result means that midnight has passed. Seated 23:50 and now 00:10 gives -1420
    // minutes, and adding a day gives 20. Only clock times are compared, so a stay of more than 24
    // hours starts again from zero.
    if (passed < 0)
        passed = (seated.secsTo(now) + 24 * 3600) / 60;
    return passed;
}

// Share of the allowed minutes already used, cut (not rounded) to four decimals: 50 of 90 minutes
// gives 0.5555. It is not capped, so 100 of 90 gives 1.1111. A use time of zero or less means no
// limit and returns 0, which also avoids the division.
Decimal usedFraction(int passed, const Decimal &usetime)
{
    if (!(usetime > Decimal(0)))
        return Decimal();
    return ((Decimal(passed) / usetime * 10000).truncate(0).abs()) / 10000;
}

QColor stateColor(const QString &state, const Decimal &ownColor, const DefaultLooks &looks)
{
    const QString s = state.trimmed();
    if (s == u"用餐中" || s == u"待結帳")
        return rgbColor(looks.useColor);
    if (s == u"已結帳")
        return rgbColor(looks.payColor);
    if (s == u"保留中")
        return rgbColor(looks.saveColor);
    // Any other state, blank included, takes the table's own colour; a stored colour of zero or
    // less counts as not set and falls back to the default for empty tables.
    return rgbColor(ownColor > Decimal(0) ? ownColor.toLongLong() : looks.emptyColor);
}

// Both list and key are wrapped in commas so that only whole keys match: in ",12,7" the key 1 is
// not found, though the text contains a 1. The doubled comma that a list with a leading comma gets
// does no harm.
bool inKeyList(const QString &list, const Decimal &key)
{
    return (u',' + list + u',').contains(u',' + key.round(0).toString(0) + u',');
}

} // namespace tables

TableTouch::TableTouch(SalesHost &host, TableButtonState &button)
    : m_host(host), m_b(button), m_m(host.tableModes()), m_s(host.settings())
{
}

// Returns false so that callers can report and leave in one statement. Unlike endMode(), it
// changes neither the mode nor the timer.
bool TableTouch::readFailed()
{
    msgbox(channelMessage());
    return false;
}

// Ends an operation: the mode falls back to 0, so the next touch means ordering again, and the
// timer that run() stopped is restarted. The result is only passed through.
bool TableTouch::endMode(bool result)
{
    m_m.pcmdtype = 0;
    m_host.setTimerEnabled(true);
    return result;
}

// Shows the refusal itself, so callers just leave when it returns false.
bool TableTouch::checkRight(Right r)
{
    if (m_host.hasRight(r))
        return true;
    msgbox(u"W權限不足,無法執行此作業!"_qs, u"WNo right to perform this operation!"_qs);
    return false;
}

// The name under which this terminal marks a table in opuser. With the setting on "!" it is the
// host name up to the first '#', so "PC1#2" gives "PC1". Claiming and comparing in ordering() must
// both use this value, or a terminal would not recognise its own mark.
QString TableTouch::terminalId() const
{
    if (m_s.is(u'0', 96, u"!"))
        return m_host.hostName().section(u'#', 0, 0).trimmed();
    return m_host.terminalId();
}

bool TableTouch::run()
{
    // A settled table accepts only mode 1, clearing. The test stands before the timer is stopped,
    // so this return has nothing to restart.
    if (m_b.tbnowcond.trimmed() == u"已結帳" && m_m.pcmdtype != 1) {
        msgbox(u"S  請先清桌後,再行點餐!"_qs);
        return false;
    }
    // Layout editing never reaches the operations below and leaves the timer alone.
    if (m_b.prunmode >= 1)
        return layoutTouch();
    m_host.setTimerEnabled(false);
    switch (m_m.pcmdtype) {
    case 0: return ordering();
    case 1: return clear();
    case 2: return reserve();
    case 3: return change();
    case 4: return split();
    // Modes 5 and 6 share join(), which tells them apart itself: 5 refuses a table where guests
    // are eating, 6 accepts it.
    case 5:
    case 6: return join();
    default: return endMode(); // an unknown mode ends and the timer runs again
    }
}

bool TableTouch::layoutTouch()
{
    // While a button is being resized or moved, a touch belongs to that action and must not change
    // the selection.
    if (m_m.ptablesize || m_m.ptablemove)
        return true;
    TablePanel *panel = m_host.tablePanel();
    // The old frame has to go before pprepkno is overwritten below, since that key is the only
    // record of which button had it.
    if (panel)
        panel->unframe(m_m.pprepkno);
    if (Cursor *c = m_host.layoutCursor()) {
        // If no layout row has this key, the layout fields keep their former values, but the
        // button is still framed and becomes the current one.
        if (c->locate([&](const Cursor &r) { return num(r, "pkno") == m_b.ppkno; })) {
            const char *fields[] = {"tbtype", "tbwidth", "tbheight", "tbcolor", "tbfont", "tableno", "tablename",
                                    "pkno", "tbleft", "tbtop"};
            // The position in the array decides the field number: tbtype goes to field 2 and tbtop
            // to field 11. Reordering the names would fill the wrong fields.
            for (int i = 0; i < 10; ++i)
                m_host.setLayoutField(i + 2, c->value(QString::fromLatin1(fields[i])).toString());
        }
    }
    m_b.frame = Frame::Layout;
    m_m.pprepkno = m_b.ppkno;
    if (panel)
        panel->changed(m_b.ppkno);
    return true;
}

void TableTouch::showState(SalesHost &host, TableButtonState &b, const Cursor &row)
{
    const QString state = txt(row, "nowcond");
    // Both copies must change together: run() tests tbnowcond, while the operations test pnowcond.
    b.pnowcond = b.tbnowcond = state;
    b.tbintime = txt(row, "intime");
    b.tbinpno = tables::guestsText(num(row, "inpeople"), num(row, "tamount"), state, host.settings());
    // Only switches the light on. Switching it off is left to showTimeBar(), which sets it both
    // ways.
    if (num(row, "prncond") == Decimal(1))
        b.prnlight = true;
    b.color = tables::stateColor(state, num(row, "tbcolor"), host.looks());
}

// Sets the bar and the lights from the time used, and returns the fraction so that refreshJoined()
// can give the joined tables the same lights. Without a use time the bar and the two warning
// lights stay as they were, and 0 is returned.
Decimal TableTouch::showTimeBar(SalesHost &host, TableButtonState &b, const QString &intime, const Decimal &usetime,
                                const Decimal &prncond)
{
    Decimal f;
    if (usetime > Decimal(0)) {
        const TouchSettings &s = host.settings();
        f = tables::usedFraction(tables::minutesSeated(intime, host.now()), usetime);
        // The width may exceed the button once the time is over; paintEvent() cuts it to the
        // button.
        b.barWidth = b.width * f.toDouble();
        // Both limits are percentages. A first limit of 0 means 80 %, a second of 0 turns the
        // second light off. With 100 minutes allowed, 85 used and no limits set, only notelight
        // comes on. Both tests are strict, so exactly 80 % does not light it.
        const int n1 = s.number(u'8', 358, 2), n2 = s.number(u'8', 360, 2);
        const Decimal w1 = n1 ? Decimal(n1) / 100 : Decimal::fromString(u"0.8");
        const Decimal w2 = Decimal(n2) / 100;
        b.notelight = f > w1;
        b.notelight2 = !w2.isZero() && f > w2;
    }
    b.prnlight = prncond == Decimal(1);
    return f;
}

// Gives the tables joined to this one its state, amount, print mark, start time and guests, first
// in the database and then on their buttons. Members are the rows of the same area whose btableno
// is the main table's number.
bool TableTouch::refreshJoined(const Cursor &main, const Decimal &fraction)
{
    SalesData &data = m_host.data();
    const QString area = txt(main, "areano");
    const QVariantMap copy{{u"nowcond"_qs, txt(main, "nowcond")}, {u"tamount"_qs, main.value(u"tamount")},
                           {u"prncond"_qs, main.value(u"prncond")}, {u"intime"_qs, txt(main, "intime")},
                           {u"inpeople"_qs, main.value(u"inpeople")}};
    const QList<Condition> joined{eq("areano", area), eq("btableno", txt(main, "tableno"))};
    if (data.update(u"tstable", copy, joined) < 0)
        msgbox(sqlrunMessage());
    // Read after the update, so that showState() below sees the copied values and not the members'
    // former ones.
    auto rows = data.select(u"tstable", joined);
    if (!rows)
        return readFailed();
    // Taken from the touched button, so showTimeBar() must have run for it first. Members get this
    // same width in pixels, not one scaled to their own size.
    const Decimal mainBar = Decimal::fromDouble(m_b.barWidth);
    const TouchSettings &s = m_s;
    const int n1 = s.number(u'8', 358, 2), n2 = s.number(u'8', 360, 2);
    const Decimal w1 = n1 ? Decimal(n1) / 100 : Decimal::fromString(u"0.8");
    const Decimal w2 = Decimal(n2) / 100;
    for (rows->first(); !rows->eof(); rows->skip()) {
        // A member may have no button on the current panel; its row is updated all the same and
        // only the drawing is skipped.
        TableButtonState *b = m_host.tablePanel() ? m_host.tablePanel()->find(num(*rows, "pkno")) : nullptr;
        if (!b)
            continue;
        showState(m_host, *b, *rows);
        b->barWidth = mainBar.toDouble();
        b->notelight = fraction > w1;
        b->notelight2 = !w2.isZero() && fraction > w2;
        m_host.tablePanel()->changed(b->ppkno);
    }
    return true;
}

bool TableTouch::ordering()
{
    SalesData &data = m_host.data();
    // Drops a table change left half done; otherwise the next change() would take its first touch
    // as the target instead of the source.
    m_m.poldpkno = Decimal();
    if (m_b.pnowcond.trimmed() == u"保留中") {
        msgbox(u"W本桌保留中,無法執行點餐作業!"_qs);
        m_host.setTimerEnabled(true);
        return true;
    }
    // The waiter.
    WaiterChoice waiter;
    // Either the host asks for the waiter, or the salesno of the logged-on user is taken. A user
    // without a yxusermark row leaves userno empty and is refused below.
    if (m_s.is(u'8', 369, u"0")) {
        waiter = m_host.chooseWaiter(!m_s.is(u'7', 323, u"0"));
    } else {
        auto users = data.select(u"yxusermark", {eq("logno", m_host.user())});
        if (!users)
            return readFailed();
        if (!users->eof())
            waiter.userno = txt(*users, "salesno");
    }
    // From here on a refusal sets a flag instead of returning, so the button is still refreshed
    // and the timer restarted at the end.
    bool waiterOk = true;
    if (waiter.userno.trimmed().isEmpty()) {
        msgbox(u"S 請輸入正確的資訊"_qs);
        waiterOk = false;
    }
    const QString terminal = terminalId();
    const QString area = m_m.pnowareano.trimmed();
    const QList<Condition> self{eq("tableno", m_b.pnowtableno.trimmed()), eq("areano", area)};
    auto row = data.select(u"tstable", self);
    if (!row)
        return readFailed();
    const bool hasRow = !row->eof();
    // A table without a row counts as unmarked: the order can open, but there is nothing to claim
    // or release.
    const Decimal opmark = hasRow ? num(*row, "opmark") : Decimal();
    const QString opuser = hasRow ? txt(*row, "opuser") : QString();
    const Decimal paylock = hasRow && data.serverMode() ? num(*row, "paylock") : Decimal();
    // True only if this touch is to set the mark, and so has to remove it. A mark already held by
    // this terminal lets the order open but keeps ownMark false, so the mark stays after the order
    // closes.
    bool ownMark = false;
    if (opmark == Decimal(1) && opuser != terminal) {
        msgbox(u"S 目前此桌"_qs + opuser + u"已在點餐中"_qs);
        waiterOk = false;
    } else if (opmark != Decimal(1)) {
        ownMark = true;
    }
    // The settlement lock, on the server only.
    bool lockOk = true;
    const QString tableno = m_b.pnowtableno.trimmed();
    if (data.serverMode()) {
        // The lock command works as a switch. Unlocking goes straight on to the order; locking, or
        // lacking the right, stops it.
        if (m_m.command == u"鎖定處理") {
            if (!checkRight(Right::SettlementLock)) {
                lockOk = false;
            } else if (paylock == Decimal(1)) {
                if (data.update(u"tstable", {{u"paylock"_qs, 0}}, self) < 0)
                    msgbox(sqlrunMessage());
                msgbox(u"S "_qs + tableno + u"用餐結帳鎖定已解鎖,目前可再加點餐!"_qs);
            } else {
                if (data.update(u"tstable", {{u"paylock"_qs, 1}}, self) < 0)
                    msgbox(sqlrunMessage());
                msgbox(u"S "_qs + tableno + u"用餐結帳鎖定,目前無法再加點餐!"_qs);
                lockOk = false;
            }
            // The command counts for one touch, whatever came of it; left in place, the next
            // ordering touch would switch the lock again.
            m_m.paddlock = false;
            m_m.command.clear();
        } else if (paylock == Decimal(1)) {
            msgbox(u"S "_qs + tableno + u"目前此桌用餐結帳鎖定,無法加點餐!"_qs);
            lockOk = false;
            m_m.paddlock = false;
        }
    }
    if (waiterOk && lockOk) {
        // A blank schno keeps the one from an earlier choice.
        if (!waiter.schno.trimmed().isEmpty())
            m_m.schno = waiter.schno;
        bool open = true;
        if (ownMark && hasRow) {
            // Claimed in one statement: a terminal that marked it meanwhile keeps it.
            const int n = data.update(u"tstable", {{u"opmark"_qs, 1}, {u"opuser"_qs, terminal}}, self,
                                      {eq("opmark", 0), eq("opuser", terminal)});
            if (n < 0) {
                msgbox(sqlrunMessage());
            } else if (n == 0) {
                // No row was claimed, so the row is read again to see whose mark it carries.
                // Another terminal's mark stops the order. This terminal's own mark lets it open,
                // with ownMark cleared so that the mark is not removed afterwards.
                auto again = data.select(u"tstable", self);
                if (!again)
                    return readFailed();
                const QString other = again->eof() ? QString() : txt(*again, "opuser");
                if (other != terminal) {
                    msgbox(u"S 目前此桌"_qs + other + u"已在點餐中"_qs);
                    open = false;
                }
                ownMark = false;
            }
        }
        if (open) {
            // The mark is taken off as soon as this call returns, so it protects the table just as
            // long as the call runs.
            m_host.openTableOrder({tableno, m_host.now().toString(u"HH:mm"), area, waiter.userno, m_m.paddmode});
            if (ownMark && hasRow
                && data.update(u"tstable", {{u"opmark"_qs, 0}, {u"opuser"_qs, QString(u""_qs)}}, self) < 0)
                msgbox(sqlrunMessage());
            // Adding is asked for one order at a time, so the flag ends with it.
            m_m.paddmode = false;
            if (m_s.is(u'3', 91, u"2"))
                startSecondScreen();
        }
    }
    // Refresh.
    auto fresh = data.select(u"tstable", self);
    if (!fresh)
        return readFailed();
    // Runs for refused orders too, so the button also picks up what another terminal has changed
    // meanwhile.
    if (!fresh->eof()) {
        showState(m_host, m_b, *fresh);
        if (!txt(*fresh, "intime").isEmpty()) {
            const Decimal f = showTimeBar(m_host, m_b, txt(*fresh, "intime"), num(*fresh, "usetime"),
                                          num(*fresh, "prncond"));
            // The order matters: showTimeBar() has just set the bar width that refreshJoined()
            // copies to the other tables of the group.
            if (num(*fresh, "tablebind") == Decimal(1) && !refreshJoined(*fresh, f))
                return false;
        }
    }
    if (TablePanel *p = m_host.tablePanel())
        p->changed(m_b.ppkno);
    m_host.setTimerEnabled(true);
    return true;
}

// Prepares the local scr2_data table and starts the second screen program unless autoexit says it
// is already in use. Returns false if the table cannot be prepared or the program does not start.
bool TableTouch::startSecondScreen()
{
    db::Database &local = m_host.data().local();
    if (!local.tableExists(u"scr2_data")) {
        const auto defs = salesTableDefs();
        for (const db::TableDef &d : defs)
            if (d.name == u"scr2_data" && !local.createTable(d))
                return false;
    }
    auto rows = local.selectTable(u"scr2_data");
    if (!rows)
        return false;
    if (rows->rowCount() == 0) {
        // The new row starts at -1, so that the test below lets the first call through.
        if (local.insertRow(u"scr2_data", {{u"autoexit"_qs, -1}}) == 0)
            return false;
        // The earlier cursor was read before the insert and holds no row.
        rows = local.selectTable(u"scr2_data");
    }
    rows->first();
    // The update below sets autoexit to 1, so later calls end here without a second start until
    // the value is negative again.
    if (rows->value(u"autoexit").toInt() >= 0)
        return true;
    local.exec(u"UPDATE \"scr2_data\" SET \"autoexit\"=1, \"scr_line1\"='', \"scr_line2\"='', \"scr_line3\"='', "
               "\"itemcount\"=0, \"tamount\"=0, \"cashpay\"=0, \"retcash\"=0"_qs);
    if (ProgramStarter *starter = m_host.programStarter())
        return starter->startDetached(m_host.secondScreenProgram());
    return false;
}

// ---------------------------------------------------------------- operations

bool TableTouch::clear()
{
    // Clearing only collects keys in ppklist here; no row is changed. Mode and timer are left as
    // they are, so more tables can be touched. Without the right the mode ends at once.
    if (!checkRight(Right::ClearTable))
        return endMode(false);
    TablePanel *panel = m_host.tablePanel();
    m_b.frame = Frame::Chosen;
    if (tables::inKeyList(m_m.ppklist, m_b.ppkno)) {
        msgbox(u"W本桌已選入,不必重覆選取"_qs);
        return true;
    }
    m_m.ppklist += u',' + m_b.ppkno.round(0).toString(0);
    // A joined table brings its group along: the rows of the area with tablebind 1 whose btableno
    // or tableno is the touched number. Touching A1 thus also selects A2 if its btableno is A1.
    // The touched table's own row matches too, but is skipped because its key is already listed.
    if (m_b.ptablebind == 1) {
        const QString area = m_m.pnowareano.trimmed();
        const QString no = m_b.pnowtableno.trimmed();
        auto rows = m_host.data().select(u"tstable", {eq("areano", area), eq("tablebind", 1)});
        if (!rows)
            return readFailed();
        for (rows->first(); !rows->eof(); rows->skip()) {
            if (txt(*rows, "btableno") != no && txt(*rows, "tableno") != no)
                continue;
            const Decimal key = num(*rows, "pkno");
            if (tables::inKeyList(m_m.ppklist, key))
                continue;
            m_m.ppklist += u',' + key.round(0).toString(0);
            // The key counts even if the table has no button on this panel; only the frame depends
            // on one.
            if (panel)
                if (TableButtonState *b = panel->find(key)) {
                    b->frame = Frame::Chosen;
                    panel->changed(key);
                }
        }
    }
    return true;
}

// Collects the key as clear() does and writes nothing; mode and timer stay as they are for further
// touches.
bool TableTouch::reserve()
{
    m_b.frame = Frame::Chosen;
    m_m.ppklist += u',' + m_b.ppkno.round(0).toString(0);
    return true;
}

// Finds the source button by poldpkno, so change() must call it before it resets that key. Without
// a panel or a button for the key nothing happens.
void TableTouch::clearSourceButton()
{
    TablePanel *panel = m_host.tablePanel();
    if (!panel)
        return;
    if (TableButtonState *src = panel->find(m_m.poldpkno)) {
        src->frame = Frame::None;
        src->barWidth = 0;
        src->notelight = src->notelight2 = src->prnlight = false;
        panel->changed(src->ppkno);
    }
}

// Needs two touches: the first remembers the source table and its sale, the second names the
// target and, once confirmed, moves everything. A zero poldpkno marks the first touch.
bool TableTouch::change()
{
    SalesData &data = m_host.data();
    const QString state = m_b.pnowcond.trimmed();
    const QString no = m_b.pnowtableno.trimmed();
    if (m_m.poldpkno.isZero()) {
        if (!checkRight(Right::ChangeTable))
            return endMode(false);
        if (!state.isEmpty() && state != u"用餐中" && state != u"已結帳") {
            msgbox(u"W本桌"_qs + state + u",無法執行換桌作業!"_qs);
            return endMode();
        }
        if (m_b.ptablebind == 1) {
            msgbox(u"W本桌已併桌,無法執行換桌作業!"_qs);
            return endMode();
        }
        // The source must have an open sale. Its tradeno is kept, because the sale is later moved
        // by that number.
        auto sales = data.select(u"toutp", {eq("deskno", no)});
        if (!sales)
            return readFailed();
        if (sales->eof()) {
            msgbox(u"W本桌無點餐資料,不須執行換桌作業!"_qs);
            return endMode();
        }
        m_m.poldpkno = m_b.ppkno;
        m_m.poldtradeno = txt(*sales, "tradeno");
        m_m.poldtableno = no;
        m_b.frame = Frame::Chosen;
        // Returns without endMode(), so mode 3 is still set when the target is touched.
        return true;
    }
    if (!state.isEmpty()) {
        msgbox(u"W本桌不是空桌,無法執行換桌作業,請重新點選"_qs);
        return endMode();
    }
    if (m_b.ptablebind == 1) {
        msgbox(u"W本桌已併桌,無法執行換桌作業,請重新點選"_qs);
        return endMode();
    }
    bool result = true;
    // Any answer but yes skips the move, yet still forgets the source and ends the mode below.
    if (msgbox(u"Y確定換桌至"_qs + no + u'?') == button::Yes) {
        // One transaction: the sale, the source and the target move together.
        db::Database &database = data.active();
        bool ok = database.transaction();
        // Each step runs only while ok holds, so the first failure skips the rest and one rollback
        // undoes the whole move.
        ok = ok && data.update(u"toutp", {{u"deskno"_qs, no}}, {eq("tradeno", m_m.poldtradeno)}) >= 0;
        std::optional<Cursor> source;
        if (ok) {
            source = data.select(u"tstable", {eq("tableno", m_m.poldtableno)});
            ok = source.has_value();
        }
        // Starts out as the values of an empty table. If the source row is gone, the target is
        // written with these.
        QVariantMap moved{{u"nowcond"_qs, QString(u""_qs)}, {u"intime"_qs, QString(u""_qs)}, {u"inpeople"_qs, 0},
                          {u"tamount"_qs, 0}, {u"btableno"_qs, QString(u""_qs)}, {u"prncond"_qs, 0}};
        if (ok && !source->eof()) {
            // Copied before moved takes over the source's values; the source row is then emptied
            // with it.
            const QVariantMap blank = moved;
            for (const QString &f : {u"nowcond"_qs, u"intime"_qs, u"btableno"_qs})
                moved[f] = source->value(f).toString();
            for (const QString &f : {u"inpeople"_qs, u"tamount"_qs, u"prncond"_qs})
                moved[f] = source->value(f);
            QVariantMap cleared = blank;
            cleared.insert(u"savemark"_qs, 0);
            ok = data.update(u"tstable", cleared, {eq("tableno", m_m.poldtableno)}) >= 0;
        }
        moved.insert(u"savemark"_qs, 0);
        ok = ok && data.update(u"tstable", moved, {eq("tableno", no)}) >= 0;
        ok = ok && database.commit();
        if (ok) {
            msgbox(u"S換桌完成!"_qs);
            // Done only after the commit, so a failed move leaves the source button as it was.
            clearSourceButton();
        } else {
            database.rollback();
            msgbox(sqlrunMessage());
            result = false;
        }
    }
    m_m.poldpkno = Decimal();
    m_m.poldtableno.clear();
    m_m.poldtradeno.clear();
    return endMode(result);
}

// Serves both directions: a table with kvmark 1 is already split and is put together again, any
// other one is split. The checks use the row read now rather than the button, whose state may be
// out of date.
bool TableTouch::split()
{
    if (!checkRight(Right::SplitTable))
        return endMode(false);
    SalesData &data = m_host.data();
    const QString area = m_m.pnowareano.trimmed();
    auto row = data.select(u"tstable", {eq("areano", area), eq("pkno", dv(m_b.ppkno))});
    if (!row)
        return readFailed();
    if (row->eof()) {
        msgbox(u"W本桌已撤桌無法執行拆桌作業,請重新選擇"_qs);
        return endMode();
    }
    if (num(*row, "tablebind") == Decimal(1)) {
        msgbox(u"W本桌已併桌,無法再執行拆桌作業,請重新選擇"_qs);
        return endMode();
    }
    const QString state = txt(*row, "nowcond");
    if (state == u"保留中") {
        msgbox(u"W本桌保留中,無法執行拆桌作業,請重新選擇"_qs);
        return endMode();
    }
    if (num(*row, "kvmark") != Decimal(1))
        return doSplit(*row);
    if (state == u"用餐中") {
        msgbox(u"W本桌用餐中,無法取消拆桌作業,請重新選擇"_qs);
        return endMode();
    }
    // Only the main table of the group, whose pkno equals mpkno, can undo the split. The mode
    // stays on, so the user can touch the right table next.
    if (num(*row, "mpkno") != m_b.ppkno) {
        msgbox(u"W還原拆桌請點選主桌,請重新選擇"_qs);
        return true;
    }
    if (msgbox(u"Y確定執行還原拆桌處理?"_qs) != button::Yes)
        return endMode();
    return undoSplit(*row);
}

// Undoes a split in two passes: first each table of the group is checked, then the main row is
// reset and the others are deleted. The group is the rows of the area that share mpkno.
bool TableTouch::undoSplit(const Cursor &mainRow)
{
    SalesData &data = m_host.data();
    const QString area = m_m.pnowareano.trimmed();
    const Decimal mpkno = num(mainRow, "mpkno");
    auto rows = data.select(u"tstable", {eq("areano", area), eq("mpkno", dv(mpkno))});
    if (!rows)
        return readFailed();
    // Descending by table number; no member may have a state or an open sale.
    QList<int> order;
    for (int i = 0; i < rows->rowCount(); ++i)
        order << i;
    // Sorts row numbers, not rows. The comparison moves the shared cursor, so the first table
    // number must be copied out before going to the second row, and the cursor's place is
    // arbitrary afterwards.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        rows->goTo(a);
        const QString ta = txt(*rows, "tableno");
        rows->goTo(b);
        return cp950::compare(ta, txt(*rows, "tableno")) > 0;
    });
    for (int i : order) {
        rows->goTo(i);
        const QString no = txt(*rows, "tableno");
        const QString state = txt(*rows, "nowcond");
        // One table in use or with an open sale stops the whole undo. Nothing has been written at
        // this point, so leaving needs no rollback.
        if (!state.isEmpty()) {
            msgbox(u"W桌位"_qs + no + state + u"無法取消拆桌!"_qs);
            return endMode();
        }
        auto sales = data.select(u"toutp", {eq("deskno", no)});
        if (!sales)
            return readFailed();
        if (!sales->eof()) {
            msgbox(u"W桌位"_qs + no + u"尚有點餐資料,無法取消拆桌!"_qs);
            return endMode();
        }
    }
    db::Database &database = data.active();
    bool ok = database.transaction();
    QList<Decimal> removed;
    for (int i : order) {
        if (!ok)
            break;
        rows->goTo(i);
        const Decimal key = num(*rows, "pkno");
        if (key == mpkno) {
            // The main table keeps its row and loses the split marks, the act* geometry and the
            // rest of its state.
            ok = data.update(u"tstable",
                             {{u"kvmark"_qs, 0}, {u"tablebind"_qs, 0}, {u"acttop"_qs, 0}, {u"actleft"_qs, 0},
                              {u"actheight"_qs, 0}, {u"actwidth"_qs, 0}, {u"nowcond"_qs, QString(u""_qs)},
                              {u"intime"_qs, QString(u""_qs)}, {u"inpeople"_qs, 0}, {u"tamount"_qs, 0}},
                             {eq("areano", area), eq("pkno", dv(key))})
                 >= 0;
        } else {
            // A table name cannot be a bound value, so it is quoted into the text; area and key
            // are bound.
            ok = database.exec(QStringLiteral("DELETE FROM %1 WHERE \"areano\"=? AND \"pkno\"=?")
                                   .arg(db::Database::quote(data.name(u"tstable"))),
                               {area, key.toString(0)});
            removed << key;
        }
    }
    ok = ok && database.commit();
    if (!ok) {
        database.rollback();
        msgbox(sqlrunMessage());
        return endMode(false);
    }
    TablePanel *panel = m_host.tablePanel();
    if (panel) {
        // Buttons go only after the commit. The touched button is the main one, as split() has
        // checked, and is not in this list, so m_b stays usable.
        for (const Decimal &k : removed)
            if (panel->find(k))
                panel->remove(k);
        if (TableButtonState *b = panel->find(mpkno)) {
            rows->goTo(order.isEmpty() ? 0 : order.first());
            // Brings the cursor back to the main row after the loops above. The split changed only
            // the act* columns of that row, so tbtop, tbleft, tbwidth and tbheight still give the
            // button its former place and size.
            for (int i : order) {
                rows->goTo(i);
                if (num(*rows, "pkno") == mpkno)
                    break;
            }
            b->visible = true;
            b->compact = false;
            b->prunmode = 0;
            b->ppkno = mpkno;
            b->pnowtableno = txt(*rows, "tableno");
            b->pusetime = num(*rows, "usetime");
            b->pbtableno.clear();
            b->ptablebind = 0;
            b->pnowcond.clear();
            b->top = num(*rows, "tbtop").toDouble();
            b->left = num(*rows, "tbleft").toDouble();
            b->width = num(*rows, "tbwidth").toDouble();
            b->height = num(*rows, "tbheight").toDouble();
            b->curvature = int(num(*rows, "tbtype").toLongLong());
            b->tbname = txt(*rows, "tableno") + txt(*rows, "tablename");
            b->font = txt(*rows, "tbfont");
            b->tbintime.clear();
            b->tbinpno = u"0人"_qs;
            b->tbnowcond.clear();
            b->color = tables::stateColor(QString(), num(*rows, "tbcolor"), m_host.looks());
            b->barWidth = 0;
            b->notelight = b->notelight2 = b->prnlight = false;
            panel->changed(mpkno);
        }
    }
    m_host.setTimerEnabled(true);
    msgbox(u"S桌位併桌已取消完成!"_qs);
    return true;
}

// Lets the host collect the new tables, writes them in one transaction, then draws their buttons.
// The row bearing the main table's number updates the main table; each of the others becomes a new
// row.
bool TableTouch::doSplit(const Cursor &mainRow)
{
    SalesData &data = m_host.data();
    const QString area = m_m.pnowareano.trimmed();
    const QString mainNo = txt(mainRow, "tableno");
    const Decimal mainKey = m_b.ppkno;
    m_b.pnowtableno = mainNo;
    QList<SplitRow> rows;
    const bool go = m_host.splitTable({mainNo, area, mainKey}, rows);
    // The mode ends here for every outcome, so the returns below only have to restart the timer.
    m_m.pcmdtype = 0;
    if (!go) {
        msgbox(u"W放棄拆桌作業"_qs);
        m_host.setTimerEnabled(true);
        return true;
    }
    // The keys are taken inside the transaction that inserts the tables.
    db::Database &database = data.active();
    bool ok = database.transaction();
    std::optional<Cursor> areaRow, tablesOfArea;
    if (ok) {
        areaRow = data.select(u"tsarea", {eq("areano", area)});
        tablesOfArea = data.select(u"tstable", {eq("areano", area)});
        ok = areaRow && tablesOfArea;
    }
    Decimal imaxno, lineMax;
    if (ok) {
        // An area without a tsarea row counts from 0, so its first new key is 1, and the row is
        // inserted further down.
        if (!areaRow->eof())
            imaxno = num(*areaRow, "imaxno");
        for (tablesOfArea->first(); !tablesOfArea->eof(); tablesOfArea->skip())
            lineMax = std::max(lineMax, num(*tablesOfArea, "line_no"));
    }
    // Remembers what to draw, because the buttons must not change before the commit has succeeded.
    struct Drawn {
        Decimal key;
        SplitRow row;
        bool main;
    };
    QList<Drawn> drawn;
    int n = 0;
    for (const SplitRow &r : rows) {
        if (!ok)
            break;
        const QString s = r.tableno.trimmed();
        if (s == mainNo) {
            // The main table keeps its key and tb* position; only act* takes the new place, which
            // undoSplit() relies on. Its mpkno points to itself.
            ok = data.update(u"tstable",
                             {{u"sonmark"_qs, 0}, {u"kvmark"_qs, 1}, {u"tablebind"_qs, 2},
                              {u"acttop"_qs, dv(r.tbtop)}, {u"actleft"_qs, dv(r.tbleft)},
                              {u"actheight"_qs, dv(r.tbheight)}, {u"actwidth"_qs, dv(r.tbwidth)},
                              {u"mtableno"_qs, mainNo}, {u"mpkno"_qs, dv(mainKey)}},
                             {eq("areano", area), eq("pkno", dv(mainKey))})
                 >= 0;
            drawn << Drawn{mainKey, r, true};
            continue;
        }
        ++n;
        const Decimal key = imaxno + n;
        // Type, colour, font and use time come from the main table, amount and position from the
        // entered row. The shared mpkno is what later finds the group again.
        const QVariantMap values{{u"areano"_qs, area},
                                 {u"pkno"_qs, dv(key)},
                                 {u"line_no"_qs, dv(lineMax + n)},
                                 {u"tableno"_qs, s},
                                 {u"tbtype"_qs, mainRow.value(u"tbtype")},
                                 {u"tbcolor"_qs, mainRow.value(u"tbcolor")},
                                 {u"tbfont"_qs, mainRow.value(u"tbfont")},
                                 {u"usetime"_qs, mainRow.value(u"usetime")},
                                 {u"tbpamt"_qs, dv(r.tbpamt)},
                                 {u"tbtop"_qs, dv(r.tbtop)},
                                 {u"tbleft"_qs, dv(r.tbleft)},
                                 {u"tbwidth"_qs, dv(r.tbwidth)},
                                 {u"tbheight"_qs, dv(r.tbheight)},
                                 {u"acttop"_qs, dv(r.tbtop)},
                                 {u"actleft"_qs, dv(r.tbleft)},
                                 {u"actwidth"_qs, dv(r.tbwidth)},
                                 {u"actheight"_qs, dv(r.tbheight)},
                                 {u"mpkno"_qs, dv(mainKey)},
                                 {u"mtableno"_qs, mainNo},
                                 {u"sonmark"_qs, 1},
                                 {u"kvmark"_qs, 1},
                                 {u"tablebind"_qs, 2}};
        ok = database.insertRow(data.name(u"tstable"), values) != 0;
        drawn << Drawn{key, r, false};
    }
    if (ok && n > 0) {
        if (areaRow->eof())
            ok = database.insertRow(data.name(u"tsarea"), {{u"areano"_qs, area}, {u"imaxno"_qs, dv(imaxno + n)}}) != 0;
        else
            ok = data.update(u"tsarea", {{u"imaxno"_qs, dv(imaxno + n)}}, {eq("areano", area)}) >= 0;
    }
    ok = ok && database.commit();
    if (!ok) {
        database.rollback();
        msgbox(sqlrunMessage());
        m_host.setTimerEnabled(true);
        return false;
    }
    // Draw the buttons of the group.
    TablePanel *panel = m_host.tablePanel();
    const QString mainState = txt(mainRow, "nowcond");
    for (const Drawn &d : drawn) {
        if (!panel)
            break;
        TableButtonState *b = panel->find(d.key);
        // New tables get a button here; the main table is never added, only redrawn if the panel
        // has it.
        if (!b && !d.main)
            b = panel->add(d.key);
        if (!b)
            continue;
        // New tables start without a state or a start time, so they show no guests, no bar and no
        // lights, whatever the main table has.
        const QString state = d.main ? mainState : QString();
        const QString intime = d.main ? txt(mainRow, "intime") : QString();
        b->visible = true;
        b->prunmode = 0;
        b->ppkno = d.key;
        b->pnowtableno = d.row.tableno.trimmed();
        b->pusetime = num(mainRow, "usetime");
        b->pbtableno.clear();
        b->pnowcond = state;
        b->ptablebind = 2;
        b->compact = m_s.is(u'7', 350, u"0");
        b->top = d.row.tbtop.toDouble();
        b->left = d.row.tbleft.toDouble();
        b->width = d.row.tbwidth.toDouble();
        b->height = d.row.tbheight.toDouble();
        b->curvature = int(num(mainRow, "tbtype").toLongLong());
        b->tbname = d.row.tableno.trimmed();
        b->font = txt(mainRow, "tbfont");
        b->tbintime = intime;
        b->tbinpno = d.main ? tables::guestsText(num(mainRow, "inpeople"), num(mainRow, "tamount"), state, m_s)
                            : tables::guestsText(0, 0, state, m_s);
        b->tbnowcond = state;
        const DefaultLooks looks = m_host.looks();
        if (state == u"保留中")
            b->color = rgbColor(looks.saveColor);
        else if (state == u"用餐中")
            b->color = rgbColor(looks.useColor);
        else if (state == u"已結帳")
            b->color = rgbColor(looks.payColor);
        else
            b->color = tables::stateColor(QString(), num(mainRow, "tbcolor"), looks);
        if (!intime.isEmpty()) {
            showTimeBar(m_host, *b, intime, d.row.usetime, d.row.prncond);
        } else {
            b->barWidth = 0;
            b->notelight = b->notelight2 = b->prnlight = false;
        }
        panel->changed(d.key);
    }
    msgbox(u"W"_qs + mainNo + u"拆桌作業完成!"_qs);
    m_host.setTimerEnabled(true);
    return true;
}

// The first touch fixes the table to join to, in paddtableno and paddtablepk; later touches add
// their keys to ppklist. No row is written here.
bool TableTouch::join()
{
    SalesData &data = m_host.data();
    const QString state = m_b.pnowcond.trimmed();
    const QString area = m_m.pnowareano.trimmed();
    // Has three results: no value for a failed read, false for a refusal already shown to the
    // user, true for a usable table. On success it also records the table as the first one if none
    // is set yet, so it is more than a check.
    auto rowChecks = [&](const Decimal &key) -> std::optional<bool> {
        auto row = data.select(u"tstable", {eq("areano", area), eq("pkno", dv(key))});
        if (!row)
            return std::nullopt;
        if (row->eof()) {
            msgbox(u"W本桌已撤桌無法執行併桌作業,請重新選擇"_qs);
            return false;
        }
        if (num(*row, "tablebind") == Decimal(1)) {
            msgbox(u"W本桌已併桌,無法再執行併桌作業,請重新選擇"_qs);
            return false;
        }
        if (m_m.paddtableno.trimmed().isEmpty()) {
            m_m.paddtableno = row->text(u"tableno");
            m_m.paddtablepk = key;
        }
        return true;
    };
    if (m_m.paddtableno.trimmed().isEmpty()) {
        if (state == u"保留中" || state == u"已結帳") {
            msgbox(u"W本桌"_qs + state + u"無法執行併桌作業,請重新選擇"_qs);
            m_host.setTimerEnabled(true);
            return true;
        }
        const auto ok = rowChecks(m_b.ppkno);
        if (!ok)
            return readFailed();
        if (*ok)
            m_b.frame = Frame::Chosen;
        return true;
    }
    const bool refused = state == u"保留中" || state == u"已結帳" || (m_m.pcmdtype == 5 && state == u"用餐中");
    if (refused) {
        msgbox(u"W本桌"_qs + state + u"無法執行併桌作業,請重新選擇"_qs);
        return true;
    }
    const auto ok = rowChecks(m_m.paddtablepk);
    if (!ok)
        return readFailed();
    if (!*ok)
        return true;
    m_b.frame = Frame::Joined;
    // Holds only the added tables; the first one is known by paddtablepk alone.
    m_m.ppklist += u',' + m_b.ppkno.round(0).toString(0);
    return true;
}

// ---------------------------------------------------------------- the widget

TableButton::TableButton(SalesHost &host, TableButtonState &state, bool areaState, QWidget *parent)
    : QWidget(parent), m_host(host), m_state(state), m_areaState(areaState)
{
    setCursor(Qt::PointingHandCursor);
    sync();
}

// Brings the widget in line with the state object, which others change without the widget knowing.
// It must follow such a change, or size, visibility and picture stay old.
void TableButton::sync()
{
    setObjectName(u"Tablebtn"_qs + m_state.ppkno.round(0).toString(0));
    setMinimumSize(int(m_state.width), int(m_state.height));
    setVisible(m_state.visible);
    update();
}

bool TableButton::touch()
{
    // The state is changed in place by the handler, so sync() follows whatever the result was.
    const bool r = m_areaState ? KvTableTouch(m_host, m_state).run() : TableTouch(m_host, m_state).run();
    sync();
    return r;
}

void TableButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the frame, whose 3 pixel pen reaches 1.5 pixels beyond the
    // outline.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Curvature runs from 0, square corners, to 99, where the radius is half the shorter side: 30
    // for an area of 100 by 60.
    const double radius = std::min(r.width(), r.height()) / 2 * m_state.curvature / 99.0;
    QColor fill = m_state.color.isValid() ? m_state.color : QColor(Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The time bar along the bottom.
    if (m_state.barWidth > 0) {
        p.setBrush(QColor(220, 60, 60));
        // Cut to the button, since time overrun makes barWidth larger: 150 % of a 200 pixel button
        // would be 300.
        p.drawRect(QRectF(r.left(), r.bottom() - 6, std::min(m_state.barWidth, r.width()), 5));
    }
    QFont f = font();
    Look look;
    // Only a name and a size found in the stored font text replace the widget's own font; a blank
    // or zero value leaves it.
    applyFont(look, m_state.font);
    if (!look.fontName.isEmpty())
        f.setFamily(look.fontName);
    if (look.fontSize > 0)
        f.setPointSizeF(look.fontSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r.adjusted(4, 4, -4, -r.height() * 0.55), Qt::AlignCenter | Qt::TextWordWrap, m_state.tbname);
    QFont small = font();
    p.setFont(small);
    // These two texts stand for nothing to show and are drawn as blank.
    const QString intime = m_state.tbintime == u"NOSHOW" ? QString() : m_state.tbintime;
    const QString guests = m_state.tbinpno == u"NT$10000" ? QString() : m_state.tbinpno;
    const QRectF lines = r.adjusted(4, r.height() * 0.42, -4, -8);
    // A compact button shows the start time alone, without guests or state.
    p.drawText(lines, Qt::AlignHCenter | Qt::AlignTop, m_state.compact ? intime : intime + u'\n' + guests);
    if (!m_state.compact) {
        p.setPen(m_state.tbnowcondColor);
        // Two lines further down, below the time and the guests drawn above, so the three never
        // overlap.
        p.drawText(lines.adjusted(0, 2 * QFontMetricsF(small).lineSpacing(), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   m_state.tbnowcond);
    }
    if (m_state.notelight || m_state.notelight2) {
        // The second limit wins: red if it is passed, otherwise orange.
        p.setBrush(m_state.notelight2 ? QColor(Qt::red) : QColor(255, 160, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(r.right() - 8, r.top() + 8), 5, 5);
    }
    if (m_state.prnlight) {
        p.setBrush(QColor(40, 120, 220));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(r.left() + 4, r.top() + 4, 8, 10));
    }
    QPen frame;
    switch (m_state.frame) {
    // Leaves before the frame is drawn. The frame comes last so that nothing covers it, and
    // anything painted after this switch would be missing on unframed buttons.
    case Frame::None: return;
    case Frame::Layout: frame = QPen(QColor(255, 0, 0), 2); break;
    case Frame::Chosen: frame = QPen(QColor(0, 0, 255), 3); break;
    case Frame::Joined: frame = QPen(QColor(0, 255, 0), 3); break;
    }
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

QRect TableButton::touchArea() const { return rect().adjusted(4, 4, -4, -4); }

void TableButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // With areaState the 4 pixel border around the touch area acts as the container and gets
        // its own click; elsewhere, and on ordinary table buttons, the click runs the operation.
        if (m_areaState && !touchArea().contains(e->position().toPoint())) {
            KvTableTouch::containerClick(m_state);
            update();
        } else {
            touch();
        }
    }
    QWidget::mousePressEvent(e);
}

} // namespace qevra::touch
