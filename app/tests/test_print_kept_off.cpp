// Buttons a maintenance window keeps hidden (a print it has none of, a new
// its records do not take) stay hidden and off whatever state the clerk
// takes the bar through: an enabled hidden button still answers its Alt key.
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

using KeptButtons = qevra::app::test::FullStoreTest;

} // namespace

TEST_P(KeptButtons, StayHiddenAndOffThroughEveryStepAndItsUndo)
{
    ui::test::UiEnv ui;
    ui::windowServices().database = [this] { return db; };
    insert("SALES", {{u"salesno"_s, u"E0001"_s}, {u"salesname"_s, u"A"_s}});
    ProgramWindows program;
    // A picker or question a step opens is closed as it comes; the window
    // under test may be modal itself.
    QPointer<ui::StdForms> w;
    qevra::app::test::ModalCloser closer;
    // The bar's steps each window takes, each undone after.
    const QStringList add{u"newbtn"_s}, edit{u"editbtn"_s};
    const struct {
        const char *name;
        QStringList kept, steps;
    } cases[] = {
        // Advances and repayments, overtime transfer, pay structures, item
        // conditions, attendance slips, filing units.
        {"salbw", {u"prnbtn"_s}, add},
        {"salbk", {u"prnbtn"_s}, add},
        {"ottran", {u"prnbtn"_s}, add},
        {"payex", {u"prnbtn"_s}, add},
        {"sterm", {u"prnbtn"_s}, add},
        {"wkday", {u"prnbtn"_s}, add},
        {"taxwk", {u"prnbtn"_s}, add},
        // Report formats, report footers, phrases, employee certificates.
        {"autofmt", {u"prnbtn"_s, u"showbtn"_s, u"browbtn"_s}, add},
        {"sasig", {u"seabtn"_s, u"prnbtn"_s, u"browbtn"_s}, add},
        {"phrase", {u"prnbtn"_s, u"seabtn"_s}, edit},
        {"saleslic", {u"newbtn"_s, u"prnbtn"_s}, edit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w = program.reg.open(QString::fromLatin1(c.name), 0, 0);
        closer.spared = w;
        QApplication::processEvents();
        ASSERT_TRUE(w);
        // Every button named is there, once, and off.
        QList<QPushButton *> kept;
        for (const QString &name : c.kept) {
            const QList<QPushButton *> found = w->findChildren<QPushButton *>(name);
            EXPECT_EQ(found.size(), 1) << name.toStdString() << " missing";
            kept += found;
        }
        const auto keptOff = [&](const QString &step) {
            for (const QPushButton *b : std::as_const(kept)) {
                EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString() << ' ' << step.toStdString();
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << ' ' << step.toStdString();
            }
        };
        const auto takeable = [&](const QString &name) -> QPushButton * {
            for (QPushButton *b : w->findChildren<QPushButton *>(name))
                if (b->isVisible() && b->isEnabled())
                    return b;
            return nullptr;
        };
        const auto click = [&](const QString &name) {
            QPushButton *b = takeable(name);
            if (b) {
                b->click();
                QApplication::processEvents();
            }
            return b != nullptr;
        };
        keptOff(u"opened"_s);
        for (const QString &step : c.steps) {
            ASSERT_TRUE(w && click(step)) << step.toStdString() << " cannot be taken";
            keptOff(step);
            ASSERT_TRUE(w && click(u"abortbtn"_s)) << step.toStdString() << " cannot be undone";
            keptOff(step + u" undone"_s);
            EXPECT_TRUE(takeable(step)) << "back to viewing after " << step.toStdString();
        }
        if (w)
            w->release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(KeptButtons);
