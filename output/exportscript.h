#pragma once
// Export scripts (ex_<window>) run by the script host with the work table as
// a read-only cursor and the calling window's named values, which the script
// may read, change and add to.
#include "output/rows.h"
#include "runtime/script/scriptcursor.h"
#include "runtime/script/scripthost.h"

#include <QVariantHash>

namespace qevra::output {

// The work table as a script cursor; its alias is the table's, else "worktable".
class RowSourceCursor : public script::ScriptCursor {
public:
    explicit RowSourceCursor(const RowSource &rows);
    QString alias() const override;
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_rows.rowCount(); }
    int position() const override { return m_pos; }
    void moveTo(int row) override { m_pos = std::clamp(row, -1, rowCount()); }
    Value field(int index) const override;
    bool setField(int, const Value &) override { return false; }
    bool appendRow() override { return false; }
    bool deleteRow() override { return false; }

private:
    const RowSource &m_rows;
    QStringList m_fields;
    int m_pos = 0;
};

using ScriptRoutines = QMap<QString, script::ScriptRoutine>;

// Runs the script file through the script host (which reports a failure
// itself), with the caller's routines; the values the script left are
// written back to `variables`. True when the script ran to its end.
bool runExportScript(const QString &scriptFile, const RowSource &rows, QVariantHash &variables,
                     const QString &tempFolder, const ScriptRoutines &routines = {});

// The default export script (stdrptexport.js) the program ships: it calls
// exportWorkTable(), the driver's raw export of the work table.
QByteArray defaultExportScript();

} // namespace qevra::output
