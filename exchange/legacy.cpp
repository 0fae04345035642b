/*
 * Converts table files of a legacy system into this database: employees with their departments and
 * standing items, monthly pay records, and a bonus list. Each conversion reads its file whole,
 * gathers the rows in memory, and writes them in one transaction that ends in a shared commit or
 * rollback. Employees go into an installation that has none yet, and their run creates the
 * departments that the pay conversion later looks up by name. A refusal before the transaction
 * returns with a message and nothing written.
 */
#include "exchange/legacy.h"

#include "database/docno.h"
#include "database/multirow.h"
#include "database/tablefile.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace qevra::exchange {

// Reads month, day and a two-digit year from fixed positions 0, 3 and 6, so the text must come
// untrimmed at the front. The characters between them are not checked. Text that is blank, shorter
// than eight characters or not numeric there gives an invalid date.
QDate legacyLeavingDate(const QString &text, const QDate &today)
{
    if (text.trimmed().isEmpty() || text.size() < 8)
        return {};
    bool okM = false, okD = false, okY = false;
    const int month = text.mid(0, 2).toInt(&okM), day = text.mid(3, 2).toInt(&okD), yy = text.mid(6, 2).toInt(&okY);
    if (!okM || !okD || !okY)
        return {};
    // The century turns on today's year: with today in 2024, "03/15/24" becomes 2024 and
    // "03/15/25" becomes 1925.
    const int year = yy <= today.year() % 100 ? 2000 + yy : 1900 + yy;
    // A month or day out of range, such as month 13, also ends as an invalid date.
    return QDate(year, month, day);
}

int legacyBloodType(const QString &text)
{
    // The match is exact after trimming, capitals included; any other text, blank too, gives 0.
    const QString t = text.trimmed();
    return t == u"A" ? 1 : t == u"B" ? 2 : t == u"O" ? 3 : t == u"AB" ? 4 : 0;
}

// Only a capital M gives 1; blank or unknown text counts as 2.
int legacySex(const QString &text) { return text.trimmed() == u"M" ? 1 : 2; }

namespace {

// A legacy file held in memory with an index from lower-case column name to position. The pointers
// that live() returns point into file.rows, so this object must outlive them and its rows must not
// be added to or removed meanwhile.
struct LegacyFile {
    db::TableFileContents file;
    QHash<QString, int> col;
    QVariant value(const db::TableFileRow &r, const char *name) const
    {
        // A column the file lacks looks up as -1, which is outside the list and yields an invalid
        // QVariant, so its text reads as empty instead of failing.
        return r.values.value(col.value(QString::fromLatin1(name), -1));
    }
    QString text(const db::TableFileRow &r, const char *name) const { return value(r, name).toString().trimmed(); }
    Decimal number(const db::TableFileRow &r, const char *name) const { return Decimal::fromVariant(value(r, name)); }
    std::vector<const db::TableFileRow *> live() const
    {
        std::vector<const db::TableFileRow *> out;
        for (const db::TableFileRow &r : file.rows)
            if (!r.deleted)
                out.push_back(&r);
        return out;
    }
    // The same in the order of less, rows alike in the file's order.
    template <class Less>
    std::vector<const db::TableFileRow *> live(Less less) const
    {
        std::vector<const db::TableFileRow *> out = live();
        // The stable sort is what keeps rows with equal keys in file order; the vector holds
        // pointers, so the rows themselves do not move.
        std::stable_sort(out.begin(), out.end(), less);
        return out;
    }
};

// Opens the file for all three conversions. On a blank path or a read error it leaves the message
// in result and returns nullopt, and the caller returns that result unchanged.
std::optional<LegacyFile> readLegacy(const QString &path, LegacyResult &result)
{
    if (path.trimmed().isEmpty()) {
        result.message = QStringLiteral("s請輸入新資料檔名");
        return std::nullopt;
    }
    LegacyFile f;
    db::TableFileError error;
    if (!db::readTableFile(QDir::fromNativeSeparators(path.trimmed()), &f.file, &error)) {
        result.message = QStringLiteral("W") + error.text();
        return std::nullopt;
    }
    // Names are lowered because value() is asked for lower-case names. Should a name occur twice,
    // the later column replaces the earlier one.
    for (qsizetype i = 0; i < f.file.fields.size(); ++i)
        f.col.insert(f.file.fields[i].name.toLower(), int(i));
    return f;
}

// The common end of each conversion: ok carries the outcome of all the writes, and the counts
// gathered in result reach the caller only once the commit has succeeded.
LegacyResult finish(db::Database &db, bool ok, LegacyResult result)
{
    if (ok && db.commit()) {
        result.ok = true;
        result.message = QStringLiteral("s資料換轉完成");
        return result;
    }
    // ok is also false when the transaction could not be started, and then there is nothing to
    // roll back.
    if (db.inTransaction())
        db.rollback();
    // A fresh result, so that counts set before a failed commit are not reported for rows that
    // were not kept.
    LegacyResult failed;
    failed.message = QStringLiteral("W資料轉換失敗,資料未變更:") + db.lastError();
    return failed;
}

} // namespace

