/*
 * Collects the employees to certify and the named values printed on their certificates. Both entry
 * points turn the employee number into a range condition, let read() fetch the SALES rows with the
 * department name, refuse or drop rows according to the leaving date, and then have setValues()
 * build one value set per remaining row. A database failure is returned in error and a refusal in
 * message; in both cases values stays empty, so callers test these two before using the rows.
 */
#include "personnel/certificates.h"

#include "database/database.h"
#include "output/reportkit.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

namespace qevra::personnel::certificates {

namespace kit = output::kit;
using db::Column;
using db::Database;
using tableread::fieldOf;

namespace {

QString q(const QString &n) { return Database::quote(n); }

// Pads an employee number to ten positions counted in cp950, the width in which both entry points
// pass their range bounds.
QString key10(const QString &t) { return cp950::padRight(t, 10); }

// SALES rows of the condition with the department's name, by number.
Certificates read(Database &db, const kit::Condition &where)
{
    Certificates c;
    const auto def = db.tableDef(u"SALES");
    if (!def) {
        c.error = QStringLiteral("SALES");
        return c;
    }
    // Columns, select and names must grow together and in the same order: the rows are read by
    // position below, and names labels those positions. A field added to only one of them would
    // shift or mislabel the values after it.
    QList<Column> columns = def->fields;
    QStringList select, names;
    for (const Column &f : columns) {
        select << QStringLiteral("s.") + q(f.name);
        names << f.name;
    }
    Column dept = fieldOf(db, u"DEPT", u"deptname", 20);
    columns << dept;
    select << QStringLiteral("d.") + q(QStringLiteral("deptname"));
    names << QStringLiteral("deptname");
    // The left join keeps an employee whose department number has no DEPT row; an inner join would
    // silently drop his certificate. The condition in where has to name its fields through the
    // alias s, as both callers do.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 s LEFT JOIN %3 d ON d.%4 = s.%4 WHERE %5 ORDER BY %6")
                            .arg(select.join(QStringLiteral(", ")), q(QStringLiteral("SALES")), q(QStringLiteral("DEPT")), q(QStringLiteral("deptno")),
                                 where.sql, db.orderExpression(fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q(QStringLiteral("salesno"))));
    std::optional<db::Cursor> rows = db.query(sql, where.params, columns);
    if (!rows) {
        c.error = db.lastError();
        return c;
    }
    c.rows.setFields(names);
    for (rows->first(); !rows->eof(); rows->skip()) {
        QVariantList v;
        for (int i = 0; i < columns.size(); ++i)
            v << rows->value(i);
        c.rows.append(v);
    }
    return c;
}

// Appends one value set per row in row order, so values[k] belongs to row k. The layout must
// already be set, because it is copied into each set.
void setValues(Certificates &c, const QString &remark, const QDate &today, const QString &boss, bool leaving)
{
    const QStringList t = eraParts(today);
    for (int r = 0; r < c.rows.rowCount(); ++r) {
        auto v = [&](const char *f) { return c.rows.value(r, QString::fromLatin1(f)); };
        QVariantHash h{{QStringLiteral("lcRem"), remark.trimmed()},
                       {QStringLiteral("lcTyear"), t.at(0)},
                       {QStringLiteral("lcTmonth"), t.at(1)},
                       {QStringLiteral("lcTday"), t.at(2)},
                       {QStringLiteral("lcBossname"), cp950::left(boss, 20)},
                       {QStringLiteral("lcSalesno"), v("salesno")},
                       {QStringLiteral("lcSalesname"), v("salesname")},
                       {QStringLiteral("lnSex"), int(Decimal::fromVariant(v("sex")).toLongLong())},
                       {QStringLiteral("lcId"), v("idno")},
                       {QStringLiteral("lcPosin"), v("posin")},
                       {QStringLiteral("lcDeptname"), v("deptname")},
                       {QStringLiteral("lcPtypef"), c.layout},
                       {QStringLiteral("nTotpage"), -1}};
        // Stores one date field four times: the date itself under var, then its era year, month
        // and day as padded text. An empty date still fills all of them, with 0000, 00 and 00 as
        // the parts.
        auto date = [&](const char *field, const char *var, const char *y, const char *m, const char *d) {
            const QDate day = v(field).toDate();
            const QStringList p = eraParts(day);
            h.insert(QString::fromLatin1(var), day);
            h.insert(QString::fromLatin1(y), p.at(0));
            h.insert(QString::fromLatin1(m), p.at(1));
            h.insert(QString::fromLatin1(d), p.at(2));
        };
        date("birthdate", "ldBirth", "lcByear", "lcBmonth", "lcBday");
        date("startdate", "ldStart", "lcSyear", "lcSmonth", "lcSday");
        // Only the certificate of leaving gets the leaving date values; the other layout cannot
        // count on these names being there.
        if (leaving)
            date("leftdate", "ldLeft", "lcLyear", "lcLmonth", "lcLday");
        c.values << h;
    }
}

} // namespace

const QString &employmentRemark()
{
    static const QString r = QStringLiteral("以上事實無訛,特此證明。\n\n本證書發給日起十五日內有效。\n");
    return r;
}

const QString &leavingRemark()
{
    static const QString r = QStringLiteral("上列各項確實無訛特此證明");
    return r;
}

QStringList eraParts(const QDate &d)
{
    if (!d.isValid())
        return {QStringLiteral("0000"), QStringLiteral("00"), QStringLiteral("00")};
    // Zero-padded decimal text of fixed width. For 5 March 2024 the year is 2024 - 1911 = 113,
    // which gives 0113, 03 and 05.
    auto pad = [](int n, int w) { return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0')); };
    return {pad(d.year() - 1911, 4), pad(d.month(), 2), pad(d.day(), 2)};
}

Certificates employmentCertificates(Database &db, const QString &from, const QString &to, const QString &remark, const QDate &today,
                                    const QString &bossName)
{
    const kit::Condition range =
        kit::codeRange(db, fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q(QStringLiteral("salesno")), key10(from), key10(to));
    Certificates all = read(db, range);
    all.layout = QStringLiteral("rpwkdoc");
    if (!all.error.isEmpty())
        return all;
    // Only those without a leaving date.
    Certificates c;
    // The kept rows go into a fresh result, so layout and field names are carried over first; the
    // rows are copied whole and need the same field order.
    c.layout = all.layout;
    c.rows.setFields(all.rows.fieldNames());
    for (int r = 0; r < all.rows.rowCount(); ++r)
        if (!all.rows.value(r, QStringLiteral("leftdate")).toDate().isValid())
            c.rows.append(all.rows.row(r));
    if (c.rows.rowCount() == 0) {
        c.message = QStringLiteral("S無此員工資料");
        return c;
    }
    setValues(c, remark, today, bossName, false);
    return c;
}

Certificates leavingCertificate(Database &db, const QString &salesno, const QString &remark, const QDate &today, const QString &bossName)
{
    // The number is upper-cased and padded, then used as both ends of the range, so the shared
    // range query serves a single employee too.
    const QString no = key10(salesno.toUpper());
    const kit::Condition one = kit::codeRange(db, fieldOf(db, u"SALES", u"salesno"), QStringLiteral("s.") + q(QStringLiteral("salesno")), no, no);
    Certificates c = read(db, one);
    c.layout = QStringLiteral("rpleftdoc");
    if (!c.error.isEmpty())
        return c;
    // A blank number is refused whatever rows the range returned, so that no certificate is made
    // for an employee nobody named.
    if (no.trimmed().isEmpty() || c.rows.rowCount() == 0) {
        c.message = QStringLiteral("S無此員工資料");
        return c;
    }
    // No certificate of leaving for one who has not left.
    if (!c.rows.value(0, QStringLiteral("leftdate")).toDate().isValid()) {
        c.message = QStringLiteral("S員工%1 %2 沒有離職日期,不能列印離職證明書")
                        .arg(cp950::trimRight(c.rows.value(0, QStringLiteral("salesno")).toString()),
                             cp950::trimRight(c.rows.value(0, QStringLiteral("salesname")).toString()));
        return c;
    }
    setValues(c, remark, today, bossName, true);
    return c;
}

} // namespace qevra::personnel::certificates
