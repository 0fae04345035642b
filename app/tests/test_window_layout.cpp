// Every window the program registers, laid out in the fonts of this machine.
// Cells count Latin characters while captions are Chinese, and a box of n
// cells must show n bytes of its field: a window placed by cells alone
// squeezes buttons onto each other, cuts captions, headings and values, and
// may open over the main menu bar or past the screen's edge.
#include "admin/defaultstore.h"
#include "app/tests/programwindows.h"
#include "app/tests/xsession.h"
#include "app/windows.h"
#include "database/generator.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "database/catalogue.h"
#include "ui/binding.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using namespace qevra;
using namespace Qt::StringLiterals;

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

using qevra::app::test::ModalCloser;
using qevra::app::test::ProgramWindows;

} // namespace

TEST(WindowLayout, MaintenanceWindowBarsFitTheirButtons)
{
    ScopedRunEnv env;
    ScopedScriptedMessages messages;
    ProgramWindows program;
    int checked = 0;
    QStringList faults;
    for (const QString &name : program.reg.names()) {
        ui::WindowRegistry::Factory factory = program.factory(name);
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

// ---------------------------------------------------------------- every window

namespace {

bool isQtPart(const QWidget *w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// Widgets whose children are their own business (also a calendar's and a
// menu bar's here).
bool isLeafControl(const QWidget *w)
{
    return ui::isLeafControl(w) || qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QMenuBar *>(w);
}

// What a control draws, in its parent: a caption only its text, where its
// alignment puts it.
QRect drawn(const QWidget *w)
{
    const auto *l = qobject_cast<const QLabel *>(w);
    if (!l || l->text().trimmed().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
        return w->geometry();
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QSize text(ui::captionPixels(l, l->text()), l->fontMetrics().height() * int(l->text().count(u'\n') + 1));
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text.boundedTo(room.size()), room)
        .translated(l->pos());
}

// The yardstick of a box, this test's own: what the box shows at its widest,
// from the field it shows as the catalogue has it (a text field at most
// kShownBytes bytes, which it scrolls past), the date form for a date box, the
// limit a box sets itself (its validator's bytes, its length, its mask).
constexpr int kShownBytes = 30;

QStringList widestOf(db::FieldType type, int width)
{
    switch (type) {
    case db::FieldType::Character: {
        const int bytes = std::min(width, kShownBytes);
        return {QString(bytes, u'9'), QString(bytes / 2, QChar(0x570B)) + QString(bytes % 2, u'9')};
    }
    case db::FieldType::Numeric:
    case db::FieldType::Integer: return {QString(std::max(1, width), u'9')};
    case db::FieldType::Date: return {run().dateText(QDate(2088, 8, 28))};
    case db::FieldType::Logical: return {QStringLiteral("T")};
    default: return {};
    }
}

QStringList catalogueWidest(const QString &table, const QString &field, QString *source)
{
    const db::TableSpec *t = db::findTable(table.trimmed());
    const db::FieldSpec *f = t ? db::findField(*t, field.trimmed().toLower()) : nullptr;
    if (!f)
        return {};
    *source = table.trimmed() + u'.' + field.trimmed().toLower();
    return widestOf(f->type, f->width);
}

struct Yardstick {
    QStringList texts;
    QString source;
};

Yardstick yardstickOf(const QLineEdit *box)
{
    Yardstick y;
    if (const std::optional<db::Column> c = ui::shownField(box)) {
        y.source = QStringLiteral("field ") + c->name;
        y.texts = widestOf(c->type, c->width);
        if (!y.texts.isEmpty() || c->type == db::FieldType::Memo)
            return y;
    }
    if (const auto *key = qobject_cast<const ui::KeyLine *>(box); key && !key->props.pshowselect.trimmed().isEmpty())
        if (y.texts = catalogueWidest(key->props.pshowselect, key->props.pshowkey, &y.source); !y.texts.isEmpty())
            return y;
    if (const auto *range = qobject_cast<const ui::STextBox *>(box); range && !range->pdispselect.trimmed().isEmpty())
        if (y.texts = catalogueWidest(range->pdispselect, range->pdispkey, &y.source); !y.texts.isEmpty())
            return y;
    if (const auto *entry = qobject_cast<const ui::EntryLine *>(box); entry && entry->props.penablecalendar) {
        y.source = QStringLiteral("date box");
        y.texts = widestOf(db::FieldType::Date, 0);
        return y;
    }
    if (const auto *bytes = dynamic_cast<const ui::Cp950Validator *>(box->validator())) {
        y.source = QStringLiteral("%1 bytes").arg(bytes->bytes());
        y.texts = widestOf(db::FieldType::Character, bytes->bytes());
    } else if (const auto *path = ui::pathValidatorOf(box)) {
        y.source = QStringLiteral("a path of %1").arg(path->limit().length);
        y.texts = widestOf(db::FieldType::Character, path->limit().length);
    } else if (const auto *whole = qobject_cast<const QIntValidator *>(box->validator())) {
        y.source = QStringLiteral("whole numbers");
        y.texts = {QString(std::max(QString::number(whole->top()).size(), QString::number(whole->bottom()).size()), u'9')};
    } else if (!box->inputMask().isEmpty()) {
        y.source = QStringLiteral("mask");
        y.texts = {QString(box->displayText().size(), u'9')};
    } else if (box->maxLength() < 32767) {
        y.source = QStringLiteral("%1 characters").arg(box->maxLength());
        y.texts = widestOf(db::FieldType::Character, box->maxLength());
    }
    return y;
}

QString nameOf(const QWidget *w, const QWidget *window)
{
    QStringList path;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return path.join(u'.');
}

// What a clerk sees wrong in one window: controls on each other or out of
// their container, captions, headings and values cut.
struct WindowCheck {
    const QWidget *window;
    QStringList faults;
    int boxes = 0;              // boxes seen
    QStringList unmeasured;     // boxes that declare nothing to measure them by
    QStringList *widths = nullptr;   // "box width" of every box, when asked

    void fault(const QWidget *w, const QString &text) { faults << nameOf(w, window) + u' ' + text; }

    void check(const QWidget *parent)
    {
        QList<const QWidget *> shown;
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || w->isHidden() || w->width() <= 0 || w->height() <= 0)
                continue;
            shown << w;
        }
        const bool scrolled = qobject_cast<const QScrollArea *>(parent->parentWidget()) != nullptr;
        for (const QWidget *w : shown) {
            if (!scrolled && !isQtPart(w) && !parent->rect().contains(w->geometry()))
                fault(w, QStringLiteral("leaves its container ") + rectText(w->geometry()) + QStringLiteral(" in ") +
                             rectText(parent->rect()));
            checkControl(w);
            if (!isLeafControl(w))
                check(w);
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QWidget *a = shown[i], *b = shown[j];
                if (isQtPart(a) || isQtPart(b) || !drawn(a).intersects(drawn(b)))
                    continue;
                if ((ui::isBackdrop(a) && a->geometry().contains(b->geometry()))
                    || (ui::isBackdrop(b) && b->geometry().contains(a->geometry())))
                    continue;
                fault(a, QStringLiteral("overlaps ") + nameOf(b, window) + u' ' + rectText(a->geometry()) + u'/' +
                             rectText(b->geometry()));
            }
    }

    void checkControl(const QWidget *w)
    {
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            if (!l->text().trimmed().isEmpty() && !l->wordWrap() && l->textFormat() != Qt::RichText) {
                const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
                if (ui::captionPixels(l, l->text()) > room.width())
                    fault(w, QStringLiteral("cuts its caption \"%1\" (%2 of %3 pixels)")
                                 .arg(l->text())
                                 .arg(room.width())
                                 .arg(ui::captionPixels(l, l->text())));
                else if (l->fontMetrics().height() * (l->text().count(u'\n') + 1) > room.height() + 2)
                    fault(w, QStringLiteral("cuts its caption \"%1\" in height").arg(l->text()));
            }
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            if (!b->text().isEmpty() && ui::buttonPixels(b) > b->width())
                fault(w, QStringLiteral("cuts its caption \"%1\" (%2 of %3 pixels)")
                             .arg(b->text())
                             .arg(b->width())
                             .arg(ui::buttonPixels(b)));
        } else if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
            if (!g->title().isEmpty() && ui::captionPixels(g, g->title()) + 16 > g->width())
                fault(w, QStringLiteral("cuts its title \"%1\"").arg(g->title()));
        } else if (const auto *t = qobject_cast<const QTabBar *>(w)) {
            if (t->sizeHint().width() > t->width())
                fault(w, QStringLiteral("cuts its tabs (%1 of %2 pixels)").arg(t->width()).arg(t->sizeHint().width()));
        } else if (const auto *box = qobject_cast<const QLineEdit *>(w)) {
            ++boxes;
            if (widths)
                *widths << nameOf(w, window) + u' ' + QString::number(box->width());
            const Yardstick y = yardstickOf(box);
            if (y.texts.isEmpty() && y.source.isEmpty())
                unmeasured << nameOf(w, window) + QStringLiteral(" (%1%2, \"%3\")")
                                  .arg(QString::fromLatin1(box->metaObject()->className()),
                                       box->isReadOnly() ? QStringLiteral(", read-only") : QString(), box->text());
            for (const QString &text : y.texts)
                if (ui::textRoom(box) < box->fontMetrics().horizontalAdvance(text)) {
                    fault(w, QStringLiteral("shows %1 of the %2 pixels of \"%3\" (%4)")
                                 .arg(ui::textRoom(box))
                                 .arg(box->fontMetrics().horizontalAdvance(text))
                                 .arg(text, y.source));
                    break;
                }
        }
        if (const auto *grid = qobject_cast<const QTableView *>(w))
            checkGrid(grid);
    }

    void checkGrid(const QTableView *grid)
    {
        const QHeaderView *header = grid->horizontalHeader();
        if (!grid->model() || header->isHidden())
            return;
        // Columns that all fit beside each other are all in sight (one whose
        // values are not known takes the width it has).
        const bool scrolls = grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
            && ui::columnsWidth(grid) > header->viewport()->width();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int size = header->sectionSize(c);
            if (ui::headingWidth(grid, c) > size)
                fault(grid, QStringLiteral("cuts heading \"%1\" (%2 of %3 pixels)")
                                .arg(heading)
                                .arg(size)
                                .arg(ui::headingWidth(grid, c)));
            if (ui::valueWidth(grid, c) > size)
                fault(grid, QStringLiteral("cuts the values of \"%1\" (%2 of %3 pixels)")
                                .arg(heading)
                                .arg(size)
                                .arg(ui::valueWidth(grid, c)));
            if (!scrolls && header->sectionViewportPosition(c) + size > header->viewport()->width())
                fault(grid, QStringLiteral("cuts column \"%1\" at its right edge").arg(heading));
        }
    }
};

