// Multi-row inserts and updates: chunks within the back end's limit, every
// field type through the typed VALUES list, row ids in order, all or nothing;
// and the buffered save's batches keeping its contract.
#include "database/multirow.h"
#include "database/tablesave.h"
#include "runtime/decimal.h"
#include "testsupport/tablefixture.h"

#include <QSqlQuery>

#include <cmath>

using namespace qevra;
using namespace qevra::db;
using qevra::db::test::dec;
using qevra::db::test::num;

namespace {

// The tests write through insertRows, updateRows or saveAll and then read EMP back with a new
// cursor, so they compare what the database holds and not what a call reports. fields() and row()
// belong together: value n of a row is for field n.
class MultiRow : public qevra::db::test::EmpStore {
protected:
    // salesno -> "name|amount|rate|birthday|active|kind|remark" as stored.
    QMap<QString, QString> stored()
    {
        // Keyed by salesno, so rows that share one collapse into a single entry. A size check
        // therefore counts different salesno values, and a test that stores the same one twice has
        // to read by row id.
        QMap<QString, QString> out;
        auto c = db->selectTable(u"EMP", u"empn");
        if (!c) {
            // ASSERT macros work only in functions that return void, so the failure is recorded
            // and an empty map returned.
            ADD_FAILURE() << db->lastError().toStdString();
            return out;
        }
        // The amount is written with no decimals and the rate with four, so 1.23456 comes out as
        // 1.2346. An invalid date gives an empty text, which shows as two bars side by side.
        for (c->first(); !c->eof(); c->skip())
            out.insert(c->text(u"salesno"),
                       QStringList{c->text(u"name"), c->value(u"amount").value<Decimal>().toString(0),
                                   c->value(u"rate").value<Decimal>().toString(4),
                                   c->value(u"birthday").toDate().toString(Qt::ISODate),
                                   c->value(u"active").toBool() ? QStringLiteral("T") : QStringLiteral("F"),
                                   QString::number(c->value(u"kind").toInt()), c->text(u"remark")}
                           .join(u'|'));
        return out;
    }
    qint64 recnoOf(const QString &salesno)
    {
        auto c = db->selectTable(u"EMP", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
        // 0 stands for a failed query as well as for no such row. The comma expression moves to
        // the first row before its id is read.
        return c && c->rowCount() ? (c->first(), c->recno()) : 0;
    }
    static const QStringList &fields()
    {
        static const QStringList f{"salesno", "name", "amount", "rate", "birthday", "active", "kind", "remark"};
        return f;
    }
    static QVariantList row(int i)
    {
        // Row 7 is E0007, 王7, 1007, 1.23456, 8 January 2026, false, 7. Padding salesno with zeros
        // makes the text order equal the number order, so a cursor sorted by empn has row i at
        // position i; the buffered save test relies on this.
        return {QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("王%1").arg(i), num(Decimal(1000 + i)),
                num(dec("1.23456")), QDate(2026, 1, 1).addDays(i), i % 2 == 0, i, QStringLiteral("備註")};
    }
};

TEST(MultiRowChunks, StayWithinEveryBackEndsLimit)
{
    // The quotient is rounded down: 1000 values at 13 a row give 76 rows, or 988 values. A row
    // wider than the limit still gives 1, since a row cannot be split over statements.
    const struct {
        Backend backend;
        int perRow, rows;
    } cases[] = {
        {Backend::Sqlite, 3, 333},  {Backend::Sqlite, 13, 76},   {Backend::Sqlite, 500, 2}, {Backend::Sqlite, 1500, 1},
        {Backend::Postgres, 3, 5333}, {Backend::Postgres, 2, 8000}, {Backend::Postgres, 70000, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rowsPerStatement(c.backend, c.perRow), c.rows) << c.perRow;
        // Rows of 1500 and 70000 values exceed the limit even alone, so the product is checked
        // only where one row fits.
        if (c.perRow <= parameterLimit(c.backend)) {
            EXPECT_LE(rowsPerStatement(c.backend, c.perRow) * c.perRow, parameterLimit(c.backend));
        }
    }
}

// The back end takes a statement of as many values as its limit says.
TEST_P(MultiRow, TheLimitHolds)
{
    // Asks the real back end instead of trusting the constant: one statement with n rows of a
    // single parameter each, so that the number of bound values is exactly n. A limit set too high
    // fails here and not in a large save.
    const int n = parameterLimit(db->backend());
    QVariantList values;
    for (int i = 0; i < n; ++i)
        values << i;
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TEMPORARY TABLE limits (a INTEGER)")));
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO limits (a) VALUES %1").arg(QStringList(n, QStringLiteral("(?)")).join(u',')),
                         values))
        << db->lastError().toStdString();
    auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM limits"));
    ASSERT_TRUE(c);
    c->first();
    // Counting the rows confirms that the statement stored all its values.
    EXPECT_EQ(c->value(0).toInt(), n);
}

