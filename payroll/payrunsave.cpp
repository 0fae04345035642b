/*
 * Saves the records of a pay run in one transaction under the PAY lock, and counts or deletes the
 * stored records of a month key and pay date. A save first compares what is on file with what the
 * caller was shown, then deletes or leaves out as chosen, draws numbers, adds the premium and
 * writes. One save routine serves plain and packed records through a small interface, and the
 * caller's records change only after the commit. Row ids come back in the order of writing, so
 * each record has to be staged in the order it was added to the writer.
 */
#include "payroll/payrunsave.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/itemkind.h"
#include "database/locks.h"
#include "database/paidlines.h"
#include "database/placeholders.h"
#include "database/tabledef.h"
#include "insurance/bonussums.h"
#include "insurance/premiumrules.h"
#include "payroll/readfields.h"
#include "runtime/cp950.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace qevra::payroll {
namespace {

using insurance::PremiumSettings;

// The most record numbers one DELETE names in its IN list; deleteRecords cuts longer lists into
// parts. 1200 numbers go as 500, 500 and 200.
constexpr int kInList = 500;

QString q(const char *t) { return db::Database::quote(QString::fromLatin1(t)); }

// The PAY columns a query reads, typed as the table defines them.
QList<db::Column> payColumns(db::Database &db, const QStringList &names)
{
    // A failed lookup of the table's definition comes out as an empty list, not as an error of its
    // own.
    return readfields::columnsOf(db, u"PAY", names).value_or(QList<db::Column>{});
}

// The stored records of a month key that the run would pay twice: a
// calculated run's against the calculated records, a batch's against the
// batch records of its pay date.
std::optional<std::vector<StoredPay>> storedOfMonth(db::Database &db, const PayRunSave &save,
                                                    const QSet<QString> &employees, QString *error)
{
    // The order of this list and of the SELECT must agree, since the rows are read by position:
    // v[0] tradeno, v[1] salesno, v[2] paytype, v[3] tradedate, v[4] the kind.
    QList<db::Column> cols =
        payColumns(db, {QStringLiteral("tradeno"), QStringLiteral("salesno"), QStringLiteral("paytype"),
                        QStringLiteral("tradedate")});
    // The kind is computed by the query and is no column of PAY, so its type is given by hand.
    cols << db::Column{QStringLiteral("kind"), db::FieldType::Numeric, 1, 0};
    const auto c = db.query(QStringLiteral("SELECT p.tradeno, p.salesno, p.paytype, p.tradedate, %2 FROM %1 p WHERE p.pmonth = ? "
                                           "ORDER BY p.tradeno")
                                .arg(q("PAY"), db::recordKindSql(QStringLiteral("p"))),
                            {cp950::trimRight(save.pmonth)}, cols);
    // A failed query gives nullopt, while a vector without elements means that nothing matches.
    // Callers must keep the two apart, or a database error would read as a month without records.
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    std::vector<StoredPay> out;
    for (int i = 0; i < c->rowCount(); ++i) {
        // rowIndex turns a position in the result into the place of its row in rows().
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        const QString who = v[1].toString().trimmed();
        // Compared with both sides trimmed, so the set passed in must hold trimmed employee
        // numbers.
        if (!employees.contains(who))
            continue;
        if (Decimal::fromVariant(v[2]) != Decimal(save.paytype))
            continue;
        const bool batch = Decimal::fromVariant(v[4]) == Decimal(int(RunKind::AllowanceBatch));
        // Records fall into two groups here, batch and everything else: a batch meets only batch
        // records, and any other run only those that are not batch.
        if (batch != (save.kind == RunKind::AllowanceBatch))
            continue;
        // Only a batch looks at the pay date. Two batches of one month with different pay dates do
        // not meet each other, but a calculated run meets the month's calculated records of its
        // pay type whatever their date.
        if (save.kind == RunKind::AllowanceBatch && v[3].toDate() != save.payday)
            continue;
        // The number is kept without trailing blanks. The save looks it up in save.shown in this
        // form, so the numbers there must be trimmed in the same way.
        out.push_back({cp950::trimRight(v[0].toString()), who});
    }
    return out;
}

// The run's records as the save reads and changes them, held plainly or
// packed.
class Records {
public:
    virtual ~Records() = default;
    virtual size_t size() const = 0;
    virtual QString salesno(size_t i) const = 0;
    virtual void addAttendanceFields(size_t i, QStringList &fields) const = 0;
    virtual PayRecord copy(size_t i) const = 0;
    // Record i as written, to take its place once the save committed.
    virtual void stage(size_t i, PayRecord &&written) = 0;
    // Record i as written with `stamp`, read straight from its held form
    // (valid until the next); null when it cannot be (records held plainly:
    // copy, stage).
    virtual const PayRecordView *viewStamped(size_t, const PackedPayRecords::Stamp &) { return nullptr; }
    // The record viewed last written, taking its place once the save
    // committed; false when the writer refused it (its error).
    virtual bool writeViewed(PayRecordWriter &) { return false; }
    // After the commit: the staged records in their places, with their row
    // ids (in the order they were written).
    virtual void commit(PayRecordWriter &w) = 0;
};

// Records held as a plain vector. It leaves viewStamped at its default null, so the save takes
// each record by copy and stage.
class PlainRecords : public Records {
public:
    explicit PlainRecords(std::vector<PayRecord> &records) : m_r(records) {}
    size_t size() const override { return m_r.size(); }
    QString salesno(size_t i) const override { return m_r[i].salesno; }
    void addAttendanceFields(size_t i, QStringList &fields) const override
    {
        // Fields keep the order in which they are first met, over all the records asked in turn.
        for (const auto &[field, value] : m_r[i].attendance)
            if (!fields.contains(field))
                fields << field;
    }
    PayRecord copy(size_t i) const override { return m_r[i]; }
    void stage(size_t i, PayRecord &&written) override { m_staged.emplace_back(i, std::move(written)); }
    void commit(PayRecordWriter &w) override
    {
        for (auto &[i, r] : m_staged) {
            // takeIds gives the ids of the next record written, so this loop must run in staging
            // order. The ids go into the staged record before it replaces the held one.
            w.takeIds(r);
            m_r[i] = std::move(r);
        }
        m_staged.clear();
    }

private:
    std::vector<PayRecord> &m_r;
    std::vector<std::pair<size_t, PayRecord>> m_staged;
};

// Packed records reach the table by two routes: unpacked, changed and packed again (stage), or
// written from a view of their bytes (viewStamped, then writeViewed). Both routes append to the
// one m_staged list, which keeps the order that commit needs for the row ids.
class PackedRecords : public Records {
public:
    explicit PackedRecords(PackedPayRecords &records) : m_r(records) {}
    size_t size() const override { return m_r.size(); }
    QString salesno(size_t i) const override { return m_r.salesno(i); }
    void addAttendanceFields(size_t i, QStringList &fields) const override { m_r.addAttendanceFields(i, fields); }
    PayRecord copy(size_t i) const override { return m_r.at(i); }
    // The null number marks this entry as a block packed anew; commit tells the two routes apart
    // by it.
    void stage(size_t i, PayRecord &&written) override { m_staged.push_back({i, m_r.packBeside(written), {}, 0, 0}); }
    const PayRecordView *viewStamped(size_t i, const PackedPayRecords::Stamp &stamp) override
    {
        // m_view and m_lines are used again for each record, so a second view overwrites the
        // first. writeViewed therefore has to follow before the next record is viewed.
        m_r.view(i, stamp, &m_view, &m_lines);
        m_viewed = i;
        m_viewedNumber = stamp.tradeno;
        return &m_view;
    }
    bool writeViewed(PayRecordWriter &w) override
    {
        if (!w.add(m_view, m_lines))
            return false;
        // The line counts and places are taken after the write. They are needed at commit, when
        // m_lines already describes a later record.
        m_staged.push_back({m_viewed, {}, m_viewedNumber, m_lines.additions(), m_lines.deductions(), m_lines.lines()});
        return true;
    }
    void commit(PayRecordWriter &w) override
    {
        for (Staged &s : m_staged) {
            if (!s.number.isNull()) {
                // The counts must be those of the lines written. With a count too high or too low,
                // this record and those after it would take each other's line ids.
                const PayRecordWriter::Ids ids = w.takeIds(s.additions, s.deductions);
                // Only the number differs from record to record; the rest of m_stamp stays as
                // setStamp left it, and must equal the stamp the record was viewed with.
                m_stamp.tradeno = s.number;
                m_r.restamp(s.i, m_stamp, ids.recno, ids.additions, ids.deductions, &s.lines);
                continue;
            }
            // The new block goes in before its lines are counted, because the premium step may
            // have added or removed lines and the old block's counts would no longer fit the ids.
            m_r.place(s.i, std::move(s.block));
            const auto [a, b] = m_r.lineCounts(s.i);
            const PayRecordWriter::Ids ids = w.takeIds(a, b);
            m_r.setIds(s.i, ids.recno, ids.additions, ids.deductions);
        }
        m_staged.clear();
    }
    // The stamp the records written straight take (the same for all but the number).
    void setStamp(const PackedPayRecords::Stamp &stamp) { m_stamp = stamp; }

private:
    // One written record waiting for the commit. A null number means that block is used; otherwise
    // number, the two counts and lines are.
    struct Staged {
        size_t i;
        PackedPayRecords::Block block;   // a record made and packed again, or
        QString number;                  // one written straight with the stamp and this number
        size_t additions, deductions;    // ... and these lines kept
        PackedPayRecords::Lines lines;   // where they lie
    };
    PackedPayRecords &m_r;
    std::vector<Staged> m_staged;
    PayRecordView m_view;
    size_t m_viewed = 0;
    PackedPayRecords::LineRows m_lines;
    QString m_viewedNumber;
    PackedPayRecords::Stamp m_stamp;
};

QSet<QString> employeesOf(const Records &records)
{
    QSet<QString> out;
    for (size_t i = 0; i < records.size(); ++i)
        out.insert(records.salesno(i).trimmed());
    return out;
}

// Declared ahead because both savePayRun overloads call it and its body stands in the later
// unnamed namespace, which is the same one within this source file.
PayRunSaveResult saveRecords(db::Database &db, Records &records, const PayRunSave &save);

// What the save does to a calculated record without the premium step: its
// number (each its own), income year, zero premium lines left out.
PackedPayRecords::Stamp stampOf(const PayRunSave &save)
{
    PackedPayRecords::Stamp s;
    // Cut to four characters, as saveRecords does for the records it prepares by copy, so both
    // routes store the same year.
    s.taxyear = save.taxyear.left(4);
    // The same condition under which saveRecords' prepare drops zero premium lines. The two must
    // stay alike, or a record would keep or lose such a line depending on how it is held.
    if (save.premium.internalDeduction && !save.premium.premiumItem.isEmpty())
        s.dropZero = save.premium.premiumItem;
    return s;
}

// Deletes the records `numbers` with their lines.
bool deleteRecords(db::Database &db, const QStringList &numbers)
{
    // Runs in the caller's transaction. A failure half way leaves earlier parts deleted, so the
    // caller must roll back on false.
    for (qsizetype i = 0; i < numbers.size(); i += kInList) {
        const QStringList part = numbers.mid(i, kInList);
        QVariantList params;
        for (const QString &n : part)
            params << n;
        // One parameter list serves the three tables, each statement having as many placeholders
        // as this part has numbers. The item tables are emptied before their header table.
        for (const char *t : {"PAYITEMA", "PAYITEMB", "PAY"})
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (%2)").arg(q(t), db::placeholders(part.size())), params))
                return false;
    }
    return db::deletePaidLines(db, numbers);
}

// The premium separately paid documents computed on the lines a record
// pays: their bases and premiums add up, their bonus fields are those of the
// first (before) and the last (after) line.
struct Carried {
    bool any = false;
    QString addfmt;
    Decimal bbonus, nbonus, tnbonus, totbonus, insuamo, baddhifee, addhifee;
    Decimal inPeriod;   // their bonus dated in the premium period, counted in N
    QDate benddate;

