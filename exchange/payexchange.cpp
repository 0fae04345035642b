#include "exchange/payexchange.h"

#include "database/catalogue.h"
#include "database/multirow.h"
#include "database/rowreader.h"
#include "database/rowwriter.h"
#include "database/tabledef.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "payroll/payselection.h"
#include "runtime/cp950.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>


namespace qevra::exchange {

using db::Database;

namespace {

const QString kNotPayFile = QStringLiteral("S所選擇匯入的檔案,不是薪資資料檔,無法匯入");
const QStringList kPayTables{QStringLiteral("PAY"), QStringLiteral("PAYITEMA"), QStringLiteral("PAYITEMB")};

QList<db::Column> columnsOf(const db::TableDef &def)
{
    QList<db::Column> out;
    for (const auto &f : def.fields)
        out << f;
    return out;
}

QString fieldList(const db::TableDef &def, const QString &qualifier)
{
    QStringList out;
    for (const auto &f : def.fields)
        out << qualifier + u'.' + Database::quote(f.name);
    return out.join(u", ");
}

bool isLines(const QString &table) { return table != u"PAY"; }

QString keyOf(const QString &table, const QString &tradeno, const QString &sitemno, const QString &remark)
{
    if (!isLines(table))
        return cp950::trimRight(tradeno);
    return cp950::trimRight(tradeno) + u'\x1f' + cp950::trimRight(sitemno) + u'\x1f' + remark.trimmed();
}


// A pay record number of the counter's form: a letter and five digits.
const QRegularExpression &numberForm()
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z])(\\d{5})$"));
    return form;
}

// The highest record numbers of the counter's form among those loaded: the
// first of the highest of any letter, and the highest of each letter.
struct TopNumber {
    bool loaded = false;   // any number at all, of the form or not
    QString any;
    QHash<QChar, QString> byLetter;
    void take(const QString &n)
    {
        loaded = true;
        if (!numberForm().match(n).hasMatch())
            return;
        if (n.mid(1) > any.mid(1))
            any = n;
        QString &letter = byLetter[n.at(0)];
        if (n.mid(1) > letter.mid(1))
            letter = n;
    }
};

// Keys seen, in a filter of a fixed size whatever the number of keys: a key
// not seen before is told so surely, one seen may be told wrongly for a few,
// which the caller then checks exactly.
class SeenKeys {
public:
    // Marks the key: true when it may have been marked before.
    bool mark(const QString &key)
    {
        const quint64 h = quint64(qHash(key, size_t(0x9e3779b97f4a7c15ull)));
        const quint64 h1 = h & 0xffffffffu, h2 = (h >> 32) | 1;
        bool seen = true;
        for (quint64 k = 0; k < kProbes; ++k) {
            const quint64 bit = (h1 + k * h2) & (kBits - 1);
            quint64 &word = m_bits[size_t(bit >> 6)];
            const quint64 mask = quint64(1) << (bit & 63);
            if (!(word & mask)) {
                seen = false;
                word |= mask;
            }
        }
        return seen;
    }

private:
    static constexpr quint64 kBits = quint64(1) << 25;   // 4 MB
    static constexpr quint64 kProbes = 3;
    std::vector<quint64> m_bits = std::vector<quint64>(size_t(kBits / 64));
};

} // namespace

QStringList payExchangeNames(const QDate &end, datetext::Mode mode)
{
    const QDate d = end.isValid() ? end : QDate::currentDate();
    return {exchangeFileName(d, 1, mode), exchangeFileName(d, 2, mode), exchangeFileName(d, 3, mode)};
}

