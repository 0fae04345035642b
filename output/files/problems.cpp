/*
 * Puts problems into words in either language: a Problem becomes one line of place, value and
 * reason, and ProblemList joins such lines up to a bound.
 */
#include "output/files/problems.h"

#include <algorithm>

namespace qevra::files {

QString Problem::text(bool english) const
{
    QString where;
    if (row > 0)
        where = english ? QStringLiteral("row %1").arg(row) : QStringLiteral("第 %1 筆").arg(row);
    if (!key.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(%1)").arg(key);
    if (!field.isEmpty()) {
        if (!where.isEmpty())
            where += english ? QStringLiteral(", ") : QStringLiteral(" ");
        where += field;
    }
    // Only a null value is left out; an empty one that was given still shows, as a pair of quotes.
    if (!value.isNull())
        where += english ? QStringLiteral(" \"%1\"").arg(value) : QStringLiteral("「%1」").arg(value);
    const QString why = reason.text(english);
    return where.isEmpty() ? why : where + QStringLiteral(": ") + why;
}

QString ProblemList::text(bool english, int maxLines) const
{
    QStringList lines;
    for (int i = 0; i < m_list.size() && i < maxLines; ++i)
        lines << m_list.at(i).text(english);
    const qsizetype shown = std::min<qsizetype>(m_list.size(), maxLines);
    // With 40 problems kept, 5 dropped and maxLines 30, the last line says 15 more.
    if (m_list.size() + m_dropped > shown) {
        const qsizetype more = m_list.size() + m_dropped - shown;
        lines << (english ? QStringLiteral("... and %1 more").arg(more) : QStringLiteral("...另有 %1 項").arg(more));
    }
    return lines.join(u'\n');
}

} // namespace qevra::files
