// Windows that start a box on today's date take it from the run's clock, so
// a station's date and a test's fixed day reach them alike.
#include "app/tests/programwindows.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

using qevra::app::test::ProgramWindows;
using WindowsOnTheRunClock = qevra::app::test::FullStoreTest;

} // namespace

TEST_P(WindowsOnTheRunClock, BoxesStartOnTheRunsToday)
{
    ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    const QDate day(2031, 5, 6);
    ui.env.today = [day] { return day; };
    ProgramWindows program;
    qevra::app::test::ModalCloser closer;
    ui::StdForms caller(QStringLiteral("caller"));
    caller.openPrivateSession();
    // Bank transfer date; the transfer's period; the pay period dialog's
    // attendance period, which holds the day the window was opened.
    const struct {
        const char *name;
        int boxes;
    } cases[] = {{"paybank", 1}, {"wkpbank", 1}, {"saltran", 2}, {"getdate", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<ui::StdForms> w = program.reg.open(QString::fromLatin1(c.name), 0, 0, &caller);
        QApplication::processEvents();
        ASSERT_TRUE(w);
        // In the station's date form, which the window's start sets.
        const QString shown = run().dateText(day).trimmed();
        int onDay = 0;
        for (const QLineEdit *e : w->findChildren<QLineEdit *>())
            onDay += e->text().trimmed() == shown;
        EXPECT_EQ(onDay, c.boxes) << shown.toStdString();
        if (w)
            w->release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(WindowsOnTheRunClock);
