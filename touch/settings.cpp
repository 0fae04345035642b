/*
 * Cuts characters and numbers out of the host's configuration strings by 1-based position, and
 * offers an in-memory source that pads with "0".
 */
#include "touch/settings.h"
#include <algorithm>

namespace qevra::touch {

QString Decimals::pricePicture() const
{
    // The picture is 14 characters: 2 decimals give 11 nines, a point and 2 nines.
    if (pri <= 0)
        return QString(14, u'9');
    return QString(13 - pri, u'9') + u'.' + QString(pri, u'9');
}

QString TouchSettings::mark(QChar which, int pos, int len) const
{
    // Padding keeps the result exactly len long, which is() relies on.
    const QString s = string(which);
    QString r = pos >= 1 ? s.mid(pos - 1, len) : QString();
    if (r.size() < len)
        r += QString(len - r.size(), u' ');
    return r;
}

int TouchSettings::number(QChar which, int pos, int len) const
{
    bool ok = false;
    const int n = mark(which, pos, len).trimmed().toInt(&ok);
    return ok ? n : 0;
}

Decimals TouchSettings::decimals() const
{
    auto digit = [this](int pos) { return std::clamp(number(u'm', pos, 1), 0, 9); };
    return {digit(264), digit(265), digit(266)};
}

QString MemorySettings::string(QChar which) const
{
    QString s = m_strings.value(which);
    if (s.size() < 512)
        s += QString(512 - s.size(), u'0');
    return s;
}

void MemorySettings::set(QChar which, int pos, const QString &value)
{
    QString &s = m_strings[which];
    const int end = pos - 1 + int(value.size());
    // Fills the gap first: position 5 in an empty string gets four zeros before it.
    if (s.size() < end)
        s += QString(end - s.size(), u'0');
    s.replace(pos - 1, value.size(), value);
}

} // namespace qevra::touch
