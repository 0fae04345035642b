/*
 * Keeps pay records consistent with their lines and writes them to PAY, PAYITEMA (additions) and
 * PAYITEMB (deductions). A record is settled and stamped in memory, and check() then refuses one
 * whose lines or totals disagree with it. writePayRecords checks the whole batch, opens a
 * transaction, makes sure the numbers are free, passes the records through PayRecordWriter and
 * commits; the row ids are handed back after that. The writer remembers an error, and from then on
 * its add and finish calls fail. Values are written by position, so the field lists and the write
 * functions must stay in step.
 */
#include "payroll/payrecord.h"
#include "database/database.h"
#include "database/rowwriter.h"
#include "database/placeholders.h"
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include <QSet>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace qevra::payroll {
namespace {

// Adds up `price`, the line's amount; saleprice and tradeqty play no part. No lines give 0.
template <class Line>
Decimal sum(const std::vector<Line> &lines)
{
    Decimal t(0);
    for (const Line &l : lines)
        t = t + l.price;
    return t;
}

// writeLine writes its values in this order. The positions 0, 2, 9 and 10 (tradeno, salesno,
// pmonth, taxyear) are also used as numbers in PayRecordWriter::add, so a field inserted before
// them must be reflected there.
const QStringList &lineFields()
{
    static const QStringList f = {QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("salesno"),
                                  QStringLiteral("sitemno"), QStringLiteral("tradeqty"),  QStringLiteral("saleprice"),
                                  QStringLiteral("unit"),    QStringLiteral("price"),     QStringLiteral("remark"),
                                  QStringLiteral("pmonth"),  QStringLiteral("taxyear"),   QStringLiteral("bonusmark"),
                                  QStringLiteral("bossadd")};
    return f;
}

// writeHeader writes its values in this order, and the attendance fields follow after other2. Note
// that tamount comes before taxamt.
const QStringList &headerFields()
{
    static const QStringList f = {
        QStringLiteral("tradeno"),  QStringLiteral("tradedate"), QStringLiteral("pmonth"),  QStringLiteral("lmonth1"),
        QStringLiteral("lmonth2"),  QStringLiteral("lmonth3"),   QStringLiteral("paytype"), QStringLiteral("salesno"),
        QStringLiteral("deptno"),   QStringLiteral("deptname"),  QStringLiteral("amounta"), QStringLiteral("amountb"),
        QStringLiteral("amount"),   QStringLiteral("tax"),       QStringLiteral("tamount"), QStringLiteral("taxamt"),
        QStringLiteral("taxyear"),  QStringLiteral("bpdate"),    QStringLiteral("epdate"),  QStringLiteral("bwdate"),
        QStringLiteral("ewdate"),   QStringLiteral("addfmt"),    QStringLiteral("bbonus"),  QStringLiteral("nbonus"),
        QStringLiteral("tnbonus"),  QStringLiteral("totbonus"),  QStringLiteral("insuamo"), QStringLiteral("baddhifee"),
        QStringLiteral("addhifee"), QStringLiteral("bassamo"),   QStringLiteral("benddate"), QStringLiteral("other1"),
        QStringLiteral("other2")};
    return f;
}

// The columns of `fields` of a table; empty with *error when one is unknown.
QList<db::Column> columnsOf(db::Database &db, QStringView table, const QStringList &fields, QString *error)
{
    const auto def = db.tableDef(table);
    if (!def) {
        *error = table.toString() + QStringLiteral(": unknown table");
        return {};
    }
    QList<db::Column> cols;
    for (const QString &f : fields) {
        const int i = def->indexOf(f);
        if (i < 0) {
            *error = QStringLiteral("%1: no field %2").arg(def->name, f);
            return {};
        }
        // The columns come in the order of `fields`, not of the table, so the caller can write
        // values by position.
        cols << def->fields[size_t(i)];
    }
    return cols;
}

// A line with the key fields it took from its record.
void writeLine(db::RowWriter &w, const PayRecordLine &l)
{
    w.text(l.tradeno);
    w.date(l.tradedate);
    w.text(l.salesno);
    w.text(l.sitemno);
    w.number(l.tradeqty);
    w.number(l.saleprice);
    w.text(l.unit);
    w.number(l.price);
    w.text(l.remark);
    w.text(l.pmonth);
    w.text(l.taxyear);
    w.integer(l.bonusmark);
    w.integer(l.bossadd);
}

// A PayRecord, or a packed record's view.
template <class Record>
void writeHeader(db::RowWriter &w, const Record &r, const QStringList &attendance)
{
    w.text(r.tradeno);
    w.date(r.tradedate);
    w.text(r.pmonth);
    // Must yield exactly three values, for lmonth1 to lmonth3; otherwise the values after it land
    // in the wrong columns.
    for (const auto &m : r.lmonth)
        w.text(m);
    w.number(Decimal(r.paytype));
    w.text(r.salesno);
    w.text(r.deptno);
    w.text(r.deptname);
    for (const Decimal *d : {&r.amounta, &r.amountb, &r.amount, &r.tax, &r.tamount, &r.taxamt})
        w.number(*d);
    w.text(r.taxyear);
    for (const QDate *d : {&r.bpdate, &r.epdate, &r.bwdate, &r.ewdate})
        w.date(*d);
    w.text(r.addfmt);
    for (const Decimal *d : {&r.bbonus, &r.nbonus, &r.tnbonus, &r.totbonus, &r.insuamo, &r.baddhifee, &r.addhifee,
                             &r.bassamo})
        w.number(*d);
    w.date(r.benddate);
    w.text(r.other1);
    w.text(r.other2);
    // The record's fields come mostly in the run's order: looked for where the last one was.
    size_t at = 0;
    // Each row needs a value for every attendance column, and a field the record lacks becomes 0.
    // With columns x, y, z and a record holding x and z: x matches at position 0, y is searched
    // for and gives 0 while the position stays at 1, and z matches there.
    for (const QString &field : attendance) {
        if (at < r.attendance.size() && r.attendance[at].first == field)
            w.number(r.attendance[at++].second);
        else
            w.number(r.attendanceValue(field));
    }
}

} // namespace

// `tax` must be set before the call, and taxamt is left alone. Additions of 30000 and 2000, a
// deduction of 1500 and a tax of 500 give amounta 32000, amountb 1500, amount 30500 and tamount
// 30000.
void PayRecord::settle()
{
    amounta = sum(additions);
    amountb = sum(deductions);
    amount = amounta - amountb;
    tamount = amount - tax;
}

// Call it again after changing one of these five fields or adding a line, since check() refuses a
// line that differs from its record.
void PayRecord::stamp()
{
    for (auto *lines : {&additions, &deductions})
        for (PayRecordLine &l : *lines) {
            l.tradeno = tradeno;
            l.salesno = salesno;
            l.tradedate = tradedate;
            l.pmonth = pmonth;
            l.taxyear = taxyear;
        }
}

// Assigning tradeno directly would leave the lines with the old number.
void PayRecord::setNumber(const QString &number)
{
    tradeno = number;
    stamp();
}

// A field that is absent counts as 0, which writeHeader relies on when other records of the batch
// have fields this one lacks.
Decimal PayRecordView::attendanceValue(QStringView field) const
{
    for (const auto &[f, v] : attendance)
        if (f == field)
            return v;
    return Decimal(0);
}

Decimal PayRecord::attendanceValue(QStringView field) const
{
    for (const auto &[f, v] : attendance)
        if (f == field)
            return v;
    return Decimal(0);
}

namespace {
// A record's invariants: numbered, and its totals those of its lines.
template <class Record>
std::pair<QString, QString> unnumbered(const Record &r)
{
    // A pair of empty texts means no objection; callers test the first, the Chinese one. A number
    // made up of blanks counts as none.
    if (!cp950::trimRight(QStringView(r.tradeno)).isEmpty())
        return {};
    const QString who = QStringLiteral("[%1]").arg(r.salesno);
    return {QStringLiteral("薪資單未編號") + who, QStringLiteral("Pay record without a number ") + who};
}

// The line sums are passed in because a packed record's sums are known only after its lines are
// written. All four equations must hold exactly, with no rounding tolerance.
template <class Record>
std::pair<QString, QString> totalsOff(const Record &r, const Decimal &additions, const Decimal &deductions)
{
    if (r.amounta == additions && r.amountb == deductions && r.amount == r.amounta - r.amountb && r.tamount == r.amount - r.tax)
        return {};
    const QString no = QStringView(r.tradeno).toString();
    return {QStringLiteral("薪資單合計與明細不符:") + no, QStringLiteral("Pay record totals do not match its lines: ") + no};
}
} // namespace

// Returns the first objection found: the number, then the lines' key fields, then the totals.
std::pair<QString, QString> PayRecord::check() const
{
    if (auto why = unnumbered(*this); !why.first.isEmpty())
        return why;
    for (const auto *lines : {&additions, &deductions})
        for (const PayRecordLine &l : *lines)
            if (l.tradeno != tradeno || l.salesno != salesno || l.tradedate != tradedate || l.pmonth != pmonth
                || l.taxyear != taxyear) {
                const QString item = u' ' + l.sitemno;
                return {QStringLiteral("薪資明細與表頭不符:") + tradeno + item,
                        QStringLiteral("Pay line does not match its record: ") + tradeno + item};
            }
    return totalsOff(*this, sum(additions), sum(deductions));
}

const QStringList &payRecordFields() { return headerFields(); }
const QStringList &payLineFields() { return lineFields(); }

// The union of the records' fields in order of first appearance: records with a, b and b, c give
// a, b, c. Keeping that order lets writeHeader find most values without a search.
QStringList attendanceFields(const std::vector<PayRecord> &records)
{
    QStringList attendance;
    for (const PayRecord &r : records)
        for (const auto &[field, value] : r.attendance)
            if (!attendance.contains(field))
                attendance << field;
    return attendance;
}

// `numbers` must come without trailing blanks, because the stored numbers are trimmed before they
// are compared. An empty set is free without a query.
bool numbersFree(db::Database &db, const QSet<QString> &numbers, QString *error)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    // A block of one prefix and width (a run's numbers) is looked for by its
    // range in one statement, whatever its size; other numbers in lists.
    const QStringList all(numbers.begin(), numbers.end());
    // True when the numbers share their length and first character and have digits after it: A0001
    // and A0002 do, AB001 does not. For such numbers text order is number order, so the smallest
    // and largest enclose the block.
    auto oneBlock = [&all]() {
        if (all.isEmpty())
            return false;
        for (const QString &n : all) {
            if (n.size() != all.front().size() || n.size() < 2 || n.front() != all.front().front())
                return false;
            for (qsizetype i = 1; i < n.size(); ++i)
                if (n[i] < u'0' || n[i] > u'9')
                    return false;
        }
        return true;
    };
    // The range can return numbers nobody asked for: with A0001 and A0005 wanted, a stored A0003
    // comes back too. Hence each row is compared with the set.
    auto taken = [&](const std::optional<db::Cursor> &c) -> std::optional<QString> {
        for (int i = 0; c && i < c->rowCount(); ++i) {
            const QString n = cp950::trimRight(c->rows()[size_t(c->rowIndex(i))].values[0].toString());
            if (numbers.contains(n))
                return n;
        }
        return std::nullopt;
    };
    if (oneBlock()) {
        const auto [lo, hi] = std::minmax_element(all.begin(), all.end());
        auto c = db.query(QStringLiteral("SELECT \"tradeno\" FROM \"PAY\" WHERE \"tradeno\" BETWEEN ? AND ?"),
                          {*lo, *hi});
        if (!c)
            return fail(QStringLiteral("PAY: ") + db.lastError());
        if (const auto n = taken(c))
            return fail(QStringLiteral("薪資單號已存在:") + *n);
        return true;
    }
    // Lists of at most 500 keep the bound values of one statement limited; 1200 numbers take three
    // statements of 500, 500 and 200.
    for (qsizetype i = 0; i < all.size(); i += 500) {
        const QStringList part = all.mid(i, 500);
        QVariantList params;
        for (const QString &n : part)
            params << n;
        auto c = db.query(QStringLiteral("SELECT \"tradeno\" FROM \"PAY\" WHERE \"tradeno\" IN (%1)")
                              .arg(db::placeholders(part.size())),
                          params);
        if (!c)
            return fail(QStringLiteral("PAY: ") + db.lastError());
        if (const auto n = taken(c))
            return fail(QStringLiteral("薪資單號已存在:") + *n);
    }
    return true;
}

