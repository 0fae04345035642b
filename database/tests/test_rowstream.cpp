// Rows read one at a time (RowReader) and written as they come (RowWriter)
// through the back ends' own interfaces: the same values as the table
// layer's cursors hold and its inserts store, row ids in order over several
// chunks, refusals, failures and the station's transaction.
#include "database/rowreader.h"
#include "database/rowwriter.h"
#include "runtime/decimal.h"
#include "testsupport/tablefixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <optional>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::dec;
using qevra::db::test::num;

namespace {

// This order is a contract: awkwardRows lists its values by it, raw selects by it, and the typed
// writer calls below depend on it. A field moved here must be moved there too.
const QStringList kNames{"salesno", "name", "amount", "rate", "birthday", "active", "kind", "remark", "photo", "line_no"};

// Rows of every field type with the values that try the conversions.
std::vector<QVariantList> awkwardRows()
{
    // U+1F600 lies above 0xFFFF, so a QString holds it as two units where UTF-8 has four bytes.
    // Text limits and conversions must treat it the same way on both paths.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");   // a surrogate pair
    // A high surrogate with no partner has no valid UTF-8 form. Whatever stands in for it in the
    // store must be the same for writer and insert.
    const QString lone = QString(QChar(0xD800)) + u'a';
    // The rows crowd the edges: a null date beside years 999 and 9999, a null byte array beside an
    // empty one, numbers with many places, 2147483647 as the largest int. S5 carries tabs,
    // backslashes and line ends, which have a meaning of their own in COPY's text format.
    return {
        {QStringLiteral("S0"), QStringLiteral("Ann"), num(Decimal(0)), num(dec("1.23456")), QDate(2026, 1, 8), true, 7,
         QStringLiteral("ok"), QByteArray("\x00\x01\xff", 3), num(dec("12.3"))},
        {QStringLiteral("S1"), QStringLiteral("王小明"), num(Decimal(-5)), num(dec("-0.00004")), QDate(), false, -3,
         QStringLiteral("很長的備註").repeated(40), QByteArray(), num(dec("-0.05"))},
        {QStringLiteral("S2"), face + QStringLiteral("x"), num(dec("123456789")), num(dec("0.5")), QDate(999, 12, 31), true,
         0, face, QByteArray(""), num(dec("999.9"))},
        {QStringLiteral("S3"), QString(), num(dec("-0.4")), num(dec("99999.0001")), QDate(2000, 2, 29), false, 1, QString(),
         QByteArray("x"), num(Decimal(0))},
        {QStringLiteral("S4"), QStringLiteral("ab  "), num(dec("7.5")), num(dec("-3.14159")), QDate(1000, 1, 1), true, 2,
         lone, QByteArray("y"), num(dec("0.04"))},
        {QStringLiteral("S5"), QStringLiteral("a\"b\\c\td\ne"), num(Decimal(1)), num(Decimal(2)), QDate(2026, 12, 31), false,
         3, QStringLiteral("{x,\"y\"} NULL \\\\N\r"), QByteArray("\\\"\t\n", 4), num(Decimal(3))},
        {QStringLiteral("S6"), QStringLiteral("一二三四五六七"), num(dec("999999999")), num(dec("-9999.99995")),
         QDate(9999, 12, 31), true, 2147483647, QStringLiteral(" lead and trail "), QByteArray(1000, 'z'),
         num(dec("-99.94"))},
        // Plain ASCII: over the width (cut), at it with trailing blanks, past it only by blanks; a memo's blanks kept.
        {QStringLiteral("S7"), QStringLiteral("abcdefghijklmnop"), num(Decimal(4)), num(Decimal(5)), QDate(2026, 3, 1), true,
         4, QStringLiteral("tail  "), QByteArray("a"), num(Decimal(6))},
        {QStringLiteral("S8  "), QStringLiteral("abcdefghij  "), num(Decimal(7)), num(Decimal(8)), QDate(2026, 3, 2), false,
         5, QStringLiteral("  "), QByteArray("b"), num(Decimal(9))},
        {QStringLiteral("S9"), QStringLiteral("abcdefghijk   "), num(Decimal(1)), num(Decimal(1)), QDate(2026, 3, 3), true,
         6, QString(QChar(1)) + QChar(0x7f) + u' ', QByteArray("c"),
         num(Decimal(1))},
    };
}

// Compares paths that must agree. expectSameAsCursor sets a RowReader against a cursor of the same
// query, while columnsOf and raw serve the writing tests: one describes the fields to fill, the
// other fetches what was stored without the table layer in between.
class RowStream : public qevra::db::test::EmpStore {
protected:
    QList<Column> columnsOf(const QStringList &names)
    {
        // The result follows the order of names, not of the table, and a writer or reader is then
        // driven in that order. The names must be fields of EMP, because the position found is
        // used directly as an index.
        const auto def = db->tableDef(u"EMP");
        QList<Column> cols;
        for (const QString &n : names)
            cols << def->fields[def->indexOf(n)];
        return cols;
    }
    // The stored values of a row, as the driver hands them.
    QVariantList raw(qint64 recno)
    {
        QStringList quoted;
        for (const QString &n : kNames)
            quoted << Database::quote(n);
        // Asks the driver directly. A cursor would convert the values to the field's type and
        // could hide a difference in what is stored.
        QSqlQuery q(db->sql());
        q.prepare(QStringLiteral("SELECT %1 FROM \"EMP\" WHERE \"_recno\" = ?").arg(quoted.join(u',')));
        q.addBindValue(recno);
        // Stays empty when the query fails or finds no row; the caller compares the size with
        // kNames before it indexes.
        QVariantList out;
        if (q.exec() && q.next())
            for (qsizetype f = 0; f < kNames.size(); ++f)
                out << q.value(int(f));
        return out;
    }
    // What a reader gives for `sql`, fetched and streamed, next to what a cursor of the same query holds.
    void expectSameAsCursor(const QString &sql, const QVariantList &params, const QList<Column> &cols)
    {
        for (const RowReader::Mode mode : {RowReader::Mode::Fetched, RowReader::Mode::Streamed})
            expectSameAsCursor(sql, params, cols, mode);
    }
    void expectSameAsCursor(const QString &sql, const QVariantList &params, const QList<Column> &cols, RowReader::Mode mode)
    {
        // The cursor runs first and holds its rows, so no other statement comes between the
        // reader's rows. On PostgreSQL such a statement would end a streamed read.
        const auto c = db->query(sql, params, cols);
        ASSERT_TRUE(c) << db->lastError().toStdString();
        RowReader r(*db, sql, params, cols, mode);
        int row = 0;
        while (r.next()) {
            // Stops before the index below leaves the cursor's rows, should the reader give too
            // many. Too few are caught by the count after the loop.
            ASSERT_LT(row, c->rowCount()) << sql.toStdString();
            const QList<QVariant> &held = c->rows()[size_t(c->rowIndex(row))].values;
            for (int i = 0; i < cols.size(); ++i) {
                const std::string where = QStringLiteral("%1 row %2 %3 %4")
                                              .arg(sql)
                                              .arg(row)
                                              .arg(cols[i].name)
                                              .arg(mode == RowReader::Mode::Streamed ? u"streamed" : u"fetched")
                                              .toStdString();
                // value() must agree in type and nullness as well as content; the switch then
                // holds the typed accessor for that field against the same value.
                const QVariant v = r.value(i);
                EXPECT_EQ(v.typeId(), held[i].typeId()) << where;
                EXPECT_EQ(v.isNull(), held[i].isNull()) << where;
                switch (cols[i].type) {
                case FieldType::Character:
                case FieldType::Memo:
                    EXPECT_EQ(r.text(i), held[i].toString()) << where;
                    EXPECT_EQ(v.toString(), held[i].toString()) << where;
                    break;
                case FieldType::Numeric:
                    EXPECT_EQ(r.number(i), held[i].value<Decimal>()) << where;
                    // The scale is checked on its own, so 1.5 and 1.50 count as different even if
                    // they are equal as numbers.
                    EXPECT_EQ(r.number(i).scale(), held[i].value<Decimal>().scale()) << where;
                    EXPECT_EQ(v.value<Decimal>(), held[i].value<Decimal>()) << where;
                    break;
                case FieldType::Date:
                    EXPECT_EQ(r.date(i), held[i].toDate()) << where;
                    break;
                case FieldType::Integer:
                    EXPECT_EQ(r.integer(i), held[i].toInt()) << where;
                    break;
                case FieldType::Logical:
                    EXPECT_EQ(r.logical(i), held[i].toBool()) << where;
                    break;
                case FieldType::General:
                    EXPECT_EQ(v.toByteArray(), held[i].toByteArray()) << where;
                    break;
                }
            }
            ++row;
        }
        // next() gives false both at the end and after an error, so ok() has to be asked to tell
        // them apart.
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_EQ(row, c->rowCount()) << sql.toStdString();
    }
};

TEST_P(RowStream, ReadsWhatACursorHolds)
{
    for (const QVariantList &v : awkwardRows()) {
        QVariantMap m;
        for (qsizetype f = 0; f < kNames.size(); ++f)
            m.insert(kNames[f], v[f]);
        ASSERT_NE(db->insertRow(u"EMP", m), 0) << db->lastError().toStdString();
    }
    QStringList quoted;
    for (const QString &n : kNames)
        quoted << Database::quote(n);
    const QList<Column> cols = columnsOf(kNames);
    expectSameAsCursor(QStringLiteral("SELECT %1 FROM \"EMP\" ORDER BY \"_recno\"").arg(quoted.join(u',')), {}, cols);
    // Bound parameters (a null text binds as ''), a column narrower than its
    // values, and the values of expressions: sums, counts, a left join's nulls.
    Column narrow = cols[1];
    // Only the width told to the reader and the cursor shrinks, not the table's: both must treat a
    // name longer than 3 characters alike.
    narrow.width = 3;
    expectSameAsCursor(QStringLiteral("SELECT \"name\" FROM \"EMP\" WHERE \"salesno\" > ? AND \"remark\" <> ? ORDER BY \"_recno\""),
                       {QStringLiteral("S0"), QString()}, {narrow});
    Column total = Column::fromField({"total", FieldType::Numeric, 20, 2});
    Column count = Column::fromField({"n", FieldType::Numeric, 10, 0});
    Column half = Column::fromField({"half", FieldType::Numeric, 20, 3});
    expectSameAsCursor(QStringLiteral("SELECT SUM(\"amount\") AS total, COUNT(*) AS n, SUM(\"rate\") / 2 AS half FROM \"EMP\""),
                       {}, {total, count, half});
    // No salesno equals another with x added, such as S0x, so the join finds no partner and the
    // three b columns are null in all rows.
    Column other = Column::fromField({"other", FieldType::Character, 10});
    Column otherAmount = Column::fromField({"oamount", FieldType::Numeric, 9, 0});
    Column otherDay = Column::fromField({"oday", FieldType::Date, 8});
    expectSameAsCursor(QStringLiteral("SELECT a.\"salesno\", b.\"name\" AS other, b.\"amount\" AS oamount, b.\"birthday\" AS oday "
                                      "FROM \"EMP\" a LEFT JOIN \"EMP\" b ON b.\"salesno\" = a.\"salesno\" || 'x' ORDER BY a.\"_recno\""),
                       {}, {cols[0], other, otherAmount, otherDay});
    // Nullable columns of a work table keep their nulls.
    TableDef work;
    work.name = QStringLiteral("W_NULLS");
    Column wn = Column::fromField({"n", FieldType::Numeric, 10, 2});
    Column wt = Column::fromField({"t", FieldType::Character, 10});
    Column wd = Column::fromField({"d", FieldType::Date, 8});
    // Set before the columns are copied into work.fields; a flag set afterwards would not reach
    // the table or the comparison.
    for (Column *c : {&wn, &wt, &wd})
        c->nullable = true;
    work.fields = {wn, wt, wd};
    ASSERT_TRUE(db->createTable(work, true)) << db->lastError().toStdString();
    // A row of nulls followed by a filled one also shows that nullness is told per row and does
    // not stick to the column.
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO \"W_NULLS\" (n, t, d) VALUES (NULL, NULL, NULL), (1.5, 'x', '20260102')")));
    expectSameAsCursor(QStringLiteral("SELECT n, t, d FROM \"W_NULLS\" ORDER BY \"_recno\""), {}, work.fields);
}

