#pragma once
// The program's window registry, built once per test program as main()
// builds it; names registered twice are noted.
#include "app/windows.h"
#include "database/generator.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <QStringList>

namespace qevra::app::test {

inline QStringList &duplicates()
{
    static QStringList names;
    return names;
}

inline ui::WindowRegistry &programRegistry()
{
    static const bool once = [] {
        auto previous = ui::WindowRegistry::instance().setDuplicateHandler([](const QString &n) { duplicates() << n; });
        app::registerWindows();
        ui::WindowRegistry::instance().setDuplicateHandler(previous);
        return true;
    }();
    (void)once;
    return ui::WindowRegistry::instance();
}

// A store holding every table and view of the catalogue, as a new
// installation's, on each back end.
class FullStoreTest : public ui::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(db::_index(*db, {}, &error)) << error.toStdString();
    }
};

// The program's windows for one test, taken out again at its end so that the
// wiring test still sees every folder register each name once.
struct ProgramWindows {
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    QStringList before = reg.names();
    ProgramWindows()
    {
        // The wiring test keeps the program's registry it built.
        if (!reg.contains(QStringLiteral("sales")))
            app::registerWindows();
    }
    ~ProgramWindows()
    {
        for (const QString &name : reg.names())
            if (!before.contains(name))
                reg.unregisterWindow(name);
    }
    QStringList added() const
    {
        QStringList out;
        for (const QString &name : reg.names())
            if (!before.contains(name))
                out << name;
        return out;
    }
    // The registry hands a factory out only in exchange for another.
    ui::WindowRegistry::Factory factory(const QString &name)
    {
        ui::WindowRegistry::Factory f = reg.replaceWindow(name, {});
        reg.replaceWindow(name, f);
        return f;
    }
};

// Closes every modal window as it comes (a picker, a question, a dialog a
// step opens), all but `spared`, and notes their titles.
struct ModalCloser {
    QStringList seen;
    QPointer<QWidget> spared;
    QTimer timer;
    ModalCloser()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m == spared)
                return;
            seen << m->windowTitle();
            if (auto *f = qobject_cast<ui::StdForms *>(m))
                f->release();
            else if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        timer.start();
    }
};

} // namespace qevra::app::test
