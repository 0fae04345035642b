/*
 * Checks two containers that take rows one by one and give them back after a finishing call.
 * SpooledRows is read by row number and column name, in any order, once finish() has succeeded.
 * SpooledSort hands its rows to a callback in key order, with or without the key. Both tests feed
 * in rows whose place or key can be recomputed on the way out, so a lost, doubled or misplaced row
 * is noticed.
 */
#include "attendance/spooledrows.h"

#include "attendance/columns.h"
#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace qevra;
using namespace qevra::attendance;

TEST(SpooledRows, RowsComeBackWithTheirTypesAndTheFirstOfTwoNames)
{
    db::Column amount;
    amount.name = QStringLiteral("workday");
    amount.type = db::FieldType::Numeric;
    amount.width = 10;
    amount.decimals = 5;
    // Two columns share the name deptno; a lookup by name must give the first, while the second is
    // reached by its index.
    SpooledRows rows({character("salesno", 10), character("deptno", 10), amount, character("deptno", 10)});
    for (int i = 0; i < 5; ++i)
        rows.append({QStringLiteral("E%1").arg(i), QStringLiteral("line"), QVariant::fromValue(Decimal::fromString(u"1.50000")),
                     QStringLiteral("slip")});
    // This row holds the awkward values: text outside Latin-1, a null, an invalid number, and a
    // date in a column declared as character, which must come back as a date.
    rows.append({QStringLiteral("三01"), QVariant(), QVariant::fromValue(Decimal::invalid()), QDate(2024, 6, 3)});
    EXPECT_EQ(rows.rowCount(), 0);   // not before the spool is finished
    ASSERT_TRUE(rows.finish()) << rows.error().toStdString();
    ASSERT_EQ(rows.rowCount(), 6);
    EXPECT_EQ(rows.value(3, QStringLiteral("deptno")).toString(), QStringLiteral("line"));
    EXPECT_EQ(rows.value(5, QStringLiteral("salesno")).toString(), QStringLiteral("三01"));
    EXPECT_TRUE(rows.value(5, QStringLiteral("deptno")).isNull());
    EXPECT_FALSE(rows.value(5, QStringLiteral("workday")).value<Decimal>().isValid());
    EXPECT_EQ(rows.row(5)->at(3).toDate(), QDate(2024, 6, 3));
    // Back to an earlier row: read again from the start of the spool.
    const Decimal d = rows.value(0, QStringLiteral("workday")).value<Decimal>();
    EXPECT_EQ(d, Decimal::fromString(u"1.5"));
    EXPECT_EQ(d.scale(), 5);
    EXPECT_EQ(rows.value(1, QStringLiteral("salesno")).toString(), QStringLiteral("E1"));
    EXPECT_EQ(rows.row(6), nullptr);
}

TEST(SpooledSort, RowsComeInKeyOrderThoseOfOneKeyAsTheyCame)
{
    // Few rows (held in memory) and enough for runs merged in two levels;
    // the last with runs of 64 rows, each row handed over with its key.
    for (const int count : {7, 600, 9000, 5000}) {
        const bool keyed = count == 5000;
        // At 512 rows a run, 600 rows make 2 runs and 9000 make 18; at 64 a run, 5000 rows make
        // 79.
        SpooledSort sort({character("key", 10), character("seq", 10)}, keyed ? 64 : 512);
        // A fixed seed repeats the same keys on each execution. Unsigned overflow wraps by
        // definition, and the shift skips the low bits, which vary least.
        unsigned seed = 11;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Keys compare as unsigned bytes: "\xA4" (a Big5 lead byte) after "Z", "D1" before "D1 ".
            static const char *const keys[] = {"D1", "D1 ", "Z", "\xA4\x51", ""};
            const QByteArray key(keys[(seed >> 8) % 5]);
            // The row carries its key in hex, so the callback can rebuild the key bytes, and its
            // sequence number to show the order of arrival.
            sort.append(key, {QString::fromLatin1(key.toHex()), i});
        }
        int last = -1, rows = 0;
        QByteArray lastKey;
        auto step = [&](const QByteArray *given, QList<QVariant> &&row) {
            EXPECT_EQ(row.size(), 2);
            const QByteArray key = QByteArray::fromHex(row[0].toString().toLatin1());
            if (given)
                EXPECT_EQ(*given, key);
            const int seq = row[1].toInt();
            // With five keys there are many ties; the strict comparison of sequence numbers within
            // a key demands a stable sort and rejects a row delivered twice.
            EXPECT_TRUE(rows == 0 || lastKey < key || (lastKey == key && last < seq)) << count << " at " << rows;
            lastKey = key;
            last = seq;
            ++rows;
            return true;
        };
        const bool sorted = keyed ? sort.finishKeyed([&](const QByteArray &key, QList<QVariant> &&row) { return step(&key, std::move(row)); })
                                  : sort.finish([&](QList<QVariant> &&row) { return step(nullptr, std::move(row)); });
        ASSERT_TRUE(sorted) << sort.error().toStdString();
        EXPECT_EQ(rows, count);
    }
}
