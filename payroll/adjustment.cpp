/*
 * Works out and stores everything a salary adjustment order changes. saveAdjustment hands four
 * cursors to one save and does the payroll work in that save's check callback, so derive runs
 * inside the transaction and can stop it by setting an outcome. derive reads the employee's record
 * and standing items, computes premiums, tax and pension, and writes them to the record, the order
 * lines and the items, in that order. The order of steps matters, because each later step reads
 * what an earlier one left in the buffers. The outcome and notes gathered on the way become the
 * message shown afterwards.
 */
#include "payroll/adjustment.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/tablesave.h"
#include "personnel/itempricer.h"
#include "personnel/tableread.h"
#include "runtime/flags.h"

#include <QDate>
#include <QHash>

namespace qevra::payroll {

using personnel::tableread::rtrim;

// Reads the settings from the run's marks, as text trimmed at both ends so that codes compare
// equal to item codes. pensionShown and pdelNoChange are not read here and keep their defaults; a
// caller that needs other values sets them afterwards.
AdjustmentSettings AdjustmentSettings::fromRun()
{
    AdjustmentSettings s;
    // Start positions of the four base pay item codes, three characters each. The array index is
    // the salary type less one, so type 2 takes the code at 293.
    const int base[4] = {290, 293, 296, 299};
    for (int i = 0; i < 4; ++i)
        s.basePay[i] = getmark(base[i], 3).trimmed();
    s.labour = getmark(353, 3).trimmed();
    s.health = getmark(356, 3).trimmed();
    s.tax = getmark(359, 3).trimmed();
    s.pension = get2mark(360, 3).trimmed();
    s.compensating = get2mark(363, 3).trimmed();
    s.pensionRate = Decimal::fromString(get2mark(366, 5).trimmed());
    s.pensionOnTop = get2mark(371, 1) == u"1";
    s.healthCap = get2mark(80, 1);
    s.kindGradeShown = get2mark(121, 1) == u"1";
    return s;
}

// All three amounts are looked up from the same salary. Of the pension grade only the wage is
// taken, not a contribution.
InsuredProposal proposeInsured(const insurance::GradeTables &grades, const Decimal &salary)
{
    return {grades.getlabinsu(salary), grades.gethealinsu(salary), grades.getretlabor(salary).wage};
}

namespace {

// The outcome's message, in English when asked, the notes after it.
QString orderMessage(const AdjustmentResult &r, bool english)
{
    using Outcome = AdjustmentResult::Outcome;
    QString m;
    // Each outcome's text starts with a letter that belongs to the message. A plain save without
    // notes leaves the text empty.
    switch (r.outcome) {
    case Outcome::Saved:
        break;
    case Outcome::OldScheme:
        m = english ? QStringLiteral("wThe pension was under the new scheme and cannot change to the old one!!")
                    : QStringLiteral("w勞退原為新制,不可改為舊制!!");
        break;
    case Outcome::NoEmployee:
        m = english ? QStringLiteral("SThe employee does not exist; the order cannot be saved")
                    : QStringLiteral("S員工代號不存在,不可存檔");
        break;
    case Outcome::KeyExists:
        m = english ? QStringLiteral("SThis number already exists within the file")
                    : QStringLiteral("S此編號已存在檔內");
        break;
    case Outcome::ReadFailed:
    case Outcome::WriteFailed:
        m = english ? QStringLiteral("SThe save failed, please save again!")
                    : QStringLiteral("S存檔不成功,請重存!");
        break;
    }
    // Notes on a successful save need their own leading W, as no outcome text supplied a letter.
    // After an outcome text they start on a new line instead. Two notes on a saved order give W,
    // the first note, a line break and the second.
    if (!r.notes.isEmpty())
        m += (m.isEmpty() ? QStringLiteral("W") : QStringLiteral("\n")) + r.notes.join(u'\n');
    return m;
}

} // namespace

QString AdjustmentResult::messageZh() const { return orderMessage(*this, false); }

QString AdjustmentResult::messageEn() const { return orderMessage(*this, true); }

namespace {

Decimal dec(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }
int whole(const db::Cursor &c, QStringView f) { return int(dec(c, f).toLongLong()); }
QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }

// The employee's standing items, the first row of each code found by code.
class Items {
public:
    // `saved`: the change date a line saved without one takes.
    Items(db::Cursor &c, QString salesno, QDate saved) : m_c(c), m_salesno(std::move(salesno)), m_saved(saved) {}
    bool has(const QString &code) const { return find(code) >= 0; }
    // An item the employee lacks is left out silently; callers that want it created use setOrAdd.
    // A valid change date already on the row is kept.
    void set(const QString &code, const Decimal &amount)
    {
        if (const int p = find(code); p >= 0) {
            m_c.goTo(p);
            m_c.setValue(u"payprice", dv(amount));
            if (!m_c.value(u"datadate").toDate().isValid() && m_saved.isValid())
                m_c.setValue(u"datadate", m_saved);
        }
    }
    void add(const QString &code, const Decimal &amount, const QDate &date)
    {
        m_c.appendBlank();
        m_c.setValue(u"salesno", m_salesno);
        m_c.setValue(u"sitemno", code);
        m_c.setValue(u"payprice", dv(amount));
        m_c.setValue(u"datadate", date);
    }
    void setOrAdd(const QString &code, const Decimal &amount, const QDate &date)
    {
        // The date reaches only a newly added row. An existing row goes through set, which fills
        // an empty date from m_saved.
        has(code) ? set(code, amount) : add(code, amount, date);
    }
    void remove(const QString &code)
    {
        if (const int p = find(code); p >= 0) {
            m_c.goTo(p);
            m_c.markDeleted();
        }
    }

private:
    // Scans from the first row and leaves the cursor on the match, which is why has() also moves
    // it. Only the stored code is trimmed, so the code passed in must carry no trailing blanks.
    int find(const QString &code) const
    {
        for (int p = 0; p < m_c.rowCount(); ++p) {
            m_c.goTo(p);
            if (rtrim(m_c.text(u"sitemno")) == code)
                return p;
        }
        return -1;
    }
    // A reference to the caller's cursor, which must outlive this object.
    db::Cursor &m_c;
    QString m_salesno;
    QDate m_saved;
};

} // namespace

