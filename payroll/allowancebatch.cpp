#include "payroll/allowancebatch.h"
#include "database/database.h"
#include "database/itemkind.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include <QHash>
#include <QSet>
#include <algorithm>

namespace qevra::payroll {
namespace {

using personnel::tableread::rtrim;

Decimal dec(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

BatchResult failed(const QString &zh, const QString &en) { return {false, zh, en}; }

BatchResult readError(const QString &table, db::Database &db)
{
    return failed(QStringLiteral("W讀取%1失敗: %2").arg(table, db.lastError()),
                  QStringLiteral("W Could not read %1: %2").arg(table, db.lastError()));
}

struct Line {
    QString salesno;
    PayRecordLine line;
    Decimal tax;   // withheld on an addition line
};

void byEmployeeAndItem(std::vector<Line> &lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        if (a.salesno != b.salesno)
            return a.salesno < b.salesno;
        return a.line.sitemno < b.line.sitemno;
    });
}

} // namespace

BatchResult buildAllowanceBatch(db::Database &db, const RunValues &run, const QString &batchNo,
                                const BatchOptions &options, PayRecordsRef records)
{
    const QString number = batchNo.trimmed();
    if (number.isEmpty())
        return failed(QStringLiteral("W津貼/扣項序號空白不能代入"),
                      QStringLiteral("W Enter the number of the allowance document"));
    // Rebuilding calculated records from their lines would lose their
    // attendance, own-rate tax and taxed amount.
    if (options.calculated)
        return failed(QStringLiteral("W已有計算結果,請先清除計算再代入津貼扣項"),
                      QStringLiteral("W Clear the calculated run before bringing in an allowance document"));

    QHash<QString, db::ItemKind> kinds;
    {
        auto c = db.selectTable(u"SITEM");
        if (!c)
            return readError(QStringLiteral("SITEM"), db);
        for (c->first(); !c->eof(); c->skip())
            kinds.insert(rtrim(c->text(u"sitemno")), db::itemtype(c->text(u"itemtype")));
    }
    const QString pmonth = run.pmonth.leftJustified(8, u' ', true);
    auto newLine = [&](const QString &salesno, const QString &item, const Decimal &amount, const QString &remark) {
        Line l;
        l.salesno = salesno;
        l.line.sitemno = item;
        l.line.price = amount.round(0);   // the amount field is whole
        l.line.saleprice = amount;
        l.line.tradeqty = Decimal(1);
        l.line.unit = QStringLiteral("式");
        l.line.remark = remark;
        l.line.salesno = salesno;
        l.line.tradedate = run.payday;
        l.line.pmonth = pmonth;
        return l;
    };
    std::vector<Line> additions, deductions;
    {
        auto c = db.selectTable(u"WKPITEM", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), number}});
        if (!c)
            return readError(QStringLiteral("WKPITEM"), db);
        for (c->first(); !c->eof(); c->skip()) {
            if (rtrim(c->text(u"tradeno")) != number)
                continue;
            const QString item = rtrim(c->text(u"sitemno"));
            const db::ItemKind kind = kinds.value(item, db::ItemKind::Neither);
            if (kind == db::ItemKind::Neither)
                continue;
            const QString salesno = rtrim(c->text(u"salesno"));
            const QString remark = cp950::left(rtrim(c->text(u"remark")), 40);
            Line l = newLine(salesno, item, dec(*c, u"payprice"), remark);
            if (kind == db::ItemKind::Addition) {
                l.tax = dec(*c, u"tax");
                additions.push_back(l);
            } else {
                deductions.push_back(l);
            }
        }
    }
    byEmployeeAndItem(additions);
    byEmployeeAndItem(deductions);
    for (const Line &a : additions)
        if (!a.tax.isZero())
            deductions.push_back(newLine(a.salesno, options.taxItem, a.tax, a.line.remark));
    byEmployeeAndItem(deductions);

    // The employees' departments, read once.
    QSet<QString> wanted;
    for (const auto *side : {&additions, &deductions})
        for (const Line &l : *side)
            wanted.insert(l.salesno);
    QHash<QString, QString> deptOf, deptName;
    if (!wanted.isEmpty()) {
        auto s = db.selectTable(u"SALES");
        if (!s)
            return readError(QStringLiteral("SALES"), db);
        for (s->first(); !s->eof(); s->skip()) {
            const QString no = rtrim(s->text(u"salesno"));
            if (wanted.contains(no))
                deptOf.insert(no, rtrim(s->text(u"deptno")));
        }
        auto d = db.selectTable(u"DEPT");
        if (!d)
            return readError(QStringLiteral("DEPT"), db);
        for (d->first(); !d->eof(); d->skip())
            deptName.insert(rtrim(d->text(u"deptno")), rtrim(d->text(u"deptname")));
    }

    // A record names two documents at most (other1, other2): a third merged
    // into it would go unnamed, and the month's run would pay it again.
    // The run's records with lines, by employee in the order first met (a
    // second record of one employee merges into the first).
    QStringList full;
    std::vector<std::vector<size_t>> earlier;
    QHash<QString, size_t> at;
    for (size_t i = 0; i < records.size(); ++i) {
        const PayRecord r = records.at(i);
        if (wanted.contains(r.salesno) && !r.other1.isEmpty() && !r.other2.isEmpty() && r.other1 != number
            && r.other2 != number)
            full << r.salesno;
        if (r.additions.empty() && r.deductions.empty())
            continue;
        auto it = at.constFind(r.salesno);
        if (it == at.constEnd()) {
            at.insert(r.salesno, earlier.size());
            earlier.push_back({i});
        } else {
            earlier[*it].push_back(i);
        }
    }
    if (!full.isEmpty())
        return failed(QStringLiteral("W員工%1已合併兩張津貼單,不能再代入津貼單%2").arg(full.join(u'、'), number),
                      QStringLiteral("W Employee %1 already holds two allowance documents: document %2 not brought in")
                          .arg(full.join(QStringLiteral(", ")), number));

    // The document's lines by employee; employees new to the run in the
    // order first met, the additions before the deductions.
    struct Lines {
        std::vector<PayRecordLine> additions, deductions;
    };
    QHash<QString, Lines> brought;
    QStringList newcomers;
    for (auto [side, addition] : {std::pair{&additions, true}, std::pair{&deductions, false}})
        for (Line &l : *side) {
            if (!at.contains(l.salesno) && !brought.contains(l.salesno))
                newcomers << l.salesno;
            Lines &to = brought[l.salesno];
            (addition ? to.additions : to.deductions).push_back(std::move(l.line));
        }
    auto bring = [&](PayRecord &r) {
        const auto it = brought.find(r.salesno);
        if (it != brought.end()) {
            // A record of an earlier document names this one beside it.
            if (r.other1.isEmpty())
                r.other1 = number;
            else if (r.other1 != number && r.other2.isEmpty())
                r.other2 = number;
            for (PayRecordLine &l : it->additions)
                r.additions.push_back(std::move(l));
            for (PayRecordLine &l : it->deductions)
                r.deductions.push_back(std::move(l));
        }
        r.tax = Decimal();
        r.taxamt = Decimal();
        r.settle();
    };

    // Records in the order their employees are first met: the run's own
    // records first, then the additions, then the deductions.
    PackedPayRecords out;
    out.reserve(earlier.size() + size_t(newcomers.size()));
    for (const std::vector<size_t> &from : earlier) {
        PayRecord r = records.at(from[0]);
        for (size_t k = 1; k < from.size(); ++k) {
            PayRecord more = records.at(from[k]);
            for (auto &l : more.additions)
                r.additions.push_back(std::move(l));
            for (auto &l : more.deductions)
                r.deductions.push_back(std::move(l));
        }
        bring(r);
        out.push_back(r);
    }
    for (const QString &salesno : newcomers) {
        PayRecord r;
        r.salesno = salesno;
        r.other1 = number;   // marks a batch record beside the month's calculated ones
        r.tradedate = run.payday;
        r.pmonth = pmonth;
        r.deptno = deptOf.value(salesno);
        r.deptname = r.deptno.isEmpty() ? QString() : deptName.value(r.deptno);
        r.bpdate = run.bdayno;
        r.epdate = run.edayno;
        r.bwdate = run.bwkday.isValid() ? run.bwkday : run.bdayno;
        r.ewdate = run.ewkday.isValid() ? run.ewkday : run.edayno;
        if (options.instalments) {
            for (int i = 0; i < 3; ++i)
                r.lmonth[i] = run.lmonth[i];
            r.paytype = run.paytype;
        }
        bring(r);
        out.push_back(r);
    }
    records.assign(std::move(out));
    return {};
}

void registerAllowanceBatch()
{
    PayRunCommands::registerCommand(QString::fromUtf16(kAllowanceBatch), [](PayRunContext &c) {
        BatchOptions o;
        o.taxItem = rtrim(getmark(359, 3));
        o.instalments = getmark(240, 1) == u"1";
        o.calculated = c.calculated;
        return buildAllowanceBatch(c.db, c.run, c.batchNo, o, c.records);
    });
}

} // namespace qevra::payroll