TEST_P(RowStream, WritesWhatAnInsertStores)
{
    // Each row once through insertRow and once through a writer, with the
    // typed calls, with value(), with its texts made ready beforehand
    // (prepare) and with its numbers given as units and places: the same
    // value of the same type in every column.
    const std::vector<QVariantList> rows = awkwardRows();
    std::vector<qint64> single;
    for (const QVariantList &v : rows) {
        QVariantMap m;
        for (qsizetype f = 0; f < kNames.size(); ++f)
            m.insert(kNames[f], v[f]);
        single.push_back(db->insertRow(u"EMP", m));
        ASSERT_NE(single.back(), 0) << db->lastError().toStdString();
    }
    std::vector<qint64> typed, generic, prepared, units;
    // Passes the number as whole units and a count of places, for instance 123 and 1 for 12.3,
    // instead of as a Decimal.
    auto number = [](RowWriter &w, const QVariant &v) {
        const Decimal d = v.value<Decimal>();
        w.number(d.units(), d.scale());
    };
    // The number picks the way of writing: 0 typed calls, 1 value(), 2 prepared texts, 3 units.
    // Each mode writes the same rows again with new ids, so the four sets can be laid beside the
    // insertRow set.
    for (int mode : {0, 1, 2, 3}) {
        const bool useTyped = mode != 1;
        // The writer leaves the transaction to its caller, so begin, finish and commit have to
        // come in this order; finish sends the rows of a last, unfilled chunk.
        ASSERT_TRUE(db->transaction());
        RowWriter w(*db, QStringLiteral("EMP"), columnsOf(kNames));
        for (const QVariantList &v : rows) {
            if (mode == 2) {
                // prepare takes the field's position, here the text fields 0, 1 and 7, and may be
                // called before the row starts. text still has to be called in field order.
                const RowWriter::Text t[] = {w.prepare(0, v[0].toString()), w.prepare(1, v[1].toString()),
                                             w.prepare(7, v[7].toString())};
                w.text(t[0]);
                w.text(t[1]);
                w.number(v[2].value<Decimal>());
                w.number(v[3].value<Decimal>());
                w.date(v[4].toDate());
                w.logical(v[5].toBool());
                w.integer(v[6].toInt());
                w.text(t[2]);
                w.value(v[8]);
                w.number(v[9].value<Decimal>());
            } else if (mode == 3) {
                w.text(v[0].toString());
                w.text(v[1].toString());
                number(w, v[2]);
                number(w, v[3]);
                w.date(v[4].toDate());
                w.logical(v[5].toBool());
                w.integer(v[6].toInt());
                w.text(v[7].toString());
                w.value(v[8]);
                number(w, v[9]);
            } else if (useTyped) {
                w.text(v[0].toString());
                w.text(v[1].toString());
                w.number(v[2].value<Decimal>());
                w.number(v[3].value<Decimal>());
                w.date(v[4].toDate());
                w.logical(v[5].toBool());
                w.integer(v[6].toInt());
                w.text(v[7].toString());
                w.value(v[8]);
                w.number(v[9].value<Decimal>());
            } else {
                for (const QVariant &x : v)
                    w.value(x);
            }
            ASSERT_TRUE(w.endRow()) << w.error().toStdString();
        }
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
        ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
        (mode == 0 ? typed : mode == 1 ? generic : mode == 2 ? prepared : units) = w.ids();
    }
    ASSERT_EQ(typed.size(), rows.size());
    ASSERT_EQ(generic.size(), rows.size());
    ASSERT_EQ(prepared.size(), rows.size());
    ASSERT_EQ(units.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ids from a writer continue after those of insertRow; had they fallen among them, the
        // rows compared below could be the same ones.
        EXPECT_GT(typed[i], single.back());
        const QVariantList a = raw(single[i]), b = raw(typed[i]), c = raw(generic[i]), d = raw(prepared[i]),
                           e = raw(units[i]);
        ASSERT_EQ(a.size(), kNames.size()) << i;
        // insertRow's row a is the measure. Types are compared before values, because QVariant can
        // call an int and a double of the same amount equal.
        for (qsizetype f = 0; f < kNames.size(); ++f)
            for (const QVariantList *x : {&b, &c, &d, &e}) {
                ASSERT_EQ(x->size(), kNames.size()) << i;
                EXPECT_EQ(a[f].typeId(), (*x)[f].typeId()) << i << ' ' << kNames[f].toStdString();
                EXPECT_EQ(a[f], (*x)[f]) << i << ' ' << kNames[f].toStdString() << ": " << a[f].toString().toStdString()
                                         << " / " << (*x)[f].toString().toStdString();
            }
    }
}

