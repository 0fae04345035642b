#include "payroll/payrunsave.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/itemkind.h"
#include "database/locks.h"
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

constexpr int kInList = 500;

QString q(const char *t) { return db::Database::quote(QString::fromLatin1(t)); }

// The PAY columns a query reads, typed as the table defines them.
QList<db::Column> payColumns(db::Database &db, const QStringList &names)
{
    return readfields::columnsOf(db, u"PAY", names).value_or(QList<db::Column>{});
}

// The stored records of a month key that the run would pay twice: a
// calculated run's against the calculated records, a batch's against the
// batch records of its pay date (other1 holds the batch's document).
std::optional<std::vector<StoredPay>> storedOfMonth(db::Database &db, const PayRunSave &save,
                                                    const QSet<QString> &employees, QString *error)
{
    const QList<db::Column> cols =
        payColumns(db, {QStringLiteral("tradeno"), QStringLiteral("salesno"), QStringLiteral("paytype"),
                        QStringLiteral("tradedate"), QStringLiteral("other1")});
    const auto c = db.query(QStringLiteral("SELECT tradeno, salesno, paytype, tradedate, other1 FROM %1 WHERE pmonth = ? "
                                           "ORDER BY tradeno")
                                .arg(q("PAY")),
                            {cp950::trimRight(save.pmonth)}, cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    std::vector<StoredPay> out;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        const QString who = v[1].toString().trimmed();
        if (!employees.contains(who))
            continue;
        if (Decimal::fromVariant(v[2]) != Decimal(save.paytype))
            continue;
        const bool batch = !v[4].toString().trimmed().isEmpty();
        if (batch != (save.kind == RunKind::AllowanceBatch))
            continue;
        if (save.kind == RunKind::AllowanceBatch && v[3].toDate() != save.payday)
            continue;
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
    // Record i written with `stamp` straight from its held form, taking its
    // place once the save committed; false when it cannot (records held
    // plainly: copy, stage) or the writer refused it (its error).
    virtual bool writeStamped(size_t, const PackedPayRecords::Stamp &, PayRecordWriter &, bool *refused)
    {
        *refused = false;
        return false;
    }
    // After the commit: the staged records in their places, with their row
    // ids (in the order they were written).
    virtual void commit(PayRecordWriter &w) = 0;
};

class PlainRecords : public Records {
public:
    explicit PlainRecords(std::vector<PayRecord> &records) : m_r(records) {}
    size_t size() const override { return m_r.size(); }
    QString salesno(size_t i) const override { return m_r[i].salesno; }
    void addAttendanceFields(size_t i, QStringList &fields) const override
    {
        for (const auto &[field, value] : m_r[i].attendance)
            if (!fields.contains(field))
                fields << field;
    }
    PayRecord copy(size_t i) const override { return m_r[i]; }
    void stage(size_t i, PayRecord &&written) override { m_staged.emplace_back(i, std::move(written)); }
    void commit(PayRecordWriter &w) override
    {
        for (auto &[i, r] : m_staged) {
            w.takeIds(r);
            m_r[i] = std::move(r);
        }
        m_staged.clear();
    }

private:
    std::vector<PayRecord> &m_r;
    std::vector<std::pair<size_t, PayRecord>> m_staged;
};

class PackedRecords : public Records {
public:
    explicit PackedRecords(PackedPayRecords &records) : m_r(records) {}
    size_t size() const override { return m_r.size(); }
    QString salesno(size_t i) const override { return m_r.salesno(i); }
    void addAttendanceFields(size_t i, QStringList &fields) const override { m_r.addAttendanceFields(i, fields); }
    PayRecord copy(size_t i) const override { return m_r.at(i); }
    void stage(size_t i, PayRecord &&written) override { m_staged.push_back({i, m_r.packBeside(written), {}, 0, 0}); }
    bool writeStamped(size_t i, const PackedPayRecords::Stamp &stamp, PayRecordWriter &w, bool *refused) override
    {
        m_r.view(i, stamp, &m_view);
        *refused = !w.add(m_view);
        if (*refused)
            return false;
        m_staged.push_back({i, {}, stamp.tradeno, m_view.additions.size(), m_view.deductions.size()});
        return true;
    }
    void commit(PayRecordWriter &w) override
    {
        for (Staged &s : m_staged) {
            if (!s.number.isNull()) {
                const PayRecordWriter::Ids ids = w.takeIds(s.additions, s.deductions);
                m_stamp.tradeno = s.number;
                m_r.restamp(s.i, m_stamp, ids.recno, ids.additions, ids.deductions);
                continue;
            }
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
    struct Staged {
        size_t i;
        PackedPayRecords::Block block;   // a record made and packed again, or
        QString number;                  // one written straight with the stamp and this number
        size_t additions, deductions;    // ... and these lines kept
    };
    PackedPayRecords &m_r;
    std::vector<Staged> m_staged;
    PayRecordView m_view;
    PackedPayRecords::Stamp m_stamp;
};

QSet<QString> employeesOf(const Records &records)
{
    QSet<QString> out;
    for (size_t i = 0; i < records.size(); ++i)
        out.insert(records.salesno(i).trimmed());
    return out;
}

PayRunSaveResult saveRecords(db::Database &db, Records &records, const PayRunSave &save);

// What the save does to a calculated record without the premium step: its
// number (each its own), income year, documents blanked, zero premium lines
// left out.
PackedPayRecords::Stamp stampOf(const PayRunSave &save)
{
    PackedPayRecords::Stamp s;
    s.taxyear = save.taxyear.left(4);
    s.clearDocuments = true;
    if (save.premium.internalDeduction && !save.premium.premiumItem.isEmpty())
        s.dropZero = save.premium.premiumItem;
    return s;
}

// Deletes the records `numbers` with their lines.
bool deleteRecords(db::Database &db, const QStringList &numbers)
{
    for (qsizetype i = 0; i < numbers.size(); i += kInList) {
        const QStringList part = numbers.mid(i, kInList);
        QVariantList params;
        for (const QString &n : part)
            params << n;
        for (const char *t : {"PAYITEMA", "PAYITEMB", "PAY"})
            if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (%2)").arg(q(t), db::placeholders(part.size())), params))
                return false;
    }
    return true;
}

// The premium step of the records to be written: what it reads, once for
// them all, and its work on one record.
class PremiumStep {
public:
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
                const insurance::ItemFlag f = m_flags.of(l.sitemno);
                l.bonusmark = f.bonusmark ? 1 : 0;
                l.bossadd = f.bossadd ? 1 : 0;
                out->push_back({l.sitemno, l.price, f.bonusmark, f.bossadd});
            }
        const insurance::PremiumEmployee e = m_people.value(r.salesno.trimmed());
        const insurance::RecordPremium res = insurance::recordPremium(
            insurance::PremiumPlace::Run, m_save.premium, e, pr, m_sums.of(r.salesno.trimmed()), m_save.premiumEnd);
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
        if (res.line.kind != Kind::Keep)
            std::erase_if(r.deductions, [&](const PayRecordLine &l) { return db::sameItemCode(l.sitemno, res.line.sitemno); });
        if (res.line.kind == Kind::Set) {
            PayRecordLine l;
            l.sitemno = res.line.sitemno;
            l.saleprice = res.line.amount;
            l.tradeqty = Decimal(1);
            l.price = res.line.amount;
            const insurance::ItemFlag pf = m_flags.of(l.sitemno);
            l.bonusmark = pf.bonusmark ? 1 : 0;
            l.bossadd = pf.bossadd ? 1 : 0;
            r.deductions.push_back(l);
        }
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

PayRunSaveResult refused(const QString &zh, const QString &en)
{
    PayRunSaveResult r;
    r.status = PayRunSaveResult::Status::Refused;
    r.message = zh;
    r.messageEn = en;
    return r;
}

} // namespace

PayLock::PayLock(db::Database &db) : m_db(db), m_had(db.locks().holdsAny(QStringLiteral("PAY")))
{
    db::lockWithRetry([&] { return m_db.locks().tryLockFile(QStringLiteral("PAY")); },
                      QStringLiteral("S目前檔案被鎖定,請重試"), QStringLiteral("SThe current file is locked, please try again"));
}

PayLock::~PayLock()
{
    if (!m_had)
        m_db.locks().unlockAll(QStringLiteral("PAY"));
}

std::optional<std::vector<StoredPay>> existingPay(db::Database &db, const std::vector<PayRecord> &records,
                                                  const PayRunSave &save, QString *error)
{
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

QSet<QString> numbersOf(const std::vector<StoredPay> &stored)
{
    QSet<QString> out;
    for (const StoredPay &s : stored)
        out.insert(s.tradeno);
    return out;
}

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
    packed.setStamp(stampOf(save));
    return saveRecords(db, packed, save);
}

namespace {

PayRunSaveResult saveRecords(db::Database &db, Records &records, const PayRunSave &save)
{
    if (save.stopped)
        return refused(QStringLiteral("W計算未完成,不能存檔,請清除計算後重新計算"),
                       QStringLiteral("WThe calculation did not finish: clear it and calculate again before saving"));
    QString en;
    if (const QString why = premiumRefusal(save, &en); !why.isEmpty())
        return refused(why, en);
    PayRunSaveResult res;
    res.status = PayRunSaveResult::Status::Saved;
    if (records.size() == 0)
        return res;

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
    QSet<QString> replaced, paid;
    for (const StoredPay &s : *now) {
        replaced.insert(s.tradeno);
        paid.insert(s.salesno);
    }
    if (save.choice == ExistingChoice::Replace && !now->empty()) {
        if (!deleteRecords(db, QStringList(replaced.begin(), replaced.end())))
            return abort(db.lastError());
        res.replaced = int(now->size());
    }
    // The records to write. Each is made ready on a copy for its write, one at
    // a time, and takes its place once the save committed: a failure leaves
    // the run as it was.
    std::vector<size_t> index;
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
    auto prepare = [&](PayRecord &r, size_t k) {
        r.taxyear = taxyear;
        if (save.kind == RunKind::Calculated) {
            r.other1.clear();
            r.other2.clear();
        }
        else if (r.other1.trimmed().isEmpty())
            r.other1 = save.batchNo.trimmed();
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
            auto step = PremiumStep::load(db, employees, save, replaced, &err);
            if (!step)
                return abort(err);
            premium.emplace(std::move(*step));
        }
        QSet<QString> drawn;
        for (const QString &n : *numbers) {
            if (drawn.contains(cp950::trimRight(n)))
                return abort(QStringLiteral("薪資單號重複:") + n);
            drawn.insert(cp950::trimRight(n));
        }
        if (!numbersFree(db, drawn, &err))
            return abort(err);
        QStringList attendance;
        for (size_t i : index)
            records.addAttendanceFields(i, attendance);
        writer.emplace(db, attendance);
        // A calculated run without the premium step: written from the held records as they are.
        const bool stamped = !premium && save.kind == RunKind::Calculated;
        PackedPayRecords::Stamp stamp = stampOf(save);
        for (size_t k = 0; k < index.size(); ++k) {
            if (stamped) {
                stamp.tradeno = numbers->at(qsizetype(k));
                bool refused = false;
                if (records.writeStamped(index[k], stamp, *writer, &refused))
                    continue;
                if (refused)
                    return abort(writer->error());
            }
            PayRecord r = records.copy(index[k]);
            prepare(r, k);
            if (const auto [zh, en] = r.check(); !zh.isEmpty())
                return abort(zh);
            if (!writer->add(r))
                return abort(writer->error());
            records.stage(index[k], std::move(r));
        }
        if (!writer->finish())
            return abort(writer->error());
    }
    if (save.beforeCommit && !save.beforeCommit(db))
        return abort({});
    if (!db.commit())
        return failed(db.lastError());
    if (writer)
        records.commit(*writer);
    res.written = int(index.size());
    return res;
}

} // namespace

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

int deletePayMonth(db::Database &db, const QString &pmonth, const QDate &payday, QString *error)
{
    auto fail = [&] {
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
        if (v[1].toDate() == payday)
            numbers << cp950::trimRight(v[0].toString());
    }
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