TEST_P(MultiRow, InsertsInChunksWithTheRowIdsInOrder)
{
    // Over several statements on SQLite (1,000 values a statement: 125 rows of 8).
    std::vector<QVariantList> rows;
    // 300 rows of 8 values make 2400, which SQLite takes as 125, 125 and 50 rows; PostgreSQL's
    // limit holds them all in one statement.
    for (int i = 0; i < 300; ++i)
        rows.push_back(row(i));
    // Sets the counters to zero, so that the checks below count this insert alone.
    db->resetStatements();
    std::vector<qint64> ids;
    ASSERT_TRUE(insertRows(*db, u"EMP", fields(), rows, &ids)) << db->lastError().toStdString();
    const qint64 chunks = qint64(std::ceil(300.0 / rowsPerStatement(db->backend(), 8)));
    EXPECT_EQ(db->statements().insert, chunks);
    // The expected count above comes from rowsPerStatement itself; the fixed 3 makes sure that the
    // test really crosses chunk borders on SQLite.
    if (db->backend() == Backend::Sqlite)
        EXPECT_EQ(chunks, 3);
    ASSERT_EQ(ids.size(), rows.size());
    // The rows on both sides of the borders: 124 ends the first chunk, 125 starts the second and
    // 250 the third. An id out of place there would mean that the lists of two chunks were joined
    // wrongly.
    for (int i : {0, 124, 125, 250, 299})
        EXPECT_EQ(ids[size_t(i)], recnoOf(row(i)[0].toString())) << i;
    const auto all = stored();
    ASSERT_EQ(all.size(), 300);
    // Each type as written: the number at its scale, the date, the logical, the integer.
    EXPECT_EQ(all.value(QStringLiteral("E0007")), QStringLiteral("王7|1007|1.2346|2026-01-08|F|7|備註"));
    // Day 94 after 1 January 2026 is 5 April, and an even number is stored as true.
    EXPECT_EQ(all.value(QStringLiteral("E0094")), QStringLiteral("王94|1094|1.2346|2026-04-05|T|94|備註"));

    // Text cut to its width in CP950 bytes, as every write does.
    ASSERT_TRUE(insertRows(*db, u"EMP", {"salesno", "name"}, {{QStringLiteral("W1"), QStringLiteral("一二三四五六七")}}));
    EXPECT_TRUE(stored().value(QStringLiteral("W1")).startsWith(QStringLiteral("一二三四五六|")));
}