    void add(const PaidLine &p, const PayRunSave &save)
    {
        // The fields that describe the state before the payment are taken from the first line
        // only; totbonus and benddate below are overwritten by each line and so end as the last
        // one's. Lines with tnbonus 1000 and 2000 give 3000, with the first line's bbonus and the
        // second's totbonus.
        if (!any) {
            addfmt = p.addfmt.trimmed();
            bbonus = p.bbonus;
            nbonus = p.nbonus;
            insuamo = p.insuamo;
        }
        any = true;
        tnbonus += p.tnbonus;
        totbonus = p.totbonus;
        baddhifee += p.baddhifee;
        addhifee += p.addhifee;
        benddate = p.benddate;
        // Both ends of the period count. A line dated outside it still adds to the premium, but
        // not to the amount that into() takes off nbonus.
        if (p.datadate >= save.premiumStart && p.datadate <= save.premiumEnd)
            inPeriod += p.payprice;
    }

    // Into the record's premium computed over its other lines: alone when
    // those bear none, else beside it.
    void into(insurance::RecordPremium &res, const insurance::PremiumRecord &pr, const PremiumSettings &s,
              bool exempt) const
    {
        insurance::PremiumFields &f = res.fields;
        // Both zero means that the record's other lines bore no bonus and no base of their own, so
        // the carried fields are taken whole. Otherwise only the sums are joined, and addfmt,
        // bbonus, totbonus, insuamo and benddate stay as computed for the record.
        if (f.tnbonus.isZero() && f.baddhifee.isZero()) {
            f.addfmt = addfmt;
            f.bbonus = bbonus;
            f.nbonus = nbonus;
            f.tnbonus = tnbonus;
            f.totbonus = totbonus;
            f.insuamo = insuamo;
            f.baddhifee = baddhifee;
            f.addhifee = addhifee;
            f.benddate = benddate;
        } else {
            // Takes the carried lines' in-period amounts out of the record's own nbonus, so that
            // they do not count there a second time.
            f.nbonus -= inPeriod;
            f.tnbonus += tnbonus;
            f.baddhifee += baddhifee;
            f.addhifee += addhifee;
        }
        using Kind = insurance::PremiumLineChange::Kind;
        // The line change is decided again from the joined premium, as the one computed before
        // knew only the record's own part. Without internal deduction it stays as it was.
        if (s.internalDeduction) {
            res.line.sitemno = s.premiumItem;
            // A deduction line needs an item code, an employee who is not exempt and a premium
            // above zero. If one of these is lacking, an existing premium line is removed instead.
            const bool line = !s.premiumItem.isEmpty() && !exempt && f.addhifee.isValid() && f.addhifee > Decimal();
            res.line.kind = line ? Kind::Set : Kind::Remove;
            res.line.amount = line ? f.addhifee : Decimal();
        }
        insurance::PremiumTotals &t = res.totals;
        // amountb is built up anew, because the premium line may have changed. With amounta 30000,
        // another deduction of 1000, an old premium line of 50 and a new premium of 211, the 50 is
        // skipped: amountb is 1211 and amount 28789.
        t.amountb = Decimal();
        const bool replaceLine = res.line.kind != Kind::Keep;
        for (const insurance::PremiumPayLine &l : pr.deductions)
            if (!(replaceLine && db::sameItemCode(l.sitemno, s.premiumItem)))
                t.amountb += l.price.round(s.amountDecimals);
        if (res.line.kind == Kind::Set)
            t.amountb += res.line.amount;
        t.amount = t.amounta - t.amountb;
        t.tamount = t.amount - pr.tax;
    }
};

// The premium step of the records to be written: what it reads, once for
// them all, and its work on one record.
class PremiumStep {
public:
    // Builds the step from the item flags, the employees and their bonus sums, stopping at the
    // first that fails with *error set by it. It reads for all the employees at once, so that
    // apply needs no query per record.
    static std::optional<PremiumStep> load(db::Database &db, const QStringList &employees, const PayRunSave &save,
                                           const QSet<QString> &replaced, QString *error)
    {
        auto flags = insurance::ItemFlags::load(db, error);
        if (!flags)
            return std::nullopt;
        auto people = insurance::loadPremiumEmployees(db, employees, error);
        if (!people)
            return std::nullopt;
        auto sums = insurance::BonusSums::load(db, employees, save.premiumStart, save.premiumEnd, replaced, {}, error);
        if (!sums)
            return std::nullopt;
        return PremiumStep(save, std::move(*flags), std::move(*people), std::move(*sums));
    }

