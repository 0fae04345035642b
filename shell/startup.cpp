/*
 * Takes the program from its stored settings to the running event loop and down again, and creates
 * the database when there is none. run() keeps the order: settings, system check, globals, data,
 * structure, version, menu, login, home window, loop. What belongs to other parts comes in as
 * StartupSteps callbacks; an empty one is skipped or replaced by a default. RunEnv and the shell
 * globals carry the state between the stages. prepareDatabase and generateDatabase stand outside
 * the class, and both inspect first and build only when the database is Missing.
 */
#include "shell/startup.h"

#include "runtime/configstore.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "shell/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace qevra::shell {

// True means there is a database to work with, found or just made. created may be null; it is
// cleared first, so an early return leaves it false. An Unreadable database is reported and never
// taken for a missing one, which would build over existing data.
bool prepareDatabase(const db::ConnectionSettings &settings, const db::DisplayStatus &status, bool *created,
                     const db::FillDatabase &fill)
{
    if (created)
        *created = false;
    QString error;
    switch (db::inspectDatabase(settings, &error)) {
    case db::DatabaseState::Present:
        return true;
    case db::DatabaseState::Unreadable:
        qWarning("qevra: %s", qPrintable(error));
        msgbox(QStringLiteral("W資料庫無法讀取,未作任何變更:\n") + error,
               QStringLiteral("WThe database cannot be read; nothing was changed:\n") + error);
        return false;
    case db::DatabaseState::Missing:
        break;
    }
    if (db::createIfMissing(settings, status, &error, created, fill))
        return true;
    qWarning("qevra: %s", qPrintable(error));
    msgbox(QStringLiteral("W資料庫無法建立:\n") + error, QStringLiteral("WThe database cannot be created:\n") + error);
    return false;
}

// message must not be null, since each failure writes to it. Refused means nothing was touched;
// Failed means that building or recording the version went wrong.
GenerateOutcome generateDatabase(RunEnv &env, const db::ConnectionSettings &settings, const db::DisplayStatus &status,
                                 QString *message, const db::FillDatabase &fill)
{
    QString error;
    // The place named in the refusal: the full path of an SQLite file or the PostgreSQL schema,
    // where an empty schema name is shown as public.
    const QString place = settings.backend == db::Backend::Sqlite
                              ? QDir::toNativeSeparators(QFileInfo(settings.sqlitePath).absoluteFilePath())
                              : QStringLiteral("PostgreSQL schema %1").arg(settings.schema.isEmpty() ? QStringLiteral("public")
                                                                                                   : settings.schema);
    switch (db::inspectDatabase(settings, &error)) {
    case db::DatabaseState::Present:
        *message = QStringLiteral("%1 已有資料庫,--generate 不會取代它,資料未變更。要以本版的結構保留資料,請啟動本系統,"
                                  "於「系統資料索引」執行「結構更新」(先複製至 bak);要另建空白資料庫,請先將該資料庫移往他處。\n"
                                  "%1 holds a database already; --generate does not replace it and nothing was changed. "
                                  "To bring it to this version's structure keeping its rows, start the program and run the "
                                  "structure update of the maintenance window (系統資料索引; it first copies the database "
                                  "into bak); to build an empty database, move that one elsewhere first.")
                       .arg(place);
        return GenerateOutcome::Refused;
    case db::DatabaseState::Unreadable:
        *message = QStringLiteral("資料庫無法讀取,未作任何變更:%1\nThe database cannot be read; nothing was changed: %1")
                       .arg(error);
        return GenerateOutcome::Refused;
    case db::DatabaseState::Missing:
        break;
    }
    if (!db::_index(settings, status, &error, fill)) {
        *message = error;
        return GenerateOutcome::Failed;
    }
    // What a fresh start records: its store (the defaults when there is
    // none) with the program's version. Not where the service console's
    // marker waits for the next start.
    if (QFileInfo::exists(env.installation().path(QStringLiteral("sysinit.exe"))))
        return GenerateOutcome::Built;
    // Init(1) comes before the change is saved, and Init(0) follows before the result is tested,
    // so a failed save takes the same way down.
    env.Init(1);
    StoreChanges c;
    // With the current version recorded, the next start finds no upgrade due for a database that
    // has just been built.
    c.setValue(u"_xoldverno", QString::fromUtf16(StartupOrder::kVersion));
    const bool stamped = env.saveChanges(c, RunEnv::Writer::Program, &error);
    env.Init(0);
    if (!stamped) {
        *message = QStringLiteral("版本無法記錄於系統設定檔:%1\nThe version cannot be recorded in the store: %1").arg(error);
        return GenerateOutcome::Failed;
    }
    return GenerateOutcome::Built;
}

StartupOrder::StartupOrder(RunEnv &env, WindowHost &host, StartupSteps steps)
    : m_env(env), m_host(host), m_steps(std::move(steps))
{
}

// This compares text, not numbers: a text that sorts after the limit is refused and an equal one
// passes.
bool StartupOrder::osRefused(const QString &osText)
{
    return osText.trimmed().toUpper().compare(QString::fromUtf16(kOsLimit)) > 0;
}

