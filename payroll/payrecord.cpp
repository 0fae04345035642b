#include "payroll/payrecord.h"
#include "database/database.h"
#include "database/multirow.h"
#include "database/placeholders.h"
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include <QSet>
#include <algorithm>
#include <optional>
#include <QVariantList>

namespace qevra::payroll {
namespace {

Decimal sum(const std::vector<PayRecordLine> &lines)
{
    Decimal t(0);
    for (const PayRecordLine &l : lines)
        t = t + l.price;
    return t;
}

// Rows of one table: field values by column of the table's definition.
struct RowSet {
    const db::TableDef *def = nullptr;
    std::vector<QVariantMap> rows;
};

// Rows of `fields` values; the other fields take their typed empty default.
// Multi-row statements of the table layer (database/multirow.h).
bool insertRows(db::Database &db, const db::TableDef &def, const QStringList &fields,
                const std::vector<QVariantList> &rows, std::vector<qint64> *ids, QString *error)
{
    if (rows.empty())
        return true;
    QList<db::Column> cols;
    for (const QString &f : fields) {
        const int i = def.indexOf(f);
        if (i < 0) {
            *error = QStringLiteral("%1: no field %2").arg(def.name, f);
            return false;
        }
        cols << def.fields[size_t(i)];
    }
    auto bindRow = [&](size_t r, QVariantList &bound, QString *e) {
        for (qsizetype f = 0; f < cols.size(); ++f) {
            const QVariant &v = rows[r][f];
            bool ok = true;
            const QVariant n = db::normalizeValue(cols[f], v, &ok);
            if (!ok) {
                *e = QStringLiteral("%1.%2: %3").arg(def.name, cols[f].name, v.toString());
                return false;
            }
            QVariant b;
            db.bindValue(cols[f], n, &b);
            bound << b;
        }
        return true;
    };
    return db::insertBoundRows(db, def.name, cols, rows.size(), bindRow, ids, error);
}

QVariant dec(const Decimal &d) { return QVariant::fromValue(d); }

const QStringList &lineFields()
{
    static const QStringList f = {QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("salesno"),
                                  QStringLiteral("sitemno"), QStringLiteral("tradeqty"),  QStringLiteral("saleprice"),
                                  QStringLiteral("unit"),    QStringLiteral("price"),     QStringLiteral("remark"),
                                  QStringLiteral("pmonth"),  QStringLiteral("taxyear"),   QStringLiteral("bonusmark"),
                                  QStringLiteral("bossadd")};
    return f;
}

QVariantList lineRow(const PayRecordLine &l)
{
    return {l.tradeno, l.tradedate, l.salesno,  l.sitemno, dec(l.tradeqty), dec(l.saleprice), l.unit,
            dec(l.price), l.remark, l.pmonth, l.taxyear, l.bonusmark, l.bossadd};
}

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
        QStringLiteral("addhifee"), QStringLiteral("bassamo"),   QStringLiteral("benddate"), QStringLiteral("other1")};
    return f;
}

QVariantList headerRow(const PayRecord &r, const QStringList &attendance)
{
    QVariantList v = {r.tradeno,      r.tradedate,    r.pmonth,     r.lmonth[0],  r.lmonth[1],    r.lmonth[2],
                      dec(Decimal(r.paytype)), r.salesno, r.deptno, r.deptname, dec(r.amounta), dec(r.amountb),
                      dec(r.amount),  dec(r.tax),     dec(r.tamount), dec(r.taxamt), r.taxyear,   r.bpdate,
                      r.epdate,       r.bwdate,       r.ewdate,
                      r.addfmt,       dec(r.bbonus),  dec(r.nbonus), dec(r.tnbonus), dec(r.totbonus), dec(r.insuamo),
                      dec(r.baddhifee), dec(r.addhifee), dec(r.bassamo), r.benddate, r.other1};
    for (const QString &field : attendance)
        v << dec(r.attendanceValue(field));
    return v;
}

} // namespace

void PayRecord::settle()
{
    amounta = sum(additions);
    amountb = sum(deductions);
    amount = amounta - amountb;
    tamount = amount - tax;
}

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

void PayRecord::setNumber(const QString &number)
{
    tradeno = number;
    stamp();
}

