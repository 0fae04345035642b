#include "shell/homerules.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/families.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <algorithm>

namespace qevra::shell {

PositionSlots positionSlots(double T, double L)
{
    PositionSlots s{};
    s.top[0] = T + 0.25;
    s.left[0] = L + 0.5;
    s.top[1] = s.top[0] + 3;
    s.left[1] = s.left[0];
    s.top[2] = s.top[0] + 3;
    s.left[2] = s.left[0] + 27.25;
    s.top[3] = s.top[0] + 10;
    s.left[3] = s.left[0];
    return s;
}

void PositionSlots::applyTo(RunEnv &env) const
{
    env._xtop1 = top[0];
    env._xleft1 = left[0];
    env._xtop2 = top[1];
    env._xleft2 = left[1];
    env._xtop3 = top[2];
    env._xleft3 = left[2];
    env._xtop4 = top[3];
    env._xleft4 = left[3];
}

// ------------------------------------------------------------------ bulletin

std::vector<BulletinLine> bulletinLines(db::Database &db, const RunEnv &env)
{
    struct Notice {
        QDate date;
        int pkno;
        QString rem;
    };
    std::vector<Notice> notices;
    if (auto c = db.selectTable(u"CR_PUBMSG", {}, {{QStringLiteral("pubmark"), QStringLiteral("="), 1}})) {
        for (c->first(); !c->eof(); c->skip(1))
            notices.push_back({c->value(u"pubdate").toDate(), c->value(u"pkno").toInt(), c->text(u"pubrem")});
    }
    std::sort(notices.begin(), notices.end(), [](const Notice &a, const Notice &b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.pkno > b.pkno;
    });
    std::vector<BulletinLine> lines;
    for (const Notice &n : notices) {
        if (int(lines.size()) == kBulletinLines)
            break;
        lines.push_back({n.pkno, env.dateText(n.date) + u' ' + n.rem});
    }
    return lines;
}

QString bulletinMemo(db::Database &db, int pkno)
{
    auto c = db.selectTable(u"CR_PUBMSG", {}, {{QStringLiteral("pkno"), QStringLiteral("="), pkno}});
    if (!c)
        return {};
    QDate newest;
    QString memo;
    bool found = false;
    for (c->first(); !c->eof(); c->skip(1)) {
        const QDate d = c->value(u"pubdate").toDate();
        if (!found || d > newest) {
            newest = d;
            memo = c->text(u"pubmemo");
            found = true;
        }
    }
    return memo;
}

std::optional<QString> tickerNotice(db::Database &db, int order)
{
    auto c = db.selectTable(u"CR_PUBMSG", {},
                            {{QStringLiteral("runmark"), QStringLiteral("="), 1},
                             {QStringLiteral("runorder"), QStringLiteral("="), order}});
    if (!c || c->rowCount() == 0)
        return std::nullopt;
    c->first();
    return cp950::padRight(c->text(u"pubrem"), 50);
}

// ------------------------------------------------------------------ ticker

QString Ticker::doubleWidth(const QString &stored) { return cp950::toFullWidth(cp950::padRight(stored, 50)); }

TickerFrame Ticker::tick(const Fetch &fetch)
{
    TickerFrame frame;
    if (pscroget == 1) {
        pscroget = 0;
        const std::optional<QString> row = fetch ? fetch(pscroorder) : std::nullopt;
        if (!row) {
            pscroorder = 1;
            pscroget = 1;
            return frame;
        }
        pscromsg = *row;
        ++pscroorder;
    }
    const QString text = doubleWidth(pscromsg);
    const int n = int(text.size());
    frame.changed = true;
    ++pscrotime;
    if (pscroloop == 1) {
        frame.alignRight = true;
        frame.text = text.left(pscrotime);
        if (pscrotime >= n) {
            pscrotime = 0;
            pscroloop = 2;
        }
    } else {
        frame.alignRight = false;
        frame.text = text.mid(pscrotime - 1);
        if (pscrotime >= n) {
            pscrotime = 0;
            pscroloop = 1;
            pscroget = 1;
        }
    }
    return frame;
}

// ------------------------------------------------------------------ calendar, status

CalendarLeaf calendarLeaf(const QDate &date)
{
    static const char16_t *const kDays[] = {u"星 期 日", u"星 期 一", u"星 期 二", u"星 期 三",
                                            u"星 期 四", u"星 期 五", u"星 期 六"};
    CalendarLeaf leaf;
    leaf.day = QStringLiteral("%1").arg(date.day(), 2);
    leaf.yearMonth = QStringLiteral("%1 /%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
    const int dow = date.dayOfWeek() % 7;   // Sunday 0
    leaf.weekday = QString::fromUtf16(kDays[dow]);
    leaf.weekend = dow == 0 || dow == 6;
    return leaf;
}

StatusValues statusValues(const RunEnv &env, const QString &loginTime)
{
    StatusValues s;
    s.user = env._xnowuser.trimmed();
    s.time = loginTime;
    s.computer = QSysInfo::machineHostName();
    s.system = QSysInfo::prettyProductName();
    s.version = QStringLiteral("Ver ") + env._xverno;
    s.company = QString(env._xtitle).remove(u' ');
    return s;
}

// ------------------------------------------------------------------ launch, exit

StartDetached systemStarter()
{
    return [](const QString &program, const QString &folder) {
        return QProcess::startDetached(program, {}, folder);
    };
}

void launch(const LaunchSlot &slot, const StartDetached &start)
{
    const QString exe = slot.exe.trimmed(), path = slot.path.trimmed();
    if (exe.isEmpty() || path.isEmpty())
        return;
    const QFileInfo program(QDir(path).filePath(exe));
    if (!program.exists() || !program.isFile()) {
        msgbox(QStringLiteral("W路徑未設定或系統未安裝!"));
        return;
    }
    if (!start || !start(program.absoluteFilePath(), path))
        msgbox(QStringLiteral("W無法執行!"));
}

std::optional<ExitLog> exitLogLine(const RunEnv &env, const QString &runId)
{
    if (getNmark(env, u"", 104, 1) != u"1")
        return std::nullopt;
    return ExitLog{QStringLiteral("離開系統"), runId, QStringLiteral("fmenuv5")};
}

// ------------------------------------------------------------------ adjust

bool adjustMarker(const RunEnv &env)
{
    const QDir home(env.installation().home());
    for (const QString &f : home.entryList(QDir::Files))
        if (f.compare(QLatin1String("sysinit.set"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void adjustScript(const QString &scriptName, bool launcher)
{
    script::ScriptHost host(run().installation().path(QStringLiteral("prg")));
    const QString path = host.locate(scriptName);
    const QString shown = host.displayPath(scriptName);
    if (path.isEmpty()) {
        msgbox((launcher ? QStringLiteral("S欄位名稱及程式調整檔(") : QStringLiteral("S欄位名稱調整檔(")) + shown
               + QStringLiteral("),不存在"));
        return;
    }
    if (auto &edit = ui::CustomisationWindow::editFile())
        edit(path, nullptr);
    if (!launcher) {
        msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"));
        host.compileAndReport(scriptName);
        return;
    }
    msgbox(QStringLiteral("S按確定編譯程式") + shown);
    if (!host.compile(scriptName).ok)
        msgbox(QStringLiteral("W程式") + shown + QStringLiteral("編寫錯誤,請修正"));
}

} // namespace qevra::shell
