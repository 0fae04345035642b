/*
 * Works out appraisal scores and stores them in the header and detail cursors. recompute walks the
 * four detail pages, writes each line's own result, sums the page into header fields that share a
 * prefix, scales the sum by the page's rates and adds the four page scores into chkscore. The
 * arithmetic sits in functions that touch no cursor.
 */
#include "talent/appraisalscores.h"

#include "database/cursor.h"

namespace qevra::talent {

namespace {

Decimal num(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

void put(db::Cursor &c, QStringView field, const Decimal &v)
{
    // Sets the field only when the value differs, so recomputing unchanged data writes nothing.
    if (num(c, field) != v)
        c.setValue(field, QVariant::fromValue(v));
}

} // namespace

Decimal AppraisalScores::lineAverage(const Decimal &first, const Decimal &second)
{
    // Scores of 80 and 85 give 82.5; 80.5 and 81 give 80.75, rounded to 80.8.
    return ((first + second) * Decimal::fromString(u"0.5")).round(1);
}

RatedSums AppraisalScores::ratedSums(const QList<RatedLine> &lines)
{
    RatedSums s;
    for (const RatedLine &l : lines) {
        s.first += l.first;
        s.second += l.second;
        // Adds the rounded line averages, so the sum agrees with the ascore values stored on the
        // lines.
        s.average += lineAverage(l.first, l.second);
    }
    return s;
}

CountedSums AppraisalScores::countedSums(const QList<CountedLine> &lines)
{
    CountedSums s;
    for (const CountedLine &l : lines) {
        // Rounded to a whole number for each line, 0.4 x 3 = 1.2 counts as 1, as recompute does
        // for totscore. Only a minus sign makes it a deduction; a blank sign adds.
        const Decimal total = (l.base * l.count).round(0);
        (l.sign.trimmed() == u"-" ? s.deductions : s.additions) += total;
    }
    s.subtotal = s.additions - s.deductions;
    return s;
}

Decimal AppraisalScores::pageScore(const Decimal &subtotal, const Decimal &numerator, const Decimal &denominator)
{
    // A page with a zero rate scores 0, which also keeps the division below from dividing by zero.
    if (numerator.isZero() || denominator.isZero())
        return Decimal(0);
    return (subtotal * numerator / denominator).round(1);
}

void AppraisalScores::recompute(db::Cursor &h, const Pages &pages)
{
    // A page's total and its score under the page's rates.
    const auto scored = [&h](const QString &p, const Decimal &subtotal) {
        put(h, p + QStringLiteral("totamo"), subtotal);
        const Decimal score = pageScore(subtotal, num(h, p + QStringLiteral("urate")), num(h, p + QStringLiteral("drate")));
        put(h, p + QStringLiteral("score"), score);
        return score;
    };
    const auto rated = [&h, &scored](db::Cursor *lines, const char *prefix) {
        const QString p = QString::fromLatin1(prefix);
        QList<RatedLine> list;
        // A null cursor counts as a page without lines: its sums and score are written as 0.
        if (lines)
            for (lines->first(); !lines->eof(); lines->skip(1)) {
                const RatedLine l{num(*lines, u"fscore"), num(*lines, u"sscore")};
                put(*lines, u"ascore", lineAverage(l.first, l.second));
                list << l;
            }
        const RatedSums s = ratedSums(list);
        put(h, p + QStringLiteral("chktotf"), s.first);
        put(h, p + QStringLiteral("chktots"), s.second);
        put(h, p + QStringLiteral("chktota"), s.average);
        return scored(p, s.average);
    };
    const auto counted = [&h, &scored](db::Cursor *lines, const char *prefix) {
        const QString p = QString::fromLatin1(prefix);
        QList<CountedLine> list;
        if (lines)
            for (lines->first(); !lines->eof(); lines->skip(1)) {
                const CountedLine l{lines->text(u"mp"), num(*lines, u"bscore"), num(*lines, u"bqty")};
                put(*lines, u"totscore", (l.base * l.count).round(0));
                list << l;
            }
        const CountedSums s = countedSums(list);
        put(h, p + QStringLiteral("addscore"), s.additions);
        put(h, p + QStringLiteral("misscore"), s.deductions);
        return scored(p, s.subtotal);
    };
    // Each call writes header fields under its own prefix, so the order in which the four run does
    // not matter.
    const Decimal total = rated(pages.general, "n") + rated(pages.work, "w") + counted(pages.attendance, "s")
                          + counted(pages.rewards, "a");
    put(h, u"chkscore", total);
    // The walks leave the cursors past their last line; they end on the first line, not where the
    // caller had them.
    for (db::Cursor *c : {pages.general, pages.work, pages.attendance, pages.rewards})
        if (c)
            c->first();
}

} // namespace qevra::talent
