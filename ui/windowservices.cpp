/*
 * Fills the shared window-services object with functions that run site scripts and shortcut
 * commands, test for the log table and write log lines. One script host is shared by the two
 * script functions and lives as long as either of them. Scripts get windowRoutines(), whose doform
 * leads back into the window registry, so a script can open windows in its turn. The database is
 * fetched through a function at each use, so it may be opened or replaced after the services are
 * installed.
 */
#include "ui/windowservices.h"

#include "database/database.h"
#include "database/maintenance_script.h"
#include "database/oplog.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace qevra::ui {

namespace {
script::ScriptHooks scriptHooks()
{
    script::ScriptHooks hooks;
    hooks.getmark = [](int pos, int len) { return getmark(pos, len); };
    hooks.get2mark = [](int pos, int len) { return get2mark(pos, len); };
    hooks.getNmark = [](const QString &which, int pos, int len) { return getNmark(which, pos, len); };
    return hooks;
}

std::shared_ptr<script::ScriptHost> makeHost(const Installation &inst)
{
    auto host = std::make_shared<script::ScriptHost>(inst.path(QStringLiteral("prg")), scriptHooks());
    host->setReportFailures(false);   // the window base shows its own message
    return host;
}
// A script's value as a window parameter: whole numbers as int (screen
// rows and columns), other numbers as Decimal, texts, dates and logicals.
QVariant parameter(const Value &v)
{
    // A number equal to itself rounded to 0 places counts as whole: 5 and 5.00 become int 5, while
    // 2.5 goes through toVariant().
    if (v.isNumber() && v.number() == v.number().round(0))
        return int(v.number().toLongLong());
    return v.toVariant();
}
} // namespace

QMap<QString, script::ScriptRoutine> windowRoutines(QWidget *caller)
{
    // Guarded because the routine may outlive the window; doform then passes a null caller.
    QPointer<QWidget> from = caller;
    QMap<QString, script::ScriptRoutine> routines;
    routines.insert(QStringLiteral("doform"), [from](const QList<Value> &args) -> Value {
        // Without a text as its first argument doform answers at once, with no box shown.
        if (args.isEmpty() || !args.first().isText())
            return QStringLiteral("NOSHOW");
        QVariantList params;
        // Argument 0 is the window's name: doform("x", 5, 20) hands over the list 5, 20.
        for (qsizetype i = 1; i < args.size(); ++i)
            params << parameter(args[i]);
        return WindowRegistry::instance().openByName(args.first().text().trimmed(), params, from.data());
    });
    return routines;
}

void installWindowServices(const Installation &installation, std::function<db::Database *()> database)
{
    auto host = makeHost(installation);
    WindowServices &s = windowServices();
    s.database = database;
    s.runScript = [host](const QString &name, StdForms &form) {
        script::ScriptCall call;
        call.window = &form;
        call.routines = windowRoutines(&form);
        const script::ScriptOutcome out = host->run(name, call);
        ScriptResult r;
        r.path = out.file;
        // A missing script is kept apart from one that failed, so that the window base can tell
        // the two apart.
        if (out.status == script::ScriptOutcome::Status::Missing)
            r.status = ScriptResult::Status::Missing;
        else
            r.status = out.ok() ? ScriptResult::Status::Ok : ScriptResult::Status::Failed;
        return r;
    };
    // A shortcut entry's command: one statement of the script language in
    // the window's data environment (doform opens windows); a bare name is
    // a script of the prg folder, else a window.
    s.runCommand = [host](const QString &command, StdForms &form) {
        // Only a single identifier matches; a command with brackets, blanks or quotes goes to
        // runScriptStatement() below.
        static const QRegularExpression bare(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (bare.match(command).hasMatch()) {
            // The prg folder is asked first, so a script hides a window of the same name. The
            // window's answer is dropped here.
            if (host->locate(command).isEmpty()) {
                WindowRegistry::instance().openByName(command, {}, &form);
                return;
            }
            script::ScriptCall call;
            call.window = &form;
            call.routines = windowRoutines(&form);
            const script::ScriptOutcome out = host->run(command, call);
            if (!out.ok())
                reportScriptFailure(out.file);
            return;
        }
        QString error;
        if (!db::runScriptStatement(command, form.session(), scriptHooks(), {&form, windowRoutines(&form)}, &error)) {
            qWarning("shortcut command %s: %s", qPrintable(command), qPrintable(error));
            msgbox(QStringLiteral("W命令錯誤!"), QStringLiteral("WCommand error!"));
        }
    };
    s.logTableExists = [database](StdForms &) {
        db::Database *d = database ? database() : nullptr;
        return d && d->tableExists(u"SYSKVLOG");
    };
    s.insertlog = [database](const LogLine &l, StdForms &) {
        db::Database *d = database ? database() : nullptr;
        // An empty function and a null database both end here, and no log line is written.
        if (!d)
            return;
        db::insertlog(*d, db::LogContext::fromRun(run()), l.sysname, l.tradeno, l.cmdname, l.mark, l.transnote,
                      l.table, l.backend);
    };
}

} // namespace qevra::ui
