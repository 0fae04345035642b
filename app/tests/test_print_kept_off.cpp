// Maintenance windows that print nothing: their bar's print button stays
// hidden and off whatever state the clerk takes the bar through.
#include "app/tests/programwindows.h"
#include "app/windows.h"
#include "database/generator.h"
#include "testsupport/uifixture.h"
#include "ui/cmdmenu.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qevra;

namespace {

using qevra::app::test::ProgramWindows;

using WindowsWithoutPrint = qevra::app::test::FullStoreTest;

} // namespace

TEST_P(WindowsWithoutPrint, ThePrintButtonStaysHiddenAndOffThroughAddAndUndo)
{
    ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    ProgramWindows program;
    // A picker or question a step opens is closed as it comes.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget *m = QApplication::activeModalWidget();
        if (auto *f = qobject_cast<ui::StdForms *>(m))
            f->release();
        else if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
    });
    closer.start();
    // Advances and repayments, overtime transfer, pay structures, item conditions,
    // attendance slips, filing units.
    for (const char *name : {"salbw", "salbk", "ottran", "payex", "sterm", "wkday", "taxwk"}) {
        SCOPED_TRACE(name);
        QPointer<ui::StdForms> w = program.reg.open(QString::fromLatin1(name), 0, 0);
        QApplication::processEvents();
        ASSERT_TRUE(w);
        auto *bar = w->findChild<ui::CmdMenu *>(QStringLiteral("cmdmenu1"));
        ASSERT_TRUE(bar);
        const auto printOff = [&](const char *step) {
            EXPECT_TRUE(bar->prnbtn->isHidden()) << step;
            EXPECT_FALSE(bar->prnbtn->isEnabled()) << step;
        };
        printOff("opened");
        ASSERT_TRUE(bar->newbtn->isEnabled());
        bar->newbtn->click();
        QApplication::processEvents();
        printOff("adding");
        ASSERT_TRUE(bar->abortbtn->isEnabled());
        bar->abortbtn->click();
        QApplication::processEvents();
        ASSERT_TRUE(bar->newbtn->isEnabled()) << "back to viewing";
        printOff("undone");
        if (w)
            w->release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(WindowsWithoutPrint);
