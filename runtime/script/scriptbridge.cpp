/*
 * Turns what a site script reads, writes and calls into work on the named values, controls,
 * cursors and routines of its run. push() collects these into a frame, setProxies() adds the
 * script-side objects for them, the traps then serve the run, and pop() drops the frame. Lookups
 * go to the top frame, so a nested run sees its own objects and the outer run's come back after
 * it. Values cross through toJs() and fromJs(), and a refusal is raised as a script exception.
 * Dialogs and run routines pause the watchdog while they work.
 */
#include "runtime/script/scriptbridge.h"

#include "runtime/msgbox.h"
#include "runtime/script/scriptlimits.h"
#include "runtime/script/scriptrights.h"
#include "runtime/script/watchdog.h"

#include "runtime/widgetaccess.h"

#include <QDateTime>
#include <QJSEngine>
#include <QMetaProperty>
#include <QPoint>
#include <QSize>
#include <cmath>

namespace qevra::script {
namespace {

// The Qt property a script's property name stands for, "" when none.
QByteArray qtProperty(const QObject *o, const QString &name)
{
    // "caption" and "value" have no single Qt counterpart, so they are tried against a list of
    // candidates in a fixed order. The result is the exact Qt spelling, because Qt's own property
    // lookup is case-sensitive.
    const QString n = name.toLower();
    const QMetaObject *mo = o->metaObject();
    auto has = [mo](const char *p) { return mo->indexOfProperty(p) >= 0; };
    if (n == u"caption") {
        // A window's caption is its title bar, so this test comes before "text" and "title".
        // Without a widgetAccess() the object is treated like an ordinary control.
        if (widgetAccess() && widgetAccess()->isWindow(o))
            return "windowTitle";
        if (has("text"))
            return "text";
        if (has("title"))
            return "title";
        return has("windowTitle") ? "windowTitle" : QByteArray();
    }
    if (n == u"value") {
        // "value" goes before "text" because a spin box has both, and its number is wanted rather
        // than its displayed text.
        if (has("value"))
            return "value";
        // A check box or other checkable button gives its state as a logical; a plain push button
        // falls through to its text.
        if (o->inherits("QAbstractButton") && o->property("checkable").toBool())
            return "checked";
        if (has("text"))
            return "text";
        return has("currentText") ? "currentText" : QByteArray();
    }
    if (n == u"tooltiptext")
        return has("toolTip") ? "toolTip" : QByteArray();
    // Other names match a Qt property in any letter case, so "READONLY" finds "readOnly". The
    // first match in declaration order wins, base class properties first.
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::fromLatin1(mo->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return mo->property(i).name();
    return QByteArray();
}

// Names handled apart from qtProperty(): Qt has no "left" or "top" property on a widget, and its
// width and height are read-only there.
enum class Geometry { None, Left, Top, Width, Height, Visible };

Geometry geometryName(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"left")
        return Geometry::Left;
    if (n == u"top")
        return Geometry::Top;
    if (n == u"width")
        return Geometry::Width;
    if (n == u"height")
        return Geometry::Height;
    if (n == u"visible")
        return Geometry::Visible;
    return Geometry::None;
}

} // namespace

// Keeps the three pointers without owning them. The watchdog and the hooks are used later without
// a null test, so both must exist and outlive the bridge.
ScriptBridge::ScriptBridge(QJSEngine *engine, Watchdog *dog, const ScriptHooks *hooks)
    : m_engine(engine), m_dog(dog), m_hooks(hooks)
{
}

// The frame stores the address of `call` and of the routines inside it, not copies. The call and
// its routine map must therefore stay alive and unchanged until the matching pop().
void ScriptBridge::push(const ScriptCall &call)
{
    Frame f;
    f.call = &call;
    // Null cursors are skipped. If two aliases fold to the same key, the later one replaces the
    // earlier.
    for (ScriptCursor *c : call.cursors)
        if (c)
            f.cursors.insert(NamedValues::fold(c->alias()), c);
    for (auto it = call.routines.cbegin(); it != call.routines.cend(); ++it)
        if (it.value())
            f.routines.insert(NamedValues::fold(it.key()), &it.value());
    // The window takes slot 0 even when it is null, so named descendants start at id 1, which
    // childOf() relies on.
    f.controls.emplace_back(call.window);
    // The search covers all levels below the window. Controls without an object name get no id,
    // but named ones beneath them do.
    if (call.window)
        for (QObject *c : call.window->findChildren<QObject *>())
            if (!c->objectName().isEmpty())
                f.controls.emplace_back(c);
    // Adding a frame may move the others in memory, so a pointer from frame() must not be used
    // across a push().
    m_frames.push_back(std::move(f));
}

// Needs a matching push(): removing from an empty vector is undefined behaviour.
void ScriptBridge::pop() { m_frames.pop_back(); }

// This only marks an exception in the engine; the C++ code carries on until it returns to the
// script. Callers therefore have to return by themselves after it.
void ScriptBridge::throwError(const QString &message) const
{
    m_engine->throwError(QJSValue::TypeError, message);
}

QJSValue ScriptBridge::toJs(QJSEngine *engine, const Value &v)
{
    // Numbers reach the script as doubles, so digits beyond a double's precision are rounded away.
    switch (v.type()) {
    case Value::Type::Number: return QJSValue(v.numberRef().toDouble());
    case Value::Type::Text: return QJSValue(v.text());
    case Value::Type::Date:
        // An empty date becomes null, and fromJs() turns null back into an empty value when it is
        // told the current type.
        if (!v.date().isValid())
            return QJSValue(QJSValue::NullValue);
        // A script has no date without a time, so the day is passed as its midnight in local time.
        return engine->toScriptValue(QDateTime(v.date(), QTime(0, 0)));
    case Value::Type::Logical: return QJSValue(v.logical());
    }
    return QJSValue();
}

// `current` is the value about to be replaced, and it matters for null and undefined alone: they
// become the empty value of its type, or empty text without it. So null assigned to a numeric
// value keeps it numeric. When the result is false, `out` has not been touched.
bool ScriptBridge::fromJs(const QJSValue &js, Value *out, const Value *current)
{
    if (js.isBool())
        *out = Value::logical(js.toBool());
    else if (js.isNumber()) {
        const Decimal d = Decimal::fromDouble(js.toNumber());
        if (!d.isValid()) // infinite, NaN or too large to hold
            return false;
        *out = Value(d);
    } else if (js.isString())
        *out = Value(js.toString());
    else if (js.isDate())
        *out = Value(js.toDateTime().toLocalTime().date());
    else if (js.isNull() || js.isUndefined())
        *out = current ? Value::emptyOf(current->type()) : Value(QString());
    else
        return false;
    return true;
}

namespace {
const QStringList &cursorMethodNames()
{
    // Spelled in lower case because the callers fold the script's spelling before looking here. A
    // name added here also needs a branch in cursorCall(), which answers undefined for names it
    // does not know.
    static const QStringList methods = {
        QStringLiteral("gotop"), QStringLiteral("gobottom"), QStringLiteral("skip"), QStringLiteral("go"),
        QStringLiteral("eof"), QStringLiteral("bof"), QStringLiteral("recno"), QStringLiteral("reccount"),
        QStringLiteral("appendblank"), QStringLiteral("deleterow"), QStringLiteral("replace"),
        QStringLiteral("fieldvalue"), QStringLiteral("fields")};
    return methods;
}
} // namespace

int ScriptBridge::controlCount() const
{
    // Counts the slots made by push(), the window's included. A control destroyed during the run
    // keeps its slot, so ids do not shift.
    const Frame *f = frame();
    return f ? int(f->controls.size()) : 0;
}

QStringList ScriptBridge::cursorKeys() const
{
    // The keys are folded aliases in no particular order, as they come from a hash.
    const Frame *f = frame();
    return f ? f->cursors.keys() : QStringList();
}

QStringList ScriptBridge::routineKeys() const
{
    const Frame *f = frame();
    return f ? f->routines.keys() : QStringList();
}

void ScriptBridge::setProxies(const QJSValue &controls, const QJSValue &cursors, const QJSValue &methods,
                              const QJSValue &routines)
{
    // The keys have to agree with the traps: controls by id, cursors by folded alias, methods by
    // alias and then lower-case method name, routines by folded name.
    if (Frame *f = frame()) {
        f->controlProxies = controls;
        f->cursorProxies = cursors;
        f->cursorMethods = methods;
        f->routineFunctions = routines;
    }
}

bool ScriptBridge::hasRoutine(const QString &name) const
{
    const Frame *f = frame();
    return f && f->routines.contains(NamedValues::fold(name));
}

QJSValue ScriptBridge::routineCall(const QString &name, const QJSValue &args)
{
    const Frame *f = frame();
    // `name` is looked up as it stands, unlike in hasRoutine(), so it must arrive already folded.
    const ScriptRoutine *routine = f ? f->routines.value(name) : nullptr;
    if (!routine) {
        m_engine->throwError(QJSValue::ReferenceError, QStringLiteral("%1 is not defined").arg(name));
        return QJSValue();
    }
    // All arguments are converted before the routine starts, so one that cannot be passed stops
    // the call before it has any effect. Null and undefined arrive as empty text.
    QList<Value> values;
    const int n = args.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) {
        Value v;
        if (!fromJs(args.property(quint32(i)), &v)) {
            // Arguments are counted from 1 in the message: index 0 is reported as argument 1.
            throwError(QStringLiteral("%1: argument %2 cannot be passed").arg(name).arg(i + 1));
            return QJSValue();
        }
        values << v;
    }
    // the routine's own time (dialogs, files) does not count against the script
    m_dog->pause();
    const Value result = (*routine)(values);
    m_dog->resume();
    return toJs(m_engine, result);
}

