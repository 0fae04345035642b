// QEVRA: the personnel and payroll program.
#include "runtime/installation.h"
#include "runtime/msgbox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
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

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("人事薪資管理系統"));
    main.resize(1024, 720);
    main.show();

    // --quit-after MS: leave the event loop after MS milliseconds (smoke runs, screenshots)
    const qsizetype q = args.indexOf(QStringLiteral("--quit-after"));
    if (q >= 0 && q + 1 < args.size())
        QTimer::singleShot(args[q + 1].toInt(), &app, &QApplication::quit);
    return app.exec();
}
