#pragma once
// Table-layer tests on both back ends: a fresh store for each test, any
// number of stations on it, and a table of every field type.
//
//   class Pay : public qevra::db::test::Store {};
//   TEST_P(Pay, TwoStations) { makeTable(empTable()); Database *other = station(); ... }
//   QEVRA_BOTH_BACKENDS(Pay);
#include "database/catalogue.h"
#include "database/database.h"
#include "database/locks.h"
#include "runtime/decimal.h"
#include "testsupport/store.h"
#include "testsupport/testenv.h"
#include <QUuid>
#include <initializer_list>
#include <gtest/gtest.h>

namespace qevra::db::test {

// Columns `names`, each of `type`, `width` wide with `decimals` places.
inline void addColumns(QList<Column> &cols, std::initializer_list<const char *> names, FieldType type, int width,
                       int decimals = 0)
{
    for (const char *f : names) {
        Column c;
        c.name = QString::fromLatin1(f);
        c.type = type;
        c.width = width;
        c.decimals = decimals;
        cols << c;
    }
}

// EMP: one field of every type, with tags of the key forms.
inline TableDef empTable()
{
    auto col = [](const char *name, FieldType t, int w, int d = 0) { return Column::fromField({name, t, w, d}); };
    TableDef t;
    t.name = QStringLiteral("EMP");
    t.fields = {col("salesno", FieldType::Character, 10), col("name", FieldType::Character, 12),
                col("amount", FieldType::Numeric, 9, 0),  col("rate", FieldType::Numeric, 14, 4),
                col("birthday", FieldType::Date, 8),      col("active", FieldType::Logical, 1),
                col("kind", FieldType::Integer, 4),       col("remark", FieldType::Memo, 4),
                col("photo", FieldType::General, 4),      col("end", FieldType::Character, 4),
                col("line_no", FieldType::Numeric, 5, 1)};
    t.tags = {{QStringLiteral("empn"), QStringLiteral("salesno")},
              {QStringLiteral("empname"), QStringLiteral("name")},
              {QStringLiteral("emps"), QStringLiteral("salesno+end")},
              {QStringLiteral("empl"), QStringLiteral("salesno+STR(line_no,5,1)")},
              {QStringLiteral("empd"), QStringLiteral("birthday")},
              {QStringLiteral("empdt"), QStringLiteral("salesno+DTOC(birthday)")}};
    return t;
}

// A store on each back end; `db` is the first station. Tables made with
// makeTable are known to every station, including later ones.
class Store : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres)
            QEVRA_REQUIRE_POSTGRES();
        QString err;
        ASSERT_TRUE(m_store.create(GetParam(), GetParam() == Backend::Postgres ? QStringLiteral("t") : QStringLiteral("tl"), &err))
            << err.toStdString();
        db = m_store.stations().front().get();
    }
    void TearDown() override
    {
        db = nullptr;
        m_store.drop();
    }
    // Another station (program instance) on the same store.
    Database *station()
    {
        QString err;
        Database *s = m_store.station(&err);
        EXPECT_TRUE(s) << err.toStdString();
        if (s)
            for (const TableDef &d : m_defs)
                s->registerDef(d);
        return s;
    }
    void makeTable(const TableDef &def)
    {
        ASSERT_TRUE(db->createTable(def)) << db->lastError().toStdString();
        m_defs.append(def);
        for (auto &s : m_store.stations())
            s->registerDef(def);
    }
    const ConnectionSettings &settings() const { return m_store.settings(); }

    Database *db = nullptr;

private:
    qevra::test::TestStore m_store;
    QList<TableDef> m_defs;
};

// A store with EMP made on it; a fixture adds its own rows and tables in fill().
class EmpStore : public Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        if (HasFailure() || IsSkipped())
            return;
        makeTable(empTable());
        fill();
    }
    virtual void fill() {}
};

// A store with some of the catalogue's tables made before each test.
//
//   class Grades : public CatalogueStore {
//   protected:
//       Grades() : CatalogueStore({"LABOR", "HEALTH"}) {}
//   };
class CatalogueStore : public Store {
protected:
    explicit CatalogueStore(std::initializer_list<const char *> tables) : m_tables(tables) {}
    void SetUp() override
    {
        Store::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : m_tables)
            ASSERT_TRUE(db->createTable(*findTable(QString::fromLatin1(t)))) << t;
    }
    void insert(QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(db->insertRow(table, values), 0) << db->lastError().toStdString();
    }

private:
    QList<const char *> m_tables;
};

// Amounts as the tests write them.
inline Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
inline QVariant num(const Decimal &d) { return QVariant::fromValue(d); }

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return qevra::test::backendName(info.param);
}

#define QEVRA_BOTH_BACKENDS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
                             ::testing::Values(::qevra::db::Backend::Sqlite, ::qevra::db::Backend::Postgres), \
                             ::qevra::db::test::backendName)

} // namespace qevra::db::test