namespace {

// Steps D2 to D8 from the order as it stands (inside the save's transaction,
// after any question about fields both stations changed): the employee's
// record and items read into `salesRows` and `itemRows` and set, the lines
// numbered.
AdjustmentResult derive(db::Database &db, db::Cursor &order, db::Cursor &lines, const AdjustmentSettings &s,
                        db::Cursor &salesRows, db::Cursor &itemRows)
{
    using Outcome = AdjustmentResult::Outcome;
    AdjustmentResult r;
    // Step D3: the new scheme never goes back to the old one.
    if (whole(order, u"ooldmk") == 0 && whole(order, u"noldmk") != 0) {
        r.outcome = Outcome::OldScheme;
        return r;
    }
    const QString salesno = rtrim(order.text(u"salesno"));
    std::optional<db::Cursor> salesRead;
    // A blank employee number skips the read and ends as NoEmployee, the same as a number with no
    // row.
    if (!salesno.trimmed().isEmpty()) {
        salesRead = db.selectTable(u"SALES", u"salesn", {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
        if (!salesRead) {
            r.outcome = Outcome::ReadFailed;
            r.error = db.lastError();
            return r;
        }
    }
    if (!salesRead || salesRead->rowCount() == 0) {
        r.outcome = Outcome::NoEmployee;
        return r;
    }
    std::optional<personnel::PricingTables> tables = personnel::PricingTables::load(db, &r.error);
    // The items are read only once the tables have loaded, so a load failure keeps the error text
    // it set itself. The database's last error fills in only when that text is empty.
    std::optional<db::Cursor> itemsRead =
        tables ? db.selectTable(u"SAITEM", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}}) : std::nullopt;
    if (!tables || !itemsRead) {
        r.outcome = Outcome::ReadFailed;
        if (r.error.isEmpty())
            r.error = db.lastError();
        return r;
    }
    // The save holds these two.
    salesRows = std::move(*salesRead);
    itemRows = std::move(*itemsRead);
    // The local reads have been moved from by now; everything below must go through these pointers
    // to the caller's cursors.
    db::Cursor *sales = &salesRows, *items = &itemRows;
    const QString who = QStringLiteral("[%1 %2]").arg(salesno, rtrim(sales->text(u"salesname")));
    auto note = [&](const QString &text) { r.notes << who + text; };

    // Step D2: the dependants as charged; the order keeps npeo2 as typed.
    int people1 = whole(order, u"npeo1");
    // The note is taken before the count is reset, so that it shows the value as typed.
    if (people1 < 0) {
        note(QStringLiteral("扶養人數 %1 小於 0,以 0 計算").arg(people1));
        people1 = 0;
    }
    // The count actually charged comes back here and is used for the health premium, the people2
    // field and the family total. The typed count appears only in the notes.
    const insurance::ChargedDependants charged = insurance::chargedDependants(whole(order, u"npeo2"), s.healthCap);
    if (charged.capped)
        note(QStringLiteral("眷口人數 %1 超過上限,以 %2 人計算").arg(whole(order, u"npeo2")).arg(charged.charged));
    if (charged.negative)
        note(QStringLiteral("眷口人數 %1 小於 0,以 0 計算").arg(whole(order, u"npeo2")));

    // Step D4: the amounts of the new values.
    const insurance::GradeTables &g = tables->grades();
    const Decimal salaryb = dec(order, u"nsalaryb"), ninsu = dec(order, u"ninsu"), nheainsu = dec(order, u"nheainsu"),
                  nretlabor = dec(order, u"nretlabor");
    const insurance::Premium lab = g.getlabprice(ninsu);
    // An amount off the grades does not stop the save. The premium returned is still used and the
    // employee is named in a note.
    if (lab.offGrade)
        note(QStringLiteral("勞保保額 %1 不在級距內,以所屬級距計算").arg(ninsu.toString()));
    const insurance::Premium heal = g.gethealprice(nheainsu, charged.charged);
    if (heal.offGrade)
        note(QStringLiteral("健保保額 %1 不在級距內,以所屬級距計算").arg(nheainsu.toString()));
    // Stays at its default when no tax item is configured or the item's condition is not a plain
    // one. The tax item is still written in step D6, with that value.
    Decimal tax;
    if (!s.tax.isEmpty() && tables->plainCondition(s.tax)) {
        const tax::TaxResult t = tables->taxTable().lookup(salaryb, people1);
        tax = t.tax;
        if (t.lastColumn)
            note(QStringLiteral("扶養人數 %1 超過 11 人,以扶養11人計算").arg(people1));
    }
    const bool oldScheme = whole(order, u"noldmk") != 0;
    Decimal pension;
    if (!oldScheme && !s.pension.isEmpty() && tables->plainCondition(s.pension))
        pension = g.getretprice(nretlabor, s.pensionRate).amount;

    // Step D5: the employee's record, only the fields the order sets.
    sales->buffering = db::Buffering::Table;
    sales->first();
    const QDate tradedate = order.value(u"tradedate").toDate();
    // Read before datadate is overwritten below; step D8 dates newly added items with it.
    const QDate previous = sales->value(u"datadate").toDate();
    auto text = [&](QStringView from, QStringView to, bool shown = true) {
        const QString v = rtrim(order.text(from));
        if (shown && !v.trimmed().isEmpty())
            sales->setValue(to, v);
    };
    auto amount = [&](const Decimal &v, QStringView to, bool shown = true) {
        if (shown && !v.isZero())
            sales->setValue(to, dv(v));
    };
    const int nstype = whole(order, u"nstype");
    if (nstype >= 1 && nstype <= 4)
        sales->setValue(u"salarytype", dv(Decimal(nstype)));
    amount(salaryb, u"salaryb");
    sales->setValue(u"datadate", tradedate);
    // Uses the counts after correction. With people1 typed as -1 and 3 dependants charged, fam
    // becomes 0 + 3 = 3.
    sales->setValue(u"fam", dv(Decimal(people1 + charged.charged)));
    amount(ninsu, u"laboinsu");
    amount(nheainsu, u"healinsu");
    sales->setValue(u"people1", dv(Decimal(people1)));
    sales->setValue(u"people2", dv(Decimal(charged.charged)));
    text(u"nkindno", u"kindno", s.kindGradeShown);
    text(u"njobno", u"jobno", s.kindGradeShown);
    if (s.pensionShown && whole(order, u"noldmk") != whole(order, u"ooldmk"))
        sales->setValue(u"oldmk", dv(Decimal(oldScheme ? 1 : 0)));
    amount(nretlabor, u"retlabor", s.pensionShown);
    text(u"ndeptno", u"deptno");
    text(u"npos", u"posin");
    // The date of the last base pay change moves only when the order's old and new base pay
    // differ.
    if (dec(order, u"osalaryb") != salaryb)
        sales->setValue(u"lastsdd", tradedate);

    // Step D7 first (the lines D6 names are the order's lines as saved).
    lines.buffering = db::Buffering::Table;
    // There is no skip after a deletion, because the loop counts on the next row moving into the
    // deleted row's place. With pdelNoChange a line goes when its new price is zero and it is not
    // marked for deletion; otherwise a line goes when its item code is blank.
    for (lines.first(); !lines.eof();) {
        const bool drop = s.pdelNoChange ? (dec(lines, u"newprice").isZero() && lines.value(u"delmark").toInt() == 0)
                                         : rtrim(lines.text(u"sitemno")).trimmed().isEmpty();
        if (drop)
            lines.markDeleted();
        else
            lines.skip();
    }
    int imaxno = order.value(u"imaxno").toInt();
    const QString tradeno = rtrim(order.text(u"tradeno"));
    for (int p = 0; p < lines.rowCount(); ++p) {
        lines.goTo(p);
        lines.setValue(u"tradeno", tradeno);
        lines.setValue(u"salesno", salesno);
        // line_no is renumbered from 1 on each save, while pkno is given once and kept. With
        // imaxno 5 and lines holding pkno 3, 0 and 0, the result is 3, 6 and 7, and imaxno becomes
        // 7.
        lines.setValue(u"line_no", dv(Decimal(p + 1)));
        if (lines.value(u"pkno").toInt() == 0)
            lines.setValue(u"pkno", ++imaxno);
    }
    order.setValue(u"imaxno", imaxno);
    // Puts a computed amount on the first line with that item code, or does nothing if there is
    // none. It is needed because step D8 copies line prices back into the items; without it an
    // outdated price on the line would overwrite the amount just computed. It moves the lines
    // cursor.
    auto setLine = [&](const QString &code, const Decimal &v) {
        for (int p = 0; p < lines.rowCount(); ++p) {
            lines.goTo(p);
            if (rtrim(lines.text(u"sitemno")) == code) {
                lines.setValue(u"newprice", dv(v));
                return;
            }
        }
    };

    // Step D6: the standing items of the new values.
    items->buffering = db::Buffering::Table;
    items->baseTable = QStringLiteral("SAITEM");
    Items it(*items, salesno, tradedate);
    // The range test must come first, as nstype - 1 indexes basePay. Type 3 uses basePay[2]; a
    // type outside 1 to 4 leaves the base pay items alone.
    if (nstype >= 1 && nstype <= 4 && !s.basePay[nstype - 1].isEmpty()) {
        it.setOrAdd(s.basePay[nstype - 1], salaryb, tradedate);
        setLine(s.basePay[nstype - 1], salaryb);
    }
    const std::pair<const QString *, Decimal> premiums[] = {{&s.labour, lab.amount}, {&s.health, heal.amount}, {&s.tax, tax}};
    for (const auto &[code, v] : premiums) {
        if (code->isEmpty())
            continue;
        // Set and not setOrAdd: an employee without the labour, health or tax item is not given
        // one here, unlike base pay and pension.
        it.set(*code, v);
        setLine(*code, v);
    }
    if (!oldScheme && !s.pension.isEmpty()) {
        it.setOrAdd(s.pension, pension, tradedate);
        setLine(s.pension, pension);
        // The compensating item carries the negated pension, so the pair adds up to zero: a
        // pension of 1500 is stored as 1500 and -1500.
        if (s.pensionOnTop && !s.compensating.isEmpty()) {
            it.setOrAdd(s.compensating, -pension, tradedate);
            setLine(s.compensating, -pension);
        }
    }
    // Step D8: the lines in order, the later line of an item deciding; a
    // line marked for deletion whose item the employee lacks adds nothing.
    for (int p = 0; p < lines.rowCount(); ++p) {
        lines.goTo(p);
        const QString code = rtrim(lines.text(u"sitemno"));
        const bool del = lines.value(u"delmark").toInt() != 0;
        if (code.trimmed().isEmpty())
            continue;
        // The item is looked up afresh for each line, so earlier lines count. If one line deletes
        // an item and a later line carries the same code unmarked, the item is added again at the
        // later price.
        if (it.has(code))
            del ? it.remove(code) : it.set(code, dec(lines, u"newprice"));
        else if (!del)
            it.add(code, dec(lines, u"newprice"), previous.isValid() ? previous : tradedate);
    }

    return r;
}

} // namespace

