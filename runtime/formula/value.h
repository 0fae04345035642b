#pragma once
// A typed value of the formula language and of the named-value store:
// a number (exact decimal), a text, a date (an invalid QDate is the empty
// date) or a logical.
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <variant>

namespace qevra {

class Value {
public:
    enum class Type : quint8 { Number, Text, Date, Logical };

    Value() = default; // the number 0
    Value(const Decimal &n) : m_v(n) {}
    Value(int n) : m_v(Decimal(n)) {}
    Value(const QString &t) : m_v(t) {}
    Value(const QDate &d) : m_v(d) {}
    Value(bool) = delete; // a logical is made with logical(), never from a stray bool or pointer
    static Value logical(bool b) { Value v; v.m_v = b; return v; }
    // The empty value of a type: 0, "", the empty date, false.
    static Value emptyOf(Type t);

    Type type() const { return Type(m_v.index()); }
    bool isNumber() const { return m_v.index() == 0; }
    bool isText() const { return m_v.index() == 1; }
    bool isDate() const { return m_v.index() == 2; }
    bool isLogical() const { return m_v.index() == 3; }

    // Accessors for the held type; asking for another type gives its empty value.
    Decimal number() const { return isNumber() ? std::get<0>(m_v) : Decimal(); }
    QString text() const { return isText() ? std::get<1>(m_v) : QString(); }
    QDate date() const { return isDate() ? std::get<2>(m_v) : QDate(); }
    bool logical() const { return isLogical() && std::get<3>(m_v); }
    const Decimal &numberRef() const { return std::get<0>(m_v); } // only when isNumber()

    // Display text: numbers as held, dates YYYY-MM-DD (blank when empty), .T./.F.
    QString toString() const;
    // Numbers as qevra::Decimal, texts as QString, dates as QDate, logicals as bool.
    QVariant toVariant() const;
    // Integers, doubles and Decimal become numbers, QDate/QDateTime dates,
    // bool logicals, anything else its text; a null variant is the number 0.
    static Value fromVariant(const QVariant &v);

    static QString typeName(Type t);

    bool operator==(const Value &o) const { return m_v == o.m_v; }

private:
    std::variant<Decimal, QString, QDate, bool> m_v;
};

} // namespace qevra
