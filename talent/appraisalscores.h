#pragma once
// The appraisal's scores in decimal arithmetic, without widgets: a line's
// weighted average, the column sums of the rated pages (1 and 2), the
// additions and deductions of the counted pages (3 and 4), a page's weighted
// score and the total.
//
//   AppraisalScores::lineAverage(8.5, 7.0)               7.8
//   AppraisalScores::pageScore(85, 30, 100)              25.5
//   AppraisalScores::recompute(header, {n, w, s, a})     every sum from the lines
#include "runtime/decimal.h"

#include <QList>
#include <QString>

namespace qevra::db {
class Cursor;
}

namespace qevra::talent {

struct RatedLine {
    Decimal first, second;
};
struct RatedSums {
    Decimal first, second, average;   // the subtotal is the average's sum
};
struct CountedLine {
    QString sign;                     // "-" a deduction, anything else an addition
    Decimal base, count;
};
struct CountedSums {
    Decimal additions, deductions, subtotal;
};

class AppraisalScores {
public:
    // (first + second) × 0.5 to one decimal, half away from zero.
    static Decimal lineAverage(const Decimal &first, const Decimal &second);
    static RatedSums ratedSums(const QList<RatedLine> &lines);
    static CountedSums countedSums(const QList<CountedLine> &lines);
    // round(subtotal × numerator ÷ denominator, 1); 0 when either is 0.
    static Decimal pageScore(const Decimal &subtotal, const Decimal &numerator, const Decimal &denominator);

    // The four page views of an appraisal under its header (checker_v).
    struct Pages {
        db::Cursor *general = nullptr, *work = nullptr, *attendance = nullptr, *rewards = nullptr;
    };
    // Every line average and total, page sum, page score and chkscore of the
    // header recomputed from the lines as they stand (deleted lines gone).
    static void recompute(db::Cursor &header, const Pages &pages);
};

} // namespace qevra::talent
