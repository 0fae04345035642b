/*
 * Keeps the accumulated bonus of employees in SALES: sets it from a work list, zeroes it, or adds
 * a period's bonuses to it. save and zero reduce the list to one row per employee and pass it to
 * writeBonuses, which moves the current values to the copy fields and then runs batchUpdate in the
 * same transaction. update keeps that order but adds to the bonus, and ties its commit to the
 * stored period end so that a period counts once. The functions that build lists leave SALES
 * unchanged and hand back rows for a later save.
 */
#include "insurance/bonusbase.h"

#include "database/database.h"
#include "database/oplog.h"
#include "database/storelock.h"
#include "insurance/bonussums.h"
#include "insurance/columns.h"
#include "insurance/premiumsettings.h"
#include "output/files/csv.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "runtime/storechanges.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace qevra::insurance {
namespace {

// Bounds the bound parameters as well as the rows: save sends four values per row, so at most 1600
// in one statement.
constexpr int kChunk = 400;   // rows per statement of a batch write

QString q(const char *table) { return db::Database::quote(QString::fromLatin1(table)); }
// An invalid date becomes empty text, which stores a blank bonus date. The yyyyMMdd form sorts in
// date order as text, so the period queries can compare it with >= and <=.
QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }

db::Column col(const char *name, db::FieldType type, int width = 10, int decimals = 0)
{
    return column(QString::fromLatin1(name), type, width, decimals);
}

// Both ends count as inside and a blank bound is open, so two blank bounds let every code pass.
// With a blank `from` and "B05" as `to`, "A99" and "B05" pass and "B06" does not. The comparison
// is the one employees sorts by.
bool inRange(const QString &code, const QString &from, const QString &to)
{
    const QString c = code.trimmed(), f = from.trimmed(), t = to.trimmed();
    return (f.isEmpty() || cp950::compare(c, f) >= 0) && (t.isEmpty() || cp950::compare(c, t) <= 0);
}

void sortByCode(std::vector<BonusRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BonusRow &a, const BonusRow &b) { return cp950::compare(a.salesno, b.salesno) < 0; });
}

// The S in front is the kind letter of the box and must stay the first character. ok keeps its
// default of false.
BonusWrite failed(const QString &reason = {})
{
    BonusWrite w;
    w.message = QStringLiteral("S存檔不成功,請重存!");
    w.messageEnglish = QStringLiteral("SSaving failed, please save again!");
    if (!reason.isEmpty()) {
        w.message += u' ' + reason;
        w.messageEnglish += u' ' + reason;
    }
    return w;
}

BonusWrite emptyList()
{
    BonusWrite w;
    w.message = QStringLiteral("S 無員工資料代入，請選擇員工資料!");
    w.messageEnglish = QStringLiteral("S No employees in the list, please choose employees!");
    return w;
}

// One row of a batch update: the code, then the values of `sets` in order.
struct Update {
    QString salesno;
    QVariantList values;
};

