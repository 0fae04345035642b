#pragma once
// What the menu and the start-up need from the windows of the system: open
// one by name with its rights pair, run one modally, tell whether one is
// open, close one, and end the event loop. The program's host opens windows
// through the window registry; tests record the calls.
#include <QString>
#include <QVariantList>

namespace qevra::shell {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // A window of that name is open (from its opening until it is released).
    virtual bool isOpen(const QString &name) const = 0;
    // Opens a window with its rights pair (pad, row) and any further
    // arguments (the page of the optional-module settings).
    virtual void open(const QString &name, int pad, int row, const QVariantList &extra = {}) = 0;
    // Opens a window modally and returns when it closes; pad 0 and row 0:
    // without a rights pair.
    virtual void openModal(const QString &name, int pad = 0, int row = 0) = 0;
    virtual void close(const QString &name) = 0;
    virtual void endEventLoop() = 0;
};

} // namespace qevra::shell
