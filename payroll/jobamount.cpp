/*
 * Reads job sheets, which give an amount per grade and kind for a salary item, and carries those
 * amounts over to the employees; also prepares the sheets' print rows and a list of employees
 * whose last raise lies outside a period. The readers share a few helpers that build select lists
 * from catalogue columns, and results are then read by position, so the sequence of names in a
 * column list is part of the code. Where codes decide the order, rows are sorted in memory by code
 * page 950. The push collects its changes in two buffered cursors and saves them together at the
 * end.
 */
#include "payroll/jobamount.h"

#include "personnel/payrules.h"

#include "database/database.h"
#include "database/tablesave.h"
#include "insurance/batchwrite.h"
#include "insurance/employeeselect.h"
#include "personnel/seniority.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>
#include <algorithm>

namespace qevra::payroll {

namespace {

QString q(QStringView name) { return db::Database::quote(name); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }
QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

// The name must exist in the definition, as the index is used without a test. A writable column is
// marked updatable and given its own name as the target of the write.
db::Column column(const db::TableDef &def, const char *name, bool writable = false)
{
    db::Column c = def.fields[def.indexOf(QString::fromLatin1(name))];
    if (writable) {
        c.updatable = true;
        c.targetField = c.name;
    }
    return c;
}

// Keeps the sequence of the names; callers address values by it, values[0] being the first name
// given.
QList<db::Column> columns(const db::TableDef &def, std::initializer_list<const char *> names)
{
    QList<db::Column> out;
    for (const char *n : names)
        out << column(def, n);
    return out;
}

// With recno set, _recno leads the select list although it is not among the columns; callers find
// it in the row's recno and count values from the first real column.
QString select(const QString &qualifier, const QList<db::Column> &cols, bool recno = false)
{
    QStringList out;
    if (recno)
        out << qualifier + QStringLiteral(".\"_recno\"");
    for (const db::Column &c : cols)
        out << qualifier + u'.' + q(c.name);
    return out.join(QStringLiteral(", "));
}

// The rows in the code page's order of their first column.
std::optional<db::Cursor> byFirstColumn(std::optional<db::Cursor> c)
{
    if (c) {
        // Stable, so rows with equal codes keep the sequence the query gave them.
        std::stable_sort(c->rows().begin(), c->rows().end(), [](const db::Cursor::Row &a, const db::Cursor::Row &b) {
            return cp950::compare(a.values[0].toString(), b.values[0].toString()) < 0;
        });
        // The rows were rearranged behind the cursor's back, so what it derived from their old
        // places is dropped before it is positioned again.
        c->invalidate();
        c->first();
    }
    return c;
}

} // namespace

// The mask is 14 characters long for each accepted setting, the point included: 0 decimals give
// fourteen nines, 2 give eleven nines, a point and two nines. Values outside 0 to 12 are clamped,
// so at least one digit stays before the point.
QString priceMask(int decimals)
{
    const int d = std::clamp(decimals, 0, 12);
    if (d == 0)
        return QString(14, u'9');
    return QString(13 - d, u'9') + u'.' + QString(d, u'9');
}

// Makes the lines ready for saving: lines with a blank jobno are marked deleted, the others take
// over the header's keys. The cursor ends on its first line.
void prepareJobLines(const db::Cursor &header, db::Cursor &lines)
{
    for (lines.first(); !lines.eof();) {
        if (lines.text(u"jobno").trimmed().isEmpty()) {
            lines.markDeleted();   // the next line becomes current
            continue;
        }
        // Copied on every save preparation, so that a change of kind or item in the header reaches
        // lines entered before it.
        for (const char *f : {"tradeno", "kindno", "sitemno"})
            lines.setValue(QString::fromLatin1(f), header.value(QString::fromLatin1(f)));
        lines.skip();
    }
    lines.first();
}

// Lines with the same line_no come in stored order. Both an unknown table and a failed query give
// nullopt, while a document without lines gives an empty cursor.
std::optional<db::Cursor> storedJobLines(db::Database &db, const QString &tradeno)
{
    const std::optional<db::TableDef> def = db.tableDef(u"JOBSITEM");
    if (!def)
        return std::nullopt;
    const QList<db::Column> cols = def->fields;
    return db.query(QStringLiteral("SELECT %1 FROM %2 j WHERE j.tradeno = ? ORDER BY j.line_no, j.\"_recno\"")
                        .arg(select(QStringLiteral("j"), cols), q(u"JOBSITEM")),
                    {tradeno.trimmed()}, cols);
}

std::optional<db::Cursor> findJobSheets(db::Database &db, const QString &kindno, const QString &sitemno)
{
    const std::optional<db::TableDef> def = db.tableDef(u"JOBS");
    if (!def)
        return std::nullopt;
    const QList<db::Column> cols = columns(*def, {"tradeno", "sitemno", "kindno"});
    // A filled kind decides alone and the item is then ignored; the item is searched only when the
    // kind is blank.
    const bool byKind = !kindno.trimmed().isEmpty();
    std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT %1 FROM %2 j WHERE j.%3 = ?")
                     .arg(select(QStringLiteral("j"), cols), q(u"JOBS"), byKind ? q(u"kindno") : q(u"sitemno")),
                 {byKind ? kindno.trimmed() : sitemno.trimmed()}, cols);
    return byFirstColumn(std::move(c));
}