// "UPDATE SALES SET f = v.column2 ... FROM (VALUES ...) v" in chunks; `sets`
// are "field = expression over v.columnN" pieces, `casts` the CAST of each
// bound value (empty: text).
bool batchUpdate(db::Database &db, const QStringList &sets, const QStringList &casts, const std::vector<Update> &rows)
{
    // 900 rows go out as statements of 400, 400 and 100; no rows means no statement and success. A
    // failure leaves the earlier chunks already run, so the caller must hold a transaction and
    // roll it back.
    for (size_t at = 0; at < rows.size(); at += kChunk) {
        const size_t end = std::min(rows.size(), at + kChunk);
        QStringList tuples;
        QVariantList params;
        for (size_t k = at; k < end; ++k) {
            // The code comes first in each tuple and becomes column1, so the pieces in `sets` must
            // count their values from column2. Marks and params grow in step because binding goes
            // by position. Without casts the tuple holds the code alone.
            QStringList marks{QStringLiteral("?")};
            params << rows[k].salesno;
            for (int c = 0; c < casts.size(); ++c) {
                marks << (casts[c].isEmpty() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(casts[c]));
                params << rows[k].values.value(c);
            }
            tuples << u'(' + marks.join(QStringLiteral(", ")) + u')';
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.salesno = v.column1")
                                .arg(q("SALES"), sets.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
        if (!db.exec(sql, params))
            return false;
    }
    return true;
}

// The copies of every employee, then the rows' bonuses, in one transaction.
BonusWrite writeBonuses(db::Database &db, const std::vector<Update> &rows, const QStringList &sets,
                        const QStringList &casts, const WriteCheck &check)
{
    if (!db.transaction())
        return failed(db.lastError());
    // The copies must be taken first, or they would receive the new values and the previous bonus
    // would be lost. With a stored bonus of 500 and a row of 800, bonuspay0 becomes 500 and
    // bonuspay 800. The next write overwrites the copies, so they go back one step only. check
    // runs last and sees the finished write.
    const bool ok =
        db.exec(QStringLiteral("UPDATE %1 SET bonuspay0 = bonuspay, pmonth0 = pmonth, bonusdate0 = bonusdate").arg(q("SALES"))) &&
        batchUpdate(db, sets, casts, rows) && (!check || check(db));
    if (!ok) {
        // Read before the rollback, so that the message is about the step that failed.
        const QString reason = db.lastError();
        db.rollback();
        return failed(reason);
    }
    if (!db.commit()) {
        const QString reason = db.lastError();
        db.rollback();
        return failed(reason);
    }
    BonusWrite w;
    w.ok = true;
    w.changed = int(rows.size());
    return w;
}

// The rows with an amount, a later row of a code replacing an earlier one.
std::vector<const BonusRow *> effectiveRows(const std::vector<BonusRow> &list)
{
    // Maps a code to its place in `out`: A 100, B 200, A 300 gives A 300, B 200. Each code must
    // come out once, because an UPDATE joined to two rows of one code applies an unspecified one
    // of them. The result points into the caller's list, which must outlive it.
    QHash<QString, size_t> at;
    std::vector<const BonusRow *> out;
    for (const BonusRow &r : list) {
        const QString code = r.salesno.trimmed();
        // Rows without an amount drop out before the duplicate test, so A 100 followed by A 0
        // still gives A 100.
        if (code.isEmpty() || r.bonuspay.isZero())
            continue;
        if (at.contains(code)) {
            out[at.value(code)] = &r;
        } else {
            at.insert(code, out.size());
            out.push_back(&r);
        }
    }
    return out;
}

// Looks at codes and not at amounts. A list with codes but only zero amounts passes, and the write
// then refreshes just the copies.
bool listEmpty(const std::vector<BonusRow> &list)
{
    return std::none_of(list.begin(), list.end(), [](const BonusRow &r) { return !r.salesno.trimmed().isEmpty(); });
}

struct Employee {
    QString salesno, salesname, deptno, jobno;
    QDate startdate, leftdate;
    int salarytype = 0;
    Decimal bonuspay;
};

// nullopt means that the query failed; an empty vector means that SALES has no rows.
std::optional<std::vector<Employee>> employees(db::Database &db, QString *error)
{
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT salesno, salesname, startdate, deptno, jobno, leftdate, salarytype, bonuspay FROM %1").arg(q("SALES")),
        {},
        {col("salesno", db::FieldType::Character), col("salesname", db::FieldType::Character, 80),
         col("startdate", db::FieldType::Date, 8), col("deptno", db::FieldType::Character),
         col("jobno", db::FieldType::Character), col("leftdate", db::FieldType::Date, 8),
         col("salarytype", db::FieldType::Numeric, 1, 0), col("bonuspay", db::FieldType::Numeric, 14, 4)});
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    std::vector<Employee> out;
    out.reserve(size_t(c->rows().size()));
    // The indexes follow the SELECT, while Employee keeps its dates after the job, hence 3 and 4
    // before 2 and 5. Codes are trimmed because the lookups by code use trimmed keys.
    for (const db::Cursor::Row &r : c->rows())
        out.push_back({r.values[0].toString().trimmed(), r.values[1].toString(), r.values[3].toString().trimmed(),
                       r.values[4].toString().trimmed(), r.values[2].toDate(), r.values[5].toDate(),
                       int(Decimal::fromVariant(r.values[6]).toLongLong()), Decimal::fromVariant(r.values[7])});
    // recalculate and bringIn take their code order from here and do not sort again.
    std::stable_sort(out.begin(), out.end(),
                     [](const Employee &a, const Employee &b) { return cp950::compare(a.salesno, b.salesno) < 0; });
    return out;
}

// note, pmonth and bonusdate stay empty; save takes the month and date as arguments, not from the
// rows.
BonusRow rowOf(const Employee &e, const Decimal &amount)
{
    BonusRow r;
    r.salesno = e.salesno;
    r.salesname = e.salesname;
    r.startdate = e.startdate;
    r.deptno = e.deptno;
    r.bonuspay = amount;
    return r;
}

} // namespace

