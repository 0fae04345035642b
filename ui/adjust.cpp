/*
 * Builds a customisation window from a description and registers such descriptions by name.
 * adjustWindow() settles the report first, because that decides whether the second screen option
 * appears, then applies texts, hidden and disabled options, the choice and finally the tune hook.
 */
#include "ui/adjust.h"

#include "ui/controls.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QRadioButton>

namespace qevra::ui {

CustomisationWindow *adjustWindow(const AdjustSpec &s, const OpenRequest &request)
{
    QString report = s.report;
    if (s.reportFromOpener) {
        const QString given = request.args.value(0).toString().trimmed();
        if (!given.isEmpty())
            report = given;
    }
    auto *w = new CustomisationWindow(s.name, report);
    if (!s.title.isEmpty())
        w->setWindowTitle(s.title);
    if (!s.script.isEmpty())
        w->pscrprg = s.script;
    // The layout name is copied into the closure, as the window can outlive the description passed
    // in.
    if (!s.layout.isEmpty())
        w->chooseLayout = [layout = s.layout](const CustomisationWindow &) { return layout; };
    OpKey *options = w->options;
    if (report.isEmpty() && s.screens > 1) {
        options->option(2)->setText(QStringLiteral("欄位名稱調整(Screen)"));
        options->option(2)->show();
    }
    for (int i = 0; i < s.captions.size(); ++i) {
        if (s.captions[i].isEmpty())
            continue;
        // Captions count from 0 and options from 1. With two options present, a third caption adds
        // option 3, which the hidden and disabled lists below can then reach.
        if (i < options->count())
            options->option(i + 1)->setText(s.captions[i]);
        else
            options->addOption(s.captions[i]);
    }
    for (int n : s.hidden)
        if (n <= options->count())
            options->option(n)->hide();
    for (int n : s.disabled)
        if (n <= options->count())
            options->option(n)->setEnabled(false);
    if (s.chosen > 0)
        options->setValue(s.chosen);
    // Runs last so that it can override anything set above.
    if (s.tune)
        s.tune(*w, request);
    return w;
}

void registerAdjust(AdjustSpec spec)
{
    // Copied out first, because spec is moved into the closure within the same call.
    const QString name = spec.name;
    WindowRegistry::instance().registerWindow(
        name, [spec = std::move(spec)](const OpenRequest &r) -> StdForms * { return adjustWindow(spec, r); });
}

AdjustSpec screenAdjustSpec(const QString &name)
{
    return {.name = name, .screens = 2, .hidden = {1}, .disabled = {1}, .chosen = 2};
}

CustomisationWindow *screenAdjust(const QString &name)
{
    return adjustWindow(screenAdjustSpec(name), OpenRequest{});
}

} // namespace qevra::ui