std::optional<db::Cursor> jobSheetsForBrowse(db::Database &db)
{
    const std::optional<db::TableDef> jobs = db.tableDef(u"JOBS"), kind = db.tableDef(u"KIND");
    if (!jobs || !kind)
        return std::nullopt;
    QList<db::Column> cols = jobs->fields;
    db::Column name = column(*kind, "kindname");
    // kindname goes last in the columns because the statement selects it after the fields of JOBS.
    cols << name;
    std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT %1, k.kindname FROM %2 j LEFT JOIN %3 k ON k.kindno = j.kindno "
                                "AND k.\"_recno\" = (SELECT MIN(k2.\"_recno\") FROM %3 k2 WHERE k2.kindno = j.kindno)")
                     .arg(select(QStringLiteral("j"), jobs->fields), q(u"JOBS"), q(u"KIND")),
                 {}, cols);
    return byFirstColumn(std::move(c));
}

// Works in three stages: settle one amount per grade and kind, find the employees with such a pair
// and their stored rows of the item, then buffer the new amounts and save. Nothing is written
// before the last stage, so an earlier return leaves the tables as they were.
JobPushResult pushJobAmounts(db::Database &db, const QString &sitemno, bool basePay, const QString &basePayItem)
{
    JobPushResult out;
    const QString code = sitemno.trimmed();
    const std::optional<db::TableDef> lines = db.tableDef(u"JOBSITEM"), sales = db.tableDef(u"SALES"),
                                      saitem = db.tableDef(u"SAITEM");
    if (!lines || !sales || !saitem) {
        out.message = QStringLiteral("S存檔不成功,請重存!");
        out.error = QStringLiteral("JOBSITEM, SALES, SAITEM");
        return out;
    }
    // The result goes back with the counts reached so far; after a failed save they tell how many
    // rows were matched, not how many were written.
    auto fail = [&](const QString &error) {
        out.status = JobPushResult::Status::Failed;
        out.message = QStringLiteral("S存檔不成功,請重存!");
        out.error = error;
        return out;
    };

    // The item's lines, in sheet order (stable: a sheet's lines as stored).
    const QList<db::Column> lineCols = columns(*lines, {"tradeno", "kindno", "jobno", "amount"});
    std::optional<db::Cursor> ls =
        db.query(QStringLiteral("SELECT %1 FROM %2 j WHERE j.sitemno = ? ORDER BY j.\"_recno\"")
                     .arg(select(QStringLiteral("j"), lineCols), q(u"JOBSITEM")),
                 {code}, lineCols);
    if (!ls)
        return fail(db.lastError());
    if (ls->rowCount() == 0) {
        // An item without lines has a status of its own and does not count as a failure.
        out.status = JobPushResult::Status::NoLines;
        out.message = QStringLiteral("S 沒有此科目金額資料!!!");
        return out;
    }
    // Points into the rows of ls, which must therefore stay unchanged until the amounts are
    // collected.
    std::vector<const db::Cursor::Row *> ordered;
    for (const db::Cursor::Row &r : ls->rows())
        ordered.push_back(&r);
    // The query delivers stored order, and the stable sort by tradeno keeps it within each sheet.
    std::stable_sort(ordered.begin(), ordered.end(), [](const db::Cursor::Row *a, const db::Cursor::Row *b) {
        return cp950::compare(a->values[0].toString(), b->values[0].toString()) < 0;
    });
    // Grade and kind -> the amount of the line applied last.
    QHash<std::pair<QString, QString>, Decimal> amountOf;
    // insert replaces an earlier entry, so the last sheet wins: if sheets 001 and 002 give the
    // same grade and kind 1000 and 1200, then 1200 is kept. The key is jobno, then kindno, and
    // amounts are rounded to whole numbers.
    for (const db::Cursor::Row *r : ordered)
        amountOf.insert({r->values[2].toString(), r->values[1].toString()}, dec(r->values[3]).round(0));

    // The employees any line reaches, and their standing rows of the item.
    const QString reached = QStringLiteral("EXISTS (SELECT 1 FROM %1 j WHERE j.sitemno = ? AND j.jobno = s.jobno "
                                           "AND j.kindno = s.kindno)")
                                .arg(q(u"JOBSITEM"));
    // Columns 1 and 2 form the lookup key below and must stay in the sequence jobno, kindno.
    const QList<db::Column> salesCols = columns(*sales, {"salesno", "jobno", "kindno"});
    const std::optional<db::Cursor> emp =
        db.query(QStringLiteral("SELECT %1 FROM %2 s WHERE %3")
                     .arg(select(QStringLiteral("s"), salesCols, true), q(u"SALES"), reached),
                 {code}, salesCols);
    if (!emp)
        return fail(db.lastError());
    const QList<db::Column> itemCols = columns(*saitem, {"salesno"});
    // The condition is reused inside the subquery, where SALES again has the alias s that its text
    // refers to. It brings a placeholder of its own, hence the code is bound twice.
    const std::optional<db::Cursor> its =
        db.query(QStringLiteral("SELECT %1 FROM %2 i WHERE i.sitemno = ? AND i.salesno IN "
                                "(SELECT s.salesno FROM %3 s WHERE %4) ORDER BY i.\"_recno\"")
                     .arg(select(QStringLiteral("i"), itemCols, true), q(u"SAITEM"), q(u"SALES"), reached),
                 {code, code}, itemCols);
    if (!its)
        return fail(db.lastError());
    // The standing row a seek on salesno+sitemno finds: the first stored.
    QHash<QString, qint64> standing;
    // insert alone would let the last stored row replace the first, so an employee already present
    // is passed over.
    for (const db::Cursor::Row &r : its->rows())
        if (!standing.contains(r.values[0].toString()))
            standing.insert(r.values[0].toString(), r.recno);

    // The base salary is written only when the caller asks for it and the pushed item is the base
    // pay item; a blank code never qualifies.
    const bool writeBase = basePay && !code.isEmpty() && code == basePayItem.trimmed();
    // Each cursor has a single writable column, which is why the writes below address field 0 and
    // touch nothing else in the row.
    db::Cursor s({column(*sales, "salaryb", true)});
    db::Cursor i({column(*saitem, "payprice", true)});
    // Table buffering holds the changed rows back until the common save after the loop.
    for (db::Cursor *c : {&s, &i})
        c->buffering = db::Buffering::Table;
    s.baseTable = QStringLiteral("SALES");
    i.baseTable = QStringLiteral("SAITEM");
    for (const db::Cursor::Row &r : emp->rows()) {
        // The statement matched by the database's comparison, the hash matches exact text. An
        // employee whose pair is not found here is neither changed nor counted.
        const auto it = amountOf.constFind({r.values[1].toString(), r.values[2].toString()});
        if (it == amountOf.constEnd())
            continue;
        ++out.employees;
        const QVariant amount = QVariant::fromValue(*it);
        if (writeBase) {
            insurance::addStoredRow(s, r.recno);
            insurance::writeField(s, 0, amount);
        }
        // value gives 0 for an employee without a stored row of the item. No row is created then,
        // but the employee is counted all the same and may still get the base salary.
        if (const qint64 recno = standing.value(r.values[0].toString())) {
            insurance::addStoredRow(i, recno);
            insurance::writeField(i, 0, amount);
            ++out.standingRows;
        }
    }
    // The callback takes rows that no longer exist out of both buffers; if it fails for the first
    // cursor, the second is not tried.
    const std::vector<bool> ok = db::saveAllChecked(
        db, {&s, &i}, db::WriteMode::Forced,
        [&] { return insurance::dropVanished(db, s) && insurance::dropVanished(db, i); }, true);
    // Both cursors must report success, and a result list of another length also counts as
    // failure. The fixed text stands in when the database gives no reason.
    if (ok.size() != 2 || !ok[0] || !ok[1])
        return fail(db.lastError().isEmpty() ? QStringLiteral("write failed") : db.lastError());
    out.status = JobPushResult::Status::Done;
    out.message = QStringLiteral("S 更新完成");
    return out;
}

