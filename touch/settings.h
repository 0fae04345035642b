#pragma once
// Settings of the host sales program, read through the host: the character
// at position p of configuration string s ('m' the main string, '0', '2'..'9',
// 'a'..'j'). Their positions are the host program's own and collide with
// those of this system's flags, so touch/ never reads runtime/flags.h.
#include <QHash>
#include <QString>

namespace qevra::touch {

// Decimals of quantities, unit prices and amounts (main string 264-266).
struct Decimals {
    int qty = 0;
    int pri = 0;
    int amo = 0;
    // Input picture of unit prices, 14 characters.
    QString pricePicture() const;
};

class TouchSettings {
public:
    virtual ~TouchSettings() = default;
    // The whole configuration string (empty when the host has none).
    virtual QString string(QChar which) const = 0;

    // `len` characters from 1-based `pos`; positions past the end read blank.
    QString mark(QChar which, int pos, int len = 1) const;
    bool is(QChar which, int pos, QStringView value) const { return mark(which, pos, int(value.size())) == value; }
    // A two-digit number such as 8/397 (2); blank or unreadable reads 0.
    int number(QChar which, int pos, int len) const;
    bool english() const { return is(u'0', 97, u"!"); }
    Decimals decimals() const;
};

// Settings held in memory; unset positions read "0".
class MemorySettings : public TouchSettings {
public:
    QString string(QChar which) const override;
    void set(QChar which, int pos, const QString &value);
    void setString(QChar which, const QString &text) { m_strings.insert(which, text); }

private:
    QHash<QChar, QString> m_strings;
};

} // namespace qevra::touch
