#include "database/kvtool.h"

#include "database/database.h"
#include "database/oplog.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QUuid>

namespace qevra::db {

namespace {

const QString kFlagPrefix = QStringLiteral("_xsysmark");

// Values of the run the console never shows or changes.
bool isSecret(const QString &name)
{
    return name.compare(QLatin1String("_xnowpwd"), Qt::CaseInsensitive) == 0;
}

} // namespace

ServiceConsole::ServiceConsole(RunEnv &env, Database *log) : m_env(env), m_log(log), m_tester(&testPostgres) {}

const QStringList &ServiceConsole::optionLabels(bool english)
{
    static const QStringList chinese = {
        QStringLiteral("[1].設定參數"),  QStringLiteral("[2].設定參數2"), QStringLiteral("[3].設定參數3"),
        QStringLiteral("[4].設定參數4"), QStringLiteral("[5].設定參數5"), QStringLiteral("[6].設定參數6"),
        QStringLiteral("[7].設定參數7"), QStringLiteral("[8].設定參數8"), QStringLiteral("[9].設定參數9"),
        QStringLiteral("[A].設定參數0"), QStringLiteral("[B].設定變數"),  QStringLiteral("[D].管理端設定"),
        QStringLiteral("[E].工作站端設定"), QStringLiteral("[G].暫存路徑"), QStringLiteral("[J ].Sql通道測試"),
        QStringLiteral("[K].選擇頁數"),  QStringLiteral("[0 ].結束作業"),
    };
    static const QStringList englishLabels = {
        QStringLiteral("[1].set param"),  QStringLiteral("[2].set param2"), QStringLiteral("[3].set param3"),
        QStringLiteral("[4].set param4"), QStringLiteral("[5].set param5"), QStringLiteral("[6].set param6"),
        QStringLiteral("[7].set param7"), QStringLiteral("[8].set param8"), QStringLiteral("[9].set param9"),
        QStringLiteral("[A].set param0"), QStringLiteral("[B].set var"),    QStringLiteral("[D].Manage set"),
        QStringLiteral("[E].clinet set"), QStringLiteral("[G].temp path"),  QStringLiteral("[J].Sql conn test"),
        QStringLiteral("[K].Select page"), QStringLiteral("[0].quit"),
    };
    return english ? englishLabels : chinese;
}

QString ServiceConsole::title() const
{
    return englishMode() ? QStringLiteral("Parameter settings management system")
                         : QStringLiteral("參數設定管理系統");
}

QString ServiceConsole::footer() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = now.date().toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    return englishMode() ? QStringLiteral("System date:") + date + QStringLiteral("   time:") + time
                         : QStringLiteral("系統日期:") + date + QStringLiteral("   時間:") + time;
}

QString ServiceConsole::flagId(QChar key)
{
    const QChar k = key.toUpper();
    if (k == u'1')
        return QStringLiteral("");
    if (k >= u'2' && k <= u'9')
        return QString(k);
    if (k == u'A')
        return QStringLiteral("0");
    return QStringLiteral("?");
}

QString ServiceConsole::flagAt(QChar key, int position) const
{
    const QString id = flagId(key);
    if (id == u"?" || position < 1 || position > 400)
        return {};
    return getNmark(m_env, id, position, 1);
}

bool ServiceConsole::setFlag(QChar key, int position, QChar c)
{
    const QString id = flagId(key);
    if (id == u"?" || position < 1 || position > 400)
        return false;
    const QString before = getNmark(m_env, id, position, 1);
    if (!setNmark(m_env, id, position, QString(c)))
        return false;
    save();
    logChange(kFlagPrefix + id + u' ' + QString::number(position), before, QString(c));
    // this box is Chinese in both modes, its title included
    messageBoxes()->show(u'S', QStringLiteral("訊息視窗"), QStringLiteral("參數設定完成"), button::Ok);
    return true;
}

bool ServiceConsole::isEditableValue(const QString &name) const
{
    const QString n = name.trimmed();
    if (n.isEmpty() || isSecret(n))
        return false;
    return m_env.value(n).typeId() == QMetaType::QString;
}

QString ServiceConsole::valueOf(const QString &name) const
{
    return isEditableValue(name) ? m_env.value(name.trimmed()).toString() : QString();
}

bool ServiceConsole::setValue(const QString &name, const QString &value)
{
    if (!isEditableValue(name))
        return false;
    const QString n = name.trimmed();
    const QString before = m_env.value(n).toString();
    if (!m_env.setValue(n, value.trimmed()))
        return false;
    save();
    logChange(n, before, value.trimmed());
    info(QStringLiteral("變數設定完成"), QStringLiteral("Completion variable set"));
    return true;
}

QString ServiceConsole::tempPath() const { return m_env._xtemppath; }

bool ServiceConsole::setTempPath(const QString &path)
{
    QString p = path.trimmed();
    if (!p.endsWith(u'\\'))
        p += u'\\';
    const QString before = m_env._xtemppath;
    m_env._xtemppath = p;
    save();
    logChange(QStringLiteral("_xtemppath"), before, p);
    info(QStringLiteral("暫存檔路徑設定完成"), QStringLiteral("Temp file path set complete"));
    return true;
}

bool ServiceConsole::choosePages()
{
    const QString before = getNmark(m_env, u"", 78, 1);
    setNmark(m_env, u"", 78, u"1");
    save();
    logChange(kFlagPrefix + QStringLiteral(" 78"), before, QStringLiteral("1"));
    info(QStringLiteral("頁數選擇設定完成"), QStringLiteral("Pages to select settings to complete"));
    return true;
}

bool ServiceConsole::testConnection(const QString &server, const QString &database,
                                    const QString &user, const QString &password)
{
    msgbox(QStringLiteral("C連結登入SQL SERVER 中..........."),
           QStringLiteral("CConnect SQL SERVER............"));
    const bool ok = m_tester && m_tester(server.trimmed(), database.trimmed(), user.trimmed(), password.trimmed());
    m_env._xconnectionid = ok ? 1 : -1;
    if (ok)
        info(QStringLiteral("通道測試成功"), QStringLiteral("Connection test is successful"));
    else
        info(QStringLiteral("通道無法建立,測試失敗"),
             QStringLiteral("connection can not be established,Test fails"));
    return ok;
}

bool ServiceConsole::testPostgres(const QString &server, const QString &database,
                                  const QString &user, const QString &password)
{
    const QString name = QStringLiteral("kvtool-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QString host = server;
        const qsizetype colon = host.lastIndexOf(u':');
        if (colon > 0) {
            db.setPort(host.mid(colon + 1).toInt());
            host = host.left(colon);
        }
        db.setHostName(host);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ServiceConsole::save()
{
    return m_env.saveStore(RunEnv::Writer::SettingsWindow);
}

void ServiceConsole::logChange(const QString &what, const QString &before, const QString &after)
{
    if (!m_log)
        return;
    LogContext who = LogContext::fromRun(m_env);
    who.enabled = true; // the console's changes are always recorded
    const QString remark = what + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
    insertlog(*m_log, who, QStringLiteral("參數設定管理系統"), cp950::left(what, 20),
              QStringLiteral("kvtool"), {}, {}, {}, u"DBF", remark);
}

void ServiceConsole::info(const QString &chinese, const QString &english)
{
    msgbox(u'S' + chinese, u'S' + english);
}

} // namespace qevra::db
