#pragma once
// Shared pieces of the class-library tests: a run environment with settings,
// scripted message boxes, recorded keyboard layouts, and a store on each back
// end with tables and views from the catalogue.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/keyboardlayout.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qevra::ui::test {

class RecordingLayouts : public KeyboardLayouts {
public:
    std::vector<Layout> calls;
    void activate(Layout layout, QWidget *) override { calls.push_back(layout); }
};

// Settings, boxes and layouts for one test; windows registered by the test
// stand in for the registered ones until its end; a window registered twice
// fails the test.
class UiEnv {
public:
    UiEnv() : previousDuplicateHandler(WindowRegistry::instance().setDuplicateHandler([](const QString &name) {
                  ADD_FAILURE() << "window " << name.toStdString() << " registered twice";
              }))
    {
        setKeyboardLayouts(&layouts);
    }
    ~UiEnv()
    {
        WindowRegistry::instance().setDuplicateHandler(previousDuplicateHandler);
        setKeyboardLayouts(nullptr);
        for (auto it = registered.rbegin(); it != registered.rend(); ++it)
            WindowRegistry::instance().replaceWindow(it->first, std::move(it->second));
        windowServices() = {};
        setEnglishMode(false);
    }
    void flag(int pos, const char *text) { setNmark(env, u"", pos, QString::fromLatin1(text)); }
    void flag0(int pos, const char *text) { setNmark(env, u"0", pos, QString::fromLatin1(text)); }
    void registerWindow(const QString &name, WindowRegistry::Factory f)
    {
        registered.emplace_back(name, WindowRegistry::instance().replaceWindow(name, std::move(f)));
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &s : boxes.shown())
            out << s.message;
        return out;
    }

    WindowRegistry::DuplicateHandler previousDuplicateHandler;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    RecordingLayouts layouts;
    // Stand-ins of the test and the windows they replaced, restored at the end.
    std::vector<std::pair<QString, WindowRegistry::Factory>> registered;
};

// A fake modal window: answers `answer` as soon as it opens and records the
// arguments it was given.
class AnsweringWindow : public StdForms {
public:
    AnsweringWindow(QString answer, QVariantList *seen) : StdForms(QStringLiteral("answer")), m_answer(std::move(answer)), m_seen(seen) {}

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        if (m_seen)
            *m_seen = args.values;
        pkeyvalue = m_answer;
        release();
    }

private:
    QString m_answer;
    QVariantList *m_seen;
};

inline WindowRegistry::Factory answering(const QString &answer, QVariantList *seen = nullptr)
{
    return [answer, seen](const OpenRequest &) { return new AnsweringWindow(answer, seen); };
}

// A store on each back end: SQLite in a fresh folder or a PostgreSQL schema
// of its own, dropped afterwards.
class StoreTest : public ::testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            m_schema = QStringLiteral("ui_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            m_settings = db::ConnectionSettings::postgresql(qevra::test::postgresConnection(), m_schema);
        } else {
            m_settings = db::ConnectionSettings::sqlite(qevra::test::freshDir(QStringLiteral("ui")) + QStringLiteral("/zq.db"));
        }
        db = station();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        m_stations.clear();
        db = nullptr;
        if (!m_schema.isEmpty()) {
            QString err;
            auto admin = db::Database::open(db::ConnectionSettings::postgresql(qevra::test::postgresConnection()), &err);
            if (admin)
                admin->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db::Database::quote(m_schema)));
        }
    }
    db::Database *station()
    {
        QString err;
        auto s = db::Database::open(m_settings, &err);
        EXPECT_TRUE(s) << err.toStdString();
        if (!s)
            return nullptr;
        m_stations.push_back(std::move(s));
        return m_stations.back().get();
    }
    void tables(std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            const db::TableSpec *t = db::findTable(QString::fromLatin1(n));
            ASSERT_TRUE(t) << n;
            ASSERT_TRUE(db->createTable(*t)) << db->lastError().toStdString();
        }
    }
    void views(std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            const db::ViewSpec *v = db::findView(QString::fromLatin1(n));
            ASSERT_TRUE(v) << n;
            ASSERT_TRUE(db->createView(*v)) << db->lastError().toStdString();
        }
    }
    void insert(const char *table, const QVariantMap &values)
    {
        ASSERT_GT(db->insertRow(QString::fromLatin1(table), values), 0) << db->lastError().toStdString();
    }

    db::Database *db = nullptr;

private:
    db::ConnectionSettings m_settings;
    QString m_schema;
    std::vector<std::unique_ptr<db::Database>> m_stations;
};

inline std::string backendName(const ::testing::TestParamInfo<db::Backend> &info)
{
    return info.param == db::Backend::Sqlite ? "Sqlite" : "Postgres";
}

#define QEVRA_UI_BOTH_BACKENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                           \
                             ::testing::Values(::qevra::db::Backend::Sqlite, ::qevra::db::Backend::Postgres), \
                             ::qevra::ui::test::backendName)

} // namespace qevra::ui::test