TEST_P(MultiRow, StoresWhatASingleRowInsertStores)
{
    // Each row once through insertRow and once in a multi-row insert: the same
    // value of the same type in every column, whichever way the values were bound.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");   // a surrogate pair
    // A high surrogate without its partner is not valid UTF-16 and has no proper UTF-8 form.
    // Whatever it turns into on the way to the database, both kinds of insert have to turn it into
    // the same.
    const QString lone = QString(QChar(0xD800)) + u'a';
    // Values where two ways of binding could part: numbers that must be rounded to their scale,
    // negative ones near zero, an invalid date and one before the year 1000, null and empty text
    // and bytes, trailing blanks, and quotes, braces, backslashes and the word NULL, which have a
    // meaning of their own in PostgreSQL array text.
    const struct {
        QString name;
        QVariant amount, rate;
        QDate birthday;
        bool active;
        int kind;
        QString remark;
        QByteArray photo;
        QVariant lineNo;
    } cases[] = {
        {QStringLiteral("Ann"), num(Decimal(0)), num(dec("1.23456")), QDate(2026, 1, 8), true, 7, QStringLiteral("ok"),
         QByteArray("\x00\x01\xff", 3), num(dec("12.3"))},
        {QStringLiteral("王小明"), num(Decimal(-5)), num(dec("-0.00004")), QDate(), false, -3,
         QStringLiteral("很長的備註").repeated(40), QByteArray(), num(dec("-0.05"))},
        {face + QStringLiteral("x"), num(dec("123456789")), num(dec("0.5")), QDate(999, 12, 31), true, 0, face, QByteArray(""),
         num(dec("999.9"))},
        {QString(), num(dec("-0.4")), num(dec("99999.0001")), QDate(2000, 2, 29), false, 1, QString(), QByteArray("x"),
         num(Decimal(0))},
        {QStringLiteral("ab  "), num(dec("7.5")), num(dec("-3.14159")), QDate(1000, 1, 1), true, 2, lone, QByteArray("y"),
         num(dec("0.04"))},
        {QStringLiteral("a\"b\\c"), num(Decimal(1)), num(Decimal(2)), QDate(2026, 12, 31), false, 3,
         QStringLiteral("{x,\"y\"} NULL \\\\"), QByteArray("\\\"", 2), num(Decimal(3))},
    };
    const QStringList names{"salesno", "name", "amount", "rate", "birthday", "active", "kind", "remark", "photo", "line_no"};
    std::vector<QVariantList> rows;
    std::vector<qint64> single;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        // The order must be that of `names`, as the map below and the multi-row insert both pair
        // values and fields by position.
        const QVariantList v{QStringLiteral("S%1").arg(i), c.name,   c.amount, c.rate,  c.birthday,
                             c.active,                     c.kind,   c.remark, c.photo, c.lineNo};
        rows.push_back(v);
        QVariantMap m;
        for (qsizetype f = 0; f < names.size(); ++f)
            m.insert(names[f], v[f]);
        // The first copy of the row. The multi-row insert below stores the same salesno again,
        // which is why the two are told apart by row id from here on.
        single.push_back(db->insertRow(u"EMP", m));
        ASSERT_NE(single.back(), 0) << db->lastError().toStdString();
    }
    std::vector<qint64> multi;
    ASSERT_TRUE(insertRows(*db, u"EMP", names, rows, &multi)) << db->lastError().toStdString();
    ASSERT_EQ(multi.size(), rows.size());
    QStringList quoted;
    for (const QString &n : names)
        quoted << Database::quote(n);
    // Reads with a plain query and not a cursor, so the driver's own values are compared before
    // any conversion by field type. A failed query or a missing row gives an empty list, which the
    // size assertions below catch.
    auto raw = [&](qint64 recno) {
        QSqlQuery q(db->sql());
        q.prepare(QStringLiteral("SELECT %1 FROM \"EMP\" WHERE \"_recno\" = ?").arg(quoted.join(u',')));
        q.addBindValue(recno);
        QVariantList out;
        if (q.exec() && q.next())
            for (qsizetype f = 0; f < names.size(); ++f)
                out << q.value(int(f));
        return out;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantList a = raw(single[i]), b = raw(multi[i]);
        ASSERT_EQ(a.size(), names.size()) << i;
        ASSERT_EQ(b.size(), names.size()) << i;
        for (qsizetype f = 0; f < names.size(); ++f) {
            // The type is compared as well because QVariant finds numbers of different types
            // equal: an int 1 equals a 64-bit 1, and a difference in storage would go unseen.
            EXPECT_EQ(a[f].typeId(), b[f].typeId()) << i << ' ' << names[f].toStdString();
            EXPECT_EQ(a[f], b[f]) << i << ' ' << names[f].toStdString() << ": " << a[f].toString().toStdString()
                                  << " / " << b[f].toString().toStdString();
        }
    }
}