BonusWrite BonusBase::save(db::Database &db, const std::vector<BonusRow> &list, const QString &openingMonth,
                           const QDate &endDate, const WriteCheck &check)
{
    if (listEmpty(list))
        return emptyList();
    // The values line up with column2 to column4 in the SET pieces: amount, month, date. The
    // amount travels as text with four decimals, which is why it alone is cast to NUMERIC.
    std::vector<Update> rows;
    for (const BonusRow *r : effectiveRows(list))
        rows.push_back({r->salesno.trimmed(),
                        {r->bonuspay.toString(4), cp950::trimRight(cp950::left(openingMonth, 10)), dateKey(endDate)}});
    return writeBonuses(db, rows,
                        {QStringLiteral("bonuspay = v.column2"), QStringLiteral("pmonth = v.column3"),
                         QStringLiteral("bonusdate = v.column4")},
                        {QStringLiteral("NUMERIC"), QString(), QString()}, check);
}

BonusWrite BonusBase::zero(db::Database &db, const std::vector<BonusRow> &list, const WriteCheck &check)
{
    if (listEmpty(list))
        return emptyList();
    // The new values are constants in the SET pieces, so only the code is sent. effectiveRows
    // applies here as well: an employee listed without an amount keeps the current bonus.
    std::vector<Update> rows;
    for (const BonusRow *r : effectiveRows(list))
        rows.push_back({r->salesno.trimmed(), {}});
    return writeBonuses(db, rows,
                        {QStringLiteral("bonuspay = 0"), QStringLiteral("pmonth = ''"), QStringLiteral("bonusdate = ''")},
                        {}, check);
}