struct Screen {
    int width, height;
};

// A window shrunk since it opened: narrower or lower than it had been.
struct SizeWatch : QObject {
    QSize largest, shrunk;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize) {
            const QSize s = static_cast<QResizeEvent *>(e)->size();
            if (largest.isValid() && (s.width() < largest.width() || s.height() < largest.height()))
                shrunk = s;
            largest = largest.isValid() ? largest.expandedTo(s) : s;
        }
        return false;
    }
};

// Closes every modal window a window opens while it opens (a question, a
// picker), noting it.

class EveryWindow : public qevra::app::test::FullStoreTest {
protected:
    // The faults of every window opened in a main window of the screen's size.
    QStringList faultsOn(const Screen &screen, int *opened, QStringList *notOpened)
    {
        QMainWindow main;
        main.setObjectName(QStringLiteral("qevra_main"));
        main.menuBar()->addMenu(QStringLiteral("基本資料"));
        main.setCentralWidget(new QWidget);
        main.setGeometry(0, 0, screen.width, screen.height);
        main.show();
        QApplication::processEvents();
        if (underX())
            mapped(&main);
        const QRect area(main.geometry().topLeft() + main.centralWidget()->geometry().topLeft(),
                         main.centralWidget()->size());
        // The windows belong to the main window, as in the program.
        QPointer<QWidget> owner = program.reg.owner();
        program.reg.setOwner(&main);

        // A window of the program's own the caller-run windows run under.
        ui::StdForms caller(QStringLiteral("caller"));
        caller.openPrivateSession();

        ModalCloser closer;
        QStringList faults;
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        for (const QString &name : program.reg.names()) {
            if (skipped().contains(name))
                continue;
            QPointer<ui::StdForms> w = program.reg.open(name, 0, 0, &caller);
            SizeWatch sizes;
            if (w)
                w->installEventFilter(&sizes);
            QApplication::processEvents();
            if (!w || !w->isVisible()) {
                *notOpened << name;
                if (w)
                    w->release();
                continue;
            }
            ++*opened;
            w->setProperty("qevraName", name);
            if (underX())
                mapped(w.data());
            if (!w)
                continue;
            w->removeEventFilter(&sizes);
            // Made at another size than its own, the window took that size
            // again while the window manager mapped it, its layout squeezed.
            if (sizes.shrunk.isValid())
                faults << name + QStringLiteral(": squeezed to %1x%2 of %3x%4 as it mapped")
                                     .arg(sizes.shrunk.width())
                                     .arg(sizes.shrunk.height())
                                     .arg(sizes.largest.width())
                                     .arg(sizes.largest.height());
            // Under xcb the frame is known only later: where windows lie is
            // checked offscreen.
            const QRect frame = w->frameGeometry();
            if (!underX() && !area.contains(frame))
                faults << name + QStringLiteral(": lies at ") + rectText(frame) + QStringLiteral(" outside ") +
                              rectText(area);
            // QEVRA_LAYOUT_SHOTS=folder keeps a picture of every window.
            if (const QString shots = qEnvironmentVariable("QEVRA_LAYOUT_SHOTS"); !shots.isEmpty())
                w->grab().save(QStringLiteral("%1/%2-%3x%4.png").arg(shots, name).arg(screen.width).arg(screen.height));
            WindowCheck check{w, {}};
            QStringList widths;
            if (widthsOut)
                check.widths = &widths;
            check.check(w);
            // The other pages of its page frames, one after another.
            for (QTabWidget *pages : w->findChildren<QTabWidget *>()) {
                const int shown = pages->currentIndex();
                for (int i = 0; i < pages->count(); ++i) {
                    if (i == shown || !pages->isTabVisible(i) || !pages->isTabEnabled(i) || !pages->isVisible())
                        continue;
                    pages->setCurrentIndex(i);
                    QApplication::processEvents();
                    check.check(pages->widget(i));
                }
                pages->setCurrentIndex(shown);
            }
            for (const QString &f : check.faults)
                faults << name + QStringLiteral(": ") + f;
            boxes += check.boxes;
            for (const QString &b : check.unmeasured)
                faults << name + QStringLiteral(": ") + b + QStringLiteral(" shows a value no field, date or limit of its own measures");
            unmeasured += int(check.unmeasured.size());
            if (widthsOut)
                for (const QString &line : widths)
                    *widthsOut << QStringLiteral("%1x%2 %3 %4").arg(screen.width).arg(screen.height).arg(name, line);
            w->release();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Windows it opened beside itself.
            for (QWidget *t : QApplication::topLevelWidgets())
                if (!before.contains(t) && t->isVisible()) {
                    if (auto *f = qobject_cast<ui::StdForms *>(t))
                        f->release();
                    else
                        t->close();
                }
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        program.reg.setOwner(owner);
        return faults;
    }

    static bool underX() { return QGuiApplication::platformName() == u"xcb"; }
    // Waits until the window manager has mapped the window and the sizes it
    // gave have come back (or the window closed itself meanwhile).
    static void mapped(QPointer<QWidget> w)
    {
        QTest::qWaitFor([w] { return !w || (w->windowHandle() && w->windowHandle()->isExposed()); }, 2000);
        QTest::qWait(20);
    }

    // The home window stands inside the main window, not as a window.
    static QStringList skipped() { return {QStringLiteral("fmenuv5")}; }


    ui::test::UiEnv ui;
    ProgramWindows program;
    int boxes = 0, unmeasured = 0;   // boxes seen on every page of every window; of them unmeasured
    QStringList *widthsOut = nullptr;
};

TEST_P(EveryWindow, FitsItsTextsAndLiesBelowTheMenuBar)
{
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    ASSERT_GE(screenSize.width(), 1600) << "run it on a screen of 1600x1000: "
                                           "QT_QPA_PLATFORM=offscreen:configfile=app/tests/screen.json";
    ASSERT_GE(screenSize.height(), 1000);
    admin::fillDefaultStore(ui.env);
    ui.env.Init(2);
    ui::windowServices().database = [this] { return db; };
    // QEVRA_LAYOUT_WIDTHS=file lists the width of every box.
    QStringList widths;
    const QString widthsFile = qEnvironmentVariable("QEVRA_LAYOUT_WIDTHS");
    if (!widthsFile.isEmpty())
        widthsOut = &widths;
    for (const Screen screen : {Screen{1600, 1000}, Screen{1280, 800}}) {
        int opened = 0;
        QStringList notOpened;
        const QStringList faults = faultsOn(screen, &opened, &notOpened);
        EXPECT_GT(opened, 300) << screen.width << "x" << screen.height << " did not open: "
                               << notOpened.join(u' ').toStdString();
        EXPECT_TRUE(faults.isEmpty()) << screen.width << "x" << screen.height << ", " << faults.size()
                                      << " faults:\n"
                                      << faults.join(u'\n').toStdString();
    }
    EXPECT_GT(boxes, 3500);
    EXPECT_TRUE(ui::unknownShownFields().isEmpty())
        << "boxes show fields the catalogue lacks: " << ui::unknownShownFields().join(u' ').toStdString();
    RecordProperty("boxes", boxes);
    RecordProperty("unmeasured", unmeasured);
    if (QFile out(widthsFile); !widthsFile.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write((widths.join(u'\n') + u'\n').toUtf8());
}

QEVRA_UI_BOTH_BACKENDS(EveryWindow);

} // namespace

// The same checks under a real X server with a window manager, in the fonts,
// style and window sizes the clerk gets there: this test program runs them
// again on xcb.
TEST(UnderAWindowManager, EveryWindowFitsItsTexts)
{
    START_X_SESSION(x);
    QProcess child;
    child.setProcessEnvironment(x.environment());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Backends/EveryWindow.FitsItsTextsAndLiesBelowTheMenuBar/*")});
    const bool ended = child.waitForFinished(280000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray out = child.readAll();
    ASSERT_TRUE(ended) << "the windows took too long under xcb:\n" << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("[  SKIPPED ]") && !out.contains("[  PASSED  ]")) << out.toStdString();
}