TEST_P(MultiRow, BoundNumbersAndDatesAreTheirTexts)
{
    // The bound text of a number is Decimal::toString at the field's scale; a
    // date's is yyyyMMdd, whatever its year.
    Column n = Column::fromField({"n", FieldType::Numeric, 20, 0});
    for (const char *v : {"0", "-0.4", "0.5", "-0.5", "7", "-7", "123456789012345678", "0.00005", "1.23456", "-99.99995",
                          "12.3", "0.1", "100"})
        for (int scale : {0, 1, 2, 4, 5, 9}) {
            // One column serves for all scales; only its number of decimals changes, and the
            // binding must follow it.
            n.decimals = scale;
            QVariant out;
            db->bindValue(n, num(dec(v)), &out);
            // The expected text is made by toString itself, so this checks that the two agree and
            // not how rounding works: with 1.23456 at scale 4 both have to give 1.2346.
            EXPECT_EQ(out.toString(), dec(v).toString(scale)) << v << " at " << scale;
        }
    const Column d = Column::fromField({"d", FieldType::Date, 8, 0});
    // Years of fewer than four digits must keep their zeros, as in 09990304 for 4 March 999, or
    // the stored texts would no longer sort by date.
    for (const QDate &day : {QDate(2026, 1, 8), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 3, 4), QDate(10000, 1, 1),
                             QDate(1, 1, 1), QDate()}) {
        QVariant out;
        db->bindValue(d, day, &out);
        EXPECT_EQ(out.toString(), day.isValid() ? day.toString(QStringLiteral("yyyyMMdd")) : QString()) << day.toString().toStdString();
        // An invalid date has to bind an empty text and not a null one, which Qt would send as SQL
        // NULL. The comparison above cannot tell the two apart, since a null QString equals an
        // empty one.
        EXPECT_FALSE(out.toString().isNull());
    }
}

TEST_P(MultiRow, AValueOutOfRangeWritesNothing)
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < 70; ++i)
        rows.push_back(row(i));
    // Position 2 is `amount` in fields(). The number has 11 digits where the field takes 9.
    rows[65][2] = num(dec("12345678901"));   // N(9,0), past the first chunks
    EXPECT_FALSE(insertRows(*db, u"EMP", fields(), rows));
    // The message names table and field, so the user can find the value among many rows.
    EXPECT_TRUE(db->lastError().contains(QStringLiteral("EMP.amount"))) << db->lastError().toStdString();
    EXPECT_TRUE(stored().isEmpty());
    // With no transaction of the caller's, the failed call must not leave one open behind it.
    EXPECT_FALSE(db->inTransaction());

    // In the caller's transaction the caller decides.
    ASSERT_TRUE(db->transaction());
    EXPECT_TRUE(insertRows(*db, u"EMP", fields(), {row(1)}));
    // The row id is looked up inside the transaction, where the row inserted just above is already
    // visible.
    EXPECT_FALSE(updateRows(*db, u"EMP", {"amount"}, {{recnoOf(QStringLiteral("E0001")), {num(dec("12345678901"))}}}));
    // A failed call neither commits nor rolls back what the caller began. The valid row is still
    // pending here and goes only with the caller's own rollback.
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_TRUE(stored().isEmpty());
    // An unknown field name is refused too, and not skipped.
    EXPECT_FALSE(insertRows(*db, u"EMP", {"nosuchfield"}, {{1}}));
}

