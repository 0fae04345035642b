/*
 * Runs a site script from the prg folder in an engine built for that run and tells the caller how
 * it ended. run() finds and reads the file, checks its syntax in a second engine kept for checks,
 * and evaluates it wrapped in a function. It then drives the JavaScript glue in a fixed order:
 * enter sets up proxies and globals, invoke calls the script while the watchdog is armed, and
 * leave removes the new globals and hands back their values. The call stays pushed on the bridge
 * throughout, and the outcome is decided after it is popped.
 */
#include "runtime/script/scripthost.h"

#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/script/scriptbridge.h"
#include "runtime/script/scriptlimits.h"
#include "runtime/script/scriptrights.h"
#include "runtime/script/watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace qevra::script {
namespace {

// Runs once per engine. B never leaves this closure. The proxy traps are
// native methods of the bridge: the engine does not survive an interruption
// that lands inside a trap written in script.
const char *const kGlue = R"JS(
(function (B, G) {
  "use strict";
  // Everything the glue needs is taken now, before any script can change it.
  var P = Proxy, names = Object.getOwnPropertyNames, define = Object.defineProperty;
  var Str = String;
  var rapply = Reflect.apply, bind = Function.prototype.bind;
  var api = Object.create(null);
  ["varsHas", "varsGet", "varsSet", "controlHas", "controlGet", "controlSet",
   "cursorHas", "cursorTrapGet", "cursorTrapSet", "cursorProxy", "cursorCall", "setProxies",
   "routineCall", "msgbox", "getmark", "get2mark", "getNmark", "tempfile", "params"].forEach(function (n) {
    api[n] = B[n].bind(B);
  });
  Object.freeze(api);
  B = undefined;
  function bound(f, key) { return rapply(bind, f, [null, key]); }
  function control(id) {
    return new P({}, { get: bound(api.controlGet, id), set: bound(api.controlSet, id),
                       has: bound(api.controlHas, id) });
  }
  function cursor(alias) {
    return new P({}, { get: bound(api.cursorTrapGet, alias), set: bound(api.cursorTrapSet, alias),
                       has: bound(api.cursorHas, alias) });
  }
  function cursorMethods(alias) {
    var m = Object.create(null);
    ["goTop", "goBottom", "skip", "go", "eof", "bof", "recno", "reccount", "appendBlank",
     "deleteRow", "replace", "fieldValue", "fields"].forEach(function (x) {
      m[Str.prototype.toLowerCase.call(x)] = function (a, b) { return api.cursorCall(alias, x, a, b); };
    });
    return m;
  }
  var vars = new P({}, { has: api.varsHas, get: api.varsGet, set: api.varsSet });
  var fixed = {
    msgbox: function (a, b) { return api.msgbox(a, b); },
    getmark: function (p, l) { return api.getmark(p, l); },
    get2mark: function (p, l) { return api.get2mark(p, l); },
    getNmark: function (s, p, l) { return api.getNmark(Str(s), p, l); },
    tempfile: function () { return api.tempfile(); },
    cursor: function (alias) { return api.cursorProxy(Str(alias)); },
    __qevra_vars: vars
  };
  Object.keys(fixed).forEach(function (k) {
    define(G, k, { value: fixed[k], writable: false, configurable: false });
  });
  var describe = Object.getOwnPropertyDescriptor;
  var base = Object.create(null);
  function each(list, f) { for (var i = 0; i < list.length; ++i) f(list[i]); }
  function same(a, b) {
    return a && b && a.value === b.value && a.get === b.get && a.set === b.set && a.writable === b.writable
        && a.enumerable === b.enumerable && a.configurable === b.configurable;
  }
  return {
    snapshot: function () {
      each(names(G), function (k) { base[k] = describe(G, k); });
    },
    // Runs the script; anything it throws (an Error or not) comes back in an array.
    invoke: function (fn, args) {
      try { rapply(fn, undefined, args); return null; } catch (e) { return [e]; }
    },
    // Before the clock starts: a proxy for every control and cursor of the run,
    // a function for every routine.
    enter: function (controls, aliases, hasWindow, routines) {
      var cp = [], cursors = Object.create(null), methods = Object.create(null);
      var fns = Object.create(null);
      for (var i = 0; i < controls; ++i) cp[i] = control(i);
      each(aliases, function (a) { cursors[a] = cursor(a); methods[a] = cursorMethods(a); });
      each(routines, function (r) { fns[r] = function () { return api.routineCall(r, arguments); }; });
      api.setProxies(cp, cursors, methods, fns);
      G.ooKey = hasWindow ? cp[0] : undefined;
      G.params = api.params();
    },
    // New globals of the run: their values are handed back (the host keeps the
    // simple ones), all are removed; replaced built-ins are put back. Only
    // descriptors are read: no getter or setter of the script runs here,
    // after its clock has stopped.
    leave: function () {
      var out = [];
      each(names(G), function (k) {
        var d = describe(G, k);
        if (base[k]) {
          if (!same(d, base[k])) { try { define(G, k, base[k]); } catch (e) {} }
          return;
        }
        if (k !== "ooKey" && k !== "params" && d && "value" in d && d.value !== null && d.value !== undefined)
          out[out.length] = [k, d.value];
        if (!delete G[k]) { try { define(G, k, { value: undefined }); } catch (e) {} }
      });
      return out;
    }
  };
})
)JS";