TEST_P(RowStream, ManyRowsInChunksTheirIdsInOrder)
{
    // Past a chunk on either back end: 10,000 rows a COPY; 333 rows of three values a statement on SQLite.
    const int n = 10050;
    ASSERT_TRUE(db->transaction());
    db->resetStatements();
    RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno", "amount", "kind"}));
    for (int i = 0; i < n; ++i) {
        w.text(QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')));
        w.number(Decimal(i));
        w.integer(i % 7);
        ASSERT_TRUE(w.endRow()) << w.error().toStdString();
    }
    ASSERT_TRUE(w.finish()) << w.error().toStdString();
    ASSERT_TRUE(db->commit());
    const StatementCounts counts = db->statements();
    // PostgreSQL sends 10,000 rows and then 50, two COPYs. SQLite takes 333 rows a statement: 30
    // make 9,990 and the last 60 need one more, which (10050 + 332) / 333 gives as 31.
    EXPECT_EQ(counts.insert, db->backend() == Backend::Postgres ? 2 : (n + 332) / 333);
    ASSERT_EQ(w.ids().size(), size_t(n));
    EXPECT_TRUE(std::is_sorted(w.ids().begin(), w.ids().end()));
    // Sorted ids alone would not show whose they are. Reading by _recno and comparing salesno and
    // amount with i ties the id at place i to the row written as number i.
    RowReader r(*db, QStringLiteral("SELECT \"_recno\", \"salesno\", \"amount\" FROM \"EMP\" ORDER BY \"_recno\""), {},
                {Column::fromField({"_recno", FieldType::Numeric, 20, 0}), columnsOf({"salesno"})[0],
                 columnsOf({"amount"})[0]});
    int i = 0;
    while (r.next()) {
        ASSERT_LT(i, n);
        EXPECT_EQ(r.number(0), Decimal(w.ids()[size_t(i)])) << i;
        EXPECT_EQ(r.text(1), QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(r.number(2), Decimal(i));
        ++i;
    }
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(i, n);
}

TEST_P(RowStream, IdsAreThoseTheTableGaveTheRowsAndCheckedBeforeTheyAreUsed)
{
    // Rows written and deleted: the table numbers on past its highest row.
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(db->insertRow(u"EMP", {{QStringLiteral("salesno"), QStringLiteral("D%1").arg(i)}}), 0);
    // Leaves D0 and four ids already spent, so the next id cannot be worked out from the number of
    // rows in the table.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"EMP\" WHERE salesno <> 'D0'")));
    const int n = 700;   // three statements on SQLite
    auto write = [&](RowWriter &w) {
        for (int i = 0; i < n; ++i) {
            w.text(QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')));
            w.number(Decimal(i));
            w.integer(i);
            if (!w.endRow())
                return false;
        }
        return w.finish();
    };
    ASSERT_TRUE(db->transaction());
    RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno", "amount", "kind"}));
    ASSERT_TRUE(write(w)) << w.error().toStdString();
    ASSERT_TRUE(db->commit());
    ASSERT_EQ(w.ids().size(), size_t(n));
    RowReader r(*db, QStringLiteral("SELECT \"_recno\", \"kind\" FROM \"EMP\" WHERE salesno LIKE 'E%' ORDER BY \"_recno\""),
                {}, {Column::fromField({"_recno", FieldType::Numeric, 20, 0}), columnsOf({"kind"})[0]});
    int i = 0;
    for (; r.next(); ++i) {
        ASSERT_LT(i, n);
        // kind holds the row's place in the writing, so this pair shows that id i belongs to row i
        // and not merely to some row.
        EXPECT_EQ(r.number(0), Decimal(w.ids()[size_t(i)])) << i;
        EXPECT_EQ(r.integer(1), i);
    }
    EXPECT_EQ(i, n);
    EXPECT_GT(w.ids().front(), 5);

    if (db->backend() != Backend::Sqlite)
        return;
    // The writer fails rather than give ids that are not its rows', and
    // leaves nothing stored.
    auto refused = [&](const QString &table) {
        ASSERT_TRUE(db->transaction());
        {
            RowWriter failing(*db, table, columnsOf({"salesno", "amount", "kind"}));
            EXPECT_FALSE(write(failing)) << table.toStdString();
            EXPECT_TRUE(failing.error().contains(QStringLiteral("ids are not known"))) << failing.error().toStdString();
        }
        db->rollback();
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE salesno LIKE 'E%'").arg(Database::quote(table)));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->value(0).toInt(), 0) << table.toStdString();
    };
    // A row it did not write numbered among its rows.
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TEMP TRIGGER emp_extra AFTER INSERT ON \"EMP\" WHEN NEW.salesno = 'E0400' "
                                        "BEGIN INSERT INTO \"EMP\" (salesno) VALUES ('X'); END")));
    // Clears the 700 rows committed above, which the count in refused would otherwise find. The
    // trigger then fires at row 400, inside the second statement of 333, and its own X does not
    // meet the WHEN, so just one foreign id appears.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM \"EMP\"")));
    refused(QStringLiteral("EMP"));
    // A table that holds the largest id, which numbers new rows at random.
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TEMP TABLE \"FULLIDS\" (\"_recno\" INTEGER PRIMARY KEY, salesno TEXT, "
                                        "amount NUMERIC, kind INTEGER)")));
    // The largest signed 64-bit number. The table is made without AUTOINCREMENT, as SQLite would
    // then refuse further rows instead of choosing free ids.
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO \"FULLIDS\" (\"_recno\") VALUES (9223372036854775807)")));
    refused(QStringLiteral("FULLIDS"));
}

