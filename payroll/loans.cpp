/*
 * Saves, deletes and fills the advance slips (SALBW with lines SABWITEM) and repayment slips
 * (SALBK with lines SABKITEM), and keeps the repaid amount bkprice of the advance lines in step
 * with the repayments. A save works on copies of the window's cursors: in one transaction it
 * claims the slip number or locks the header, runs the slip's own checks and balance moves, and
 * hands the copies back once everything is written. A repayment finds its advance by slip,
 * employee and subject, and the first stored line of that key carries the balance. Repayment saves
 * and deletes move bkprice by differences under row locks, while an advance save leaves the amount
 * of a stored line as it is. Clerk errors come back as a Refusal with Chinese and English text,
 * other failures as a general message.
 */
#include "payroll/loans.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/tablesave.h"
#include "insurance/columns.h"
#include "payroll/batchfields.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace qevra::payroll {

namespace {

using db::Database;

using insurance::column;
db::Column chr(const char *name, int w) { return column(QString::fromLatin1(name), db::FieldType::Character, w); }
db::Column num(const char *name) { return column(QString::fromLatin1(name), db::FieldType::Numeric, 9); }
// Position i counts visible rows, while rows() also holds the deleted ones; rowIndex translates
// between the two. Using i directly would hit the wrong row once a line has been deleted.
qint64 recnoAt(const db::Cursor &c, int i) { return c.rows()[size_t(c.rowIndex(i))].recno; }

Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QString key(const QString &s) { return s.trimmed(); }
using batch::bound;
QVariant money(const Decimal &d) { return QVariant::fromValue(d); }

bool pg(const Database &db) { return db.backend() == db::Backend::Postgres; }
// Empty on a backend other than Postgres, so the same statements run there without the row lock
// clause.
QString forUpdate(const Database &db) { return pg(db) ? QStringLiteral(" FOR UPDATE") : QString(); }

// The value of a cursor row by column name, visible position i.
QVariant at(const db::Cursor &c, int i, QStringView name)
{
    // A column the cursor does not have gives an empty value rather than an index outside the row.
    const int column = c.columnIndex(name);
    return column < 0 ? QVariant() : c.rows()[size_t(c.rowIndex(i))].values.value(column);
}

// The advance line an amount is moved on: slip, employee, subject.
struct LineKey {
    QString tradeno, salesno, bitemno;
    // Orders by slip, employee, subject. The maps keyed by LineKey are walked in this order, and
    // the row locks are requested in it too.
    bool operator<(const LineKey &o) const
    {
        return std::tie(tradeno, salesno, bitemno) < std::tie(o.tradeno, o.salesno, o.bitemno);
    }
};

// A row marked deleted leaves the visible rows, so the next one moves up to position 0; the loop
// deletes there until none is left.
void clearLines(db::Cursor &lines)
{
    lines.first();
    while (lines.rowCount() > 0) {
        lines.goTo(0);
        lines.markDeleted();
    }
}

// A stored header row by row id, read under its lock; false when gone or
// unreadable (`failed` tells which).
bool lockHeader(Database &db, const QString &table, qint64 recno, bool *failed)
{
    const auto c = db.query(QStringLiteral("SELECT \"_recno\" FROM %1 WHERE \"_recno\" = ?%2")
                                .arg(Database::quote(table), forUpdate(db)),
                            {recno});
    *failed = !c;
    // A failed query and a missing row both give false; the flag set above keeps them apart.
    return c && c->rowCount() > 0;
}

// Three outcomes: empty when the query failed, true when the number is taken, false when it is
// free. A caller must test for the empty case first, or a database error would pass for a free
// number.
std::optional<bool> numberStored(Database &db, const QString &table, const QString &tradeno)
{
    const auto c =
        db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tradeno = ?").arg(Database::quote(table)), {tradeno});
    if (!c)
        return std::nullopt;
    return c->value(0).toInt() > 0;
}

QString lineText(const LineKey &k)
{
    return QStringLiteral("預支單號:%1 員工代號:%2 科目:%3").arg(k.tradeno, k.salesno, k.bitemno);
}
QString lineTextEnglish(const LineKey &k)
{
    return QStringLiteral("advance slip %1, employee %2, subject %3").arg(k.tradeno, k.salesno, k.bitemno);
}

LoanSave refused(const QString &zh, const QString &en)
{
    LoanSave r;
    r.message = zh;
    r.messageEnglish = en;
    return r;
}
LoanSave saveFailed()
{
    return refused(QStringLiteral("S存檔不成功,請重存!"), QStringLiteral("SThe save failed; please save again."));
}
LoanSave deleteFailed()
{
    return refused(QStringLiteral("S刪除不成功,請重來!"), QStringLiteral("SThe delete failed; please try again."));
}
// An empty result list counts as failure: a save that reports nothing written is not taken for a
// success.
bool allOk(const std::vector<bool> &ok)
{
    return !ok.empty() && std::all_of(ok.begin(), ok.end(), [](bool b) { return b; });
}

// The first advance line of each key (by row id), located without a lock,
// then locked in key order and read again; a row whose key changed between
// the two reads fails the save (the caller retries).
struct Advance {
    qint64 recno = 0;
    Decimal bwprice, bkprice;
};
// Upper bound of rows for one statement, which keeps the number of bound parameters limited. 900
// rows go out as 400, 400 and 100; moveBalances binds three parameters a row, so at most 1200 at
// once.
constexpr int kChunk = 400;

// Keys without a stored line are simply absent from the result, which the caller has to handle; an
// empty optional means that a query failed or a row changed in between.
std::optional<std::map<LineKey, Advance>> lockAdvances(Database &db, const std::vector<LineKey> &keys)
{
    std::map<LineKey, Advance> found;
    QSet<QString> slips;
    for (const LineKey &k : keys)
        slips.insert(k.tradeno);
    QStringList slipList(slips.begin(), slips.end());
    std::sort(slipList.begin(), slipList.end());
    // The first query selects by slip number alone and so brings back lines nobody asked for; this
    // set filters them by the full key.
    std::set<LineKey> wanted(keys.begin(), keys.end());
    const QList<db::Column> columns{chr("tradeno", 10), chr("salesno", 10), chr("bitemno", 4), num("bwprice"),
                                    num("bkprice")};
    for (qsizetype from = 0; from < slipList.size(); from += kChunk) {
        const QStringList part = slipList.mid(from, kChunk);
        QStringList marks;
        QVariantList params;
        for (const QString &s : part) {
            marks << QStringLiteral("?");
            params << s;
        }
        const auto c = db.query(QStringLiteral("SELECT \"_recno\", tradeno, salesno, bitemno, bwprice, bkprice "
                                               "FROM \"SABWITEM\" WHERE tradeno IN (%1) ORDER BY \"_recno\"")
                                    .arg(marks.join(u',')),
                                params, columns);
        if (!c)
            return std::nullopt;
        for (int i = 0; i < c->rowCount(); ++i) {
            const LineKey k{key(at(*c, i, u"tradeno").toString()), key(at(*c, i, u"salesno").toString()),
                            key(at(*c, i, u"bitemno").toString())};
            // Rows arrive by ascending row id and a slip number sits in one chunk only, so the
            // first hit is the lowest id of its key. Later lines of the same key are never used
            // for balances.
            if (wanted.count(k) && !found.count(k))
                found[k] = Advance{recnoAt(*c, i), {}, {}};
        }
    }
    // Lock in key order, chunk by chunk, and take the stored amounts.
    std::vector<std::pair<LineKey, qint64>> order;
    // Walking the map yields the keys sorted, so two saves touching the same advance lines ask for
    // them in the same order and do not wait for each other crosswise.
    for (const auto &[k, a] : found)
        order.push_back({k, a.recno});
    for (size_t from = 0; from < order.size(); from += kChunk) {
        const size_t to = std::min(order.size(), from + kChunk);
        QStringList marks;
        QVariantList params;
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << order[i].second;
        }
        const auto c = db.query(QStringLiteral("SELECT \"_recno\", tradeno, salesno, bitemno, bwprice, bkprice "
                                               "FROM \"SABWITEM\" WHERE \"_recno\" IN (%1) "
                                               "ORDER BY tradeno, salesno, bitemno, \"_recno\"%2")
                                    .arg(marks.join(u','), forUpdate(db)),
                                params, columns);
        // Fewer rows than asked for means that a line was deleted since the first read.
        if (!c || c->rowCount() != int(to - from))
            return std::nullopt;
        for (int i = 0; i < c->rowCount(); ++i) {
            const LineKey k{key(at(*c, i, u"tradeno").toString()), key(at(*c, i, u"salesno").toString()),
                            key(at(*c, i, u"bitemno").toString())};
            const auto it = found.find(k);
            // The row still exists but now has another employee, subject or slip; moving its
            // balance would book the money on the wrong line.
            if (it == found.end() || it->second.recno != recnoAt(*c, i))
                return std::nullopt;
            // The amounts are taken from the locked read, not from the first one, since another
            // station may have booked in between.
            it->second.bwprice = dec(at(*c, i, u"bwprice"));
            it->second.bkprice = dec(at(*c, i, u"bkprice"));
        }
    }
    return found;
}

