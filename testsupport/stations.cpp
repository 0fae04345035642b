/*
 * Runs copies of this test program side by side and coordinates them through files in one shared
 * folder. run() gives the children their part in environment variables, which current() reads back
 * in the child. waitForGo() creates the child's ready file and polls for the go file, which the
 * parent creates once it has seen every ready file or its time is up. Exit codes decide success,
 * while lines() reads what write() appended.
 */
#include "testsupport/stations.h"
#include "testsupport/testenv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace qevra::test {

namespace {

// Set by run() and read by StationChild::current(). A non-empty kDir is what marks a process as a
// station, so an ordinary test run must not have it set.
const char *const kDir = "QEVRA_STATION_DIR";
const char *const kIndex = "QEVRA_STATION_INDEX";
const char *const kBackend = "QEVRA_STATION_BACKEND";
const char *const kTarget = "QEVRA_STATION_TARGET";

QString outputFile(const QString &dir, int i) { return dir + QStringLiteral("/station%1.txt").arg(i); }
QString readyFile(const QString &dir, int i) { return dir + QStringLiteral("/station%1.ready").arg(i); }
QString goFile(const QString &dir) { return dir + QStringLiteral("/go"); }

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

StationProcesses::StationProcesses(QString childTest, db::ConnectionSettings store)
    : m_test(std::move(childTest)), m_store(std::move(store))
{
}

bool StationProcesses::run(int count, int timeoutMs)
{
    // A new folder for each run keeps the go file of an earlier one from releasing these stations
    // before all have arrived.
    m_failure.clear();
    m_dir = freshDir(QStringLiteral("stations"));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        // Inheriting the environment also hands down the PostgreSQL connection string, which
        // current() needs because kTarget carries just the schema.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDir), m_dir);
        env.insert(QString::fromLatin1(kIndex), QString::number(i));
        const bool sqlite = m_store.backend == db::Backend::Sqlite;
        env.insert(QString::fromLatin1(kBackend), sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg"));
        env.insert(QString::fromLatin1(kTarget), sqlite ? m_store.sqlitePath : m_store.schema);
        for (auto it = m_env.begin(); it != m_env.end(); ++it)
            env.insert(it.key(), it.value());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + m_test});
        children.push_back(std::move(p));
    }
    // One limit covers both start-up and work: of 240000 ms, stations that take 100000 ms to get
    // ready leave 140000 ms to finish.
    QDeadlineTimer deadline(timeoutMs);
    // What the stations print is read as it comes, so that none blocks on a full pipe.
    std::vector<QByteArray> output(static_cast<size_t>(count));
    auto drain = [&] {
        for (int i = 0; i < count; ++i)
            output[size_t(i)] += children[size_t(i)]->readAll();
    };
    auto allReady = [&] {
        for (int i = 0; i < count; ++i)
            if (!QFile::exists(readyFile(m_dir, i)))
                return false;
        return true;
    };
    while (!allReady() && !deadline.hasExpired()) {
        drain();
        QThread::msleep(5);
    }
    if (!allReady())
        m_failure = QStringLiteral("a station did not get ready\n");
    touch(goFile(m_dir)); // released even when one is missing, so that the others end
    auto running = [&] {
        for (const auto &p : children)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running() && !deadline.hasExpired()) {
        // No event loop runs here, so waitForFinished() is what lets QProcess notice an exit and
        // take in output; 5 ms keeps one busy station from holding up the others.
        for (const auto &p : children)
            if (p->state() != QProcess::NotRunning)
                p->waitForFinished(5);
        drain();
    }
    for (int i = 0; i < count; ++i) {
        QProcess &p = *children[size_t(i)];
        QString failed;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            failed = QStringLiteral("station %1 ran out of time").arg(i);
        } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            failed = QStringLiteral("station %1 failed (exit code %2)").arg(i).arg(p.exitCode());
        }
        output[size_t(i)] += p.readAll();
        // Output of passing stations is dropped. A failed one adds its last 4000 characters, and
        // any text in m_failure makes run() return false.
        if (!failed.isEmpty())
            m_failure += failed + QStringLiteral(":\n") + QString::fromUtf8(output[size_t(i)]).right(4000) + u'\n';
    }
    return m_failure.isEmpty();
}

QStringList StationProcesses::lines(int i) const
{
    QFile f(outputFile(m_dir, i));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::optional<StationChild> StationChild::current()
{
    const QString dir = qEnvironmentVariable(kDir);
    if (dir.isEmpty())
        return std::nullopt;
    StationChild c;
    c.m_dir = dir;
    c.m_index = qEnvironmentVariableIntValue(kIndex);
    const QString target = qEnvironmentVariable(kTarget);
    c.m_settings = qEnvironmentVariable(kBackend) == u"sqlite"
                       ? db::ConnectionSettings::sqlite(target)
                       : db::ConnectionSettings::postgresql(postgresConnection(), target);
    return c;
}

std::unique_ptr<db::Database> StationChild::open(QString *error) const { return db::Database::open(m_settings, error); }

bool StationChild::waitForGo(int timeoutMs) const
{
    // The parent holds back the go file for this one, so work meant to overlap belongs after this
    // call.
    if (!touch(readyFile(m_dir, m_index)))
        return false;
    QDeadlineTimer wait(timeoutMs);
    while (!QFile::exists(goFile(m_dir))) {
        if (wait.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

void StationChild::write(const QString &line) const
{
    // Closed after each line, so earlier lines stay readable if the station is killed. A newline
    // inside `line` comes back from lines() as two entries.
    QFile f(outputFile(m_dir, m_index));
    if (f.open(QIODevice::Append))
        f.write(line.toUtf8() + '\n');
}

} // namespace qevra::test
