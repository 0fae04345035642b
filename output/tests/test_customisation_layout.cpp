// The customisation window edits the layout the driver prints: both find the
// same file for the same name over the driver's default search path.
#include "output/layout.h"
#include "output/windows.h"
#include "output/xreport.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/families.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qevra;

TEST(CustomisationLayout, FindsTheFileTheDriverPrints)
{
    struct Case {
        const char *name;
        QStringList files;   // relative to the installation
        bool found;
    };
    // The files stay empty, so a hit rests on the name alone. PAYSLIP.JSON answers to payslip, a
    // .txt file does not count, and ../payslip finds nothing although payslip.json lies in the
    // installation.
    const Case cases[] = {
        {"plabel", {"rpt/plabel.txt", "rpt/PLabel.rpt.json"}, true},
        {"plabel", {"rpt/plabel.json", "rpt/plabel.rpt.json"}, true},
        {"payslip", {"RPT/PAYSLIP.JSON"}, true},
        {"payslip", {"payslip.json", "rpt/other.json"}, true},
        {"payslip", {"rpt/payslip.json", "payslip.json"}, true},
        {"none", {"rpt/none.txt"}, false},
        {"../payslip", {"payslip.json"}, false},
    };
    for (const Case &c : cases) {
        const QString home = test::freshDir(QStringLiteral("custlayout"));
        SCOPED_TRACE(c.files.join(u' ').toStdString());
        for (const QString &f : c.files) {
            QDir(home).mkpath(QFileInfo(f).path());
            QFile file(QDir(home).filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Has to stand before the two lookups, which are given no folder and so work from the
        // current installation.
        ScopedRunEnv env{Installation(home)};
        const QString name = QString::fromLatin1(c.name);
        const QString driver = output::findLayoutFile(name, output::defaultReportServices().searchPath);
        // With both rpt/payslip.json and payslip.json present the test does not say which one
        // wins, just that window and driver agree.
        EXPECT_EQ(ui::CustomisationWindow::layoutLocator()(name), driver);
        EXPECT_EQ(!driver.isEmpty(), c.found);
    }
}

// The program's locator (installed with the output windows) edits a built-in
// layout as a copy in the installation's rpt folder and checks it after.
TEST(CustomisationLayout, ProgramLocatorCopiesABuiltInAndChecksTheSavedFile)
{
    // Copies of the hooks, not references: registerWindows and the test replace them, and later
    // tests must find the old ones.
    const auto keepLocator = ui::CustomisationWindow::layoutLocator();
    const auto keepCheck = ui::CustomisationWindow::layoutCheck();
    const auto keepEdit = ui::CustomisationWindow::editFile();
    const QString home = test::freshDir(QStringLiteral("custbuiltin"));
    {
        ScopedRunEnv env{Installation(home)};
        ScopedScriptedMessages boxes;
        output::registerWindows();
        QStringList edited;
        // Plays the user's editor: it notes the path relative to the installation and leaves
        // broken JSON behind, so that the check has something to report. It holds edited and home
        // by reference, so the hook must not be called once they are gone.
        ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) {
            edited << QDir(home).relativeFilePath(path);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{ not a layout");
        };
        ui::CustomisationWindow w(QStringLiteral("scr_qlist"), QStringLiteral("qlist"));
        w.options->setValue(1);
        w.okClick();
        EXPECT_EQ(edited, QStringList{QStringLiteral("rpt/qlist.json")});
        // One warning box: the copy is checked after the editor returns, and the message names the
        // file without its folder.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown().at(0).message.startsWith(QStringLiteral("報表格式檔有誤:qlist.json")));
        EXPECT_EQ(boxes.shown().at(0).kind, u'W');
    }
    ui::CustomisationWindow::layoutLocator() = keepLocator;
    ui::CustomisationWindow::layoutCheck() = keepCheck;
    ui::CustomisationWindow::editFile() = keepEdit;
}
