#include "shell/login.h"

#include "database/database.h"
#include "database/oplog.h"
#include "database/password.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace qevra::shell {

LoginCheck::LoginCheck(db::Database &database, RunEnv &env) : m_db(database), m_env(env) {}

QString LoginCheck::userCode(QStringView typed)
{
    return cp950::padRight(typed.trimmed(), 20);
}

bool LoginCheck::rightsPair(QStringView funno, int *pad, int *row)
{
    if (funno.size() < 5)
        return false;
    auto number = [](QStringView two, int *out) {
        auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        if (!digit(two[0]) || !digit(two[1]))
            return false;
        *out = (two[0].unicode() - u'0') * 10 + (two[1].unicode() - u'0');
        return true;
    };
    int p = 0, r = 0;
    if (!number(funno.mid(0, 2), &p) || !number(funno.mid(3, 2), &r))
        return false;
    if (p < 1 || p > RunEnv::kPads || r < 1 || r > RunEnv::kRows)
        return false;
    *pad = p;
    *row = r;
    return true;
}

int LoginCheck::waitAfter(int refusals)
{
    if (refusals <= 2)
        return 0;
    return 1000 << std::min(refusals - 3, 3);
}

LoginCheck::Result LoginCheck::refuse(Result why)
{
    ++m_refusals;
    if (const int ms = waitAfter(m_refusals); ms > 0 && delay)
        delay(ms);
    switch (why) {
    case Result::UnknownUser:
    case Result::WrongPassword:
        // one text for both, so that a refusal does not tell which user ids exist
        msgbox(QStringLiteral("W密碼不符,請重新輸入"));
        break;
    case Result::NoRights:
        msgbox(QStringLiteral("W使用等級未建立,請洽系統管理員"));
        break;
    default:
        break;
    }
    return why;
}

LoginCheck::Result LoginCheck::enter(QStringView typedUser, QStringView typedPassword)
{
    const QString code = userCode(typedUser);
    const QString key = cp950::trimRight(code);
    auto failed = [this] {
        msgbox(QStringLiteral("W使用者資料無法讀取:") + m_db.lastError());
        return Result::Failed;
    };

    std::optional<db::Cursor> users = m_db.selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), key}});
    if (!users)
        return failed();
    const QString typed = db::normalisedPassword(typedPassword);
    // The match is exact, letter case included.
    if (!users->locate([&](const db::Cursor &c) { return c.text(u"logno") == key; })) {
        db::spendPasswordCheck(typed, hashIterations);
        return refuse(Result::UnknownUser);
    }
    const QString stored = users->text(u"logid");
    bool legacy = false;
    switch (db::storedPasswordKind(stored)) {
    case db::StoredPassword::Hash:
        if (!db::verifyPassword(typed, stored))
            return refuse(Result::WrongPassword);
        break;
    case db::StoredPassword::Legacy:
        // A row of an earlier version that the start has not yet replaced:
        // accepted once, then it holds the salted hash.
        db::spendPasswordCheck(typed, hashIterations);
        legacy = db::matchesLegacyPassword(typed, stored);
        if (!legacy)
            return refuse(Result::WrongPassword);
        break;
    case db::StoredPassword::Damaged:
        db::spendPasswordCheck(typed, hashIterations);
        logDamagedPassword(m_db, m_env, key);
        return refuse(Result::WrongPassword);
    }
    const qint64 userRow = users->recno();

    std::optional<db::Cursor> items = m_db.selectTable(u"USERITEM", {}, {{QStringLiteral("logno"), QStringLiteral("="), key}});
    if (!items)
        return failed();
    bool any = false;
    for (items->first(); !items->eof(); items->skip())
        any = any || items->text(u"logno") == key;
    if (!any)
        return refuse(Result::NoRights);

    // Before any right is loaded, so that a failure leaves the rights as they were.
    if (legacy || db::passwordNeedsRehash(stored, hashIterations)) {
        if (!m_db.updateRow(u"USERMARK", userRow, {{QStringLiteral("logid"), db::hashPassword(typed, hashIterations)}}))
            return failed();
    }
    // Loaded into a copy: a row that cannot be placed leaves the rights as
    // they were and accepts no one.
    RightsArray rights = m_env._xur;
    for (items->first(); !items->eof(); items->skip()) {
        if (items->text(u"logno") != key)
            continue;
        int pad = 0, row = 0;
        if (rightsPair(items->text(u"funno"), &pad, &row)
            && !rights.set(pad, row, cp950::padRight(items->text(u"usright"), 10))) {
            msgbox(QStringLiteral("W使用者權限資料讀取失敗"), QStringLiteral("WThe user's rights could not be read"));
            return Result::Failed;
        }
    }
    m_env._xur = std::move(rights);
    m_env._xnowuser = code;
    m_refusals = 0;
    return Result::Accepted;
}

