#pragma once
// What runtime code asks of the run's windows and controls without linking
// the widget library. The class library's side (ui/widgetaccess.h) is
// installed by the program and by the test programs; without it no window
// is open.
#include <QList>
#include <QObject>

namespace qevra {

class WidgetAccess {
public:
    virtual ~WidgetAccess() = default;
    virtual QObject *activeWindow() const = 0;   // nullptr when none
    virtual QList<QObject *> allWidgets() const = 0;
    virtual bool isWindow(const QObject *widget) const = 0;
    // Hidden by itself (not merely inside a hidden parent).
    virtual bool isHidden(const QObject *widget) const = 0;
};

// Header-only on purpose: test programs install it without a link order.
inline WidgetAccess *g_widgetAccess = nullptr;
inline const WidgetAccess *widgetAccess() { return g_widgetAccess; }
inline void setWidgetAccess(WidgetAccess *access) { g_widgetAccess = access; }

} // namespace qevra
