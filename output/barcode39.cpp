/*
 * Turns text into Code 39 element widths: it frames the text in asterisks, looks up the
 * nine-element pattern of each character and strings the widths together. A lookup that fails
 * drops the whole result, so callers get a complete symbol or nothing.
 */
#include "output/barcode39.h"

namespace qevra::output {
namespace {
// Nine elements per character, 'w' wide and 'n' narrow, starting with a bar.
struct Code { char c; const char *p; };
constexpr Code kCodes[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"},
    {'4', "nnnwwnnnw"}, {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"},
    {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"}};

const char *patternOf(QChar ch)
{
    const QChar u = ch.toUpper();
    // Must come before the cast to char, which would cut U+0141 down to 0x41 and match it as A.
    if (u.unicode() > 127)
        return nullptr;
    for (const Code &c : kCodes)
        if (c.c == char(u.unicode()))
            return c.p;
    return nullptr;
}
} // namespace

QList<int> code39Pattern(const QString &text)
{
    QList<int> out;
    const QString full = QStringLiteral("*") + text + QStringLiteral("*");
    for (qsizetype i = 0; i < full.size(); ++i) {
        // The framing asterisks mark start and stop, so one inside the text would end the symbol
        // early.
        if (i > 0 && i + 1 < full.size() && full.at(i) == u'*')
            return {};
        const char *p = patternOf(full.at(i));
        if (!p)
            return {};
        // The text A becomes *A*: three patterns of nine plus two gaps, 29 widths.
        if (i > 0)
            out << 1;
        for (int k = 0; k < 9; ++k)
            out << (p[k] == 'w' ? 3 : 1);
    }
    return out;
}

} // namespace qevra::output
