/*
 * Picks out employees whose service changes within a period, works out their pay by the day and
 * stores it as pay records. selectPartialMonth reads SALES, keeps what isPartial accepts and lets
 * partialRow compute days, rate and amount. Its rows go to countPartialReplaced and
 * postPartialMonth, which swaps the month's earlier records of these employees for new ones.
 * PartialUse changes how doubtful cases come out, so rows meant for posting have to be selected
 * with Posting. The swap runs under a pay lock in one transaction, and a step that fails before
 * the commit rolls it back.
 */
#include "payroll/partialmonth.h"
#include "payroll/payrunsave.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/placeholders.h"
#include "payroll/payrecord.h"
#include "personnel/tableread.h"
#include <QHash>
#include <QSet>

namespace qevra::payroll {
namespace {

// Databases limit the parameters of one statement, so long IN lists are cut into pieces. The month
// key takes one more, which makes 501 at most.
constexpr int kInList = 500;

using personnel::tableread::rtrim;

QString q(const char *name) { return db::Database::quote(QString::fromLatin1(name)); }

// Both ends count, and an invalid date is never within.
bool within(const QDate &d, const QDate &b, const QDate &e) { return d.isValid() && d >= b && d <= e; }

int daysBetween(const QDate &from, const QDate &to) { return int(from.daysTo(to)); }

} // namespace

// A start on the first day is not partial, but a leaving date on either end is. In a period from 1
// to 31, a start on 1 is passed over and one on 2 is taken; leaving on 31 is taken too.
bool isPartial(const PartialEmployee &e, const QDate &B, const QDate &E)
{
    return (e.startdate.isValid() && e.startdate > B && e.startdate <= E) || within(e.leftdate, B, E)
           || within(e.npbdate, B, E) || within(e.npedate, B, E);
}

// The first matching branch decides the days. An employee who matches none keeps 0 days and so 0
// pay, and only List adds a remark for that. Changed dates go into the copy r.e; e itself stays as
// read.
PartialRow partialRow(const PartialEmployee &e, const PartialMonthPeriod &p, PartialUse use)
{
    const QDate &B = p.begin, &E = p.end;
    PartialRow r;
    r.e = e;
    const bool L = e.leftdate.isValid();
    const QDate &S = e.startdate;
    // The leaving day is paid, hence the + 1: from 1 to 10 is 9 days apart but 10 days of pay.
    if (L && !e.npaytype && S.isValid() && S < B) {
        r.days = daysBetween(B, e.leftdate) + 1;
    } else if (L && !e.npaytype && within(S, B, E)) {
        r.days = daysBetween(S, e.leftdate) + 1;
    } else if (L && e.npaytype && (use == PartialUse::Posting || within(e.leftdate, B, E))) {
        // Posting leaves the days at 0, so the record carries the remark and no pay, while List
        // still counts up to the leaving date.
        if (use == PartialUse::Posting)
            r.remark = QStringLiteral("請查明身份");
        else
            r.days = daysBetween(B, e.leftdate) + 1;
    } else if (!L && !e.npaytype && S.isValid()) {
        // An early start overshoots here: 99 days before E gives 100, which the clamp below cuts
        // to 31 in a 31-day period.
        r.days = daysBetween(S, E) + 1;
    } else if (!L && e.npaytype && within(e.npbdate, B, E)) {
        // The first day of leave is unpaid, so nothing is added: leave from 16 in a period from 1
        // gives 15 days.
        r.days = daysBetween(B, e.npbdate);
        r.remark = QStringLiteral("留職停薪");
        r.e.leftdate = e.npbdate;
    } else if (!L && e.npaytype && within(e.npedate, B, E)) {
        // The end date still belongs to the leave: ending on 15 in a period to 31 gives 16 days,
        // with 16 as the start date shown.
        r.days = daysBetween(e.npedate, E);
        r.remark = QStringLiteral("復職");
        r.e.startdate = e.npedate.addDays(1);
    } else if (use == PartialUse::List) {
        r.remark = QStringLiteral("請查明身份");
    }
    // Never more than the period, never negative.
    r.days = std::clamp(r.days, 0, std::max(0, daysBetween(B, E) + 1));
    const Decimal days(r.days);
    switch (e.salarytype) {
    case 1:
        // The zero test avoids a division by zero. The rate is rounded before it is multiplied, so
        // the amount agrees with the rate shown: 32000 / 30 without decimals is 1067, and 10 days
        // give 10670, not 10667.
        r.rate = e.salaryb.isZero() || p.daysPerMonth.isZero() ? Decimal(0)
                                                               : (e.salaryb / p.daysPerMonth).round(p.priceDecimals);
        r.amount = (days * r.rate).round(0);
        break;
    case 2:
        r.rate = e.salaryb;
        r.amount = (days * e.salaryb).round(0);
        break;
    case 3:
        // Rounded to a whole number whatever priceDecimals says: 190.55 for 8 hours is 1524.4, so
        // 1524.
        r.rate = (e.salaryb * p.hoursPerDay).round(0);
        r.amount = (days * r.rate).round(0);
        break;
    default:
        break;
    }
    return r;
}

// Departments are loaded first, so the pass through SALES needs no lookup query per employee.
// nullopt means a table could not be read; an empty vector means that nobody qualifies.
std::optional<std::vector<PartialRow>> selectPartialMonth(db::Database &db, const PartialMonthPeriod &p, PartialUse use,
                                                          QString *error)
{
    auto fail = [&](const char *table) -> std::optional<std::vector<PartialRow>> {
        if (error)
            *error = QString::fromLatin1(table) + QStringLiteral(": ") + db.lastError();
        return std::nullopt;
    };
    QHash<QString, QString> depts;
    if (auto d = db.selectTable(u"DEPT")) {
        for (d->first(); !d->eof(); d->skip())
            depts.insert(rtrim(d->text(u"deptno")), rtrim(d->text(u"deptname")));
    } else {
        return fail("DEPT");
    }
    auto s = db.selectTable(u"SALES", u"salesn");
    if (!s)
        return fail("SALES");
    std::vector<PartialRow> out;
    QSet<QString> seen;
    for (s->first(); !s->eof(); s->skip()) {
        PartialEmployee e;
        e.startdate = s->value(u"startdate").toDate();
        e.leftdate = s->value(u"leftdate").toDate();
        e.npbdate = s->value(u"npbdate").toDate();
        e.npedate = s->value(u"npedate").toDate();
        if (!isPartial(e, p.begin, p.end))
            continue;
        e.salesno = rtrim(s->text(u"salesno"));
        if (seen.contains(e.salesno))
            continue;
        // Marked only after the partial test, so of several rows with one number the first partial
        // one counts, and an earlier one that is not partial does not block it.
        seen.insert(e.salesno);
        e.salesname = rtrim(s->text(u"salesname"));
        e.deptno = rtrim(s->text(u"deptno"));
        e.deptname = depts.value(e.deptno);
        e.salarytype = int(Decimal::fromVariant(s->value(u"salarytype")).toLongLong());
        e.salaryb = Decimal::fromVariant(s->value(u"salaryb"));
        e.npaytype = s->value(u"npaytype").toBool();
        out.push_back(partialRow(e, p, use));
    }
    // Numbers compare as text, so "10" comes before "9".
    std::sort(out.begin(), out.end(), [](const PartialRow &a, const PartialRow &b) { return a.e.salesno < b.e.salesno; });
    return out;
}

namespace {

// The employees' rows of the month key in one table, or their count.
bool forEmployees(db::Database &db, const std::vector<PartialRow> &rows, const QString &pmonth,
                  const std::function<bool(const QString &inList, const QVariantList &params)> &step)
{
    // 1200 rows make three calls, with 500, 500 and 200 numbers; no rows make none and count as
    // success. The month key is the first parameter, so a statement in step needs its pmonth
    // placeholder ahead of the IN list.
    for (size_t i = 0; i < rows.size(); i += kInList) {
        QVariantList params{rtrim(pmonth)};
        const size_t n = std::min(rows.size() - i, size_t(kInList));
        for (size_t k = 0; k < n; ++k)
            params << rows[i + k].e.salesno;
        if (!step(db::placeholders(qsizetype(n)), params))
            return false;
    }
    return true;
}

} // namespace

// Returns -1 on failure, since 0 is a valid count. The pieces can be summed because
// selectPartialMonth lets each employee number through once.
int countPartialReplaced(db::Database &db, const std::vector<PartialRow> &rows, const QString &pmonth, QString *error)
{
    int count = 0;
    const bool ok = forEmployees(db, rows, pmonth, [&](const QString &in, const QVariantList &params) {
        const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE pmonth = ? AND salesno IN (%2)").arg(q("PAY"), in),
                                params);
        if (!c || c->rowCount() == 0)
            return false;
        count += c->value(0).toInt();
        return true;
    });
    if (!ok) {
        if (error)
            *error = db.lastError();
        return -1;
    }
    return count;
}