// Checks that the target is empty, reads both files, numbers the departments, builds all rows in
// memory and only then writes. The SALES rows refer to department numbers and to bank 01, both of
// which are created in the same transaction.
LegacyResult convertLegacyEmployees(db::Database &db, const QString &legacyPath, const QString &saitempPath,
                                    const QDate &today)
{
    LegacyResult result;
    if (legacyPath.trimmed().isEmpty()) {
        result.message = QStringLiteral("s請輸入新資料檔名");
        return result;
    }
    for (const char *t : {"SALES", "DEPT", "BANK"}) {
        auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(t)));
        // A count that cannot be read refuses the run just as a count above zero does. The comma
        // puts the cursor on its first row before the value is taken.
        if (!c || (c->first(), c->value(0).toLongLong() != 0)) {
            result.message = QStringLiteral("W資料轉換只能轉入新的安裝,目前已有員工、部門或銀行資料,未轉換");
            return result;
        }
    }
    const std::optional<LegacyFile> legacy = readLegacy(legacyPath, result);
    if (!legacy)
        return result;
    const db::TableFileContents &file = legacy->file;
    auto value = [&](const db::TableFileRow &r, const char *name) { return legacy->value(r, name); };
    // Unlike LegacyFile::text, this uses cp950::trimRight alone, so the fields below that also
    // want leading blanks gone call trimmed() themselves.
    auto text = [&](const db::TableFileRow &r, const char *name) { return cp950::trimRight(value(r, name).toString()); };
    auto number = [&](const db::TableFileRow &r, const char *name) { return legacy->number(r, name); };

    db::TableFileError error;

    db::TableFileContents templ;
    // The item template is optional: with no path or no such file, templ stays empty and no SAITEM
    // rows arise. A template that exists but cannot be read stops the run.
    if (!saitempPath.isEmpty() && QFileInfo::exists(saitempPath) && !db::readTableFile(saitempPath, &templ, &error)) {
        result.message = QStringLiteral("W") + error.text();
        return result;
    }

    // Departments: the distinct names in ascending order, numbered 0001 on.
    QMap<QString, QString> depts;   // first 20 characters -> number
    QStringList names;
    for (const db::TableFileRow &r : std::as_const(file.rows))
        if (!r.deleted)
            names << text(r, "dep");
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return cp950::compare(a, b) < 0; });

    std::vector<QVariantList> deptRows;
    for (const QString &n : std::as_const(names)) {
        // Names are cut before the lookup, so two long names with the same first 20 characters
        // share one department. An employee without a department contributes the empty name, which
        // is numbered like the others.
        const QString name = cp950::left(n, 20);
        if (depts.contains(name))
            continue;
        // The number comes from the departments already stored, so skipped duplicates leave no
        // gap: with two stored, the next new name gets 0003.
        const QString no = QStringLiteral("%1").arg(depts.size() + 1, 4, 10, QLatin1Char('0'));
        depts.insert(name, no);
        deptRows.push_back({no, name});
    }
    // The rows of every table gathered first, then written in multi-row inserts.
    std::vector<QVariantMap> salesRows, itemRows;
    for (const db::TableFileRow &r : std::as_const(file.rows)) {
        if (r.deleted)
            continue;
        const QString no = text(r, "emp_id");
        QDate start = value(r, "d_in").toDate();
        // A start date in 1900 moves to the same day in 2000, so 1900-05-03 becomes 2000-05-03.
        // 1900 had no 29 February, so the moved date always exists.
        if (start.isValid() && start.year() == 1900)
            start = QDate(2000, start.month(), start.day());
        const Decimal p1 = number(r, "be_sup1"), p2 = number(r, "be_sup2");
        const QString a1 = text(r, "acno1").trimmed(), a2 = text(r, "acno2").trimmed();
        // The department is looked up with the same 20-character cut used to store it; without the
        // cut a longer name would not be found. The leaving date is passed as raw text because its
        // parser counts positions.
        QVariantMap v{{QStringLiteral("salesno"), no},
                      {QStringLiteral("salesname"), text(r, "chn_name").trimmed()},
                      {QStringLiteral("esalesname"), text(r, "eng_name").trimmed()},
                      {QStringLiteral("posin"), text(r, "pos_c")},
                      {QStringLiteral("eposin"), text(r, "pos")},
                      {QStringLiteral("birthdate"), value(r, "d_birth").toDate()},
                      {QStringLiteral("idno"), text(r, "id_no")},
                      {QStringLiteral("incardno"), text(r, "card_no")},
                      {QStringLiteral("sex"), QVariant::fromValue(Decimal(legacySex(text(r, "sex"))))},
                      {QStringLiteral("bloodtype"), QVariant::fromValue(Decimal(legacyBloodType(text(r, "blood"))))},
                      {QStringLiteral("tel"), text(r, "tel1").trimmed()},
                      {QStringLiteral("bbcall"), text(r, "per_tel1").trimmed()},
                      {QStringLiteral("add1"), text(r, "per_addr")},
                      {QStringLiteral("add2"), text(r, "addr")},
                      {QStringLiteral("startdate"), start},
                      {QStringLiteral("leftdate"), legacyLeavingDate(value(r, "d_res").toString(), today)},
                      {QStringLiteral("account"), a1 + u'-' + a2},
                      {QStringLiteral("people1"), QVariant::fromValue(p1)},
                      {QStringLiteral("people2"), QVariant::fromValue(p2)},
                      {QStringLiteral("fam"), QVariant::fromValue(p1 + p2)},
                      {QStringLiteral("remark"), text(r, "note")},
                      {QStringLiteral("deptno"), depts.value(cp950::left(text(r, "dep"), 20))},
                      {QStringLiteral("datadate"), today},
                      {QStringLiteral("bankno"), QStringLiteral("01")},
                      {QStringLiteral("salarytype"), QVariant::fromValue(Decimal(1))}};
        salesRows.push_back(std::move(v));
        // Each employee gets a full copy of the template: 3 employees and 5 live template rows
        // make 15 item rows.
        for (const db::TableFileRow &t : std::as_const(templ.rows)) {
            if (t.deleted)
                continue;
            QVariantMap item;
            for (qsizetype c = 0; c < templ.fields.size(); ++c)
                item.insert(templ.fields[c].name.toLower(), t.values.value(c));
            // These three must follow the column copy: inserting into the map replaces whatever
            // employee number, date and price the template row carried.
            item.insert(QStringLiteral("salesno"), no);
            item.insert(QStringLiteral("datadate"), today);
            item.insert(QStringLiteral("payprice"), QVariant::fromValue(Decimal()));
            itemRows.push_back(std::move(item));
        }
    }
    // Everything above only reads, so the transaction covers just the writes. Each step is joined
    // with &&, so after a failure no later insert runs.
    bool ok = db.transaction();
    ok = ok && db::insertRows(db, u"DEPT", {QStringLiteral("deptno"), QStringLiteral("deptname")}, deptRows);
    // This is the bank that the bankno of every SALES row built above names.
    ok = ok && db.insertRow(u"BANK", {{QStringLiteral("bankno"), QStringLiteral("01")},
                                      {QStringLiteral("bankname"), QStringLiteral("世華銀行")}}) != 0;
    ok = ok && db::insertRows(db, u"SALES", salesRows) && db::insertRows(db, u"SAITEM", itemRows);
    if (ok) {
        result.departments = int(deptRows.size());
        result.employees = int(salesRows.size());
        result.items = int(itemRows.size());
        const std::optional<QString> no = db::getbotnoFloor(db, u"SEQNO", u"payexseqno", getmark(394, 1), u"1",
                                                             u"PAYEX", u"tradeno");
        // The nine marks and their order are the same as in the add and ded arrays of
        // convertLegacyPay. A change in one place needs the same change in the other, or the
        // converted pay lines will not fit this row.
        ok = no.has_value()
             && db.insertRow(u"PAYEX", {{QStringLiteral("tradeno"), *no},
                                        {QStringLiteral("noa1"), getmark(290, 3)}, {QStringLiteral("noa2"), getmark(371, 3)},
                                        {QStringLiteral("noa3"), getmark(374, 3)}, {QStringLiteral("noa4"), getmark(302, 3)},
                                        {QStringLiteral("nob1"), getmark(359, 3)}, {QStringLiteral("nob2"), getmark(353, 3)},
                                        {QStringLiteral("nob3"), getmark(356, 3)}, {QStringLiteral("nob4"), getmark(368, 3)},
                                        {QStringLiteral("nob5"), getmark(350, 3)}}) != 0;
    }
    return finish(db, ok, result);
}


