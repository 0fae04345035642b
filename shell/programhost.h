#pragma once
// The program's WindowHost: opens windows by name through an opener (the
// window registry), keeps track of the ones it opened, and ends the event
// loop. A name the opener does not know shows an information box that the
// function is not yet available.
#include "shell/windowhost.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qevra::shell {

class ProgramHost : public WindowHost {
public:
    // Builds and shows the window; nullptr when the name has no window (the
    // opener has then said so) or the window closed itself while opening.
    using Opener = std::function<QWidget *(const QString &name, int pad, int row, const QVariantList &extra)>;

    explicit ProgramHost(QWidget *mainWindow = nullptr);

    // Windows the host opens itself (the home window), by lower-case name.
    void registerWindow(const QString &name, Opener opener);
    // Every other name; when unset, every other name is not available.
    void setFallback(Opener opener) { m_fallback = std::move(opener); }
    // The information box for a window that is not built yet.
    static void notAvailable(const QString &name);

    bool isOpen(const QString &name) const override;
    void open(const QString &name, int pad, int row, const QVariantList &extra = {}) override;
    void openModal(const QString &name, int pad = 0, int row = 0) override;
    void close(const QString &name) override;
    void endEventLoop() override;
    // Closes every window the host opened.
    void closeAll();

    QWidget *mainWindow() const { return m_main; }
    QWidget *window(const QString &name) const;

private:
    QWidget *build(const QString &name, int pad, int row, const QVariantList &extra);

    QPointer<QWidget> m_main;
    QHash<QString, Opener> m_openers;
    Opener m_fallback;
    QHash<QString, QPointer<QWidget>> m_open;
};

} // namespace qevra::shell
