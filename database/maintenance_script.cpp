#include "database/maintenance_script.h"
#include "runtime/fileerror.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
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
    if (m_cursor.eof())
        return m_cursor.rowCount();
    return m_cursor.position();
}

void TableScriptCursor::moveTo(int row)
{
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
    if (m_cursor.buffering != Buffering::None || !m_cursor.database || m_cursor.baseTable.isEmpty()) {
        m_cursor.appendBlank();
        return true;
    }
    const qint64 recno = m_cursor.database->insertRow(m_cursor.baseTable, {});
    if (recno <= 0)
        return false;
    QList<QVariant> blank;
    for (const Column &c : m_cursor.columns())
        blank << emptyValue(c);
    m_cursor.addLoadedRow(recno, blank);
    m_cursor.last();
    return true;
}

bool TableScriptCursor::deleteRow() { return m_cursor.markDeleted(); }

CommandRunner scriptCommandRunner(script::ScriptHooks hooks)
{
    return [hooks](const QString &command, DataSession *session, QString *error) {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("command.js")));
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
            *error = fileFailure(file, true).text();
            return false;
        }
        file.write(command.toUtf8());
        file.close();

        std::vector<std::unique_ptr<TableScriptCursor>> adapters;
        QList<script::ScriptCursor *> cursors;
        if (session) {
            // The current one first, so that it wins a clash of aliases.
            QStringList aliases = session->aliases();
            if (aliases.removeOne(session->selected()))
                aliases.prepend(session->selected());
            for (const QString &a : std::as_const(aliases))
                if (Cursor *c = session->cursor(a)) {
                    adapters.push_back(std::make_unique<TableScriptCursor>(*c));
                    cursors << adapters.back().get();
                }
        }
        NamedValues values;
        Scopes scopes{&values};
        script::ScriptHost host(dir.path(), hooks);
        host.setReportFailures(false);
        script::ScriptCall call;
        call.values = &scopes;
        call.cursors = cursors;
        const script::ScriptOutcome r = host.run(QStringLiteral("command"), call);
        if (r.status == script::ScriptOutcome::Status::Ok)
            return true;
        *error = r.status == script::ScriptOutcome::Status::Interrupted ? QStringLiteral("time limit") : r.message;
        return false;
    };
}

} // namespace qevra::db