// Turns each live row into one PAY record with four PAYITEMA lines and five PAYITEMB lines. The
// checks for months already paid run over the whole file before the transaction starts, so a
// refusal writes nothing.
LegacyResult convertLegacyPay(db::Database &db, const QString &legacyPath, bool taiwanEra)
{
    LegacyResult result;
    const std::optional<LegacyFile> f = readLegacy(legacyPath, result);
    if (!f)
        return result;
    // In year, month and employee order, sorted here (no index file beside the legacy file).
    const std::vector<const db::TableFileRow *> rows = f->live([&](const db::TableFileRow *a, const db::TableFileRow *b) {
        const auto ka = std::make_tuple(f->number(*a, "year").toLongLong(), f->number(*a, "month").toLongLong());
        const auto kb = std::make_tuple(f->number(*b, "year").toLongLong(), f->number(*b, "month").toLongLong());
        // Year and month compare as numbers, so month 10 sorts after month 9; the employee number
        // decides only within the same month.
        if (ka != kb)
            return ka < kb;
        return cp950::compare(f->text(*a, "emp_id"), f->text(*b, "emp_id")) < 0;
    });
    QHash<QString, QString> deptOf;
    if (auto c = db.query(QStringLiteral("SELECT deptno, deptname FROM \"DEPT\""))) {
        for (c->first(); !c->eof(); c->skip()) {
            const QString name = cp950::trimRight(c->value(1).toString());
            // Where several departments share a name, the first one read keeps it.
            if (!deptOf.contains(name))
                deptOf.insert(name, cp950::trimRight(c->value(0).toString()));
        }
    } else {
        result.message = QStringLiteral("W") + db.lastError();
        return result;
    }
    // A month of an employee already paid here refuses the run: a rerun never doubles a record.
    QSet<QString> paid;
    if (auto c = db.query(QStringLiteral("SELECT salesno, pmonth FROM \"PAY\""))) {
        // The bar between number and month keeps the two parts apart, so different pairs cannot
        // run together into the same key.
        for (c->first(); !c->eof(); c->skip())
            paid.insert(cp950::trimRight(c->value(0).toString()) + u'|' + cp950::trimRight(c->value(1).toString()));
    }
    // Builds the six-digit month that is both compared with PAY and stored there, so the two uses
    // must stay the same. March 1999 gives 199903, or 008803 in the Taiwan era, since 1999 - 1911
    // = 88.
    auto monthKey = [&](const db::TableFileRow &r) {
        const int year = int(f->number(r, "year").toLongLong()), month = int(f->number(r, "month").toLongLong());
        return QStringLiteral("%1%2").arg(taiwanEra ? year - 1911 : year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    };
    for (const db::TableFileRow *r : rows)
        if (paid.contains(f->text(*r, "emp_id") + u'|' + monthKey(*r))) {
            result.message = QStringLiteral("W員工 %1 在 %2 已有薪資資料,未轉換").arg(f->text(*r, "emp_id"), monthKey(*r));
            return result;
        }
    // The item numbers run parallel to the amounts a and b in the loop below: add[0] belongs to
    // base, ded[0] to tax, and so on. Reordering one list alone would book amounts under wrong
    // items.
    const QString add[4] = {getmark(290, 3), getmark(371, 3), getmark(374, 3), getmark(302, 3)};
    const QString ded[5] = {getmark(359, 3), getmark(353, 3), getmark(356, 3), getmark(368, 3), getmark(350, 3)};
    bool ok = db.transaction();
    std::optional<QStringList> numbers = ok ? db::takeNumbersFloor(db, u"SEQNO", u"payseqno", db::numberPrefix(getmark(362, 1)),
                                                                   int(rows.size()), u"PAY", u"tradeno")
                                            : std::nullopt;
    // One number for each row is required here, which is what makes numbers->at(i) valid in the
    // loop. A file without live rows needs no numbers and passes.
    ok = ok && (rows.empty() || (numbers && numbers->size() == qsizetype(rows.size())));
    // The records and their lines gathered, then written in multi-row inserts.
    std::vector<QVariantList> payRows, addRows, dedRows;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const db::TableFileRow &r = *rows[i];
        const int year = int(f->number(r, "year").toLongLong()), month = int(f->number(r, "month").toLongLong());
        const QString tradeno = numbers->at(qsizetype(i));
        const QString pmonth = monthKey(r);
        // The date is the first of the month in the file's own year; the era setting changes only
        // pmonth.
        const QDate date(year, month, 1);
        const QString salesno = f->text(r, "emp_id"), dep = f->text(r, "dep");
        const Decimal a[4] = {f->number(r, "base"), f->number(r, "house"), f->number(r, "other"), f->number(r, "ot")};
        const Decimal b[5] = {f->number(r, "tax"), f->number(r, "ins1"), f->number(r, "ins2"), f->number(r, "advance"),
                              f->number(r, "other_d")};
        Decimal sumA, sumB;
        for (const Decimal &d : a)
            sumA = sumA + d;
        for (const Decimal &d : b)
            sumB = sumB + d;
        // The net pay is taken from the file, not worked out from the two sums, and goes into both
        // tamount and amount.
        const Decimal net = f->number(r, "sign_amt");
        payRows.push_back({tradeno, date, pmonth, salesno, deptOf.value(dep), dep, QVariant::fromValue(sumA),
                           QVariant::fromValue(sumB), QVariant::fromValue(net), QVariant::fromValue(net)});
        // The quantity is 1, so the unit price and the line price are the same amount.
        auto line = [&](const QString &item, const Decimal &amount) {
            return QVariantList{tradeno, date, salesno, item, QVariant::fromValue(Decimal(1)), QVariant::fromValue(amount),
                                QVariant::fromValue(amount), QStringLiteral("月")};
        };
        // Zero amounts get a line too, so 100 records give 400 rows here and 500 deduction rows.
        for (int k = 0; k < 4; ++k)
            addRows.push_back(line(add[k], a[k]));
        for (int k = 0; k < 5; ++k)
            dedRows.push_back(line(ded[k], b[k]));
    }
    // Values are matched to names by position: this list must keep the order in which payRows is
    // filled, and lineFields that of the line lambda.
    const QStringList payFields{QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("pmonth"),
                                QStringLiteral("salesno"), QStringLiteral("deptno"),    QStringLiteral("deptname"),
                                QStringLiteral("amounta"), QStringLiteral("amountb"),   QStringLiteral("tamount"),
                                QStringLiteral("amount")};
    const QStringList lineFields{QStringLiteral("tradeno"),  QStringLiteral("tradedate"), QStringLiteral("salesno"),
                                 QStringLiteral("sitemno"),  QStringLiteral("tradeqty"),  QStringLiteral("saleprice"),
                                 QStringLiteral("price"),    QStringLiteral("unit")};
    ok = ok && db::insertRows(db, u"PAY", payFields, payRows) && db::insertRows(db, u"PAYITEMA", lineFields, addRows)
         && db::insertRows(db, u"PAYITEMB", lineFields, dedRows);
    // Counts pay records, so an employee with three months in the file counts three times.
    if (ok)
        result.employees = int(payRows.size());
    return finish(db, ok, result);
}