    // Works on a copy of the lines in the form the premium rules take, then writes the fields, the
    // deduction line and the totals back. The record must already carry its number, which is
    // passed on to the rules. It changes the deductions without stamping them, so stamp() has to
    // follow.
    void apply(PayRecord &r) const
    {
        insurance::PremiumRecord pr;
        pr.tradeno = r.tradeno;
        pr.salesno = r.salesno;
        pr.addfmt = r.addfmt;
        pr.amounta = r.amounta;
        pr.tax = r.tax;
        for (auto [lines, out] : {std::pair{&r.additions, &pr.additions}, std::pair{&r.deductions, &pr.deductions}})
            for (PayRecordLine &l : *lines) {
                // The flags are taken from the item table as read now and replace those the line
                // held.
                const insurance::ItemFlag f = m_flags.of(l.sitemno);
                l.bonusmark = f.bonusmark ? 1 : 0;
                l.bossadd = f.bossadd ? 1 : 0;
                out->push_back({l.sitemno, l.price, f.bonusmark, f.bossadd});
            }
        // The lines of separately paid documents that computed their premium
        // are no bonus of this record: their document's premium is carried.
        Carried carried;
        for (const PaidLine &p : r.paid) {
            if (!p.premium)
                continue;
            carried.add(p, m_save);
            // Each paid line clears the mark of at most one addition with its item and price. The
            // test of bonusmark keeps a second paid line from matching the same addition: two paid
            // lines of 500 clear two additions of 500. Only the copy changes; the record's own
            // line keeps its flag.
            for (insurance::PremiumPayLine &l : pr.additions)
                if (l.bonusmark && db::sameItemCode(l.sitemno, p.sitemno) && l.price == p.payprice) {
                    l.bonusmark = false;
                    break;
                }
        }
        // An employee who was not found gets a default-constructed entry.
        const insurance::PremiumEmployee e = m_people.value(r.salesno.trimmed());
        insurance::RecordPremium res = insurance::recordPremium(
            insurance::PremiumPlace::Run, m_save.premium, e, pr, m_sums.of(r.salesno.trimmed()), m_save.premiumEnd);
        if (carried.any)
            carried.into(res, pr, m_save.premium, e.exempt);
        const insurance::PremiumFields &f = res.fields;
        r.addfmt = f.addfmt;
        r.bbonus = f.bbonus;
        r.nbonus = f.nbonus;
        r.tnbonus = f.tnbonus;
        r.totbonus = f.totbonus;
        r.insuamo = f.insuamo;
        r.baddhifee = f.baddhifee;
        r.addhifee = f.addhifee;
        r.bassamo = f.bassamo;
        r.benddate = f.benddate;
        using Kind = insurance::PremiumLineChange::Kind;
        // Set also removes first, so a record that already has a premium line ends up with one and
        // not two.
        if (res.line.kind != Kind::Keep)
            std::erase_if(r.deductions, [&](const PayRecordLine &l) { return db::sameItemCode(l.sitemno, res.line.sitemno); });
        if (res.line.kind == Kind::Set) {
            PayRecordLine l;
            l.sitemno = res.line.sitemno;
            // Quantity 1 makes the unit amount and the price equal. tradeno and the other key
            // fields are still blank here and are filled by the stamp() at the end of the save's
            // prepare.
            l.saleprice = res.line.amount;
            l.tradeqty = Decimal(1);
            l.price = res.line.amount;
            const insurance::ItemFlag pf = m_flags.of(l.sitemno);
            l.bonusmark = pf.bonusmark ? 1 : 0;
            l.bossadd = pf.bossadd ? 1 : 0;
            r.deductions.push_back(l);
        }
        // The totals are taken with the line change included, which keeps them equal to the lines;
        // r.check() compares the two before the write.
        r.amounta = res.totals.amounta;
        r.amountb = res.totals.amountb;
        r.amount = res.totals.amount;
        r.tamount = res.totals.tamount;
    }

private:
    PremiumStep(const PayRunSave &save, insurance::ItemFlags flags, QHash<QString, insurance::PremiumEmployee> people,
                insurance::BonusSums sums)
        : m_save(save), m_flags(std::move(flags)), m_people(std::move(people)), m_sums(std::move(sums))
    {
    }