// The line of the script in an error's stack ("fn@file:path:line"), else its lineNumber.
int errorLine(const QJSValue &error, const QString &path)
{
    const QString tag = QStringLiteral("@") + QUrl::fromLocalFile(path).toString() + u':';
    const QString alt = QStringLiteral("@file:") + path + u':';
    // Frames run from the innermost call outwards, so the first match is the script's own line
    // even when the error was raised deeper, in the glue or in a bounded built-in.
    for (const QString &frame : error.property(QStringLiteral("stack")).toString().split(u'\n')) {
        for (const QString &t : {tag, alt}) {
            const qsizetype at = frame.indexOf(t);
            if (at >= 0) {
                bool ok = false;
                // Takes the digits up to the next colon, so a column after the line does no harm:
                // "12:5" gives 12. If this is no number, the search goes on.
                const int line = frame.mid(at + t.size()).section(u':', 0, 0).toInt(&ok);
                if (ok)
                    return line;
            }
        }
    }
    return error.property(QStringLiteral("lineNumber")).toInt();
}

// A dot or a path separator fails the match, so a name can't carry an extension or point into
// another folder.
bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

// The script body inside a function; the first line keeps its number.
QString wrapped(const QString &source, bool withScope)
{
    // The with block sends the script's free names through the __qevra_vars proxy, which is how
    // the caller's values appear as variables. It requires non-strict code, so no "use strict" may
    // be put in front. The line break before the closing braces keeps a // comment on the script's
    // last line from swallowing them.
    if (withScope)
        return QStringLiteral("(function () { with (__qevra_vars) {") + source + QStringLiteral("\n}})");
    return QStringLiteral("(function () {") + source + QStringLiteral("\n})");
}

} // namespace

// The member order matters: dog and bridge are given the address of js, and glue is a value of
// that engine. Members are destroyed in reverse, so js must stay first to outlive the others.
struct ScriptHost::Engine {
    QJSEngine js;
    Watchdog dog{&js};
    ScriptBridge bridge;
    QJSValue glue;

    // Without withHost the engine stays bare, with no glue, no bridge object in script and no
    // bounded built-ins; check() uses it that way.
    Engine(const ScriptHooks *hooks, bool withHost) : bridge(&js, &dog, hooks)
    {
        if (!withHost)
            return;
        // The bridge is a member of this struct and has no parent object. Without this call the
        // JavaScript garbage collector could take ownership of it and delete it.
        QJSEngine::setObjectOwnership(&bridge, QJSEngine::CppOwnership);
        const QJSValue factory = js.evaluate(QString::fromUtf8(kGlue), QStringLiteral("qevra:glue"));
        const QJSValue global = js.globalObject();
        // The glue is built before the limits are put in place, so the functions it captures are
        // the engine's originals.
        glue = factory.call({js.newQObject(&bridge), global});
        Q_ASSERT(!glue.isError());
        QJSValue limits = js.newObject();
        limits.setProperty(QStringLiteral("text"), double(ScriptLimits::kText));
        limits.setProperty(QStringLiteral("result"), double(ScriptLimits::kResult));
        limits.setProperty(QStringLiteral("items"), double(ScriptLimits::kItems));
        limits.setProperty(QStringLiteral("bytes"), double(ScriptLimits::kBytes));
        const QJSValue bounded = js.evaluate(QString::fromUtf8(limitsGlue()), QStringLiteral("qevra:limits"))
                                     .call({global, limits});
        Q_ASSERT(!bounded.isError());
        // Must come after the limits: the snapshot is what leave restores at the end of a run.
        // Taken earlier, it would hold the unbounded globals, and leave would take the bounded
        // ones for changes made by the script.
        glue.property(QStringLiteral("snapshot")).call();
    }
};

