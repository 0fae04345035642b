#pragma once
// The configuration store file (sysinit.ovl): named, typed values, read whole
// and written whole.
//
// Format: UTF-8 text, one value a line.
//   qevra-config 1
//   # comment lines and blank lines are ignored
//   <name> <kind> <value>
// <name> is letters, digits and "_"; <kind> is text, number, date or logical;
// <value> is everything after the single blank that follows the kind:
//   text     in double quotes; \\ \" \n \r \t and \uXXXX escapes inside
//   number   a decimal number: optional "-", digits, optional "." and digits
//   date     YYYY-MM-DD of a real day (nothing more), or empty for the empty date
//   logical  true or false
// A file that breaks any rule is unreadable as a whole: nothing of it is used.
// Names the program does not know (a newer version's) are kept by the caller
// and written back unchanged.
// Writing goes through QSaveFile: a new file is written and then renamed over
// the old one, so a crash leaves either the old or the new store.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qevra {

class ConfigStore {
public:
    enum class Kind { Text, Number, Date, Logical };
    struct Entry {
        QString name;
        Kind kind = Kind::Text;
        QString value;   // the text; a number, date or logical in its file form
        bool operator==(const Entry &) const = default;
    };
    enum class Status { Ok, Missing, Unreadable };
    struct ReadResult {
        Status status = Status::Missing;
        QList<Entry> entries;
        QString error;   // why the file is unreadable (line number and reason)
    };

    static ReadResult read(const QString &path);
    // Refuses (error set, file untouched) entries that would not read back
    // exactly as given: a bad name, a value not in its kind's form, a name
    // given twice.
    static bool write(const QString &path, const QList<Entry> &entries, QString *error = nullptr);
    static bool validEntries(const QList<Entry> &entries, QString *error = nullptr);

    static QByteArray format(const QList<Entry> &entries);
    static bool parse(const QByteArray &bytes, QList<Entry> *entries, QString *error);

    static QString kindName(Kind kind);
    // Checks a value's file form for its kind (text is always valid).
    static bool validValue(Kind kind, const QString &value);
};

} // namespace qevra
