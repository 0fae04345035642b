/*
 * Runs a typed command as a script by writing it to a temporary folder and handing it to the
 * script host together with one cursor adapter for each open alias. runScriptStatement builds the
 * adapters, and the host calls back into them while the statement runs. Each such call looks the
 * cursor up in the session again and wraps it in a short-lived TableScriptCursor, which does the
 * real reading, moving and writing. scriptCommandRunner packs hooks and routines into a callable
 * that goes the same way.
 */
#include "database/maintenance_script.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/fileerror.h"
#include "runtime/namedvalues.h"
#include "runtime/script/scripthost.h"

#include <QFile>
#include <QTemporaryDir>

namespace qevra::db {

QString TableScriptCursor::alias() const { return m_cursor.alias; }

QStringList TableScriptCursor::fieldNames() const
{
    QStringList names;
    for (const Column &c : m_cursor.columns())
        names << c.name;
    return names;
}

int TableScriptCursor::rowCount() const { return m_cursor.rowCount(); }

int TableScriptCursor::position() const
{
    // At end of file the position is the row count, one past the last row: with 3 rows a script
    // reads 3. moveTo uses the same number for a row that goTo refuses.
    if (m_cursor.eof())
        return m_cursor.rowCount();
    return m_cursor.position();
}

void TableScriptCursor::moveTo(int row)
{
    // A negative row goes to the first row and then one step further back, so it doesn't end on
    // the first row itself.
    if (row < 0) {
        m_cursor.first();
        m_cursor.skip(-1);
    } else if (!m_cursor.goTo(row)) {
        m_cursor.goTo(m_cursor.rowCount());
    }
}

Value TableScriptCursor::field(int index) const { return Value::fromVariant(m_cursor.value(index)); }

bool TableScriptCursor::setField(int index, const Value &v) { return m_cursor.setValue(index, v.toVariant()); }

bool TableScriptCursor::appendRow()
{
    // Buffered cursors, and those with no database or base table, get the blank row in the cursor
    // only. Otherwise the row is inserted into the table first, because its new id is needed to
    // add it to the cursor.
    if (m_cursor.buffering != Buffering::None || !m_cursor.database || m_cursor.baseTable.isEmpty()) {
        m_cursor.appendBlank();
        return true;
    }
    const qint64 recno = m_cursor.database->insertRow(m_cursor.baseTable, {});
    if (recno <= 0)
        return false;
    // The blanks follow the order of columns(), one for each, as the loaded row is matched to them
    // by place.
    QList<QVariant> blank;
    for (const Column &c : m_cursor.columns())
        blank << emptyValue(c);
    m_cursor.addLoadedRow(recno, blank);
    m_cursor.last();
    return true;
}

bool TableScriptCursor::deleteRow() { return m_cursor.markDeleted(); }

namespace {

// A cursor of the data environment found by its alias at every use: a window
// the statement opens may close or replace it meanwhile.
class SessionScriptCursor : public script::ScriptCursor {
public:
    SessionScriptCursor(DataSession &session, QString alias) : m_session(session), m_alias(std::move(alias)) {}
    QString alias() const override { return m_alias; }
    QStringList fieldNames() const override { return with([](TableScriptCursor &c) { return c.fieldNames(); }, QStringList()); }
    int rowCount() const override { return with([](TableScriptCursor &c) { return c.rowCount(); }, 0); }
    int position() const override { return with([](TableScriptCursor &c) { return c.position(); }, 0); }
    // The 0 is a dummy: with() has to return a value, and moveTo has none to give.
    void moveTo(int row) override { with([row](TableScriptCursor &c) { c.moveTo(row); return 0; }, 0); }
    Value field(int index) const override { return with([index](TableScriptCursor &c) { return c.field(index); }, Value()); }
    bool setField(int index, const Value &v) override
    {
        return with([index, &v](TableScriptCursor &c) { return c.setField(index, v); }, false);
    }
    bool appendRow() override { return with([](TableScriptCursor &c) { return c.appendRow(); }, false); }
    bool deleteRow() override { return with([](TableScriptCursor &c) { return c.deleteRow(); }, false); }

private:
    // Calls f on the cursor that has the alias now, or returns `none` when the alias is gone: a
    // closed table reads as 0 rows and refuses writes with false.
    template <class F, class R>
    R with(F f, R none) const
    {
        Cursor *c = m_session.cursor(m_alias);
        if (!c)
            return none;
        TableScriptCursor t(*c);
        return f(t);
    }
    DataSession &m_session;
    QString m_alias;
};

} // namespace

bool runScriptStatement(const QString &command, DataSession *session, const script::ScriptHooks &hooks,
                        const ScriptStatementCall &with, QString *error)
{
    QTemporaryDir dir;
    // The base name must match the "command" given to host.run below.
    QFile file(dir.filePath(QStringLiteral("command.js")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        *error = fileFailure(file, true).text();
        return false;
    }
    file.write(command.toUtf8());
    // Closing flushes the text to disk before the host reads the file.
    file.close();

    // Owns the adapters while `cursors` holds plain pointers to them. They are allocated singly,
    // so the pointers stay good when the vector grows, and they must live until host.run returns.
    std::vector<std::unique_ptr<SessionScriptCursor>> adapters;
    QList<script::ScriptCursor *> cursors;
    if (session) {
        // The current one first, so that it wins a clash of aliases.
        QStringList aliases = session->aliases();
        if (aliases.removeOne(session->selected()))
            aliases.prepend(session->selected());
        for (const QString &a : std::as_const(aliases))
            if (session->cursor(a)) {
                adapters.push_back(std::make_unique<SessionScriptCursor>(*session, a));
                cursors << adapters.back().get();
            }
    }
    NamedValues values;
    Scopes scopes{&values};
    script::ScriptHost host(dir.path(), hooks);
    // The failure goes back to the caller in *error instead.
    host.setReportFailures(false);
    script::ScriptCall call;
    call.values = &scopes;
    call.cursors = cursors;
    call.window = with.window;
    call.routines = with.routines;
    const script::ScriptOutcome r = host.run(QStringLiteral("command"), call);
    if (r.status == script::ScriptOutcome::Status::Ok)
        return true;
    *error = r.status == script::ScriptOutcome::Status::Interrupted ? QStringLiteral("time limit") : r.message;
    return false;
}

CommandRunner scriptCommandRunner(script::ScriptHooks hooks, QMap<QString, script::ScriptRoutine> routines)
{
    // Hooks and routines are captured by value, so the runner may outlive the arguments. It passes
    // no window.
    return [hooks, routines](const QString &command, DataSession *session, QString *error) {
        return runScriptStatement(command, session, hooks, {nullptr, routines}, error);
    };
}

} // namespace qevra::db
