#pragma once
// The widget side of runtime/widgetaccess.h, header-only so that the shared
// test main installs it as the program does:
//
//   QApplication app(argc, argv);
//   qevra::ui::installWidgetAccess();
#include "runtime/widgetaccess.h"

#include <QApplication>
#include <QWidget>

namespace qevra::ui {

class WidgetsAccess : public WidgetAccess {
public:
    QObject *activeWindow() const override { return hasWidgets() ? QApplication::activeWindow() : nullptr; }
    QList<QObject *> allWidgets() const override
    {
        QList<QObject *> out;
        if (hasWidgets())
            for (QWidget *w : QApplication::allWidgets())
                out << w;
        return out;
    }
    bool isWindow(const QObject *o) const override
    {
        const auto *w = qobject_cast<const QWidget *>(o);
        return w && w->isWindow();
    }
    bool isHidden(const QObject *o) const override
    {
        const auto *w = qobject_cast<const QWidget *>(o);
        return w && w->isHidden();
    }

private:
    static bool hasWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
};

inline void installWidgetAccess()
{
    static WidgetsAccess access;
    setWidgetAccess(&access);
}

} // namespace qevra::ui