    const PayRunSave &m_save;
    insurance::ItemFlags m_flags;
    QHash<QString, insurance::PremiumEmployee> m_people;
    insurance::BonusSums m_sums;
};

// The general message always stands first. A full disk is told in words of its own in place of the
// database's text, and an empty reason adds nothing.
PayRunSaveResult failed(const QString &why = {})
{
    PayRunSaveResult r;
    r.status = PayRunSaveResult::Status::Failed;
    r.message = QStringLiteral("S存檔不成功,請重存!");
    r.messageEn = QStringLiteral("SSave failed, please save again!");
    if (db::diskFull(why)) {
        r.message += QStringLiteral("\n寫入失敗,磁碟可能已滿");
        r.messageEn += QStringLiteral("\nwriting failed (the disk may be full)");
    } else if (!why.isEmpty()) {
        r.message += u'\n' + why;
        r.messageEn += u'\n' + why;
    }
    return r;
}

// For a save that was turned down by a rule, as against one that broke off on an error: the status
// differs and the general failure text is not added.
PayRunSaveResult refused(const QString &zh, const QString &en)
{
    PayRunSaveResult r;
    r.status = PayRunSaveResult::Status::Refused;
    r.message = zh;
    r.messageEn = en;
    return r;
}

// The document lines the records pay, checked against what is on file now
// (inside the save's transaction, under the PAY lock): each must still be
// there and unpaid by any record but those the save replaces. Each document
// is read when first met.
class StillUnpaid {
public:
    // One object must serve all the records of a save, because the claims are counted across them.
    // It keeps a reference to the replaced set, which has to outlive it.
    StillUnpaid(db::Database &db, const QSet<QString> &replaced) : m_db(db), m_replaced(replaced) {}

