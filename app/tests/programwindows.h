#pragma once
// The program's window registry, built once per test program as main()
// builds it; names registered twice are noted.
#include "app/windows.h"
#include "ui/windowregistry.h"

#include <QStringList>

namespace qevra::app::test {

inline QStringList &duplicates()
{
    static QStringList names;
    return names;
}

inline ui::WindowRegistry &programRegistry()
{
    static const bool once = [] {
        auto previous = ui::WindowRegistry::instance().setDuplicateHandler([](const QString &n) { duplicates() << n; });
        app::registerWindows();
        ui::WindowRegistry::instance().setDuplicateHandler(previous);
        return true;
    }();
    (void)once;
    return ui::WindowRegistry::instance();
}

} // namespace qevra::app::test
