/*
 * Clicks the exit button of a print bar in a shown window and checks that the window closes and
 * that exactly one row lands in SYSKVLOG. The run environment supplies the user name and the
 * window title becomes the row's sysname. The test runs once for each of two database backends.
 */
#include "database/oplog.h"
#include "database/tests/tablefixture.h"
#include "output/printbar.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;

namespace {
class PrintBarLog : public qevra::db::test::Store {};
} // namespace

TEST_P(PrintBarLog, CloseWritesOneLeaveLine)
{
    ASSERT_TRUE(Crtkvlog(*db));
    ScopedRunEnv env;
    env._xnowuser = QStringLiteral("clerk01");
    env._xsysrunid = QStringLiteral("_RUN000001");
    ScopedScriptedMessages boxes;
    QWidget window;
    window.setWindowTitle(QStringLiteral("員工薪資名冊列印"));
    auto *bar = new output::PrintBar(QStringLiteral("psalbk"), &window);
    // Has to come before the click, because the row read back below is looked for in this same
    // database.
    bar->setLogDatabase(db);
    window.show();
    bar->button(QStringLiteral("exitbtn"))->click();
    EXPECT_FALSE(window.isVisible());
    auto rows = db->selectTable(QStringLiteral("SYSKVLOG"));
    ASSERT_TRUE(rows);
    // Asserted rather than expected, as the field checks below need a row to read.
    ASSERT_EQ(rows->rowCount(), 1);
    rows->first();
    EXPECT_EQ(rows->text(u"sysname"), QStringLiteral("員工薪資名冊列印"));
    EXPECT_EQ(rows->text(u"tradeno"), QStringLiteral("離開列印"));
    EXPECT_EQ(rows->text(u"cmdname"), QStringLiteral("exitbtn"));
    EXPECT_EQ(rows->text(u"dbuser"), QStringLiteral("clerk01"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintBarLog, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return std::string(info.param == Backend::Sqlite ? "Sqlite" : "Postgres");
                         });
