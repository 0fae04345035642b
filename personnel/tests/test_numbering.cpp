/*
 * Checks how employee numbers are proposed, drawn and typed in, against a stored counter and the
 * numbers employees already hold. A test puts the settings in place with numbering(), reads them
 * back through NumberingSettings::fromRun() and hands that one snapshot to the length check, the
 * preview and the draw. The preview leaves the counter alone, while a successful draw writes its
 * number to it. Both depend on the SEQNO and SALES rows, so those must be set up before either
 * call.
 */
#include "personnel/numbering.h"
#include "personnel/tests/personnelfixture.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

class Numbering : public PersonnelStore {};

TEST_P(Numbering, PreviewAndDrawFollowTheCounter)
{
    // The length counts the digits after the prefix. E0042 with length 6 gives E000043, while
    // E000043 with length 3 gives E001 and not E044, so a shortened length does not carry the old
    // count on.
    struct Case {
        const char *stored; // SEQNO.salesseqno, nullptr: no row
        const char *length;
        std::vector<const char *> held; // employees already saved
        const char *expected;
    } cases[] = {
        {nullptr, "4", {}, "E0001"},
        {"", "4", {}, "E0001"},
        {"E0041", "4", {}, "E0042"},
        {"E0042", "6", {}, "E000043"},
        {"E000043", "3", {}, "E001"},
        {"E000043", "3", {"E001"}, "E002"},
        {"E0041", "4", {"E0042"}, "E0043"}, // a typed number is passed over
        {"X0041", "4", {}, "E0042"},        // the stored prefix is never read back
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Both tables must be emptied for each case. An E0042 left in SALES by the seventh case
        // would turn the E0042 expected by the eighth into E0043.
        clear("SEQNO");
        clear("SALES");
        if (c.stored)
            counter(c.stored);
        for (const char *h : c.held)
            employee(h);
        numbering("0", "E", c.length);
        const NumberingSettings n = NumberingSettings::fromRun();
        ASSERT_TRUE(checkNumberingLength(n));
        EXPECT_EQ(previewNumber(*db, n), QString::fromLatin1(c.expected));
        EXPECT_EQ(previewNumber(*db, n), QString::fromLatin1(c.expected)); // the preview stores nothing
        EXPECT_EQ(drawNumber(*db, n), QString::fromLatin1(c.expected));
        EXPECT_EQ(counterValue(), QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_P(Numbering, WrongLengthAndFullCounter)
{
    for (const char *length : {"0", "x", " "}) {
        numbering("0", "E", length);
        boxes.clear();
        const NumberingSettings n = NumberingSettings::fromRun();
        EXPECT_FALSE(checkNumberingLength(n)) << length;
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("員工代號流水號長度設定有誤，請確認。"));
        EXPECT_FALSE(drawNumber(*db, n));
    }
    numbering("1", "E", "x"); // typed numbering needs no length
    EXPECT_TRUE(checkNumberingLength(NumberingSettings::fromRun()));

    // The last number of one digit: nothing is drawn, the counter stays.
    counter("E9");
    numbering("0", "E", "1");
    boxes.clear();
    EXPECT_FALSE(drawNumber(*db, NumberingSettings::fromRun()));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(counterValue(), QStringLiteral("E9"));
    // Held numbers up to the last one: no free number either.
    clear("SEQNO");
    // The length is still 1 from the numbering() call above. After E7 come E8 and E9, both held,
    // and a tenth number would need two digits.
    counter("E7");
    employee("E8");
    employee("E9");
    EXPECT_FALSE(previewNumber(*db, NumberingSettings::fromRun()));
    EXPECT_FALSE(drawNumber(*db, NumberingSettings::fromRun()));
}

TEST_P(Numbering, TypedNumberCheck)
{
    employee("A001");
    EXPECT_TRUE(checkTypedNumber(*db, QStringLiteral("   ")));
    EXPECT_TRUE(checkTypedNumber(*db, QStringLiteral("A002")));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The comparison ignores case: a001 collides with the stored A001.
    EXPECT_FALSE(checkTypedNumber(*db, QStringLiteral("a001")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此編號已存在檔內"));
}

QEVRA_BOTH_BACKENDS(Numbering);

TEST(NumberingPictures, DayAndAmountPictures)
{
    EXPECT_EQ(cDaypic(u"0"), QStringLiteral("9999999999"));
    EXPECT_EQ(cDaypic(u"2"), QStringLiteral("9999999.99"));
    EXPECT_EQ(cAmopic(u"0"), QStringLiteral("99999999999999"));
    EXPECT_EQ(cAmopic(u"3"), QStringLiteral("9999999999.999"));
    EXPECT_EQ(cAmopic(u" "), QStringLiteral("99999999999999"));
}

} // namespace
