/*
 * Finds a row by one or more keys and returns a field of it, from an open cursor or by SQL through
 * a ServerLink; it also runs the statement, transaction and flag-string routines of that link. The
 * local lookups with key expressions compile them against the cursor's columns, scan for the first
 * row that fits and leave the cursor there. Server lookups take table and field names from the
 * catalogue before they enter the SQL text, bind the keys as parameters and repeat failed queries
 * under ServerRetry. The transaction steps share one retry loop of their own. Misses and failures
 * come back as empty values, blanks or result codes, so callers have to check them.
 */
#include "database/lookups.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/tagkey.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/dateutil.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>

namespace qevra::db {

namespace {

// A field name or a key expression over the columns of a cursor.
struct Expression {
    int column = -1; // a plain field
    QList<KeyPart> parts;
    // Runs parallel to parts: entry i is the cursor column of part i, so text() reads both lists
    // with one index.
    QList<int> partColumns;
    bool valid = false;

    Expression(const Cursor &c, QStringView expression)
    {
        const QString expr = expression.trimmed().toString();
        // A column name is tried first, so a plain field keeps its own type; whatever names no
        // column is parsed as a key expression, and that always yields text.
        column = c.columnIndex(expr);
        if (column >= 0) {
            valid = true;
            return;
        }
        if (auto p = parseKey(expr, c.columns())) {
            parts = *p;
            for (const KeyPart &k : parts)
                partColumns.append(c.columnIndex(k.field));
            valid = true;
        }
    }
    // The key text of the current row (for a key expression).
    QString text(const Cursor &c) const
    {
        QString t;
        for (qsizetype i = 0; i < parts.size(); ++i)
            t += keyPartText(parts.at(i), c.columns().at(partColumns.at(i)), c.value(partColumns.at(i)));
        return t;
    }
    QVariant of(const Cursor &c) const { return column >= 0 ? c.value(column) : QVariant(text(c)); }
    // The typed empty value of the result.
    QVariant empty(const Cursor &c) const
    {
        // A key expression yields text, so its empty value is an empty string whatever the types
        // of the fields inside it.
        if (column < 0)
            return QString();
        const Column &col = c.columns().at(column);
        if (col.type == FieldType::Integer)
            return 0;
        return emptyValue(col);
    }
};

// One key, ready to be compared on every row of a cursor: texts exactly
// (the shorter padded with blanks), other fields by value.
class KeyMatcher {
public:
    // The key is converted once here, so that matches() only has to compare on each row. An
    // expression that is neither a column nor a key leaves the matcher invalid, and lookup()
    // checks this before it scans.
    KeyMatcher(const Cursor &c, QStringView expression, const QVariant &key) : m_expr(c, expression)
    {
        m_valid = m_expr.valid;
        if (m_expr.column >= 0) {
            const Column &col = c.columns().at(m_expr.column);
            m_text = col.type == FieldType::Character || col.type == FieldType::Memo;
            // A key for a field that is not text is brought to the field's own form first; m_valid
            // is handed over so that the conversion can report on the key.
            if (!m_text)
                m_value = normalizeValue(col, key, &m_valid);
        }
        m_key = key.toString();
    }
    bool valid() const { return m_valid; }
    bool matches(const Cursor &c) const
    {
        if (m_expr.column < 0)
            return cp950::exactEquals(m_expr.text(c), m_key);
        const QVariant v = c.value(m_expr.column);
        if (m_text)
            return cp950::exactEquals(v.toString(), m_key);
        return sameValue(c.columns().at(m_expr.column), v, m_value);
    }

private:
    Expression m_expr;
    bool m_text = true;
    bool m_valid = false;
    QString m_key;
    QVariant m_value;
};

// All the keys must match on the same row. The result expression is compiled before the search
// because a miss needs it too, for the typed empty value.
QVariant lookup(Cursor &table, const QList<std::pair<QVariant, QStringView>> &keys, QStringView resultExpr)
{
    const Expression result(table, resultExpr);
    QList<KeyMatcher> matchers;
    for (const auto &[key, expr] : keys) {
        matchers.append(KeyMatcher(table, expr, key));
        if (!matchers.last().valid()) {
            // getname() tells a miss by eof(), so a key that cannot be used has to leave the
            // cursor past the last row, just as a search without a match does.
            table.goTo(table.rowCount());
            return result.valid ? result.empty(table) : QVariant(QString());
        }
    }
    const bool found = table.locate([&](const Cursor &c) {
        for (const KeyMatcher &m : matchers)
            if (!m.matches(c))
                return false;
        return true;
    });
    // Tested only after the search, so the cursor still moves to the matching row when the result
    // expression is unknown.
    if (!result.valid)
        return QString();
    return found ? result.of(table) : result.empty(table);
}

QString asText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QDate)
        return datetext::dtos(v.toDate());
    return v.toString();
}