// Lays the lines of one document out in pairs for printing, two lines to a row, with the header's
// fields repeated on each row. The message is set when a read fails or finds nothing, but stays
// untouched when a table definition is missing.
std::optional<db::Cursor> jobReportRows(db::Database &db, const QString &tradeno, QString *message)
{
    const std::optional<db::TableDef> jobs = db.tableDef(u"JOBS"), lines = db.tableDef(u"JOBSITEM");
    if (!jobs || !lines)
        return std::nullopt;
    // The document's rows of a table, in `order`; none is told as `none`.
    auto read = [&](const QList<db::Column> &cols, const char16_t *table, const char *order,
                    const QString &none) -> std::optional<db::Cursor> {
        std::optional<db::Cursor> c =
            db.query(QStringLiteral("SELECT %1 FROM %2 j WHERE j.tradeno = ? ORDER BY %3")
                         .arg(select(QStringLiteral("j"), cols), q(table), QLatin1String(order)),
                     {tradeno.trimmed()}, cols);
        // Both cases give nullopt, and only the message differs: the caller's text for no rows,
        // the database's error for a failed query.
        if (!c || c->rowCount() == 0) {
            if (message)
                *message = c ? none : db.lastError();
            return std::nullopt;
        }
        return c;
    };
    const QList<db::Column> headCols = columns(*jobs, {"tradeno", "kindno", "sitemno"});
    const std::optional<db::Cursor> head = read(headCols, u"JOBS", "j.\"_recno\"", QStringLiteral("W無此資料 M"));
    if (!head)
        return std::nullopt;
    const QList<db::Column> lineCols = columns(*lines, {"line_no", "jobno", "amount"});
    const std::optional<db::Cursor> ls = read(lineCols, u"JOBSITEM", "j.line_no, j.\"_recno\"", QStringLiteral("W無此資料"));
    if (!ls)
        return std::nullopt;
    // The same source column appears twice in the output under different names, so each copy is
    // renamed and loses its link to a table field to be written.
    auto named = [](db::Column c, const char *name) {
        c.name = QString::fromLatin1(name);
        c.updatable = false;
        c.targetField.clear();
        return c;
    };
    const db::Column ln = column(*lines, "line_no"), jn = column(*lines, "jobno"), am = column(*lines, "amount");
    // Nine columns, matching the values put together below: three of the left line, three of the
    // right line, three of the header.
    db::Cursor out({named(ln, "line_no1"), named(jn, "jobno1"), named(am, "amount1"), named(ln, "line_no2"),
                    named(jn, "jobno2"), named(am, "amount2"), named(column(*jobs, "tradeno"), "tradeno"),
                    named(column(*jobs, "kindno"), "kindno"), named(column(*jobs, "sitemno"), "sitemno")});
    const QList<QVariant> &h = head->rows().front().values;
    const QVariant zero = QVariant::fromValue(Decimal());
    const std::vector<db::Cursor::Row> &rs = ls->rows();
    // Five lines make three rows: 1 and 2, 3 and 4, then 5 alone with zero, an empty grade and
    // zero on the right.
    for (size_t k = 0; k < rs.size(); k += 2) {
        const QList<QVariant> &a = rs[k].values;
        QList<QVariant> v{a[0], a[1], a[2]};
        if (k + 1 < rs.size())
            v << rs[k + 1].values[0] << rs[k + 1].values[1] << rs[k + 1].values[2];
        else
            v << zero << QString() << zero;
        v << h[0] << h[1] << h[2];
        out.addLoadedRow(0, v);
    }
    out.first();
    return out;
}

