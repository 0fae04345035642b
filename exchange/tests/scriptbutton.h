#pragma once
// The site-script button of an exchange window: hidden without the
// installation's marker file sysinit.set, shown and usable with it.
#include "runtime/installation.h"
#include "runtime/runenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace qevra::exchange::test {

// open() makes and opens the window afresh; the marker is removed after.
template <class Open>
void expectScriptButtonOnlyWithTheMarkerFile(Open open)
{
    const QString home = run().installation().home();
    ASSERT_FALSE(home.isEmpty());
    auto *w = open();
    EXPECT_TRUE(w->scriptbtn->isHidden()) << "no marker file";
    w->release();
    QFile marker(QDir(home).filePath(QStringLiteral("sysinit.set")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    w = open();
    EXPECT_FALSE(w->scriptbtn->isHidden());
    EXPECT_TRUE(w->scriptbtn->isEnabled());
    w->release();
    QFile::remove(marker.fileName());
}

} // namespace qevra::exchange::test
