/*
 * Runs a script file over a work table and brings the values it leaves back to the caller.
 * runExportScript copies the caller's hash into a NamedValues set and wraps the rows in a
 * RowSourceCursor. It gives both to a script host made for this one run, then merges the set back
 * into the hash. The cursor holds a reference to the rows, so they must outlive the run.
 */
#include "output/exportscript.h"

#include "database/tempnames.h"
#include "runtime/namedvalues.h"
#include "runtime/script/scripthost.h"

#include <QFileInfo>

namespace qevra::output {

RowSourceCursor::RowSourceCursor(const RowSource &rows) : m_rows(rows), m_fields(rows.fieldNames()) {}

QString RowSourceCursor::alias() const
{
    const QString a = m_rows.alias().trimmed();
    return a.isEmpty() ? QStringLiteral("worktable") : a;
}

Value RowSourceCursor::field(int index) const
{
    // moveTo() may park the position at -1 or at rowCount(), before or after the rows. There, and
    // for an unknown column index, the field reads as empty text and the table is not asked.
    if (index < 0 || index >= m_fields.size() || m_pos < 0 || m_pos >= rowCount())
        return Value(QString());
    const QVariant v = m_rows.value(m_pos, m_fields.at(index));
    return v.isValid() ? Value::fromVariant(v) : Value(QString());
}

QByteArray defaultExportScript()
{
    return QByteArrayLiteral("// 預設匯出:工作表原始資料匯出EXCEL並開啟\n"
                             "// Default export: the work table's raw data to Excel, then opened\n"
                             "exportWorkTable();\n");
}

bool runExportScript(const QString &scriptFile, const RowSource &rows, QVariantHash &variables,
                     const QString &tempFolder, const ScriptRoutines &routines)
{
    const QFileInfo fi(scriptFile);
    script::ScriptHooks hooks;
    hooks.tempfile = [tempFolder] { return db::tempfile(QStringLiteral("F"), tempFolder, nullptr); };
    script::ScriptHost host(fi.absolutePath(), hooks);
    NamedValues values;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        values.set(it.key(), Value::fromVariant(it.value()));
    Scopes scopes{&values};
    RowSourceCursor cursor(rows);
    script::ScriptCall call;
    call.values = &scopes;
    call.cursors = {&cursor};
    call.routines = routines;
    const script::ScriptOutcome outcome = host.run(fi.completeBaseName(), call);
    // The merge runs whatever the outcome. Names are matched without regard to case, so a script's
    // "TOTAL" updates an existing "Total" and adds no second key.
    for (const QString &name : values.names()) {
        QString key = name;
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                key = it.key();
                break;
            }
        variables.insert(key, values.get(name).toVariant());
    }
    return outcome.status == script::ScriptOutcome::Status::Ok;
}

} // namespace qevra::output
