// The shared fixtures as the tests of later folders use them.
#include "testsupport/uifixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace qevra;

TEST(WindowDriver, ActsInTheModalWindowOnceItIsUp)
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    QString seen;
    // whenModal has to be set up before exec(), which does not return until the dialog closes; the
    // accept() at the end of the callback closes it and makes exec() return Accepted.
    qevra::test::whenModal<QDialog>([&](QDialog *d) {
        QTest::keyClicks(d->findChild<QLineEdit *>(), QStringLiteral("A01"));
        seen = edit->text();
        d->accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(seen, QStringLiteral("A01"));
}

class Stations : public qevra::ui::test::StoreTest {};

TEST_P(Stations, SeeEachOthersCommits)
{
    tables({"DEPT"});
    db::Database *other = station();
    ASSERT_TRUE(other);
    insert("DEPT", {{"deptno", "D01"}});
    EXPECT_EQ(other->selectTable(u"DEPT")->rowCount(), 1);
    // GetParam() is the backend the suite macro passes in for this run.
    EXPECT_EQ(other->settings().backend, GetParam());
}

QEVRA_UI_BOTH_BACKENDS(Stations);