QJSValue ScriptBridge::cursorProxy(const QString &alias)
{
    const Frame *f = frame();
    // The alias is tested first so that an unknown one raises an error instead of quietly reading
    // as undefined.
    if (!f || !cursor(alias)) {
        m_engine->throwError(QJSValue::ReferenceError, QStringLiteral("no cursor %1").arg(alias));
        return QJSValue();
    }
    return f->cursorProxies.property(NamedValues::fold(alias));
}

bool ScriptBridge::varsHas(const QJSValue &, const QJSValue &key) const
{
    // the rights names are caught here even when undefined, so that no
    // assignment makes them as new names either
    return key.isString()
        && (hasRoutine(key.toString()) || hasValue(key.toString()) || hasCursor(key.toString())
            || protectedName(key.toString()));
}

QJSValue ScriptBridge::varsGet(const QJSValue &, const QJSValue &key, const QJSValue &)
{
    // A key that is not a string, such as a symbol, is no name of the run and reads as undefined.
    if (!key.isString())
        return QJSValue();
    const QString k = key.toString();
    // The order settles equal names: a routine hides a named value, and a named value hides a
    // cursor.
    if (hasRoutine(k))
        return frame()->routineFunctions.property(NamedValues::fold(k));
    if (hasValue(k))
        return getValue(k);
    // Names that match nothing also end here and get the ReferenceError of cursorProxy().
    return cursorProxy(k);
}

