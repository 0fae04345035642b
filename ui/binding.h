#pragma once
// Boxes bound to fields of a cursor's current row: a window's refresh shows
// the row, and leaving a box (or store()) writes the typed value back into
// the buffered row, converted to the field's type.
#include <QList>
#include <QObject>
#include <QString>
#include <QValidator>
#include <QVariant>

#include <functional>

class QLineEdit;

namespace qevra::db {
class Cursor;
struct Column;
} // namespace qevra::db

namespace qevra::ui {

class StdForms;

// Text up to a number of code-page-950 bytes (a Chinese character is two):
// the width of a box over a character field, where maxLength would count
// characters.
class Cp950Validator : public QValidator {
public:
    Cp950Validator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString &input, int &pos) const override;
    int bytes() const { return m_bytes; }

private:
    int m_bytes;
};

class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(StdForms &form, std::function<db::Cursor *()> cursor);
    // A field already bound to a box: the new box mirrors that box's text
    // both ways, and the field is stored from the first box alone.
    void bind(QLineEdit *box, const QString &field);
    void load();
    void store();
    // The box that stores `field`; nullptr when none.
    QLineEdit *box(const QString &field) const;
    // A typed text as a value of the column (dates in the run's date mode);
    // an invalid QVariant when the text is no such value.
    static QVariant fromText(const db::Column &column, const QString &text);
    // What the box takes as typed for the column: a date box the digits,
    // blanks and separator of the run's date mode up to a date's width; a
    // text box no more code-page-950 bytes than the field. A box with its
    // own validator keeps it. The box learns its field's widest value.
    static void limitEntry(QLineEdit *box, const db::Column &column);

private:
    struct Binding {
        QLineEdit *box;
        QString field;
        bool limited = false;
    };
    void storeOne(const Binding &b);
    void mirror(const Binding &bound, QLineEdit *box);
    std::function<db::Cursor *()> m_cursor;
    QList<Binding> m_bindings;
};

} // namespace qevra::ui