// Each empty flag reader is filled on its own, so a caller may supply one and keep the defaults
// for the others. Engines are given the address of m_hooks, so the hooks must stay in place as
// long as an engine uses them.
ScriptHost::ScriptHost(QString prgDir, ScriptHooks hooks)
    : m_prgDir(std::move(prgDir)), m_hooks(std::move(hooks))
{
    // the settings flags of the run unless the caller reads them otherwise
    if (!m_hooks.getmark)
        m_hooks.getmark = [](int pos, int len) { return qevra::getmark(pos, len); };
    if (!m_hooks.get2mark)
        m_hooks.get2mark = [](int pos, int len) { return qevra::get2mark(pos, len); };
    if (!m_hooks.getNmark)
        m_hooks.getNmark = [](const QString &which, int pos, int len) {
            return qevra::getNmark(which, pos, len);
        };
}

ScriptHost::~ScriptHost() = default;

// Goes through the folder listing instead of opening the name directly, which finds the file in
// any case on file systems that tell cases apart. If two files differ only in case, the first one
// listed is taken.
QString ScriptHost::locate(const QString &name) const
{
    if (!plainName(name))
        return QString();
    const QString wanted = name + QStringLiteral(".js");
    const QDir dir(m_prgDir);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Readable))
        if (fi.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    return QString();
}

// Prefers the spelling on disk: asked for SCR_SALES, it shows Scr_sales.js if that is the file's
// name. If nothing is found, the name is shown as given, so messages about a missing file still
// have something to print.
QString ScriptHost::displayPath(const QString &name) const
{
    const QString path = locate(name);
    const QString file = path.isEmpty() ? name + QStringLiteral(".js") : QFileInfo(path).fileName();
    return QDir::toNativeSeparators(QStringLiteral("prg/") + file);
}