bool ScriptBridge::varsSet(const QJSValue &, const QJSValue &key, const QJSValue &value, const QJSValue &)
{
    if (!key.isString())
        return true;
    if (hasRoutine(key.toString()) || protectedName(key.toString()))
        throwError(QStringLiteral("%1 cannot be changed").arg(key.toString()));
    else
        setValue(key.toString(), value);
    // True even after a refusal: the error has already been raised with its own message, whereas
    // false from a set trap makes strict-mode code raise a general TypeError.
    return true;
}

bool ScriptBridge::controlHas(int control, const QJSValue &, const QJSValue &key) const
{
    // childOf() gives -1 for no match and an id of 1 or more otherwise.
    return key.isString() && (hasProp(control, key.toString()) || childOf(control, key.toString()) >= 0);
}

QJSValue ScriptBridge::controlGet(int control, const QJSValue &, const QJSValue &key, const QJSValue &)
{
    if (!key.isString())
        return QJSValue();
    const QString k = key.toString();
    // A property wins over a child control of the same name, so a child named "caption" cannot be
    // reached this way from a parent that has a caption.
    if (hasProp(control, k))
        return getProp(control, k);
    const int child = childOf(control, k);
    // Child ids and proxy positions are the same numbers, so the id serves directly as the index.
    if (child >= 0)
        return frame()->controlProxies.property(quint32(child));
    throwError(QStringLiteral("no control or property %1").arg(k));
    return QJSValue();
}