// bkprice = bkprice + delta on each row, a few hundred rows a statement, in
// key order; every row must be written.
bool moveBalances(Database &db, const std::vector<std::pair<qint64, Decimal>> &moves)
{
    const bool onPg = pg(db);
    for (size_t from = 0; from < moves.size(); from += kChunk) {
        const size_t to = std::min(moves.size(), from + kChunk);
        QString cases;
        QStringList marks;
        QVariantList params;
        // The parameters are positional: first id and amount for each WHEN, then the ids for the
        // IN list. Two moves bind id1, d1, id2, d2, id1, id2, so this loop has to finish before
        // the next one begins. On Postgres the cast gives the bound amount a numeric type.
        for (size_t i = from; i < to; ++i) {
            cases += onPg ? QStringLiteral(" WHEN ? THEN CAST(? AS NUMERIC)") : QStringLiteral(" WHEN ? THEN ?");
            params << moves[i].first << moves[i].second.toString(0);
        }
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << moves[i].first;
        }
        // The CASE has no ELSE and would yield NULL for an unlisted row; the IN list holds exactly
        // the same ids, so no other row is touched.
        const QString sum = QStringLiteral("bkprice + CASE \"_recno\"%1 END").arg(cases);
        const QString sql = QStringLiteral("UPDATE \"SABWITEM\" SET bkprice = %1 WHERE \"_recno\" IN (%2)")
                                .arg(onPg ? sum : QStringLiteral("ROUND(%1, 0)").arg(sum), marks.join(u','));
        // The row count shows that each id was found. It relies on the ids being distinct, which
        // holds because applyDeltas adds one move per key.
        if (!db.exec(sql, params) || db.rowsAffected() != int(to - from))
            return false;
    }
    return true;
}

// The stored lines of a repayment slip: key and amount, with row ids.
struct StoredRepayment {
    qint64 recno;
    LineKey key;
    Decimal amount;
};
// The key is built from bwno, the advance slip that was repaid, and not from the repayment's own
// tradeno, so that it matches the keys of the advance lines.
std::optional<std::vector<StoredRepayment>> storedRepayments(Database &db, const QString &tradeno)
{
    const auto c = db.query(QStringLiteral("SELECT \"_recno\", bwno, salesno, bitemno, saleprice FROM \"SABKITEM\" "
                                           "WHERE tradeno = ? ORDER BY \"_recno\""),
                            {tradeno}, {chr("bwno", 10), chr("salesno", 10), chr("bitemno", 4), num("saleprice")});
    if (!c)
        return std::nullopt;
    std::vector<StoredRepayment> out;
    for (int i = 0; i < c->rowCount(); ++i)
        out.push_back({recnoAt(*c, i),
                       {key(at(*c, i, u"bwno").toString()), key(at(*c, i, u"salesno").toString()),
                        key(at(*c, i, u"bitemno").toString())},
                       dec(at(*c, i, u"saleprice"))});
    return out;
}

struct Refusal {
    QString zh, en;
    // The Chinese text decides whether there is a refusal; one with the English text alone would
    // be reported as a general failure.
    bool set() const { return !zh.isEmpty(); }
};

LoanSave succeeded(const QString &tradeno)
{
    LoanSave r;
    r.ok = true;
    r.tradeno = tradeno;
    return r;
}

// A slip's save ends: the refusal or failure, or the saved header and lines
// handed back to the window.
LoanSave slipSaved(const db::SaveResult &saved, const Refusal &refusal, db::Cursor &head, db::Cursor &work,
                   db::Cursor &header, db::Cursor &lines)
{
    // On this path the caller's header and lines are left untouched, so what the clerk typed is
    // still in the window for another attempt.
    if (!saved.ok() || !allOk(saved.written)) {
        if (refusal.set())
            return refused(refusal.zh, refusal.en);
        return saveFailed();
    }
    // The number is read before head is moved away in the next step. It may have been drawn during
    // the save, in which case the caller learns it from here.
    LoanSave r = succeeded(key(head.text(u"tradeno")));
    header = std::move(head);
    lines = std::move(work);
    return r;
}

