#pragma once
// The typed commands of the maintenance window run as one statement of the
// site-script language: the statement is written to a script file of a
// fresh temporary folder and run by the script host, with every cursor of
// the data environment reachable by its alias (the current table of the "#"
// form among them). Writes through a cursor go to the table at once.
//
//   setup.runCommand = scriptCommandRunner();
#include "database/maintenance.h"
#include "runtime/script/scriptcursor.h"
#include "runtime/script/scripthost.h"

namespace qevra::db {

class Cursor;

// A table cursor as a script sees it.
class TableScriptCursor : public script::ScriptCursor {
public:
    explicit TableScriptCursor(Cursor &cursor) : m_cursor(cursor) {}
    QString alias() const override;
    QStringList fieldNames() const override;
    int rowCount() const override;
    int position() const override;
    void moveTo(int row) override;
    Value field(int index) const override;
    bool setField(int index, const Value &v) override;
    bool appendRow() override;
    bool deleteRow() override;

private:
    Cursor &m_cursor;
};

// What a statement may reach besides the data environment: ooKey and the
// caller's routines (the command that opens windows by name).
struct ScriptStatementCall {
    QObject *window = nullptr;
    QMap<QString, script::ScriptRoutine> routines;
};
// Runs one statement; false with the engine's reason in *error.
bool runScriptStatement(const QString &command, DataSession *session, const script::ScriptHooks &hooks,
                        const ScriptStatementCall &with, QString *error);

CommandRunner scriptCommandRunner(script::ScriptHooks hooks = {}, QMap<QString, script::ScriptRoutine> routines = {});

} // namespace qevra::db