TEST_P(MultiRow, UpdatesByRowIdEveryTypeLastValueWins)
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back(row(i));
    std::vector<qint64> ids;
    ASSERT_TRUE(insertRows(*db, u"EMP", fields(), rows, &ids));
    std::vector<RowUpdate> changes;
    // Changes the 30 even rows and leaves the odd ones alone, so that a statement reaching too
    // many rows shows at E0059.
    for (int i = 0; i < 60; i += 2)
        changes.push_back({ids[size_t(i)], {QStringLiteral("新%1").arg(i), num(Decimal(i * 10)), num(dec("0.5")),
                                             QDate(2027, 2, 3), false, -i, QStringLiteral("改")}});
    // A second change for row 0 in the same call: the later values must win, although one UPDATE
    // from a list holding the same id twice would not say which applies.
    changes.push_back({ids[0], {QStringLiteral("最後"), num(Decimal(7)), num(dec("2")), QDate(), true, 1, QString()}});
    changes.push_back({999999, {QStringLiteral("無"), num(Decimal(1)), num(dec("1")), QDate(), true, 1, QString()}});
    db->resetStatements();
    qint64 changed = 0;
    ASSERT_TRUE(updateRows(*db, u"EMP", {"name", "amount", "rate", "birthday", "active", "kind", "remark"}, changes, &changed))
        << db->lastError().toStdString();
    EXPECT_EQ(changed, 30);   // the missing row id is skipped, the repeated one counted once
    // 32 changes in at most 4 statements, where single updates would need one each.
    EXPECT_LE(db->statements().update, 4);
    const auto all = stored();
    // The third change of fortune for this row does not exist: the invalid date leaves nothing
    // between its bars, and the null remark nothing after the last one.
    EXPECT_EQ(all.value(QStringLiteral("E0000")), QStringLiteral("最後|7|2.0000||T|1|"));
    EXPECT_EQ(all.value(QStringLiteral("E0058")), QStringLiteral("新58|580|0.5000|2027-02-03|F|-58|改"));
    EXPECT_EQ(all.value(QStringLiteral("E0059")), QStringLiteral("王59|1059|1.2346|2026-03-01|F|59|備註"));

    // Bytes as well.
    const QByteArray picture("\x89PNG\0\x01'\\", 8);
    ASSERT_TRUE(updateRows(*db, u"EMP", {"photo"}, {{ids[1], {picture}}, {ids[2], {picture}}})) << db->lastError().toStdString();
    auto c = db->selectTable(u"EMP", {}, {{QStringLiteral("salesno"), QStringLiteral("="), QStringLiteral("E0002")}});
    ASSERT_TRUE(c && c->rowCount() == 1);
    c->first();
    EXPECT_EQ(c->value(u"photo").toByteArray(), picture);
}

