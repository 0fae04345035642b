#include "exchange/payexchange.h"

#include "database/catalogue.h"
#include "database/multirow.h"
#include "database/tabledef.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "payroll/payselection.h"
#include "runtime/cp950.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace qevra::exchange {

using db::Database;

namespace {

const QString kNotPayFile = QStringLiteral("S所選擇匯入的檔案,不是薪資資料檔,無法匯入");
const QString kPayTables[] = {QStringLiteral("PAY"), QStringLiteral("PAYITEMA"), QStringLiteral("PAYITEMB")};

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

} // namespace

QStringList payExchangeNames(const QDate &end, datetext::Mode mode)
{
    const QDate d = end.isValid() ? end : QDate::currentDate();
    return {exchangeFileName(d, 1, mode), exchangeFileName(d, 2, mode), exchangeFileName(d, 3, mode)};
}

ExchangeResult exportPay(Database &db, const PayExport &x, datetext::Mode mode)
{
    ExchangeResult result;
    const QString folderText = x.folder.trimmed();
    if (folderText.isEmpty()) {
        result.message = QStringLiteral("S請輸入匯出路徑");
        return result;
    }
    const QString folder = QDir::fromNativeSeparators(folderText);
    if (!QFileInfo(folder).isDir()) {
        result.message = QStringLiteral("W匯出路徑不存在:") + folderText;
        return result;
    }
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
        std::optional<db::Cursor> rows = db.query(sql, params, columnsOf(*def));
        if (!rows) {
            result.message = QStringLiteral("W") + db.lastError();
            return result;
        }
        if (!writeExchangeFile(*rows, QDir(folder).filePath(names[k]), result))
            return result;
    }
    result.ok = true;
    result.message = QStringLiteral("S匯出成功!");
    return result;
}

QString payTableOf(const QString &path)
{
    QString found;
    for (int k = 0; k < 3; ++k)
        if (path.contains(QStringLiteral("B%1.DBF").arg(k + 1))) {
            if (!found.isEmpty())
                return QStringLiteral("*");
            found = kPayTables[k];
        }
    return found;
}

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
    db::TableFileContents file;
    db::TableFileError readError;
    if (!db::readTableFile(QDir::fromNativeSeparators(path.trimmed()), &file, &readError)) {
        result.message = QStringLiteral("W") + readError.text();
        return result;
    }
    // Every column of the file is one of the table's, the key among them:
    // an employee exchange file of the same name is refused here.
    QStringList fields;             // table field of each file column
    for (const db::TableFileField &f : std::as_const(file.fields)) {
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

    // The keys here, read once.
    struct Local {
        qint64 recno;
        QString salesno;
    };
    QHash<QString, Local> local;
    {
        const QString sql = isLines(table)
            ? QStringLiteral("SELECT %1 AS rid, tradeno, salesno, sitemno, remark FROM %2")
            : QStringLiteral("SELECT %1 AS rid, tradeno, salesno, '' AS sitemno, '' AS remark FROM %2");
        auto c = db.query(sql.arg(Database::quote(QStringLiteral("_recno")), Database::quote(table)));
        if (!c) {
            result.message = QStringLiteral("S存檔不成功,請重存!");
            return result;
        }
        for (c->first(); !c->eof(); c->skip())
            local.insert(keyOf(table, c->text(u"tradeno"), c->text(u"sitemno"), c->text(u"remark")),
                         {c->value(u"rid").toLongLong(), cp950::trimRight(c->text(u"salesno"))});
    }

    QString answer = QStringLiteral("1");
    bool any = false;
    for (const db::TableFileRow &r : std::as_const(file.rows)) {
        if (r.deleted)
            continue;
        any = true;
        if (local.contains(fileKey(r))) {
            result.asked = true;
            answer = askDuplicate ? askDuplicate().trimmed() : QStringLiteral("3");
            break;
        }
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

    std::vector<QVariantList> adds;
    QHash<QString, size_t> addedAt;          // key -> index in adds (a later row of the same key wins)
    std::vector<db::RowUpdate> updates;
    QHash<qint64, size_t> updatedAt;
    QStringList loaded;                       // the record numbers loaded
    for (const db::TableFileRow &r : std::as_const(file.rows)) {
        if (r.deleted)
            continue;
        const QString key = fileKey(r);
        const auto here = local.constFind(key);
        if (here != local.constEnd()) {
            if (answer == u"2")
                continue;
            if (here->salesno != cp950::trimRight(cell(r, cSalesno))) {
                if (!result.refused.contains(key.section(u'\x1f', 0, 0)))
                    result.refused << key.section(u'\x1f', 0, 0);
                continue;
            }
            QVariantList values;
            for (const int c : setFrom)
                values << valueOf(r, c);
            if (const auto u = updatedAt.constFind(here->recno); u != updatedAt.constEnd()) {
                updates[*u].values = values;
            } else {
                updatedAt.insert(here->recno, updates.size());
                updates.push_back({here->recno, values});
            }
        } else {
            QVariantList values;
            for (const int c : addFrom)
                values << valueOf(r, c);
            if (const auto a = addedAt.constFind(key); a != addedAt.constEnd()) {
                adds[*a] = values;
            } else {
                addedAt.insert(key, adds.size());
                adds.push_back(values);
            }
        }
        if (!isLines(table))
            loaded << cell(r, cTradeno).trimmed();
    }

    bool ok = db.transaction();
    ok = ok && (adds.empty() || db::insertRows(db, def->name, addFields, adds));
    ok = ok && (updates.empty() || db::updateRows(db, def->name, setFields, updates));
    // The pay record counter past the highest number loaded of its form.
    if (ok && !loaded.isEmpty()) {
        static const QRegularExpression form(QStringLiteral("^([A-Za-z])(\\d{5})$"));
        auto seq = db.selectTable(u"SEQNO");
        ok = seq.has_value();
        if (ok) {
            seq->first();
            const QString current = seq->eof() ? QString() : seq->text(u"payseqno").trimmed();
            const auto cm = form.match(current);
            const QChar letter = cm.hasMatch() ? current.at(0) : QChar();
            // The highest loaded number of the counter's letter.
            QString top;
            for (const QString &n : std::as_const(loaded))
                if (form.match(n).hasMatch() && (letter.isNull() || n.at(0) == letter) && n.mid(1) > top.mid(1))
                    top = n;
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
        result.added = qint64(adds.size());
        result.replaced = qint64(updates.size());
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