// Puts the whole file under a single WKPAY header: one number is taken, and each live row becomes
// a WKPITEM row that carries it, in employee order.
LegacyResult convertLegacyBonus(db::Database &db, const QString &legacyPath)
{
    LegacyResult result;
    const std::optional<LegacyFile> f = readLegacy(legacyPath, result);
    if (!f)
        return result;
    const std::vector<const db::TableFileRow *> rows = f->live([&](const db::TableFileRow *a, const db::TableFileRow *b) {
        return cp950::compare(f->text(*a, "emp_id"), f->text(*b, "emp_id")) < 0;
    });
    // The header and all items share this fixed date; no date is read from the file.
    const QDate date(2000, 1, 20);
    bool ok = db.transaction();
    const std::optional<QString> no = ok ? db::getbotnoFloor(db, u"SEQNO", u"wkpayseqno", getmark(364, 1), u"1",
                                                             u"WKPAY", u"tradeno")
                                              : std::nullopt;
    // When the transaction did not start, no is empty, so assigning ok afresh still gives false.
    ok = no && db.insertRow(u"WKPAY", {{QStringLiteral("tradeno"), *no}, {QStringLiteral("datadate"), date},
                                       {QStringLiteral("givetype"), QVariant::fromValue(Decimal(2))}}) != 0;
    std::vector<QVariantList> items;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        const db::TableFileRow &r = *rows[i];
        // The number can be dereferenced because the loop runs only while ok is true, which
        // requires no to hold a value. The order of the values must match the field list of the
        // insert below.
        items.push_back({*no, date, f->text(r, "emp_id"), QStringLiteral("A22"), QVariant::fromValue(f->number(r, "total2")),
                         QVariant::fromValue(f->number(r, "tax")), QStringLiteral("50")});
    }
    ok = ok && db::insertRows(db, u"WKPITEM",
                              {QStringLiteral("tradeno"), QStringLiteral("datadate"), QStringLiteral("salesno"),
                               QStringLiteral("sitemno"), QStringLiteral("payprice"), QStringLiteral("tax"), QStringLiteral("fmt")},
                              items);
    if (ok)
        result.employees = int(items.size());
    return finish(db, ok, result);
}

} // namespace qevra::exchange
