/*
 * Connects a button to the host's script runner and turns each script outcome into the result the
 * button gets back.
 */
#include "touch/programbtn.h"
#include "runtime/script/scripthost.h"

namespace qevra::touch {

ui::ScriptResult runProgram(SalesHost &host, const QString &name)
{
    ui::ScriptResult r;
    script::ScriptHost *scripts = host.scripts();
    if (!scripts)
        return r;
    const script::ScriptOutcome out = scripts->run(name, {});
    r.path = out.file;
    if (out.status == script::ScriptOutcome::Status::Missing)
        return r;
    if (out.status == script::ScriptOutcome::Status::Ok) {
        r.status = ui::ScriptResult::Status::Ok;
        return r;
    }
    r.status = ui::ScriptResult::Status::Failed;
    qWarning("program button: %s line %d: %s", qPrintable(out.file), out.line, qPrintable(out.message));
    return r;
}

void attachProgramButton(ui::UdfBtn &button, SalesHost &host)
{
    // The runner holds host by reference, not by copy, so host must outlive every touch the button
    // can still receive.
    button.setRunner([&host](const QString &name) { return runProgram(host, name); });
}

} // namespace qevra::touch