// Both line writers share the columns looked up in PAYITEMA, so PAYITEMB must have the same
// fields.
struct PayRecordWriter::Tables {
    Tables(db::Database &db, const QList<db::Column> &head, const QList<db::Column> &line)
        : pay(db, QStringLiteral("PAY"), head), a(db, QStringLiteral("PAYITEMA"), line),
          b(db, QStringLiteral("PAYITEMB"), line)
    {
    }
    db::RowWriter pay, a, b;
};

PayRecordWriter::PayRecordWriter(db::Database &db, QStringList attendance) : m_attendance(std::move(attendance))
{
    const QList<db::Column> head = columnsOf(db, u"PAY", headerFields() + m_attendance, &m_error);
    const QList<db::Column> line = m_error.isEmpty() ? columnsOf(db, u"PAYITEMA", lineFields(), &m_error)
                                                     : QList<db::Column>{};
    // After an error m_tables stays null, which is why add and finish look at m_error before they
    // touch it.
    if (m_error.isEmpty())
        m_tables = std::make_unique<Tables>(db, head, line);
}

// Defined here because destroying m_tables needs the complete Tables, which this source file
// defines.
PayRecordWriter::~PayRecordWriter() = default;

bool PayRecordWriter::fail(const db::RowWriter &w)
{
    m_error = w.error();
    return false;
}