TEST_P(RowStream, RefusalsAndFailuresLeaveTheTransactionToTheCaller)
{
    // amount takes nine characters, the minus sign included: 999999999 is stored by awkwardRows,
    // but 1000000000 has ten digits and -100000000 has nine and a sign. An overflowed Decimal has
    // an error text of its own.
    const struct {
        const char *why;
        QVariant amount;
        const char *error;
    } cases[] = {
        {"out of range", num(dec("12345678901")), "value out of range for EMP.amount"},
        {"one digit too many", num(dec("1000000000")), "value out of range for EMP.amount"},
        {"negative, a digit too many", num(dec("-100000000")), "value out of range for EMP.amount"},
        {"overflowed", num(Decimal::invalid()), "number overflowed for EMP.amount"},
        {"no number", QStringLiteral("abc"), "value out of range for EMP.amount"},
    };
    for (const auto &c : cases) {
        // The second pass gives the number as units and places and must fail with the same words.
        // An invalid Decimal and the text abc have no units to give, so both passes make the same
        // call for them.
        for (const bool asUnits : {false, true}) {
            ASSERT_TRUE(db->transaction());
            RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno", "amount"}));
            w.text(QStringLiteral("E1"));
            w.number(Decimal(1));
            ASSERT_TRUE(w.endRow());
            w.text(QStringLiteral("E2"));
            const bool number = c.amount.userType() == qMetaTypeId<Decimal>();
            if (number && asUnits && c.amount.value<Decimal>().isValid())
                w.number(c.amount.value<Decimal>().units(), c.amount.value<Decimal>().scale());
            else if (number)
                w.number(c.amount.value<Decimal>());
            else
                w.value(c.amount);
            // A bad value is reported by endRow, whichever call passed it, and the failure stays:
            // finish fails too, although E1 was accepted before it.
            EXPECT_FALSE(w.endRow()) << c.why;
            EXPECT_EQ(w.error(), QString::fromLatin1(c.error)) << c.why;
            EXPECT_FALSE(w.finish()) << c.why;
            db->rollback();
        }
    }
    ASSERT_TRUE(db->transaction());
    {
        RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno", "amount"}));
        w.text(QStringLiteral("E1"));
        EXPECT_FALSE(w.endRow());   // a value short
        EXPECT_TRUE(w.error().contains(QStringLiteral("1 values for 2 fields"))) << w.error().toStdString();
    }
    db->rollback();
    auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"EMP\""));
    ASSERT_TRUE(c);
    // E1 was accepted in the attempts of the loop, so a count of zero shows that the rollbacks
    // reached those rows too.
    EXPECT_EQ(c->value(0).toInt(), 0);

    // A statement the server refuses: the reader says why, the station too,
    // and the open transaction can only roll back.
    ASSERT_TRUE(db->transaction());
    {
        // The column passed only describes the expected result; the name in the SQL is what does
        // not exist. The error shows at the first next().
        RowReader r(*db, QStringLiteral("SELECT nosuchcolumn FROM \"EMP\""), {}, columnsOf({"salesno"}));
        EXPECT_FALSE(r.next());
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error().isEmpty());
        EXPECT_EQ(db->lastError(), r.error());
    }
    // commit must refuse on both back ends once a statement has failed, so work done only in part
    // is not kept.
    EXPECT_FALSE(db->commit());
}

