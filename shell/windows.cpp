/*
 * Fills the process-wide window registry with factories keyed by window name; each one builds a
 * new window only when a request for its name is run.
 */
#include "shell/windows.h"

#include "shell/aboutwindow.h"
#include "shell/homewindow.h"
#include "shell/pubmsgwindow.h"
#include "shell/todowindow.h"
#include "ui/windowregistry.h"

#include <QMainWindow>

namespace qevra::shell {

void registerWindows()
{
    using ui::OpenRequest;
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The home window stands in the main window's area when opened from the program.
    reg.registerWindow(QStringLiteral("fmenuv5"), [](const OpenRequest &r) -> ui::StdForms * {
        // Stays null when the caller is no QMainWindow, and the home window is then built with a
        // null parent.
        QWidget *area = nullptr;
        if (auto *main = qobject_cast<QMainWindow *>(r.caller)) {
            area = main->centralWidget();
            // An existing central widget is reused, because setCentralWidget deletes the one it
            // replaces.
            if (!area) {
                area = new QWidget(main);
                main->setCentralWidget(area);
            }
        }
        return new HomeWindow(area);
    });
    reg.registerWindow(QStringLiteral("pubmsg"), [](const OpenRequest &) { return new PubMsgWindow; });
    // With no argument, value(0) yields an invalid QVariant, so FPubMsg receives an empty string.
    reg.registerWindow(QStringLiteral("fpubmsg"), [](const OpenRequest &r) {
        return new FPubMsg(r.args.value(0).toString());
    });
    reg.registerWindow(QStringLiteral("versview"), [](const OpenRequest &) { return new AboutWindow; });
    reg.registerWindow(QStringLiteral("funzq8x6"), [](const OpenRequest &) { return new LauncherWindow; });
    registerTodoWindows();
}

} // namespace qevra::shell