bool ScriptBridge::controlSet(int control, const QJSValue &, const QJSValue &key, const QJSValue &value,
                              const QJSValue &)
{
    const QString k = key.toString();
    // setProp() gives one false for a missing control, a forbidden or read-only property and a
    // value that does not convert, hence the general message.
    if (!key.isString() || !setProp(control, k, value))
        throwError(QStringLiteral("cannot set %1").arg(k));
    return true;
}

bool ScriptBridge::cursorHas(const QString &alias, const QJSValue &, const QJSValue &key) const
{
    if (!key.isString())
        return false;
    const QString k = key.toString();
    return cursorMethodNames().contains(k.toLower()) || cursorHasField(alias, k);
}

QJSValue ScriptBridge::cursorTrapGet(const QString &alias, const QJSValue &, const QJSValue &key,
                                     const QJSValue &)
{
    if (!key.isString())
        return QJSValue();
    const QString k = key.toString();
    // Methods go before fields of the same name. A field called "go" can still be read with
    // fieldvalue("go"). The alias is used unfolded as the key here, so it must be spelled as in
    // the method table given to setProxies().
    if (cursorMethodNames().contains(k.toLower()))
        return frame()->cursorMethods.property(alias).property(k.toLower());
    return cursorGet(alias, k);
}

bool ScriptBridge::cursorTrapSet(const QString &alias, const QJSValue &, const QJSValue &key,
                                 const QJSValue &value, const QJSValue &)
{
    const QString k = key.toString();
    // An unknown cursor, an unknown field and a refused value all give this same error.
    if (!key.isString() || !cursorSet(alias, k, value))
        throwError(QStringLiteral("%1: field %2 cannot take this value").arg(alias, k));
    return true;
}

bool ScriptBridge::hasValue(const QString &name) const
{
    const Frame *f = frame();
    // A run may come without named values, in which case no name exists.
    return f && f->call->values && f->call->values->contains(name);
}

QJSValue ScriptBridge::getValue(const QString &name) const
{
    const Frame *f = frame();
    // Stays false when there is no frame or no named values, so those cases raise the same error
    // as an unknown name.
    bool ok = false;
    const Value v = f && f->call->values ? f->call->values->value(name, &ok) : Value();
    if (!ok) {
        m_engine->throwError(QJSValue::ReferenceError, QStringLiteral("%1 is not defined").arg(name));
        return QJSValue();
    }
    return toJs(m_engine, v);
}

void ScriptBridge::setValue(const QString &name, const QJSValue &v)
{
    const Frame *f = frame();
    if (!f || !f->call->values) {
        throwError(QStringLiteral("no named values to set %1").arg(name));
        return;
    }
    // An existing value lends its type to null and undefined; a new name given null starts as
    // empty text.
    bool exists = false;
    const Value current = f->call->values->value(name, &exists);
    Value value;
    if (!fromJs(v, &value, exists ? &current : nullptr)) {
        throwError(QStringLiteral("%1 cannot hold this kind of value").arg(name));
        return;
    }
    // Counted before the value is stored, so one that would pass the limit leaves the old value in
    // place.
    if (!keep(name, value)) {
        m_engine->throwError(QJSValue::RangeError,
                             QStringLiteral("%1: the values this run leaves are too large for a site script").arg(name));
        return;
    }
    if (!f->call->values->set(name, value))
        throwError(QStringLiteral("%1 cannot be changed").arg(name));
}

