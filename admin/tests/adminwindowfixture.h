#pragma once
// The admin window tests: the windows open the test's store, and the window
// services are cleared again after each test.
#include "admin/windows.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

namespace qevra::admintest {

class AdminWindowTest : public qevra::ui::test::StoreTest {
protected:
    // With a window name: admin's windows are registered unless that one is.
    void serveWindows(const char *registered = nullptr)
    {
        ui::windowServices() = {};
        connectWindows();
        if (registered && !ui::WindowRegistry::instance().contains(QString::fromLatin1(registered)))
            qevra::admin::registerWindows();
    }
    void TearDown() override
    {
        ui::windowServices() = {};
        StoreTest::TearDown();
    }
};

} // namespace qevra::admintest
