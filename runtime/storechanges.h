#pragma once
// What one writer of the configuration store changed, and the merged write
// that puts only those changes into the file as it stands now:
//
//   StoreChanges c;
//   c.setFlag(u"2", 75, u"08.00");          // a run of a flag string, in CP950 bytes
//   c.setValue(u"_xtitle", u"Company");      // a whole stored value
//   db::StoreLock lock(db);                  // every station's writers wait here
//   env.saveChanges(c);                      // re-read, replace, write, apply to the run
//
// Another station's values that this writer did not change stay as that
// station wrote them. readStoredMark reads a run of the file's copy of a
// flag string (another station's change, without a restart).
#include "runtime/configstore.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace qevra {

class RunEnv;

class StoreChanges {
public:
    struct Flag {
        QString id;      // "" main, "2".."9", "0", "a".."j"
        int pos = 0;     // 1-based, CP950 bytes
        QString text;
    };
    struct Value {
        QString name;    // a stored global (_xtitle, _xformrgb, _xoldverno ...)
        QVariant value;
    };

    void setFlag(QStringView id, int pos, QStringView text);
    void setValue(QStringView name, const QVariant &value);
    bool isEmpty() const { return m_flags.isEmpty() && m_values.isEmpty(); }
    const QList<Flag> &flags() const { return m_flags; }
    const QList<Value> &values() const { return m_values; }

    // Puts the changes into the run's globals.
    void applyTo(RunEnv &env) const;
    // Puts the changes into entries read from the store file; a flag string
    // missing from them, or blank, is completed first as the start completes it.
    void applyTo(QList<ConfigStore::Entry> &entries) const;

private:
    QList<Flag> m_flags;
    QList<Value> m_values;
};

// The stored name of a flag string's id ("_xsysmark", "_xsysmark2" ...), empty
// for an unknown id.
QString flagStoreName(QStringView id);
// `text` written into `s` at byte `pos` (1-based), as setNmark writes a flag.
QString replaceRun(const QString &s, int pos, QStringView text);
// `len` bytes at `pos` of the store file's copy of a flag string (completed
// as at start); empty when the file or the string cannot be read.
QString readStoredMark(const QString &storePath, QStringView id, int pos, int len);
// A stored value of the file by name; invalid when missing or unreadable.
QVariant readStoredValue(const QString &storePath, QStringView name);

} // namespace qevra