const TableSpec *catalogueTable(QStringView name) { return findTable(name.trimmed()); }

const FieldSpec *catalogueField(const TableSpec *t, QStringView name)
{
    // Accepts a null table, so a caller can chain both catalogue searches and test only the field:
    // a field that was found proves that the table was found too.
    return t ? findField(*t, name.trimmed()) : nullptr;
}

void status(const QString &chinese, const QString &english)
{
    // Both texts get the letter C in front; the other messages passed to msgbox here carry a W at
    // that place in their literals.
    msgbox(u'C' + chinese, u'C' + english);
}

// A Tab key that reached the program while it waited.
bool tabWaiting()
{
    struct TabWatch : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab) {
                seen = true;
                // Returning true swallows the Tab, so it does not also move the focus in the
                // window that would have received it.
                return true;
            }
            return false;
        }
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event queue to look into, so nothing can interrupt
    // the lookup this way.
    if (!app)
        return false;
    TabWatch watch;
    app->installEventFilter(&watch);
    // Delivers everything pending, not just keys: other handlers of the program can run here, in
    // the middle of a server lookup. The filter is installed just for this one pass.
    QCoreApplication::processEvents();
    app->removeEventFilter(&watch);
    return watch.seen;
}

// Server lookup with the retry rules; conditions are (field, key) pairs.
QVariant serverLookup(ServerLink &link, const ServerRetry &retry,
                      const QList<std::pair<QStringView, QVariant>> &conditions, QStringView table,
                      QStringView selectList, QStringView resultField)
{
    const QVariant blank = QStringLiteral(" ");
    // A missing key ends the lookup before any name is resolved or any statement is sent.
    for (const auto &c : conditions)
        if (c.second.isNull() || !c.second.isValid())
            return blank;
    const TableSpec *t = catalogueTable(table);
    if (!t)
        return blank;
    QStringList select;
    QList<Column> columns;
    // Each selected name must be in the catalogue; a single unknown one gives the blank without a
    // query. The names in select and the types in columns are appended together, so they stay in
    // step.
    for (QStringView f : selectList.split(u',')) {
        const FieldSpec *fs = catalogueField(t, f);
        if (!fs)
            return blank;
        select << link.quote(QString::fromLatin1(fs->name));
        columns << Column::fromField(*fs);
    }
    QStringList where;
    QVariantList params;
    // The condition text and its parameter are added in the same round, so the n-th question mark
    // belongs to the n-th entry of params.
    for (const auto &[field, key] : conditions) {
        const FieldSpec *fs = catalogueField(t, field);
        if (!fs)
            return blank;
        where << link.quote(QString::fromLatin1(fs->name)) + QStringLiteral(" = ?");
        params << link.bindKey(Column::fromField(*fs), key);
    }
    // With two keys the statement ends in WHERE k1 = ? AND k2 = ?, the names being quoted
    // catalogue names and the values travelling separately in params.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(select.join(u','), link.quote(QString::fromLatin1(t->name)),
                                 where.join(QStringLiteral(" AND ")));
    const QString wanted = resultField.trimmed().toString().toLower();
    const FieldSpec *resultSpec = catalogueField(t, wanted);

    // The answer when the query worked but gave no row or a null: zero for numbers, false for
    // logicals, a null date for dates and one blank for the rest, also when the result field is
    // not in the catalogue.
    auto emptyOf = [&]() -> QVariant {
        if (!resultSpec)
            return blank;
        switch (resultSpec->type) {
        case FieldType::Character: return blank;
        case FieldType::Date: return QDate();
        case FieldType::Numeric: return QVariant::fromValue(Decimal());
        case FieldType::Integer: return 0;
        case FieldType::Logical: return false;
        default: return blank;
        }
    };
    for (int tries = 0;;) {
        // Checked before each query: with a limit of 2, queries run at tries 0 and 1, and at 2 the
        // blank is returned. With 0 no count ends the loop, only an answer or an interruption.
        if (retry.lookupTries > 0 && tries >= retry.lookupTries)
            return blank;
        const std::optional<Cursor> rows = link.query(sql, params, columns);
        if (rows) {
            // No rows is a valid answer and ends the loop. Rows that lack the wanted column count
            // as a failed try, like a failed query; the messages tell the two apart as #1 and #3.
            const int col = rows->columnIndex(wanted);
            if (rows->rowCount() == 0)
                return emptyOf();
            if (col >= 0) {
                // rows is const and first() moves the position, so a copy of the cursor is moved
                // instead.
                Cursor c = *rows;
                c.first();
                const QVariant v = c.value(col);
                // A null in a date column is passed on as it is, since it already is a date
                // without a value; other nulls are replaced by the typed empty value.
                return v.isNull() && v.metaType().id() != QMetaType::QDate ? emptyOf() : v;
            }
            status(QStringLiteral("遠端存取中.........#1"), QStringLiteral("Remote Access.........#1"));
        } else {
            status(QStringLiteral("遠端存取中.........#3"), QStringLiteral("Remote Access.........#3"));
        }
        ++tries;
        // Asked only after a failed try, so an answer that has arrived is never discarded. A
        // callback in retry replaces the Tab check, and then no events are processed here.
        const bool stop = retry.interrupted ? retry.interrupted() : tabWaiting();
        if (stop)
            return blank;
    }
}