TEST_P(RowStream, WritersReadersAndStatementsTakeTurnsOnTheConnection)
{
    // Two writers into one table, a reader and plain statements between their
    // rows: on PostgreSQL a chunk's COPY may still be at work on the server
    // when the next statement comes.
    // Rows to read: more than the reader's batches of 2,000.
    const int m = 4500;
    ASSERT_TRUE(db->transaction());
    {
        RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno"}));
        for (int i = 0; i < m; ++i) {
            w.text(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(w.endRow());
        }
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
    }
    ASSERT_TRUE(db->commit());
    // Four digits with leading zeros make text order the same as the order of writing, which the
    // reader's ORDER BY salesno relies on to match this list.
    QStringList expected;
    for (int i = 0; i < m; ++i)
        expected << QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
    // Chosen for the chunks of 10,000: a fills two and leaves 100 rows, b writes the even numbers,
    // 10,050, and so fills one and leaves 50.
    const int n = 20100;
    ASSERT_TRUE(db->transaction());
    RowWriter a(*db, QStringLiteral("EMP"), columnsOf({"salesno", "amount"}));
    RowWriter b(*db, QStringLiteral("EMP"), columnsOf({"salesno", "kind"}));
    std::optional<RowReader> r;
    QStringList read;
    auto count = [&](const char *prefix) {
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"EMP\" WHERE salesno LIKE ?"),
                                 {QString::fromLatin1(prefix) + u'%'});
        return c ? c->value(0).toInt() : -1;
    };
    for (int i = 0; i < n; ++i) {
        a.text(QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')));
        a.number(Decimal(i));
        ASSERT_TRUE(a.endRow()) << i << a.error().toStdString();
        if (i % 2 == 0) {
            b.text(QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')));
            b.integer(i % 5);
            ASSERT_TRUE(b.endRow()) << i << b.error().toStdString();
        }
        if (i == 9999) {
            // A chunk of a has just gone: a statement sees its rows.
            EXPECT_EQ(count("A"), 10000) << i;
            r.emplace(*db, QStringLiteral("SELECT salesno FROM \"EMP\" WHERE salesno LIKE 'R%' ORDER BY salesno"),
                      QVariantList{}, columnsOf({"salesno"}));
            ASSERT_TRUE(r->next());
            read << r->text(0);
        }
        // next() stands last because it moves the reader: it must run only on the turns whose row
        // is kept. From 10000 to 20090 that is 1,010 rows, 1,011 with the first, so 3,489 are
        // still unread when the writers finish.
        if (i > 9999 && i % 10 == 0 && r->next()) {
            // A row read now and then between the writes and statements.
            read << r->text(0);
            // At least, not exactly: rows of a after its first chunk may still be held by the
            // writer when the count is made.
            if (i % 1000 == 0)
                EXPECT_GE(count("A"), 10000) << i;
        }
    }
    ASSERT_TRUE(a.finish()) << a.error().toStdString();
    ASSERT_TRUE(b.finish()) << b.error().toStdString();
    // Drained before the commit, since a PostgreSQL cursor not declared WITH HOLD ends with its
    // transaction.
    while (r->next())
        read << r->text(0);
    EXPECT_TRUE(r->ok()) << r->error().toStdString();
    EXPECT_EQ(read, expected);
    ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
    EXPECT_EQ(count("A"), n);
    EXPECT_EQ(count("B"), n / 2);
    ASSERT_EQ(a.ids().size(), size_t(n));
    ASSERT_EQ(b.ids().size(), size_t(n / 2));
    // The ids of b were drawn in between, so those of a may have gaps. Each must still be the id
    // of its own row; five padded digits bring the rows back in writing order.
    RowReader stored(*db, QStringLiteral("SELECT \"_recno\" FROM \"EMP\" WHERE salesno LIKE 'A%' ORDER BY salesno"), {},
                     {Column::fromField({"_recno", FieldType::Numeric, 20, 0})});
    int i = 0;
    for (; stored.next(); ++i)
        ASSERT_EQ(stored.number(0), Decimal(a.ids()[size_t(i)])) << i;
    EXPECT_EQ(i, n);
}

TEST_P(RowStream, AChunkTheServerRefusesLaterFailsTheWriter)
{
    if (db->backend() != Backend::Postgres)
        GTEST_SKIP() << "the server's own refusal of a COPY";
    // The sequence set back: the ids drawn for the rows are taken already.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(db->insertRow(u"EMP", {{QStringLiteral("salesno"), QStringLiteral("R%1").arg(i)}}), 0);
    // Each attempt in a transaction of its own, which the refusal ends.
    auto attempt = [&](const std::function<void(RowWriter &)> &write) {
        // After setval to 1 the sequence next gives 2, which one of the three rows already has, so
        // the chunk meets a duplicate key.
        ASSERT_TRUE(db->exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"EMP\"', '_recno'), 1)")));
        ASSERT_TRUE(db->transaction());
        {
            RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno"}));
            write(w);
        }
        EXPECT_FALSE(db->commit());
        db->rollback();
    };
    // 10,000 rows fill one chunk exactly, and nothing after it asks for the server's answer.
    // endRow must therefore still succeed for the last row.
    auto fill = [](RowWriter &w, const char *prefix) {
        for (int i = 0; i < 10000; ++i) {
            w.text(QString::fromLatin1(prefix) + QString::number(i));
            ASSERT_TRUE(w.endRow()) << i;
        }
    };
    attempt([](RowWriter &w) {
        for (int i = 0; i < 10050; ++i) {
            w.text(QStringLiteral("A%1").arg(i));
            // The 50 rows after the chunk may or may not learn of the refusal, depending on how
            // soon the server answers. Either way finish has to report it.
            if (!w.endRow())
                break;
        }
        EXPECT_FALSE(w.finish());
        EXPECT_TRUE(w.error().contains(QStringLiteral("duplicate key"))) << w.error().toStdString();
    });
    // The refusal read by another statement before the writer ends: still the writer's failure.
    attempt([&](RowWriter &w) {
        fill(w, "B");
        // Its result is not looked at: this statement has to take in the COPY's answer first, and
        // the writer must still learn of the failure.
        db->query(QStringLiteral("SELECT 1"));
        EXPECT_FALSE(w.finish());
        EXPECT_TRUE(w.error().contains(QStringLiteral("duplicate key"))) << w.error().toStdString();
    });
    // A writer let go with its chunk still at work: the station goes on.
    attempt([&](RowWriter &w) { fill(w, "A"); });
    const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"EMP\""));
    ASSERT_TRUE(c) << db->lastError().toStdString();
    EXPECT_EQ(c->value(0).toInt(), 3);
}

