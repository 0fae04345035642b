/*
 * Checks the forward-reading row source with a subclass that generates its rows and counts the
 * calls to its restart and end hooks. A read by row number moves the source forward with next,
 * keeps the row before the current one, and starts over for an earlier one. The tests compare
 * values and hook counts to pin down that reading order and the choice between two fields of one
 * name.
 */
#include "output/streamedrows.h"

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {

// Rows i*10 + field, counting the reads from the start.
class Counted final : public StreamedRows {
public:
    Counted(QStringList fields, int count, SameName same) : StreamedRows(fields, count, same), m_width(int(fields.size())) {}
    mutable int restarts = 0, ends = 0;

private:
    int m_width;
    mutable int m_next = 0;
    void restart() const override
    {
        ++restarts;
        m_next = 0;
    }
    // Has no end of its own: the count given to the constructor is what stops the reading.
    bool next(QVariantList *row) const override
    {
        for (int f = 0; f < m_width; ++f)
            row->append(m_next * 10 + f);
        ++m_next;
        return true;
    }
    void end() const override { ++ends; }
};

} // namespace

TEST(StreamedRows, TwoFieldsOfOneNameFindTheChosenOne)
{
    const QStringList fields{QStringLiteral("deptno"), QStringLiteral("salesno"), QStringLiteral(" DeptNo ")};
    struct Case {
        StreamedRows::SameName same;
        int found;
    };
    for (const Case &c : {Case{StreamedRows::SameName::Last, 2}, Case{StreamedRows::SameName::First, 0}}) {
        const Counted rows(fields, 3, c.same);
        EXPECT_EQ(rows.fieldIndex(u"deptno"), c.found);
        // Row 1 starts at 10, so the Last case reads 12 and First reads 10. Letter case and outer
        // blanks of a name do not count.
        EXPECT_EQ(rows.value(1, QStringLiteral("DEPTNO ")).toInt(), 10 + c.found);
        EXPECT_EQ(rows.value(1, QStringLiteral("salesno")).toInt(), 11);
        EXPECT_FALSE(rows.value(1, QStringLiteral("tradeno")).isValid());
        EXPECT_FALSE(rows.hasField(QStringLiteral("tradeno")));
    }
}

TEST(StreamedRows, ReadsForwardHoldingOneRowBeforeAndEndsAtTheLast)
{
    const Counted rows({QStringLiteral("a")}, 4, StreamedRows::SameName::Last);
    EXPECT_EQ(rows.value(2, QStringLiteral("a")).toInt(), 20);
    EXPECT_EQ(rows.value(1, QStringLiteral("a")).toInt(), 10);   // the row before: held
    EXPECT_EQ(rows.value(3, QStringLiteral("a")).toInt(), 30);
    EXPECT_EQ(rows.restarts, 1);
    EXPECT_EQ(rows.ends, 2);   // before the read, at the last row
    // Rows 2 and 3 are the ones held by now, so row 0 needs a second start.
    EXPECT_EQ(rows.value(0, QStringLiteral("a")).toInt(), 0);   // read again from the start
    EXPECT_EQ(rows.restarts, 2);
    EXPECT_EQ(rows.row(4), nullptr);
    EXPECT_EQ(rows.row(-1), nullptr);
}
