/*
 * Turns an index key expression into a list of parts and renders the text of one part from a field
 * value. parseKey runs first and resolves each piece against the table's columns; keyPartText then
 * takes one of its parts with the matching column and a value. No state is shared beyond the two
 * compiled patterns.
 */
#include "database/tagkey.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include <QRegularExpression>

namespace qevra::db {

namespace {
// Linear search ignoring case; -1 means no such column.
int columnOf(const QList<Column> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

// All or nothing: one unrecognised piece or unknown field gives nullopt, so nested calls and
// literals are refused. An empty expression splits into one empty piece and fails too.
std::optional<QList<KeyPart>> parseKey(const QString &expression, const QList<Column> &columns)
{
    static const QRegularExpression fn(
        QStringLiteral(R"(^\s*(ALLTRIM|STR|DTOC|DTOS)\s*\(\s*(\w+)\s*(?:,\s*(\d+)\s*(?:,\s*(\d+)\s*)?)?\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral(R"(^\s*(\w+)\s*$)"));
    QList<KeyPart> parts;
    for (const QString &piece : expression.split(QLatin1Char('+'))) {
        KeyPart p;
        if (auto m = plain.match(piece); m.hasMatch()) {
            p.field = m.captured(1).toLower();
        } else if (auto f = fn.match(piece); f.hasMatch()) {
            const QString name = f.captured(1).toUpper();
            p.field = f.captured(2).toLower();
            if (name == QLatin1String("ALLTRIM"))
                p.kind = KeyPart::Trim;
            else if (name == QLatin1String("STR")) {
                p.kind = KeyPart::Str;
                // STR(qty) gets width 10 and no decimals; STR(qty,8,2) gets 8 and 2, as toInt of a
                // missing capture is 0.
                p.width = f.captured(3).isEmpty() ? 10 : f.captured(3).toInt();
                p.decimals = f.captured(4).toInt();
            } else
                p.kind = name == QLatin1String("DTOC") ? KeyPart::DateText : KeyPart::Date;
        } else {
            return std::nullopt;
        }
        const int c = columnOf(columns, p.field);
        if (c < 0)
            return std::nullopt;
        // A bare date field is handled like DTOS(field). This must precede the width step below,
        // which is for parts still of kind Field.
        if (p.kind == KeyPart::Field && columns[c].type == FieldType::Date)
            p.kind = KeyPart::Date;
        if (p.kind == KeyPart::Field)
            p.width = columns[c].width;
        parts.append(p);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts;
}

QString keyPartText(const KeyPart &part, const Column &column, const QVariant &value, datetext::Mode mode)
{
    switch (part.kind) {
    case KeyPart::Trim:
        return value.toString().trimmed();
    case KeyPart::Str: {
        const QString t = Decimal::fromVariant(value).round(part.decimals).toString(part.decimals);
        // Too wide a number becomes asterisks: 1234.5 under STR(x,5,2) is "1234.50", seven bytes,
        // so "*****".
        return cp950::byteLength(t) > part.width ? QString(part.width, QLatin1Char('*'))
                                                 : cp950::padLeft(t, part.width);
    }
    case KeyPart::Date: {
        const QDate d = value.toDate();
        // An invalid date still fills eight places.
        return d.isValid() ? datetext::dtos(d) : QString(8, QLatin1Char(' '));
    }
    case KeyPart::DateText:
        return datetext::format(value.toDate(), mode);
    case KeyPart::Field:
        break;
    }
    switch (column.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return cp950::padRight(value.toString(), column.width);
    case FieldType::Numeric:
        return cp950::padLeft(Decimal::fromVariant(value).toString(column.decimals), column.width);
    case FieldType::Integer:
        // Eleven places hold the longest 32-bit value, -2147483648.
        return cp950::padLeft(QString::number(value.toLongLong()), 11);
    case FieldType::Logical:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

} // namespace qevra::db