// Within a slip's save: the number drawn, an added number checked free, or
// the edited slip's header locked; false stops the save (`refusal` says why
// when the clerk can mend it).
bool claimSlip(Database &db, db::Cursor &head, const QString &table, QStringView seqField, const QString &letter,
               bool draw, bool adding, qint64 recno, Refusal &refusal, bool *failed)
{
    // Drawing comes before the test for adding because both callers set draw for new slips only.
    // The call is the one the propose functions make, but with "1" where they pass "0". The number
    // goes into the copied header, so a failed save leaves the window's number alone.
    if (draw) {
        const std::optional<QString> n = db::getbotnoFloor(db, u"SEQNO", seqField, letter, u"1", table, u"tradeno");
        if (!n)
            return false;
        head.setValue(u"tradeno", *n);
        return true;
    }
    if (adding) {
        const std::optional<bool> taken = numberStored(db, table, key(head.text(u"tradeno")));
        // A failed look-up stops the save without a refusal, so the clerk sees the general message
        // and not one about a taken number.
        if (!taken)
            return false;
        if (*taken) {
            refusal = {QStringLiteral("S此編號已存在檔內"), QStringLiteral("SThis number is on file already.")};
            return false;
        }
        return true;
    }
    // An edited slip whose header row has vanished ends here with false and no refusal text, which
    // slipSaved turns into the general failure.
    return lockHeader(db, table, recno, failed);
}

// A slip's header (its row `recno`) and lines written in one transaction on
// copies: its number claimed in `table` (claimSlip), then `write`; the end as
// slipSaved.
LoanSave writeSlip(Database &db, db::Cursor &header, db::Cursor &lines, qint64 recno, const QString &table,
                   QStringView seqField, const QString &letter, bool draw, bool adding, const SlipConflicts &conflicts,
                   const std::function<bool(db::Cursor &head, db::Cursor &work, Refusal &refusal)> &write)
{
    // The work happens on copies with table buffering, and the header copy is put on the row the
    // window is showing. The window's own cursors change only when slipSaved moves the copies
    // back.
    db::Cursor head = header, work = lines;
    head.buffering = work.buffering = db::Buffering::Table;
    head.goTo(header.position());
    Refusal refusal;
    bool failed = false;
    // `write` runs after the question about fields both stations changed.
    db::SaveOptions options;
    options.conflicts = conflicts;
    options.mergeStored = true;
    // The claim must come first: `write` copies the header's tradeno into the lines, and a drawn
    // number is known only after claimSlip. The && also keeps `write` from running when the claim
    // failed.
    options.check = [&] {
        return claimSlip(db, head, table, seqField, letter, draw, adding, recno, refusal, &failed) &&
               write(head, work, refusal);
    };
    return slipSaved(db::saveCursors(db, {&head, &work}, db::WriteMode::Forced, options), refusal, head, work,
                     header, lines);
}

// The header with its current row marked for deletion.
db::Cursor currentDeleted(const db::Cursor &header)
{
    db::Cursor gone = header;
    gone.buffering = db::Buffering::Table;
    gone.goTo(header.position());
    gone.markDeleted();
    return gone;
}

// The deltas of a slip on the advance lines applied under their locks;
// refused when a line would be repaid above its advance or below zero.
// `after` receives each found line's amounts after the move.
bool applyDeltas(Database &db, const std::map<LineKey, Decimal> &delta, std::map<LineKey, Advance> *after,
                 Refusal *refusal, const std::map<LineKey, Decimal> &givenBack)
{
    std::vector<LineKey> keys;
    for (const auto &[k, d] : delta)
        keys.push_back(k);
    const auto locked = lockAdvances(db, keys);
    if (!locked)
        return false;
    std::vector<std::pair<qint64, Decimal>> moves;
    for (const auto &[k, d] : delta) {
        const auto it = locked->find(k);
        if (it == locked->end()) {
            // Money cannot be booked on a line that is not there. A zero or negative delta passes:
            // giving back to an advance line that no longer exists leaves nothing to correct.
            if (d > Decimal()) {
                refusal->zh = QStringLiteral("S無此預支資料,不可還款!") + lineText(k);
                refusal->en = QStringLiteral("SThere is no such advance line to repay: ") + lineTextEnglish(k);
                return false;
            }
            continue;
        }
        const Advance &a = it->second;
        const Decimal now = a.bkprice + d;
        // Tested for rising amounts only, so that lowering a repayment goes through even while the
        // line still stands above its advance.
        if (d > Decimal() && now > a.bwprice) {
            const auto back = givenBack.find(k);
            // The open amount as this slip sees it, with its own earlier repayment added back.
            // Advance 10000, repaid 4000 of which 1000 by this slip, new amount 8000: delta is
            // 7000, now is 11000, and the message names 10000 - 4000 + 1000 = 7000, the most this
            // slip may hold.
            const Decimal owed = a.bwprice - a.bkprice + (back == givenBack.end() ? Decimal() : back->second);
            refusal->zh = QStringLiteral("S還款金額超過未還金額 %1!").arg(owed.toString(0)) + lineText(k);
            refusal->en = QStringLiteral("SThe repayment is above the open amount %1 of ").arg(owed.toString(0))
                          + lineTextEnglish(k);
            return false;
        }
        // The other end of the range: giving back more than the line shows as repaid is refused. A
        // repaid amount of 500 with a delta of -800 would leave -300.
        if (d < Decimal() && now < Decimal()) {
            refusal->zh = QStringLiteral("S已還金額將小於零,不可存檔!") + lineText(k);
            refusal->en = QStringLiteral("SThe repaid amount would fall below zero: ") + lineTextEnglish(k);
            return false;
        }
        // An unchanged amount needs no write, but the line still goes into `after` below, because
        // the repayment lines copy their advance's amounts from there.
        if (!d.isZero())
            moves.push_back({a.recno, d});
        if (after)
            (*after)[k] = Advance{a.recno, a.bwprice, now};
    }
    return moveBalances(db, moves);
}

