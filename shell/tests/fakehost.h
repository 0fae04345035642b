/*
 * Implements WindowHost for tests without creating any window: requests to open, close or end are
 * appended to calls as text, so a test compares the whole sequence with a list of strings. isOpen
 * answers from openWindows, which open leaves alone; a test that needs a window to count as open
 * inserts its name itself.
 */
#pragma once
// A WindowHost that records what it is asked to do.
#include "shell/windowhost.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace qevra::shell::test {

class FakeHost : public WindowHost {
public:
    QSet<QString> openWindows;
    QStringList calls;   // "open sales 2 1", "modal autondx 0 0", "close fmenuv5", "end"
    std::function<void(const QString &name)> onModal;

    bool isOpen(const QString &name) const override { return openWindows.contains(name); }
    void open(const QString &name, int pad, int row, const QVariantList &extra) override
    {
        QString c = QStringLiteral("open %1 %2 %3").arg(name).arg(pad).arg(row);
        for (const QVariant &v : extra)
            c += u' ' + v.toString();
        calls << c;
    }
    void openModal(const QString &name, int pad, int row) override
    {
        calls << QStringLiteral("modal %1 %2 %3").arg(name).arg(pad).arg(row);
        // The request is recorded before the callback runs, so onModal already finds its own line
        // in calls.
        if (onModal)
            onModal(name);
    }
    void close(const QString &name) override
    {
        calls << QStringLiteral("close ") + name;
        openWindows.remove(name);
    }
    void endEventLoop() override { calls << QStringLiteral("end"); }
};

} // namespace qevra::shell::test
