/*
 * Makes short-lived work tables with the names they go by, and feeds a chart through one of them.
 * A path is cut to its base name; in upper case that names the table, in lower case the session
 * alias, so createdbf, erasetemp and Gengraph meet on one table when given the same path without
 * an extension. createdbf reads and checks the whole definition before it closes, creates or opens
 * anything. Gengraph builds its text from the data cursor first, then calls createdbf and fills
 * the rows.
 */
#include "database/tempnames.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace qevra::db {

namespace {

// Cuts after the last slash of either kind, so "a\b/_X1" gives "_X1". Without a slash both
// searches give -1 and the name comes back whole.
QString pathBase(const QString &name)
{
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash >= 0 ? name.mid(slash + 1) : name;
}

bool isPath(const QString &name) { return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')); }

} // namespace

QString uniqueTempName()
{
    // Guards last, which callers on different threads share; without it two of them could take the
    // same number.
    static QMutex mutex;
    static quint64 last = 0;
    // At most 19999 of the 46656 numbers in a second, so the salted start stays within its own
    // second and leaves over 26000 names before the next one begins.
    static const quint64 salt = QRandomGenerator::global()->bounded(20000u);
    constexpr quint64 kPerSecond = 46656; // 36^3
    QMutexLocker lock(&mutex);
    const qint64 seconds = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc());
    quint64 v = quint64(std::max<qint64>(seconds, 0)) * kPerSecond + salt;
    // A second call in the same second, or a clock set back, gives a value not above the last one;
    // last + 1 is taken instead, so names never repeat within the run.
    v = std::max(v, last + 1);
    last = v;
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString name(10, QLatin1Char('0'));
    name[0] = QLatin1Char('_');
    // Writes base 36 from the right and keeps leading zeros: 46661 is 36^3 + 5 and becomes
    // "_000001005". Digits come before letters in character order, so later names also sort later.
    for (int i = 9; i >= 1; --i) {
        name[i] = QLatin1Char(digits[v % 36]);
        v /= 36;
    }
    return name;
}

QString tempfile(const QString &kind, const QString &tempPath, QString *xalias)
{
    const QString name = uniqueTempName();
    if (xalias)
        *xalias = name;
    // The two are joined without a separator, so tempPath must already end in its slash.
    return kind == QLatin1String("F") ? tempPath + name : name;
}

void erasetemp(DataSession &session, const QString &name)
{
    // The cursor's own alias is compared as well, so a cursor that isOpen finds under some other
    // alias is left open.
    if (session.isOpen(name) && session.cursor(name)->alias == name.toLower())
        session.close(name);
    const QString base = pathBase(name);
    // A work table still open under the base name of a path cannot go.
    if (isPath(name) && session.isOpen(base))
        return;
    Database &db = session.database();
    const QString table = base.toUpper();
    // A stored table that happens to have this name is not dropped.
    if (db.isWorkTable(table))
        db.dropTable(table);
    if (isPath(name)) {
        QString native = name;
        native.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo info(native);
        QDir dir = info.dir();
        // entryList gives bare file names, which dir.remove resolves against the same folder.
        for (const QString &f : dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files))
            dir.remove(f);
    }
}

