// QEVRA: the personnel and payroll program.
//   qevra [--home DIR]             a run on the installation folder
//   qevra --home DIR --generate    builds the database afresh and exits
//   --quit-after MS                ends the run after MS milliseconds (smoke runs)
//   --screenshot FILE              with --quit-after: the screen as PNG just before
#include "database/database.h"
#include "database/generator.h"
#include "ui/kvtoolwindow.h"
#include "database/oplog.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/getpass.h"
#include "shell/globals.h"
#include "shell/login.h"
#include "runtime/process.h"
#include "shell/menuitems.h"
#include "shell/mainwindow.h"
#include "shell/mmenu.h"
#include "shell/programhost.h"
#include "shell/startup.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"
#include "ui/autondx.h"
#include "ui/dialogboxes.h"
#include "ui/fonts.h"
#include "ui/widgetaccess.h"
#include "app/windows.h"
#include "starter/freshinstall.h"
#include "database/storelock.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// --home DIR --generate: builds the installation's database where there is
// none, with the starting rows, records the version as a fresh start does
// (a first store with the starting items' roles), and leaves; needs no
// display. A data folder holding a database is refused untouched.
int generateOnly(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qevra::Installation inst(qevra::Installation::chooseHome(QCoreApplication::arguments()));
    QString error;
    bool confOk = true;
    const qevra::db::ConnectionSettings database = inst.ensureFolders(&error)
                                                       ? qevra::db::installationDatabase(inst, &confOk, &error)
                                                       : qevra::db::ConnectionSettings{};
    if (!error.isEmpty() || !confOk) {
        std::fprintf(stderr, "qevra: %s\n", qPrintable(error));
        return 1;
    }
    qevra::RunEnv env(inst);
    qevra::setRun(&env);
    env.freshStore = [](qevra::RunEnv &e) { qevra::starter::writeFreshStore(e, true); };
    const auto outcome = qevra::shell::generateDatabase(
        env, database, [](const QString &text) { std::fprintf(stdout, "%s\n", qPrintable(text)); }, &error,
        qevra::starter::firstRows(inst));
    qevra::setRun(nullptr);
    if (outcome != qevra::shell::GenerateOutcome::Built)
        for (const QString &line : error.split(u'\n'))
            std::fprintf(stderr, "qevra: %s\n", qPrintable(line));
    return outcome == qevra::shell::GenerateOutcome::Built ? 0 : 1;
}

QString option(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// An empty installation gets its database before anything else.
bool prepareDatabase(const qevra::db::ConnectionSettings &database, const qevra::Installation &inst,
                     QMainWindow &main, bool *created)
{
    const bool ok = qevra::shell::prepareDatabase(
        database,
        [&main](const QString &text) {
            main.statusBar()->showMessage(text);
            QCoreApplication::processEvents();
        },
        created, qevra::starter::firstRows(inst));
    main.statusBar()->hide();
    return ok;
}

// The database of the run; nullptr after saying why it cannot be opened.
std::unique_ptr<qevra::db::Database> openDatabase(const qevra::db::ConnectionSettings &database)
{
    QString err;
    std::unique_ptr<qevra::db::Database> db = qevra::db::Database::open(database, &err);
    if (!db)
        qevra::msgbox(QStringLiteral("W資料庫無法開啟:") + err);
    return db;
}

} // namespace

