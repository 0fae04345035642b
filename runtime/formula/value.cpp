/*
 * Converts formula values to display text and to and from QVariant. The conversions branch on
 * type(), which is the variant's index cast to Type, so the enum and the variant's alternatives
 * must keep the same order or std::get would throw. fromVariant falls back to text for valid,
 * non-null types it does not list.
 */
#include "runtime/formula/value.h"

#include <QDateTime>

namespace qevra {

Value Value::emptyOf(Type t)
{
    switch (t) {
    case Type::Text: return Value(QString());
    case Type::Date: return Value(QDate());
    case Type::Logical: return logical(false);
    // Number leaves the switch for the default Value, which holds 0.
    case Type::Number: break;
    }
    return Value();
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Number: return numberRef().toString();
    case Type::Text: return std::get<1>(m_v);
    case Type::Date: {
        const QDate d = std::get<2>(m_v);
        // An empty date gives ten blanks, the width of 2024-03-05.
        return d.isValid() ? d.toString(Qt::ISODate) : QString(10, u' ');
    }
    case Type::Logical: return std::get<3>(m_v) ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    return QString();
}

QVariant Value::toVariant() const
{
    switch (type()) {
    case Type::Number: return QVariant::fromValue(numberRef());
    case Type::Text: return QVariant(std::get<1>(m_v));
    case Type::Date: return QVariant(std::get<2>(m_v));
    case Type::Logical: return QVariant(std::get<3>(m_v));
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid())
        return Value();
    // Tested before the switch because the id of a custom metatype is registered at run time and
    // cannot be a case label.
    if (v.userType() == qMetaTypeId<Decimal>())
        return Value(v.value<Decimal>());
    switch (v.typeId()) {
    case QMetaType::QString: return Value(v.toString());
    case QMetaType::Bool: return logical(v.toBool());
    case QMetaType::QDate: return Value(v.toDate());
    case QMetaType::QDateTime: return Value(v.toDateTime().date());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float: return Value(Decimal::fromVariant(v));
    default: break;
    }
    // A null QString never gets here: the switch has already made it an empty text.
    if (v.isNull())
        return Value();
    return Value(v.toString());
}

QString Value::typeName(Type t)
{
    switch (t) {
    case Type::Number: return QStringLiteral("number");
    case Type::Text: return QStringLiteral("text");
    case Type::Date: return QStringLiteral("date");
    case Type::Logical: return QStringLiteral("logical");
    }
    return QString();
}

} // namespace qevra
