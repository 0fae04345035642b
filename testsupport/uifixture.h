#pragma once
// Class-library and window tests: a run environment with settings, scripted
// message boxes, recorded keyboard layouts, windows registered for one test,
// and a store on each back end with tables and views from the catalogue.
//
//   class Payslip : public qevra::ui::test::StoreTest {};
//   TEST_P(Payslip, Saves)
//   {
//       UiEnv ui;                               // scripted boxes, settings
//       tables({"EMPLOYEE"});
//       ui.boxes.answer(button::No);            // the next box's answer
//       ... open the window offscreen, click, type (QTest) ...
//       EXPECT_EQ(ui.messages().last(), u"存檔完畢!是否繼續"_s);
//   }
//   QEVRA_UI_BOTH_BACKENDS(Payslip);
//
// Modal windows: whenModal (testsupport/windowdriver.h).
#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/store.h"
#include "testsupport/tablefixture.h"
#include "testsupport/testenv.h"
#include "testsupport/windowdriver.h"
#include "ui/keyboardlayout.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qevra::ui::test {

class RecordingLayouts : public KeyboardLayouts {
public:
    std::vector<Layout> calls;
    void activate(Layout layout, QWidget *) override { calls.push_back(layout); }
};

// The texts of the boxes shown so far.
QStringList shownMessages(const ScopedScriptedMessages &boxes);

// Settings, boxes and layouts for one test; windows registered by the test
// are removed at its end, and the window services are reset.
class UiEnv {
public:
    UiEnv();
    ~UiEnv();
    UiEnv(const UiEnv &) = delete;
    UiEnv &operator=(const UiEnv &) = delete;
    // A setting flag of _xsysmark (flag) or _xsysmark0 (flag0).
    void flag(int pos, const char *text);
    void flag0(int pos, const char *text);
    void registerWindow(const QString &name, WindowRegistry::Factory f);
    // The texts of the boxes shown so far.
    QStringList messages() const;

    WindowRegistry::DuplicateHandler previousDuplicateHandler;
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    RecordingLayouts layouts;
    // Stand-ins of the test and the windows they replaced, restored at the end.
    std::vector<std::pair<QString, WindowRegistry::Factory>> registered;
};

// Releases every window of the program still open and deletes it: what a
// case left open when an assertion ended it before its own release.
void releaseOpenWindows();

// A fake modal window: answers `answer` as soon as it opens and records the
// arguments it was given.
class AnsweringWindow : public StdForms {
public:
    AnsweringWindow(QString answer, QVariantList *seen);

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    QString m_answer;
    QVariantList *m_seen;
};

WindowRegistry::Factory answering(const QString &answer, QVariantList *seen = nullptr);

// Scripted boxes that take the focus from the window while they are up, as
// the real ones do: the window is not active while a box is shown, and the
// test makes it active again, as the window manager does.
class WindowTakingBoxes : public ScopedScriptedMessages {
public:
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override;
};

// A store on each back end (qevra::db::test::Store): SQLite in a fresh folder
// or a PostgreSQL schema of its own, dropped afterwards. `db` is the first
// station; tables and views come from the catalogue.
class StoreTest : public db::test::Store {
protected:
    // Opens the store, then a folder's fixture prepares its tables and a
    // suite seeds its own rows, each only while nothing has failed.
    void SetUp() override
    {
        Store::SetUp();
        if (!db || IsSkipped() || HasFatalFailure())
            return;
        prepare();
        if (!HasFatalFailure())
            seed();
    }
    virtual void prepare() {}
    virtual void seed() {}
    // The windows reach this store (after UiEnv, which resets the services).
    void connectWindows() { windowServices().database = [this] { return db; }; }
    // Tables and views of the catalogue, created by the first station.
    void tables(std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            const db::TableSpec *t = db::findTable(QString::fromLatin1(n));
            ASSERT_TRUE(t) << n;
            ASSERT_TRUE(db->createTable(*t)) << db->lastError().toStdString();
        }
    }
    void views(std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            const db::ViewSpec *v = db::findView(QString::fromLatin1(n));
            ASSERT_TRUE(v) << n;
            ASSERT_TRUE(db->createView(*v)) << db->lastError().toStdString();
        }
    }
    void insert(const char *table, const QVariantMap &values)
    {
        ASSERT_GT(db->insertRow(QString::fromLatin1(table), values), 0) << db->lastError().toStdString();
    }
};

// Pictures of windows for a person to look at, taken on SQLite alone into
// `dir`, the folder the environment variable named at construction names
// (made first); the test is skipped, before `Fixture` sets up, when it is
// unset. ShotTest over a bare store, Shots<Suite> over a suite's own fixture.
//
//   class PayrollShots : public ShotTest {
//   protected:
//       PayrollShots() : ShotTest("QEVRA_PAYROLL_SHOT") {}
//   };
//   class PaytotShots : public Shots<Paytot> {
//   protected:
//       PaytotShots() : Shots("QEVRA_PAYROLL_SHOT") {}
//   };
template <class Fixture>
class Shots : public Fixture {
protected:
    explicit Shots(const char *variable) : m_variable(variable) {}
    void SetUp() override
    {
        dir = qEnvironmentVariable(m_variable);
        if (dir.isEmpty() || this->GetParam() != db::Backend::Sqlite)
            GTEST_SKIP() << "set " << m_variable << " to a folder";
        QDir().mkpath(dir);
        Fixture::SetUp();
    }
    QString dir;

private:
    const char *m_variable;
};

class ShotTest : public Shots<StoreTest> {
protected:
    explicit ShotTest(const char *variable) : Shots(variable) {}
};

using db::test::backendName;

#define QEVRA_UI_BOTH_BACKENDS(Suite) QEVRA_BOTH_BACKENDS(Suite)

} // namespace qevra::ui::test