TEST_P(RowStream, ACursorOverFreshTablesIsPlannedForAllItsRows)
{
    if (db->backend() != Backend::Postgres)
        GTEST_SKIP() << "the server's cursor plans";
    // Lines of the records a selection takes, as the pay export reads them,
    // over tables written and not yet analysed (as after an import or a run):
    // planned for its first rows, the semi join scans the records again for
    // every line.
    QSqlQuery q(db->sql());
    // Autovacuum is off for both tables, as it could analyse them in the background and give the
    // planner the statistics this test must do without.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE \"FRESH_LINE\" (k text NOT NULL, n serial PRIMARY KEY) "
                                      "WITH (autovacuum_enabled = off)")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE \"FRESH_REC\" (k text NOT NULL, d text NOT NULL, m text NOT NULL, "
                                      "n serial PRIMARY KEY) WITH (autovacuum_enabled = off)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"FRESH_LINE\" (k) SELECT 'E' || g FROM generate_series(1, 20000) g")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO \"FRESH_REC\" (k, d, m) "
                                      "SELECT 'E' || g, '20240115', '011301' FROM generate_series(1, 20000) g")));
    // All 20,000 records pass: 20240115 lies in the year, 011301 sorts between 0113 and 01131299,
    // and E1 to E20000 sort between E and E99999. The planner has no statistics to know this from,
    // while the final count depends on it.
    const QString sql = QStringLiteral("SELECT l.k FROM \"FRESH_LINE\" l WHERE l.k IN (SELECT r.k FROM \"FRESH_REC\" r "
                                       "WHERE r.d >= '20240101' AND r.d <= '20241231' AND %1 >= '0113' AND %1 <= '01131299' "
                                       "AND %2 >= 'E' AND %2 <= 'E99999') ORDER BY l.n")
                            .arg(db->plainOrder(QStringLiteral("r.m")), db->plainOrder(QStringLiteral("r.k")));
    ASSERT_TRUE(db->transaction());
    // The plan is asked for a cursor, since PostgreSQL plans one to give its first rows quickly
    // (cursor_tuple_fraction) where a plain SELECT is planned for the whole result. A plain
    // EXPLAIN could show a good plan that the reader does not get.
    ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN DECLARE plan_probe NO SCROLL CURSOR FOR ") + sql))
        << q.lastError().text().toStdString();
    QString plan;
    while (q.next())
        plan += q.value(0).toString() + u'\n';
    EXPECT_FALSE(plan.contains(QStringLiteral("Nested Loop"))) << plan.toStdString();
    Column k;
    k.name = QStringLiteral("k");
    k.width = 10;
    RowReader r(*db, sql, {}, {k});
    int rows = 0;
    while (r.next())
        ++rows;
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(rows, 20000);
    db->rollback();
}

