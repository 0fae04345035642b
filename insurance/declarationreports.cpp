/*
 * Reads the withholding lines of CIADDSI and the settlements of CIADD, joined by tradeno, and
 * shapes them into the row lists and named totals that the prints take; two of the reports also
 * join the employees of SALES. Each report function checks its request, runs its query and returns
 * a DeclarationReport that holds either rows or a message. The form and the declared list share
 * rangeWhere, while the line and year reports share addRanges. The SQL pieces carry only question
 * marks, so each function must bind its values in the order in which the pieces appear in the
 * statement.
 */
#include "insurance/declarationreports.h"

#include "database/database.h"
#include "insurance/premiumrules.h"
#include "output/reportkit.h"
#include "runtime/decimal.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

files::Reason reason(const QString &zh, const QString &en) { return {zh, en}; }
// A refusal or an empty selection: nothing to print, the input to focus.
DeclarationReport refused(const QString &zh, const QString &en, const QString &focus = {})
{
    // The rows stay null here, so a caller must test ok() before it touches them.
    DeclarationReport out;
    out.message = reason(zh, en);
    out.focus = focus;
    return out;
}

// The selected lines' condition and its values; the settlement is "c", the line "i".
QString rangeWhere(const db::Database &db)
{
    // Three values are bound, in this order: business id, first month, last month. The months
    // compare as text, which follows the calendar while they have the same width: "11309" comes
    // before "11310".
    return u" WHERE %1 = ? AND %2 >= ? AND %2 <= ?"_s.arg(db.plainOrder(u"TRIM(c.idno)"_s),
                                                           db.plainOrder(u"TRIM(c.paymonth)"_s));
}

// A typed empty value for one column, so that a filler row holds the same kind of value in each
// column as a row that was read.
QVariant blankOf(const db::Column &c)
{
    switch (c.type) {
    case db::FieldType::Numeric:
        return QVariant::fromValue(Decimal());
    case db::FieldType::Integer:
        return 0;
    case db::FieldType::Date:
        return QDate();
    case db::FieldType::Logical:
        return false;
    default:
        return QString();
    }
}

} // namespace

// The order of this list is also the order of the form's rows.
const QStringList &declarationFormTypes()
{
    return incomeTypeCodes();
}

// The code is trimmed before the lookup, and an unknown code gives an empty name rather than an
// error.
QString declarationFormTypeName(const QString &type)
{
    static const QHash<QString, QString> names{
        {u"62"_s, u"所屬投保單位給付全年累計逾當月投保金額四倍部分之獎金"_s},
        {u"63"_s, u"非所屬投保單位給付之薪資所得"_s},
        {u"65"_s, u"執行業務收入"_s},
        {u"66"_s, u"股利所得"_s},
        {u"67"_s, u"利息所得"_s},
        {u"68"_s, u"租金收入"_s}};
    return names.value(type.trimmed());
}

