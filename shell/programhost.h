#pragma once
// The program's WindowHost: opens windows by name through the window
// registry (ui/windowregistry.h), or through an opener of its own for the few
// windows the shell stands in for; keeps track of the windows it opened and
// ends the event loop. A name nobody knows shows the registry's information
// box that the function is not yet available.
#include "shell/windowhost.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qevra::shell {

class ProgramHost : public WindowHost {
public:
    // Builds and shows the window; nullptr when it closed itself while opening.
    using Opener = std::function<QWidget *(const QString &name, int pad, int row, const QVariantList &extra)>;

    explicit ProgramHost(QWidget *mainWindow = nullptr);

    // A window the host opens itself instead of the registry.
    void registerWindow(const QString &name, Opener opener);
    bool hasOpener(const QString &name) const { return m_openers.contains(name.trimmed().toLower()); }

    bool isOpen(const QString &name) const override;
    void open(const QString &name, int pad, int row, const QVariantList &extra = {}) override;
    void openModal(const QString &name, int pad = 0, int row = 0) override;
    void close(const QString &name) override;
    void endEventLoop() override;
    // Closes every window the host opened and every window of the class library.
    void closeAll();

    QWidget *mainWindow() const { return m_main; }
    QWidget *window(const QString &name) const;

private:
    QWidget *build(const QString &name, int pad, int row, const QVariantList &extra);

    QPointer<QWidget> m_main;
    QHash<QString, Opener> m_openers;
    QHash<QString, QPointer<QWidget>> m_open;
};

} // namespace qevra::shell
