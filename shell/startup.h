#pragma once
// QEVRA, the start-up and shut-down order of a run:
//
//   StartupSteps steps;                  // the program's windows and loop
//   steps.installMenu = [&] { menu.install(); };
//   ...
//   StartupOrder order(env, host, steps);
//   StartupOrder::Outcome out = order.run();
//
// run(): Init 1, the operating-system gate, the globals, the search path,
// the caption, the database (its missing tables named, the structure update
// offered), the version check (with the maintenance window autondx, then
// the stored passwords of earlier versions made hashes), the menu, the login when position 40 is "1", the home window, the event loop
// (skipped after an abandoned login), then Init 0 and the release of the
// windows, the menu and the caption. A refused operating system, a declined
// upgrade and an end inside Init leave at once, without the shut-down.
#include "database/generator.h"
#include "runtime/runenv.h"
#include "shell/windowhost.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

namespace qevra::shell {

// The start's database: the generator builds it only where there is none (no
// file, or a file or schema without tables); one that exists is never replaced
// here, even when it lacks tables (the structure update adds them). One that
// cannot be read is named with its error in a box and left untouched, and the
// result is false: the run ends. `fill` puts the first rows into a database
// it builds (db::createIfMissing).
bool prepareDatabase(const db::ConnectionSettings &settings, const db::DisplayStatus &status = {},
                     bool *created = nullptr, const db::FillDatabase &fill = {});

// qevra --generate: builds the database where there is none and records the
// program's version as a fresh start does (a fresh store with the defaults
// through env.freshStore), so that the next start asks nothing. A database
// already there, or one that cannot be read, is refused untouched: *message
// says so and how to proceed (both languages, a line each). `fill` puts the
// first rows in, as prepareDatabase's does.
enum class GenerateOutcome { Built, Refused, Failed };
GenerateOutcome generateDatabase(RunEnv &env, const db::ConnectionSettings &settings,
                                 const db::DisplayStatus &status, QString *message,
                                 const db::FillDatabase &fill = {});

struct StartupSteps {
    // The platform's name and version, "NAME major.minor" (platformOsText()).
    std::function<QString()> osText;
    // The database is there (the first start builds it); false ends the run
    // (the step has shown why).
    std::function<bool()> prepareData;
    // With the version check, at every start: stored passwords of an
    // earlier version become salted hashes (LoginCheck::upgradeStoredPasswords);
    // a failure is shown by the step and the run goes on.
    std::function<void()> upgradePasswords;
    // True when prepareData made the database in this start: the version is
    // then stored without the upgrade question.
    std::function<bool()> dataCreated;
    // The catalogue's tables the database lacks (db::missingTables). When
    // some are missing the start names them and offers the structure update;
    // nothing is created or changed unless the user says Yes.
    std::function<QStringList()> missingTables;
    // The structure update of the maintenance window from its copy in bak;
    // it shows its own messages.
    std::function<void()> structureUpdate;
    // The merged write of the store under the store lock of the database;
    // when empty the run writes it without the lock.
    std::function<bool(const StoreChanges &changes, QString *error)> saveStoreChanges;
    std::function<void(const QString &caption)> setCaption;
    std::function<void()> installMenu;
    // The login window getpass: true when a user was accepted.
    std::function<bool()> login;
    std::function<void()> openHome;
    std::function<void()> eventLoop;
    // Shut-down: release every window, put the default menu bar back, clear
    // the main window's caption, icon and picture.
    std::function<void()> releaseAll;
    // The time of day; the system clock when empty.
    std::function<QTime()> now;
};

class StartupOrder {
public:
    enum class Outcome {
        Finished,          // the event loop ran and ended
        LoginAbandoned,    // shut down without the event loop
        EndedByInit,       // the service console ran instead
        RefusedOs,         // the operating-system gate refused the platform
        UpgradeDeclined,   // No to the version question
        NoData,            // the database could not be made or opened
    };

    static constexpr const char16_t *kVersion = u"06.00.0237";
    static constexpr const char16_t *kOsLimit = u"WINDOWS 6.02";
    static constexpr const char16_t *kOsMarker = u"sysinit.pas";
    static constexpr const char16_t *kDefaultPathList = u"data;jpg;prg;rpt;scx;upt;lib";

    StartupOrder(RunEnv &env, WindowHost &host, StartupSteps steps);

    Outcome run();
    // The login result of the run (true without a login window).
    bool loginResult() const { return m_loginResult; }

    // The pieces, in the order run() takes them.
    // True when the platform text sorts after the limit (code by code).
    static bool osRefused(const QString &osText);
    // This platform as "NAME major.minor", the minor with two digits: the
    // kernel's version ("WINDOWS 6.03", "WINDOWS 10.00", "LINUX 6.01").
    static QString platformOsText();
    static QString osTextOf(const QString &kernelType, const QString &kernelVersion);
    // The company name _xtitle with every blank removed, as windows show it.
    static QString companyName(const RunEnv &env);
    // "人事薪資管理系統 公司名稱:" + company without blanks + version.
    static QString caption(const RunEnv &env);
    // _xsyspath of 11 characters or fewer (trimmed) becomes the default list.
    static void fixPathList(RunEnv &env);
    // The tools folders, then the folders of _xsyspath (";" or "," between
    // them), relative ones under the installation folder.
    static QStringList searchPath(const RunEnv &env, const QString &toolsFolder);
    // \kvtools: the folder kvtools at the root of the installation's drive.
    static QString toolsFolder(const RunEnv &env);
    // _xoldverno differs from _xverno, trailing blanks ignored.
    static bool upgradeDue(const RunEnv &env);
    // The version check (step 11); false when the run must end.
    bool versionCheck();
    // The tables the database lacks named, the structure update offered
    // (No preselected); the run goes on either way.
    void offerStructureUpdate();
    void shutDown();

private:
    void clearNonTextWebAddresses();

    RunEnv &m_env;
    WindowHost &m_host;
    StartupSteps m_steps;
    bool m_loginResult = true;
};

} // namespace qevra::shell
