// The bars of every maintenance window the program registers, laid out in
// the fonts of this machine: cells count Latin characters while the button
// captions are Chinese, so a bar placed by cells alone squeezes its buttons
// onto each other or past its own edge.
#include "app/windows.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qevra;

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Faults of one bar: visible buttons past the bar's edge, on each other, or
// narrower than their icon and caption (which then spill over the frame and
// the next button).
QStringList barFaults(const QWidget *bar)
{
    QStringList faults;
    QList<const QPushButton *> buttons;
    for (const QPushButton *b : bar->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden())
            buttons << b;
    for (const QPushButton *b : buttons)
        if (b->width() < b->sizeHint().width())
            faults << bar->objectName() + u'.' + b->objectName() + QStringLiteral(" squeezed to %1 of %2 pixels")
                                                                       .arg(b->width())
                                                                       .arg(b->sizeHint().width());
        else if (!bar->rect().contains(b->geometry()))
            faults << bar->objectName() + u'.' + b->objectName() + QStringLiteral(" leaves the bar ") +
                          rectText(b->geometry()) + QStringLiteral(" in ") + rectText(bar->rect());
    for (qsizetype i = 0; i < buttons.size(); ++i)
        for (qsizetype j = i + 1; j < buttons.size(); ++j)
            if (buttons[i]->geometry().intersects(buttons[j]->geometry()))
                faults << bar->objectName() + u'.' + buttons[i]->objectName() + QStringLiteral(" overlaps ") +
                              buttons[j]->objectName();
    return faults;
}

// Faults of the window's layout: bars outside the window or on each other,
// buttons of a bar on each other, captions wider than their labels, and
// boxes of the key row and the fields on each other.
QStringList layoutFaults(const ui::MaintenanceWindow &w)
{
    QStringList faults;
    const QList<const QWidget *> bars{w.cmdmenu1, w.fpointer1, w.fhelp1};
    for (const QWidget *bar : bars) {
        if (!w.rect().contains(bar->geometry()))
            faults << bar->objectName() + QStringLiteral(" leaves the window ") + rectText(bar->geometry()) +
                          QStringLiteral(" in ") + rectText(w.rect());
        faults << barFaults(bar);
    }
    if (w.fpointer1->geometry().intersects(w.fhelp1->geometry()))
        faults << QStringLiteral("fpointer1 overlaps fhelp1");

    QList<const QWidget *> boxes;
    auto caption = [&](const QWidget *box, const QLabel *label) {
        boxes << box;
        if (!label->isHidden() && label->fontMetrics().horizontalAdvance(label->text()) > label->width())
            faults << box->objectName() + QStringLiteral(" caption \"") + label->text() +
                          QStringLiteral("\" is wider than its label");
    };
    for (const ui::GetKey *g : w.findChildren<ui::GetKey *>(Qt::FindDirectChildrenOnly))
        if (!g->isHidden())
            caption(g, g->Label1);
    for (const ui::FGetKey *g : w.findChildren<ui::FGetKey *>(Qt::FindDirectChildrenOnly))
        if (!g->isHidden())
            caption(g, g->Label1);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            if (boxes[i]->geometry().intersects(boxes[j]->geometry()))
                faults << boxes[i]->objectName() + QStringLiteral(" overlaps ") + boxes[j]->objectName();
    return faults;
}

} // namespace

TEST(WindowLayout, MaintenanceWindowBarsFitTheirButtons)
{
    ScopedRunEnv env;
    ScopedScriptedMessages messages;
    // The program's windows, taken out again at the end so that the wiring
    // test still sees every folder register each name once.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    const QStringList before = reg.names();
    app::registerWindows();
    struct Unregister {
        ui::WindowRegistry &reg;
        QStringList before;
        ~Unregister()
        {
            for (const QString &name : reg.names())
                if (!before.contains(name))
                    reg.unregisterWindow(name);
        }
    } unregister{reg, before};

    int checked = 0;
    QStringList faults;
    for (const QString &name : reg.names()) {
        // The registry hands a factory out only in exchange for another.
        ui::WindowRegistry::Factory factory = reg.replaceWindow(name, {});
        reg.replaceWindow(name, factory);
        if (!factory)
            continue;
        ui::OpenRequest request;
        request.name = name;
        std::unique_ptr<ui::StdForms> form(factory(request));
        auto *w = qobject_cast<ui::MaintenanceWindow *>(form.get());
        if (!w)
            continue;
        w->show();
        QApplication::processEvents();
        for (const QString &f : layoutFaults(*w))
            faults << name + QStringLiteral(": ") + f;
        w->hide();
        ++checked;
    }
    EXPECT_GT(checked, 20);   // trplan, trck, holiday, the payroll windows ...
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}