// The minor is padded to two digits so that 2 sorts before 10 as text. For example, "winnt" with
// "10.0.19045" gives "WINDOWS 10.00", and "linux" with "6.1-18-amd64" gives "LINUX 6.01". A
// missing minor counts as 0.
QString StartupOrder::osTextOf(const QString &kernelType, const QString &kernelVersion)
{
    QString name = kernelType.trimmed().toUpper();
    if (name == u"WINNT" || name.startsWith(u"WINDOWS"))
        name = QStringLiteral("WINDOWS");
    const QStringList parts = kernelVersion.trimmed().split(u'.');
    const int major = parts.value(0).toInt();
    // A minor like "1-18-amd64" counts by its leading digits.
    static const QRegularExpression digits(QStringLiteral("^\\d+"));
    const int minor = digits.match(parts.value(1)).captured().toInt();
    return QStringLiteral("%1 %2.%3").arg(name).arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

QString StartupOrder::platformOsText()
{
    return osTextOf(QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString StartupOrder::companyName(const RunEnv &env)
{
    // Works on a copy, so the title in env keeps its spaces; inner spaces go too, and "A B Co"
    // becomes "ABCo".
    QString company = env._xtitle;
    return company.remove(u' ');
}

QString StartupOrder::caption(const RunEnv &env)
{
    return QStringLiteral("人事薪資管理系統 公司名稱:") + companyName(env) + QStringLiteral("   軟體版本:")
           + QStringLiteral("版序_") + env._xverno;
}

void StartupOrder::fixPathList(RunEnv &env)
{
    // A trimmed list of 11 characters or fewer is replaced by the default; one of 12 is kept.
    if (env._xsyspath.trimmed().size() <= 11)
        env._xsyspath = QString::fromUtf16(kDefaultPathList);
}

// The folder sits at the root of the drive that holds the installation: a home of D:/app gives
// D:/kvtools, and where the only root is / it is /kvtools. Case is ignored because drive letters
// may be written either way.
QString StartupOrder::toolsFolder(const RunEnv &env)
{
    const QString home = QDir(env.installation().home()).absolutePath();
    QString root = QDir::rootPath();
    for (const QFileInfo &drive : QDir::drives())
        if (home.startsWith(drive.absoluteFilePath(), Qt::CaseInsensitive))
            root = drive.absoluteFilePath();
    return QDir(root).filePath(QStringLiteral("kvtools"));
}

// Qt tries search folders in order, so a file in the tools folders wins over one of the same name
// in the path list. Entries of the list are taken relative to the home folder: " forms\a ; ;pics"
// adds home/forms/a and home/pics, and the blank entry is dropped.
QStringList StartupOrder::searchPath(const RunEnv &env, const QString &toolsFolder)
{
    const QDir tools(toolsFolder);
    QStringList out;
    for (const char *sub : {"dll", "jpg", "prg", "tools", "classlib", "previewer"})
        out << QDir::cleanPath(tools.filePath(QString::fromLatin1(sub)));
    static const QRegularExpression sep(QStringLiteral("[;,]"));
    const QDir home(env.installation().home());
    for (QString folder : env._xsyspath.split(sep, Qt::SkipEmptyParts)) {
        folder = folder.trimmed().replace(u'\\', u'/');
        if (!folder.isEmpty())
            out << QDir::cleanPath(home.absoluteFilePath(folder));
    }
    return out;
}

// Any difference counts, so a recorded version newer than the program's also makes an upgrade due.
bool StartupOrder::upgradeDue(const RunEnv &env)
{
    return !cp950::exactEquals(env._xoldverno, env._xverno);
}

// True means the start goes on, which includes a failed recording of the version; false comes only
// when the user does not confirm.
bool StartupOrder::versionCheck()
{
    if (getNmark(m_env, u"", 24, 1) == u"!" || !upgradeDue(m_env))
        return true;
    // Goes through the callback when there is one, otherwise straight to the store, so both uses
    // below record the version in the same way.
    auto stamp = [this](QString *error) {
        StoreChanges c;
        c.setValue(u"_xoldverno", m_env._xverno);
        return m_steps.saveStoreChanges ? m_steps.saveStoreChanges(c, error)
                                        : m_env.saveChanges(c, RunEnv::Writer::Program, error);
    };
    if (m_steps.dataCreated && m_steps.dataCreated()) {
        // A database made in this start has nothing to upgrade.
        QString error;
        if (!stamp(&error))
            msgbox(QStringLiteral("W版本無法記錄於系統設定檔:") + error);
        return true;
    }
    int nchoice = 0;
    msgbox(QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續"), nchoice);
    if (nchoice != button::Yes) {
        msgbox(QStringLiteral("S請重新確認後再執行本系統!"));
        return false;
    }
    // The version is recorded only after this call returns; recording it earlier would hide an
    // upgrade that was cut short by a crash.
    m_host.openModal(QStringLiteral("autondx"));
    QString error;
    if (!stamp(&error)) {
        // Not stored: the question comes again at the next start.
        msgbox(QStringLiteral("W版本無法記錄於系統設定檔:") + error);
        return true;
    }
    msgbox(QStringLiteral("S版本已更新為") + m_env._xverno);
    return true;
}

void StartupOrder::offerStructureUpdate()
{
    // A database made in this start comes with the current structure, so it is not asked about.
    if (!m_steps.missingTables || (m_steps.dataCreated && m_steps.dataCreated()))
        return;
    const QStringList missing = m_steps.missingTables();
    if (missing.isEmpty())
        return;
    const QString list = missing.join(QStringLiteral(", "));
    const int answer = askNoFirst(
        QStringLiteral("資料庫缺少下列%1個資料表:\n%2\n使用這些資料表的作業將無法開啟。\n"
                       "是否現在執行結構更新?(資料庫先複製至 bak;請先確認已作備份及所有使用者已離線)")
            .arg(missing.size()).arg(list),
        QStringLiteral("The database lacks these %1 tables:\n%2\nWindows that use them cannot open.\n"
                       "Run the structure update now? (The database is first copied into bak; make sure a backup "
                       "exists and every other user has left.)")
            .arg(missing.size()).arg(list));
    // A Yes without a structureUpdate callback also ends in the message that nothing was run.
    if (answer == button::Yes && m_steps.structureUpdate) {
        m_steps.structureUpdate();
        return;
    }
    msgbox(QStringLiteral("S未執行結構更新,資料庫未變更。可由「系統資料索引」的「結構更新」補上缺少的資料表"),
           QStringLiteral("SThe structure update was not run; nothing was changed. The structure update of the "
                          "maintenance window (系統資料索引) adds the missing tables"));
}

// An address survives only if the store can be read and holds it as Text. When the store cannot be
// read all three are emptied, and when a name occurs twice the last entry decides.
void StartupOrder::clearNonTextWebAddresses()
{
    const ConfigStore::ReadResult r = ConfigStore::read(m_env.installation().storeFile());
    const bool readable = r.status == ConfigStore::Status::Ok;
    for (const char *name : {"_xwebboss", "_xwebemp", "_xwebtran"}) {
        const QString n = QString::fromLatin1(name);
        bool text = false;
        if (readable)
            for (const ConfigStore::Entry &e : r.entries)
                if (e.name.compare(n, Qt::CaseInsensitive) == 0)
                    text = e.kind == ConfigStore::Kind::Text;
        if (!text)
            m_env.setValue(n, QString());
    }
}

StartupOrder::Outcome StartupOrder::run()
{
    if (m_env.Init(1) == RunEnv::InitOutcome::EndProgram)
        return Outcome::EndedByInit;

    const bool marker = QFileInfo::exists(m_env.installation().path(QString::fromUtf16(kOsMarker)));
    // The marker file switches the system check off, and the system text is then not even asked
    // for.
    if (!marker && osRefused(m_steps.osText ? m_steps.osText() : platformOsText())) {
        msgbox(QStringLiteral("W本版本與作業系統有相容性問題,無法使用,必須升級才能使用!"));
        return Outcome::RefusedOs;
    }

    clearNonTextWebAddresses();

    ShellGlobals &g = globals();
    // Set before the caption and versionCheck, which both read it.
    m_env._xverno = QString::fromUtf16(kVersion);
    g._xsysidkey = m_env._xsysrunid;

    // The list must be repaired before searchPath splits it.
    fixPathList(m_env);
    g.searchPath = searchPath(m_env, toolsFolder(m_env));
    // File names with the prefix "qevra:" are now looked up in these folders, in this order.
    QDir::setSearchPaths(QStringLiteral("qevra"), g.searchPath);

    if (m_steps.setCaption)
        m_steps.setCaption(caption(m_env));

    g._xlogin_time = (m_steps.now ? m_steps.now() : QTime::currentTime()).toString(QStringLiteral("HH:mm:ss"));
    // Login may be skipped below, and a start without login counts as successful.
    m_loginResult = true;

    // Data comes before the table check, the version check and the passwords, which all need a
    // database.
    if (m_steps.prepareData && !m_steps.prepareData()) {
        shutDown();
        return Outcome::NoData;
    }

    offerStructureUpdate();
    if (!versionCheck())
        return Outcome::UpgradeDeclined;
    if (m_steps.upgradePasswords)
        m_steps.upgradePasswords();

    if (m_steps.installMenu)
        m_steps.installMenu();
    if (getNmark(m_env, u"", 40, 1) == u"1" && m_steps.login)
        m_loginResult = m_steps.login();
    if (m_steps.openHome)
        m_steps.openHome();
    // After a failed login the loop is skipped, control goes straight to shutDown and the outcome
    // is LoginAbandoned.
    if (m_loginResult && m_steps.eventLoop)
        m_steps.eventLoop();
    shutDown();
    return m_loginResult ? Outcome::Finished : Outcome::LoginAbandoned;
}

void StartupOrder::shutDown()
{
    m_env.Init(0);
    if (m_steps.releaseAll)
        m_steps.releaseAll();
    resetGlobals();
    // An empty list removes the prefix, so names with "qevra:" no longer resolve after the
    // shutdown.
    QDir::setSearchPaths(QStringLiteral("qevra"), {});
}

} // namespace qevra::shell