Decimal PayRecord::attendanceValue(QStringView field) const
{
    for (const auto &[f, v] : attendance)
        if (f == field)
            return v;
    return Decimal(0);
}

std::pair<QString, QString> PayRecord::check() const
{
    const QString who = QStringLiteral("[%1]").arg(salesno);
    if (cp950::trimRight(tradeno).isEmpty())
        return {QStringLiteral("薪資單未編號") + who, QStringLiteral("Pay record without a number ") + who};
    for (const auto *lines : {&additions, &deductions})
        for (const PayRecordLine &l : *lines)
            if (l.tradeno != tradeno || l.salesno != salesno || l.tradedate != tradedate || l.pmonth != pmonth
                || l.taxyear != taxyear)
                return {QStringLiteral("薪資明細與表頭不符:") + tradeno + u' ' + l.sitemno,
                        QStringLiteral("Pay line does not match its record: ") + tradeno + u' ' + l.sitemno};
    if (amounta != sum(additions) || amountb != sum(deductions) || amount != amounta - amountb
        || tamount != amount - tax)
        return {QStringLiteral("薪資單合計與明細不符:") + tradeno,
                QStringLiteral("Pay record totals do not match its lines: ") + tradeno};
    return {};
}

bool writePayRecords(db::Database &db, std::vector<PayRecord> &records, QString *error)
{
    QString err;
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
        if (numbers.contains(cp950::trimRight(r.tradeno)))
            return fail(QStringLiteral("薪資單號重複:") + r.tradeno);
        numbers.insert(cp950::trimRight(r.tradeno));
    }
    const auto payDef = db.tableDef(u"PAY");
    const auto aDef = db.tableDef(u"PAYITEMA");
    const auto bDef = db.tableDef(u"PAYITEMB");
    if (!payDef || !aDef || !bDef)
        return fail(QStringLiteral("PAY: unknown table"));
    if (!db.transaction())
        return fail(db.lastError());
    auto abort = [&](const QString &e) {
        db.rollback();
        return fail(e);
    };
    // A number PAY already holds is refused (read inside the transaction).
    // A block of one prefix and width (a run's numbers) is looked for by its
    // range in one statement, whatever its size; other numbers in lists.
    const QStringList all(numbers.begin(), numbers.end());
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
            return abort(QStringLiteral("PAY: ") + db.lastError());
        if (const auto n = taken(c))
            return abort(QStringLiteral("薪資單號已存在:") + *n);
    } else {
        for (qsizetype i = 0; i < all.size(); i += 500) {
            const QStringList part = all.mid(i, 500);
            QVariantList params;
            for (const QString &n : part)
                params << n;
            auto c = db.query(QStringLiteral("SELECT \"tradeno\" FROM \"PAY\" WHERE \"tradeno\" IN (%1)")
                                  .arg(db::placeholders(part.size())),
                              params);
            if (!c)
                return abort(QStringLiteral("PAY: ") + db.lastError());
            if (const auto n = taken(c))
                return abort(QStringLiteral("薪資單號已存在:") + *n);
        }
    }
    // The attendance fields any record sets, in their first order.
    QStringList attendance;
    for (const PayRecord &r : records)
        for (const auto &[field, value] : r.attendance)
            if (!attendance.contains(field))
                attendance << field;
    std::vector<QVariantList> heads, aRows, bRows;
    heads.reserve(records.size());
    for (const PayRecord &r : records) {
        heads.push_back(headerRow(r, attendance));
        for (const PayRecordLine &l : r.additions)
            aRows.push_back(lineRow(l));
        for (const PayRecordLine &l : r.deductions)
            bRows.push_back(lineRow(l));
    }
    std::vector<qint64> hIds, aIds, bIds;
    if (!insertRows(db, *payDef, headerFields() + attendance, heads, &hIds, &err)
        || !insertRows(db, *aDef, lineFields(), aRows, &aIds, &err)
        || !insertRows(db, *bDef, lineFields(), bRows, &bIds, &err))
        return abort(err);
    if (!db.commit())
        return abort(db.lastError());
    size_t a = 0, b = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].recno = hIds[i];
        for (PayRecordLine &l : records[i].additions)
            l.recno = aIds[a++];
        for (PayRecordLine &l : records[i].deductions)
            l.recno = bIds[b++];
    }
    return true;
}

} // namespace qevra::payroll
