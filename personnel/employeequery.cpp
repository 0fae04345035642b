/*
 * Turns typed criteria into SELECTs over SALES and runs them through the given db::Database,
 * keeping no state between calls. Typed text reaches the statement as bound parameters; the SQL
 * itself is put together from fixed pieces and field names of the catalogue. The helpers at the
 * top pick the string function for the backend, cut text to its width and describe the result
 * columns. A failed query comes back as nullopt, an empty result as a cursor without rows.
 */
#include "personnel/employeequery.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/cp950.h"

#include <QStringList>
#include <tuple>

namespace qevra::personnel {

namespace {

// Dates are stored as eight-digit text, so comparing the text compares the dates: 5 March 2024
// becomes 20240305. An invalid date gives an empty string.
QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

// `column` holds `text` as it stands (no wildcard of LIKE, case kept).
QString containsCondition(const db::Database &db, const QString &column)
{
    // Both functions take the column first and the text second and give a position counted from 1,
    // or 0 when the text is absent. A null column gives null, so its row does not match.
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(%1, ?) > 0").arg(column)
                                                 : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

// `column` begins with `text`: its first characters compared as they stand.
QString prefixCondition(const db::Database &db, const QString &column)
{
    // Position 1 means the column starts with the text: A12 stands in A123 at 1, but in BA12 at 2,
    // which is no match.
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(%1, ?) = 1").arg(column)
                                                 : QStringLiteral("instr(%1, ?) = 1").arg(column);
}

// The limit counts CP950 bytes, so 20 admits ten Chinese characters or twenty Latin ones.
QString typed(const QString &text, int bytes) { return cp950::left(text, bytes); }

// The descriptions come out in the order of the names given; a name the catalogue lacks is
// skipped.
QList<db::Column> salesColumns(const QStringList &names)
{
    QList<db::Column> out;
    const db::TableSpec *sales = db::findTable(u"SALES");
    for (const QString &n : names)
        if (const db::FieldSpec *f = sales ? db::findField(*sales, n) : nullptr)
            out << db::Column::fromField(*f);
    return out;
}

// The one place that leaves out the password field. salesSelectList and the descriptions passed
// beside it both start from here, so they stay in step.
QStringList salesFields()
{
    QStringList out;
    const db::TableSpec *sales = db::findTable(u"SALES");
    for (const db::FieldSpec &f : sales->fields)
        if (QLatin1StringView(f.name) != QLatin1StringView("password"))
            out << QString::fromLatin1(f.name);
    return out;
}

} // namespace

bool SalesCriteria::isEmpty() const
{
    for (const QString *t : {&idno, &salesname, &esalesname, &tel, &deptno, &add2})
        if (!t->trimmed().isEmpty())
            return false;
    return !birthFrom.isValid() && !birthTo.isValid() && !startFrom.isValid() && !startTo.isValid();
}

QString salesSelectList(const QString &qualifier)
{
    QStringList out;
    for (const QString &f : salesFields())
        out << qualifier + u'.' + db::Database::quote(f);
    return out.join(QStringLiteral(", "));
}

std::optional<db::Cursor> findEmployees(db::Database &db, const SalesCriteria &c)
{
    // Conditions and parameters must grow together, since each ? takes the next parameter in
    // order. The date loop adds at least two conditions, so the WHERE is not empty even when no
    // text was typed.
    QStringList where;
    QVariantList params;
    // An empty "from" is the smallest date; an empty "to" admits the empty dates only.
    for (const auto &[column, from, to] : {std::tuple{QStringLiteral("a.birthdate"), c.birthFrom, c.birthTo},
                                           std::tuple{QStringLiteral("a.startdate"), c.startFrom, c.startTo}}) {
        // A lower bound shuts out employees whose date is null or empty, since an empty string
        // sorts before every date.
        if (from.isValid()) {
            where << column + QStringLiteral(" >= ?");
            params << dateKey(from);
        }
        // COALESCE turns a missing date into an empty string, which lies below the upper bound, so
        // employees without the date stay in. Without an upper bound the date must be blank, and a
        // lower bound beside that leaves no row.
        if (to.isValid()) {
            where << QStringLiteral("COALESCE(%1, '') <= ?").arg(column);
            params << dateKey(to);
        } else {
            where << QStringLiteral("COALESCE(TRIM(%1), '') = ''").arg(column);
        }
    }
    const QString idno = typed(c.idno, 10).trimmed();
    if (!idno.isEmpty()) {
        where << prefixCondition(db, QStringLiteral("a.idno"));
        params << idno;
    }
    const struct {
        const QString &text;
        int bytes;
        const char *column;
    } contains[] = {{c.salesname, 20, "a.salesname"}, {c.esalesname, 40, "a.esalesname"}, {c.tel, 20, "a.tel"},
                    {c.add2, 60, "a.add2"}};
    // A text that is blank after the cut adds no condition; searching for an empty string would
    // still drop the rows whose column is null.
    for (const auto &k : contains) {
        const QString t = typed(k.text, k.bytes).trimmed();
        if (t.isEmpty())
            continue;
        where << containsCondition(db, QString::fromLatin1(k.column));
        params << t;
    }
    // A department picked fills its ten characters: that department alone.
    const QString dept = cp950::trimRight(typed(c.deptno, 10));
    if (!dept.trimmed().isEmpty()) {
        where << prefixCondition(db, QStringLiteral("a.deptno"));
        params << dept;
    }
    const QStringList fields{QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("startdate"),
                             QStringLiteral("birthdate"), QStringLiteral("idno")};
    QStringList select;
    for (const QString &f : fields)
        select << QStringLiteral("a.") + f;
    const db::Column key = salesColumns({QStringLiteral("salesno")}).value(0);
    return db.query(QStringLiteral("SELECT %1 FROM \"SALES\" a WHERE %2 ORDER BY %3")
                        .arg(select.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")),
                             db.orderExpression(key, QStringLiteral("a.salesno"))),
                    params, salesColumns(fields));
}

std::optional<DateBounds> employeeDateBounds(db::Database &db)
{
    // The empty date is left out of the bounds: it is no date.
    auto c = db.query(QStringLiteral("SELECT (SELECT MIN(birthdate) FROM \"SALES\" WHERE birthdate > '') AS bf,"
                                     " (SELECT MAX(birthdate) FROM \"SALES\" WHERE birthdate > '') AS bl,"
                                     " (SELECT MIN(startdate) FROM \"SALES\" WHERE startdate > '') AS sf,"
                                     " (SELECT MAX(startdate) FROM \"SALES\" WHERE startdate > '') AS sl,"
                                     " (SELECT COUNT(*) FROM \"SALES\" WHERE COALESCE(TRIM(birthdate), '') = '') AS be,"
                                     " (SELECT COUNT(*) FROM \"SALES\" WHERE COALESCE(TRIM(startdate), '') = '') AS se"));
    if (!c)
        return std::nullopt;
    DateBounds b;
    if (c->rowCount() > 0) {
        const auto date = [&](int i) {
            return QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        };
        b = {date(0), date(1), date(2), date(3)};
        // With births 19700512, 19881103 and one blank, birthFirst is emptied and birthLast stays
        // 3 November 1988: findEmployees then sets no lower bound, and its COALESCE lets the blank
        // one in.
        if (c->value(4).toLongLong() > 0)
            b.birthFirst = {};
        if (c->value(5).toLongLong() > 0)
            b.startFirst = {};
    }
    return b;
}

// Reads the table in salesn order and takes the two ends. A failed read gives nullopt, an empty
// table a pair of empty strings.
std::optional<std::pair<QString, QString>> employeeNumberSpan(db::Database &db)
{
    auto c = db.selectTable(u"SALES", u"salesn");
    if (!c)
        return std::nullopt;
    if (c->rowCount() == 0)
        return std::pair<QString, QString>{};
    c->first();
    const QString first = c->text(u"salesno");
    c->last();
    return std::pair<QString, QString>{first, c->text(u"salesno")};
}

std::optional<db::Cursor> employeesByIdno(db::Database &db, const QString &idno)
{
    const QString id = cp950::trimRight(cp950::left(idno, 10));
    return db.query(QStringLiteral("SELECT %1 FROM \"SALES\" a WHERE a.idno = ? ORDER BY a.\"_recno\" LIMIT 1")
                        .arg(salesSelectList()),
                    {id}, salesColumns(salesFields()));
}

// The flag picks one of two fixed field names for the SQL text, while the search text is bound.
// Rows with the same name follow each other in table order by _recno.
std::optional<db::Cursor> employeesByName(db::Database &db, const QString &text, bool english)
{
    const QString field = english ? QStringLiteral("esalesname") : QStringLiteral("salesname");
    const QString t = cp950::left(text, english ? 80 : 80).trimmed();
    const db::Column name = salesColumns({field}).value(0);
    return db.query(QStringLiteral("SELECT %1 FROM \"SALES\" a WHERE %2 ORDER BY %3, a.\"_recno\"")
                        .arg(salesSelectList(), containsCondition(db, QStringLiteral("a.") + field),
                             db.orderExpression(name, QStringLiteral("a.") + field)),
                    {t}, salesColumns(salesFields()));
}

std::optional<db::Cursor> employeeBrowseRows(db::Database &db, bool leaveOutTransferred)
{
    // deptname and jobgrade are described last because the SELECT lists them last. The left joins
    // keep employees whose code has no match, with null names; a null leftmark fails the test <> 1
    // and is left out with the transferred ones.
    QList<db::Column> columns = salesColumns(salesFields());
    const db::TableSpec *dept = db::findTable(u"DEPT");
    const db::TableSpec *grade = db::findTable(u"JOBGRADE");
    if (const db::FieldSpec *f = dept ? db::findField(*dept, u"deptname") : nullptr)
        columns << db::Column::fromField(*f);
    if (const db::FieldSpec *f = grade ? db::findField(*grade, u"jobgrade") : nullptr)
        columns << db::Column::fromField(*f);
    const db::Column key = salesColumns({QStringLiteral("salesno")}).value(0);
    // The joined names replace the copies SALES may hold of them.
    return db.query(QStringLiteral("SELECT %1, d.deptname AS deptname, j.jobgrade AS jobgrade FROM \"SALES\" a"
                                   " LEFT JOIN \"DEPT\" d ON d.deptno = a.deptno"
                                   " LEFT JOIN \"JOBGRADE\" j ON j.jobno = a.jobno%2 ORDER BY %3")
                        .arg(salesSelectList(), leaveOutTransferred ? QStringLiteral(" WHERE a.leftmark <> 1") : QString(),
                             db.orderExpression(key, QStringLiteral("a.salesno"))),
                    {}, columns);
}

} // namespace qevra::personnel