// Does not call check(); writePayRecords has done so for the whole batch. The header row goes
// first, then the additions, then the deductions.
bool PayRecordWriter::add(const PayRecord &r)
{
    if (!m_error.isEmpty())
        return false;
    writeHeader(m_tables->pay, r, m_attendance);
    if (!m_tables->pay.endRow())
        return fail(m_tables->pay);
    for (auto [lines, w] : {std::pair{&r.additions, &m_tables->a}, std::pair{&r.deductions, &m_tables->b}})
        for (const PayRecordLine &l : *lines) {
            writeLine(*w, l);
            if (!w->endRow())
                return fail(*w);
        }
    return true;
}

bool PayRecordWriter::add(const PayRecordView &v, LineSource &lines)
{
    if (!m_error.isEmpty())
        return false;
    if (const auto [zh, en] = unnumbered(v); !zh.isEmpty()) {
        m_error = zh;
        return false;
    }
    writeHeader(m_tables->pay, v, m_attendance);
    if (!m_tables->pay.endRow())
        return fail(m_tables->pay);
    db::RowWriter &a = m_tables->a;   // PAYITEMB has the same fields in the same order
    // The key values are the same for the whole record, so they are prepared once and reused for
    // its lines. The numbers are positions in lineFields(): 0 tradeno, 2 salesno, 9 pmonth, 10
    // taxyear.
    const LineKey key{a.prepare(0, v.tradeno.toString()), a.prepare(2, v.salesno.toString()),
                      a.prepare(9, v.pmonth.toString()), a.prepare(10, v.taxyear.toString()), v.tradedate};
    Decimal additions(0), deductions(0);
    // The source writes to both tables, so the error is taken from the additions writer unless
    // that one is still in order.
    if (!lines.write(a, m_tables->b, key, &additions, &deductions))
        return fail(a.ok() ? m_tables->b : a);
    // Checked once its lines are known: a refusal fails the save, whatever was written.
    if (const auto [zh, en] = totalsOff(v, additions, deductions); !zh.isEmpty()) {
        m_error = zh;
        return false;
    }
    return true;
}