TEST_P(RowStream, ReadsInTheStationsTransactionAndLetsGoMidway)
{
    ASSERT_TRUE(db->transaction());
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(db->insertRow(u"EMP", {{QStringLiteral("salesno"), QStringLiteral("T%1").arg(i)}}), 0);
    {
        // Not yet committed: the reader runs on the station's own connection.
        RowReader r(*db, QStringLiteral("SELECT \"salesno\" FROM \"EMP\" ORDER BY \"salesno\""), {}, columnsOf({"salesno"}));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.text(0), QStringLiteral("T0"));
        // Let go after the first row: the station goes on at once.
    }
    ASSERT_NE(db->insertRow(u"EMP", {{QStringLiteral("salesno"), QStringLiteral("T9")}}), 0) << db->lastError().toStdString();
    {
        // Let go past a first batch of rows, the next one asked for already.
        RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno"}));
        for (int i = 0; i < 2500; ++i) {
            w.text(QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(w.endRow());
        }
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
        RowReader r(*db, QStringLiteral("SELECT \"salesno\" FROM \"EMP\" WHERE salesno LIKE 'U%' ORDER BY \"salesno\""), {},
                    columnsOf({"salesno"}));
        // The last of 1,500 calls stands on U1499, counted from U0000; 1,000 rows are left unread
        // when the reader goes.
        for (int i = 0; i < 1500; ++i)
            ASSERT_TRUE(r.next()) << i;
        EXPECT_EQ(r.text(0), QStringLiteral("U1499"));
    }
    ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
    auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"EMP\""));
    ASSERT_TRUE(c);
    // 5 T rows, T9 and 2,500 U rows make 2,506, so neither dropped reader cost the transaction a
    // row.
    EXPECT_EQ(c->value(0).toInt(), 2506);
}