bool createdbf(DataSession &session, const QString &path, const QStringList &fieldDefinitions)
{
    // The captures are name, type, width, decimals and the null mark: "amount N(9,0)" gives
    // amount, N, 9, 0 and an empty text.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\w+)\s+(C|N|D|L|M|I|INT|INTEGER|G)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*(null)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    Database &db = session.database();
    TableDef def;
    def.name = pathBase(path).toUpper();
    const int dot = def.name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        def.name = def.name.left(dot);
    for (const QString &text : fieldDefinitions) {
        const auto m = re.match(text);
        if (!m.hasMatch()) {
            db.setError(QStringLiteral("cannot read the field definition \"%1\"").arg(text));
            return false;
        }
        Column c;
        c.name = m.captured(1).toLower();
        const QString t = m.captured(2).toUpper();
        // A missing number is an empty capture and reads as 0: "x C" is refused below for its
        // width, while "x N(5)" gets no decimals.
        c.width = m.captured(3).toInt();
        c.decimals = m.captured(4).toInt();
        c.nullable = !m.captured(5).isEmpty();
        c.updatable = true;
        c.targetField = c.name;
        if (t == QLatin1String("C")) {
            c.type = FieldType::Character;
            if (c.width <= 0 || c.width > 254) {
                db.setError(QStringLiteral("bad width in \"%1\"").arg(text));
                return false;
            }
        } else if (t == QLatin1String("N")) {
            c.type = FieldType::Numeric;
            if (c.width <= 0 || c.width > 20 || c.decimals >= c.width) {
                db.setError(QStringLiteral("bad width in \"%1\"").arg(text));
                return false;
            }
        } else if (t == QLatin1String("D")) {
            // From here on the type fixes the width, and whatever stood in the parentheses is
            // overwritten.
            c.type = FieldType::Date, c.width = 8;
        } else if (t == QLatin1String("L")) {
            c.type = FieldType::Logical, c.width = 1;
        } else if (t == QLatin1String("M")) {
            c.type = FieldType::Memo, c.width = 4;
        } else if (t == QLatin1String("G")) {
            c.type = FieldType::General, c.width = 4;
        } else {
            c.type = FieldType::Integer, c.width = 4;
        }
        // Names were put in lower case above, so "A C(1)" and "a D" count as the same field.
        if (def.indexOf(c.name) >= 0) {
            db.setError(QStringLiteral("field %1 is defined twice").arg(c.name));
            return false;
        }
        def.fields.append(c);
    }
    if (def.fields.isEmpty()) {
        db.setError(QStringLiteral("a work table needs at least one field"));
        return false;
    }
    // The name of a stored table or view is never taken by a work table.
    if (findTable(def.name) || findView(def.name) || (db.tableExists(def.name) && !db.isWorkTable(def.name))) {
        db.setError(QStringLiteral("%1 is a table of the database, not a work table").arg(def.name));
        return false;
    }
    // Noted before the close and the add below, as either may move the selection.
    const QString previous = session.selected();
    const QString alias = def.name.toLower();
    if (session.isOpen(alias))
        session.close(alias);
    if (!db.createTable(def, true))
        return false;
    auto c = db.selectTable(def.name);
    if (!c)
        return false;
    session.add(std::move(*c), alias, def.name, true);
    // When the selected alias was the one just replaced, the new cursor stands in for it and
    // nothing is selected back.
    if (!previous.isEmpty() && previous != alias)
        session.select(previous);
    return true;
}

QString Gengraph(DataSession &session, const QString &dataAlias, int seriesCount, const QString &xCaption,
                 const QString &xField, const QString &yFields, const QString &outputPath,
                 const QString &outputAlias, int chartType)
{
    // Series fields: the whole text for one series, else split at the commas.
    QStringList series;
    if (seriesCount <= 1)
        series << yFields.trimmed();
    else
        for (const QString &f : yFields.split(QLatin1Char(',')).mid(0, seriesCount))
            series << f.trimmed();

    Database &db = session.database();
    QString data = QStringLiteral(" \t") + xCaption + QStringLiteral("\r\n");
    // One line per row, the x value and then each series rounded to a whole number: "A01", 12.4
    // and 7 give "A01\t12\t7". Without the cursor the text is the heading alone.
    if (Cursor *c = session.cursor(dataAlias)) {
        // The loop moves the caller's own cursor, so its row is put back afterwards.
        const int keep = c->position();
        for (c->first(); !c->eof(); c->skip()) {
            data += c->value(xField).toString();
            for (const QString &f : series)
                data += QLatin1Char('\t') + Decimal::fromVariant(c->value(f)).round(0).toString(0);
            data += QStringLiteral("\r\n");
        }
        c->goTo(keep);
    }

    // The output table: a copy of the template's rows.
    QStringList defs{QStringLiteral("olegraph G")};
    std::optional<Cursor> templ;
    if (db.tableExists(u"GRAPHXY") && db.tableDef(u"GRAPHXY"))
        templ = db.selectTable(u"GRAPHXY");
    if (!createdbf(session, outputPath, defs))
        return data;
    const QString table = pathBase(outputPath).toUpper();
    const QString alias = outputAlias.isEmpty() ? table.toLower() : outputAlias;
    // Only the number of template rows matters from here on; without a template the output table
    // is opened empty.
    const int rows = templ ? templ->rowCount() : 0;

    msgbox(QStringLiteral("C圖表整理中,請稍後"), QStringLiteral("CChart finishing, please wait.."));
    for (int n = 1; n <= rows; ++n) {
        // With 5 template rows, chart type 3 inserts one row and chart type 7 inserts none.
        if (chartType != 0 && n != chartType)
            continue; // the deleted rows are never seen
        db.insertRow(table, {{QStringLiteral("olegraph"), data.toUtf8()}});
    }
    auto out = db.selectTable(table);
    if (out) {
        // createdbf opened its cursor while the table was still empty; it gives way to one
        // selected after the inserts, under the alias the caller asked for.
        session.close(table.toLower());
        session.add(std::move(*out), alias, table, true);
    }
    msgbox(QStringLiteral("C圖表整理完成         "), QStringLiteral("CChart finishing is completed     "));
    return data;
}

} // namespace qevra::db
