#include "exchange/exchangefiles.h"

#include "database/catalogue.h"
#include "database/multirow.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace qevra::exchange {

namespace {

const QString kNotEmployeeFile = QStringLiteral("S所選擇匯入的檔案,不是員工資料檔,無法匯入");

// The tag of a table ordering it by employee number.
QString employeeTag(const db::TableDef &def)
{
    for (const db::TagDef &t : def.tags)
        if (t.expression.trimmed().compare(QLatin1String("salesno"), Qt::CaseInsensitive) == 0)
            return t.name;
    return {};
}

// Whether a file with the table's fields `known` and `foreign` columns the
// table lacks is that table's: every field of the table's keys (its tags),
// more than half of its fields, and more of them than foreign columns, so
// that another table's file under an employee name (a pay exchange file) is
// refused before anything is deleted.
bool holdsTable(const db::TableDef &def, const QSet<int> &known, int foreign)
{
    static const QRegularExpression word(QStringLiteral("\\w+"));
    for (const db::TagDef &t : def.tags)
        for (auto m = word.globalMatch(t.expression); m.hasNext();) {
            const int at = def.indexOf(m.next().captured().toLower());
            if (at >= 0 && !known.contains(at))
                return false;
        }
    return 2 * known.size() > def.fields.size() && known.size() > foreign;
}

// Employee numbers in chunks for IN lists of bound values.
constexpr int kChunk = 200;
// Rows of the file written a statement's worth at a time.
constexpr size_t kRowsAWrite = 1000;

// The codes an employee's row names, with the table that holds them.
struct CodeField {
    const char *table, *field, *codes;
    const char16_t *caption;
};
constexpr CodeField kCodeFields[] = {
    {"SALES", "deptno", "DEPT", u"部門代號"},
    {"SALES", "jobno", "JOBGRADE", u"職等代號"},
    {"SALES", "kindno", "KIND", u"身份別代號"},
    {"SAITEM", "sitemno", "SITEM", u"科目代號"},
};
constexpr qsizetype kShownMissing = 20;

// "E001 部門代號 D9" for each code of the imported rows that this
// installation's tables lack (each table read once), the first kept, all
// counted, as the rows come.
class MissingCodes {
public:
    MissingCodes(db::Database &db, const QString &table, const QStringList &fields)
        : m_salesno(fields.indexOf(QStringLiteral("salesno")))
    {
        for (const CodeField &f : kCodeFields) {
            const qsizetype at = fields.indexOf(QString::fromLatin1(f.field));
            const QString codes = QString::fromLatin1(f.codes);
            if (table != QLatin1String(f.table) || at < 0 || m_salesno < 0 || !db.tableExists(codes))
                continue;
            const auto c = db.query(QStringLiteral("SELECT %1 FROM %2").arg(db::Database::quote(QString::fromLatin1(f.field)),
                                                                            db::Database::quote(codes)));
            if (!c)
                continue;
            Check check{at, QString::fromUtf16(f.caption), {}};
            for (int i = 0; i < c->rowCount(); ++i)
                check.known.insert(cp950::trimRight(c->rows()[size_t(c->rowIndex(i))].values.value(0).toString()).trimmed());
            m_checks.push_back(std::move(check));
        }
    }

    void take(const QVariantList &row)
    {
        for (const Check &f : m_checks) {
            const QString code = cp950::trimRight(row.value(f.at).toString()).trimmed();
            if (code.isEmpty() || f.known.contains(code))
                continue;
            if (m_shown.size() < kShownMissing)
                m_shown << QStringLiteral("%1 %2 %3").arg(cp950::trimRight(row.value(m_salesno).toString()).trimmed(), f.caption, code);
            ++m_count;
        }
    }
    const QStringList &shown() const { return m_shown; }
    qsizetype count() const { return m_count; }

private:
    struct Check {
        qsizetype at;
        QString caption;
        QSet<QString> known;
    };
    qsizetype m_salesno;
    std::vector<Check> m_checks;
    QStringList m_shown;
    qsizetype m_count = 0;
};

} // namespace

QString exchangeFileName(const QDate &end, int suffix, datetext::Mode mode)
{
    const int year = mode == datetext::Mode::TaiwanEra ? datetext::eraYear(end.year()) : end.year();
    return QStringLiteral("%1%2%3B%4.DBF")
        .arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'))
        .arg(end.month(), 2, 10, QLatin1Char('0'))
        .arg(end.day(), 2, 10, QLatin1Char('0'))
        .arg(suffix);
}