// A slip's delete: the header's row locked in `table` and deleted once
// `release`, in the same transaction, has undone the slip's lines; false
// stops it (`refusal` says why when the clerk can mend it). A repayment's
// refusals come from the save's checks and say 不可刪除 for 不可存檔.
LoanSave deleteSlip(Database &db, db::Cursor &header, const QString &table, bool repayment,
                    const std::function<bool(const QString &tradeno, Refusal &refusal)> &release)
{
    const db::Cursor::Row *current = header.currentRow();
    // A row id of 0 or less belongs to a header that was never stored, so there is nothing in the
    // table to delete.
    if (!current || current->recno <= 0)
        return deleteFailed();
    const qint64 recno = current->recno;
    // Number and row id are taken from the caller's header before its copy is marked deleted.
    const QString tradeno = key(header.text(u"tradeno"));
    db::Cursor gone = currentDeleted(header);
    Refusal refusal;
    bool failed = false;
    const std::vector<bool> ok = db::saveAllChecked(db, {&gone}, db::WriteMode::Forced, [&] {
        // The header lock comes before `release`, so the slip's lines are not undone when the
        // header itself has already gone.
        return lockHeader(db, table, recno, &failed) && release(tradeno, refusal);
    });
    if (!allOk(ok)) {
        if (!refusal.set())
            return deleteFailed();
        if (repayment)
            refusal.zh.replace(QStringLiteral("不可存檔"), QStringLiteral("不可刪除"));
        return refused(refusal.zh, refusal.en);
    }
    header = std::move(gone);
    return succeeded(tradeno);
}

} // namespace

// The two serial switches count as on unless the mark is exactly "1", so a blank setting means
// that numbers are drawn. The letters are raised to upper case here, once, for both proposing and
// saving.
LoanSettings LoanSettings::fromRun()
{
    LoanSettings s;
    s.advanceLetter = getmark(390, 1).toUpper();
    s.advanceSerial = getmark(391, 1) != u"1";
    s.repayLetter = getmark(392, 1).toUpper();
    s.repaySerial = getmark(393, 1) != u"1";
    return s;
}

// Gives a number to show in a new slip. With serial numbering on, saveAdvance draws again in its
// transaction and overwrites it, so the stored number can differ from the one proposed.
std::optional<QString> proposeAdvanceNumber(Database &db, const LoanSettings &s)
{
    return db::getbotnoFloor(db, u"SEQNO", u"sabwseqno", s.advanceLetter, u"0", u"SALBW", u"tradeno");
}

std::optional<QString> proposeRepaymentNumber(Database &db, const LoanSettings &s)
{
    return db::getbotnoFloor(db, u"SEQNO", u"sabkseqno", s.repayLetter, u"0", u"SALBK", u"tradeno");
}

// ---- instalments ----

std::optional<Decimal> instalmentOf(const QString &remark)
{
    const qsizetype first = remark.indexOf(u'#');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = remark.indexOf(u'#', first + 1);
    if (second < 0 || second == first + 1)
        return std::nullopt;
    const QString between = remark.mid(first + 1, second - first - 1);
    qsizetype i = 0;
    // Spaces before the number are skipped, then one sign is taken; a space between sign and
    // digits ends the number.
    while (i < between.size() && between[i] == u' ')
        ++i;
    QString number;
    if (i < between.size() && (between[i] == u'-' || between[i] == u'+'))
        number += between[i++];
    bool point = false, digit = false;
    for (; i < between.size(); ++i) {
        const QChar ch = between[i];
        if (ch >= u'0' && ch <= u'9') {
            number += ch;
            digit = true;
        } else if (ch == u'.' && !point) {
            number += ch;
            point = true;
        } else {
            // Reading stops at the first other character or at a second point, so "1,500" is read
            // as 1 and "1.2.3" as 1.2.
            break;
        }
    }
    if (!digit)
        return Decimal();
    // "500." is accepted and handed on as "500".
    if (number.endsWith(u'.'))
        number.chop(1);
    const Decimal d = Decimal::fromString(number);
    return d.isValid() ? d : Decimal();
}

// Proposes the instalment, but no more than is still open. Advance 10000 with 4000 repaid and
// "#2000#" proposes 2000; with 8500 repaid it proposes the remaining 1500. Without an instalment
// the whole open amount is proposed, and an instalment read as zero proposes zero.
Decimal proposedRepayment(const Decimal &bwprice, const Decimal &bkprice, const QString &remark)
{
    const Decimal open = bwprice - bkprice;
    Decimal r = open;
    if (const std::optional<Decimal> inst = instalmentOf(remark); inst && open > *inst)
        r = *inst;
    // Rounded to whole units before the floor at zero, which catches an overpaid line and a
    // negative instalment.
    r = r.round(0);
    return r < Decimal() ? Decimal() : r;
}

// ---- subjects ----

LoanSave saveSubjects(Database &db, db::Cursor &subjects)
{
    db::Cursor work = subjects;
    work.buffering = db::Buffering::Table;
    // No step forward after a deletion, because the next row has moved into position i; stepping
    // on would skip it.
    for (int i = 0; i < work.rowCount();) {
        work.goTo(i);
        if (key(work.text(u"bitemno")).isEmpty()) {
            work.markDeleted();
            continue;
        }
        ++i;
    }
    // Duplicates are looked for after the blank rows have gone, otherwise two empty rows would
    // count as the same code. Codes are compared trimmed and with case kept. The refusal returns
    // before anything is written and leaves the caller's cursor as it was.
    QSet<QString> seen;
    for (int i = 0; i < work.rowCount(); ++i) {
        const QString code = key(at(work, i, u"bitemno").toString());
        if (seen.contains(code))
            return refused(QStringLiteral("S科目代號重複:%1,請修改後再存檔!").arg(code),
                           QStringLiteral("SThe subject code %1 is held twice; change it and save again.").arg(code));
        seen.insert(code);
    }
    const std::vector<bool> ok = db::saveAll(db, {&work}, db::WriteMode::Forced);
    if (!allOk(ok))
        return refused(QStringLiteral("W存檔不成功!請重存!"), QStringLiteral("WThe save failed; please save again."));
    work.first();
    subjects = std::move(work);
    LoanSave r;
    r.ok = true;
    return r;
}

// ---- advance slips ----

bool advanceFillAsks(const db::Cursor &lines)
{
    // Looks at the first line alone: a code there means that filling would replace entered lines.
    return lines.rowCount() > 0 && !key(at(lines, 0, u"salesno").toString()).isEmpty();
}