DeclarationReport declarationFormRows(db::Database &db, const DeclarationReportRequest &r)
{
    DeclarationReport out;
    // Blanks go wherever they stand, so "1234 5678" is looked up as "12345678"; an input of blanks
    // alone counts as not entered.
    const QString idno = QString(r.idno).remove(u' ');
    if (idno.isEmpty())
        return refused(u"S 統一編號未輸入！"_s, u"SThe business id is not entered!"_s, u"idno"_s);
    // The columns describe the SELECT list below by position, and the loop reads values 0, 1 and 2
    // in the same order. A change to one needs the same change in the others.
    const QList<db::Column> cols{{u"addfmt"_s, db::FieldType::Character, 10, 0},
                                 {u"amount"_s, db::FieldType::Numeric, 14, 4},
                                 {u"addhifee"_s, db::FieldType::Numeric, 14, 4}};
    const auto lines = db.query(u"SELECT i.addfmt, i.amount, i.addhifee FROM \"CIADDSI\" i JOIN \"CIADD\" c ON "_s
                                    + db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s) + rangeWhere(db),
                                {idno, r.beginMonth.trimmed(), r.endMonth.trimmed()}, cols);
    if (!lines)
        return refused(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    if (lines->rowCount() == 0)
        return refused(u"S 查無資料"_s, u"SNo data"_s);
    struct Sum {
        int qty = 0;
        Decimal price, fee;
    };
    // Sums are keyed by the trimmed type code, so a padded code falls under the same key that the
    // form's type list uses.
    QHash<QString, Sum> sums;
    for (const db::Cursor::Row &row : lines->rows()) {
        Sum &s = sums[row.values.value(0).toString().trimmed()];
        ++s.qty;
        // Each line is rounded before it is added, so the sum matches the rounded lines. With 0
        // decimals two fees of 10.4 give 10 + 10 = 20, where rounding the sum of 20.8 would give
        // 21.
        s.price = s.price + Decimal::fromVariant(row.values.value(1)).round(r.amountDecimals);
        s.fee = s.fee + Decimal::fromVariant(row.values.value(2)).round(r.amountDecimals);
    }
    out.rows = std::make_shared<output::RowList>(QStringList{u"addfmtw"_s, u"addfmt"_s, u"Qty"_s, u"Price"_s, u"Addhifee"_s});
    Sum total;
    // The loop runs over the form's types and not over the sums found, so a type without lines
    // still gets its row of zeros. Lines of a type outside the list reach neither the rows nor the
    // grand totals.
    for (const QString &t : declarationFormTypes()) {
        const Sum s = sums.value(t);
        out.rows->append({declarationFormTypeName(t), t, QVariant::fromValue(Decimal(s.qty)), QVariant::fromValue(s.price),
                          QVariant::fromValue(s.fee)});
        // The value names are put together from the type code: type 62 gives ln62qty, ln62amo and
        // ln62add. A layout finds them by these exact names.
        out.values.insert(u"ln"_s + t + u"qty"_s, QVariant::fromValue(Decimal(s.qty)));
        out.values.insert(u"ln"_s + t + u"amo"_s, QVariant::fromValue(s.price));
        out.values.insert(u"ln"_s + t + u"add"_s, QVariant::fromValue(s.fee));
        total.qty += s.qty;
        total.price = total.price + s.price;
        total.fee = total.fee + s.fee;
    }
    // The grand totals add up the type sums above, which are already rounded, so they agree with
    // the printed rows.
    out.values.insert(u"lnTqty"_s, QVariant::fromValue(Decimal(total.qty)));
    out.values.insert(u"lnTprice"_s, QVariant::fromValue(total.price));
    out.values.insert(u"lnTaddhifee"_s, QVariant::fromValue(total.fee));
    return out;
}

