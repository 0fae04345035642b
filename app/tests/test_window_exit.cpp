// Every window the program registers, opened as the clerk opens it (from its
// menu entry where it has one) on a full database of each back end: its exit
// button closes it, the menu entry it held is enabled again, it shows no
// close box, it belongs to the main window as its transient window (kept
// above it), and a second opening brings the open window to the front
// instead of making a copy.
#include "app/tests/programwindows.h"
#include "app/windows.h"
#include "database/generator.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/menucatalogue.h"
#include "shell/mmenu.h"
#include "shell/programhost.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>

using namespace qevra;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

using qevra::app::test::ProgramWindows;

// The main window as the owner of the windows the registry opens.
struct Owner {
    QMainWindow main;
    Owner()
    {
        main.winId();   // its native window, as the program's shown one has
        ui::WindowRegistry::instance().setOwner(&main);
    }
    ~Owner() { ui::WindowRegistry::instance().setOwner(nullptr); }
};

QString plain(QString text)
{
    text.remove(u'&');
    text.remove(u' ');
    text.remove(u'\u3000');
    const qsizetype paren = text.indexOf(u'(');
    return paren > 0 ? text.left(paren) : text;
}

// The button by which the window is left: the window's own exit button
// (the one its close box presses), else one captioned or named as a cancel;
// a window with nothing else is left by its confirm button.
QAbstractButton *exitButton(const ui::StdForms &w)
{
    if (QAbstractButton *exit = w.exitButton())
        return exit;
    static const QStringList names{QStringLiteral("cancelbtn"), QStringLiteral("cancel")};
    static const QStringList words{QStringLiteral("放棄"), QStringLiteral("取消"), QStringLiteral("Cancel")};
    static const QStringList confirm{QStringLiteral("確定"), QStringLiteral("OK")};
    QAbstractButton *byName = nullptr, *byWord = nullptr, *byConfirm = nullptr;
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&w) || !b->isEnabled() || b->window() != &w)
            continue;
        if (!byName && names.contains(b->objectName().toLower()))
            byName = b;
        if (!byWord && (words.contains(plain(b->text())) || words.contains(plain(b->toolTip()))))
            byWord = b;
        if (!byConfirm && (b->objectName().toLower() == u"okbtn" || confirm.contains(plain(b->text()))))
            byConfirm = b;
    }
    return byName ? byName : byWord ? byWord : byConfirm;
}

// A window that opens adding or editing is first undone, as the clerk
// would before leaving.
void undo(ui::StdForms &w)
{
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
        if (b->objectName() == u"abortbtn" && b->isVisibleTo(&w) && b->isEnabled() && b->window() == &w) {
            b->click();
            return;
        }
}

// The menu entry of each window name (the first where a window has several).
std::map<QString, const shell::MenuEntry *> menuWindows()
{
    std::map<QString, const shell::MenuEntry *> out;
    for (const shell::MenuEntry &e : shell::menuEntries())
        if (e.window && e.row > 0)
            out.emplace(QString::fromLatin1(e.window).toLower(), &e);
    return out;
}

using EveryRegisteredWindow = qevra::app::test::FullStoreTest;

} // namespace

TEST_P(EveryRegisteredWindow, ItsExitButtonClosesItAndFreesItsMenuEntry)
{
    UiEnv ui;
    ui.flag(363, "0");   // serial pay numbers: the pay run's entry is enabled
    ui::windowServices().database = [this] { return db; };
    ProgramWindows program;
    Owner owner;
    shell::ProgramHost host(&owner.main);
    const auto menu = menuWindows();

    QStringList faults, closed;
    for (const QString &name : program.added()) {
        // The home window stands in the main window; the maintenance window
        // and the flow-chart launcher leave only by ending the run.
        if (name == u"fmenuv5" || name == u"autondx" || name == u"funzq8x6")
            continue;
        const auto entry = menu.find(name);
        const shell::MenuEntry *e = entry == menu.end() ? nullptr : entry->second;
        const bool entryOn = e && shell::entryEnabled(run(), host, *e);
        if (e && e->kind == shell::MenuEntry::Kind::Window && !entryOn) {
            faults << name + QStringLiteral(": its menu entry is disabled before it opens");
            continue;
        }
        ui.boxes.clear();
        QPointer<ui::StdForms> w = ui::WindowRegistry::instance().open(name, e ? e->pad : 0, e ? e->row : 0);
        QApplication::processEvents();
        if (!w || w->isReleased())
            continue;   // it closed itself while opening (nothing to work on)
        if (w->windowFlags() & Qt::WindowCloseButtonHint)
            faults << name + QStringLiteral(": shows a close box");
        if (w->parentWidget() != &owner.main)
            faults << name + QStringLiteral(": does not belong to the main window");
        // The window manager keeps it above the main window: on X11 only a
        // dialog-type window gets WM_TRANSIENT_FOR for its transient parent.
        if (const QWindow *h = w->windowHandle();
            !h || h->transientParent() != owner.main.windowHandle() || h->type() != Qt::Dialog)
            faults << name + QStringLiteral(": is no transient window of the main window (type %1)")
                                 .arg(h ? int(h->type()) : -1, 0, 16);
        if (entryOn && shell::entryEnabled(run(), host, *e))
            faults << name + QStringLiteral(": its menu entry stays enabled while it is open");
        if (ui::WindowRegistry::instance().open(name, e ? e->pad : 0, e ? e->row : 0) != w.data())
            faults << name + QStringLiteral(": a second opening makes a second window");
        undo(*w);
        QAbstractButton *exit = exitButton(*w);
        if (!exit) {
            QStringList seen;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                seen << b->objectName() + u'[' + b->text() + u'/' + b->toolTip() + u'/' + QString::number(b->isVisibleTo(w)) + QString::number(b->isEnabled()) + u']';
            faults << name + QStringLiteral(": no exit button ") + seen.join(u' ');
            w->release();
        } else {
            exit->click();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (w && w->isVisible()) {
            faults << name + QStringLiteral(": \"") + (exit ? exit->text() + exit->toolTip() : QString())
                          + QStringLiteral("\" leaves it open");
            w->release();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        closed << name;
        if (entryOn && !shell::entryEnabled(run(), host, *e))
            faults << name + QStringLiteral(": its menu entry stays disabled after it closed");
    }
    EXPECT_GT(closed.size(), 200);
    // The windows whose exit was wired past the base's release.
    for (const char *n : {"paybank", "wkpbank", "pbackup", "preduce", "sqlquery", "tranemp", "saltran", "salesimp",
                          "payout", "payin", "wkdtran", "wkdayin", "salesout", "salesin", "mailsales", "mailsales2"})
        EXPECT_TRUE(closed.contains(QString::fromLatin1(n))) << n << " was not opened and closed";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << qPrintable(faults.join(u'\n'));
}

QEVRA_UI_BOTH_BACKENDS(EveryRegisteredWindow);
