#pragma once
// Other stations as separate processes: copies of the running test program,
// each running one test of its own on the same store, released together so
// that their work really overlaps.
//
//   // the parent test
//   qevra::test::StationProcesses run(u"DocNoStation.Draw"_s, settings());
//   run.setEnv(u"DRAWS"_s, u"500"_s);
//   ASSERT_TRUE(run.run(2)) << run.failure().toStdString();
//   QStringList first = run.lines(0);
//
//   // the station's part: skipped unless started as a station
//   TEST(DocNoStation, Draw)
//   {
//       auto me = qevra::test::StationChild::current();
//       if (!me)
//           GTEST_SKIP() << "runs only as a station";
//       auto db = me->open();
//       ASSERT_TRUE(db);
//       me->waitForGo();             // ready; waits for the others
//       me->write(...);              // one line of output
//   }
#include "database/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qevra::test {

class StationProcesses {
public:
    StationProcesses(QString childTest, db::ConnectionSettings store);
    // An environment variable every station gets (read with StationChild::env).
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    // Starts `count` stations, waits until each has opened the store, lets
    // them go together and waits for them to end. False when one did not get
    // ready, failed or ran out of time (failure() says which).
    bool run(int count, int timeoutMs = 240000);
    // What station `i` wrote, one entry a line.
    QStringList lines(int i) const;
    const QString &failure() const { return m_failure; }

private:
    QString m_test;
    db::ConnectionSettings m_store;
    QHash<QString, QString> m_env;
    QString m_dir;
    QString m_failure;
};

class StationChild {
public:
    // This process's part as a station; nullopt in an ordinary test run.
    static std::optional<StationChild> current();
    int index() const { return m_index; }
    const db::ConnectionSettings &settings() const { return m_settings; }
    // A connection to the store (nullptr on failure, the reason in *error).
    std::unique_ptr<db::Database> open(QString *error = nullptr) const;
    QString env(const QString &name) const { return qEnvironmentVariable(name.toUtf8().constData()); }
    // Says this station is ready and waits until every station is.
    bool waitForGo(int timeoutMs = 120000) const;
    // Appends one line to this station's output.
    void write(const QString &line) const;

private:
    int m_index = 0;
    QString m_dir;
    db::ConnectionSettings m_settings;
};

} // namespace qevra::test