// An empty file and an unreadable one both give an empty text; ok alone tells them apart.
QString ScriptHost::readSource(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    const QByteArray bytes = f.readAll();
    if (ok)
        *ok = true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // One invalid sequence anywhere makes the whole file decode again as CP950; the two encodings
    // are not mixed within a file.
    if (utf8.hasError())
        text = cp950::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Works in two steps: the first parse decides whether the text is valid, and the second, made only
// after a failure, looks for the line number.
ScriptCheck ScriptHost::check(const QString &source)
{
    // Built on the first check and kept for later ones, so it has to be left uninterrupted after
    // each use.
    if (!m_checker)
        m_checker = std::make_unique<Engine>(&m_hooks, false);
    QJSEngine &js = m_checker->js;
    ScriptCheck result;
    // The Function constructor parses the text as a body and runs nothing.
    QJSValue ctor = js.globalObject().property(QStringLiteral("Function"));
    const QJSValue parsed = ctor.callAsConstructor({QJSValue(source)});
    if (!parsed.isError())
        return result;
    result.ok = false;
    result.message = parsed.property(QStringLiteral("message")).toString();
    // For the line, parse it wrapped; this engine holds nothing, and the clock runs.
    m_checker->dog.arm(m_timeLimitMs);
    // A text that closes the wrapper early can execute here. With "}); while (true); (function ()
    // {" the evaluation loops until the watchdog stops it, so the arm and disarm calls must stay
    // around this line.
    const QJSValue r = js.evaluate(wrapped(source, false));
    m_checker->dog.disarm();
    // The interrupted state stays set until it is cleared; left on, it would abort the next check
    // in this engine as well.
    js.setInterrupted(false);
    if (r.isError()) {
        result.line = r.property(QStringLiteral("lineNumber")).toInt();
        result.message = r.property(QStringLiteral("message")).toString();
    }
    if (result.line <= 0)
        result.line = 1;
    return result;
}

bool ScriptHost::compileAndReport(const QString &name)
{
    const ScriptCheck c = compile(name);
    if (c.ok)
        return true;
    const QString file = displayPath(name);
    qevra::msgbox(QStringLiteral("W調整程式") + file + QStringLiteral("第") + QString::number(c.line)
                      + QStringLiteral("行有誤:") + c.message,
                  QStringLiteral("WAdjustment program ") + file + QStringLiteral(" line ")
                      + QString::number(c.line) + QStringLiteral(": ") + c.message);
    return false;
}

ScriptCheck ScriptHost::compile(const QString &name)
{
    const QString path = locate(name);
    // Starts false, so a name that was not found and a file that can't be opened end in the same
    // result. An empty file sets it true and goes on to the syntax check.
    bool ok = false;
    const QString source = path.isEmpty() ? QString() : readSource(path, &ok);
    if (!ok) {
        ScriptCheck missing;
        missing.ok = false;
        missing.message = QStringLiteral("%1 cannot be read").arg(displayPath(name));
        return missing;
    }
    return check(source);
}

ScriptOutcome ScriptHost::run(const QString &name, const ScriptCall &call)
{
    ScriptOutcome out;
    const QString path = locate(name);
    // Returns with the status still Missing and the file left empty; ok() counts that as success,
    // and nothing is logged or shown.
    if (path.isEmpty())
        return out;
    out.file = displayPath(name);

    // Fills in the outcome and logs it in every case; the message box depends on m_report. The box
    // names the file alone, so the line and the engine's text reach the caller through the
    // outcome.
    auto fail = [&](ScriptOutcome::Status status, int line, const QString &message) {
        out.status = status;
        out.line = line;
        out.message = message;
        qWarning("site script %s line %d: %s", qPrintable(out.file), line, qPrintable(message));
        if (m_report)
            qevra::msgbox(QStringLiteral("W調整程式") + out.file + QStringLiteral("有誤,請修正"),
                          QStringLiteral("WAdjustment program ") + out.file
                              + QStringLiteral(" errors,please modify"));
        return out;
    };

    // Every run gets an engine of its own, so that it starts from pristine
    // built-ins whatever an earlier script did to them (String.prototype,
    // a getter on Object.prototype, a frozen Array.prototype), and a script
    // started while another one waits on a message box runs apart from it.
    const auto engine = std::make_unique<Engine>(&m_hooks, true);
    Engine &e = *engine;
    // read every time: a file saved twice within the clock's tick must not run stale
    bool readOk = false;
    const QString source = readSource(path, &readOk);
    if (!readOk)
        return fail(ScriptOutcome::Status::Failed, 0, QStringLiteral("cannot be read"));
    const ScriptCheck syntax = check(source);
    if (!syntax.ok)
        return fail(ScriptOutcome::Status::Failed, syntax.line, syntax.message);
    // the body parsed on its own, so the wrapper cannot be closed from inside
    e.dog.arm(m_timeLimitMs);
    // Yields a function without calling it, so the script's body does not run yet. The path given
    // here is the file name that errorLine() later looks for in the stack.
    const QJSValue function = e.js.evaluate(wrapped(source, true), path);
    e.dog.disarm();
    // Read before the flag is cleared, because it is what separates a compilation cut off by the
    // clock from an ordinary error.
    const bool compileStopped = e.js.isInterrupted();
    e.js.setInterrupted(false);
    if (function.isError() || !function.isCallable())
        return fail(compileStopped ? ScriptOutcome::Status::Interrupted : ScriptOutcome::Status::Failed,
                    function.property(QStringLiteral("lineNumber")).toInt(), function.toString());

    // From here to pop() there is no early return: failures are kept in locals and reported
    // afterwards. A new return in between would skip leave and pop().
    e.bridge.push(call);
    auto array = [&e](const QStringList &keys) {
        QJSValue a = e.js.newArray(uint(keys.size()));
        for (int i = 0; i < keys.size(); ++i)
            a.setProperty(quint32(i), keys[i]);
        return a;
    };
    // Needs the pushed call, since the counts and keys come from the bridge. Control 0 stands for
    // the window: enter makes its proxy ooKey, or sets ooKey to undefined when the call has no
    // window.
    e.glue.property(QStringLiteral("enter"))
        .call({QJSValue(e.bridge.controlCount()), array(e.bridge.cursorKeys()),
               QJSValue(call.window != nullptr), array(e.bridge.routineKeys())});
    // These become the script function's `arguments`; the global `params` is set separately by
    // enter.
    QJSValue args = e.js.newArray(uint(call.params.size()));
    for (int i = 0; i < call.params.size(); ++i)
        args.setProperty(quint32(i), ScriptBridge::toJs(&e.js, call.params[i]));
    // Armed after enter, so building the proxies doesn't use up the script's time. This is also
    // the one place where the memory limit is passed to the watchdog.
    e.dog.arm(m_timeLimitMs, m_memoryLimit);
    const QJSValue result = e.glue.property(QStringLiteral("invoke")).call({function, args});
    e.dog.disarm();
    // The stop and its reason are saved first, then the flag is cleared. With the flag still set,
    // the engine would abort leave too, and the script's globals could not be collected.
    const bool stopped = e.js.isInterrupted();
    const Watchdog::Reason why = e.dog.reason();
    e.js.setInterrupted(false);

    // names the script created: assigned to undeclared variables, or made as
    // globals some other way (this.x, Function("x = 1")); the protected names
    // are handed back by no route
    const QJSValue created = e.glue.property(QStringLiteral("leave")).call();
    const int n = created.property(QStringLiteral("length")).toInt();
    QString refused;
    QList<std::pair<QString, Value>> handed;
    bool tooMuch = false;
    // Without a store for the values nothing is collected; leave has still run and cleaned the
    // globals.
    for (int i = 0; i < n && call.values && !tooMuch; ++i) {
        const QJSValue pair = created.property(quint32(i));
        const QString name = pair.property(0).toString();
        // A protected name is skipped but the loop goes on, so the other names are still handed
        // over. The run then ends as Failed, naming the last protected name met.
        if (protectedName(name)) {
            refused = name;
            continue;
        }
        Value v;
        // A global that fromJs() can't turn into a Value is left out without an error.
        if (ScriptBridge::fromJs(pair.property(1), &v)) {
            // Values are gathered in a list and not stored at once, because a later one may pass
            // the bound and then the earlier ones have to be dropped too.
            tooMuch = !e.bridge.keep(name, v);
            handed.append({name, std::move(v)});
        }
    }
    // What a run leaves is bounded: past the bound none of its new names is kept.
    if (tooMuch)
        handed.clear();
    // Also reached after a script that threw or was stopped: the names it had created by then are
    // stored, and its failure is reported below.
    for (const auto &[name, v] : std::as_const(handed))
        call.values->set(name, v);
    e.bridge.pop();

    // The order of these tests picks the message when several apply. A stop comes first, because
    // an interrupted call can also come back as an error. The shift turns bytes into MB: 268435456
    // >> 20 gives 256.
    if (stopped && why == Watchdog::Reason::Memory)
        return fail(ScriptOutcome::Status::Interrupted, 0,
                    QStringLiteral("stopped: it took more than %1 MB").arg(m_memoryLimit >> 20));
    if (stopped)
        return fail(ScriptOutcome::Status::Interrupted, 0,
                    QStringLiteral("stopped after %1 ms").arg(m_timeLimitMs));
    if (tooMuch)
        return fail(ScriptOutcome::Status::Failed, 0,
                    QStringLiteral("the values it leaves pass %1 characters").arg(ScriptLimits::kHandBack));
    if (!refused.isEmpty())
        return fail(ScriptOutcome::Status::Failed, 0, QStringLiteral("%1 cannot be changed").arg(refused));
    if (result.isError()) // from the engine itself
        return fail(ScriptOutcome::Status::Failed, errorLine(result, path), result.toString());
    if (!result.isNull()) {
        const QJSValue thrown = result.property(0);
        return fail(ScriptOutcome::Status::Failed, thrown.isError() ? errorLine(thrown, path) : 0,
                    thrown.toString());
    }
    out.status = ScriptOutcome::Status::Ok;
    return out;
}

} // namespace qevra::script
