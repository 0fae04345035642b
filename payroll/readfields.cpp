/*
 * Turns catalogue definitions into the column lists and quoted select items that payroll queries
 * are built from, and turns read values back into money or text. In a joined select both lists
 * grow together, so a select item and the column describing its value share one position.
 */
#include "payroll/readfields.h"

#include "runtime/cp950.h"

namespace qevra::payroll::readfields {

using db::Database;

QVariant dec(const Decimal &d) { return QVariant::fromValue(d); }
// An invalid or null value gives a default Decimal, so Decimal::fromVariant() is not asked to
// convert one.
Decimal decOf(const QVariant &v) { return v.isValid() && !v.isNull() ? Decimal::fromVariant(v) : Decimal(); }
QString textOf(const QVariant &v) { return cp950::trimRight(v.toString()); }

QStringList names(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *n : l)
        out << QString::fromLatin1(n);
    return out;
}

std::optional<QList<db::Column>> columnsOf(const Database &db, QStringView table, const QStringList &fields)
{
    const auto def = db.tableDef(table);
    if (!def)
        return std::nullopt;
    QList<db::Column> cols;
    for (const QString &f : fields) {
        const int at = def->indexOf(f);
        // One unknown name fails the whole list, since a shortened list would no longer line up
        // with the caller's fields.
        if (at < 0)
            return std::nullopt;
        cols << def->fields.at(at);
    }
    return cols;
}

QString selectList(const QString &qualifier, const QStringList &fields)
{
    QStringList s;
    for (const QString &f : fields)
        s << qualifier + u'.' + Database::quote(f);
    return s.join(QStringLiteral(", "));
}

void JoinedSelect::all(const db::TableDef &def, const char *alias)
{
    for (const db::Column &c : def.fields) {
        columns << c;
        select << QLatin1String(alias) + u'.' + Database::quote(c.name);
    }
}

void JoinedSelect::add(const db::TableDef &def, const char *alias, const char *field)
{
    columns << def.fields[def.indexOf(QString::fromLatin1(field))];
    select << QStringLiteral("%1.%2").arg(QLatin1String(alias), Database::quote(QString::fromLatin1(field)));
}

QStringList JoinedSelect::names() const
{
    QStringList out;
    for (const db::Column &c : columns)
        out << c.name;
    return out;
}

std::optional<db::Cursor> JoinedSelect::read(db::Database &db, const QString &sql, const QVariantList &params,
                                             const QString &table, QString *error) const
{
    // `sql` is passed on as given, so its select items have to stand in the same order as
    // `columns`.
    std::optional<db::Cursor> c = db.query(sql, params, columns);
    if (!c && error)
        *error = table + QStringLiteral(": ") + db.lastError();
    return c;
}

} // namespace qevra::payroll::readfields