BonusWrite BonusBase::storeDefault(db::Database &db, const std::vector<BonusRow> &list, const QString &openingMonth,
                                   const QDate &endDate)
{
    BonusWrite w;
    // Only the first row is tested. A blank code there refuses the whole list, while a blank code
    // further down just skips its row.
    if (list.empty() || list.front().salesno.trimmed().isEmpty()) {
        w.message = QStringLiteral("W無資料可以存取");
        w.messageEnglish = QStringLiteral("WNo data to store");
        return w;
    }
    QString err;
    const auto emps = employees(db, &err);
    if (!emps)
        return failed(err);
    // The map points into `emps`, which must stay alive and unchanged while the map is in use.
    QHash<QString, const Employee *> byCode;
    for (const Employee &e : *emps)
        byCode.insert(e.salesno, &e);
    if (!db.transaction())
        return failed(db.lastError());
    // The old list goes inside the transaction, so a failed insert or commit brings it back.
    // Unlike in save, zero amounts and repeated codes are stored as they stand.
    bool ok = db.exec(QStringLiteral("DELETE FROM %1").arg(q("BPBONUS")));
    for (size_t k = 0; ok && k < list.size(); ++k) {
        const BonusRow &r = list[k];
        if (r.salesno.trimmed().isEmpty())
            continue;
        // A code that SALES does not have is still stored, with an empty name and start date. The
        // name held in the row itself is not used.
        const Employee *e = byCode.value(r.salesno.trimmed());
        ok = db.insertRow(u"BPBONUS", {{QStringLiteral("salesno"), r.salesno.trimmed()},
                                       {QStringLiteral("salesname"), e ? e->salesname : QString()},
                                       {QStringLiteral("startdate"), e ? e->startdate : QDate()},
                                       {QStringLiteral("bonuspay"), QVariant::fromValue(r.bonuspay)},
                                       {QStringLiteral("pmonth"), openingMonth},
                                       {QStringLiteral("bonusdate"), endDate}}) > 0;
    }
    if (!ok || !db.commit()) {
        const QString reason = db.lastError();
        db.rollback();
        return failed(reason);
    }
    w.ok = true;
    w.message = QStringLiteral("S預設值存檔完成");
    w.messageEnglish = QStringLiteral("SThe default list is stored");
    return w;
}

std::vector<BonusRow> BonusBase::loadDefault(db::Database &db, QString *error)
{
    std::vector<BonusRow> out;
    const std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT salesno, salesname, startdate, bonuspay, pmonth, bonusdate FROM %1 ORDER BY \"_recno\"")
                     .arg(q("BPBONUS")),
                 {},
                 {col("salesno", db::FieldType::Character), col("salesname", db::FieldType::Character, 60),
                  col("startdate", db::FieldType::Date, 8), col("bonuspay", db::FieldType::Numeric, 14, 4),
                  col("pmonth", db::FieldType::Character), col("bonusdate", db::FieldType::Date, 8)});
    // A failed query and an empty table both give an empty vector; only `error` tells them apart.
    if (!c) {
        if (error)
            *error = db.lastError();
        return out;
    }
    for (const db::Cursor::Row &r : c->rows()) {
        BonusRow b;
        b.salesno = r.values[0].toString().trimmed();
        b.salesname = r.values[1].toString();
        b.startdate = r.values[2].toDate();
        b.bonuspay = Decimal::fromVariant(r.values[3]);
        b.pmonth = r.values[4].toString();
        b.bonusdate = r.values[5].toDate();
        out.push_back(b);
    }
    return out;
}

std::vector<BonusRow> BonusBase::recalculate(db::Database &db, const RecalcRange &range, int, QString *error)
{
    std::vector<BonusRow> out;
    const auto emps = employees(db, error);
    if (!emps)
        return out;
    // The first default row of a code wins here, whereas save lets the last one win. The order is
    // that of _recno, set by loadDefault.
    QHash<QString, Decimal> defaults;
    for (const BonusRow &r : loadDefault(db, error))
        if (!defaults.contains(r.salesno))
            defaults.insert(r.salesno, r.bonuspay);
    // Line amounts are whole, so the rounding to the unit-price decimals
    // changes none of them.
    const auto sums = BonusSums::load(db, {}, range.start, range.end, {}, {}, error, QStringLiteral("50"));
    if (!sums)
        return out;
    // The sums cover all employees, so the ranges are applied here. A default of 1000 and a period
    // sum of 250 give 1250. The bonus now in SALES plays no part, so running this twice on the
    // same data gives the same list rather than adding twice.
    for (const Employee &e : *emps) {
        if (!inRange(e.salesno, range.salesFrom, range.salesTo) || !inRange(e.deptno, range.deptFrom, range.deptTo))
            continue;
        out.push_back(rowOf(e, defaults.value(e.salesno) + sums->of(e.salesno)));
    }
    return out;
}