int main(int argc, char **argv)
{
    // secrets (the mail password, the installation key) never reach a core dump
    if (!qevra::process::forbidDumps())
        std::fprintf(stderr, "qevra: the process could not be kept out of core dumps\n");
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--generate") == 0)
            return generateOnly(argc, argv);

    QApplication app(argc, argv);
    qevra::ui::installWidgetAccess();
    qevra::ui::installDataFont();
    QApplication::setApplicationName(QStringLiteral("qevra"));
    QApplication::setOrganizationName(QStringLiteral("qevra"));
    const QStringList args = QApplication::arguments();
    qevra::ui::DialogMessageBoxes dialogs;
    qevra::setMessageBoxes(&dialogs);
    qevra::ui::BeepPlayer beep;
    qevra::setSoundPlayer(&beep);

    qevra::Installation inst(qevra::Installation::chooseHome(args));
    QString error;
    if (!inst.ensureFolders(&error)) {
        std::fprintf(stderr, "qevra: %s\n", qPrintable(error));
        return 1;
    }
    bool serverOk = true;
    const qevra::db::ConnectionSettings database = qevra::db::installationDatabase(inst, &serverOk, &error);
    if (!serverOk) {
        qevra::msgbox(QStringLiteral("W資料庫連線設定有誤:") + error, QStringLiteral("WThe database connection settings are wrong: ") + error);
        return 1;
    }

    qevra::RunEnv env(inst);
    qevra::setRun(&env);
    qevra::shell::MainWindow main;
    dialogs.setMainWindow(&main);
    qevra::shell::ProgramHost host(&main);
    // Function windows belong to the main window: they stay above it.
    qevra::ui::WindowRegistry::instance().setOwner(&main);
    qevra::shell::MenuBar menu(env, host);

    // The station's database for the windows, opened when the first one needs it.
    std::unique_ptr<qevra::db::Database> station;
    // Windows run their site scripts from prg and write their entry lines to the log.
    qevra::ui::installWindowServices(inst, [&]() -> qevra::db::Database * {
        if (!station)
            station = openDatabase(database);
        return station.get();
    });
    qevra::app::registerWindows();

    // The maintenance window: without a rights pair at the version check,
    // with one from the menu. It needs the program's connections closed.
    host.registerWindow(QStringLiteral("autondx"), [&](const QString &, int pad, int row, const QVariantList &) -> QWidget * {
        qevra::db::MaintenanceSetup setup;
        setup.programDir = inst.home();
        setup.database = database;
        const bool withRights = pad != 0 || row != 0;
        setup.commandsAllowed = qevra::db::Gendbc::commandsAllowed(withRights);
        setup.closeDatabases = [&] { station.reset(); };
        std::optional<qevra::ui::Autondx::RightsPair> rights;
        if (withRights)
            rights = qevra::ui::Autondx::RightsPair{pad, row};
        auto *w = new qevra::ui::Autondx(setup, rights, &main);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        return w;
    });
    for (const QString &name : qevra::app::hostWindows())
        if (!host.hasOpener(name) && !qevra::ui::WindowRegistry::instance().contains(name))
            std::fprintf(stderr, "qevra: no window %s\n", qPrintable(name));

    // --quit-after MS: from then on every event loop is left, the outer one
    // is not entered any more.
    bool quitRequested = false;
    QTimer quitter;
    if (const QString ms = option(args, QStringLiteral("--quit-after")); !ms.isEmpty()) {
        const QString shot = option(args, QStringLiteral("--screenshot"));
        QTimer::singleShot(ms.toInt(), &app, [&, shot] {
            quitRequested = true;
            if (!shot.isEmpty()) {
                QPixmap p = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->grabWindow(0) : QPixmap();
                if (p.isNull() || p.toImage().allGray())
                    p = main.grab();
                p.save(shot, "PNG");
            }
            QCoreApplication::exit(0);
            quitter.start(100);
        });
        QObject::connect(&quitter, &QTimer::timeout, &app, [] { QCoreApplication::exit(0); });
    }

    // A database not yet made is left to the first start's generator, one that
    // cannot be read to its message there.
    auto existingDatabase = [&]() -> std::unique_ptr<qevra::db::Database> {
        if (qevra::db::inspectDatabase(database) != qevra::db::DatabaseState::Present)
            return nullptr;
        return openDatabase(database);
    };

    qevra::shell::StartupSteps steps;
    bool dataCreated = false;
    steps.prepareData = [&] { return prepareDatabase(database, inst, main, &dataCreated); };
    steps.dataCreated = [&] { return dataCreated; };
    steps.missingTables = [&] {
        const std::unique_ptr<qevra::db::Database> db = existingDatabase();
        return db ? qevra::db::missingTables(*db) : QStringList{};
    };
    steps.structureUpdate = [&] {
        qevra::db::MaintenanceSetup setup;
        setup.programDir = inst.home();
        setup.database = database;
        setup.closeDatabases = [&] { station.reset(); };
        setup.status = [&main](const QString &text) {
            main.statusBar()->show();
            main.statusBar()->showMessage(text);
            QCoreApplication::processEvents();
        };
        qevra::db::Gendbc update(setup);
        update.ptablecount = 96;
        update.ptablelist = qevra::db::autondxTableList;
        update.structureUpdate(qevra::db::Gendbc::initialBoxText());
        main.statusBar()->hide();
    };
    steps.saveStoreChanges = [&](const qevra::StoreChanges &c, QString *err) {
        // Under the store lock when the database can be reached.
        std::unique_ptr<qevra::db::Database> db = openDatabase(database);
        std::optional<qevra::db::StoreLock> lock;
        if (db)
            lock.emplace(*db);
        return env.saveChanges(c, qevra::RunEnv::Writer::Program, err);
    };
    steps.setCaption = [&](const QString &caption) {
        // The settings are read now: Qt's own dialogs in the run's language.
        qevra::ui::installQtTranslations(qevra::englishMode());
        const QString tools = qevra::shell::StartupOrder::toolsFolder(env);
        main.setWindowTitle(caption);
        main.setPictures(QDir(tools).filePath(QStringLiteral("jpg/korvane.ico")),
                         QDir(tools).filePath(QStringLiteral("jpg/kvbk.jpg")));
        // The whole screen also where no window manager maximises.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            main.setGeometry(screen->availableGeometry());
        main.showMaximized();
    };
    steps.installMenu = [&] { menu.install(main.menuBar()); };
    steps.login = [&] {
        // Its own connection, closed again when the login window closes.
        std::unique_ptr<qevra::db::Database> db = openDatabase(database);
        if (!db)
            return false;
        qevra::shell::LoginCheck check(*db, env);
        return qevra::shell::GetPass::login(check, env, &main);
    };
    steps.upgradePasswords = [&] {
        QString err;
        std::unique_ptr<qevra::db::Database> db = existingDatabase();
        if (db && db->tableExists(u"USERMARK")
            && qevra::shell::LoginCheck::upgradeStoredPasswords(*db, env, qevra::db::kPasswordIterations, &err) < 0)
            qevra::msgbox(QStringLiteral("W使用者密碼無法更新:") + err,
                          QStringLiteral("WThe users' passwords could not be updated: ") + err);
        // The function catalogue the users window grants from.
        if (db && db->tableExists(u"MENUITEM") && qevra::shell::writeMenuItems(*db, &err) < 0)
            qevra::msgbox(QStringLiteral("W功能表項目檔無法更新:") + err,
                          QStringLiteral("WThe function list could not be updated: ") + err);
    };
    steps.openHome = [&] { host.open(QStringLiteral("fmenuv5"), 0, 0); };
    steps.eventLoop = [&] {
        if (!quitRequested)
            app.exec();
    };
    steps.releaseAll = [&] {
        host.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // windows before their database
        station.reset();
        menu.uninstall();
        main.clearAll();
    };

    // The run environment's calls into the database: the service console of the
    // marker file, and the operation-log table when logging is on.
    // A first store: the starting items' roles only beside a database still
    // to be made, which the generator gives those items.
    env.freshStore = qevra::starter::firstStore(database);
    env.serviceConsole = [&](qevra::RunEnv &e) {
        std::unique_ptr<qevra::db::Database> db = existingDatabase();
        qevra::ui::kvtool(e, db.get());
    };
    env.logTableCheck = [&](qevra::RunEnv &) {
        if (std::unique_ptr<qevra::db::Database> db = existingDatabase())
            qevra::db::Crtkvlog(*db);
    };

    qevra::shell::StartupOrder order(env, host, steps);
    const auto outcome = order.run();
    qevra::ui::windowServices().database = nullptr;
    qevra::ui::WindowRegistry::instance().setOwner(nullptr);
    main.allowClose();
    qevra::setRun(nullptr);
    using O = qevra::shell::StartupOrder::Outcome;
    return outcome == O::Finished || outcome == O::LoginAbandoned || outcome == O::EndedByInit ? 0 : 1;
}
