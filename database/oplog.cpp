/*
 * Builds one operation-log row from the run's values and the caller's texts, then inserts it into
 * a server table or into the local SYSKVLOG. A single field list yields both layouts, the server
 * one without rem. The writer registers a table's definition with the Database before its first
 * insert but does not create tables. Creating the local table, and moving its rows out of an older
 * layout, is a separate step that relies on the same check callers can use to see whether the
 * layout is current.
 */
#include "database/oplog.h"

#include "database/database.h"
#include "database/lookups.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

namespace qevra::db {

namespace {

constexpr FieldSpec kLogFields[] = {
    {"datadate", FieldType::Date, 8, 0},       {"sysname", FieldType::Character, 20, 0},
    {"tradeno", FieldType::Character, 20, 0},  {"starttime", FieldType::Character, 15, 0},
    {"cmdname", FieldType::Character, 15, 0},  {"hostid", FieldType::Character, 20, 0},
    {"osuser", FieldType::Character, 20, 0},   {"dbuser", FieldType::Character, 20, 0},
    {"okmark", FieldType::Character, 15, 0},   {"rem", FieldType::Memo, 4, 0},
    {"transnote", FieldType::Character, 20, 0},
};

TableDef logDef(const QString &name, bool withRemark)
{
    TableDef def;
    def.name = name;
    for (const FieldSpec &f : kLogFields)
        if (withRemark || QLatin1String(f.name) != QLatin1String("rem"))
            def.fields.append(Column::fromField(f));
    return def;
}

const QString kLocalTable = QStringLiteral("SYSKVLOG");

// Column names of a stored table (lower case); empty when it cannot be read.
QStringList storedColumns(Database &db, const QString &table)
{
    // WHERE 1=0 matches no row, yet the result still carries its columns, so the layout is learned
    // without fetching data.
    QSqlQuery q(db.sql());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(Database::quote(table))))
        return {};
    QStringList names;
    const QSqlRecord r = q.record();
    // Lower case matches the spelling in kLogFields, since the callers compare names exactly.
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    return names;
}

// Plain ASCII ranges rather than QChar::isLetter(), which would also let Chinese and accented
// letters into a table name.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

void logLost()
{
    msgbox(QStringLiteral("WLOG通道無法建立"), QStringLiteral("WLog connection can not be established"));
}

} // namespace

// Only "0" switches logging off; anything else at that position, even an empty result, leaves it
// on.
bool LogContext::enabledBy(QStringView sysmark) { return cp950::mid(sysmark, 104, 1) != u"0"; }

// host and osUser stay empty here, so insertlog() looks them up for each line it writes.
LogContext LogContext::fromRun(const RunEnv &env)
{
    LogContext who;
    who.enabled = enabledBy(env._xsysmark);
    who.english = englishMode();
    who.today = env.workDate();
    who.runId = env._xsysrunid;
    who.user = env._xnowuser;
    who.logHead = env._xlog_head;
    return who;
}

QString workstationName() { return QSysInfo::machineHostName().trimmed(); }

QString operatingSystemUser()
{
    QString user = qEnvironmentVariable("USERNAME"); // Windows
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user.trimmed();
}

