#pragma once
// The service console: single flag positions, named text values, the
// temporary folder, the page-range choice of printing and a connection test
// to the server back end. Run by the start instead of the application when
// the marker file sysinit.exe exists; its window is ui/kvtoolwindow.h:
//
//   env.serviceConsole = [](RunEnv &e) { ui::kvtool(e); };
//
// Typed commands of the old platform's interpreter are not offered.
#include <QString>
#include <QStringList>
#include <functional>

namespace qevra {
class RunEnv;
}

namespace qevra::db {

class Database;

// The rules of the console, without a window.
class ServiceConsole {
public:
    // Tests whether a server accepts a login; the password is used only for
    // the attempt.
    using ConnectionTester = std::function<bool(const QString &server, const QString &database,
                                                const QString &user, const QString &password)>;

    explicit ServiceConsole(RunEnv &env, Database *log = nullptr);

    static const QStringList &optionLabels(bool english);
    QString title() const;
    QString footer() const;

    // Keys "1".."9" and "A": the flag strings "", "2".."9", "0". The current
    // character at a position (1-400), and the change; saves the store and
    // says "參數設定完成". False for another key or position.
    static QString flagId(QChar key);
    QString flagAt(QChar key, int position) const;
    bool setFlag(QChar key, int position, QChar c);

    // A named text value of the run ("" for unknown, not text, or secret).
    bool isEditableValue(const QString &name) const;
    QString valueOf(const QString &name) const;
    bool setValue(const QString &name, const QString &value);

    QString tempPath() const;
    bool setTempPath(const QString &path);

    bool choosePages();

    // Shows the status and the result box; sets _xconnectionid (1, or -1).
    bool testConnection(const QString &server, const QString &database, const QString &user,
                        const QString &password);
    void setConnectionTester(ConnectionTester tester) { m_tester = std::move(tester); }

    // Tests the login to a PostgreSQL server ("host" or "host:port").
    static bool testPostgres(const QString &server, const QString &database, const QString &user,
                             const QString &password);

private:
    bool save();
    void logChange(const QString &what, const QString &before, const QString &after);
    void info(const QString &chinese, const QString &english);

    RunEnv &m_env;
    Database *m_log;
    ConnectionTester m_tester;
};

} // namespace qevra::db