ExchangeResult exportPay(Database &db, const PayExport &x, datetext::Mode mode)
{
    ExchangeResult result;
    const std::optional<QString> into = exportFolder(x.folder, QStringLiteral("S請輸入匯出路徑"), result);
    if (!into)
        return result;
    const QString &folder = *into;
    // The records' condition, shared by the three reads.
    const auto payDef = db.tableDef(u"PAY");
    if (!payDef) {
        result.message = QStringLiteral("W PAY");
        return result;
    }
    QStringList where;
    QVariantList params;
    if (x.from.isValid()) {
        where << QStringLiteral("p.tradedate >= ?");
        params << x.from.toString(QStringLiteral("yyyyMMdd"));
    }
    if (x.to.isValid()) {
        where << QStringLiteral("p.tradedate <= ?");
        params << x.to.toString(QStringLiteral("yyyyMMdd"));
    }
    where << payroll::keyRange(db, payDef->fields.at(payDef->indexOf(u"pmonth")), QStringLiteral("p"), x.monthFrom.left(8),
                               x.monthTo.left(8), &params)
          << payroll::keyRange(db, payDef->fields.at(payDef->indexOf(u"salesno")), QStringLiteral("p"),
                               x.salesFrom.left(10), x.salesTo.left(10), &params);
    const QString condition = where.join(QStringLiteral(" AND "));

    const QStringList names = payExchangeNames(x.to, mode);
    for (int k = 0; k < 3; ++k) {
        const QString &table = kPayTables[k];
        const auto def = db.tableDef(table);
        if (!def) {
            result.message = QStringLiteral("W") + table;
            return result;
        }
        const QString sql = k == 0
            ? QStringLiteral("SELECT %1 FROM %2 p WHERE %3 ORDER BY p.%4")
                  .arg(fieldList(*def, QStringLiteral("p")), Database::quote(table), condition, Database::quote(QStringLiteral("_recno")))
            : QStringLiteral("SELECT %1 FROM %2 i WHERE i.tradeno IN (SELECT p.tradeno FROM %3 p WHERE %4) ORDER BY i.%5")
                  .arg(fieldList(*def, QStringLiteral("i")), Database::quote(table), Database::quote(QStringLiteral("PAY")),
                       condition, Database::quote(QStringLiteral("_recno")));
        if (!writeExchangeFile(db, sql, params, columnsOf(*def), QDir(folder).filePath(names[k]), result))
            return result;
    }
    result.ok = true;
    result.message = QStringLiteral("S匯出成功!");
    return result;
}

QString payTableOf(const QString &path) { return exchangeTableOf(path, kPayTables); }

const QStringList &carriedPayFields(const QString &table)
{
    static const QStringList pay = QStringLiteral(
        "tradeno tradedate pmonth lmonth1 lmonth2 lmonth3 paytype salesno deptno deptname awkday bwkday cwkday dwkday "
        "ewkday fwkday dayoff ot1h ot2h ot3h ot4h latert earlyt sday eday dday hday fday spday maday pday dother1 dother2 "
        "amounta amountb amount tax tamount").split(u' ');
    static const QStringList a = QStringLiteral(
        "tradeno tradedate pmonth salesno sitemno tradeqty saleprice unit price remark amounta amount tax tamount rem rem1 "
        "btradeqty bsaleprice bunit").split(u' ');
    static const QStringList b = QStringLiteral(
        "tradeno tradedate pmonth salesno sitemno tradeqty saleprice unit price remark amountb amount tax tamount").split(u' ');
    return table == u"PAY" ? pay : table == u"PAYITEMA" ? a : b;
}

