#pragma once
// The one QObject a script's glue code talks to; never reachable from the
// script itself. Each run pushes a frame with what that run may reach.
#include "runtime/script/scripthost.h"
#include "runtime/script/scriptcursor.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <vector>

class QJSEngine;

namespace qevra::script {

class Watchdog;

class ScriptBridge : public QObject {
    Q_OBJECT
public:
    ScriptBridge(QJSEngine *engine, Watchdog *dog, const ScriptHooks *hooks);

    void push(const ScriptCall &call);
    void pop();

    static QJSValue toJs(QJSEngine *engine, const Value &v);
    // False when the script value has no counterpart (objects, functions).
    static bool fromJs(const QJSValue &js, Value *out, const Value *current = nullptr);

    // The traps of the glue's proxies. No script code runs inside them.
    Q_INVOKABLE bool varsHas(const QJSValue &target, const QJSValue &key) const;
    Q_INVOKABLE QJSValue varsGet(const QJSValue &target, const QJSValue &key, const QJSValue &receiver);
    Q_INVOKABLE bool varsSet(const QJSValue &target, const QJSValue &key, const QJSValue &value,
                             const QJSValue &receiver);
    Q_INVOKABLE bool controlHas(int control, const QJSValue &target, const QJSValue &key) const;
    Q_INVOKABLE QJSValue controlGet(int control, const QJSValue &target, const QJSValue &key,
                                    const QJSValue &receiver);
    Q_INVOKABLE bool controlSet(int control, const QJSValue &target, const QJSValue &key,
                                const QJSValue &value, const QJSValue &receiver);
    Q_INVOKABLE bool cursorHas(const QString &alias, const QJSValue &target, const QJSValue &key) const;
    Q_INVOKABLE QJSValue cursorTrapGet(const QString &alias, const QJSValue &target, const QJSValue &key,
                                       const QJSValue &receiver);
    Q_INVOKABLE bool cursorTrapSet(const QString &alias, const QJSValue &target, const QJSValue &key,
                                   const QJSValue &value, const QJSValue &receiver);

    // The proxies made for this run, before it starts.
    Q_INVOKABLE void setProxies(const QJSValue &controls, const QJSValue &cursors, const QJSValue &methods,
                                const QJSValue &routines);
    Q_INVOKABLE QJSValue cursorProxy(const QString &alias);
    Q_INVOKABLE QJSValue cursorCall(const QString &alias, const QString &method, const QJSValue &a,
                                    const QJSValue &b);

    // A routine of the run, by folded name, with the script's arguments.
    Q_INVOKABLE QJSValue routineCall(const QString &name, const QJSValue &args);

    // Counts `v` as this run's last value of `name` against what a run may
    // leave in the named values (ScriptLimits::kHandBack); false, counting
    // nothing, when it would go past.
    bool keep(const QString &name, const Value &v);

    int controlCount() const;
    QStringList cursorKeys() const;
    QStringList routineKeys() const;

    Q_INVOKABLE int msgbox(const QJSValue &first, const QJSValue &second);
    Q_INVOKABLE QString getmark(int pos, int len);
    Q_INVOKABLE QString get2mark(int pos, int len);
    Q_INVOKABLE QString getNmark(const QString &which, int pos, int len);
    Q_INVOKABLE QString tempfile();
    Q_INVOKABLE QJSValue params() const;

private:
    struct Frame {
        const ScriptCall *call = nullptr;
        QHash<QString, ScriptCursor *> cursors; // folded alias
        QHash<QString, const ScriptRoutine *> routines; // folded name
        std::vector<QPointer<QObject>> controls; // 0 is the window, then its named descendants
        QJSValue controlProxies, cursorProxies, cursorMethods, routineFunctions;
        QHash<QString, qint64> kept; // folded name -> the size counted for it
        qint64 keptTotal = 0;
    };
    const Frame *frame() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
    Frame *frame() { return m_frames.empty() ? nullptr : &m_frames.back(); }
    QObject *control(int id) const;
    int childOf(int control, const QString &name) const;
    ScriptCursor *cursor(const QString &alias) const;
    bool hasValue(const QString &name) const;
    QJSValue getValue(const QString &name) const;
    void setValue(const QString &name, const QJSValue &v);
    bool hasCursor(const QString &alias) const;
    bool hasRoutine(const QString &name) const;
    bool cursorHasField(const QString &alias, const QString &field) const;
    bool hasProp(int control, const QString &name) const;
    QJSValue getProp(int control, const QString &name) const;
    bool setProp(int control, const QString &name, const QJSValue &v);
    bool cursorSet(const QString &alias, const QString &field, const QJSValue &v);
    QJSValue cursorGet(const QString &alias, const QString &field) const;
    void throwError(const QString &message) const;

    QJSEngine *m_engine;
    Watchdog *m_dog;
    const ScriptHooks *m_hooks;
    std::vector<Frame> m_frames;
};

} // namespace qevra::script