bool ScriptBridge::keep(const QString &name, const Value &v)
{
    Frame *f = frame();
    if (!f)
        return false;
    const QString key = NamedValues::fold(name);
    // Sizes are counted in characters of name and text, with a flat 8 for values that are not
    // text.
    const qint64 size = name.size() + (v.isText() ? v.text().size() : 8);
    // The earlier size of the same name is taken off first, so repeated assignment does not add
    // up. If "abc" holds ten characters it counts 13; changed to a number it counts 11, and the
    // total falls by 2. A total exactly at the limit is accepted.
    const qint64 total = f->keptTotal - f->kept.value(key) + size;
    if (total > ScriptLimits::kHandBack)
        return false;
    f->kept.insert(key, size);
    f->keptTotal = total;
    return true;
}

QObject *ScriptBridge::control(int id) const
{
    const Frame *f = frame();
    if (!f || id < 0 || id >= int(f->controls.size()))
        return nullptr;
    // Null as well when the control was destroyed during the run, since the slots are guarded
    // pointers. Callers must test the result.
    return f->controls[size_t(id)].data();
}

bool ScriptBridge::hasProp(int id, const QString &name) const
{
    // Must accept the same names as getProp(), because controlGet() asks here first and then reads
    // without a further check.
    const QObject *o = control(id);
    if (!o)
        return false;
    if (name.compare(u"name", Qt::CaseInsensitive) == 0)
        return true;
    if (geometryName(name) != Geometry::None && o->isWidgetType())
        return true;
    return !qtProperty(o, name).isEmpty();
}

QJSValue ScriptBridge::getProp(int id, const QString &name) const
{
    const QObject *o = control(id);
    if (!o)
        return QJSValue();
    if (name.compare(u"name", Qt::CaseInsensitive) == 0)
        return QJSValue(o->objectName());
    if (o->isWidgetType()) {
        switch (geometryName(name)) {
        // Positions are in pixels relative to the parent widget, as Qt gives them.
        case Geometry::Left: return QJSValue(o->property("x").toInt());
        case Geometry::Top: return QJSValue(o->property("y").toInt());
        case Geometry::Width: return QJSValue(o->property("width").toInt());
        case Geometry::Height: return QJSValue(o->property("height").toInt());
        // Asks for the hidden state instead of Qt's "visible" property, which is also false while
        // a parent is not shown. Without a widgetAccess() the answer is true.
        case Geometry::Visible: return QJSValue(!(widgetAccess() && widgetAccess()->isHidden(o)));
        case Geometry::None: break;
        }
    }
    const QByteArray p = qtProperty(o, name);
    if (p.isEmpty())
        return QJSValue();
    return m_engine->toScriptValue(o->property(p.constData()));
}