// Lists employees without a leaving date whose lastsdd lies outside the period. The bounds
// themselves count as inside: for 20240101 to 20241231, 20231231 is listed and 20240101 is not.
std::optional<db::Cursor> noRaiseRows(db::Database &db, const NoRaiseSelection &sel, QString *error)
{
    const std::optional<db::TableDef> sales = db.tableDef(u"SALES"), dept = db.tableDef(u"DEPT");
    if (!sales || !dept) {
        if (error)
            *error = QStringLiteral("SALES, DEPT");
        return std::nullopt;
    }
    QList<db::Column> cols = sales->fields;
    cols << column(*dept, "deptname");
    // An empty last department admits only an empty department number.
    QVariantList params{dateKey(sel.from), dateKey(sel.to)};
    // rangeCondition appends its values to params behind the two dates, which fits because its
    // text stands last in the statement.
    QString where = insurance::rangeCondition(db, QStringLiteral("s"),
                                              {{QStringLiteral("deptno"), sel.deptFrom, sel.deptTo}}, &params);
    if (sel.deptTo.trimmed().isEmpty())
        where += QStringLiteral(" AND s.deptno = ''");
    std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT %1, d.deptname FROM %2 s LEFT JOIN %3 d ON d.deptno = s.deptno "
                       "AND d.\"_recno\" = (SELECT MIN(d2.\"_recno\") FROM %3 d2 WHERE d2.deptno = s.deptno) "
                       "WHERE s.leftdate = '' AND (s.lastsdd < ? OR s.lastsdd > ?) AND %4")
            .arg(select(QStringLiteral("s"), sales->fields), q(u"SALES"), q(u"DEPT"), where),
        params, cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    // Looked up once by name, so the loops below do not depend on the field order of SALES.
    const int no = c->columnIndex(u"salesno"), acc = c->columnIndex(u"accname"), type = c->columnIndex(u"salarytype"),
              start = c->columnIndex(u"startdate"), year = c->columnIndex(u"tyear"), month = c->columnIndex(u"tmonth");
    std::stable_sort(c->rows().begin(), c->rows().end(), [no](const db::Cursor::Row &a, const db::Cursor::Row &b) {
        return cp950::compare(a.values[no].toString(), b.values[no].toString()) < 0;
    });
    for (db::Cursor::Row &r : c->rows()) {
        // Overwrites accname in the returned rows with the name of the salary type; nothing is
        // written to SALES here.
        r.values[acc] = personnel::salaryTypeName(int(dec(r.values[type]).toLongLong()));
        if (sel.autoSeniority) {
            // Years and months are both worked out from the one count of days between startdate
            // and sel.today. Without autoSeniority the stored tyear and tmonth are passed on.
            const int days = personnel::tduring(r.values[start].toDate(), sel.today);
            r.values[year] = QVariant::fromValue(Decimal(getcaly(days, u"1", sel.lengths)));
            r.values[month] = QVariant::fromValue(Decimal(getcaly(days, u"2", sel.lengths)));
        }
    }
    // Needed after sorting the rows directly, before the cursor is placed on the first of them.
    c->invalidate();
    c->first();
    return c;
}

// The smallest and largest text serve as the earliest and latest date, which holds for the
// yyyyMMdd form. A failed query gives two invalid dates, and text that is not such a date makes
// just its own bound invalid.
std::pair<QDate, QDate> raiseDateBounds(db::Database &db)
{
    const std::optional<db::Cursor> c =
        db.query(QStringLiteral("SELECT MIN(lastsdd), MAX(lastsdd) FROM %1").arg(q(u"SALES")));
    if (!c || c->rowCount() == 0)
        return {};
    auto date = [&](int i) {
        return QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
    };
    return {date(0), date(1)};
}

} // namespace qevra::payroll
