/*
 * Posts one allowance document onto the run's pay records. The builder loads the item kinds, the
 * document's header and its lines, leaves out lines that are already paid or whose item cannot be
 * posted, then groups the rest by employee and writes a new record set. All reading and checking
 * comes before the records are replaced, so every failure return leaves the run as it was. The
 * registered command takes its options from the mark settings and the run's context.
 */
#include "payroll/allowancebatch.h"
#include "database/database.h"
#include "database/itemkind.h"
#include "database/paidlines.h"
#include "payroll/paidlinewriter.h"
#include "payroll/payrunsave.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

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

// Lines stay flat, each with its employee, so that both sides can be sorted as a whole before they
// are split by record.
struct Line {
    QString salesno;
    PayRecordLine line;
    Decimal tax;   // withheld on an addition line
};

// The sort is stable because the key is not unique: two lines of one employee and item keep the
// order they had in the document.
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
    // The trimmed number is used for the filters, the comparisons and the paid lines alike, so
    // surrounding blanks in the input make no difference.
    const QString number = batchNo.trimmed();
    if (number.isEmpty())
        return failed(QStringLiteral("W津貼/扣項序號空白不能代入"),
                      QStringLiteral("W Enter the number of the allowance document"));
    // Rebuilding calculated records from their lines would lose their
    // attendance, own-rate tax and taxed amount.
    if (options.calculated)
        return failed(QStringLiteral("W已有計算結果,請先清除計算再代入津貼扣項"),
                      QStringLiteral("W Clear the calculated run before bringing in an allowance document"));

    // Item numbers are right-trimmed here and on the document's lines, because the lookup compares
    // them exactly and padding would make it miss.
    QHash<QString, db::ItemKind> kinds;
    {
        auto c = db.selectTable(u"SITEM");
        if (!c)
            return readError(QStringLiteral("SITEM"), db);
        for (c->first(); !c->eof(); c->skip())
            kinds.insert(rtrim(c->text(u"sitemno")), db::itemtype(c->text(u"itemtype")));
    }
    // Stays 0 when no header row is found. Only 2 lets a line carry its premium below, so such a
    // document brings none.
    int givetype = 0;
    {
        auto c = db.selectTable(u"WKPAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), number}});
        if (!c)
            return readError(QStringLiteral("WKPAY"), db);
        // The comparison on the trimmed value repeats the filter, so the result does not depend on
        // how the table compares padded text.
        for (c->first(); !c->eof(); c->skip())
            if (rtrim(c->text(u"tradeno")) == number)
                givetype = int(dec(*c, u"givetype").toLongLong());
    }
    // Pads to exactly eight characters and cuts anything longer: a six-character month gets two
    // trailing blanks. The same value goes into the lines, the new records and the search for
    // existing pay.
    const QString pmonth = run.pmonth.leftJustified(8, u' ', true);
    auto newLine = [&](const QString &salesno, const QString &item, const Decimal &amount, const QString &remark) {
        Line l;
        l.salesno = salesno;
        l.line.sitemno = item;
        // An amount of 1200.4 gives a price of 1200, while saleprice keeps 1200.4.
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

    // The document's lines in the order they were written, each with what
    // the records pay of it.
    struct DocLine {
        QString salesno, item, remark;
        Decimal payprice, tax;
        db::ItemKind kind;
        PaidLine paid;
    };
    std::vector<DocLine> lines;
    QSet<QString> wanted;
    {
        auto c = db.selectTable(u"WKPITEM", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), number}});
        if (!c)
            return readError(QStringLiteral("WKPITEM"), db);
        // Rows are collected with their record number because the cursor's own order is not relied
        // on; the sort below restores the written order.
        std::vector<std::pair<qint64, DocLine>> rows;
        for (c->first(); !c->eof(); c->skip()) {
            if (rtrim(c->text(u"tradeno")) != number)
                continue;
            DocLine l;
            l.salesno = rtrim(c->text(u"salesno"));
            l.item = rtrim(c->text(u"sitemno"));
            l.remark = cp950::left(rtrim(c->text(u"remark")), 40);
            l.payprice = dec(*c, u"payprice");
            l.tax = dec(*c, u"tax");
            // An unknown item also gets Neither. The loop that posts the lines asks kinds again to
            // tell the two cases apart in its note.
            l.kind = kinds.contains(l.item) ? kinds.value(l.item) : db::ItemKind::Neither;
            PaidLine &p = l.paid;
            p.docno = number;
            p.sitemno = l.item;
            // Rounded the same way as the price of the record line, so the amount listed as paid
            // agrees with the amount posted.
            p.payprice = l.payprice.round(0);
            p.datadate = c->value(u"datadate").toDate();
            // A separately paid document's premium, when computed on the line.
            const QDate end = c->value(u"benddate").toDate();
            const Decimal base = dec(*c, u"baddhifee"), fee = dec(*c, u"addhifee");
            // Any one of the three values is enough: a line with a base of 30000 and a fee of 0
            // still counts as computed, while one with no end date and two zeros does not.
            if (givetype == 2 && (end.isValid() || !base.isZero() || !fee.isZero())) {
                p.premium = true;
                p.addfmt = rtrim(c->text(u"addfmt"));
                p.bbonus = dec(*c, u"bbonus");
                p.nbonus = dec(*c, u"nbonus");
                p.tnbonus = dec(*c, u"tnbonus");
                p.totbonus = dec(*c, u"totbonus");
                p.insuamo = dec(*c, u"insuamo");
                p.baddhifee = base;
                p.addhifee = fee;
                p.benddate = end;
            }
            rows.emplace_back(c->recno(), std::move(l));
            // The employee is read back from the stored row because l has just been moved from.
            wanted.insert(rows.back().second.salesno);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[recno, l] : rows)
            lines.push_back(std::move(l));
    }

    // What is paid already: by records on file, except those this batch's
    // save would replace (its own kind, month, instalment and pay date), and
    // by the run's records in memory.
    PayRunSave like;
    // Describes the save this batch will lead to, just to find the records it would replace. If
    // they were not set apart, bringing in a document again after saving would find its own
    // earlier records and leave every line out.
    like.kind = RunKind::AllowanceBatch;
    like.pmonth = pmonth;
    like.paytype = options.instalments ? run.paytype : 0;
    like.payday = run.payday;
    QString err;
    const auto replaceable = existingPay(db, wanted, like, &err);
    if (!replaceable)
        return failed(QStringLiteral("W讀取PAY失敗: %1").arg(err), QStringLiteral("W Could not read PAY: %1").arg(err));
    auto paid = db::PaidLines::load(db, {{number}, {}, numbersOf(*replaceable)}, &err);
    if (!paid)
        return failed(QStringLiteral("W讀取PAYDOC失敗: %1").arg(err), QStringLiteral("W Could not read PAYDOC: %1").arg(err));
    // Stands in for a pay record number for payments held in memory. The check below compares
    // against this text to choose between the two notes.
    const QString thisRun = QStringLiteral("本次計算");
    for (size_t i = 0; i < records.size(); ++i)
        addPaid(*paid, records.at(i), thisRun);

    BatchResult result;
    std::vector<Line> additions, deductions;
    // Taken once the run's records have been added, so saved and in-memory payments are answered
    // by one lookup.
    db::PaidLines::Matcher matcher = paid->matcher();
    // Adds the same entry to both language lists, so they stay parallel and follow the document's
    // order.
    auto leftOut = [&](const DocLine &l, const QString &why, const QString &whyEn) {
        result.notes << QStringLiteral("%1 %2 %3 %4").arg(l.salesno, l.item, l.payprice.toString(), why);
        result.notesEn << QStringLiteral("%1 %2 %3 %4").arg(l.salesno, l.item, l.payprice.toString(), whyEn);
    };
    std::map<QString, std::vector<PaidLine>> paidOf;   // by employee
    for (DocLine &l : lines) {
        // The item is checked before the matcher is asked, so a line that cannot be posted is
        // never looked up as paid.
        if (l.kind == db::ItemKind::Neither) {
            if (kinds.contains(l.item))
                leftOut(l, QStringLiteral("科目非加項或減項"), QStringLiteral("the item is neither an addition nor a deduction"));
            else
                leftOut(l, QStringLiteral("科目不存在"), QStringLiteral("no such item"));
            continue;
        }
        // An empty answer means the line is still unpaid; otherwise it names the payer.
        if (const QString by = matcher.paidBy(l.salesno, number, l.item); !by.isEmpty()) {
            if (by == thisRun)
                leftOut(l, QStringLiteral("已代入本次計算"), QStringLiteral("already in this run"));
            else
                leftOut(l, QStringLiteral("已由薪資單%1發放").arg(by), QStringLiteral("paid by pay record %1").arg(by));
            continue;
        }
        Line x = newLine(l.salesno, l.item, l.payprice, l.remark);
        if (l.kind == db::ItemKind::Addition) {
            x.tax = l.tax;
            additions.push_back(x);
        } else {
            deductions.push_back(x);
        }
        // Reached only by lines that are posted, so a record lists exactly the document lines it
        // pays. The move comes last, after the other fields of l have been used.
        paidOf[l.salesno].push_back(std::move(l.paid));
    }
    byEmployeeAndItem(additions);
    byEmployeeAndItem(deductions);
    // Tax becomes a deduction line of its own: an addition of 3000 with tax 150 posts 3000 on one
    // side and 150 on the other. The additions are sorted already, so several tax lines of one
    // employee follow that order.
    for (const Line &a : additions)
        if (!a.tax.isZero())
            deductions.push_back(newLine(a.salesno, options.taxItem, a.tax, a.line.remark));
    // Sorted again because the tax lines were appended at the end. A tax line comes after an
    // ordinary deduction with the same employee and item.
    byEmployeeAndItem(deductions);

    // The employees' departments, read once.
    wanted.clear();
    for (const auto *side : {&additions, &deductions})
        for (const Line &l : *side)
            wanted.insert(l.salesno);
    QHash<QString, QString> deptOf, deptName;
    // With nothing to post, neither table is read, so neither can make the command fail.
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

    // The run's records with lines, by employee in the order first met (a
    // second record of one employee merges into the first).
    std::vector<std::vector<size_t>> earlier;
    // Maps an employee to a position in earlier, not to a record index. Records of employees A, B,
    // A give earlier as {0, 2} and {1}, with A at 0 and B at 1.
    QHash<QString, size_t> at;
    for (size_t i = 0; i < records.size(); ++i) {
        const PayRecord r = records.at(i);
        // A record without lines is not carried over. If the document pays that employee, a new
        // record is built as for a newcomer.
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

    // The document's lines by employee; employees new to the run in the
    // order first met, the additions before the deductions.
    struct Lines {
        std::vector<PayRecordLine> additions, deductions;
    };
    QHash<QString, Lines> brought;
    QStringList newcomers;
    for (auto [side, addition] : {std::pair{&additions, true}, std::pair{&deductions, false}})
        for (Line &l : *side) {
            // Tested before brought is indexed, because the index operator inserts the employee
            // and the test would then always fail.
            if (!at.contains(l.salesno) && !brought.contains(l.salesno))
                newcomers << l.salesno;
            Lines &to = brought[l.salesno];
            (addition ? to.additions : to.deductions).push_back(std::move(l.line));
        }
    // Moves the employee's lines out of brought and paidOf, so it may run only once per employee.
    // That holds because an employee is either in earlier once or in newcomers once.
    auto bring = [&](PayRecord &r) {
        const auto it = brought.find(r.salesno);
        if (it != brought.end()) {
            for (PayRecordLine &l : it->additions)
                r.additions.push_back(std::move(l));
            for (PayRecordLine &l : it->deductions)
                r.deductions.push_back(std::move(l));
            for (PaidLine &p : paidOf[r.salesno])
                r.paid.push_back(std::move(p));
        }
        // The withheld tax already stands among the deductions, so the record's own tax fields are
        // cleared before settle rebuilds the totals. This also applies to records the document
        // adds nothing to.
        r.tax = Decimal();
        r.taxamt = Decimal();
        r.settle();
    };

    // Records in the order their employees are first met: the run's own
    // records first, then the additions, then the deductions.
    PackedPayRecords out;
    out.reserve(earlier.size() + size_t(newcomers.size()));
    for (const std::vector<size_t> &from : earlier) {
        // The first record supplies the header fields of the merged one; later records give only
        // their lines and paid entries.
        PayRecord r = records.at(from[0]);
        for (size_t k = 1; k < from.size(); ++k) {
            PayRecord more = records.at(from[k]);
            for (auto &l : more.additions)
                r.additions.push_back(std::move(l));
            for (auto &l : more.deductions)
                r.deductions.push_back(std::move(l));
            for (auto &p : more.paid)
                r.paid.push_back(std::move(p));
        }
        bring(r);
        out.push_back(r);
    }
    for (const QString &salesno : newcomers) {
        PayRecord r;
        r.salesno = salesno;
        r.tradedate = run.payday;
        r.pmonth = pmonth;
        // An employee not found in SALES gets an empty department, and then no department name is
        // looked up.
        r.deptno = deptOf.value(salesno);
        r.deptname = r.deptno.isEmpty() ? QString() : deptName.value(r.deptno);
        r.bpdate = run.bdayno;
        r.epdate = run.edayno;
        // Each work date falls back on its own to the matching period date, so a run with only one
        // of them set still gets both.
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
    // Comes last because the loops above read the old records by index until the new set is
    // complete.
    records.assign(std::move(out));
    return result;
}

// The settings are read inside the handler, so they are taken each time the command runs and not
// once at registration.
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
