/*
 * Applies the rules of editing one pay record to three buffered cursors: the header row, its
 * addition lines and its deduction lines. Changes go into these buffers, while the database is
 * just read, for employees, stored records, item conditions and premium data. Subtotals come from
 * the lines, the amount due from the subtotals and net pay from the amount due, so a change of
 * lines has to be carried through in that order. Most functions do nothing when the header has no
 * current row.
 */
#include "payroll/payedit.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/itemkind.h"
#include "database/viewdef.h"
#include "insurance/bonussums.h"
#include "insurance/premiumrules.h"
#include "insurance/premiumsettings.h"
#include "payroll/allowances.h"
#include "payroll/itemconditions.h"
#include "runtime/msgbox.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace qevra::payroll::payedit {

namespace {

// Wraps a Decimal for Cursor::setValue.
QVariant val(const Decimal &d) { return QVariant::fromValue(d); }

// Each visible line made current in turn, from the last to the first (so
// that a line marked deleted does not move the ones still to come).
void eachLineBackwards(db::Cursor &lines, const std::function<void()> &f)
{
    // goTo makes the line current, so f works on the cursor itself and may write to the line or
    // mark it deleted. Afterwards the first line is current, wherever the cursor stood before.
    for (int i = lines.rowCount() - 1; i >= 0; --i) {
        lines.goTo(i);
        f();
    }
    lines.first();
}

void eachLine(const db::Cursor &lines, const std::function<void(const QList<QVariant> &)> &f)
{
    // Reads the stored values through rowIndex, which turns a place among the visible lines into a
    // place in rows(). The current line does not move, so this also serves const cursors.
    for (int i = 0; i < lines.rowCount(); ++i)
        f(lines.rows()[size_t(lines.rowIndex(i))].values);
}

void clearLines(db::Cursor &lines)
{
    // The loop ends because a line marked deleted no longer counts in rowCount().
    while (lines.rowCount() > 0) {
        lines.last();
        lines.markDeleted();
    }
}

std::optional<db::Cursor> salesRow(db::Database &db, const QString &salesno)
{
    // A blank number, a failed read and an unknown employee all come back as nullopt; callers
    // cannot tell them apart. A returned cursor stands on its first row.
    if (salesno.trimmed().isEmpty())
        return std::nullopt;
    auto e = db.selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno.trimmed()}});
    if (!e || e->rowCount() == 0)
        return std::nullopt;
    e->first();
    return e;
}

// Attendance columns that have the same name in PAY and in the header; copyInto carries them over
// by this list.
const char16_t *const kAttendanceFields[] = {
    u"awkday", u"bwkday", u"cwkday", u"dwkday", u"ewkday", u"fwkday", u"dayoff", u"ot1h", u"ot2h", u"ot3h",
    u"ot4h", u"latert", u"earlyt", u"sday", u"eday", u"dday", u"hday", u"fday", u"spday", u"maday",
    u"pday", u"dother1", u"dother2"};

} // namespace

bool fillAmount(db::Cursor &line)
{
    // An amount other than 0 counts as typed and is kept. With price 0, quantity 3 at 120.4 gives
    // 361.2, stored as 361; a product that rounds to 0 leaves the line untouched and returns
    // false.
    if (line.eof() || !num(line.value(u"price")).isZero())
        return false;
    const Decimal amount = (num(line.value(u"tradeqty")) * num(line.value(u"saleprice"))).round(0);
    if (amount.isZero())
        return false;
    return line.setValue(u"price", val(amount));
}

Decimal lineSum(const db::Cursor &lines)
{
    // Without a price column the sum is 0. A value that is empty or no number counts as 0 through
    // num().
    const int pi = lines.columnIndex(u"price");
    Decimal sum;
    if (pi >= 0)
        eachLine(lines, [&](const QList<QVariant> &v) { sum += num(v.value(pi)); });
    return sum;
}

void sideTotal(db::Cursor &header, const db::Cursor &lines, bool addition)
{
    if (header.eof())
        return;
    // One side is added up anew and the other is taken from the header as it stands. Additions of
    // 30000 with amountb at 2500 give an amount of 27500. Net pay is not touched: netPay has to
    // follow.
    header.setValue(addition ? u"amounta" : u"amountb", val(lineSum(lines)));
    header.setValue(u"amount", val(num(header.value(u"amounta")) - num(header.value(u"amountb"))));
}

void netPay(db::Cursor &header)
{
    if (!header.eof())
        header.setValue(u"tamount", val(num(header.value(u"amount")) - num(header.value(u"tax"))));
}

