/*
 * Turns the numbering settings into to-do numbers and builds the WKMSG queries behind the search,
 * print and browse windows. The mode picks the counter and whether a creation date is needed;
 * preview and take share one draw and differ in the flag they pass to it. Row queries describe
 * their result columns by hand, in the order of the SELECT list, so the two have to change
 * together. Typed text reaches the SQL as bound parameters, not as part of the string.
 */
#include "shell/todorules.h"

#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

namespace qevra::shell {

namespace {
const QString kWkmsg = QStringLiteral("WKMSG");

QList<db::Column> wkmsgColumns(db::Database &db)
{
    const auto def = db.tableDef(kWkmsg);
    return def ? def->fields : QList<db::Column>{};
}

QString fieldList(db::Database &db, const QString &alias)
{
    QStringList out;
    for (const db::Column &c : wkmsgColumns(db))
        out << alias + u'.' + db::Database::quote(c.name);
    return out.join(QStringLiteral(", "));
}

// "contains", literally: a % or _ typed matches itself.
QString containsTest(db::Database &db, const QString &qualified)
{
    // Both functions return a 1-based position and 0 for no match, so a hit at the very start
    // gives 1 and passes.
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(%1, ?) > 0").arg(qualified)
                                                 : QStringLiteral("instr(%1, ?) > 0").arg(qualified);
}

// An invalid date becomes an empty string. In printRows an empty start therefore leaves the range
// open below, while an empty end matches no row, since nothing but '' sorts at or below ''.
QString dateKey(const QDate &d) { return d.isValid() ? datetext::dtos(d) : QString(); }
} // namespace

// ------------------------------------------------------------------ numbering

TodoNumbering::Mode TodoNumbering::modeOf(const QString &flag)
{
    const QChar c = flag.isEmpty() ? u'0' : flag.at(0);
    // An empty flag, a blank or another character below "0" falls back to Serial, so an unset
    // position still numbers.
    if (c == u'0' || c < u'0')
        return Mode::Serial;
    if (c == u'1')
        return Mode::Typed;
    if (c == u'2')
        return Mode::Day;
    return Mode::Month;   // "3" and above
}

TodoNumbering TodoNumbering::fromSettings()
{
    TodoNumbering n;
    n.mode = modeOf(getNmark(u"7", 182, 1));
    n.prefix = getNmark(u"7", 183, 1).toUpper();
    if (n.prefix.isEmpty())
        n.prefix = QStringLiteral(" ");
    // As the run reads its date mode: "0", and a flag of no mode, is the era.
    const QString flag = getmark(31, 1);
    n.eraYears = datetext::modeFromFlag(flag.isEmpty() ? QChar(u'0') : flag.at(0)) == datetext::Mode::TaiwanEra;
    return n;
}

QString TodoNumbering::period(const QDate &created) const
{
    // The empty result is what draw reads as "no number possible".
    if (!created.isValid() || !dated())
        return {};
    const int year = eraYears ? datetext::eraYear(created.year()) : created.year();
    // With era years 5 March 2024 is year 113 and gives 01130305; without them it gives 20240305.
    if (mode == Mode::Day)
        return QStringLiteral("%1%2%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(created.month(), 2, 10, QLatin1Char('0'))
            .arg(created.day(), 2, 10, QLatin1Char('0'));
    // The same date gives 1303 in era years (113 % 100 = 13) and 2403 otherwise.
    return QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(created.month(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> TodoNumbering::draw(db::Database &db, const QDate &created, QStringView how) const
{
    switch (mode) {
    case Mode::Typed:
        return std::nullopt;
    case Mode::Serial:
        // Serial ignores the date, which is why callers may pass an empty one in this mode.
        return db::getbotno(db, u"CRSEQNO", u"wkmsgno", prefix, how);
    case Mode::Day:
    case Mode::Month: {
        const QString per = period(created);
        // A missing date ends here, before the counter is touched.
        if (per.isEmpty())
            return std::nullopt;
        // Day numbers carry no prefix; the empty argument stands where Month passes its own.
        if (mode == Mode::Day)
            return db::getbotn(db, u"CRWKSEQNO", u"seqno", {}, how, {}, per, 2, u"0");
        return db::getbotn(db, u"CRWKSEQNO", u"seqno", prefix, how, {}, per, 4, u"1");
    }
    }
    return std::nullopt;
}

std::optional<QString> TodoNumbering::preview(db::Database &db, const QDate &created) const
{
    return draw(db, created, u"0");
}

std::optional<QString> TodoNumbering::take(db::Database &db, const QDate &created) const
{
    return draw(db, created, u"1");
}

// ------------------------------------------------------------------ rows

namespace TodoRules {

std::optional<db::Cursor> query(db::Database &db, const TodoCriteria &c)
{
    QString where;
    QVariantList params;
    // The order of the tests is the precedence: with creator and subject both filled, the subject
    // is ignored. With nothing filled the WHERE stays empty and the whole table is listed.
    if (!c.creator.trimmed().isEmpty()) {
        where = QStringLiteral(" WHERE a.tsalesno = ?");
        params << c.creator.trimmed();
    } else if (!c.subject.trimmed().isEmpty()) {
        where = QStringLiteral(" WHERE ") + containsTest(db, QStringLiteral("a.wksub"));
        params << c.subject.trimmed();
    } else if (!c.content.trimmed().isEmpty()) {
        where = QStringLiteral(" WHERE ") + containsTest(db, QStringLiteral("a.wkmemo"));
        params << c.content.trimmed();
    }
    // With the creator's name for the result browse.
    QList<db::Column> cols = wkmsgColumns(db);
    // salesname is no WKMSG field, so it is described here and appended last, where the SELECT has
    // it.
    db::Column salesname;
    salesname.name = QStringLiteral("salesname");
    salesname.width = 80;
    cols << salesname;
    // The left join keeps items whose creator is not in SALES; COALESCE turns their missing name
    // into an empty text.
    return db.query(QStringLiteral("SELECT %1, COALESCE(s.salesname, '') AS salesname FROM %2 a "
                                   "LEFT JOIN %3 s ON s.salesno = a.tsalesno%4 ORDER BY a.tradeno")
                        .arg(fieldList(db, QStringLiteral("a")), db::Database::quote(kWkmsg),
                             db::Database::quote(QStringLiteral("SALES")), where),
                    params, cols);
}

std::optional<db::Cursor> printRows(db::Database &db, const QDate &from, const QDate &to, const QString &handler,
                                    const QString &subject)
{
    // Dates are stored as YYYYMMDD text: the range and the order are by value.
    QString sql = QStringLiteral("SELECT %1 FROM %2 a WHERE a.tradedate >= ? AND a.tradedate <= ? AND a.tradedate <> ''")
                      .arg(fieldList(db, QStringLiteral("a")), db::Database::quote(kWkmsg));
    // Parameters are bound by position: from, to, then the handler and the subject in the order
    // their tests are appended.
    QVariantList params{dateKey(from), dateKey(to)};
    if (!handler.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.salesno = ?");
        params << handler.trimmed();
    }
    if (!subject.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + containsTest(db, QStringLiteral("a.wksub"));
        params << subject.trimmed();
    }
    sql += QStringLiteral(" ORDER BY a.tradedate, a.tradeno");
    return db.query(sql, params, wkmsgColumns(db));
}

std::optional<db::Cursor> browseRows(db::Database &db)
{
    QList<db::Column> cols;
    // The names form the outer loop so that the columns follow the SELECT list below, not the
    // field order of the table.
    for (const char *name : {"tradeno", "tradedate", "salesno", "wksub", "okdate"})
        for (const db::Column &c : wkmsgColumns(db))
            if (c.name == QLatin1String(name))
                cols << c;
    db::Column salesname;
    salesname.name = QStringLiteral("salesname");
    salesname.width = 80;
    db::Column memo;
    memo.name = QStringLiteral("wkmemo");
    memo.type = db::FieldType::Memo;
    memo.width = 4;
    cols << salesname << memo;
    // The name joined here is the handler's (salesno), whereas query joins the creator's
    // (tsalesno).
    return db.query(QStringLiteral("SELECT a.tradeno, a.tradedate, a.salesno, a.wksub, a.okdate, "
                                   "COALESCE(s.salesname, '') AS salesname, substr(a.wkmemo, 1, 100) AS wkmemo "
                                   "FROM %1 a LEFT JOIN %2 s ON s.salesno = a.salesno ORDER BY a.tradeno")
                        .arg(db::Database::quote(kWkmsg), db::Database::quote(QStringLiteral("SALES"))),
                    {}, cols);
}

bool checkNumberable(const TodoNumbering &numbering, const QDate &created, bool adding)
{
    // Edited items keep the number they have, so a missing date stops nothing but a new item in
    // Day or Month mode.
    if (!adding || !numbering.dated() || created.isValid())
        return true;
    msgbox(QStringLiteral("S建檔日期未輸入,無法編號"), QStringLiteral("SNo creation date: the item cannot be numbered"));
    return false;
}

} // namespace TodoRules
} // namespace qevra::shell
