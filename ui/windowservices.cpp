#include "ui/windowservices.h"

#include "database/database.h"
#include "database/oplog.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <memory>

namespace qevra::ui {

namespace {
std::shared_ptr<script::ScriptHost> makeHost(const Installation &inst)
{
    script::ScriptHooks hooks;
    hooks.getmark = [](int pos, int len) { return getmark(pos, len); };
    hooks.get2mark = [](int pos, int len) { return get2mark(pos, len); };
    hooks.getNmark = [](const QString &which, int pos, int len) { return getNmark(which, pos, len); };
    auto host = std::make_shared<script::ScriptHost>(inst.path(QStringLiteral("prg")), hooks);
    host->setReportFailures(false);   // the window base shows its own message
    return host;
}
} // namespace

void installWindowServices(const Installation &installation, std::function<db::Database *()> database)
{
    auto host = makeHost(installation);
    WindowServices &s = windowServices();
    s.database = database;
    s.runScript = [host](const QString &name, StdForms &form) {
        script::ScriptCall call;
        call.window = &form;
        const script::ScriptOutcome out = host->run(name, call);
        ScriptResult r;
        r.path = out.file;
        if (out.status == script::ScriptOutcome::Status::Missing)
            r.status = ScriptResult::Status::Missing;
        else
            r.status = out.ok() ? ScriptResult::Status::Ok : ScriptResult::Status::Failed;
        return r;
    };
    // A shortcut entry's command: a script of the prg folder, else a window.
    s.runCommand = [host](const QString &command, StdForms &form) {
        if (!host->locate(command).isEmpty()) {
            script::ScriptCall call;
            call.window = &form;
            const script::ScriptOutcome out = host->run(command, call);
            if (!out.ok())
                reportScriptFailure(out.file);
            return;
        }
        WindowRegistry::instance().openModal(command, {}, &form);
    };
    s.logTableExists = [database](StdForms &) {
        db::Database *d = database ? database() : nullptr;
        return d && d->tableExists(u"SYSKVLOG");
    };
    s.insertlog = [database](const LogLine &l, StdForms &) {
        db::Database *d = database ? database() : nullptr;
        if (!d)
            return;
        db::insertlog(*d, db::LogContext::fromRun(run()), l.sysname, l.tradeno, l.cmdname, l.mark, l.transnote,
                      l.table, l.backend);
    };
}

} // namespace qevra::ui
