#include "admin/windows.h"

#include "admin/addrwindows.h"
#include "admin/backupwindow.h"
#include "admin/commandwindow.h"
#include "admin/settingswindow.h"
#include "admin/autofmtwindow.h"
#include "admin/footerwindow.h"
#include "admin/helptexts.h"
#include "admin/helpwindows.h"
#include "database/session.h"
#include "ui/controls.h"
#include "admin/phrasewindow.h"
#include "admin/userswindow.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

namespace qevra::admin {

void registerWindows()
{
    using ui::OpenRequest;
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    registerSettingsWindows();
    registerUsersWindows();
    registerBackupWindows();
    registerCommandWindows();
    reg.registerWindow(QStringLiteral("phrase"), [](const OpenRequest &) { return new PhraseWindow; });
    reg.registerWindow(QStringLiteral("sasig"), [](const OpenRequest &) { return new FooterWindow; });
    ui::registerPicker(seeksigSpec());
    ui::registerPicker(seekhelpSpec());
    initAdminResources();
    reg.registerWindow(QStringLiteral("helpkv"), [](const OpenRequest &r) {
        return new HelpViewer(r.args.value(0).toString());
    });
    reg.registerWindow(QStringLiteral("lookhelp"), [](const OpenRequest &r) -> ui::StdForms * {
        db::DataSession *s = r.callerSession();
        return new LookHelpWindow(s ? s->cursor(s->selected()) : nullptr);
    });
    reg.registerWindow(QStringLiteral("phelpkv"), [](const OpenRequest &) {
        return new HelpPrintWindow(helpReportDriver()());
    });
    reg.registerWindow(QStringLiteral("getaddr"), [](const OpenRequest &r) {
        return new AddressEntryWindow(r.callerSession());
    });
    reg.registerWindow(QStringLiteral("seekcity1"), [](const OpenRequest &r) {
        return new CityPickWindow(r.callerSession());
    });
    reg.registerWindow(QStringLiteral("addredit"), [](const OpenRequest &) { return new AddressEditWindow; });
    reg.registerWindow(QStringLiteral("addrtran"), [](const OpenRequest &r) {
        return new AddressFileWindow(false, r.callerSession());
    });
    reg.registerWindow(QStringLiteral("addrtran2"), [](const OpenRequest &r) {
        return new AddressFileWindow(true, r.callerSession());
    });
    // The help bar's 說明 opens the viewer on its topic.
    if (!ui::FHelp::showTopic())
        ui::FHelp::showTopic() = showHelpTopic;
    reg.registerWindow(QStringLiteral("autofmt"), [](const OpenRequest &) { return new AutofmtWindow; });
    reg.registerWindow(QStringLiteral("autosea"), [](const OpenRequest &) { return new AutoseaWindow; });
    reg.registerWindow(QStringLiteral("autoftex"), [](const OpenRequest &) { return new AutoftexWindow; });
    reg.registerWindow(QStringLiteral("seekauto"), [](const OpenRequest &r) {
        return makeSeekauto(r.callerSession());
    });
}

} // namespace qevra::admin
