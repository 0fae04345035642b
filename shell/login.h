#pragma once
#include "database/password.h"
// The checks of the login window getpass, without the window:
//
//   LoginCheck check(db, env);           // env: the run, its _xur and _xnowuser
//   check.delay = [](int ms) { ... };    // waits after repeated refusals
//   LoginCheck::Result r = check.enter(userBox, passwordBox);
//   if (r == LoginCheck::Result::Accepted) ...   // rights loaded, user set
//
// A refusal shows its message (msgbox) and changes nothing; the window keeps
// its boxes and puts the focus back in the user-id box. An unknown user id
// costs the same digest work as a wrong password; a stored value that starts
// like a hash but cannot be read refuses every password and is named in the
// operation log.
#include <QString>
#include <QStringView>

#include <functional>

namespace qevra {
class RunEnv;
namespace db {
class Database;
}
} // namespace qevra

namespace qevra::shell {

class LoginCheck {
public:
    enum class Result { Accepted, UnknownUser, WrongPassword, NoRights, Failed };

    LoginCheck(db::Database &database, RunEnv &env);

    // "進入系統": checks the typed user id and password.
    Result enter(QStringView typedUser, QStringView typedPassword);

    // The start's step for passwords kept as typed by an earlier version:
    // each becomes the salted hash at once (not only at its user's next
    // login); a damaged stored value is named in the operation log. Returns
    // the number of rows changed, -1 when USERMARK could not be read or
    // written (error set; nothing is changed then).
    static int upgradeStoredPasswords(db::Database &database, const RunEnv &env,
                                      int iterations = db::kPasswordIterations, QString *error = nullptr);
    // The operation-log line for a user whose stored password cannot be read.
    static void logDamagedPassword(db::Database &database, const RunEnv &env, QStringView user);

    // The user id as looked up: trimmed, then cut or blank-filled to 20.
    static QString userCode(QStringView typed);
    // The pad and row of a funno "PP?RR"; false when it names no element.
    static bool rightsPair(QStringView funno, int *pad, int *row);

    // Called with the pause before a refusal is reported, once refusals
    // follow each other (waitAfter()); empty: no pause.
    std::function<void(int milliseconds)> delay;
    // Cost of the hash stored when a login replaces an older stored form.
    int hashIterations = db::kPasswordIterations;
    // Pause after the n-th refusal in a row: none for the first two, then
    // 1, 2, 4 and 8 seconds, then 8 seconds each.
    static int waitAfter(int refusals);
    int refusals() const { return m_refusals; }

private:
    Result refuse(Result why);

    db::Database &m_db;
    RunEnv &m_env;
    int m_refusals = 0;
};

} // namespace qevra::shell
