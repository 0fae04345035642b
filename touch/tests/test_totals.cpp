// Sale totals, the pole display layouts and their serial write.
#include "runtime/cp950.h"
#include "touch/tests/fakes.h"
#include "touch/totals.h"
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::touch;

namespace {

// Parsing from text keeps 2.675 an exact decimal tie. As a binary double it would sit slightly
// below the tie and could round down.
Decimal d(const char *s) { return Decimal::fromString(QString::fromLatin1(s)); }

// Fields without a parameter stay at the SaleLine defaults, so tests that depend on pkno, goodno
// or rem set them on the line afterwards.
SaleLine line(const QString &name, const char *qty, const char *price, const QString &kind = {})
{
    SaleLine l;
    l.goodname2 = name;
    l.tradeqty = d(qty);
    l.saleprice = d(price);
    l.okind = kind;
    return l;
}

} // namespace

TEST(Totals, TriplicateAddsTaxOthersKeepTheirs)
{
    const Decimals dec;
    using totals::Tax;
    // With the Chinese kinds the variants all agree: 三聯 gives 1000 * 5 * 0.01 = 50, while 二聯 hands
    // back the 7 passed in as the present tax.
    for (Tax t : {Tax::T1, Tax::T2, Tax::T3, Tax::T4, Tax::T5, Tax::T6, Tax::T7, Tax::T8}) {
        EXPECT_EQ(totals::tax(t, u"三聯"_qs, false, 1000, 7, 5, dec), Decimal(50));
        EXPECT_EQ(totals::tax(t, u"二聯"_qs, false, 1000, 7, 5, dec), Decimal(7));
    }
    // English: the kinds that name it take "Plus_tax"; gmenubtn keeps "三聯".
    EXPECT_EQ(totals::tax(Tax::T2, u"Plus_tax"_qs, true, 1000, 0, 5, dec), Decimal(50));
    // T1 does not recognise the English word, so the present tax of 0 comes back instead of a
    // computed 50.
    EXPECT_EQ(totals::tax(Tax::T1, u"Plus_tax"_qs, true, 1000, 0, 5, dec), Decimal(0));
    EXPECT_EQ(totals::tax(Tax::T1, u"三聯"_qs, true, 1000, 0, 5, dec), Decimal(50));
    // Halves away from zero at the amount decimals.
    EXPECT_EQ(totals::tax(Tax::T1, u"三聯"_qs, false, 1010, 0, 5, dec), Decimal(51));
}

TEST(Totals, QuantityVariantsRoundAndSkipTheirLines)
{
    Decimals dec;
    dec.qty = 1;
    Sale s;
    s.lines << line(u"牛肉麵"_qs, "1.5", "100") << line(u"餛飩"_qs, "1.5", "50");
    // Q1 and Q2 round each line before adding, so 1.5 + 1.5 becomes 2 + 2 = 4. Q3 rounds at one
    // decimal here and keeps 3.0.
    EXPECT_EQ(totals::quantityTotal(s, totals::Qty::Q1, dec), Decimal(4));
    EXPECT_EQ(totals::quantityTotal(s, totals::Qty::Q2, dec), Decimal(4));
    EXPECT_EQ(totals::quantityTotal(s, totals::Qty::Q3, dec).toString(1), u"3.0"_qs);

    Sale half;
    half.lines << line(u"湯"_qs, "0.5", "10");
    // A lone half rounds up to 1 on its own line, before the sum is taken.
    EXPECT_EQ(totals::quantityTotal(half, totals::Qty::Q1, dec), Decimal(1));

    // Component, service, discount and voided lines.
    Sale meal;
    meal.lines << line(u"套餐"_qs, "1", "200") << line(u"-紅茶"_qs, "1", "0", u"附"_qs)
               << line(u"-沙拉"_qs, "1", "0", u"附"_qs) << line(u"服務費"_qs, "1", "20")
               << line(u"折扣"_qs, "1", "-10", u"折"_qs) << line(u"退"_qs, "1", "0", u"刪"_qs);
    // Only 套餐 is left: the two dashed names, the service line, the 折 line and the 刪 line are each
    // skipped by Q1.
    EXPECT_EQ(totals::quantityTotal(meal, totals::Qty::Q1, dec), Decimal(1));
    EXPECT_EQ(totals::quantityTotal(meal, totals::Qty::Q3, dec), Decimal(2)); // 套餐 and 退
    // The amount has no such exclusions: 200 + 0 + 0 + 20 - 10 + 0 = 210.
    EXPECT_EQ(totals::amount(meal, dec), Decimal(210));
    EXPECT_EQ(totals::amount(meal, dec, u"折"_qs), Decimal(-10));
}