// The transaction step with its tries.
int withTries(const ServerRetry &retry, const std::function<int()> &step, const QString &statusCn,
              const QString &statusEn, const QString &failCn, const QString &failEn)
{
    // Unlike a lookup, a transaction step always has a limit: zero or a negative count becomes 20.
    // The tries follow one another without a pause, and retry.interrupted is not consulted.
    const int tries = retry.transactionTries > 0 ? retry.transactionTries : 20;
    int result = 0;
    for (int n = 1; n <= tries; ++n) {
        if (n > 1) {
            // The try number is padded to five places, so the second try shows as four blanks and
            // a 2 after the #. The first try shows no message.
            const QString no = QString::number(n).rightJustified(5, u' ');
            status(statusCn + no, statusEn + no);
        }
        result = step();
        // Only 1 ends the loop early; zero and any other code lead to the next try. After the last
        // one the caller gets that try's code.
        if (result == 1)
            return 1;
    }
    msgbox(failCn, failEn);
    return result;
}

} // namespace

// --- local lookups ------------------------------------------------------------

QVariant getfldname(Cursor &table, const QVariant &key, QStringView keyExpr, QStringView resultExpr)
{
    return lookup(table, {{key, keyExpr}}, resultExpr);
}

QString getname(Cursor &table, const QVariant &key, QStringView keyExpr, QStringView resultExpr)
{
    const QVariant v = lookup(table, {{key, keyExpr}}, resultExpr);
    // Without this test a miss on an integer field would come back as the text 0, made from the
    // typed empty value, instead of an empty string.
    if (table.eof())
        return {};
    return asText(v);
}

QVariant get2fldname(Cursor &table, const QVariant &key1, const QVariant &key2, QStringView keyExpr1,
                     QStringView keyExpr2, QStringView resultExpr)
{
    return lookup(table, {{key1, keyExpr1}, {key2, keyExpr2}}, resultExpr);
}

QVariant get3fldname(Cursor &table, const QVariant &key1, const QVariant &key2, const QVariant &key3,
                     QStringView keyExpr1, QStringView keyExpr2, QStringView keyExpr3,
                     QStringView resultExpr)
{
    return lookup(table, {{key1, keyExpr1}, {key2, keyExpr2}, {key3, keyExpr3}}, resultExpr);
}

QVariant getbwno(Cursor &loanLines, QStringView key, QStringView resultExpr)
{
    const TableSpec *spec = findTable(u"SABWITEM");
    if (!spec)
        return QString();
    const TableDef def = TableDef::fromSpec(*spec);
    const TagDef *tag = def.tag(u"sabwitems");
    // The tests run in this order because the seek works in the order set just before it. The
    // cursor keeps the tag's order after the call, even when the key is not found.
    if (!tag || !loanLines.setOrder(*tag) || !loanLines.seek(key, SeekMode::Exact))
        return QString();
    const Expression result(loanLines, resultExpr);
    return result.valid ? result.of(loanLines) : QVariant(QString());
}

