#pragma once
// Site scripts: JavaScript files of the installation's prg folder (Scr_<window>,
// payin, payexit, ex_<report>, adj_pnote, udfwkpay1..3, scr_getpnote, each with
// the extension .js, found without regard to case).
//
// A script sees:
//   - the caller's named values as variables, in any case: reading and
//     assigning them, and creating new ones (an assignment to an undeclared
//     name, or a var) that later formulas see; `let` and `const` stay local;
//   - `ooKey`, the window, and its controls by name (ooKey.text1.caption,
//     .value, .visible, .enabled, .left, .top, .width, .height, .tooltiptext
//     and any Qt property by name);
//   - the caller's cursors by alias (wkpitem_v.payprice, cursor("wkpitem_v"))
//     with goTop goBottom skip go eof bof recno reccount appendBlank
//     deleteRow replace fieldValue fields;
//   - `params`, the parameters of the call (also `arguments`);
//   - msgbox(text) or msgbox(chinese, english), getmark(pos,len),
//     get2mark(pos,len), getNmark(string,pos,len) and tempfile();
//   - the routines the caller passes for the run, as functions by name, in any case.
// Nothing else: no file, process or network access.
//
//     ScriptHost host(installation.path("prg"), hooks);
//     host.run("Scr_sales", {&scopes, form, {&cursor}, {}});
//
// Each run starts from the engine's pristine built-ins: what one script
// changes in them never reaches the next. The window's rights (puserright),
// the rights arrays (_xur, _xurt) and the user (_xnowuser) are read-only to
// scripts by every route, and a control the rights hid stays hidden
// (scriptrights.h).
//
// A script that fails, runs past the time limit or makes the program grow past
// the memory limit is stopped and reported with "W調整程式" + file +
// "有誤,請修正"; the caller goes on. The built-ins refuse texts and lists too
// large to work on within the limits (scriptlimits.h).
#include "runtime/namedvalues.h"
#include "runtime/script/scriptlimits.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace qevra::script {

class ScriptCursor;

// Runtime routines the caller provides. The flag readers default to the run's
// (runtime/flags.h); a missing tempfile raises a script error.
struct ScriptHooks {
    std::function<QString(int pos, int len)> getmark;
    std::function<QString(int pos, int len)> get2mark;
    std::function<QString(const QString &which, int pos, int len)> getNmark;
    std::function<QString()> tempfile;
};

// A routine of the caller: the script's arguments in, its result out. The
// clock stops while it runs. An argument that is no value is a script error.
using ScriptRoutine = std::function<Value(const QList<Value> &args)>;

// What one run of a script may reach.
struct ScriptCall {
    Scopes *values = nullptr;       // named values; new names go to its first store
    QObject *window = nullptr;      // ooKey
    QList<ScriptCursor *> cursors;  // by alias
    QList<Value> params;
    QMap<QString, ScriptRoutine> routines; // by name, compared without case
};

struct ScriptCheck {
    bool ok = true;
    int line = 0;    // 1-based line of the error
    QString message; // the engine's text
};

struct ScriptOutcome {
    enum class Status { Missing, Ok, Failed, Interrupted };
    Status status = Status::Missing;
    QString file;    // relative path shown to the user: prg\Scr_sales.js
    int line = 0;
    QString message;
    bool ran() const { return status != Status::Missing; }
    bool ok() const { return status == Status::Ok || status == Status::Missing; }
};

class ScriptHost {
public:
    static constexpr int kDefaultTimeLimitMs = 10000;

    explicit ScriptHost(QString prgDir, ScriptHooks hooks = {});
    ~ScriptHost();
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    int timeLimit() const { return m_timeLimitMs; }
    // Memory a run may add to the program, in bytes; 0: no limit.
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }
    qint64 memoryLimit() const { return m_memoryLimit; }
    // Whether run() shows the failure message itself (default on).
    void setReportFailures(bool on) { m_report = on; }

    // Path of the script `name` (without extension) in the prg folder, any
    // case; empty when there is none or the name is not a plain file name.
    QString locate(const QString &name) const;
    // "prg" + separator + the file's name, as messages show it.
    QString displayPath(const QString &name) const;

    // Runs the script when it exists; a missing script is no error.
    ScriptOutcome run(const QString &name, const ScriptCall &call);
    // Syntax check of the script file, with the line of the first error.
    ScriptCheck compile(const QString &name);
    // compile() for the customisation windows: a failed check is shown with its line.
    bool compileAndReport(const QString &name);
    // Syntax check of a source text.
    ScriptCheck check(const QString &source);

    // Script files are UTF-8; a file that is not valid UTF-8 is read as CP950.
    static QString readSource(const QString &path, bool *ok = nullptr);

private:
    struct Engine;

    QString m_prgDir;
    ScriptHooks m_hooks;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    qint64 m_memoryLimit = ScriptLimits::kDefaultMemory;
    bool m_report = true;
    std::unique_ptr<Engine> m_checker;   // syntax checks only: it runs no script
};

} // namespace qevra::script
