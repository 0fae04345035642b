/*
 * Finds out which allowance-document lines have already been paid by pay records. Loading turns
 * PAYDOC rows into a list of paying records per employee, document and item, and older PAY records
 * into entries covering a whole document. A matcher then hands those payments out one by one while
 * the caller walks the document's lines in order. The matcher keeps only a pointer to the loaded
 * data, which must outlive it, and its own counts, so a new matcher starts from the first payment
 * again. The WKPITEM search at the end uses both to list the lines that went into pay.
 */
#include "database/paidlines.h"

#include "database/database.h"
#include "database/placeholders.h"
#include "runtime/cp950.h"

#include <functional>

namespace qevra::db {
namespace {

// Most values bound in one statement; 1200 values run as three statements of 500, 500 and 200.
constexpr qsizetype kInList = 500;

QString q(const char *t) { return Database::quote(QString::fromLatin1(t)); }
QString rtrim(const QString &s) { return cp950::trimRight(s); }

// Returns false in every case, so a callback can report and stop in one statement. error may be
// null.
bool failed(Database &db, QString *error, const QString &table)
{
    if (error)
        *error = table + QStringLiteral(": ") + db.lastError();
    return false;
}

// `run` once per chunk of `values` bound as an IN list (once with none when empty).
bool inChunks(const QStringList &values, const std::function<bool(const QString &in, const QVariantList &params)> &run)
{
    // The empty text tells the callback that there is no list to filter by. A callback that puts
    // it straight into IN (...) must not be reached with an empty list.
    if (values.isEmpty())
        return run(QString(), {});
    for (qsizetype i = 0; i < values.size(); i += kInList) {
        const QStringList part = values.mid(i, kInList);
        QVariantList params;
        for (const QString &v : part)
            params << v;
        if (!run(placeholders(part.size()), params))
            return false;
    }
    return true;
}

std::optional<QList<Column>> columnsOf(Database &db, QStringView table, std::initializer_list<const char *> fields)
{
    const std::optional<TableDef> def = db.tableDef(table);
    if (!def)
        return std::nullopt;
    // The columns keep the order of fields, which has to match the SELECT list because the rows
    // are read by position. One unknown field voids the whole result.
    QList<Column> out;
    for (const char *f : fields) {
        const int i = def->indexOf(QString::fromLatin1(f));
        if (i < 0)
            return std::nullopt;
        out << def->fields[i];
    }
    return out;
}

} // namespace

QString PaidLines::key(const QString &salesno, const QString &docno, const QString &sitemno)
{
    // Trailing blanks are cut from each part so that padded stored values and the caller's values
    // meet. The bar keeps "A" + "BC" apart from "AB" + "C".
    return rtrim(salesno) + u'|' + rtrim(docno) + u'|' + rtrim(sitemno);
}

std::optional<PaidLines> PaidLines::load(Database &db, const Scope &scope, QString *error)
{
    PaidLines out;
    const auto markCols = columnsOf(db, u"PAYDOC", {"tradeno", "salesno", "docno", "sitemno"});
    const auto payCols = columnsOf(db, u"PAY", {"tradeno", "salesno", "other1", "other2"});
    if (!markCols || !payCols) {
        if (error)
            *error = QStringLiteral("PAYDOC, PAY: unknown table");
        return std::nullopt;
    }
    // The set removes duplicates. A document listed twice could otherwise fall into two chunks,
    // and its rows would be read twice and count as twice as many paid lines.
    QSet<QString> documents;
    for (const QString &d : scope.documents)
        documents.insert(rtrim(d));
    // Row values arrive here without trailing blanks, but the scope's employees and excepted
    // records are compared as given, so callers must pass them trimmed.
    auto wanted = [&](const QString &salesno, const QString &tradeno) {
        return (scope.employees.isEmpty() || scope.employees.contains(salesno)) && !scope.except.contains(tradeno);
    };
    // The rows of records still on file.
    const bool read = inChunks(QStringList(documents.begin(), documents.end()), [&](const QString &in, const QVariantList &params) {
        // Without a document list every row that names a document is taken.
        const QString which = in.isEmpty() ? QStringLiteral("m.docno <> ''") : QStringLiteral("m.docno IN (%1)").arg(in);
        const auto c = db.query(QStringLiteral("SELECT m.tradeno, m.salesno, m.docno, m.sitemno FROM %1 m WHERE %2"
                                               " AND EXISTS (SELECT 1 FROM %3 p WHERE p.tradeno = m.tradeno)")
                                    .arg(q("PAYDOC"), which, q("PAY")),
                                params, *markCols);
        if (!c)
            return failed(db, error, QStringLiteral("PAYDOC"));
        for (const Cursor::Row &r : c->rows()) {
            const QString tradeno = rtrim(r.values[0].toString()), salesno = rtrim(r.values[1].toString());
            // Repeated rows are kept on purpose: two rows with the same key stand for two paid
            // lines.
            if (wanted(salesno, tradeno))
                out.m_lines[key(salesno, r.values[2].toString(), r.values[3].toString())] << tradeno;
        }
        return true;
    });
    if (!read)
        return std::nullopt;
    // Batch records stored before the rows name their documents in other1 and other2.
    const auto c = db.query(QStringLiteral("SELECT tradeno, salesno, other1, other2 FROM %1 WHERE other1 <> ''").arg(q("PAY")),
                            {}, *payCols);
    if (!c) {
        failed(db, error, QStringLiteral("PAY"));
        return std::nullopt;
    }
    for (const Cursor::Row &r : c->rows()) {
        const QString tradeno = rtrim(r.values[0].toString()), salesno = rtrim(r.values[1].toString());
        if (!wanted(salesno, tradeno))
            continue;
        // 2 and 3 are the positions of other1 and other2 in the SELECT. The query does not filter
        // by document, so that happens here; if two records name the same document, the one read
        // last stays.
        for (int f : {2, 3})
            if (const QString doc = rtrim(r.values[f].toString()); !doc.isEmpty() && (documents.isEmpty() || documents.contains(doc)))
                out.m_whole.insert(salesno + u'|' + doc, tradeno);
    }
    return out;
}

void PaidLines::add(const QString &salesno, const QString &docno, const QString &sitemno, const QString &label)
{
    // Appended behind the loaded payments of the same key, so those are handed out first.
    m_lines[key(salesno, docno, sitemno)] << label;
}

QString PaidLines::Matcher::paidBy(const QString &salesno, const QString &docno, const QString &sitemno)
{
    // A record that paid the whole document answers for each of its lines and uses up no count.
    if (const auto whole = m_paid->m_whole.constFind(rtrim(salesno) + u'|' + rtrim(docno)); whole != m_paid->m_whole.cend())
        return *whole;
    const QString k = key(salesno, docno, sitemno);
    const auto it = m_paid->m_lines.constFind(k);
    if (it == m_paid->m_lines.cend())
        return {};
    // The count starts at 0 for a new key. With payments P1 and P2 the first call returns P1, the
    // second P2 and the third an empty string, so lines must be asked for in the order they were
    // written.
    qsizetype &used = m_used[k];
    return used < it->size() ? it->at(used++) : QString();
}

std::optional<std::vector<BroughtLine>> broughtIntoPay(Database &db, const QDate &from, const QDate &to,
                                                       const QSet<QString> &exceptRecords, QString *error)
{
    // An invalid date gives an empty list, not a failure.
    std::vector<BroughtLine> out;
    if (!from.isValid() || !to.isValid())
        return out;
    // The separately paid documents some record names.
    const QList<Column> docCols{Column{QStringLiteral("docno"), FieldType::Character, 10, 0}};
    // These are only candidates: a document may be named solely by an excepted record or by one no
    // longer in PAY. PaidLines::load() sorts those out below.
    const auto docs = db.query(
        QStringLiteral("SELECT w.tradeno FROM %1 w WHERE w.givetype = 2 AND (EXISTS (SELECT 1 FROM %2 m WHERE m.docno = w.tradeno)"
                       " OR EXISTS (SELECT 1 FROM %3 p WHERE p.other1 <> '' AND (p.other1 = w.tradeno OR p.other2 = w.tradeno)))")
            .arg(q("WKPAY"), q("PAYDOC"), q("PAY")),
        {}, docCols);
    if (!docs) {
        failed(db, error, QStringLiteral("WKPAY, PAYDOC"));
        return std::nullopt;
    }
    QStringList numbers;
    for (const Cursor::Row &r : docs->rows())
        numbers << rtrim(r.values[0].toString());
    // Needed before load(), where an empty document list would mean every document.
    if (numbers.isEmpty())
        return out;
    const auto paid = PaidLines::load(db, {numbers, {}, exceptRecords}, error);
    if (!paid)
        return std::nullopt;
    const auto cols = columnsOf(db, u"WKPITEM", {"salesno", "tradeno", "sitemno", "fmt", "payprice", "datadate"});
    if (!cols) {
        if (error)
            *error = QStringLiteral("WKPITEM: unknown table");
        return std::nullopt;
    }
    PaidLines::Matcher m = paid->matcher();
    const bool read = inChunks(numbers, [&](const QString &in, const QVariantList &params) {
        const auto c = db.query(QStringLiteral("SELECT salesno, tradeno, sitemno, fmt, payprice, datadate, %2 FROM %1"
                                               " WHERE tradeno IN (%3) ORDER BY %2")
                                    .arg(q("WKPITEM"), Database::quote(QStringLiteral("_recno")), in),
                                params, *cols);
        if (!c)
            return failed(db, error, QStringLiteral("WKPITEM"));
        for (const Cursor::Row &r : c->rows()) {
            BroughtLine l;
            l.salesno = rtrim(r.values[0].toString());
            l.docno = rtrim(r.values[1].toString());
            l.sitemno = rtrim(r.values[2].toString());
            // Must come before the date test, because a line outside the range still uses up its
            // payment. Take one payment and two lines with the same key, dated March and April:
            // asked for April, the March line takes the payment and the April line is rightly left
            // out.
            if (m.paidBy(l.salesno, l.docno, l.sitemno).isEmpty())
                continue;
            l.datadate = r.values[5].toDate();
            // Both end dates belong to the range.
            if (l.datadate < from || l.datadate > to)
                continue;
            l.fmt = rtrim(r.values[3].toString());
            l.payprice = Decimal::fromVariant(r.values[4]);
            l.recno = r.recno;   // the row id column is the row's own
            out.push_back(std::move(l));
        }
        return true;
    });
    if (!read)
        return std::nullopt;
    return out;
}

QString recordKindSql(const QString &pay)
{
    // pay goes into the text as it is and must be the alias of PAY in the enclosing query. MAX
    // over no rows is NULL, so COALESCE falls through to other1: a record without PAYDOC rows is 2
    // with other1 'W0001' and 1 with other1 empty.
    return QStringLiteral("COALESCE((SELECT MAX(m.paykind) FROM %1 m WHERE m.tradeno = %2.tradeno),"
                          " CASE WHEN %2.other1 <> '' THEN 2 ELSE 1 END)")
        .arg(q("PAYDOC"), pay);
}

bool deletePaidLines(Database &db, const QStringList &numbers)
{
    // inChunks() calls back once even for an empty list, which would leave IN () without values.
    if (numbers.isEmpty())
        return true;
    return inChunks(numbers, [&](const QString &in, const QVariantList &params) {
        // Each chunk is its own statement, so when a later one fails only the caller's rollback
        // brings back the rows already deleted.
        return db.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (%2)").arg(q("PAYDOC"), in), params);
    });
}

} // namespace qevra::db