PartialPostResult postPartialMonth(db::Database &db, const std::vector<PartialRow> &rows, const PartialPosting &post)
{
    PartialPostResult res;
    auto failed = [&](const QString &why) {
        res.ok = false;
        res.message = QStringLiteral("S資料傳輸不成功,請重新傳輸!");
        res.messageEn = QStringLiteral("SThe transfer failed, please transfer again!");
        if (!why.isEmpty()) {
            res.message += u'\n' + why;
            res.messageEn += u'\n' + why;
        }
        return res;
    };
    // The stored key is padded or cut to eight characters; forEmployees strips the padding again
    // for its comparisons.
    const QString pmonth = post.pmonth.leftJustified(8, u' ', true);
    // Nothing to post counts as success with written at 0, before a lock or a number is taken.
    if (rows.empty()) {
        res.ok = true;
        res.message = QStringLiteral("S薪資轉檔成功");
        res.messageEn = QStringLiteral("SPay records transferred");
        return res;
    }
    // The records are built before the lock is taken and lack only their numbers.
    std::vector<PayRecord> records;
    records.reserve(rows.size());
    for (const PartialRow &r : rows) {
        PayRecord p;
        p.salesno = r.e.salesno;
        p.deptno = r.e.deptno;
        p.deptname = r.e.deptname;
        p.tradedate = post.payday;
        p.pmonth = pmonth;
        p.attendance = {{QStringLiteral("awkday"), Decimal(r.days)}};
        if (post.instalments) {
            p.paytype = post.paytype;
            for (int i = 0; i < 3; ++i)
                p.lmonth[i] = post.lmonth[i].leftJustified(8, u' ', true);
        }
        PayRecordLine l;
        l.sitemno = post.item.trimmed();
        l.tradeqty = Decimal(r.days);
        l.saleprice = r.rate;
        l.price = r.amount;
        l.unit = QStringLiteral("天");
        l.remark = r.remark;
        p.additions.push_back(l);
        p.settle();   // amounta = amount = tamount = the pro-rated amount
        records.push_back(std::move(p));
    }
    PayLock lock(db);   // no run saves the month meanwhile
    if (!db.transaction())
        return failed(db.lastError());
    auto abort = [&](const QString &why) {
        db.rollback();
        return failed(why);
    };
    // Counted before the delete, which leaves nothing to count, and under the lock, as the figure
    // may have changed since the caller asked.
    const int replaced = countPartialReplaced(db, rows, pmonth);
    if (replaced < 0)
        return abort(db.lastError());
    const bool deleted = forEmployees(db, rows, pmonth, [&](const QString &in, const QVariantList &params) {
        // The records' PAYDOC rows first, while the records tell which.
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (SELECT tradeno FROM %2 WHERE pmonth = ? AND salesno IN (%3))")
                         .arg(q("PAYDOC"), q("PAY"), in),
                     params))
            return false;
        // These tables hold the month key and employee number themselves, so the same parameters
        // serve each of them.
        for (const char *t : {"PAYITEMA", "PAYITEMB", "PAY"})
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE pmonth = ? AND salesno IN (%2)").arg(q(t), in), params))
                return false;
        return true;
    });
    if (!deleted)
        return abort(db.lastError());
    // Above every number on file, whatever the counter says.
    const auto numbers =
        db::takeNumbersFloor(db, u"SEQNO", u"payseqno", post.prefix.left(1), int(records.size()), u"PAY", u"tradeno");
    if (!numbers)
        return abort(db.lastError());
    // Each record takes its number before the write.
    for (size_t i = 0; i < records.size(); ++i)
        records[i].setNumber(numbers->at(qsizetype(i)));
    QString err;
    if (!writePayRecords(db, records, &err))
        return abort(err);
    if (post.beforeCommit && !post.beforeCommit(db))
        return abort({});
    if (!db.commit())
        return failed(db.lastError());
    // The counts are set only after the commit, so a failed result reports 0 written and 0
    // replaced.
    res.ok = true;
    res.written = int(records.size());
    res.replaced = replaced;
    res.message = QStringLiteral("S薪資轉檔成功");
    res.messageEn = QStringLiteral("SPay records transferred");
    return res;
}

} // namespace qevra::payroll
