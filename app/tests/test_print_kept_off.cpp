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
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qevra;
using namespace Qt::StringLiterals;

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
    qevra::app::test::ModalCloser closer;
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

// Buttons a window keeps hidden stay off too: an enabled hidden button
// still answers its Alt key.
TEST_P(WindowsWithoutPrint, KeptButtonsStayOffThroughEditAndUndo)
{
    ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    insert("SALES", {{u"salesno"_s, u"E0001"_s}, {u"salesname"_s, u"A"_s}});
    ProgramWindows program;
    // A picker or question a step opens is closed as it comes; the window
    // under test may be modal itself.
    QPointer<ui::StdForms> w;
    qevra::app::test::ModalCloser closer;
    // Report formats, report footers, phrases, employee certificates.
    const struct {
        const char *name;
        QStringList kept;
    } cases[] = {{"autofmt", {u"prnbtn"_s, u"showbtn"_s, u"browbtn"_s}},
                 {"sasig", {u"seabtn"_s, u"prnbtn"_s, u"browbtn"_s}},
                 {"phrase", {u"prnbtn"_s, u"seabtn"_s}},
                 {"saleslic", {u"newbtn"_s, u"prnbtn"_s}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w = program.reg.open(QString::fromLatin1(c.name), 0, 0);
        closer.spared = w;
        QApplication::processEvents();
        ASSERT_TRUE(w);
        const auto keptOff = [&](const QString &step) {
            for (const QString &name : c.kept)
                for (QPushButton *b : w->findChildren<QPushButton *>(name)) {
                    EXPECT_TRUE(b->isHidden()) << name.toStdString() << ' ' << step.toStdString();
                    EXPECT_FALSE(b->isEnabled()) << name.toStdString() << ' ' << step.toStdString();
                }
        };
        const auto click = [&](const char *name) {
            for (QPushButton *b : w->findChildren<QPushButton *>(QString::fromLatin1(name)))
                if (b->isVisible() && b->isEnabled()) {
                    b->click();
                    QApplication::processEvents();
                    return true;
                }
            return false;
        };
        keptOff(u"opened"_s);
        int steps = 0;
        for (const char *start : {"newbtn", "editbtn"}) {
            if (!w || !click(start))
                continue;
            ++steps;
            keptOff(QString::fromLatin1(start));
            if (click("abortbtn"))
                keptOff(QString::fromLatin1(start) + u" undone"_s);
        }
        EXPECT_GT(steps, 0);
        if (w)
            w->release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(WindowsWithoutPrint);