QString getmat(Cursor &sitem, QStringView itemNo)
{
    return getname(sitem, itemNo.toString(), u"sitemno", u"itemname");
}

QVariant getbfldname(Database &db, QStringView key, QStringView table, QStringView keyField,
                     QStringView resultFields, QStringView kind, int count, datetext::Mode dateMode)
{
    // An empty key is the beginning of every stored text and would match all rows, so it is
    // refused before the table is opened.
    if (key.trimmed().isEmpty())
        return QString();
    const TableSpec *t = catalogueTable(table);
    const FieldSpec *kf = catalogueField(t, keyField);
    // This covers an unknown table as well, which is why t can be used below without a test of its
    // own.
    if (!kf)
        return QString();
    QList<const FieldSpec *> fields;
    for (QStringView name : resultFields.split(u'+')) {
        const FieldSpec *f = catalogueField(t, name);
        if (!f)
            return QString();
        fields.append(f);
    }
    // The rows are read through a cursor of its own, so no cursor of the caller moves.
    std::optional<Cursor> rows = db.selectTable(QString::fromLatin1(t->name));
    if (!rows)
        return QString();
    const QString keyText = key.toString();
    const int keyCol = rows->columnIndex(QString::fromLatin1(kf->name));
    const bool numberKind = kind == u"N";
    const bool dateKind = kind == u"D";
    QString text;
    int read = 0;
    // count limits the matching rows, not the rows scanned; with zero or less nothing is read.
    for (rows->first(); !rows->eof() && read < count; rows->skip()) {
        // the stored text at its full width, as the table holds it
        QString stored = asText(rows->value(keyCol));
        // The padding lets blanks at the end of the key count. In a field of width 5, A1 is
        // compared as A1 and three blanks, so the key A1 with one blank matches it but not A10.
        if (kf->type == FieldType::Character)
            stored = cp950::padRight(stored, kf->width);
        if (!stored.startsWith(keyText))
            continue;
        ++read;
        if (numberKind)
            continue;
        QString value;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QVariant v = rows->value(QString::fromLatin1(fields.at(i)->name));
            // Kind D formats each result field as a date; in the other text kind only real date
            // values are formatted so.
            QString part = dateKind || v.metaType().id() == QMetaType::QDate
                               ? datetext::format(v.toDate(), dateMode)
                               : asText(v);
            // inner fields of a+b keep their full width
            if (i + 1 < fields.size() && fields.at(i)->type == FieldType::Character)
                part = cp950::padRight(part, fields.at(i)->width);
            value += part;
        }
        text += value;
        // The comma depends on the count asked for, not on the rows found: with a count of 5, a
        // single match X gives "X,".
        if (count > 1)
            text += u',';
    }
    // Here the result is a number, but the early exits above return an empty string for this kind
    // too.
    if (numberKind)
        return read;
    return text;
}

QHash<QString, QString> codeNames(Database &db, const QString &table, const QString &code, const QString &name,
                                  bool firstRow)
{
    QHash<QString, QString> names;
    // insert() replaces an existing entry, so the row read last wins. Descending order makes that
    // the lowest _recno: with one code on records 3 and 8, the name from 8 goes in first and the
    // one from 3 replaces it.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3%4")
                            .arg(Database::quote(code), Database::quote(name), Database::quote(table),
                                 firstRow ? QStringLiteral(" ORDER BY \"_recno\" DESC") : QString());
    if (const auto c = db.query(sql))
        for (int i = 0; i < c->rowCount(); ++i) {
            // rowIndex(i) leads from a position in the cursor to the stored row; values 0 and 1
            // follow the SELECT list, code then name.
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            names.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
        }
    return names;
}

QString getmemotrim(QStringView text)
{
    QString s = text.toString();
    // Line breaks are dropped, not turned into blanks: AB, a break and CD give ABCD. Blanks next
    // to an inner break stay.
    s.remove(u'\r');
    s.remove(u'\n');
    return s.trimmed();
}

