#include "admin/windows.h"

#include "admin/autofmtwindow.h"
#include "admin/footerwindow.h"
#include "admin/phrasewindow.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

namespace qevra::admin {

namespace {
void registerPicker(ui::WindowRegistry &reg, ui::SelectionSpec (*spec)())
{
    reg.registerWindow(spec().name, [spec](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        return new ui::SelectionWindow(spec(), caller ? caller->session() : nullptr);
    });
}
} // namespace

void registerWindows()
{
    using ui::OpenRequest;
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("phrase"), [](const OpenRequest &) { return new PhraseWindow; });
    reg.registerWindow(QStringLiteral("sasig"), [](const OpenRequest &) { return new FooterWindow; });
    registerPicker(reg, &seeksigSpec);
    reg.registerWindow(QStringLiteral("autofmt"), [](const OpenRequest &) { return new AutofmtWindow; });
    reg.registerWindow(QStringLiteral("autosea"), [](const OpenRequest &) { return new AutoseaWindow; });
    reg.registerWindow(QStringLiteral("autoftex"), [](const OpenRequest &) { return new AutoftexWindow; });
    reg.registerWindow(QStringLiteral("seekauto"), [](const OpenRequest &r) {
        const ui::StdForms *caller = r.callerForm();
        return makeSeekauto(caller ? caller->session() : nullptr);
    });
}

} // namespace qevra::admin
