/*
 * Turns salary item rows and calculation condition rows into two lists, each with a hash from the
 * code, trailing blanks cut, to a position in its list. Loading goes from the tables through
 * cursors to fromCursors, which has each condition row settle its quantity rule first and compile
 * its formulas second, since the second step depends on the first. Rule Value is held as an index
 * into the shared quantityValues() list, whose order is also the priority among ticked flags.
 * Lookups cut the code the same way and hand out pointers into the lists, so adding an entry later
 * may leave such a pointer dangling.
 */
#include "payroll/itemconditions.h"
#include "database/cursor.h"
#include "database/database.h"
#include "personnel/tableread.h"

namespace qevra::payroll {
namespace {

using personnel::tableread::rtrim;

bool logical(const db::Cursor &c, QStringView f) { return c.value(f).toBool(); }
Decimal number(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }

// Clears the formula and both error texts first, so that preparing a condition a second time
// leaves nothing of the former text. Blank text ends with a null formula and no error, while
// refused text ends with a null formula and both messages; a FormulaError does not leave this
// function.
void compileInto(const QString &text, formula::Formula &into, QString &error, QString &errorEn)
{
    into = {};
    error.clear();
    errorEn.clear();
    if (text.trimmed().isEmpty())
        return;
    try {
        into = formula::Formula::compile(text);
    } catch (const formula::FormulaError &e) {
        error = e.messageChinese();
        errorEn = e.message();
    }
}

} // namespace

// Built once, at the first call, and then shared. Positions are stored in Condition::quantityValue
// and the first ticked flag wins, so moving an entry changes both what a stored index means and
// which flag takes precedence.
const std::vector<QuantityValue> &quantityValues()
{
    static const std::vector<QuantityValue> v = [] {
        std::vector<QuantityValue> r = {
            {"dfdmark", "nDayoff", u"日"},  {"ot1mark", "nOt1h", u"時"},    {"ot2mark", "nOt2h", u"時"},
            {"ot3mark", "nOt3h", u"時"},    {"othmark", "nOt4h", u"時"},    {"latmark", "nLatert", u"次"},
            {"earmark", "nEarlyt", u"次"},  {"smark", "nSday", u"日"},      {"emark", "nEday", u"日"},
            {"dmark", "nDday", u"日"},      {"hmark", "nHday", u"日"},      {"fmark", "nFday", u"日"},
            {"spmark", "nSpday", u"日"},    {"mamark", "nMaday", u"日"},    {"pmark", "nPday", u"日"},
            {"do1mark", "nDother1", u"日"}, {"do2mark", "nDother2", u"日"},
        };
        // These follow the 17 entries above, so pnote1mk gets index 17 and pnote15mk index 31.
        static const char *notes[15][2] = {
            {"pnote1mk", "nPnote1"},   {"pnote2mk", "nPnote2"},   {"pnote3mk", "nPnote3"},
            {"pnote4mk", "nPnote4"},   {"pnote5mk", "nPnote5"},   {"pnote6mk", "nPnote6"},
            {"pnote7mk", "nPnote7"},   {"pnote8mk", "nPnote8"},   {"pnote9mk", "nPnote9"},
            {"pnote10mk", "nPnote10"}, {"pnote11mk", "nPnote11"}, {"pnote12mk", "nPnote12"},
            {"pnote13mk", "nPnote13"}, {"pnote14mk", "nPnote14"}, {"pnote15mk", "nPnote15"}};
        for (auto &n : notes)
            r.push_back({n[0], n[1], u"式"});
        // The last six entries, indexes 32 to 37; they count only when no earlier flag is ticked.
        static const char *uds[6][2] = {{"ud1mk", "nUd1day"}, {"ud2mk", "nUd2day"}, {"ud3mk", "nUd3day"},
                                        {"ud4mk", "nUd4day"}, {"ud5mk", "nUd5day"}, {"ud6mk", "nUd6day"}};
        for (auto &n : uds)
            r.push_back({n[0], n[1], u"式"});
        return r;
    }();
    return v;
}

Condition conditionFromRow(const db::Cursor &row)
{
    Condition c;
    c.sitemno = rtrim(row.text(u"sitemno"));
    c.setupmk = logical(row, u"setupmk");
    c.setupi = row.text(u"setupi");
    c.daypay = number(row, u"daypay");
    c.hourpay = number(row, u"hourpay");
    c.basepay = number(row, u"basepay");
    c.fremark = logical(row, u"fremark");
    c.salesprice = number(row, u"salesprice");
    c.prmark = logical(row, u"prmark");
    c.tradeqty = number(row, u"tradeqty");
    c.qtysetup = row.text(u"qtysetup");
    c.awkmark = logical(row, u"awkmark");
    c.tpaymark = logical(row, u"tpaymark");
    c.ytotmark = logical(row, u"ytotmark");
    c.nmpymark = logical(row, u"nmpymark");
    c.nmallpy = logical(row, u"nmallpy");
    c.taxmark = logical(row, u"taxmark");
    c.taxrate = number(row, u"taxrate");
    c.paytype = int(number(row, u"paytype").toLongLong());
    c.bonusmark = row.value(u"bonusmark").toInt();
    c.bossadd = row.value(u"bossadd").toInt();
    // Must come before prepare, which compiles the quantity formula only for a rule already set to
    // Fixed. The lambda refers to the row and is used only during this call.
    setQuantityRule(c, [&row](QStringView flag) { return logical(row, flag); });
    ItemConditions::prepare(c);
    return c;
}

// Asks for the flags through a callback, so the rule can come from a cursor row or from any other
// source of ticks. It overwrites prmark as well as the rule, and compiles nothing.
void setQuantityRule(Condition &c, const std::function<bool(QStringView flag)> &ticked)
{
    c.prmark = ticked(u"prmark");
    c.quantity = QuantityRule::None;
    // Dropped first, so that only rule Value leaves an index behind.
    c.quantityValue = -1;
    if (c.prmark)
        c.quantity = QuantityRule::Fixed;
    else if (ticked(u"wkhmark"))
        c.quantity = QuantityRule::Hours;
    else if (ticked(u"wkdmark"))
        c.quantity = QuantityRule::Days;
    else {
        const auto &values = quantityValues();
        for (size_t i = 0; i < values.size(); ++i)
            if (ticked(QString::fromLatin1(values[i].flag))) {
                // With ot1mark and pnote1mk both ticked, the loop stops at index 1: the quantity
                // is nOt1h and its unit 時, and pnote1mk has no effect.
                c.quantity = QuantityRule::Value;
                c.quantityValue = int(i);
                break;
            }
    }
}

void ItemConditions::prepare(Condition &c)
{
    // A ticked prmark overrides whatever rule the caller left. Without it the rule and its index
    // stay as given, so a condition built by hand needs them set beforehand, for example by
    // setQuantityRule.
    if (c.prmark) {
        c.quantity = QuantityRule::Fixed;
        c.quantityValue = -1;
    }
    // With setupmk off, the unit formula and its errors keep their former values; they describe
    // setupi only while the flag is on.
    if (c.setupmk)
        compileInto(c.setupi, c.unitFormula, c.unitFormulaError, c.unitFormulaErrorEn);
    if (c.quantity == QuantityRule::Fixed)
        compileInto(c.qtysetup, c.quantityFormula, c.quantityFormulaError, c.quantityFormulaErrorEn);
}

std::optional<ItemConditions> ItemConditions::load(db::Database &db, QString *error)
{
    auto sitem = personnel::tableread::readAll(db, "SITEM", "sitemn", error);
    // A failure here ends the load before STERM is read, so the error text speaks of the first
    // table that failed.
    if (!sitem)
        return std::nullopt;
    auto sterm = personnel::tableread::readAll(db, "STERM", "stermn", error);
    if (!sterm)
        return std::nullopt;
    return fromCursors(*sitem, *sterm);
}

ItemConditions ItemConditions::fromCursors(db::Cursor &sitem, db::Cursor &sterm)
{
    ItemConditions t;
    for (sitem.first(); !sitem.eof(); sitem.skip()) {
        SalaryItem it;
        it.sitemno = rtrim(sitem.text(u"sitemno"));
        // Checked here because addItem replaces an entry it already knows, which would make the
        // last row of a code win instead of the first.
        if (t.m_itemIndex.contains(it.sitemno))
            continue;
        it.kind = db::itemtype(sitem.text(u"itemtype"));
        it.itemname = rtrim(sitem.text(u"itemname"));
        it.payprice = number(sitem, u"payprice");
        t.addItem(std::move(it));
    }
    for (sterm.first(); !sterm.eof(); sterm.skip()) {
        const QString code = rtrim(sterm.text(u"sitemno"));
        // Rows with a blank code are passed over, and so are later rows of a known code, before
        // the cost of compiling their formulas.
        if (code.trimmed().isEmpty() || t.m_conditionIndex.contains(code))
            continue;
        // The size before the push is the position the new condition will get, so the index entry
        // has to be made first.
        t.m_conditionIndex.insert(code, int(t.m_conditions.size()));
        t.m_conditions.push_back(conditionFromRow(sterm));
    }
    return t;
}

// A known code keeps its position and gets the new content; a new one goes to the end. The code is
// cut before the lookup, so "A01 " replaces "A01".
void ItemConditions::addCondition(Condition c)
{
    c.sitemno = rtrim(c.sitemno);
    prepare(c);
    const auto it = m_conditionIndex.constFind(c.sitemno);
    if (it != m_conditionIndex.constEnd()) {
        m_conditions[size_t(*it)] = std::move(c);
        return;
    }
    // The code is read here before c is moved from on the next line.
    m_conditionIndex.insert(c.sitemno, int(m_conditions.size()));
    m_conditions.push_back(std::move(c));
}

void ItemConditions::addItem(SalaryItem item)
{
    item.sitemno = rtrim(item.sitemno);
    const auto it = m_itemIndex.constFind(item.sitemno);
    if (it != m_itemIndex.constEnd()) {
        m_items[size_t(*it)] = std::move(item);
        return;
    }
    m_itemIndex.insert(item.sitemno, int(m_items.size()));
    m_items.push_back(std::move(item));
}

const Condition *ItemConditions::condition(const QString &sitemno) const
{
    // A code without a trailing space needs no trimming and is looked up as it is, without
    // building a new string.
    if (!sitemno.isEmpty() && !sitemno.back().isSpace()) {
        const auto it = m_conditionIndex.constFind(sitemno);
        return it == m_conditionIndex.constEnd() ? nullptr : &m_conditions[size_t(*it)];
    }
    // The explicit view selects the trimming overload; passing the QString itself would call this
    // method again without end.
    return condition(QStringView(sitemno));
}

const Condition *ItemConditions::condition(QStringView sitemno) const
{
    const auto it = m_conditionIndex.constFind(rtrim(sitemno.toString()));
    return it == m_conditionIndex.constEnd() ? nullptr : &m_conditions[size_t(*it)];
}

const SalaryItem *ItemConditions::item(QStringView sitemno) const
{
    const auto it = m_itemIndex.constFind(rtrim(sitemno.toString()));
    return it == m_itemIndex.constEnd() ? nullptr : &m_items[size_t(*it)];
}

// An unknown code gives the same answer as an item whose kind is Neither; item() tells the two
// apart.
db::ItemKind ItemConditions::kind(QStringView sitemno) const
{
    const SalaryItem *i = item(sitemno);
    return i ? i->kind : db::ItemKind::Neither;
}

QStringList ItemConditions::itemCodes() const
{
    QStringList r;
    r.reserve(qsizetype(m_items.size()));
    for (const SalaryItem &i : m_items)
        r << i.sitemno;
    return r;
}

} // namespace qevra::payroll