std::vector<BonusRow> BonusBase::bringIn(db::Database &db, const BringInRange &range, QString *error)
{
    std::vector<BonusRow> out;
    const auto emps = employees(db, error);
    if (!emps)
        return out;
    const bool jobs = !range.jobFrom.trimmed().isEmpty() || !range.jobTo.trimmed().isEmpty();
    for (const Employee &e : *emps) {
        if (!inRange(e.salesno, range.salesFrom, range.salesTo))
            continue;
        if (jobs && !inRange(e.jobno, range.jobFrom, range.jobTo))
            continue;
        // The department must match exactly; it is a single code here and not a range.
        if (!range.deptno.trimmed().isEmpty() && e.deptno != range.deptno.trimmed())
            continue;
        // The leaving date itself already counts as gone: someone leaving on the 31st is left out
        // when `today` is the 31st and still listed on the 30th. No valid date means still
        // employed.
        if (e.leftdate.isValid() && e.leftdate <= range.today)
            continue;
        if (range.payKind != 5 && e.salarytype != range.payKind)
            continue;
        out.push_back(rowOf(e, e.bonuspay));
    }
    return out;
}

bool BonusBase::fillFromEmployees(db::Database &db, std::vector<BonusRow> &list, QString *error)
{
    const auto emps = employees(db, error);
    if (!emps)
        return false;
    QHash<QString, const Employee *> byCode;
    for (const Employee &e : *emps)
        byCode.insert(e.salesno, &e);
    // Rows whose code is not in SALES keep the name, date and department they came with. The list
    // is touched only after the read has succeeded.
    for (BonusRow &r : list)
        if (const Employee *e = byCode.value(r.salesno.trimmed())) {
            r.salesname = e->salesname;
            r.startdate = e->startdate;
            r.deptno = e->deptno;
        }
    return true;
}

// 31 January 2024 gives era year 113, padded to "0113", then "01": "011301". The padding keeps the
// text at six digits, so months sort correctly as text. An invalid date gives an empty string.
QString BonusBase::monthOf(const QDate &end)
{
    if (!end.isValid())
        return {};
    return QStringLiteral("%1%2").arg(datetext::eraYear(end.year()), 4, 10, QLatin1Char('0')).arg(end.month(), 2, 10, QLatin1Char('0'));
}