// Call it after the last record and before the commit: a writer can still fail here.
bool PayRecordWriter::finish()
{
    if (!m_error.isEmpty())
        return false;
    for (db::RowWriter *w : {&m_tables->pay, &m_tables->a, &m_tables->b})
        if (!w->finish())
            return fail(*w);
    return true;
}

// Hands out ids in the order the records were added, with m_record, m_a and m_b marking how far it
// has got. If the first record has 3 additions and 1 deduction and the second 2 and 1, the first
// gets additions 0 to 2 and deduction 0, the second additions 3 to 4 and deduction 1. The spans
// own nothing, so use them while the writer lives.
PayRecordWriter::Ids PayRecordWriter::takeIds(size_t additions, size_t deductions)
{
    const std::vector<qint64> &a = m_tables->a.ids(), &b = m_tables->b.ids();
    // Tested before a position moves. Asking for more lines than were written means the counts
    // differ from those added.
    if (m_a + additions > a.size() || m_b + deductions > b.size())
        throw std::out_of_range("PayRecordWriter::takeIds");
    Ids out{m_tables->pay.ids().at(m_record++), std::span(a).subspan(m_a, additions),
            std::span(b).subspan(m_b, deductions)};
    m_a += additions;
    m_b += deductions;
    return out;
}

// Call it in the order of add() and with the lines unchanged since, because the counts come from
// the record itself.
void PayRecordWriter::takeIds(PayRecord &r)
{
    const Ids ids = takeIds(r.additions.size(), r.deductions.size());
    r.recno = ids.recno;
    for (size_t i = 0; i < r.additions.size(); ++i)
        r.additions[i].recno = ids.additions[i];
    for (size_t i = 0; i < r.deductions.size(); ++i)
        r.deductions[i].recno = ids.deductions[i];
}