TEST(Settings, DecimalsAndPricePictureFromTheMainString)
{
    MemorySettings s;
    EXPECT_EQ(s.decimals().pricePicture(), u"99999999999999"_qs);
    // One digit for each of quantity, price and amount, in that order. The price picture stays 14
    // characters wide, so two decimals and the point leave 11 whole digits.
    s.set(u'm', 264, u"123"_qs);
    const Decimals dec = s.decimals();
    EXPECT_EQ(dec.qty, 1);
    EXPECT_EQ(dec.pri, 2);
    EXPECT_EQ(dec.amo, 3);
    EXPECT_EQ(dec.pricePicture(), u"99999999999.99"_qs);
    // An unset entry reads as 0.
    EXPECT_EQ(s.number(u'8', 397, 2), 0);
    s.set(u'8', 397, u"24"_qs);
    EXPECT_EQ(s.number(u'8', 397, 2), 24);
}

TEST(Totals, KeysGoToUnkeyedLinesAndImaxnoNeverFalls)
{
    Sale s;
    // Starting above the key 5 already in use shows that new keys continue from imaxno and not
    // from the highest key on the lines.
    s.header.imaxno = 12;
    s.lines << line(u"a"_qs, "1", "1") << line(u"b"_qs, "1", "1") << line(u"c"_qs, "1", "1");
    s.lines[1].pkno = 5;
    // The result is the number of lines, 3, although only two of them receive a key.
    EXPECT_EQ(totals::assignKeys(s), 3);
    EXPECT_EQ(s.lines[0].pkno, Decimal(13));
    EXPECT_EQ(s.lines[1].pkno, Decimal(5));
    EXPECT_EQ(s.lines[2].pkno, Decimal(14));
    EXPECT_EQ(s.header.imaxno, Decimal(14));
}

TEST(Totals, TaxableLeavesOutTaxFreeAndSumsZeroRated)
{
    Sale s;
    for (const char *g : {"A", "FREE", "ZERO"}) {
        SaleLine l = line(u"x"_qs, "1", "100");
        l.goodno = QString::fromLatin1(g);
        s.lines << l;
    }
    auto lookup = [](const QString &g) -> std::optional<totals::GoodsTaxMarks> {
        totals::GoodsTaxMarks m;
        // The comparisons yield 1 or 0, which are the mark values that taxable tests for.
        m.notaxmk = g == u"FREE";
        m.zmark = g == u"ZERO";
        return m;
    };
    const auto t = totals::taxable(s, {}, true, lookup);
    ASSERT_TRUE(t);
    // The ZERO line counts in both figures: 100 (A) + 100 (ZERO) = 200 taxable, and its 100 again
    // as zero-rated. FREE adds to neither.
    EXPECT_EQ(t->taxable, Decimal(200));
    EXPECT_EQ(t->zeroRated, Decimal(100));
    const auto off = totals::taxable(s, {}, false, lookup);
    // With the switch off the marks are not consulted, so the FREE line is counted too.
    EXPECT_EQ(off->taxable, Decimal(300));
    EXPECT_EQ(off->zeroRated, Decimal(0));
    // One failed lookup voids the whole result; no partial sum comes back.
    EXPECT_FALSE(totals::taxable(s, {}, true, [](const QString &) { return std::nullopt; }));
}

TEST(Pole, NumbersRightAlignedOrAsterisks)
{
    EXPECT_EQ(pole::number(120, 7, 0), u"    120"_qs);
    EXPECT_EQ(pole::number(10000000, 7, 0), u"*******"_qs);
    EXPECT_EQ(pole::number(d("2.675"), 7, 2), u"   2.68"_qs);
    // Negative halves also move away from zero, and the sign takes one of the five places.
    EXPECT_EQ(pole::number(d("-2.5"), 5, 0), u"   -3"_qs);
}