QString getdeptlv(Database &db, Cursor &dept, QStringView department, int level)
{
    QString unit = department.trimmed().toString();
    // This search moves the dept cursor. Level numbers fall on the way up, so the climb below goes
    // on while the current level is above the wanted one.
    int current = int(leadingNumber(getname(dept, unit, u"deptno", u"deptleve")));
    // Holds each unit reached, the starting one included. A step may stay on the same level, so
    // falling levels alone would not guarantee an end.
    QSet<QString> passed{unit};
    while (level < current) {
        const std::optional<Cursor> members =
            db.selectTable(u"DORGITEM", {}, {{QStringLiteral("deptno"), QStringLiteral("="), unit}});
        if (!members)
            break;
        QString best;
        int bestLevel = -1;
        Cursor m = *members;
        for (m.first(); !m.eof(); m.skip()) {
            const QString org = m.text(u"orgno");
            const std::optional<Cursor> orgs =
                db.selectTable(u"DEPTORG", {}, {{QStringLiteral("orgno"), QStringLiteral("="), org}});
            if (!orgs || orgs->rowCount() == 0)
                continue;
            Cursor o = *orgs;
            o.first();
            const int lv = int(o.value(u"deptleve").value<Decimal>().toLongLong());
            // Takes the nearest unit above: from level 5 with candidates at 2, 4 and 6 it picks 4.
            // On equal levels the first one read stays.
            if (lv <= current && lv > bestLevel) {
                best = org;
                bestLevel = lv;
            }
        }
        // No usable parent ends the climb, and the unit reached so far is returned even if its
        // level is still above the wanted one.
        if (bestLevel < 0)
            break;
        // The organisation found becomes the deptno of the next round. When levels are skipped the
        // result can lie beyond the wanted one: asked for 3, a step from 4 to 2 returns the unit
        // at 2.
        unit = best;
        current = bestLevel;
        if (passed.contains(unit))
            break; // a cycle in the organisation data
        passed.insert(unit);
    }
    return unit;
}

// --- server back end -------------------------------------------------------------

QString ServerLink::quote(QStringView identifier) const { return Database::quote(identifier); }

std::optional<Cursor> DatabaseLink::query(const QString &sql, const QVariantList &params,
                                          const QList<Column> &columns)
{
    return m_db.query(sql, params, columns);
}

QVariant DatabaseLink::bindKey(const Column &field, const QVariant &value) const
{
    // The value is first fitted to the field, as KeyMatcher does for local searches, and then
    // given the form in which the database binds it.
    QVariant out;
    m_db.bindValue(field, normalizeValue(field, value), &out);
    return out;
}

bool DatabaseLink::exec(const QString &sql, const QVariantList &params) { return m_db.exec(sql, params); }

int DatabaseLink::setTransactionMode(int mode)
{
    if (mode == 2) {
        // m_manual records that a transaction was opened here, so asking for manual mode twice
        // does not begin a second one. If the start fails the flag stays as it was and the step
        // can be tried again.
        if (!m_manual && !m_db.transaction())
            return 0;
        m_manual = true;
        return 1;
    }
    if (mode == 1) {
        // Going back to automatic mode commits the open work, it does not roll it back. After a
        // failed commit the mode stays manual, so the next try commits again.
        if (m_manual && !m_db.commit())
            return 0;
        m_manual = false;
        return 1;
    }
    // An unknown mode is refused at each call, so sqlsettrans() uses up its tries on it and then
    // shows its failure message.
    return 0;
}

int DatabaseLink::commitTransaction()
{
    // In automatic mode no transaction is held open here, so there is nothing to commit and the
    // step counts as done.
    if (!m_manual)
        return 1;
    if (!m_db.commit())
        return 0;
    // manual mode goes on with a new transaction
    return m_db.transaction() ? 1 : 0;
}

QString DatabaseLink::quote(QStringView identifier) const { return Database::quote(identifier); }

QString serverConninfo(const QString &server, const QString &database, const QString &user)
{
    auto value = [](const QString &v) {
        const bool plain = !v.isEmpty() && !v.contains(u' ') && !v.contains(u'\'') && !v.contains(u'\\')
                           && !v.contains(u'=');
        if (plain)
            return v;
        QString q = v;
        q.replace(u'\'', QStringLiteral("\\'"));
        return u'\'' + q + u'\'';
    };
    QString host = server.trimmed();
    QString port;
    // The last colon separates the port: db1:5433 gives host db1 and port 5433. A colon at the
    // very start is not a separator, and an empty port is left out of the string.
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon > 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    QStringList parts{QStringLiteral("host=") + value(host)};
    if (!port.isEmpty())
        parts << QStringLiteral("port=") + value(port);
    parts << QStringLiteral("dbname=") + value(database.trimmed());
    // A blank user is left out altogether, so that libpq applies its own default.
    if (!user.trimmed().isEmpty())
        parts << QStringLiteral("user=") + value(user.trimmed());
    return parts.join(u' ');
}