BonusWrite BonusBase::update(db::Database &db, RunEnv &env, const UpdateRequest &req, const WriteCheck &check)
{
    BonusWrite w;
    if (!req.start.isValid() || !req.end.isValid()) {
        w.message = QStringLiteral("S請輸入本期累計獎金計算期間");
        w.messageEnglish = QStringLiteral("SPlease enter the bonus period");
        return w;
    }
    if (req.start > req.end) {
        w.message = QStringLiteral("S計算期間起日不可大於止日");
        w.messageEnglish = QStringLiteral("SThe period starts after its end");
        return w;
    }
    // The store's lock from the check of 120(10) to the commit: two stations
    // updating at once cannot both pass the check and add the period twice.
    db::StoreLock lock(db);
    const PremiumSettings s = PremiumSettings::read(env);
    // The stored end day was itself part of the last period, so a start on that day is refused
    // too: after an end of 31 January the earliest start is 1 February. Without a valid stored
    // end, any start passes.
    if (s.periodEnd.isValid() && req.start <= s.periodEnd) {
        const QString last = env.dateText(s.periodEnd);
        w.message = QStringLiteral("S計算期間起日須在上期累計止日%1之後,以免獎金重複累計").arg(last);
        w.messageEnglish = QStringLiteral("SThe period must start after the last period's end %1, or bonuses are added twice").arg(last);
        return w;
    }

    // The period's bonus per employee: the stored bonus of each pay record,
    // and the type-62 lines of separately paid documents.
    QHash<QString, Decimal> totals;
    const QList<db::Column> cols{col("salesno", db::FieldType::Character), col("total", db::FieldType::Numeric, 20, 4)};
    // Both queries bind the same two keys, and both end days are included.
    const QVariantList period{dateKey(req.start), dateKey(req.end)};
    const std::optional<db::Cursor> pay = db.query(
        QStringLiteral("SELECT salesno, SUM(tnbonus) FROM %1 WHERE tradedate >= ? AND tradedate <= ? GROUP BY salesno").arg(q("PAY")),
        period, cols);
    const std::optional<db::Cursor> lines =
        pay ? db.query(QStringLiteral("SELECT i.salesno, SUM(i.payprice) FROM %1 i WHERE i.datadate >= ? AND i.datadate <= ?"
                                      " AND TRIM(i.addfmt) = '62' AND i.tradeno IN (SELECT w.tradeno FROM %2 w WHERE w.givetype = 2)"
                                      " GROUP BY i.salesno")
                           .arg(q("WKPITEM"), q("WKPAY")),
                       period, cols)
            : std::nullopt;
    // The second query runs only if the first succeeded, so lastError belongs to whichever one
    // failed.
    if (!pay || !lines)
        return failed(db.lastError());
    // Both results add into one total per trimmed code: 300 from PAY and 50 from the document
    // lines make 350. An employee found in only one of them still gets a total.
    for (const db::Cursor *c : {&*pay, &*lines})
        for (const db::Cursor::Row &r : c->rows()) {
            const QString who = r.values[0].toString().trimmed();
            totals[who] += Decimal::fromVariant(r.values[1]);
        }
    // The hash holds each code once, as batchUpdate needs, and its lack of order does not matter
    // to the update.
    std::vector<Update> rows;
    for (auto it = totals.begin(); it != totals.end(); ++it)
        if (inRange(it.key(), req.salesFrom, req.salesTo))
            rows.push_back({it.key(), {it.value().toString(4), cp950::trimRight(cp950::left(req.month, 10)), dateKey(req.end)}});

    if (!db.transaction())
        return failed(db.lastError());
    // Same order as in writeBonuses, but column2 is added to the stored bonus instead of replacing
    // it: 1000 with a period total of 350 becomes 1350, and bonuspay0 keeps 1000.
    bool ok = db.exec(QStringLiteral("UPDATE %1 SET bonuspay0 = bonuspay, pmonth0 = pmonth, bonusdate0 = bonusdate").arg(q("SALES"))) &&
              batchUpdate(db,
                          {QStringLiteral("bonuspay = %1.bonuspay + v.column2").arg(q("SALES")),
                           QStringLiteral("pmonth = v.column3"), QStringLiteral("bonusdate = v.column4")},
                          {QStringLiteral("NUMERIC"), QString(), QString()}, rows) &&
              (!check || check(db));
    if (!ok) {
        const QString reason = db.lastError();
        db.rollback();
        return failed(reason);
    }
    // 120(10) through the merged write, before the commit: a failed store
    // write leaves the bonuses unadded, so the period can be run again.
    QString oldEnd = env.installation().home().isEmpty()
                         ? QString()
                         : readStoredMark(env.installation().storeFile(), u"7", premiumpos::PeriodEnd, premiumpos::PeriodEndLen);
    // The old mark has to be read before saveChanges replaces it, as it is needed again if the
    // commit fails. The run's own value serves when the store file gives none.
    if (oldEnd.isEmpty())
        oldEnd = getNmark(env, u"7", premiumpos::PeriodEnd, premiumpos::PeriodEndLen);
    QString storeError;
    StoreChanges changes;
    // Padded and cut to exactly 10, so the new date fills its place in the flag and leaves nothing
    // of a longer earlier text behind.
    changes.setFlag(u"7", premiumpos::PeriodEnd, cp950::left(env.dateText(req.end).leftJustified(10, u' '), 10));
    if (!env.saveChanges(changes, RunEnv::Writer::Program, &storeError)) {
        db.rollback();
        return failed(storeError);
    }
    if (!db.commit()) {
        const QString reason = db.lastError();
        db.rollback();
        // The store write is not part of the database transaction, so the rollback does not undo
        // it. The old end is written back, or the period would count as done although no bonus was
        // added.
        StoreChanges back;
        back.setFlag(u"7", premiumpos::PeriodEnd, oldEnd.leftJustified(10, u' '));
        env.saveChanges(back, RunEnv::Writer::Program);
        return failed(reason);
    }
    // Logged after the commit, so a refused or rolled back run leaves no line.
    db::insertlog(db, db::LogContext::fromRun(env), QStringLiteral("更新累計獎金處理系統"), {}, QStringLiteral("更新累計獎金"),
                  {}, QStringLiteral("%1-%2 %3").arg(dateKey(req.start), dateKey(req.end), req.month));
    w.ok = true;
    w.changed = int(rows.size());
    w.message = QStringLiteral("S 存檔成功");
    w.messageEnglish = QStringLiteral("S Saved");
    return w;
}