std::optional<int> fillAdvanceEmployees(Database &db, db::Cursor &lines, const QString &from, const QString &to)
{
    const auto c = db.query(QStringLiteral("SELECT salesno FROM \"SALES\" WHERE salesno >= ? AND salesno <= ? "
                                           "AND leftdate = '' ORDER BY salesno"),
                            {bound(from), bound(to)}, {chr("salesno", 10)});
    // The query is read before the old lines are cleared, so a database error leaves them
    // standing. A query that finds nobody does clear them and returns 0.
    if (!c)
        return std::nullopt;
    clearLines(lines);
    for (int i = 0; i < c->rowCount(); ++i) {
        lines.appendBlank();
        lines.setValue(u"salesno", at(*c, i, u"salesno"));
    }
    lines.first();
    return c->rowCount();
}

// Drops the lines without an employee and stamps the rest with the slip's number and date. When a
// number is drawn it has to run after the draw, as saveAdvance does through writeSlip.
void prepareAdvanceLines(const db::Cursor &header, db::Cursor &lines)
{
    const QVariant tradeno = header.value(u"tradeno"), date = header.value(u"tradedate");
    for (int i = 0; i < lines.rowCount();) {
        lines.goTo(i);
        if (key(lines.text(u"salesno")).isEmpty()) {
            lines.markDeleted();
            continue;
        }
        // Written only when different, so a line that already agrees is not touched.
        if (lines.value(u"tradeno") != tradeno)
            lines.setValue(u"tradeno", tradeno);
        if (lines.value(u"tradedate") != date)
            lines.setValue(u"tradedate", date);
        ++i;
    }
    lines.first();
}

namespace {

// The stored lines of an advance slip, locked in key order, each with
// whether repayments name it (bkprice not 0, or the first line of its key
// named by a repayment line).
struct StoredAdvance {
    qint64 recno;
    LineKey key;
    Decimal bwprice, bkprice;
    bool repaid;
};
// Locks in the same order as lockAdvances, slip, employee, subject, row id, so an advance save and
// a repayment save request shared lines alike. The repayments are looked up after the locks have
// been taken.
std::optional<std::vector<StoredAdvance>> lockAdvanceSlip(Database &db, const QString &tradeno)
{
    const auto c = db.query(QStringLiteral("SELECT \"_recno\", tradeno, salesno, bitemno, bwprice, bkprice "
                                           "FROM \"SABWITEM\" WHERE tradeno = ? "
                                           "ORDER BY tradeno, salesno, bitemno, \"_recno\"%1")
                                .arg(forUpdate(db)),
                            {tradeno},
                            {chr("tradeno", 10), chr("salesno", 10), chr("bitemno", 4), num("bwprice"),
                             num("bkprice")});
    if (!c)
        return std::nullopt;
    const auto named = db.query(QStringLiteral("SELECT DISTINCT salesno, bitemno FROM \"SABKITEM\" WHERE bwno = ?"),
                                {tradeno}, {chr("salesno", 10), chr("bitemno", 4)});
    if (!named)
        return std::nullopt;
    std::set<std::pair<QString, QString>> repaidKeys;
    for (int i = 0; i < named->rowCount(); ++i)
        repaidKeys.insert({key(at(*named, i, u"salesno").toString()), key(at(*named, i, u"bitemno").toString())});
    std::vector<StoredAdvance> out;
    std::set<LineKey> seen;
    for (int i = 0; i < c->rowCount(); ++i) {
        StoredAdvance a{recnoAt(*c, i),
                        {key(at(*c, i, u"tradeno").toString()), key(at(*c, i, u"salesno").toString()),
                         key(at(*c, i, u"bitemno").toString())},
                        dec(at(*c, i, u"bwprice")),
                        dec(at(*c, i, u"bkprice")),
                        false};
        // Repayments are booked on the first line of a key, the lowest row id, which the ordering
        // puts first. Of two lines with the same employee and subject, a repayment naming them
        // marks the first; the second counts as repaid only if its own bkprice is not zero.
        const bool firstOfKey = seen.insert(a.key).second;
        a.repaid = !a.bkprice.isZero() || (firstOfKey && repaidKeys.count({a.key.salesno, a.key.bitemno}));
        out.push_back(a);
    }
    return out;
}

} // namespace

