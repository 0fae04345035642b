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

namespace {
// Text up to a number of code-page-950 bytes (a Chinese character is two).
class Cp950Validator : public QValidator {
public:
    Cp950Validator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString &input, int &) const override
    {
        return cp950::byteLength(input) <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};
} // namespace

FieldBinder::FieldBinder(StdForms &form, std::function<db::Cursor *()> cursor)
    : QObject(&form), m_cursor(std::move(cursor))
{
    connect(&form, &StdForms::refreshed, this, &FieldBinder::load);
}

void FieldBinder::bind(QLineEdit *box, const QString &field)
{
    m_bindings.append({box, field.toLower()});
    const Binding b = m_bindings.last();
    connect(box, &QLineEdit::editingFinished, this, [this, b] { storeOne(b); });
}

void FieldBinder::load()
{
    const db::Cursor *c = m_cursor ? m_cursor() : nullptr;
    for (Binding &b : m_bindings) {
        if (c && !b.limited)
            if (const int i = c->columnIndex(b.field); i >= 0) {
                limitEntry(b.box, c->columns()[i]);
                b.limited = true;
            }
        b.box->setText(c && !c->eof() ? displayText(c->value(b.field)) : QString());
    }
}

void FieldBinder::limitEntry(QLineEdit *box, const db::Column &column)
{
    setWidestTexts(box, widestTexts(column));
    if (box->validator())
        return;
    if (column.type == db::FieldType::Date) {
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
        return ok || text.trimmed().isEmpty() ? QVariant(n) : QVariant();
    }
    case db::FieldType::Date: {
        if (isEmptyValue(text))
            return QDate();
        bool ok = false;
        const QDate d = datetext::parse(text.trimmed(), run().dateMode(), &ok);
        return ok && d.isValid() ? QVariant(d) : QVariant();
    }
    case db::FieldType::Logical: {
        const QString t = text.trimmed().toUpper();
        return t == u"T" || t == u".T." || t == u"Y" || t == u"1";
    }
    default: return text;
    }
}

} // namespace qevra::ui