// The check callback assigns r while saveCursors runs, so r holds derive's result by the time the
// call returns.
AdjustmentResult saveAdjustment(db::Database &db, db::Cursor &order, db::Cursor &lines, const AdjustmentSettings &s,
                                const std::function<db::ConflictChoice(const std::vector<db::FieldConflict> &)> &conflicts)
{
    using Outcome = AdjustmentResult::Outcome;
    AdjustmentResult r;
    // Step D9: one transaction, forced. The employee's record and items are
    // worked out inside it, from the order as the question about fields both
    // stations changed left it; a new order's number is looked up again
    // there (another station may have stored it since the key box checked it).
    const db::Cursor::Row *current = order.currentRow();
    const bool isNew = current && current->state == db::Cursor::RowState::Appended;
    const QString tradeno = rtrim(order.text(u"tradeno"));
    // Both start empty and are filled by derive during the check, yet their addresses are already
    // in the save's list. They must therefore stay alive until saveCursors returns.
    db::Cursor sales, items;
    db::SaveOptions options;
    options.conflicts = conflicts;
    options.mergeStored = true;
    options.check = [&] {
        r = derive(db, order, lines, s, sales, items);
        // A refusal by derive ends the check with its outcome kept. An order that was already
        // stored needs no search for its number.
        if (!r.saved() || !isNew)
            return r.saved();
        auto there = db.selectTable(u"PAYMV", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), tradeno}});
        if (!there || there->rowCount() > 0)
            r.outcome = Outcome::KeyExists;
        return r.saved();
    };
    // The positions in this list count, since conflicts are reported by cursor index; the order
    // must stay first and its lines second.
    const db::SaveResult saved = db::saveCursors(db, {&order, &lines, &sales, &items}, db::WriteMode::Forced, options);
    // A failure already explained by the check keeps its own outcome. WriteFailed is used only
    // when the check left the result as saved.
    if (!saved.ok() && r.saved()) {
        r.outcome = Outcome::WriteFailed;
        r.error = db.lastError();
    }
    return r;
}

} // namespace qevra::payroll