    bool take(const PayRecord &r)
    {
        // Lines are claimed by count within a group of employee, document and item. If the
        // document has three such lines and one is paid by P00007, free is 2: the first two claims
        // pass and the third is refused, naming P00007.
        for (const PaidLine &l : r.paid) {
            const QString doc = cp950::trimRight(l.docno);
            if (!m_read.contains(doc) && !read(doc))
                return false;
            const QString g = cp950::trimRight(r.salesno) + u'|' + doc + u'|' + cp950::trimRight(l.sitemno);
            // Taken only after read(), which itself inserts into m_groups and could move the
            // entries. A key that read() did not meet gives an empty group with free 0, and so is
            // refused as deleted.
            Group &grp = m_groups[g];
            if (grp.claimed >= grp.free) {
                const QString who = cp950::trimRight(r.salesno);
                if (!grp.paidBy.isEmpty())
                    m_refusal = refused(QStringLiteral("W津貼單%1員工%2的%3已由薪資單%4發放,請清除計算後重新計算")
                                            .arg(doc, who, l.sitemno, grp.paidBy),
                                        QStringLiteral("WAllowance document %1: %3 of employee %2 was paid by pay record %4 "
                                                       "meanwhile; clear the run and calculate again")
                                            .arg(doc, who, l.sitemno, grp.paidBy));
                else
                    m_refusal = refused(QStringLiteral("W津貼單%1員工%2的%3已刪除,請清除計算後重新計算").arg(doc, who, l.sitemno),
                                        QStringLiteral("WAllowance document %1: %3 of employee %2 was deleted meanwhile; "
                                                       "clear the run and calculate again")
                                            .arg(doc, who, l.sitemno));
                return false;
            }
            ++grp.claimed;
        }
        return true;
    }
    // Set once take() has returned false. It can be a refusal or, when the document could not be
    // read, a failure; the caller returns it as it is.
    PayRunSaveResult refusal() const { return m_refusal; }

private:
    struct Group {
        int free = 0, claimed = 0;
        QString paidBy;   // a record that paid lines of it
    };