std::unique_ptr<Database> getcnt(const QString &server, const QString &database, const QString &user,
                                 QString *error)
{
    return Database::open(ConnectionSettings::postgresql(serverConninfo(server, database, user)), error);
}

ServerRetry ServerRetry::fromFlags(QStringView sysmark)
{
    // interrupted stays unset, which makes serverLookup() fall back to the Tab check.
    ServerRetry r;
    // Positions count from 1. Zero has a different effect in the two settings: 000 at 101 to 103
    // means lookups without a limit, while 000 at 81 to 83 means 20 transaction tries.
    r.lookupTries = int(leadingNumber(cp950::mid(sysmark, 101, 3)));
    const int t = int(leadingNumber(cp950::mid(sysmark, 81, 3)));
    r.transactionTries = t > 0 ? t : 20;
    return r;
}

QVariant getsqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key, QStringView table,
                    QStringView keyField, QStringView selectList, QStringView resultField)
{
    return serverLookup(link, retry, {{keyField, key}}, table, selectList, resultField);
}

QVariant get2sqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key1,
                     const QVariant &key2, QStringView table, QStringView keyField1,
                     QStringView keyField2, QStringView selectList, QStringView resultField)
{
    // Numeric keys are rounded to four decimals, so 1.23456 is looked up as 1.2346. Types not
    // listed here, dates among them, are passed on as text.
    auto number = [](const QVariant &k) -> QVariant {
        if (k.metaType() == QMetaType::fromType<Decimal>())
            return QVariant::fromValue(k.value<Decimal>().round(4));
        if (k.metaType().id() == QMetaType::Double || k.metaType().id() == QMetaType::Int
            || k.metaType().id() == QMetaType::LongLong)
            return QVariant::fromValue(Decimal::fromVariant(k).round(4));
        return k.toString();
    };
    return serverLookup(link, retry, {{keyField1, number(key1)}, {keyField2, number(key2)}}, table,
                        selectList, resultField);
}

QVariant get3sqlname(ServerLink &link, const ServerRetry &retry, const QVariant &key1,
                     const QVariant &key2, const QVariant &key3, QStringView table,
                     QStringView keyField1, QStringView keyField2, QStringView keyField3,
                     QStringView selectList, QStringView resultField)
{
    // Unlike the lookup with two keys, this one does not round: each key goes on as text whatever
    // its type, and link.bindKey() has to fit it to its field.
    return serverLookup(link, retry,
                        {{keyField1, key1.toString()}, {keyField2, key2.toString()},
                         {keyField3, key3.toString()}},
                        table, selectList, resultField);
}

void sqlFailed()
{
    msgbox(QStringLiteral("W通道無法建立,請重新進入"),
           QStringLiteral("WConnection can not be established, please re-enter the"));
}

bool sqlrun(ServerLink &link, const QString &sql, const QVariantList &params, std::optional<Cursor> *rows)
{
    bool ok;
    if (rows) {
        *rows = link.query(sql, params);
        // A failed query leaves *rows without a cursor, so callers may use it only after a true
        // result.
        ok = rows->has_value();
    } else {
        ok = link.exec(sql, params);
    }
    if (!ok)
        sqlFailed();
    return ok;
}

int sqlsettrans(ServerLink &link, const ServerRetry &retry, int mode)
{
    return withTries(
        retry, [&] { return link.setTransactionMode(mode); },
        QStringLiteral("通道品質不良,請檢查通道<trans error>.....#"),
        QStringLiteral("Connection quality is poor, check the connection<trans error>.....#"),
        QStringLiteral("W通道連結不成功(Set Trans. Error),請重存"),
        QStringLiteral("WConnection is not successful(Set Trans. Error),please re-save"));
}

