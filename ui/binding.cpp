/*
 * Carries values both ways between line edits and the current row of a cursor. The window's
 * refreshed signal runs load, which limits each box by its column and fills it; leaving a box, or
 * store, goes through storeOne, where fromText converts the text and only a changed value reaches
 * the cursor. The cursor is asked for afresh on each load and store, so it may be absent or
 * replaced between them. Field names are compared in lower case.
 */
#include "ui/binding.h"

#include "database/cursor.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/gridmodel.h"
#include "ui/uitext.h"
#include "ui/stdforms.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace qevra::ui {

// Invalid rather than Intermediate, so the line edit refuses the keystroke that passes the limit:
// with 10 bytes, four Chinese characters and two digits fit (8 + 2), a third digit does not.
QValidator::State Cp950Validator::validate(QString &input, int &) const
{
    return cp950::byteLength(input) <= m_bytes ? Acceptable : Invalid;
}

FieldBinder::FieldBinder(StdForms &form, std::function<db::Cursor *()> cursor)
    : QObject(&form), m_cursor(std::move(cursor))
{
    connect(&form, &StdForms::refreshed, this, &FieldBinder::load);
}

void FieldBinder::bind(QLineEdit *box, const QString &field)
{
    const QString name = field.toLower();
    for (const Binding &bound : std::as_const(m_bindings))
        if (bound.field == name) {
            mirror(bound, box);
            return;
        }
    m_bindings.append({box, name});
    // Captured by value: a reference into m_bindings would dangle once a later bind makes the list
    // grow.
    const Binding b = m_bindings.last();
    connect(box, &QLineEdit::editingFinished, this, [this, b] { storeOne(b); });
}

QLineEdit *FieldBinder::box(const QString &field) const
{
    const QString name = field.toLower();
    for (const Binding &b : m_bindings)
        if (b.field == name)
            return b.box;
    return nullptr;
}

void FieldBinder::mirror(const Binding &bound, QLineEdit *box)
{
    // One box per field: a second box shows and edits the first one's text,
    // so that whichever the clerk types into, the field gets that text.
    QLineEdit *first = bound.box;
    box->setText(first->text());
    auto follow = [](QLineEdit *to) {
        return [to](const QString &text) {
            // Ends the exchange: the echo finds equal texts and sets nothing more.
            if (to->text() != text)
                to->setText(text);
        };
    };
    connect(first, &QLineEdit::textChanged, box, follow(box));
    connect(box, &QLineEdit::textChanged, first, follow(first));
    connect(box, &QLineEdit::editingFinished, this, [this, bound] { storeOne(bound); });
}

void FieldBinder::load()
{
    const db::Cursor *c = m_cursor ? m_cursor() : nullptr;
    for (Binding &b : m_bindings) {
        // Done once per binding, at the first load whose cursor has the column.
        if (c && !b.limited)
            if (const int i = c->columnIndex(b.field); i >= 0) {
                limitEntry(b.box, c->columns()[i]);
                b.limited = true;
            }
        // setText does not emit editingFinished, so filling a box stores nothing; without a
        // current row the box is emptied.
        b.box->setText(c && !c->eof() ? displayText(c->value(b.field)) : QString());
    }
}

void FieldBinder::limitEntry(QLineEdit *box, const db::Column &column)
{
    setShownField(box, column);
    if (box->validator())
        return;
    if (column.type == db::FieldType::Date) {
        // Only the characters and the length are held here; whether they make a date is decided in
        // fromText.
        const QChar sep = run().dateMode() == datetext::Mode::TaiwanEra ? u'.' : u'/';
        const QString chars = QStringLiteral("[0-9%1 ]{0,%2}").arg(QRegularExpression::escape(sep)).arg(datetext::kDateWidth);
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(chars), box));
    } else if (column.type == db::FieldType::Character && column.width > 0) {
        box->setValidator(new Cp950Validator(column.width, box));
    }
}

void FieldBinder::store()
{
    for (const Binding &b : m_bindings)
        storeOne(b);
}

void FieldBinder::storeOne(const Binding &b)
{
    db::Cursor *c = m_cursor ? m_cursor() : nullptr;
    const StdForms *form = StdForms::of(b.box);
    if (!c || c->eof() || (form && !form->entryAllowed()))
        return;
    const int i = c->columnIndex(b.field);
    if (i < 0)
        return;
    const QVariant v = fromText(c->columns()[i], b.box->text());
    if (!v.isValid()) {
        errorBox(QStringLiteral("輸入的資料格式不正確:") + b.box->text().trimmed(),
                 QStringLiteral("The value is not valid: ") + b.box->text().trimmed());
        return;
    }
    // Compared after normalising, so leaving a box whose value is unchanged writes nothing.
    if (!db::sameValue(c->columns()[i], db::normalizeValue(c->columns()[i], v), c->value(i)))
        c->setValue(i, v);
}

QVariant FieldBinder::fromText(const db::Column &column, const QString &text)
{
    switch (column.type) {
    case db::FieldType::Numeric: {
        if (text.trimmed().isEmpty())
            return QVariant::fromValue(Decimal());
        bool ok = false;
        const Decimal d = Decimal::fromString(text.trimmed(), &ok);
        return ok ? QVariant::fromValue(d) : QVariant();
    }
    case db::FieldType::Integer: {
        bool ok = false;
        const int n = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
        // toInt reports failure for empty text, hence the second test: blank is 0, while letters
        // or a number beyond int give an invalid value.
        return ok || text.trimmed().isEmpty() ? QVariant(n) : QVariant();
    }
    case db::FieldType::Date: {
        // A null QDate still makes a valid QVariant, so a blank box clears the date instead of
        // raising the error.
        if (isEmptyValue(text))
            return QDate();
        bool ok = false;
        const QDate d = datetext::parse(text.trimmed(), run().dateMode(), &ok);
        return ok && d.isValid() ? QVariant(d) : QVariant();
    }
    case db::FieldType::Logical: {
        const QString t = text.trimmed().toUpper();
        // Any other text is false, so this type never fails.
        return t == u"T" || t == u".T." || t == u"Y" || t == u"1";
    }
    default: return text;
    }
}

} // namespace qevra::ui