    // Sorts the document's lines on file into free and paid, for all its employees at once, so
    // that later records paying from it need no further query.
    bool read(const QString &doc)
    {
        m_read.insert(doc);
        QString err;
        // The replaced records' numbers go along, so that lines paid by a record this save
        // replaces can be claimed again.
        const auto paid = db::PaidLines::load(m_db, {{doc}, {}, m_replaced}, &err);
        const QList<db::Column> cols = readfields::columnsOf(m_db, u"WKPITEM", {QStringLiteral("salesno"), QStringLiteral("sitemno")})
                                           .value_or(QList<db::Column>{});
        const auto lines = paid && !cols.isEmpty()
                               ? m_db.query(QStringLiteral("SELECT salesno, sitemno FROM %1 WHERE tradeno = ? ORDER BY %2")
                                                .arg(q("WKPITEM"), db::Database::quote(QStringLiteral("_recno"))),
                                            {doc}, cols)
                               : std::nullopt;
        if (!lines) {
            // Two sources of the reason: the loader's own text when the payments could not be
            // read, the database's last error when the lines could not.
            m_refusal = failed(paid ? m_db.lastError() : err);
            return false;
        }
        db::PaidLines::Matcher m = paid->matcher();
        for (const db::Cursor::Row &row : lines->rows()) {
            const QString who = cp950::trimRight(row.values[0].toString()), item = cp950::trimRight(row.values[1].toString());
            Group &grp = m_groups[who + u'|' + doc + u'|' + item];
            // Only the first payer found is kept, for the message; the other paid lines simply do
            // not count as free.
            if (const QString by = m.paidBy(who, doc, item); !by.isEmpty()) {
                if (grp.paidBy.isEmpty())
                    grp.paidBy = by;
            } else {
                ++grp.free;
            }
        }
        return true;
    }

    db::Database &m_db;
    const QSet<QString> &m_replaced;
    QSet<QString> m_read;
    QHash<QString, Group> m_groups;
    PayRunSaveResult m_refusal;
};

} // namespace

// m_had is read before the lock is taken; afterwards the answer would no longer tell whether the
// caller already held it.
PayLock::PayLock(db::Database &db) : m_db(db), m_had(db.locks().holdsAny(QStringLiteral("PAY")))
{
    db::lockWithRetry([&] { return m_db.locks().tryLockFile(QStringLiteral("PAY")); },
                      QStringLiteral("S目前檔案被鎖定,請重試"), QStringLiteral("SThe current file is locked, please try again"));
}

PayLock::~PayLock()
{
    // unlockAll would also drop a lock the caller took earlier, so a lock that was already there
    // is left to its owner.
    if (!m_had)
        m_db.locks().unlockAll(QStringLiteral("PAY"));
}

std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const std::vector<PayRecord> &records,
                                                  const PayRunSave &save, QString *error)
{
    // Without records there is nothing to ask the database; the empty vector says "none stored",
    // not an error.
    if (records.empty())
        return std::vector<StoredPay>{};
    QSet<QString> employees;
    for (const PayRecord &r : records)
        employees.insert(r.salesno.trimmed());
    return storedOfMonth(db, save, employees, error);
}

std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const PackedPayRecords &records,
                                                  const PayRunSave &save, QString *error)
{
    if (records.empty())
        return std::vector<StoredPay>{};
    QSet<QString> employees;
    for (size_t i = 0; i < records.size(); ++i)
        employees.insert(records.salesno(i).trimmed());
    return storedOfMonth(db, save, employees, error);
}

// For a caller that has only the employee numbers. They are used as given, so they must come
// trimmed; the other two overloads trim them themselves.
std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const QSet<QString> &employees,
                                                  const PayRunSave &save, QString *error)
{
    if (employees.isEmpty())
        return std::vector<StoredPay>{};
    return storedOfMonth(db, save, employees, error);
}

QSet<QString> numbersOf(const std::vector<StoredPay> &stored)
{
    QSet<QString> out;
    for (const StoredPay &s : stored)
        out.insert(s.tradeno);
    return out;
}

// An empty result means that the save may go on, and then *english is left untouched. With the
// module off the settings and the period are not looked at.
QString premiumRefusal(const PayRunSave &save, QString *english)
{
    const PremiumSettings &s = save.premium;
    auto say = [&](const QString &zh, const QString &en) {
        if (english)
            *english = en;
        return zh;
    };
    if (!s.on)
        return {};
    // Every rule may apply to some record of a run.
    if (const insurance::PremiumRefusal r = s.refusal({true, true, true}); !r.isEmpty())
        return say(r.chinese, r.english);
    if (!save.premiumStart.isValid() || !save.premiumEnd.isValid())
        return say(QStringLiteral("W補充保費計算期間空白不能存檔"),
                   QStringLiteral("WThe supplementary premium period is empty: not saved"));
    // A period of a single day, start equal to end, is accepted.
    if (save.premiumStart > save.premiumEnd)
        return say(QStringLiteral("W補充保費計算期間起日大於止日不能存檔"),
                   QStringLiteral("WThe supplementary premium period starts after its end: not saved"));
    return {};
}

PayRunSaveResult savePayRun(db::Database &db, std::vector<PayRecord> &records, const PayRunSave &save)
{
    PlainRecords plain(records);
    return saveRecords(db, plain, save);
}

PayRunSaveResult savePayRun(db::Database &db, PackedPayRecords &records, const PayRunSave &save)
{
    PackedRecords packed(records);
    // Must come before the save: commit stamps the packed bytes with this, and it has to match the
    // stamp saveRecords builds by the same function for the view.
    packed.setStamp(stampOf(save));
    return saveRecords(db, packed, save);
}