PayImportResult importPayFile(Database &db, const QString &path, const std::function<QString()> &askDuplicate)
{
    PayImportResult result;
    const QString table = payTableOf(path);
    if (table.isEmpty()) {
        result.message = kNotPayFile;
        return result;
    }
    if (table == u"*")
        return result;
    const auto def = db.tableDef(table);
    if (!def) {
        result.message = QStringLiteral("W") + table;
        return result;
    }
    // The file is read as it is used, never held whole: once for its keys,
    // then the rows written by their place in it.
    db::TableFileReader file;
    if (!file.open(QDir::fromNativeSeparators(path.trimmed()))) {
        result.message = QStringLiteral("W") + file.error().text();
        return result;
    }
    // Every column of the file is one of the table's, the key among them:
    // an employee exchange file of the same name is refused here.
    QStringList fields;             // table field of each file column
    for (const db::TableFileField &f : file.fields()) {
        QString name;
        for (const auto &d : def->fields)
            if (db::tableFileNameMatches(f.name, d.name))
                name = d.name;
        if (name.isEmpty()) {
            result.message = kNotPayFile;
            return result;
        }
        fields << name;
    }
    const int cTradeno = int(fields.indexOf(QStringLiteral("tradeno")));
    const int cSalesno = int(fields.indexOf(QStringLiteral("salesno")));
    const int cSitemno = int(fields.indexOf(QStringLiteral("sitemno")));
    const int cRemark = int(fields.indexOf(QStringLiteral("remark")));
    if (cTradeno < 0 || cSalesno < 0 || (isLines(table) && (cSitemno < 0 || cRemark < 0))) {
        result.message = kNotPayFile;
        return result;
    }
    auto cell = [](const db::TableFileRow &r, int c) { return c < 0 ? QString() : r.values.value(c).toString(); };
    auto fileKey = [&](const db::TableFileRow &r) {
        return keyOf(table, cell(r, cTradeno), cell(r, cSitemno), cell(r, cRemark));
    };

    // The keys here, read once, with the last row of the file that replaces each.
    struct Local {
        qint64 recno;
        QString salesno;
        qint64 last = -1;
    };
    QHash<QString, Local> local;
    {
        const QString sql = isLines(table)
            ? QStringLiteral("SELECT %1 AS rid, tradeno, salesno, sitemno, remark FROM %2")
            : QStringLiteral("SELECT %1 AS rid, tradeno, salesno, '' AS sitemno, '' AS remark FROM %2");
        db::Column rid;
        rid.name = QStringLiteral("rid");
        rid.type = db::FieldType::Numeric;
        rid.width = 20;
        db::Column text;
        text.type = db::FieldType::Memo;
        QList<db::Column> cols{rid};
        for (const char *n : {"tradeno", "salesno", "sitemno", "remark"}) {
            text.name = QString::fromLatin1(n);
            cols << text;
        }
        db::RowReader c(db, sql.arg(Database::quote(QStringLiteral("_recno")), Database::quote(table)), {}, cols);
        while (c.next())
            local.insert(keyOf(table, c.text(1), c.text(3), c.text(4)),
                         {c.number(0).toLongLong(), cp950::trimRight(c.text(2))});
        if (!c.ok()) {
            result.message = QStringLiteral("S存檔不成功,請重存!");
            return result;
        }
    }

    // One pass over the file, for either answer. A key here asks the
    // question; of the rows of one key the last one's values count (of a key
    // here, the last of the same employee). Rows added go in the order their
    // keys first come. Held: two marks a row and a filter of a fixed size;
    // the rows are read again where they are written.
    const size_t rowCount = size_t(file.rowCount());
    std::vector<bool> addAt(rowCount), setAt(rowCount);   // the row of an added key, of a replaced one
    QSet<QString> maybe;                                   // new keys perhaps given twice
    bool any = false, duplicate = false;
    qint64 adds = 0, updates = 0;
    QStringList refused;                                   // numbers here of another employee
    TopNumber topNew, topHere;                             // of the record numbers added, replaced
    {
        SeenKeys seen;
        db::TableFileRow r;
        for (qint64 i = 0; file.next(&r); ++i) {
            if (r.deleted)
                continue;
            any = true;
            const QString key = fileKey(r);
            const auto here = local.find(key);
            if (here != local.end()) {
                duplicate = true;
                if (here->salesno != cp950::trimRight(cell(r, cSalesno))) {
                    if (!refused.contains(key.section(u'\x1f', 0, 0)))
                        refused << key.section(u'\x1f', 0, 0);
                    continue;
                }
                if (here->last < 0)
                    ++updates;
                else
                    setAt[size_t(here->last)] = false;
                here->last = i;
                setAt[size_t(i)] = true;
                if (!isLines(table))
                    topHere.take(cell(r, cTradeno).trimmed());
            } else {
                addAt[size_t(i)] = true;
                ++adds;
                if (seen.mark(key))
                    maybe.insert(key);
                if (!isLines(table))
                    topNew.take(cell(r, cTradeno).trimmed());
            }
        }
        if (!file.error().isEmpty()) {
            result.message = QStringLiteral("W") + file.error().text();
            return result;
        }
    }
    // The new keys perhaps given twice, read again: each is added by its
    // first row with the values of its last.
    QHash<qint64, qint64> lastOf;                          // first row of a key given again: its last
    if (!maybe.isEmpty()) {
        QHash<QString, qint64> firstOf;
        db::TableFileRow r;
        for (size_t i = 0; i < rowCount; ++i) {
            if (!addAt[i])
                continue;
            if (!file.read(qint64(i), &r)) {
                result.message = QStringLiteral("W") + file.error().text();
                return result;
            }
            const QString key = fileKey(r);
            if (!maybe.contains(key))
                continue;
            const auto first = firstOf.constFind(key);
            if (first == firstOf.cend()) {
                firstOf.insert(key, qint64(i));
                continue;
            }
            addAt[i] = false;
            --adds;
            lastOf.insert(*first, qint64(i));
        }
    }
    QString answer = QStringLiteral("1");
    if (duplicate) {
        result.asked = true;
        answer = askDuplicate ? askDuplicate().trimmed() : QStringLiteral("3");
    }
    if (!any || answer == u"3" || (answer != u"1" && answer != u"2"))
        return result;

    // Rows added carry every column of the file; rows replaced the carried ones.
    QStringList addFields;
    std::vector<int> addFrom;
    for (int c = 0; c < fields.size(); ++c) {
        const qsizetype at = addFields.indexOf(fields[c]);
        if (at >= 0) {
            addFrom[size_t(at)] = c;
            continue;
        }
        addFields << fields[c];
        addFrom.push_back(c);
    }
    QStringList setFields;
    std::vector<int> setFrom;
    for (const QString &f : carriedPayFields(table)) {
        const qsizetype at = addFields.indexOf(f);
        if (at >= 0) {
            setFields << f;
            setFrom.push_back(addFrom[size_t(at)]);
        }
    }
    auto valueOf = [&](const db::TableFileRow &r, int c) -> QVariant {
        QVariant v = r.values.value(c);
        if (isLines(table) && c == cRemark)
            v = v.toString().trimmed();
        return v;
    };

    // What the answer does: "2" leaves the keys here as they are.
    const bool replace = answer == u"1";
    if (!replace)
        updates = 0;
    else
        result.refused = refused;
    auto writeAdds = [&] {
        QList<db::Column> cols;
        for (const QString &f : addFields)
            cols << def->fields.at(def->indexOf(f));
        db::RowWriter w(db, def->name, cols, false);
        db::TableFileRow r;
        for (size_t i = 0; i < rowCount; ++i) {
            if (!addAt[i])
                continue;
            if (!file.read(lastOf.value(qint64(i), qint64(i)), &r))
                return false;
            for (const int c : addFrom)
                w.value(valueOf(r, c));
            if (!w.endRow())
                break;
        }
        if (!w.finish()) {
            db.setError(w.error());
            return false;
        }
        return true;
    };
    auto writeUpdates = [&] {
        db::TableFileRow r;
        size_t at = 0;
        return db::updateRows(db, def->name, setFields, size_t(updates), [&](size_t, db::RowUpdate &u) {
            while (at < rowCount && !setAt[at])
                ++at;
            if (at >= rowCount || !file.read(qint64(at++), &r))
                return false;
            u.recno = local.value(fileKey(r)).recno;
            u.values.clear();
            for (const int c : setFrom)
                u.values << valueOf(r, c);
            return true;
        });
    };

    bool ok = db.transaction();
    ok = ok && (adds == 0 || writeAdds());
    ok = ok && (updates == 0 || writeUpdates());
    // The pay record counter past the highest number loaded of its form.
    if (ok && (topNew.loaded || (replace && topHere.loaded))) {
        auto seq = db.selectTable(u"SEQNO");
        ok = seq.has_value();
        if (ok) {
            seq->first();
            const QString current = seq->eof() ? QString() : seq->text(u"payseqno").trimmed();
            const auto cm = numberForm().match(current);
            // The highest loaded number of the counter's letter (the first
            // of the highest of any letter when the counter has no form).
            QString top = cm.hasMatch() ? topNew.byLetter.value(current.at(0)) : topNew.any;
            if (replace) {
                const QString &other = cm.hasMatch() ? topHere.byLetter.value(current.at(0)) : topHere.any;
                if (other.mid(1) > top.mid(1))
                    top = other;
            }
            if (!top.isEmpty() && (!cm.hasMatch() || top.mid(1).toInt() > current.mid(1).toInt())) {
                if (seq->eof())
                    ok = db.insertRow(u"SEQNO", {{QStringLiteral("payseqno"), top}}) > 0;
                else
                    ok = db.updateRow(u"SEQNO", seq->recno(), {{QStringLiteral("payseqno"), top}});
            }
        }
    }
    if (ok && db.commit()) {
        result.ok = true;
        result.added = adds;
        result.replaced = updates;
        result.rows = result.added + result.replaced;
        result.files << path;
        result.message = QStringLiteral("S匯入存檔成功!");
        if (!result.refused.isEmpty())
            result.message += QStringLiteral("\n下列單號在本系統屬於其他員工,未取代:") + result.refused.join(u", ");
        return result;
    }
    if (db.inTransaction())
        db.rollback();
    result.added = result.replaced = result.rows = 0;
    result.message = QStringLiteral("S存檔不成功,請重存!");
    return result;
}

} // namespace qevra::exchange