int sqlsetcomi(ServerLink &link, const ServerRetry &retry)
{
    return withTries(
        retry, [&] { return link.commitTransaction(); },
        QStringLiteral("通道品質不良,請檢查通道<commimt error>...#"),
        QStringLiteral("Connection quality is poor, check the connection<commimt error>...#"),
        QStringLiteral("W存檔通道連結不成功(Set Commit. Error),請重存"),
        QStringLiteral("WSave connection is not successful(Set Commit. Error),請重存"));
}

const QStringList &sqlmarkColumns()
{
    // Built once, on the first call, and kept for the whole run, so the returned reference stays
    // valid. The list has 21 names: sysmark alone, then with 1 to 9, 0 and a to j.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("sysmark")};
        for (char c : QByteArrayView("1234567890abcdefghij"))
            n << QStringLiteral("sysmark") + QLatin1Char(c);
        return n;
    }();
    return names;
}

int savesqlmark(ServerLink &link, QStringView programId, QStringView stringName, QStringView value)
{
    const QString column = stringName.trimmed().toString().toLower();
    // The column name becomes part of the SQL text and cannot be bound, so only names from the
    // fixed list get through.
    if (!sqlmarkColumns().contains(column))
        return -4;
    const QString table = link.quote(u"sysinit");
    std::optional<Cursor> rows;
    if (!sqlrun(link, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(link.quote(u"prgname"), table),
                {programId.toString()}, &rows))
        return -1;
    // The string is stored at a width of 500, so a shorter value also overwrites the tail of a
    // longer one stored before.
    const QString padded = cp950::padRight(value, 500);
    // The query above only finds out whether the program has a row, which decides between update
    // and insert. The program id is bound as given, neither trimmed nor lower-cased.
    if (rows->rowCount() > 0) {
        if (!sqlrun(link,
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(table, link.quote(column), link.quote(u"prgname")),
                    {padded, programId.toString()}))
            return -2;
        return 1;
    }
    if (!sqlrun(link,
                QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                    .arg(table, link.quote(u"prgname"), link.quote(column)),
                {programId.toString(), padded}))
        return -3;
    return 1;
}

int getsqlmark(ServerLink &link, QStringView programId, QVariantMap *strings)
{
    QStringList cols;
    for (const QString &c : sqlmarkColumns())
        cols << link.quote(c);
    std::optional<Cursor> rows;
    if (!sqlrun(link,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(cols.join(u','), link.quote(u"sysinit"), link.quote(u"prgname")),
                {programId.toString()}, &rows))
        return -1;
    if (rows->rowCount() == 0)
        return -2;
    rows->first();
    // strings may be null when the caller only wants to know whether the row exists. With -1 or -2
    // the map is left untouched.
    if (strings)
        for (const QString &c : sqlmarkColumns())
            strings->insert(c, rows->value(c).toString());
    return 1;
}

int savesqlmark(ServerLink &link, QStringView programId, QStringView stringName, const RunEnv &env)
{
    const QString name = stringName.trimmed().toString().toLower();
    if (!sqlmarkColumns().contains(name))
        return -4;
    // Cuts off the seven letters of sysmark: sysmarka gives a, and sysmark alone gives the empty
    // id. The check above ensures that the name starts with them.
    const QString *value = env.flagString(name.mid(7));
    // A string the run does not have is saved as an empty one, which the other overload pads to
    // 500 blanks.
    return savesqlmark(link, programId, name, value ? *value : QString());
}

int getsqlmark(ServerLink &link, QStringView programId, RunEnv &env)
{
    QVariantMap strings;
    const int r = getsqlmark(link, programId, &strings);
    // On failure the run's strings keep their values, because they are assigned only after the row
    // has been read.
    if (r != 1)
        return r;
    // The string 1 is not in this list: the query fetches its column, but the run keeps its own
    // value.
    static const QStringList read = {QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                     QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("0")};
    for (const QString &id : read)
        *env.flagString(id) = strings.value(QStringLiteral("sysmark") + id).toString();
    for (char c = 'a'; c <= 'j'; ++c) {
        QString *target = env.flagString(QString(QLatin1Char(c)));
        // A null string counts as unset and is filled with zeros in place of the stored value; a
        // later call then finds it set and takes the server's text. An empty string that is not
        // null already counts as set.
        if (target->isNull())
            *target = QString(500, u'0');
        else
            *target = strings.value(QStringLiteral("sysmark") + QLatin1Char(c)).toString();
    }
    return 1;
}

} // namespace qevra::db
