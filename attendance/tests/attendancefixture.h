#pragma once
// A store with the attendance tables on each back end, and short writers of
// employees, shifts and day lines.
#include "attendance/spooledrows.h"
#include "database/catalogue.h"
#include "database/tests/tablefixture.h"
#include "runtime/decimal.h"

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::attendance::test {

inline Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}
inline QVariant num(const char *text)
{
    return QVariant::fromValue(dec(text));
}

class AttendanceStore : public qevra::db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"SALES", "WKDITEM", "WITEM", "HOLIDAY", "TYM"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    void insert(db::Database &to, QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(to.insertRow(table, values), 0) << to.lastError().toStdString();
    }
    void insert(QStringView table, const QVariantMap &values) { insert(*db, table, values); }
    // A day line: the date and the fields given ("ot1h", "2.5", ...).
    void line(db::Database &to, const char *salesno, QDate day, const char *worktype,
              std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        QVariantMap m{{"salesno", salesno}, {"tradedate", day}, {"worktype", worktype}};
        for (const auto &[f, v] : fields)
            m.insert(QString::fromLatin1(f), num(v));
        insert(to, u"WKDITEM", m);
    }
    void line(const char *salesno, QDate day, const char *worktype,
              std::initializer_list<std::pair<const char *, const char *>> fields)
    {
        line(*db, salesno, day, worktype, fields);
    }
    Decimal salesValue(const char *salesno, const char *field)
    {
        auto c = db->selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), QString::fromLatin1(salesno)}});
        EXPECT_TRUE(c && c->rowCount() == 1) << salesno;
        return c && c->rowCount() ? c->value(QString::fromLatin1(field)).value<Decimal>() : Decimal(-12345);
    }
};

// A report's spooled rows read back, in order, into a cursor of their
// columns; none for a failed read.
inline std::optional<db::Cursor> cursorOf(const std::shared_ptr<SpooledRows> &rows)
{
    if (!rows || !rows->ok())
        return std::nullopt;
    db::Cursor c(rows->columns());
    for (int i = 0; i < rows->rowCount(); ++i) {
        db::Cursor::Row row;
        row.values = *rows->row(i);
        c.rows().push_back(std::move(row));
    }
    c.invalidate();
    c.first();
    return c;
}

} // namespace qevra::attendance::test