bool ScriptBridge::setProp(int id, const QString &name, const QJSValue &v)
{
    QObject *o = control(id);
    // The name as the script wrote it is checked here and the Qt property it resolves to further
    // down, since "caption" may stand for "text" or "windowTitle". Geometry names are settled by
    // this first check alone.
    if (!o || !scriptMayWrite(o, name.toLatin1()))
        return false;
    if (o->isWidgetType()) {
        const int n = v.toInt();
        // Qt's x, y, width and height are read-only, so the change goes through pos or size with
        // the other half kept. With the control at (10, 20), setting top to 50 writes (10, 50).
        const QPoint pos = o->property("pos").toPoint();
        const QSize size = o->property("size").toSize();
        switch (geometryName(name)) {
        case Geometry::Left: return o->setProperty("pos", QPoint(n, pos.y()));
        case Geometry::Top: return o->setProperty("pos", QPoint(pos.x(), n));
        case Geometry::Width: return o->setProperty("size", QSize(n, size.height()));
        case Geometry::Height: return o->setProperty("size", QSize(size.width(), n));
        case Geometry::Visible: return o->setProperty("visible", v.toBool());
        case Geometry::None: break;
        }
    }
    const QByteArray p = qtProperty(o, name);
    if (p.isEmpty() || !scriptMayWrite(o, p))
        return false;
    const QMetaProperty mp = o->metaObject()->property(o->metaObject()->indexOfProperty(p.constData()));
    if (!mp.isWritable())
        return false;
    // Qt converts the value to the property's type; false when it cannot, which controlSet() turns
    // into an error.
    return mp.write(o, v.toVariant());
}