BonusImport importBonusFile(const QString &path)
{
    BonusImport out;
    if (!QFileInfo(path).isFile()) {
        out.error = QStringLiteral("S 檔案不存在,請檢查");
        out.errorEnglish = QStringLiteral("S The file does not exist, please check");
        return out;
    }
    files::CsvTable table;
    files::ProblemList problems;
    files::Reason reason;
    // A single reported problem refuses the whole file, even when the read itself succeeded. The
    // text shown is the general reason if there is one, otherwise the first problem.
    if (!files::readCsvFile(path, files::CsvReadOptions{}, &table, &problems, &reason) || !problems.isEmpty()) {
        const QString zh = reason.chinese.isEmpty() && !problems.isEmpty() ? problems.at(0).text(false) : reason.chinese;
        const QString en = reason.english.isEmpty() && !problems.isEmpty() ? problems.at(0).text(true) : reason.english;
        out.error = QStringLiteral("S檔案無法讀取:") + zh;
        out.errorEnglish = QStringLiteral("SThe file cannot be read: ") + en;
        return out;
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        // The second trim removes blanks that the cut to 10 characters may leave at the end. Rows
        // without a code are passed over before their amount is looked at.
        const QString code = table.value(r, 0).trimmed().left(10).trimmed();
        if (code.isEmpty())
            continue;
        const QString amountText = table.value(r, 1).trimmed().left(20).trimmed();
        Decimal amount;
        if (!amountText.isEmpty()) {
            bool ok = false;
            amount = files::valueNumber(amountText, &ok);
            // The limit is the 14 digits with 4 decimals that bonuspay is read with, tested before
            // the rounding below. A blank amount does not get here and is no error.
            if (!ok || !amount.isValid() || !amount.fitsNumeric(14, 4)) {
                const int line = table.lines.value(r, r + 2);
                // One bad amount discards the rows already read, so a caller gets either the whole
                // file or nothing.
                out.rows.clear();
                out.error = QStringLiteral("S第 %1 行累計獎金不是數字:%2").arg(line).arg(amountText);
                out.errorEnglish = QStringLiteral("SLine %1: the bonus is not a number: %2").arg(line).arg(amountText);
                return out;
            }
        }
        BonusRow b;
        b.salesno = code;
        b.bonuspay = amount.round(4);
        b.note = cp950::trimRight(cp950::left(table.value(r, 2).trimmed(), 100));
        out.rows.push_back(b);
    }
    return out;
}

QString writeBonusSample(const QString &folder, QString *error)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("sales.csv"));
    files::ProblemList problems;
    files::Reason reason;
    // The empty row list leaves just the heading, in the column order importBonusFile reads by
    // position: code, amount, note. A folder that could not be created shows up as a failure of
    // this write.
    if (!files::writeCsvFile(path, {QStringLiteral("員工代號"), QStringLiteral("累計獎金"), QStringLiteral("備註說明")}, {},
                             files::CsvWriteOptions{}, &problems, &reason)) {
        if (error)
            *error = reason.chinese;
        return {};
    }
    return QDir::toNativeSeparators(path);
}

} // namespace qevra::insurance
