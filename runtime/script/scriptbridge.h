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

    // "has" traps of the glue's proxies. They are native so that no script
    // code runs inside them: the engine does not survive an interruption
    // that lands in a script-level "has" trap.
    Q_INVOKABLE bool varsHas(const QJSValue &target, const QJSValue &key) const;
    Q_INVOKABLE bool controlHas(int control, const QJSValue &target, const QJSValue &key);
    Q_INVOKABLE bool cursorHas(const QString &alias, const QJSValue &target, const QJSValue &key) const;

    Q_INVOKABLE bool hasValue(const QString &name) const;
    Q_INVOKABLE QJSValue getValue(const QString &name) const;
    Q_INVOKABLE void setValue(const QString &name, const QJSValue &v);

    Q_INVOKABLE bool hasProp(int control, const QString &name) const;
    Q_INVOKABLE QJSValue getProp(int control, const QString &name) const;
    Q_INVOKABLE bool setProp(int control, const QString &name, const QJSValue &v);
    Q_INVOKABLE int childOf(int control, const QString &name);
    Q_INVOKABLE bool hasWindow() const;

    Q_INVOKABLE bool hasCursor(const QString &alias) const;
    Q_INVOKABLE bool cursorHasField(const QString &alias, const QString &field) const;
    Q_INVOKABLE QJSValue cursorGet(const QString &alias, const QString &field) const;
    Q_INVOKABLE bool cursorSet(const QString &alias, const QString &field, const QJSValue &v);
    Q_INVOKABLE QJSValue cursorCall(const QString &alias, const QString &method, const QJSValue &a,
                                    const QJSValue &b);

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
        std::vector<QPointer<QObject>> controls; // 0 is the window
    };
    const Frame *frame() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
    Frame *frame() { return m_frames.empty() ? nullptr : &m_frames.back(); }
    QObject *control(int id) const;
    ScriptCursor *cursor(const QString &alias) const;
    void throwError(const QString &message) const;

    QJSEngine *m_engine;
    Watchdog *m_dog;
    const ScriptHooks *m_hooks;
    std::vector<Frame> m_frames;
};

} // namespace qevra::script