bool writePayRecords(db::Database &db, std::vector<PayRecord> &records, QString *error)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    QSet<QString> numbers;
    for (const PayRecord &r : records) {
        const auto [zh, en] = r.check();
        if (!zh.isEmpty())
            return fail(zh);
        // Trailing blanks are ignored, so "A001" and "A001 " are the same number. Duplicates
        // within the batch are caught here, since numbersFree looks only at what PAY already
        // holds.
        if (numbers.contains(cp950::trimRight(r.tradeno)))
            return fail(QStringLiteral("薪資單號重複:") + r.tradeno);
        numbers.insert(cp950::trimRight(r.tradeno));
    }
    if (!db.tableDef(u"PAY") || !db.tableDef(u"PAYITEMA") || !db.tableDef(u"PAYITEMB"))
        return fail(QStringLiteral("PAY: unknown table"));
    if (!db.transaction())
        return fail(db.lastError());
    // Once the transaction is open, a refusal has to leave through here, or the transaction would
    // stay open.
    auto abort = [&](const QString &e) {
        db.rollback();
        return fail(e);
    };
    // A number PAY already holds is refused (read inside the transaction).
    QString err;
    if (!numbersFree(db, numbers, &err))
        return abort(err);
    // The attendance columns are collected over the whole batch, so its rows share one set of
    // columns.
    PayRecordWriter w(db, attendanceFields(records));
    for (const PayRecord &r : records)
        if (!w.add(r))
            return abort(w.error());
    if (!w.finish())
        return abort(w.error());
    if (!db.commit())
        return abort(db.lastError());
    // The ids are set after the commit, so a failed save leaves each recno as it was. The loop
    // follows the order of the add() calls above, as takeIds requires.
    for (PayRecord &r : records)
        w.takeIds(r);
    return true;
}

} // namespace qevra::payroll