void completeForSave(db::Database &db, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions)
{
    if (header.eof())
        return;
    // The header's keys are read once and stamped on each line that stays, whatever the line held
    // before, such as the number of a record it was copied from.
    const QString tradeno = header.text(u"tradeno").trimmed(), salesno = header.text(u"salesno").trimmed();
    const QString pmonth = header.text(u"pmonth").trimmed(), taxyear = header.text(u"taxyear").trimmed();
    const QVariant tradedate = header.value(u"tradedate");
    for (db::Cursor *lines : {&additions, &deductions}) {
        eachLineBackwards(*lines, [&] {
            // Such a line goes before the totals below are taken, so its amount does not count in
            // them.
            if (lines->text(u"sitemno").trimmed().isEmpty()) {
                lines->markDeleted();
                return;
            }
            lines->setValue(u"tradeno", tradeno);
            lines->setValue(u"salesno", salesno);
            lines->setValue(u"tradedate", tradedate);
            lines->setValue(u"pmonth", pmonth);
            lines->setValue(u"taxyear", taxyear);
        });
    }
    // Both sides come before netPay, which reads the amount they leave in the header. The second
    // call sees the fresh amounta, so the amount is right after it.
    sideTotal(header, additions, true);
    sideTotal(header, deductions, false);
    netPay(header);
    if (header.text(u"deptno").trimmed().isEmpty())
        if (const auto e = salesRow(db, salesno))
            header.setValue(u"deptno", e->text(u"deptno").trimmed());
}

QString incomeYear(const QDate &payday, const QDate &today, bool taiwan)
{
    // December's wages paid on 5 January 2024 belong to 2024. The first four characters of the
    // stamp are the year in either calendar.
    return AllowanceRules::remarkStamp(payday.isValid() ? payday : today, taiwan).left(4);
}

QString monthOf(const QDate &today, bool taiwan) { return AllowanceRules::remarkStamp(today, taiwan); }

QString employeeLeft(db::Database &db, db::Cursor &header)
{
    if (header.eof())
        return {};
    QString name;
    if (const auto e = salesRow(db, header.text(u"salesno"))) {
        name = e->text(u"salesname").trimmed();
        // The mark is accepted as the number 1 or as a true value, and stored as 1 or 0.
        header.setValue(u"pttmark", num(e->value(u"pttmark")).toLongLong() == 1 || e->value(u"pttmark").toBool() ? 1 : 0);
        if (header.text(u"deptno").trimmed().isEmpty())
            header.setValue(u"deptno", e->text(u"deptno").trimmed());
    }
    // Outside the look-up on purpose of order: it reads the mark just stored, or, for an unknown
    // employee, the one the header already had.
    header.setValue(u"addfmt", header.value(u"pttmark").toInt() == 1 ? u"63"_s : u"62"_s);
    return name;
}

std::optional<CopyChoice> parseCopyAnswer(const QString &answer)
{
    if (!answer.startsWith(u'Y'))
        return std::nullopt;
    // The places are those of packCopyAnswer. A shorter answer does not fail: mid() past the end
    // is empty, so "Y" alone gives no number and no standing items, which copyInto turns down.
    CopyChoice c;
    c.tradeno = answer.mid(1, 10).trimmed();
    c.standing = answer.mid(11, 1) == u"Y";
    return c;
}