namespace {

PayRunSaveResult saveRecords(db::Database &db, Records &records, const PayRunSave &save)
{
    // The checks that need no database come first, so a refusal here takes no lock and opens no
    // transaction.
    if (save.stopped)
        return refused(QStringLiteral("W計算未完成,不能存檔,請清除計算後重新計算"),
                       QStringLiteral("WThe calculation did not finish: clear it and calculate again before saving"));
    QString en;
    if (const QString why = premiumRefusal(save, &en); !why.isEmpty())
        return refused(why, en);
    PayRunSaveResult res;
    res.status = PayRunSaveResult::Status::Saved;
    // A run without records counts as saved with nothing written; beforeCommit is not called for
    // it.
    if (records.size() == 0)
        return res;

    // Held until the function returns, thus beyond the commit or rollback. What is read about PAY
    // below is read under this lock.
    PayLock lock(db);
    if (!db.transaction())
        return failed(db.lastError());
    // `why` is a copy: the rollback must not change the cause it reports.
    auto abort = [&](QString why) {
        db.rollback();
        return failed(why);
    };
    QString err;
    // The records on file now must be those the clerk decided about.
    const auto now = storedOfMonth(db, save, employeesOf(records), &err);
    if (!now)
        return abort(err);
    // Stored records that were shown but have since gone are no change. With P00001 and P00002
    // shown, finding only P00002 goes on, while finding P00002 and P00003 returns Changed with the
    // present list for a new decision. Without a choice made, one stored record is enough.
    bool changed = save.choice == ExistingChoice::None && !now->empty();
    for (const StoredPay &s : *now)
        if (!save.shown.contains(s.tradeno))
            changed = true;
    if (changed) {
        db.rollback();
        PayRunSaveResult r;
        r.status = PayRunSaveResult::Status::Changed;
        r.existing = *now;
        return r;
    }
    // Filled whatever the choice is, though rows are deleted only for Replace. Under LeaveOut
    // these numbers belong to employees whose records are not written.
    QSet<QString> replaced, paid;
    for (const StoredPay &s : *now) {
        replaced.insert(s.tradeno);
        paid.insert(s.salesno);
    }
    if (save.choice == ExistingChoice::Replace && !now->empty()) {
        // Deleted in the same transaction as the new rows are written, so a later failure brings
        // the old records back.
        if (!deleteRecords(db, QStringList(replaced.begin(), replaced.end())))
            return abort(db.lastError());
        res.replaced = int(now->size());
    }
    // The records to write. Each is made ready on a copy for its write, one at
    // a time, and takes its place once the save committed: a failure leaves
    // the run as it was.
    std::vector<size_t> index;
    // index maps the place in the write order to the place in the run. With three records and the
    // middle one left out it is 0, 2; two numbers are drawn and the third record takes the second
    // of them.
    for (size_t i = 0; i < records.size(); ++i) {
        if (save.choice == ExistingChoice::LeaveOut && paid.contains(records.salesno(i).trimmed())) {
            ++res.leftOut;
            continue;
        }
        index.push_back(i);
    }
    std::optional<QStringList> numbers;
    std::optional<PremiumStep> premium;
    std::optional<PayRecordWriter> writer;
    const QString taxyear = save.taxyear.left(4);
    // The order matters: the number comes before the premium step, which reads it, and stamp()
    // comes last, to give a newly added premium line its key fields. numbers and premium are
    // captured by reference and filled further down, so this must not be called earlier.
    auto prepare = [&](PayRecord &r, size_t k) {
        r.taxyear = taxyear;
        r.setNumber(numbers->at(qsizetype(k)));
        if (premium)
            premium->apply(r);
        // Zero premium lines of this run's records go, with the module on or off.
        if (save.premium.internalDeduction && !save.premium.premiumItem.isEmpty())
            std::erase_if(r.deductions, [&](const PayRecordLine &l) {
                return db::sameItemCode(l.sitemno, save.premium.premiumItem) && l.price.isZero();
            });
        r.stamp();
    };
    // When everyone was left out, no number is drawn and no writer made, but beforeCommit and the
    // commit still follow.
    if (!index.empty()) {
        // Above every number on file, whatever the counter says.
        numbers = db::takeNumbersFloor(db, u"SEQNO", u"payseqno", save.prefix.left(1), int(index.size()), u"PAY",
                                       u"tradeno");
        if (!numbers) {
            // The counter said why (its last number), or the database failed.
            db.rollback();
            return failed(db.lastError());
        }
        if (save.premium.on) {
            QStringList employees;
            for (size_t i : index)
                employees << records.salesno(i).trimmed();
            // Loaded for the employees in index only, not for those left out.
            auto step = PremiumStep::load(db, employees, save, replaced, &err);
            if (!step)
                return abort(err);
            premium.emplace(std::move(*step));
        }
        QSet<QString> drawn;
        for (const QString &n : *numbers) {
            // Compared without trailing blanks, so numbers that differ only in those count as the
            // same.
            if (drawn.contains(cp950::trimRight(n)))
                return abort(QStringLiteral("薪資單號重複:") + n);
            drawn.insert(cp950::trimRight(n));
        }
        // Asked after the deletion and in the same transaction, so the rows just removed do not
        // count as holding a number.
        if (!numbersFree(db, drawn, &err))
            return abort(err);
        // The writer is given its attendance fields once, when it is made, so they are gathered
        // from all the records to be written beforehand.
        QStringList attendance;
        for (size_t i : index)
            records.addAttendanceFields(i, attendance);
        writer.emplace(db, attendance);
        // A calculated run without the premium step: written from the held records as they are.
        const bool stamped = !premium && save.kind == RunKind::Calculated;
        PackedPayRecords::Stamp stamp = stampOf(save);
        PaidLineWriter marks(db);
        StillUnpaid unpaid(db, replaced);
        PayRecord marker;   // a record written from its held form: its mark
        for (size_t k = 0; k < index.size(); ++k) {
            // Plain records give no view, so even in this case they fall through to the copy
            // below.
            if (stamped) {
                stamp.tradeno = numbers->at(qsizetype(k));
                if (const PayRecordView *v = records.viewStamped(index[k], stamp)) {
                    // Only the number, the employee and the paid lines are filled in; StillUnpaid
                    // reads just the last two.
                    marker.tradeno = stamp.tradeno;
                    marker.salesno = records.salesno(index[k]);
                    marker.paid = v->paid;
                    // Rolled back directly and not through abort, which would put the general
                    // failure in place of the refusal's own status and text.
                    if (!unpaid.take(marker)) {
                        db.rollback();
                        return unpaid.refusal();
                    }
                    if (!records.writeViewed(*writer))
                        return abort(writer->error());
                    if (!marks.add(marker, save.kind))
                        return abort(marks.error());
                    continue;
                }
            }
            PayRecord r = records.copy(index[k]);
            if (!unpaid.take(r)) {
                db.rollback();
                return unpaid.refusal();
            }
            prepare(r, k);
            // Run after prepare, when number, lines and totals have their final values, and before
            // the writer sees the record.
            if (const auto [zh, en] = r.check(); !zh.isEmpty())
                return abort(zh);
            if (!writer->add(r))
                return abort(writer->error());
            if (!marks.add(r, save.kind))
                return abort(marks.error());
            // Staged in the same pass that added the record to the writer, which keeps the order
            // in which commit takes the row ids. The held record is still the old one.
            records.stage(index[k], std::move(r));
        }
        // Both writers must finish before the commit, so that their last rows and any late error
        // still belong to this transaction.
        if (!writer->finish())
            return abort(writer->error());
        if (!marks.finish())
            return abort(marks.error());
    }
    // The caller's own work joins the transaction here: a false from it undoes the whole save,
    // with no reason added to the general message.
    if (save.beforeCommit && !save.beforeCommit(db))
        return abort({});
    if (!db.commit())
        return failed(db.lastError());
    // The first point at which the caller's records change. No writer exists when every record was
    // left out.
    if (writer)
        records.commit(*writer);
    res.written = int(index.size());
    return res;
}

} // namespace