TEST(Pole, LayoutsByteForByte)
{
    Decimals dec;
    pole::Values v{u"牛肉麵"_qs, 1, 120, 120, 126};
    const QByteArray a = pole::layoutA(v, 30, dec);
    // The name room is 30 - 14 = 16 bytes. 牛肉麵 takes 6 of them in CP950, which leaves 10 blanks
    // before the X.
    EXPECT_EQ(a, cp950::encode(u"牛肉麵          X    1     120小計:                      126"));
    EXPECT_EQ(a.size(), 60);

    // A name longer than its room is cut at a character boundary and padded.
    pole::Values longName{u"A牛肉麵牛肉麵牛肉麵"_qs, 1, 120, 120, 126};
    // A plus seven Chinese characters makes 15 bytes; an eighth would end at 17, past the 16
    // available, so a single blank fills the last byte.
    const QByteArray cut = pole::layoutA(longName, 30, dec);
    EXPECT_EQ(cut.left(16), cp950::encode(u"A牛肉麵牛肉麵牛 "));
    EXPECT_EQ(cut.size(), 60);

    // B: quantity 1.00 in 5, two blanks, 120 in 7, all full-width: 30 bytes.
    dec.qty = 2;
    const QByteArray b1 = pole::layoutB(v, pole::BForm::B1, 30, dec);
    const QString qtyPart = cp950::toFullWidth(u"X 1.00  " "    120");
    const QString sub = u"小計："_qs + cp950::toFullWidth(u"         126");
    EXPECT_EQ(cp950::byteLength(qtyPart), 30);
    EXPECT_EQ(b1, cp950::encode(cp950::padRight(u"牛肉麵", 30) + qtyPart + sub));
    EXPECT_EQ(pole::layoutB(v, pole::BForm::B2, 30, dec),
              cp950::encode(cp950::padRight(u"牛肉麵", 60) + qtyPart + sub));
    // B3 puts the quantity straight after the name and pads the pair, where B1 and B2 pad the name
    // first.
    EXPECT_EQ(pole::layoutB(v, pole::BForm::B3, 30, dec),
              cp950::encode(cp950::padRight(u"牛肉麵"_qs + qtyPart, 60) + sub));
    // Three widths for name and quantity plus one for the subtotal: 4 * 30 = 120.
    EXPECT_EQ(pole::layoutB(v, pole::BForm::B4, 30, dec).size(), 120);

    // C with w 20, total 1050: "TOTAL:", 10 blanks, 1050.
    dec.qty = 0;
    pole::Values c{u"x"_qs, 1, 120, 120, 1050};
    EXPECT_EQ(pole::layoutC(c, pole::CForm::Plain, false, 20, dec),
              QByteArray("PRICE:           120TOTAL:          1050"));
    // Narrow gives the total half the width: 10 - 6 for the label - 4 digits leaves no blanks.
    EXPECT_EQ(pole::layoutC(c, pole::CForm::Narrow, false, 20, dec), QByteArray("PRICE:           120TOTAL:1050"));
    EXPECT_EQ(pole::layoutC(c, pole::CForm::Tail, false, 20, dec),
              QByteArray("PRICE:           120TOTAL:          1050") + QByteArray(40, ' '));

    // D: unit price or total with their closing codes.
    dec.pri = 1;
    // Price decimals are 1 and amount decimals 0, so the two results also show which setting each
    // figure follows.
    pole::Values p{u"x"_qs, 2, d("35.5"), 71, 1050};
    EXPECT_EQ(pole::layoutD(p, true, dec), QByteArray("\x1bQA" "35.5\r\x1bs1"));
    EXPECT_EQ(pole::layoutD(p, false, dec), QByteArray("\x1bQA" "1050\r\x1bs2"));

    // A line amount of 10,000,000 shows as seven asterisks.
    pole::Values big{u"x"_qs, 1, 10000000, 10000000, 10000000};
    EXPECT_TRUE(pole::layoutA(big, 30, Decimals{}).contains("X    1 *******"));
}

TEST(Pole, WriteTurnsHandshakingOffAndRestoresIt)
{
    test::RecordingPort port;
    // The expected mode of 2 afterwards is the port's own setting, put back once the write has run
    // under 0.
    ASSERT_TRUE(pole::write(port, 3, "AB"));
    EXPECT_EQ(port.port, 3);
    EXPECT_EQ(port.sent, QByteArray("\fAB"));
    EXPECT_EQ(port.modesAtWrite, QList<int>{0});
    EXPECT_EQ(port.mode, 2);
    EXPECT_FALSE(port.isOpen());

    test::RecordingPort broken;
    // A failed open must also leave the handshaking as it was, with nothing sent.
    broken.failOpen = true;
    EXPECT_FALSE(pole::testOpen(broken, 1));
    EXPECT_FALSE(pole::write(broken, 1, "AB"));
    EXPECT_TRUE(broken.sent.isEmpty());
    EXPECT_EQ(broken.mode, 2);

    test::RecordingPort price; // the host keeps this one open; closed: nothing
    EXPECT_FALSE(pole::writePrice(price, "x"));
    price.open();
    EXPECT_TRUE(pole::writePrice(price, "x"));
    EXPECT_EQ(price.sent, QByteArray("x"));
}

TEST(SecondScreen, SummaryLineJoinsQuantityPriceAndAmount)
{
    Decimals dec;
    dec.pri = 1;
    SaleLine l = line(u"牛肉麵"_qs, "2", "35.5");
    // The blanks around the name and after the remark must vanish, since the two are joined
    // without a separator.
    l.rem = u"大/辣 "_qs;
    const auto s = screen2::summary(&l, u" 牛肉麵 "_qs, 3, 71, dec);
    EXPECT_EQ(s.line1, u"牛肉麵大/辣"_qs);
    EXPECT_EQ(s.line2, u"2 X 35.5=71"_qs);
    EXPECT_EQ(s.itemCount, 3);
}