const QStringList &employeeTables()
{
    static const QStringList t{QStringLiteral("SALES"), QStringLiteral("SAITEM"), QStringLiteral("SACOM"),
                               QStringLiteral("SAFAM"), QStringLiteral("SATRAN")};
    return t;
}

const QStringList &employeeTableWords()
{
    static const QStringList w{QStringLiteral("員工"), QStringLiteral("薪資項目"), QStringLiteral("經歷"),
                               QStringLiteral("家屬"), QStringLiteral("訓練")};
    return w;
}

namespace {

bool counted(const db::TransferResult &w, const QString &path, ExchangeResult &result)
{
    if (!w.ok()) {
        result.message = QStringLiteral("W") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + w.error.text();
        return false;
    }
    result.files << path;
    result.rows += w.rows;
    result.fileRows << w.rows;
    return true;
}

} // namespace

bool writeExchangeFile(const db::Cursor &rows, const QString &path, ExchangeResult &result)
{
    return counted(db::copyToTableFile(rows, path), path, result);
}

bool writeExchangeFile(db::Database &db, const QString &sql, const QVariantList &params,
                       const QList<db::Column> &columns, const QString &path, ExchangeResult &result)
{
    return counted(db::copyToTableFile(db, sql, params, columns, path), path, result);
}

std::optional<QString> exportFolder(const QString &folderText, const QString &empty, ExchangeResult &result)
{
    const QString text = folderText.trimmed();
    if (text.isEmpty()) {
        result.message = empty;
        return std::nullopt;
    }
    const QString folder = QDir::fromNativeSeparators(text);
    if (!QFileInfo(folder).isDir()) {
        result.message = QStringLiteral("W匯出路徑不存在:") + text;
        return std::nullopt;
    }
    return folder;
}

ExchangeResult exportEmployees(db::Database &db, const EmployeeExport &x, datetext::Mode mode)
{
    ExchangeResult result;
    const std::optional<QString> into = exportFolder(x.folder, QStringLiteral("s請輸入資料輸出之路徑"), result);
    if (!into)
        return result;
    const QString &folder = *into;
    const QDate end = x.to.isValid() ? x.to : QDate::currentDate();
    const bool undated = !x.from.isValid() || !x.to.isValid() || (x.today.isValid() && x.to >= x.today);

    // The salary type of every employee, read once, when one type is chosen.
    QHash<QString, int> typeOf;
    if (x.salaryType != 0) {
        auto types = db.query(QStringLiteral("SELECT salesno, salarytype FROM \"SALES\""), {},
                              {db::Column::fromField({"salesno", db::FieldType::Character, 10, 0}),
                               db::Column::fromField({"salarytype", db::FieldType::Numeric, 1, 0})});
        if (!types) {
            result.message = QStringLiteral("W") + db.lastError();
            return result;
        }
        for (types->first(); !types->eof(); types->skip())
            typeOf.insert(cp950::trimRight(types->text(u"salesno")), int(qevra::Decimal::fromVariant(types->value(1)).toLongLong()));
    }

    for (int k = 0; k < employeeTables().size(); ++k) {
        const QString &table = employeeTables()[k];
        const auto def = db.tableDef(table);
        QList<db::Condition> where{{QStringLiteral("salesno"), QStringLiteral(">="), x.fromNo},
                                   {QStringLiteral("salesno"), QStringLiteral("<="), x.toNo}};
        if (k == 0 && x.salaryType != 0)
            where << db::Condition{QStringLiteral("salarytype"), QStringLiteral("="), QVariant::fromValue(qevra::Decimal(x.salaryType))};
        std::optional<db::Cursor> rows = def ? db.selectTable(table, employeeTag(*def), where) : std::nullopt;
        if (!rows) {
            result.message = QStringLiteral("W") + db.lastError();
            return result;
        }
        // The change dates: a row saved without one goes with a range that
        // ends today (or reaches no end).
        const int dated = rows->columnIndex(u"datadate");
        for (db::Cursor::Row &r : rows->rows()) {
            const QDate d = dated >= 0 ? r.values.value(dated).toDate() : QDate();
            const bool in = d.isValid() ? (!x.from.isValid() || d >= x.from) && (!x.to.isValid() || d <= x.to)
                                        : undated;
            if (!in)
                r.state = db::Cursor::RowState::Deleted;
        }
        rows->invalidate();
        db::Cursor out;
        if (k == 0) {
            // The verification code stays here.
            const int code = rows->columnIndex(u"password");
            for (db::Cursor::Row &r : rows->rows())
                if (code >= 0)
                    r.values[code] = QString();
            out = std::move(*rows);
        } else if (x.salaryType == 0) {
            out = std::move(*rows);
        } else {
            QList<db::Column> columns = rows->columns();
            columns << db::Column::fromField({"salarytype", db::FieldType::Numeric, 1, 0});
            out = db::Cursor(columns);
            const int no = rows->columnIndex(u"salesno");
            for (int pos = 0; pos < rows->rowCount(); ++pos) {
                const db::Cursor::Row &r = rows->rows()[size_t(rows->rowIndex(pos))];
                const auto t = typeOf.constFind(cp950::trimRight(r.values.value(no).toString()));
                if (t == typeOf.constEnd() || *t != x.salaryType)
                    continue;
                QList<QVariant> values = r.values;
                values << QVariant::fromValue(qevra::Decimal(x.salaryType));
                out.addLoadedRow(r.recno, values);
            }
        }
        if (!writeExchangeFile(out, QDir(folder).filePath(exchangeFileName(end, k + 1, mode)), result))
            return result;
    }
    result.ok = true;
    QStringList counts;
    for (int k = 0; k < result.fileRows.size() && k < employeeTableWords().size(); ++k)
        counts << employeeTableWords()[k] + QString::number(result.fileRows[k]) + QStringLiteral("筆");
    result.message = QStringLiteral("S匯出成功! ") + counts.join(QStringLiteral("、"));
    return result;
}