// The buffered save: runs of added rows and of forced changes of the same
// fields go in few statements; the contract stays (row ids accepted, one
// result per cursor, a deleted row refuses the forced write of its cursor).
TEST_P(MultiRow, BufferedSaveBatchesAndKeepsItsContract)
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back(row(i));
    ASSERT_TRUE(insertRows(*db, u"EMP", fields(), rows));
    auto c = db->selectTable(u"EMP", u"empn");
    ASSERT_TRUE(c);
    // From here on edits, deletions and added rows stay in the cursor until saveAll writes them.
    c->buffering = Buffering::Table;
    // Changes of two field sets, interleaved with a delete, then added rows.
    for (int i = 0; i < 40; ++i) {
        // Positions equal the row numbers: 0 to 19 get a new amount, 20 is deleted, and 21 to 39
        // get a new name.
        c->goTo(i);
        if (i < 20)
            c->setValue(u"amount", num(Decimal(5)));
        else if (i == 20)
            c->markDeleted();
        else
            c->setValue(u"name", QStringLiteral("乙"));
    }
    for (int i = 0; i < 25; ++i) {
        c->appendBlank();
        c->setValue(u"salesno", QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
        c->setValue(u"amount", num(Decimal(i)));
    }
    db->resetStatements();
    ASSERT_TRUE(saveAll(*db, {&*c}, WriteMode::Forced)[0]) << db->lastError().toStdString();
    // One statement for each of the two field sets, although the deleted row lies between them.
    EXPECT_LE(db->statements().update, 2);
    EXPECT_LE(db->statements().insert, db->backend() == Backend::Sqlite ? 3 : 1);
    EXPECT_EQ(db->statements().del, 1);
    auto all = stored();
    // 50 rows less the deleted one plus 25 added.
    EXPECT_EQ(all.size(), 74);
    EXPECT_TRUE(all.value(QStringLiteral("E0003")).startsWith(QStringLiteral("王3|5|")));
    EXPECT_FALSE(all.contains(QStringLiteral("E0020")));
    // The amount is still 1030: a batch writes only the fields that were changed, so one field set
    // does not touch the other's columns.
    EXPECT_TRUE(all.value(QStringLiteral("E0030")).startsWith(QStringLiteral("乙|1030|")));
    EXPECT_TRUE(all.value(QStringLiteral("N24")).startsWith(QStringLiteral("|24|")));

    // The added rows took their row ids: a second save lands on them.
    for (c->first(); !c->eof(); c->skip())
        if (c->text(u"salesno").startsWith(u'N'))
            c->setValue(u"kind", 3);
    ASSERT_TRUE(saveAll(*db, {&*c}, WriteMode::Forced)[0]) << db->lastError().toStdString();
    all = stored();
    EXPECT_TRUE(all.value(QStringLiteral("N00")).endsWith(QStringLiteral("|3|")));
    EXPECT_TRUE(all.value(QStringLiteral("N24")).endsWith(QStringLiteral("|3|")));
    EXPECT_TRUE(all.value(QStringLiteral("E0000")).endsWith(QStringLiteral("|0|備註")));

    // Another station deletes one row of a forced batch: that cursor fails,
    // the other cursor is still attempted, nothing is written, edits stay.
    for (c->first(); !c->eof(); c->skip())
        c->setValue(u"amount", num(Decimal(77)));
    auto second = db->selectTable(u"EMP", u"empn");
    ASSERT_TRUE(second);
    second->buffering = Buffering::Table;
    second->first();
    // A valid change in a cursor of its own, to show what becomes of it when the other cursor
    // fails.
    second->setValue(u"remark", QStringLiteral("另"));
    // Goes through another connection, so the cursor `c` still holds E0010 and its pending change.
    ASSERT_TRUE(station()->exec(QStringLiteral("DELETE FROM \"EMP\" WHERE \"salesno\" = 'E0010'")));
    const std::vector<bool> ok = saveAll(*db, {&*second, &*c}, WriteMode::Forced);
    // True says only that this cursor's own writes went through. Since the other one failed,
    // nothing was kept, as the missing remark shows below; a caller has to look at all results
    // before it takes any of them as saved.
    EXPECT_TRUE(ok[0]);
    EXPECT_FALSE(ok[1]);
    EXPECT_TRUE(db->lastError().contains(QStringLiteral("deleted by another user"))) << db->lastError().toStdString();
    EXPECT_FALSE(stored().value(QStringLiteral("E0000")).contains(QStringLiteral("|77|")));
    EXPECT_FALSE(stored().value(QStringLiteral("E0000")).contains(QStringLiteral("另")));
    c->first();
    // The edit is still in the buffer, so the user can try the save again without typing it anew.
    EXPECT_EQ(c->value(u"amount").value<Decimal>(), Decimal(77));
}

// MultiRowChunks is a plain TEST outside this instantiation: it runs once and needs no database,
// as it only computes.
QEVRA_BOTH_BACKENDS(MultiRow);

} // namespace
