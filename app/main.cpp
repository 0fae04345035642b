// QEVRA: the personnel and payroll program.
#include "database/generator.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

namespace {

// --home DIR --generate: builds the installation's database from nothing and
// leaves; needs no display.
int generateOnly(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qevra::Installation inst(qevra::Installation::chooseHome(QCoreApplication::arguments()));
    QString error;
    const bool ok = inst.ensureFolders(&error)
                    && qevra::db::_index(
                        qevra::db::installationDatabase(inst),
                        [](const QString &text) { std::fprintf(stdout, "%s\n", qPrintable(text)); }, &error);
    if (!ok)
        std::fprintf(stderr, "qevra: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--generate") == 0)
            return generateOnly(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qevra"));
    QApplication::setOrganizationName(QStringLiteral("qevra"));
    const QStringList args = QApplication::arguments();
    qevra::DialogMessageBoxes dialogs;
    qevra::setMessageBoxes(&dialogs);

    qevra::Installation inst(qevra::Installation::chooseHome(args));
    QString error;
    if (!inst.ensureFolders(&error)) {
        std::fprintf(stderr, "qevra: %s\n", qPrintable(error));
        return 1;
    }

    const qevra::db::ConnectionSettings database = qevra::db::installationDatabase(inst);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("人事薪資管理系統"));
    main.resize(1024, 720);
    main.show();

    // An empty installation gets its database before anything else.
    const bool missing = qevra::db::databaseMissing(database, &error);
    if (missing && error.isEmpty())
        qevra::db::_index(
            database,
            [&main](const QString &text) {
                main.statusBar()->showMessage(text);
                QCoreApplication::processEvents();
            },
            &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "qevra: %s\n", qPrintable(error));
        qevra::msgbox(QStringLiteral("S資料庫無法建立或開啟:") + error,
                      QStringLiteral("SThe database cannot be created or opened: ") + error);
        return 1;
    }

    // --quit-after MS: leave the event loop after MS milliseconds (smoke runs, screenshots)
    const qsizetype q = args.indexOf(QStringLiteral("--quit-after"));
    if (q >= 0 && q + 1 < args.size())
        QTimer::singleShot(args[q + 1].toInt(), &app, &QApplication::quit);
    return app.exec();
}
