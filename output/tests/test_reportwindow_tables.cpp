// The print-window frame over work tables of its own data environment, on both back ends.
#include "database/session.h"
#include "database/tempnames.h"
#include "database/tests/tablefixture.h"
#include "output/reportwindow.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"
#include "ui/stdforms.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::db;
using namespace qevra::output;

namespace {
class FrameTables : public qevra::db::test::Store {};
} // namespace

// Drives three runs through a real window on each back end. Every run builds its own table in the
// window's session, hands it over as work table and leaves an erase callback behind; after the
// print the captured pages and the database's tables are checked.
TEST_P(FrameTables, EachRunsWorkTableIsPrintedThenErased)
{
    ui::WindowServices &services = ui::windowServices();
    const auto savedDatabase = services.database;
    // The window is given this fixture's database through the global services, so the hook has to
    // be in place before openWindow asks for a session. It captures the fixture and is put back
    // once the window is released.
    services.database = [this] { return db; };
    QStringList printed;
    ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    // Stands in for the printer: the texts of the first page are joined with a bar, so
    // neighbouring cells can be matched as one piece, such as 第1項|1,000.
    rs.print = [&](const DisplayList &l, int, int) {
        QStringList t;
        for (const DrawItem &it : l.pages.at(0).items)
            if (it.kind == DrawItem::Text)
                t << it.text;
        printed << t.join(u'|');
        return l.pageCount();
    };
    const QString home = qevra::test::freshDir();
    QFile layout(home + QStringLiteral("/rpt/lines.json"));
    QDir().mkpath(home + QStringLiteral("/rpt"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(R"({"format":"qevra-report-layout","version":2,"family":"list","name":"lines",
        "columns":[{"caption":"項目","expr":"itemname","width":20},{"caption":"金額","expr":"price","picture":"99,999","width":8}]})");
    layout.close();
    rs.searchPath = {home};
    ReportDriver driver(rs);
    const QString temp = qevra::test::freshDir(QStringLiteral("tmp")) + u'/';
    QStringList tables;
    {
        auto *w = new ReportWindow(QStringLiteral("plines"), QStringLiteral("明細列印"), &driver);
        w->setBuilder([&](const ReportSelection &) {
            return ReportPlan::lazy(3, [&, w](int i) {
                DataSession &s = *w->session();
                QString alias;
                const QString path = tempfile(QStringLiteral("F"), temp, &alias);
                EXPECT_TRUE(createdbf(s, path, {QStringLiteral("itemname C(20)"), QStringLiteral("price N(9,0)")}));
                const QString table = aliasFor(path).toUpper();
                tables << table;
                // Run i gets i + 1 rows priced 1000 * (i + 1) + k. For i = 2 that is 3000, 3001
                // and 3002, which the 99,999 picture prints as 3,002 on the third row.
                for (int k = 0; k <= i; ++k)
                    db->insertRow(table, {{QStringLiteral("itemname"), QStringLiteral("第%1項").arg(k + 1)},
                                          {QStringLiteral("price"), 1000 * (i + 1) + k}});
                s.close(aliasFor(path));
                ReportRun r;
                r.layout = QStringLiteral("lines");
                r.workTable = openonly(s, path);
                EXPECT_TRUE(r.workTable);
                // path is copied since it is local to the builder call and gone by the time the
                // callback runs; the session is held by reference and must still exist then. The
                // table is closed before it is erased.
                r.erase = [&s, path] {
                    s.close(aliasFor(path));
                    erasetemp(s, path);
                };
                return r;
            });
        });
        w->openWindow(ui::StdForms::OpenArgs::pair(6, 14));
        ASSERT_TRUE(w->session());
        ScopedScriptedMessages boxes;
        w->printBar()->printClicked();
        w->release();
    }
    services.database = savedDatabase;
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("第1項|1,000")));
    EXPECT_TRUE(printed[2].contains(QStringLiteral("第3項|3,002")));
    // The text belongs to the first run, so finding it in the third print would mean rows carried
    // over.
    EXPECT_FALSE(printed[2].contains(QStringLiteral("第1項|1,000")));
    for (const QString &t : tables)
        EXPECT_FALSE(db->tableExists(t)) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, FrameTables, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return std::string(info.param == Backend::Sqlite ? "Sqlite" : "Postgres");
                         });