// The fields are taken from the table definition, so a field added to CIADDSI appears in the list
// without a change here. Unlike the form, this list refuses an empty first month.
DeclarationReport declaredListRows(db::Database &db, const DeclarationReportRequest &r, int pageLines)
{
    DeclarationReport out;
    const QString idno = QString(r.idno).remove(u' ');
    if (idno.isEmpty())
        return refused(u"S 統一編號未輸入"_s, u"SThe business id is not entered"_s, u"idno"_s);
    if (r.beginMonth.trimmed().isEmpty())
        return refused(u"S 起始給付年月未輸入"_s, u"SThe first payment month is not entered"_s, u"begin"_s);
    auto def = db.tableDef(u"CIADDSI"_s);
    if (!def)
        return refused(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    // This is a copy, to which the two settlement columns are added below; the definition itself
    // stays as it is.
    QList<db::Column> cols = def->fields;
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"i."_s + db::Database::quote(c.name);
    // These two must come last and in this order, because the SELECT lists c.paymonth and c.idno
    // after the fields of the line.
    cols << db::Column{u"paymonth"_s, db::FieldType::Character, 6, 0} << db::Column{u"idno"_s, db::FieldType::Character, 8, 0};
    // COALESCE turns a missing pubno into an empty text, so that both kinds of blank sort
    // together. Lines with equal pubno and addfmt fall back on tradeno and pkno, which keeps their
    // order the same from run to run.
    const auto lines = db.query(u"SELECT %1, c.paymonth AS paymonth, c.idno AS idno FROM \"CIADDSI\" i JOIN \"CIADD\" c"
                                " ON %2"_s.arg(fields.join(u", "_s), db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s))
                                    + rangeWhere(db)
                                    + u" ORDER BY %1, %2, i.tradeno, i.pkno"_s.arg(
                                        db.plainOrder(u"COALESCE(TRIM(i.pubno), '')"_s),
                                        db.plainOrder(u"i.addfmt"_s)),
                                {idno, r.beginMonth.trimmed(), r.endMonth.trimmed()}, cols);
    if (!lines)
        return refused(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    if (lines->rowCount() == 0)
        return refused(u"S 員工代扣明細無資料"_s, u"SNo withholding lines"_s);
    // Names and blanks are built from the same column list, so the filler row has exactly as many
    // values as a real one.
    QStringList names;
    QVariantList blank;
    for (const db::Column &c : cols) {
        names << c.name;
        blank << blankOf(c);
    }
    out.rows = std::make_shared<output::RowList>(names);
    for (const db::Cursor::Row &row : lines->rows())
        out.rows->append(row.values);
    const int page = pageLines > 0 ? pageLines : 20;
    // The count is taken before the filling, because nTotrecno must give the real lines only.
    const int n = out.rows->rowCount();
    // With 45 lines and 20 to a page the rest is 5, so k runs from 5 to 19 and adds 15 blank rows,
    // 60 in all. With 40 lines the rest is 0 and nothing is added, which avoids an empty last
    // page.
    if (const int rest = n % page; rest != 0)
        for (int k = rest; k < page; ++k)
            out.rows->append(blank);
    out.values.insert(u"nTotrecno"_s, n);
    out.values.insert(u"nPage_lineno"_s, page);
    return out;
}

namespace {

// Copies a cursor into a row list under the cursor's own column names, keeping the order of
// columns and rows.
std::shared_ptr<output::RowList> rowsOf(const db::Cursor &c)
{
    QStringList names;
    for (const db::Column &col : c.columns())
        names << col.name;
    auto rows = std::make_shared<output::RowList>(names);
    for (const db::Cursor::Row &row : c.rows())
        rows->append(row.values);
    return rows;
}

// The name must match exactly, including case. A missing table and a missing field give the same
// empty result, and addRanges reports both as failure.
std::optional<db::Column> columnOf(db::Database &db, const QString &table, const QString &field)
{
    const auto def = db.tableDef(table);
    if (def)
        for (const db::Column &c : def->fields)
            if (c.name == field)
                return c;
    return std::nullopt;
}

// The employee, department and type ranges on "s" (SALES) and "i" (CIADDSI).
bool addRanges(db::Database &db, const PremiumReportRequest &r, QStringList &where, QVariantList &params)
{
    // One entry a range: the table and field to look up, the name to use in the statement, and the
    // request's two ends. The ends are references into the request, which outlives this table.
    const struct {
        const char *table, *field, *qualified;
        const QString &from, &to;
    } ranges[] = {{"SALES", "salesno", "s.salesno", r.firstSalesno, r.lastSalesno},
                  {"SALES", "deptno", "s.deptno", r.firstDeptno, r.lastDeptno},
                  {"CIADDSI", "addfmt", "i.addfmt", r.firstType, r.lastType}};
    for (const auto &g : ranges) {
        // The column's definition is needed because codeRange builds its condition from it.
        const auto col = columnOf(db, QString::fromLatin1(g.table), QString::fromLatin1(g.field));
        // On failure the lists may already hold earlier ranges, so a caller must drop them and not
        // build a statement from them.
        if (!col)
            return false;
        const output::kit::Condition c = output::kit::codeRange(db, *col, QString::fromLatin1(g.qualified), g.from, g.to);
        where << c.sql;
        // Conditions and values grow in step, so the nth question mark keeps belonging to the nth
        // value when the conditions are joined with AND.
        params << c.params;
    }
    return true;
}

// Takes two values, first month then last. It is kept apart from rangeWhere for the reports that
// do not select by business id.
QString monthRange(const db::Database &db) { return u"%1 >= ? AND %1 <= ?"_s.arg(db.plainOrder(u"TRIM(c.paymonth)"_s)); }

const files::Reason kUnreadable{u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s};

// True when rows were read and there is one at least; otherwise out says why.
bool found(const std::optional<db::Cursor> &rows, DeclarationReport &out)
{
    if (!rows)
        out.message = kUnreadable;
    else if (rows->rowCount() == 0)
        out.message = {u"S 查無資料"_s, u"SNo data"_s};
    // The message set above is what makes ok() false, so the result holds only for an out that
    // came in without a message.
    return out.ok();
}

// Months from yyymm a to yyymm b, both counted; 0 when either is unreadable.
int monthsBetween(const QString &a, const QString &b)
{
    // A month becomes a running number, year * 12 + month - 1, so that a range may cross a year's
    // end. "11302" gives 1357 and "11401" gives 1368, which makes 1368 - 1357 + 1 = 12 months.
    auto index = [](const QString &m, bool *ok) {
        bool y = false, mo = false;
        const int year = m.left(m.size() - 2).toInt(&y), month = m.right(2).toInt(&mo);
        *ok = m.size() >= 4 && y && mo && month >= 1 && month <= 12;
        return year * 12 + month - 1;
    };
    bool okA = false, okB = false;
    const int ia = index(a, &okA), ib = index(b, &okB);
    // A reversed range gives zero or less. That and the 0 for an unreadable month both pass the
    // caller's test for more than 12.
    return okA && okB ? ib - ia + 1 : 0;
}

} // namespace

// Only type 62 has a shorter wording in these reports; the other codes share the form's names.
QString premiumTypeName(const QString &type)
{
    if (type.trimmed() == u"62"_s)
        return u"逾投保金額四倍之獎金"_s;
    return declarationFormTypeName(type);
}

DeclarationReport premiumLineRows(db::Database &db, const PremiumReportRequest &r)
{
    DeclarationReport out;
    auto def = db.tableDef(u"CIADDSI"_s);
    QStringList where;
    QVariantList params;
    // The test of def comes first, so the ranges are not built when the table is missing.
    if (!def || !addRanges(db, r, where, params)) {
        out.message = kUnreadable;
        return out;
    }
    if (r.firstDate.isValid()) {
        where << u"i.paydate >= ?"_s;
        // The bound is written as yyyyMMdd text to match the stored form, in which text order is
        // date order.
        params << r.firstDate.toString(u"yyyyMMdd"_s);
    }
    if (r.lastDate.isValid()) {
        // Dates are stored as yyyymmdd, the empty date as a blank text before every date.
        where << u"COALESCE(i.paydate, '') <= ?"_s;
        params << r.lastDate.toString(u"yyyyMMdd"_s);
    }
    QList<db::Column> cols = def->fields;
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"i."_s + db::Database::quote(c.name);
    cols << db::Column{u"salesname"_s, db::FieldType::Character, 80, 0} << db::Column{u"deptno"_s, db::FieldType::Character, 10, 0};
    // The numbered places are filled by number and not by position: %3 is the join and %2 the
    // conditions. All question marks stand in the conditions, so params needs no values for the
    // join.
    const auto lines = db.query(u"SELECT %1, s.salesname AS salesname, s.deptno AS deptno FROM \"CIADDSI\" i"
                                " JOIN \"SALES\" s ON %3 WHERE %2 ORDER BY i.paydate, i.tradeno, i.pkno"_s
                                    .arg(fields.join(u", "_s), where.join(u" AND "_s), db.sameCode(u"s.salesno"_s, u"i.salesno"_s)),
                                params, cols);
    if (!found(lines, out))
        return out;
    auto rows = rowsOf(*lines);
    QStringList names = rows->fieldNames();
    // The type's name is not in the database, so a second list is built with addname as one more
    // field, and each row is copied with its name at the end.
    names << u"addname"_s;
    out.rows = std::make_shared<output::RowList>(names);
    const int type = rows->fieldIndex(u"addfmt"_s);
    for (int i = 0; i < rows->rowCount(); ++i) {
        QVariantList v = rows->row(i);
        v << premiumTypeName(v.value(type).toString());
        out.rows->append(v);
    }
    return out;
}

DeclarationReport premiumYearRows(db::Database &db, const PremiumReportRequest &r)
{
    DeclarationReport out;
    const QString first = r.firstMonth.trimmed(), last = r.lastMonth.trimmed();
    // The columns carry a month but no year. 11301 to 11312 counts 12 and passes; 11301 to 11401
    // counts 13 and would put two Januaries into one column.
    if (monthsBetween(first, last) > 12) {
        out.message = {u"S給付年月區間不可超過12個月"_s, u"SThe payment months may span 12 months at most"_s};
        out.focus = u"month"_s;
        return out;
    }
    QStringList where;
    QVariantList params;
    if (!addRanges(db, r, where, params)) {
        out.message = kUnreadable;
        return out;
    }
    where << monthRange(db);
    // The month condition was appended after the ranges, so its two values must follow theirs.
    params << first << last;
    const QList<db::Column> cols{{u"salesno"_s, db::FieldType::Character, 10, 0},
                                 {u"salesname"_s, db::FieldType::Character, 80, 0},
                                 {u"paymonth"_s, db::FieldType::Character, 6, 0},
                                 {u"addhifee"_s, db::FieldType::Numeric, 14, 4}};
    const auto lines = db.query(u"SELECT s.salesno, s.salesname, c.paymonth, i.addhifee FROM \"CIADDSI\" i"
                                " JOIN \"CIADD\" c ON %3 JOIN \"SALES\" s ON %4"
                                " WHERE %1 ORDER BY %2"_s.arg(where.join(u" AND "_s), db.plainOrder(u"s.salesno"_s),
                                                              db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s),
                                                              db.sameCode(u"s.salesno"_s, u"i.salesno"_s)),
                                params, cols);
    // An empty selection is not caught here; it passes through the loop and is found at the end by
    // the row count.
    if (!lines) {
        out.message = kUnreadable;
        return out;
    }
    const QStringList months{u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"may"_s, u"jun"_s,
                             u"jul"_s, u"aug"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dec"_s};
    out.rows = std::make_shared<output::RowList>(QStringList{u"salesno"_s, u"salesname"_s} + months + QStringList{u"tamount"_s});
    QString current;
    QVariantList row;
    // One running sum a month for the employee in hand; flush sets them back to zero for the next
    // one.
    Decimal sum[12];
    // Closes the open row: the twelve sums and their total follow the number and name, which gives
    // the 15 fields declared above. With no open row it does nothing, so the call before the first
    // employee is harmless.
    auto flush = [&] {
        if (row.isEmpty())
            return;
        Decimal total;
        for (Decimal &d : sum) {
            row << QVariant::fromValue(d);
            total = total + d;
            d = Decimal();
        }
        row << QVariant::fromValue(total);
        out.rows->append(row);
        row.clear();
    };
    for (const db::Cursor::Row &l : lines->rows()) {
        const QString salesno = l.values.value(0).toString();
        // A change of number closes a row, which works only because the statement sorts by
        // employee number. The test for an empty row starts the first employee even when his
        // number is blank like current.
        if (row.isEmpty() || salesno != current) {
            flush();
            current = salesno;
            row = {salesno, l.values.value(1).toString().left(60)};
        }
        bool ok = false;
        // The month is read after a three-digit year: "11305" gives "05", so m is 5 and the fee
        // goes to sum[4], the may column. A line with an unreadable month adds nothing, but its
        // employee still has a row.
        const int m = l.values.value(2).toString().trimmed().mid(3, 2).toInt(&ok);
        if (ok && m >= 1 && m <= 12)
            sum[m - 1] = sum[m - 1] + Decimal::fromVariant(l.values.value(3));
    }
    // The last employee has no following change of number to close his row.
    flush();
    if (out.rows->rowCount() == 0) {
        // The empty list is dropped so that a result with a message carries no rows, as in the
        // other reports.
        out.rows.reset();
        out.message = {u"S查無資料"_s, u"SNo data"_s};
    }
    return out;
}

// Selects by payment month alone, so the settlements of all business ids in the range come out
// together.
DeclarationReport employerPremiumRows(db::Database &db, const PremiumReportRequest &r)
{
    DeclarationReport out;
    auto def = db.tableDef(u"CIADD"_s);
    if (!def) {
        out.message = kUnreadable;
        return out;
    }
    QStringList fields;
    for (const db::Column &c : def->fields)
        fields << u"c."_s + db::Database::quote(c.name);
    // tradeno settles the order within a month.
    const auto rows = db.query(u"SELECT %1 FROM \"CIADD\" c WHERE %2 ORDER BY %3, c.tradeno"_s.arg(
                                   fields.join(u", "_s), monthRange(db), db.plainOrder(u"TRIM(c.paymonth)"_s)),
                               {r.firstMonth.trimmed(), r.lastMonth.trimmed()}, def->fields);
    if (!found(rows, out))
        return out;
    out.rows = rowsOf(*rows);
    return out;
}

} // namespace qevra::insurance
