#include "shell/login.h"

#include "database/database.h"
#include "database/password.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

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
        msgbox(QStringLiteral("W密碼不符,請重新輸入"));
        break;
    case Result::WrongPassword:
        msgbox(QStringLiteral("W密碼不符;請重新輸入"));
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
    // The match is exact, letter case included.
    if (!users->locate([&](const db::Cursor &c) { return c.text(u"logno") == key; }))
        return refuse(Result::UnknownUser);
    const QString stored = users->text(u"logid");
    const QString typed = db::normalisedPassword(typedPassword);
    // Rows of earlier versions keep the password as typed; they are accepted
    // once and then hold the salted hash, as do hashes of a lower cost.
    const bool legacy = db::matchesLegacyPassword(typed, stored);
    if (!legacy && !db::verifyPassword(typed, stored))
        return refuse(Result::WrongPassword);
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
    for (items->first(); !items->eof(); items->skip()) {
        if (items->text(u"logno") != key)
            continue;
        int pad = 0, row = 0;
        if (rightsPair(items->text(u"funno"), &pad, &row))
            m_env._xur.set(pad, row, cp950::padRight(items->text(u"usright"), 10));
    }
    m_env._xnowuser = code;
    m_refusals = 0;
    return Result::Accepted;
}

} // namespace qevra::shell