LoanSave saveAdvance(Database &db, const LoanSettings &s, db::Cursor &header, db::Cursor &lines, bool adding,
                     const SlipConflicts &conflicts)
{
    const db::Cursor::Row *current = header.currentRow();
    if (!current)
        return saveFailed();
    // With a drawn number the field may be blank, since it is filled during the save. An edited
    // slip, or a new one numbered by hand, must carry its number here.
    const bool draw = adding && s.advanceSerial;
    if (!draw && key(header.text(u"tradeno")).isEmpty())
        return refused(QStringLiteral("S請輸入預支單號!"), QStringLiteral("SEnter the advance slip number."));
    // Every employee's line names its subject, one of the subjects set up.
    for (int i = 0; i < lines.rowCount(); ++i) {
        const QString salesno = key(at(lines, i, u"salesno").toString());
        // Lines without an employee are let through because prepareAdvanceLines removes them
        // later.
        if (salesno.isEmpty() || !key(at(lines, i, u"bitemno").toString()).isEmpty())
            continue;
        // Reached once a line lacks its subject, and all ways from here refuse the save. The query
        // merely decides which message helps: set up subjects first, or choose one for this
        // employee.
        const auto subjects = db.query(QStringLiteral("SELECT 1 FROM \"BITEM\" LIMIT 1"));
        if (!subjects)
            return saveFailed();
        if (subjects->rowCount() == 0)
            return refused(QStringLiteral("S尚未建立借支科目,請先於[借支科目建立]建立借支科目後再輸入"),
                           QStringLiteral("SNo advance subject is set up yet: set one up under advance subjects first"));
        return refused(QStringLiteral("S借支科目不可空白!員工代號:") + salesno,
                       QStringLiteral("SThe advance subject cannot be blank: employee ") + salesno);
    }
    return writeSlip(db, header, lines, current->recno, QStringLiteral("SALBW"), u"sabwseqno", s.advanceLetter, draw, adding, conflicts,
                     [&](db::Cursor &head, db::Cursor &work, Refusal &refusal) {
        prepareAdvanceLines(head, work);
        std::vector<StoredAdvance> stored;
        // A new slip has no stored lines to compare with. For an edited one the locks taken here
        // hold the repaid amounts still while the checks below rely on them.
        if (!adding) {
            const auto read = lockAdvanceSlip(db, key(head.text(u"tradeno")));
            if (!read)
                return false;
            stored = *read;
        }
        // Holds pointers into `stored`, which therefore must not be changed or resized from here
        // on.
        QHash<qint64, const StoredAdvance *> byRecno;
        for (const StoredAdvance &a : stored)
            byRecno.insert(a.recno, &a);
        const int bw = work.columnIndex(u"bwprice"), bk = work.columnIndex(u"bkprice");
        const int sn = work.columnIndex(u"salesno"), bi = work.columnIndex(u"bitemno");
        Decimal repaid;
        // Goes over rows(), deleted ones included, because removing a repaid line has to be
        // refused as well; the visible positions would not show it.
        for (db::Cursor::Row &row : work.rows()) {
            const StoredAdvance *a = row.recno > 0 ? byRecno.value(row.recno) : nullptr;
            if (row.state == db::Cursor::RowState::Appended) {
                // A new line starts with nothing repaid, whatever the cursor carried in that
                // field.
                row.values[bk] = money(Decimal());
                continue;
            }
            if (!a)
                continue;   // gone already
            if (row.state == db::Cursor::RowState::Deleted) {
                if (a->repaid) {
                    refusal = {QStringLiteral("S此預支資料已有還款,不可刪除!") + lineText(a->key),
                               QStringLiteral("SThis advance line has repayments and cannot be deleted: ")
                                   + lineTextEnglish(a->key)};
                    return false;
                }
                continue;
            }
            // Puts back the value as loaded and clears the change mark. Repayment saves move
            // bkprice on their own, and writing the window's older copy would undo a booking made
            // in the meantime.
            if (row.state == db::Cursor::RowState::Modified && !row.original.isEmpty())
            {
                row.values[bk] = row.original[bk];   // the repaid amount is never written here
                row.changed[size_t(bk)] = false;
            }
            const LineKey now{a->key.tradeno, key(row.values[sn].toString()), key(row.values[bi].toString())};
            // Repayment lines find their advance by employee and subject; changing either would
            // leave them pointing at no line. The comparison is made against the stored key, not
            // against what the window loaded.
            if (a->repaid && (now.salesno != a->key.salesno || now.bitemno != a->key.bitemno)) {
                refusal = {QStringLiteral("S此預支資料已有還款,不可更改員工或科目!") + lineText(a->key),
                           QStringLiteral("SThis advance line has repayments; its employee and subject stay: ")
                               + lineTextEnglish(a->key)};
                return false;
            }
            // With 4000 already repaid the advance may be lowered to 4000 but not to 3999. The
            // stored amount read under lock is used, so a repayment booked while the slip was open
            // counts.
            if (dec(row.values[bw]) < a->bkprice) {
                refusal = {QStringLiteral("S預支金額不可小於已還金額 %1!").arg(a->bkprice.toString(0)) + lineText(a->key),
                           QStringLiteral("SThe advance cannot be below the repaid amount %1: ").arg(a->bkprice.toString(0))
                               + lineTextEnglish(a->key)};
                return false;
            }
            // The header's repaid total is the sum of the locked amounts. New and deleted lines
            // have left the loop before this point and add nothing.
            repaid = repaid + a->bkprice;
        }
        Decimal advanced;
        // Runs over the visible rows, so deleted lines are not part of the advanced total.
        for (int i = 0; i < work.rowCount(); ++i)
            advanced = advanced + dec(at(work, i, u"bwprice"));
        head.setValue(u"tbwprice", money(advanced));
        head.setValue(u"tbkprice", money(repaid));
        return true;
    });
}

LoanSave deleteAdvance(Database &db, db::Cursor &header)
{
    // One repaid line is enough to refuse the whole slip. The lines stay locked from the check to
    // the deletion below, so on Postgres no repayment can be booked on them in between.
    return deleteSlip(db, header, QStringLiteral("SALBW"), false, [&db](const QString &tradeno, Refusal &refusal) {
        const auto stored = lockAdvanceSlip(db, tradeno);
        if (!stored)
            return false;
        for (const StoredAdvance &a : *stored) {
            if (a.repaid) {
                refusal = {QStringLiteral("S此借支單已有還款資料,不可刪除!") + lineText(a.key),
                           QStringLiteral("SThis advance slip has repayments and cannot be deleted: ")
                               + lineTextEnglish(a.key)};
                return false;
            }
        }
        return db.exec(QStringLiteral("DELETE FROM \"SABWITEM\" WHERE tradeno = ?"), {tradeno});
    });
}

// ---- repayment slips ----

bool repaymentFillAsks(const db::Cursor &lines)
{
    return lines.rowCount() > 0 && !key(at(lines, 0, u"bwno").toString()).isEmpty();
}

namespace {
// Built once and shared; the order follows the field list of kAdvanceSelect, leaving out the row
// id at its head.
const QList<db::Column> &advanceColumns()
{
    static const QList<db::Column> c{chr("tradeno", 10), chr("salesno", 10), chr("bitemno", 4),
                                     num("bwprice"), num("bkprice"), chr("remark", 40)};
    return c;
}
// Ends in WHERE, so the caller must supply a condition, and eachOpen adds the order after it.
constexpr auto kAdvanceSelect = "SELECT \"_recno\", tradeno, salesno, bitemno, bwprice, bkprice, remark "
                                "FROM \"SABWITEM\" WHERE ";

// Open advance lines, the first line of each key only.
template <typename Each>
std::optional<int> eachOpen(Database &db, const QString &where, const QVariantList &params, Each each)
{
    const auto c = db.query(QString::fromLatin1(kAdvanceSelect) + where
                                + QStringLiteral(" ORDER BY tradeno, salesno, bitemno, \"_recno\""),
                            params, advanceColumns());
    if (!c)
        return std::nullopt;
    int n = 0;
    LineKey last;
    bool any = false;
    for (int i = 0; i < c->rowCount(); ++i) {
        const LineKey k{key(at(*c, i, u"tradeno").toString()), key(at(*c, i, u"salesno").toString()),
                        key(at(*c, i, u"bitemno").toString())};
        // Equality is expressed through operator<. The ordering puts equal keys side by side, so
        // remembering the last one is enough. `last` is set before the open amount is tested: a
        // second row of a key stays out even when the first has nothing open.
        if (any && !(last < k) && !(k < last))
            continue;
        any = true;
        last = k;
        const Decimal bw = dec(at(*c, i, u"bwprice")), bk = dec(at(*c, i, u"bkprice"));
        if (bw - bk > Decimal()) {
            each(k, bw, bk, at(*c, i, u"remark").toString());
            ++n;
        }
    }
    return n;
}

// A line naming its advance line, with a copy of that line's amounts.
void appendRepayment(db::Cursor &lines, const LineKey &k, const Decimal &bw, const Decimal &bk)
{
    lines.appendBlank();
    lines.setValue(u"bwno", k.tradeno);
    lines.setValue(u"salesno", k.salesno);
    lines.setValue(u"bitemno", k.bitemno);
    lines.setValue(u"bwprice", money(bw));
    lines.setValue(u"bkprice", money(bk));
}
} // namespace