void LoginCheck::logDamagedPassword(db::Database &database, const RunEnv &env, QStringView user)
{
    qWarning("login: the stored password of user %s cannot be read; every password is refused",
             qPrintable(user.toString()));
    db::LogContext who = db::LogContext::fromRun(env);
    who.enabled = true;   // a matter for the administrator, whatever the logging setting
    db::insertlog(database, who, QStringLiteral("系統登入處理"), cp950::left(user, 20), QStringLiteral("getpass"),
                  QStringLiteral("0"), {}, {}, u"DBF",
                  QStringLiteral("使用者密碼存放格式無法辨識,一律拒絕登入,請重設密碼 / "
                                 "stored password cannot be read, every login refused: reset it"));
}

int LoginCheck::upgradeStoredPasswords(db::Database &database, const RunEnv &env, int iterations, QString *error)
{
    auto failed = [&] {
        if (error)
            *error = database.lastError();
        return -1;
    };
    std::optional<db::Cursor> users = database.selectTable(u"USERMARK");
    if (!users)
        return failed();
    struct Pending {
        qint64 recno;
        QString logno;
        QString stored;
        std::future<QString> hash;
    };
    std::vector<Pending> pending;
    for (users->first(); !users->eof(); users->skip()) {
        const QString stored = users->text(u"logid");
        switch (db::storedPasswordKind(stored)) {
        case db::StoredPassword::Legacy:
            pending.push_back({users->recno(), users->text(u"logno"), stored, {}});
            break;
        case db::StoredPassword::Damaged:
            logDamagedPassword(database, env, cp950::trimRight(users->text(u"logno")));
            break;
        case db::StoredPassword::Hash:
            break;
        }
    }
    if (pending.empty())
        return 0;
    // Each hash is costly by design: they are made side by side.
    const unsigned lanes = std::max(1u, std::thread::hardware_concurrency());
    for (size_t first = 0; first < pending.size(); first += lanes) {
        const size_t last = std::min(pending.size(), first + lanes);
        for (size_t i = first; i < last; ++i)
            pending[i].hash = std::async(std::launch::async, [stored = pending[i].stored, iterations] {
                return db::upgradeStoredPassword(stored, iterations);
            });
        for (size_t i = first; i < last; ++i)
            pending[i].hash.wait();
    }
    // A password changed meanwhile (the users window of another station)
    // is the newer one: a row is replaced only while it holds what was read.
    if (!database.transaction())
        return failed();
    int changed = 0;
    for (Pending &p : pending) {
        std::optional<db::Cursor> now =
            database.selectTable(u"USERMARK", {}, {{QStringLiteral("logno"), QStringLiteral("="), p.logno}});
        const bool same = now && now->locate([&](const db::Cursor &c) { return c.recno() == p.recno; })
                          && now->text(u"logid") == p.stored;
        if (!now || (same && !database.updateRow(u"USERMARK", p.recno, {{QStringLiteral("logid"), p.hash.get()}}))) {
            const int r = failed();
            database.rollback();
            return r;
        }
        changed += same;
    }
    if (!database.commit())
        return failed();
    return changed;
}

} // namespace qevra::shell