TEST_P(RowStream, StreamedReadsToTheEndInOrOutOfTheStationsTransaction)
{
    ASSERT_TRUE(db->transaction());
    {
        RowWriter w(*db, QStringLiteral("EMP"), columnsOf({"salesno"}));
        for (int i = 0; i < 4500; ++i) {
            w.text(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_TRUE(w.endRow());
        }
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
    }
    const QString sql = QStringLiteral("SELECT \"salesno\" FROM \"EMP\" WHERE salesno LIKE ? ORDER BY \"salesno\"");
    // Reads to the end in Streamed mode and hands back the count and the last text. The result is
    // ok(), so a read that breaks off is not taken for a short table.
    auto readAll = [&](int *n, QString *last) {
        RowReader r(*db, sql, {QStringLiteral("S%")}, columnsOf({"salesno"}), RowReader::Mode::Streamed);
        for (*n = 0; r.next(); ++*n)
            *last = r.text(0);
        return r.ok();
    };
    int n = 0;
    QString last;
    // Not yet committed: read on the station's own connection.
    ASSERT_TRUE(readAll(&n, &last)) << db->lastError().toStdString();
    EXPECT_EQ(n, 4500);
    EXPECT_EQ(last, QStringLiteral("S4499"));
    {
        // Let go midway: the rest is dropped, the transaction goes on.
        RowReader r(*db, sql, {QStringLiteral("S%")}, columnsOf({"salesno"}), RowReader::Mode::Streamed);
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.text(0), QStringLiteral("S0000"));
    }
    // Sorts after S4499, so the next full read must end on it and count 4,501.
    ASSERT_NE(db->insertRow(u"EMP", {{QStringLiteral("salesno"), QStringLiteral("S9999")}}), 0) << db->lastError().toStdString();
    ASSERT_TRUE(db->commit()) << db->lastError().toStdString();
    ASSERT_TRUE(readAll(&n, &last)) << db->lastError().toStdString();
    EXPECT_EQ(n, 4501);
    EXPECT_EQ(last, QStringLiteral("S9999"));
    for (const bool inTransaction : {false, true}) {
        // A statement of the station between the rows runs; the reader fails.
        if (inTransaction)
            ASSERT_TRUE(db->transaction());
        RowReader r(*db, sql, {QStringLiteral("S%")}, columnsOf({"salesno"}), RowReader::Mode::Streamed);
        ASSERT_TRUE(r.next());
        // On PostgreSQL the statement takes the connection from the streamed read: it gets its own
        // answer, and the rows not yet read are lost to the reader. SQLite steps its statements
        // independently, so there the reader goes on.
        const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"EMP\""));
        ASSERT_TRUE(c) << inTransaction << db->lastError().toStdString();
        EXPECT_EQ(c->value(0).toInt(), 4501) << inTransaction;
        if (db->backend() == Backend::Postgres) {
            EXPECT_FALSE(r.next()) << inTransaction;
            EXPECT_FALSE(r.ok()) << inTransaction;
        } else {
            // Starts at 1 for the row read before the count.
            int more = 1;
            while (r.next())
                ++more;
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(more, 4501);
        }
        // The reader's failure fails the transaction, as a statement's does.
        if (inTransaction)
            EXPECT_EQ(db->commit(), db->backend() != Backend::Postgres);
    }
    ASSERT_TRUE(readAll(&n, &last)) << db->lastError().toStdString();
    EXPECT_EQ(n, 4501);
}

QEVRA_BOTH_BACKENDS(RowStream);

} // namespace