std::optional<int> fillFromAdvance(Database &db, db::Cursor &lines, const QString &advanceNo)
{
    // The lines are collected first and the cursor is cleared once the query has succeeded, so an
    // error does not cost the clerk the lines already there.
    std::vector<std::tuple<LineKey, Decimal, Decimal>> keys;
    const auto n = eachOpen(db, QStringLiteral("tradeno = ?"), {bound(advanceNo)},
                            [&](const LineKey &k, const Decimal &bw, const Decimal &bk, const QString &) {
                                keys.push_back({k, bw, bk});
                            });
    if (!n)
        return std::nullopt;
    clearLines(lines);
    for (const auto &[k, bw, bk] : keys)
        appendRepayment(lines, k, bw, bk);
    lines.first();
    return *n;
}

std::optional<int> fillAllOpen(Database &db, db::Cursor &lines)
{
    struct Open {
        LineKey k;
        Decimal amount;
        QString remark;
        Decimal bw, bk;
    };
    std::vector<Open> open;
    const auto n = eachOpen(db, QStringLiteral("bwprice - bkprice > 0"), {},
                            [&](const LineKey &k, const Decimal &bw, const Decimal &bk, const QString &remark) {
                                // The amount follows the instalment in the remark, unlike
                                // fillFromAdvance, which leaves it to the clerk.
                                open.push_back({k, proposedRepayment(bw, bk, remark), remark, bw, bk});
                            });
    if (!n)
        return std::nullopt;
    clearLines(lines);
    for (const Open &o : open) {
        appendRepayment(lines, o.k, o.bw, o.bk);
        lines.setValue(u"saleprice", money(o.amount));
        lines.setValue(u"remark", o.remark);
    }
    lines.first();
    return *n;
}

QString advancePickAnswer(const QString &tradeno, const QString &salesno, const QString &bitemno,
                          const Decimal &bwprice, const Decimal &bkprice)
{
    // Amounts are whole numbers set right in nine places. 10000 advanced and 4000 repaid end the
    // answer with 10000, 4000 and 6000, each filled with blanks on the left.
    auto n = [](const Decimal &d) { return cp950::padLeft(d.round(0).toString(0), 9).right(9); };
    // A fixed layout counted in cp950 bytes: 10 + 10 + 4 for the codes and three times 9 for the
    // amounts, 51 in all. readAdvancePick cuts at the same places, so the two must be changed
    // together.
    return cp950::padRight(cp950::left(tradeno, 10), 10) + cp950::padRight(cp950::left(salesno, 10), 10)
           + cp950::padRight(cp950::left(bitemno, 4), 4) + n(bwprice) + n(bkprice) + n(bwprice - bkprice);
}

std::optional<AdvancePick> readAdvancePick(const QString &answer)
{
    // The picker's NOSHOW answer and anything shorter than the full layout mean that nothing was
    // picked.
    if (answer.startsWith(u"NOSHOW") || cp950::byteLength(answer) < 51)
        return std::nullopt;
    // The cuts are made on the encoded bytes, because a Chinese character takes two bytes in cp950
    // and positions in the QString would shift after it. The fields begin at 0, 10, 20, 24, 33 and
    // 42.
    const QByteArray b = cp950::encode(answer);
    auto part = [&](int from, int n) { return cp950::decode(b.mid(from, n)).trimmed(); };
    AdvancePick p;
    p.tradeno = part(0, 10);
    p.salesno = part(10, 10);
    p.bitemno = part(20, 4);
    p.bwprice = Decimal::fromString(part(24, 9));
    p.bkprice = Decimal::fromString(part(33, 9));
    p.open = Decimal::fromString(part(42, 9));
    // One unreadable amount discards the whole pick, so no line is filled halfway.
    if (!p.bwprice.isValid() || !p.bkprice.isValid() || !p.open.isValid())
        return std::nullopt;
    return p;
}

// Writes into the current row, which the caller must have chosen. The whole open amount is
// proposed, never less than zero, and the remark's instalment is not considered here.
void applyAdvancePick(db::Cursor &lines, const AdvancePick &pick)
{
    lines.setValue(u"bwno", pick.tradeno);
    lines.setValue(u"salesno", pick.salesno);
    lines.setValue(u"bitemno", pick.bitemno);
    lines.setValue(u"saleprice", money(pick.open > Decimal() ? pick.open : Decimal()));
    lines.setValue(u"bwprice", money(pick.bwprice));
    lines.setValue(u"bkprice", money(pick.bkprice));
}

TypedAdvance typeAdvanceNumber(Database &db, db::Cursor &lines, const QString &advanceNo)
{
    // Counts all lines of the slip, repaid ones too, so that an unknown number can be told from
    // one with nothing left to repay.
    const auto all = db.query(QStringLiteral("SELECT COUNT(*) FROM \"SABWITEM\" WHERE tradeno = ?"), {bound(advanceNo)});
    if (!all)
        return TypedAdvance::Failed;
    if (all->value(0).toInt() == 0)
        return TypedAdvance::NotFound;
    std::vector<AdvancePick> open;
    const auto n = eachOpen(db, QStringLiteral("tradeno = ?"), {bound(advanceNo)},
                            [&](const LineKey &k, const Decimal &bw, const Decimal &bk, const QString &) {
                                open.push_back({k.tradeno, k.salesno, k.bitemno, bw, bk, bw - bk});
                            });
    if (!n)
        return TypedAdvance::Failed;
    // Anything but exactly one open line ends here, a fully repaid advance with none included. The
    // number alone is entered and the choice of line is left open.
    if (open.size() != 1) {
        lines.setValue(u"bwno", bound(advanceNo));
        return TypedAdvance::Several;
    }
    applyAdvancePick(lines, open.front());
    return TypedAdvance::Filled;
}