QString exchangeTableOf(const QString &path, const QStringList &tables)
{
    QString found;
    for (int k = 0; k < tables.size(); ++k)
        if (path.contains(QStringLiteral("B%1.DBF").arg(k + 1))) {
            if (!found.isEmpty())
                return QStringLiteral("*");
            found = tables[k];
        }
    return found;
}

QString employeeTableOf(const QString &path) { return exchangeTableOf(path, employeeTables()); }

ExchangeResult importEmployeeFile(db::Database &db, const QString &path)
{
    ExchangeResult result;
    const QString table = employeeTableOf(path);
    if (table.isEmpty()) {
        result.message = kNotEmployeeFile;
        return result;
    }
    if (table == u"*")
        return result;   // a folder named like an exchange file: nothing, silently
    const auto def = db.tableDef(table);
    if (!def) {
        result.message = QStringLiteral("W") + table;
        return result;
    }
    // The file is read as it is used, never held: once for its
    // employees, then its rows written as they are read again.
    db::TableFileReader file;
    const QString filePath = QDir::fromNativeSeparators(path.trimmed());
    if (!file.open(filePath)) {
        result.message = QStringLiteral("W") + file.error().text();
        return result;
    }
    // Columns travel by name; one the table lacks is left out and named in
    // the end message (the salary type of a one-type export silently).
    QList<int> target;   // file column -> table field index, -1 dropped
    QStringList ignored;
    QSet<int> known;
    int no = -1;
    for (const db::TableFileField &f : file.fields()) {
        int at = -1;
        for (qsizetype i = 0; i < def->fields.size() && at < 0; ++i)
            if (db::tableFileNameMatches(f.name, def->fields[i].name))
                at = int(i);
        if (at < 0 && f.name != u"salarytype")
            ignored << f.name;
        if (at >= 0 && def->fields[at].name == u"salesno")
            no = int(target.size());
        if (at >= 0)
            known.insert(at);
        target << at;
    }
    if (no < 0 || !holdsTable(*def, known, int(ignored.size()))) {
        result.message = kNotEmployeeFile;
        return result;
    }

    // The receiving installation's verification codes, read once.
    QHash<QString, QString> codes;
    const bool sales = table == u"SALES";
    if (sales) {
        auto c = db.query(QStringLiteral("SELECT salesno, password FROM \"SALES\""));
        if (!c) {
            result.message = QStringLiteral("S存檔不成功,請重存!");
            return result;
        }
        for (c->first(); !c->eof(); c->skip())
            if (!c->value(1).toString().trimmed().isEmpty())
                codes.insert(cp950::trimRight(c->value(0).toString()), c->value(1).toString());
    }

    // The file's employees, read once: their stored rows deleted a chunk at
    // a time as the numbers come, so that no list of them is held.
    bool ok = db.transaction();
    {
        QSet<QString> part;
        auto drop = [&] {
            if (part.isEmpty())
                return;
            QStringList marks(part.size(), QStringLiteral("?"));
            QVariantList params;
            for (const QString &n : std::as_const(part))
                params << n;
            ok = db.exec(QStringLiteral("DELETE FROM %1 WHERE salesno IN (%2)").arg(db::Database::quote(def->name), marks.join(u',')),
                         params);
            part.clear();
        };
        db::TableFileRow r;
        while (ok && file.next(&r)) {
            if (r.deleted)
                continue;
            part.insert(cp950::trimRight(r.values.value(no).toString()));
            if (part.size() == kChunk)
                drop();
        }
        if (ok)
            drop();
        if (ok && !file.error().isEmpty()) {
            db.rollback();
            result.message = QStringLiteral("W") + file.error().text();
            return result;
        }
    }
    // The file's rows in multi-row inserts; the fields the file brings, and
    // for employees the verification code kept from the local row (a code in
    // the file is ignored).
    QStringList fields;
    std::vector<qsizetype> from;   // the file column of each field
    for (qsizetype c = 0; c < target.size(); ++c) {
        if (target[c] < 0)
            continue;
        const qsizetype seenAt = fields.indexOf(def->fields[target[c]].name);
        if (seenAt >= 0) {
            from[size_t(seenAt)] = c;   // a field named twice: the last column
            continue;
        }
        fields << def->fields[target[c]].name;
        from.push_back(c);
    }
    qsizetype password = fields.indexOf(QStringLiteral("password"));
    if (sales && password < 0) {
        fields << QStringLiteral("password");
        from.push_back(-1);
        password = fields.size() - 1;
    }
    const qsizetype salesno = fields.indexOf(QStringLiteral("salesno"));
    // The rows read again and written a chunk at a time, their codes checked as they go.
    MissingCodes missing(db, table, fields);
    std::vector<QVariantList> rows;
    auto flush = [&] {
        ok = ok && db::insertRows(db, def->name, fields, rows);
        if (ok)
            result.rows += qint64(rows.size());
        rows.clear();
    };
    db::TableFileReader again;
    ok = ok && again.open(filePath);
    db::TableFileRow row;
    while (ok && again.next(&row)) {
        if (row.deleted)
            continue;
        QVariantList values;
        for (const qsizetype c : from)
            values << (c >= 0 ? row.values.value(c) : QVariant(QString()));
        if (sales) {
            // never the file's code: the receiving installation's, or none
            const auto kept = salesno >= 0 ? codes.constFind(cp950::trimRight(values[salesno].toString()))
                                           : codes.constEnd();
            values[password] = kept != codes.constEnd() ? *kept : QString();
        }
        missing.take(values);
        rows.push_back(std::move(values));
        if (rows.size() == kRowsAWrite)
            flush();
    }
    ok = ok && again.error().isEmpty();
    flush();
    if (ok && db.commit()) {
        result.ok = true;
        result.fileRows << result.rows;
        result.message = QStringLiteral("S匯入存檔成功! ") + employeeTableWords().value(int(employeeTables().indexOf(table)))
                         + QString::number(result.rows) + QStringLiteral("筆");
        if (!ignored.isEmpty())
            result.message += QStringLiteral("\n本系統沒有的欄位未匯入:") + ignored.join(u',');
        if (missing.count() > 0) {
            result.message += QStringLiteral("\n下列員工的代號本系統沒有,請補建:");
            for (const QString &m : missing.shown())
                result.message += u'\n' + m;
            if (missing.count() > kShownMissing)
                result.message += QStringLiteral("\n…共 %1 筆").arg(missing.count());
        }
        result.files << path;
        return result;
    }
    if (db.inTransaction())
        db.rollback();
    result.rows = 0;
    result.message = QStringLiteral("S存檔不成功,請重存!");
    return result;
}

} // namespace qevra::exchange