// A named control inside `id`: its own children first, then deeper ones.
int ScriptBridge::childOf(int id, const QString &name) const
{
    const Frame *f = frame();
    const QObject *o = control(id);
    if (!f || !o || name.isEmpty())
        return -1;
    // Remembers the first match further down while the search goes on, since a direct child later
    // in the list still takes precedence.
    int deeper = -1;
    // Starts at 1 because slot 0 is the window, which is nobody's child here.
    for (size_t i = 1; i < f->controls.size(); ++i) {
        const QObject *c = f->controls[i].data();
        if (!c || c->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (c->parent() == o)
            return int(i);
        if (deeper < 0)
            for (const QObject *p = c->parent(); p; p = p->parent())
                if (p == o) {
                    deeper = int(i);
                    break;
                }
    }
    return deeper;
}

ScriptCursor *ScriptBridge::cursor(const QString &alias) const
{
    const Frame *f = frame();
    return f ? f->cursors.value(NamedValues::fold(alias)) : nullptr;
}

bool ScriptBridge::hasCursor(const QString &alias) const { return cursor(alias) != nullptr; }

bool ScriptBridge::cursorHasField(const QString &alias, const QString &field) const
{
    const ScriptCursor *c = cursor(alias);
    return c && c->fieldIndex(field) >= 0;
}

QJSValue ScriptBridge::cursorGet(const QString &alias, const QString &field) const
{
    const ScriptCursor *c = cursor(alias);
    // A missing cursor and a missing field share the index -1 and so the same error.
    const int i = c ? c->fieldIndex(field) : -1;
    if (i < 0) {
        throwError(QStringLiteral("%1 has no field %2").arg(alias, field));
        return QJSValue();
    }
    return toJs(m_engine, c->field(i));
}

bool ScriptBridge::cursorSet(const QString &alias, const QString &field, const QJSValue &v)
{
    ScriptCursor *c = cursor(alias);
    const int i = c ? c->fieldIndex(field) : -1;
    if (i < 0)
        return false;
    // Read first for its type: null then empties the field as its own type, and the numeric
    // conversion below depends on it.
    const Value current = c->field(i);
    Value value;
    if (!fromJs(v, &value, &current))
        return false;
    // Text such as "12.5" put into a numeric field is stored as the number 12.5. Text that is no
    // number stays text, and setField() decides about it.
    if (current.isNumber() && value.isText()) {
        bool ok = false;
        const Decimal d = Decimal::fromString(value.text(), &ok);
        if (ok)
            value = Value(d);
    }
    return c->setField(i, value);
}

QJSValue ScriptBridge::cursorCall(const QString &alias, const QString &method, const QJSValue &a,
                                  const QJSValue &b)
{
    ScriptCursor *c = cursor(alias);
    if (!c) {
        throwError(QStringLiteral("no cursor %1").arg(alias));
        return QJSValue();
    }
    const QString m = method.toLower();
    // Positions count from 0 but scripts count rows from 1: go(3) moves to position 2, where recno
    // gives 3. With no rows gobottom aims at 0 rather than -1, and at position 0 eof is then true
    // and bof false. skip without an argument moves one row on; a negative number moves back.
    const int rows = c->rowCount();
    if (m == u"gotop")
        c->moveTo(0);
    else if (m == u"gobottom")
        c->moveTo(rows - 1 < 0 ? 0 : rows - 1);
    else if (m == u"skip")
        c->moveTo(c->position() + (a.isUndefined() ? 1 : a.toInt()));
    else if (m == u"go")
        c->moveTo(a.toInt() - 1);
    else if (m == u"eof")
        return QJSValue(c->position() >= rows);
    else if (m == u"bof")
        return QJSValue(c->position() < 0);
    else if (m == u"recno")
        return QJSValue(c->position() + 1);
    else if (m == u"reccount")
        return QJSValue(rows);
    else if (m == u"appendblank") {
        if (!c->appendRow())
            throwError(QStringLiteral("%1: a row cannot be appended").arg(alias));
    } else if (m == u"deleterow") {
        if (!c->deleteRow())
            throwError(QStringLiteral("%1: no current row to delete").arg(alias));
    } else if (m == u"replace") {
        // Takes the same path as a direct field assignment, so the conversions of cursorSet()
        // apply here too.
        if (!cursorSet(alias, a.toString(), b))
            throwError(QStringLiteral("%1: field %2 cannot take this value").arg(alias, a.toString()));
    } else if (m == u"fieldvalue") {
        return cursorGet(alias, a.toString());
    } else if (m == u"fields") {
        const QStringList names = c->fieldNames();
        QJSValue arr = m_engine->newArray(uint(names.size()));
        for (int i = 0; i < names.size(); ++i)
            arr.setProperty(quint32(i), names[i]);
        return arr;
    }
    // Reached after moves and changes, and also after a refused append, delete or replace, whose
    // exception is then already set.
    return QJSValue();
}

int ScriptBridge::msgbox(const QJSValue &first, const QJSValue &second)
{
    // the clerk's time on a box does not count against the script
    m_dog->pause();
    // A missing second argument selects the one-argument form, so the script does not pass the
    // text "undefined" on.
    const int r = second.isUndefined() ? qevra::msgbox(first.toString())
                                       : qevra::msgbox(first.toString(), second.toString());
    m_dog->resume();
    return r;
}

QString ScriptBridge::getmark(int pos, int len)
{
    // Each of the four hooks below may be left empty by the host, and calling an empty
    // std::function would throw a C++ exception. The test gives the script an ordinary error
    // instead. Unlike a message box, time spent in these hooks counts against the script.
    if (!m_hooks->getmark) {
        throwError(QStringLiteral("getmark is not available here"));
        return QString();
    }
    return m_hooks->getmark(pos, len);
}

QString ScriptBridge::get2mark(int pos, int len)
{
    if (!m_hooks->get2mark) {
        throwError(QStringLiteral("get2mark is not available here"));
        return QString();
    }
    return m_hooks->get2mark(pos, len);
}

QString ScriptBridge::getNmark(const QString &which, int pos, int len)
{
    if (!m_hooks->getNmark) {
        throwError(QStringLiteral("getNmark is not available here"));
        return QString();
    }
    return m_hooks->getNmark(which, pos, len);
}

QString ScriptBridge::tempfile()
{
    if (!m_hooks->tempfile) {
        throwError(QStringLiteral("tempfile is not available here"));
        return QString();
    }
    return m_hooks->tempfile();
}

QJSValue ScriptBridge::params() const
{
    const Frame *f = frame();
    const int n = f ? int(f->call->params.size()) : 0;
    // A new array on each call, so a script that changes its elements does not alter the
    // parameters of the run. Without a frame it is empty.
    QJSValue arr = m_engine->newArray(uint(n));
    for (int i = 0; i < n; ++i)
        arr.setProperty(quint32(i), toJs(m_engine, f->call->params[i]));
    return arr;
}

} // namespace qevra::script