QString logCommand(QStringView command, bool english)
{
    struct Word {
        const char16_t *code, *chinese, *englishText;
    };
    static const Word words[] = {
        {u"NEWBTN", u"新增", u"New"},      {u"SEABTN", u"查詢", u"Inquiry"},
        {u"EDITBTN", u"修改", u"Modify"},  {u"DELBTN", u"刪除", u"Delete"},
        {u"SAVEBTN", u"存檔", u"Save"},    {u"ABORTBTN", u"放棄", u"Abort"},
        {u"PRNBTN", u"列印", u"Print"},    {u"SHOWBTN", u"調整", u"Adjustment"},
    };
    // Blanks and case are ignored only for the lookup: " newbtn " is stored as "New" in English
    // mode, while an unlisted command such as "Form1" comes back exactly as given.
    const QStringView c = command.trimmed();
    for (const Word &w : words)
        if (c.compare(QStringView(w.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(english ? w.englishText : w.chinese);
    return command.toString();
}

QString logTransnote(const QDate &today, QStringView note, QStringView runId)
{
    // Only the run id loses its blanks, inner ones included. With 5 March 2024, note "A" and run
    // id "12 34" the result is "20240305/A1234". Date and slash take 9 of the column's 20
    // characters, which leaves 11 for note and id.
    QString id = runId.toString();
    id.remove(u' ');
    return datetext::dtos(today) + u'/' + note.toString() + id;
}

QString serverLogTable(QStringView table, QStringView logHead)
{
    // The table argument wins over the log head, and the plain "syskvlog" is used only when both
    // are blank. " A1 " gives "syskvlog_A1"; "A-1" gives an empty string, which the caller must
    // treat as a refusal and not as the default table.
    QStringView name = table.trimmed();
    if (name.isEmpty())
        name = logHead.trimmed();
    if (name.isEmpty())
        return QStringLiteral("syskvlog");
    for (QChar c : name)
        if (!isNameChar(c))
            return {};
    return QStringLiteral("syskvlog_") + name.toString();
}

const TableDef &syskvlogDef()
{
    static const TableDef def = logDef(kLocalTable, true);
    return def;
}

void insertlog(Database &db, const LogContext &who, QStringView sysname, QStringView tradeno,
               QStringView cmdname, QStringView mark, QStringView transnote, QStringView table,
               QStringView backend, QStringView remark)
{
    if (!who.enabled)
        return;
    // Date and time come from one clock reading, so a line written at midnight cannot pair the old
    // date with the new time. The work date of the run is kept apart from it, in transnote.
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap row{
        {QStringLiteral("datadate"), now.date()},
        {QStringLiteral("sysname"), sysname.toString()},
        {QStringLiteral("tradeno"), tradeno.toString()},
        {QStringLiteral("starttime"), now.time().toString(QStringLiteral("HH:mm:ss"))},
        {QStringLiteral("cmdname"), logCommand(cmdname, who.english)},
        {QStringLiteral("hostid"), who.host.isEmpty() ? workstationName() : who.host.trimmed()},
        {QStringLiteral("osuser"), who.osUser.isEmpty() ? operatingSystemUser() : who.osUser.trimmed()},
        {QStringLiteral("dbuser"), who.user},
        {QStringLiteral("okmark"), mark.toString()},
        {QStringLiteral("transnote"), logTransnote(who.today, transnote, who.runId)},
    };
    // Blanks and case do not matter here, so " sql " also selects the server.
    if (backend.trimmed().compare(u"SQL", Qt::CaseInsensitive) == 0) {
        const QString name = serverLogTable(table, who.logHead);
        if (name.isEmpty()) {
            sqlFailed();
            logLost();
            return;
        }
        // The definition is registered once per table name, without rem, matching the columns
        // filled in row so far.
        if (!db.tableDef(name))
            db.registerDef(logDef(name, false));
        if (db.insertRow(name, row) == 0) {
            sqlFailed();
            logLost();
        }
        return;
    }
    // The local log is optional: without the table the line is dropped and no message appears.
    if (!db.tableExists(kLocalTable))
        return;
    if (!db.tableDef(kLocalTable))
        db.registerDef(syskvlogDef());
    // rem is added only on this path because the server layout has no such column.
    row.insert(QStringLiteral("rem"), remark.toString());
    db.insertRow(kLocalTable, row);
}

bool kvlogCurrent(Database &db)
{
    if (!db.tableExists(kLocalTable))
        return false;
    const QStringList have = storedColumns(db, kLocalTable);
    // Only missing columns make the table outdated; extra columns and differing types or widths
    // are not looked at.
    for (const Column &c : syskvlogDef().fields)
        if (!have.contains(c.name))
            return false;
    return true;
}

// Can be called repeatedly: a table that is already current returns before any transaction starts.
bool Crtkvlog(Database &db)
{
    if (!db.tableDef(kLocalTable))
        db.registerDef(syskvlogDef());
    if (!db.tableExists(kLocalTable))
        return db.createTable(syskvlogDef());
    if (kvlogCurrent(db))
        return true;

    // an older layout: its rows move into the current one
    const QStringList have = storedColumns(db, kLocalTable);
    QStringList targets, sources;
    // Both lists grow together because the INSERT pairs them by position. A text column the old
    // table lacks is filled with '', while a missing datadate is left out of both lists and so
    // gets no value from the copy.
    for (const Column &c : syskvlogDef().fields) {
        if (have.contains(c.name)) {
            targets << Database::quote(c.name);
            sources << Database::quote(c.name);
        } else if (c.type == FieldType::Character || c.type == FieldType::Memo) {
            targets << Database::quote(c.name);
            sources << QStringLiteral("''");
        }
    }
    // Tries SYSKVLOG_OLD, then SYSKVLOG_OLD2, SYSKVLOG_OLD3 and so on, so that a table already
    // holding such a name does not block the rename.
    QString old = kLocalTable + QStringLiteral("_OLD");
    for (int n = 2; db.tableExists(old); ++n)
        old = kLocalTable + QStringLiteral("_OLD") + QString::number(n);

    if (!db.transaction())
        return false;
    // The order matters: the rename frees the name for the new table, and the old one is dropped
    // only after its rows were copied. The first step to fail skips the rest and leads to the
    // rollback.
    const bool ok =
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                    .arg(Database::quote(kLocalTable), Database::quote(old)))
        && db.createTable(syskvlogDef())
        && db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(Database::quote(kLocalTable), targets.join(u','), sources.join(u','),
                            Database::quote(old)))
        && db.exec(QStringLiteral("DROP TABLE %1").arg(Database::quote(old)));
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

} // namespace qevra::db
