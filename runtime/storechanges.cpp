/*
 * Collects one writer's edits as runs of flag strings and whole values, then replays them on the
 * run's globals or on entries read from the store file. Nothing changes until applyTo: flag runs
 * go first, in the order they were queued, then values. Both targets share replaceRun, so a run
 * lands on the same bytes in each. The two readers at the end look at the file afresh on each
 * call.
 */
#include "runtime/storechanges.h"

#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

namespace qevra {

QString flagStoreName(QStringView id)
{
    const QString t = id.trimmed().toString().toLower();
    // An empty result means an unknown id. The main string's id is itself empty, but its result is
    // the bare prefix, so the two cannot be confused.
    if (!RunEnv::flagIds().contains(t))
        return {};
    return QStringLiteral("_xsysmark") + t;
}

QString replaceRun(const QString &s, int pos, QStringView text)
{
    if (pos < 1)
        return s;
    const int textBytes = cp950::byteLength(text);
    // A run that ends past the end of s lengthens it: 3 bytes with 2 written at pos 5 give 6, with
    // a blank filling byte 4.
    const int total = qMax(cp950::byteLength(s), pos - 1 + textBytes);
    const int tailStart = pos + textBytes;
    QString tail = tailStart <= total ? cp950::mid(s, tailStart) : QString();
    // A double-byte character cut by the end of the written run becomes blanks.
    const int lost = total - (tailStart - 1) - cp950::byteLength(tail);
    // Writing "x" at pos 2 of "A王B" leaves a tail of "B", one byte short of the total of 4, so the
    // result is "Ax B" and later positions do not shift.
    if (lost > 0)
        tail.prepend(QString(lost, u' '));
    // When pos is the second byte of a character, left() stops a byte early and the padding fills
    // it: "x" at pos 3 of "A王B" gives "A xB".
    return cp950::padRight(cp950::left(s, pos - 1), pos - 1) + text.toString() + tail;
}

void StoreChanges::setFlag(QStringView id, int pos, QStringView text)
{
    // Runs are never merged, so where two overlap the later call wins.
    m_flags.append({id.trimmed().toString().toLower(), pos, text.toString()});
}

void StoreChanges::setValue(QStringView name, const QVariant &value)
{
    for (Value &v : m_values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    m_values.append({name.toString(), value});
}

void StoreChanges::applyTo(RunEnv &env) const
{
    for (const Flag &f : m_flags)
        if (QString *s = env.flagString(f.id))
            *s = replaceRun(*s, f.pos, f.text);
    for (const Value &v : m_values)
        env.setValue(v.name, v.value);
}

namespace {

const ConfigStore::Entry *findEntry(const QList<ConfigStore::Entry> &entries, QStringView name)
{
    for (const ConfigStore::Entry &e : entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

ConfigStore::Entry *findEntry(QList<ConfigStore::Entry> &entries, QStringView name)
{
    // std::as_const picks the const overload; without it this function would call itself without
    // end.
    return const_cast<ConfigStore::Entry *>(findEntry(std::as_const(entries), name));
}

// The kind is used only for a new entry, so callers set it again on one that was found. The
// reference holds only until the next append.
ConfigStore::Entry &entryFor(QList<ConfigStore::Entry> &entries, const QString &name, ConfigStore::Kind kind)
{
    if (ConfigStore::Entry *e = findEntry(entries, name))
        return *e;
    entries.append({name, kind, QString()});
    return entries.last();
}

} // namespace

void StoreChanges::applyTo(QList<ConfigStore::Entry> &entries) const
{
    for (const Flag &f : m_flags) {
        const QString name = flagStoreName(f.id);
        if (name.isEmpty())
            continue;
        ConfigStore::Entry &e = entryFor(entries, name, ConfigStore::Kind::Text);
        e.kind = ConfigStore::Kind::Text;
        // Completing first gives pos a full string to count in; a second run of the same string
        // starts from the value stored here.
        e.value = replaceRun(completeFlagString(f.id, e.value), f.pos, f.text);
    }
    for (const Value &v : m_values) {
        // A QString can convert to qint64 too, so it is ruled out by type; otherwise the text
        // "007" would be stored as the number 7.
        const bool number = v.value.typeId() != QMetaType::QString && v.value.canConvert<qint64>();
        ConfigStore::Entry &e = entryFor(entries, v.name, number ? ConfigStore::Kind::Number : ConfigStore::Kind::Text);
        if (number) {
            e.kind = ConfigStore::Kind::Number;
            e.value = QString::number(v.value.toLongLong());
        } else {
            e.kind = ConfigStore::Kind::Text;
            e.value = v.value.toString();
        }
    }
}

QVariant readStoredValue(const QString &storePath, QStringView name)
{
    const ConfigStore::ReadResult r = ConfigStore::read(storePath);
    if (r.status != ConfigStore::Status::Ok)
        return {};
    const ConfigStore::Entry *e = findEntry(r.entries, name);
    // The value comes back as text whatever its kind, so a stored number 42 is read as "42".
    return e ? QVariant(e->value) : QVariant();
}

QString readStoredMark(const QString &storePath, QStringView id, int pos, int len)
{
    const QString name = flagStoreName(id);
    if (name.isEmpty() || pos < 1 || len < 1)
        return {};
    const ConfigStore::ReadResult r = ConfigStore::read(storePath);
    if (r.status != ConfigStore::Status::Ok)
        return {};
    const ConfigStore::Entry *e = findEntry(r.entries, name);
    // A string the file lacks is completed from empty, so its marks read as they would after a
    // start.
    return cp950::mid(completeFlagString(id, e ? e->value : QString()), pos, len);
}

} // namespace qevra