// Counts the records of all pay types and kinds with this month key and pay date. Returns -1 when
// the query fails, so 0 really means none.
int countPayMonth(db::Database &db, const QString &pmonth, const QDate &payday, QString *error)
{
    const QList<db::Column> cols = payColumns(db, {QStringLiteral("tradedate")});
    const auto c = db.query(QStringLiteral("SELECT tradedate FROM %1 WHERE pmonth = ?").arg(q("PAY")), {cp950::trimRight(pmonth)},
                            cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return -1;
    }
    int n = 0;
    for (int i = 0; i < c->rowCount(); ++i)
        if (c->rows()[size_t(c->rowIndex(i))].values[0].toDate() == payday)
            ++n;
    return n;
}

// Returns how many records went, 0 when there were none and -1 on failure. The numbers are read
// under the lock and in the transaction that deletes them.
int deletePayMonth(db::Database &db, const QString &pmonth, const QDate &payday, QString *error)
{
    auto fail = [&] {
        // The error is read before the rollback, which could replace it with its own.
        if (error)
            *error = db.lastError();
        db.rollback();
        return -1;
    };
    PayLock lock(db);
    if (!db.transaction())
        return fail();
    const QList<db::Column> cols = payColumns(db, {QStringLiteral("tradeno"), QStringLiteral("tradedate")});
    const auto c = db.query(QStringLiteral("SELECT tradeno, tradedate FROM %1 WHERE pmonth = ?").arg(q("PAY")),
                            {cp950::trimRight(pmonth)}, cols);
    if (!c)
        return fail();
    QStringList numbers;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        // The same choice of records as countPayMonth makes, so a count taken beforehand agrees
        // unless the table changed in between.
        if (v[1].toDate() == payday)
            numbers << cp950::trimRight(v[0].toString());
    }
    // Nothing was changed; the rollback only ends the open transaction.
    if (numbers.isEmpty()) {
        db.rollback();
        return 0;
    }
    if (!deleteRecords(db, numbers))
        return fail();
    if (!db.commit()) {
        if (error)
            *error = db.lastError();
        return -1;
    }
    return int(numbers.size());
}

} // namespace qevra::payroll