// The checks before writeSlip need no lock and refuse early; those that depend on stored balances
// run inside the transaction, in applyDeltas.
LoanSave saveRepayment(Database &db, const LoanSettings &s, db::Cursor &header, db::Cursor &lines, bool adding,
                       const SlipConflicts &conflicts)
{
    const db::Cursor::Row *current = header.currentRow();
    if (!current)
        return saveFailed();
    // A blank or other value is neither 1 nor 2 and is refused, so a slip is not stored without
    // its way of repayment.
    const int givetype = dec(header.value(u"givetype")).toString(0).toInt();
    if (givetype != 1 && givetype != 2)
        return refused(QStringLiteral("S請選擇歸還方式(獨立歸還或合併薪資)!"),
                       QStringLiteral("SChoose the way of repayment (separately or with the pay)."));
    const bool draw = adding && s.repaySerial;
    if (!draw && key(header.text(u"tradeno")).isEmpty())
        return refused(QStringLiteral("S請輸入還款單號!"), QStringLiteral("SEnter the repayment slip number."));
    for (int i = 0; i < lines.rowCount(); ++i) {
        const Decimal amount = dec(at(lines, i, u"saleprice"));
        const LineKey k{key(at(lines, i, u"bwno").toString()), key(at(lines, i, u"salesno").toString()),
                        key(at(lines, i, u"bitemno").toString())};
        // An amount without an employee would vanish when blank lines are dropped during the save,
        // so it is refused with its line number counted from 1. A wholly blank line passes and is
        // dropped there.
        if (k.salesno.isEmpty() && !amount.isZero())
            return refused(QStringLiteral("S第%1筆有還款金額而無員工代號,請先選擇預支單!").arg(i + 1),
                           QStringLiteral("SLine %1 has an amount but no employee; pick its advance first.").arg(i + 1));
        // applyDeltas reads a negative delta as money given back, so a negative amount would lower
        // the repaid total of the advance.
        if (amount < Decimal())
            return refused(QStringLiteral("S還款金額不可為負數!") + lineText(k),
                           QStringLiteral("SA repayment cannot be negative: ") + lineTextEnglish(k));
    }

    return writeSlip(db, header, lines, current->recno, QStringLiteral("SALBK"), u"sabkseqno", s.repayLetter, draw, adding, conflicts,
                     [&](db::Cursor &head, db::Cursor &work, Refusal &refusal) {
        // Read inside the save, when a drawn number is already in the header copy.
        const QString tradeno = key(head.text(u"tradeno"));
        // Lines without an employee go; the rest carry the slip's number and date.
        const QVariant date = head.value(u"tradedate");
        for (int i = 0; i < work.rowCount();) {
            work.goTo(i);
            if (key(work.text(u"salesno")).isEmpty()) {
                work.markDeleted();
                continue;
            }
            if (key(work.text(u"tradeno")) != tradeno)
                work.setValue(u"tradeno", tradeno);
            if (work.value(u"tradedate") != date)
                work.setValue(u"tradedate", date);
            ++i;
        }
        // What the stored slip repaid is given back, the new lines applied.
        std::map<LineKey, Decimal> delta, givenBack;
        QSet<qint64> known;
        // rows() includes the deleted lines, so their ids are known too and are left to the cursor
        // save.
        for (const db::Cursor::Row &row : work.rows())
            if (row.recno > 0)
                known.insert(row.recno);
        std::vector<qint64> strangers;
        if (!adding) {
            // What is given back comes from the table, not from the window, since that is what the
            // balances contain. The header was locked before this read.
            const auto stored = storedRepayments(db, tradeno);
            if (!stored)
                return false;
            for (const StoredRepayment &r : *stored) {
                delta[r.key] = delta[r.key] - r.amount;
                givenBack[r.key] = givenBack[r.key] + r.amount;
                // A stored line the cursor does not hold would survive the save although its
                // amount has been given back, so it is remembered for deletion.
                if (!known.contains(r.recno))
                    strangers.push_back(r.recno);   // not on the slip as merged: replaced by its lines
            }
        }
        Decimal total;
        std::vector<LineKey> keys;
        // Visible rows only: a deleted line adds nothing, so its given back amount stays in the
        // delta. The keys are stored by position for the loop after the booking, and no row may be
        // added or removed in between.
        for (int i = 0; i < work.rowCount(); ++i) {
            const LineKey k{key(at(work, i, u"bwno").toString()), key(at(work, i, u"salesno").toString()),
                            key(at(work, i, u"bitemno").toString())};
            const Decimal amount = dec(at(work, i, u"saleprice"));
            delta[k] = delta[k] + amount;
            total = total + amount;
            keys.push_back(k);
        }
        std::map<LineKey, Advance> after;
        // Balances are checked and moved before any line is deleted; on a refusal the callback
        // returns false with the text set and the save stops.
        if (!applyDeltas(db, delta, &after, &refusal, givenBack))
            return false;
        for (qint64 r : strangers)
            if (!db.exec(QStringLiteral("DELETE FROM \"SABKITEM\" WHERE \"_recno\" = ?"), {r}))
                return false;
        // The lines keep a copy of their advance's amounts as they stand after this booking, so
        // this has to follow applyDeltas. A line whose advance was not found, possible with a zero
        // amount, gets zeros.
        for (int i = 0; i < work.rowCount(); ++i) {
            work.goTo(i);
            const auto it = after.find(keys[size_t(i)]);
            const Decimal bw = it == after.end() ? Decimal() : it->second.bwprice;
            const Decimal bk = it == after.end() ? Decimal() : it->second.bkprice;
            if (dec(work.value(u"bwprice")) != bw)
                work.setValue(u"bwprice", money(bw));
            if (dec(work.value(u"bkprice")) != bk)
                work.setValue(u"bkprice", money(bk));
        }
        work.first();
        head.setValue(u"tamount", money(total));
        return true;
    });
}

LoanSave deleteRepayment(Database &db, db::Cursor &header)
{
    return deleteSlip(db, header, QStringLiteral("SALBK"), true, [&db](const QString &tradeno, Refusal &refusal) {
        const auto stored = storedRepayments(db, tradeno);
        if (!stored)
            return false;
        // The whole slip is given back: the deltas are the stored amounts with their sign turned,
        // summed per advance line. `givenBack` stays empty, as it serves only the message about
        // exceeding the open amount.
        std::map<LineKey, Decimal> delta, givenBack;
        for (const StoredRepayment &r : *stored)
            delta[r.key] = delta[r.key] - r.amount;
        // The balances are lowered before the lines go, in the transaction that also deletes the
        // header. An advance line no longer on file is passed over and does not hinder the delete.
        if (!applyDeltas(db, delta, nullptr, &refusal, givenBack))
            return false;
        return db.exec(QStringLiteral("DELETE FROM \"SABKITEM\" WHERE tradeno = ?"), {tradeno});
    });
}

} // namespace qevra::payroll