bool copyInto(db::Database &db, const CopyChoice &choice, db::Cursor &header, db::Cursor &additions,
              db::Cursor &deductions)
{
    // Neither a record nor the standing items: nothing to fetch, nothing cleared.
    if (header.eof() || (choice.tradeno.isEmpty() && !choice.standing))
        return false;
    // The first addition line with an item code decides whether to ask. Any reply but Yes leaves
    // the record as it was.
    additions.first();
    if (!additions.eof() && !additions.text(u"sitemno").trimmed().isEmpty()
        && askKeepFirst(u"Y已有發薪資料,是否刪除重新抓入"_s, u"YThe record has pay lines already: delete them and fetch again?"_s)
               != button::Yes)
        return false;
    // Rows to append: the values of the view's columns, by name.
    std::vector<QVariantMap> adds, deds;
    // When both a number and the standing items are chosen, the standing items win.
    if (!choice.tradeno.isEmpty() && !choice.standing) {
        auto pay = db.selectTable(u"PAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), choice.tradeno}});
        const bool found = pay && pay->rowCount() > 0;
        if (found)
            pay->first();
        // If the record is not found, the fields below become blank or 0, and with no rows
        // collected both sides end up empty.
        auto from = [&](const char16_t *field) { return found ? pay->value(field) : QVariant(); };
        header.setValue(u"salesno", found ? pay->text(u"salesno") : QString());
        header.setValue(u"deptno", found ? pay->text(u"deptno") : QString());
        for (const char16_t *f : {u"amounta", u"amountb", u"amount", u"tax", u"tamount"})
            header.setValue(f, val(num(from(f))));
        for (const char16_t *f : kAttendanceFields)
            header.setValue(f, val(num(from(f))));
        if (found)
            for (auto [view, out] : {std::pair{u"PAYITEMA_V", &adds}, std::pair{u"PAYITEMB_V", &deds}}) {
                auto lines = db.openView(*db::findView(view), choice.tradeno);
                if (!lines)
                    continue;
                eachLine(*lines, [&, out = out](const QList<QVariant> &v) {
                    // Rows are kept by column name and not by place, so that the target cursor may
                    // order its columns in another way. Columns such as tradeno come along with
                    // the source's value; completeForSave overwrites them.
                    QVariantMap row;
                    for (int i = 0; i < lines->fieldCount(); ++i)
                        row.insert(lines->columns()[i].name, v.value(i));
                    out->push_back(row);
                });
            }
    } else if (choice.standing) {
        const QString salesno = header.text(u"salesno").trimmed();
        // Refused before anything is cleared, so the lines on screen stay.
        if (salesno.isEmpty()) {
            msgbox(u"w請輸入員工代號"_s, u"wPlease enter the employee number"_s);
            return false;
        }
        const auto rows = db.query(QStringLiteral("SELECT a.sitemno, a.payprice, b.itemtype FROM \"SAITEM\" a "
                                                  "JOIN \"SITEM\" b ON b.sitemno = a.sitemno WHERE a.salesno = ? "
                                                  "ORDER BY a.sitemno"),
                                   {salesno});
        if (rows)
            eachLine(*rows, [&](const QList<QVariant> &v) {
                // The item's kind picks the side; an item that is neither an addition nor a
                // deduction is left out.
                const db::ItemKind kind = db::itemtype(v.value(2).toString());
                if (kind == db::ItemKind::Neither)
                    return;
                QVariantMap row{{u"sitemno"_s, v.value(0).toString().trimmed()}, {u"price"_s, val(num(v.value(1)).round(0))}};
                (kind == db::ItemKind::Addition ? adds : deds).push_back(row);
            });
    }
    // Lines are replaced only here, once all rows are in memory. Columns the target lacks and null
    // values are skipped, which leaves appendBlank's value in place.
    for (auto [lines, rows] : {std::pair{&additions, &adds}, std::pair{&deductions, &deds}}) {
        clearLines(*lines);
        for (const QVariantMap &row : *rows) {
            lines->appendBlank();
            for (auto it = row.begin(); it != row.end(); ++it)
                if (lines->columnIndex(it.key()) >= 0 && !it.value().isNull())
                    lines->setValue(it.key(), it.value());
        }
        lines->first();
    }
    return true;
}

bool recomputeTax(db::Database &db, db::Cursor &header, const db::Cursor &additions, const db::Cursor &deductions)
{
    // Conditions that cannot be read, or a header without a row, return false with nothing
    // written.
    const auto items = ItemConditions::load(db);
    if (!items || header.eof())
        return false;
    Decimal tax, taxed;
    for (auto [lines, sign] : {std::pair{&additions, 1}, std::pair{&deductions, -1}}) {
        const int ci = lines->columnIndex(u"sitemno"), pi = lines->columnIndex(u"price");
        eachLine(*lines, [&, sign = sign](const QList<QVariant> &v) {
            const Condition *c = items->condition(v.value(ci).toString().trimmed());
            if (!c || !c->taxmark)
                return;
            const Decimal price = num(v.value(pi));
            // Rounded line by line, so the tax is a sum of whole amounts. An addition of 40000 at
            // 0.05 gives 2000 and a deduction of 1000 at 0.05 takes off 50: tax 1950 on a taxed
            // total of 39000. Net pay is left to netPay.
            const Decimal t = (price * c->taxrate).round(0);
            tax = sign > 0 ? tax + t : tax - t;
            taxed = sign > 0 ? taxed + price : taxed - price;
        });
    }
    header.setValue(u"tax", val(tax));
    header.setValue(u"taxamt", val(taxed));
    return true;
}

bool computePremium(db::Database &db, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                    const QDate &start, const QDate &end, QString *error)
{
    if (header.eof())
        return false;
    const insurance::PremiumSettings s = insurance::PremiumSettings::read();
    const QString tradeno = header.text(u"tradeno").trimmed(), salesno = header.text(u"salesno").trimmed();
    // All three loads come before the first write, so a failed one returns false with header and
    // lines unchanged.
    const auto flags = insurance::ItemFlags::load(db, error);
    const auto employees = insurance::loadPremiumEmployees(db, {salesno}, error);
    const auto sums = insurance::BonusSums::load(db, {salesno}, start, end, {tradeno}, {}, error);
    if (!flags || !employees || !sums)
        return false;

    insurance::PremiumRecord r;
    r.tradeno = tradeno;
    r.salesno = salesno;
    r.addfmt = header.text(u"addfmt").trimmed();
    r.amounta = num(header.value(u"amounta"));
    r.tax = num(header.value(u"tax"));
    for (auto [lines, out] : {std::pair{&additions, &r.additions}, std::pair{&deductions, &r.deductions}}) {
        // The flags are written onto the lines first, because the walk after this one reads them
        // back from the lines' own columns.
        eachLineBackwards(*lines, [&, lines = lines] {
            const insurance::ItemFlag f = flags->of(lines->text(u"sitemno"));
            lines->setValue(u"bonusmark", f.bonusmark ? 1 : 0);
            lines->setValue(u"bossadd", f.bossadd ? 1 : 0);
        });
        eachLine(*lines, [&, lines = lines, out = out](const QList<QVariant> &v) {
            out->push_back({v.value(lines->columnIndex(u"sitemno")).toString().trimmed(),
                            num(v.value(lines->columnIndex(u"price"))), v.value(lines->columnIndex(u"bonusmark")).toInt() == 1,
                            v.value(lines->columnIndex(u"bossadd")).toInt() == 1});
        });
    }
    const insurance::PremiumEmployee e = employees->value(salesno);
    const insurance::RecordPremium p =
        insurance::recordPremium(insurance::PremiumPlace::PayWindow, s, e, r, sums->of(salesno), end);

    const insurance::PremiumFields &f = p.fields;
    header.setValue(u"bbonus", val(f.bbonus));
    header.setValue(u"nbonus", val(f.nbonus));
    header.setValue(u"tnbonus", val(f.tnbonus));
    header.setValue(u"totbonus", val(f.totbonus));
    header.setValue(u"insuamo", val(f.insuamo));
    header.setValue(u"baddhifee", val(f.baddhifee));
    header.setValue(u"addhifee", val(f.addhifee));
    header.setValue(u"bassamo", val(f.bassamo));
    header.setValue(u"benddate", f.benddate);

    using Kind = insurance::PremiumLineChange::Kind;
    // Keep leaves lines and totals alone. Otherwise the deduction with the premium's item code is
    // removed or given the new amount, and `set` records whether such a line was there; if not,
    // one is appended.
    if (p.line.kind != Kind::Keep) {
        bool set = false;
        eachLineBackwards(deductions, [&] {
            if (deductions.text(u"sitemno").trimmed() != p.line.sitemno)
                return;
            if (p.line.kind == Kind::Remove) {
                deductions.markDeleted();
                return;
            }
            deductions.setValue(u"saleprice", val(p.line.amount));
            // Quantity 1 at the full amount, so that quantity times unit amount agrees with price.
            deductions.setValue(u"tradeqty", val(Decimal(1)));
            deductions.setValue(u"price", val(p.line.amount));
            set = true;
        });
        if (p.line.kind == Kind::Set && !set) {
            deductions.appendBlank();
            deductions.setValue(u"sitemno", p.line.sitemno);
            deductions.setValue(u"saleprice", val(p.line.amount));
            deductions.setValue(u"tradeqty", val(Decimal(1)));
            deductions.setValue(u"price", val(p.line.amount));
        }
        // Taken from the computed result and not added up from the lines again.
        header.setValue(u"amountb", val(p.totals.amountb));
        header.setValue(u"amount", val(p.totals.amount));
        header.setValue(u"tamount", val(p.totals.tamount));
    }
    // The walks and a possible append moved the current line; both cursors are put back on their
    // first.
    additions.first();
    deductions.first();
    return true;
}

void premiumBoxLeft(db::Cursor &header, PremiumBoxLeft box)
{
    if (header.eof() || box == PremiumBoxLeft::Other)
        return;
    const insurance::PremiumSettings s = insurance::PremiumSettings::read();
    // Filled by position, so the order here has to follow the fields of PremiumBoxes.
    insurance::PremiumBoxes v{num(header.value(u"bbonus")),  num(header.value(u"nbonus")),
                              num(header.value(u"tnbonus")), num(header.value(u"totbonus")),
                              num(header.value(u"insuamo")), num(header.value(u"baddhifee")),
                              num(header.value(u"addhifee"))};
    const insurance::PremiumBox which = box == PremiumBoxLeft::Bonus     ? insurance::PremiumBox::Bonus
                                        : box == PremiumBoxLeft::Insured ? insurance::PremiumBox::Insured
                                        : box == PremiumBoxLeft::Total   ? insurance::PremiumBox::Total
                                                                         : insurance::PremiumBox::Base;
    v = insurance::premiumBoxEdit(which, v, s);
    // Three boxes are written back; the other four were inputs and keep what was typed.
    header.setValue(u"totbonus", val(v.totbonus));
    header.setValue(u"baddhifee", val(v.baddhifee));
    header.setValue(u"addhifee", val(v.addhifee));
}

} // namespace qevra::payroll::payedit
