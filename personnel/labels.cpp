/*
 * Builds the two tables behind the mailing labels. labelList reads the employees of a number
 * range, either straight from SALES or through the TAXITEM and TAXLT rows of one year, and reduces
 * them to one row each with a count of 1. Between the two calls the caller may change those
 * counts, and labelRows then turns each count into that many rows. The layout name and the report
 * variables travel with the first table. A failed read comes back as text in the result's error,
 * so callers test that before using the table.
 */
#include "personnel/labels.h"

#include "database/database.h"
#include "output/reportkit.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QSet>

namespace qevra::personnel::labels {

namespace kit = output::kit;
using db::Column;
using db::Database;
using tableread::fieldOf;

namespace {

QString q(const QString &name) { return Database::quote(name); }

} // namespace

// Only 2 gives lplabelc; 0, 1 or an unexpected number falls back to lplabelt.
QString labelLayout(int paper) { return paper == 2 ? QStringLiteral("lplabelc") : QStringLiteral("lplabelt"); }

reports::PersonnelReport labelList(Database &db, const LabelInput &in)
{
    reports::PersonnelReport r;
    r.layout = labelLayout(in.paper);
    // Both bounds are padded to ten characters and used in that form for the SQL range and for the
    // report variables.
    const QString from = cp950::padRight(in.salesFrom, 10), to = cp950::padRight(in.salesTo, 10);
    const QString year = in.incomeYear.trimmed();
    // Address and paper are narrowed to 1 or 2 here, so the layout never meets another value: an
    // address of 0 or 5 arrives as 1.
    r.values = {{QStringLiteral("nAddtype"), in.address == 2 ? 2 : 1}, {QStringLiteral("nPaperno"), in.paper == 2 ? 2 : 1},
                {QStringLiteral("lcTyear"), in.incomeYear},       {QStringLiteral("cBsalesno"), from},
                {QStringLiteral("cEsalesno"), to},                {QStringLiteral("nTotpage"), 0}};
    QList<Column> columns;
    QStringList select;
    QString sql;
    QVariantList params;
    if (year.isEmpty()) {
        const auto def = db.tableDef(u"SALES");
        if (!def) {
            r.error = QStringLiteral("SALES");
            return r;
        }
        // columns and select are built in step, because the query result is described by columns:
        // entry n of one must belong to entry n of the other.
        columns = def->fields;
        for (const Column &c : columns)
            select << QStringLiteral("s.") + q(c.name);
        const kit::Condition range = kit::codeRange(db, fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q(QStringLiteral("salesno")), from, to);
        sql = QStringLiteral("SELECT %1 FROM %2 s WHERE %3 ORDER BY %4")
                  .arg(select.join(QStringLiteral(", ")), q(QStringLiteral("SALES")), range.sql,
                       db.orderExpression(fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q(QStringLiteral("salesno"))));
        params = range.params;
    } else {
        const auto def = db.tableDef(u"TAXITEM");
        if (!def) {
            r.error = QStringLiteral("TAXITEM");
            return r;
        }
        columns = def->fields;
        for (const Column &c : columns)
            select << QStringLiteral("i.") + q(c.name);
        Column fam = fieldOf(db, u"SALES", u"fam");
        fam.width = 3;
        columns << fam << fieldOf(db, u"TAXLT", u"tyear") << fieldOf(db, u"SALES", u"salesname") << fieldOf(db, u"SALES", u"areacode")
                << fieldOf(db, u"SALES", u"add1") << fieldOf(db, u"SALES", u"add2");
        // The literal 0 fills the place of fam, which no joined table supplies here; the row loop
        // below replaces it with 1.
        select << QStringLiteral("0") << QStringLiteral("t.") + q(QStringLiteral("tyear")) << QStringLiteral("s.") + q(QStringLiteral("salesname"))
               << QStringLiteral("s.") + q(QStringLiteral("areacode")) << QStringLiteral("s.") + q(QStringLiteral("add1"))
               << QStringLiteral("s.") + q(QStringLiteral("add2"));
        const kit::Condition range = kit::codeRange(db, fieldOf(db, u"TAXITEM", u"salesno"), QStringLiteral("i.") + q(QStringLiteral("salesno")), from, to);
        const kit::Condition ofYear = kit::codeRange(db, fieldOf(db, u"TAXLT", u"tyear"), QStringLiteral("t.") + q(QStringLiteral("tyear")), year, year);
        // This multi-argument arg call replaces all markers at once, so a percent sign inside an
        // inserted name or condition is not taken for a marker. The second sort key, tradeno,
        // decides which of an employee's statements comes first and is therefore kept below.
        sql = QStringLiteral("SELECT %1 FROM %2 i JOIN %3 t ON t.%4 = i.%4 JOIN %5 s ON s.%6 = i.%6 WHERE %7 AND %8 ORDER BY %9, i.%4")
                  .arg(select.join(QStringLiteral(", ")), q(QStringLiteral("TAXITEM")), q(QStringLiteral("TAXLT")), q(QStringLiteral("tradeno")),
                       q(QStringLiteral("SALES")), q(QStringLiteral("salesno")), range.sql, ofYear.sql,
                       db.orderExpression(fieldOf(db, u"TAXITEM", u"salesno"), QStringLiteral("i.") + q(QStringLiteral("salesno"))));
        // The parameters follow the order of the placeholders: the employee range stands before
        // the year in the WHERE clause.
        params = range.params;
        params << ofYear.params;
    }
    std::optional<db::Cursor> c = db.query(sql, params, columns);
    if (!c) {
        r.error = db.lastError();
        return r;
    }
    const int fam = c->columnIndex(u"fam"), salesno = c->columnIndex(u"salesno");
    db::Cursor out(columns);
    QSet<QString> seen;   // one row per employee
    for (c->first(); !c->eof(); c->skip()) {
        // Trailing blanks are cut before the comparison, so "E001" and "E001  " count as one
        // employee. With three statements in the year only the first row read stays.
        const QString no = cp950::trimRight(c->text(u"salesno"));
        if (seen.contains(no))
            continue;
        seen.insert(no);
        QList<QVariant> row;
        row.reserve(columns.size());
        // Every row starts with one label, whatever the query returned for fam. If there is no
        // such column the index is negative and all values pass unchanged.
        for (int i = 0; i < columns.size(); ++i)
            row << (i == fam ? QVariant::fromValue(Decimal(1)) : c->value(i));
        out.addLoadedRow(0, std::move(row));
    }
    Q_UNUSED(salesno);
    out.first();
    r.table = std::move(out);
    return r;
}

db::Cursor labelRows(const db::Cursor &list)
{
    db::Cursor labels(list.columns());
    // The walk needs a cursor it can move, and list is const, so it runs on a copy.
    db::Cursor source = list;
    static const char *const kept[] = {"salesno", "salesname", "areacode", "add1", "add2"};
    QList<int> at;
    for (const char *k : kept)
        at << list.columnIndex(QString::fromLatin1(k));
    const int fam = list.columnIndex(u"fam");
    for (source.first(); !source.eof(); source.skip()) {
        // A row without an employee number, such as one inserted in the grid and never filled,
        // gives no label.
        if (cp950::trimRight(source.text(u"salesno")).trimmed().isEmpty())
            continue;
        // A count of 3 gives three equal rows; 0 or a negative count never enters the loop, and
        // neither does a table without fam.
        const qint64 count = fam >= 0 ? Decimal::fromVariant(source.value(fam)).toLongLong() : 0;
        for (qint64 n = 0; n < count; ++n) {
            QList<QVariant> row;
            // The row keeps the full column layout of list, with nulls outside the five kept
            // fields, so values stay under their own column.
            for (int i = 0; i < list.fieldCount(); ++i)
                row << (at.contains(i) ? source.value(i) : QVariant());
            labels.addLoadedRow(0, std::move(row));
        }
    }
    labels.first();
    return labels;
}

} // namespace qevra::personnel::labels
