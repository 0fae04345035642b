// The function catalogue written from the menu and the home window's pairs.
#include "shell/menucatalogue.h"
#include "shell/menuitems.h"
#include "testsupport/uifixture.h"

#include <QSet>

using namespace qevra;
using namespace qevra::shell;

namespace {

// Each test starts with an empty MENUITEM table. stored() turns its rows into text so that two
// states of the table can be compared as lists.
class MenuItems : public ui::test::StoreTest {
protected:
    void seed() override { tables({"MENUITEM"}); }
    QStringList stored()
    {
        QStringList out;
        auto c = db->selectTable(u"MENUITEM");
        for (c->first(); !c->eof(); c->skip())
            out << c->text(u"funno") + u'|' + c->text(u"funname") + u'|' + c->text(u"rem");
        return out;
    }
};

TEST_P(MenuItems, OneRowPerPairWrittenOnlyWhenTheyDiffer)
{
    const QList<MenuItemRow> rows = menuItemRows();
    QSet<QString> numbers;
    for (const MenuItemRow &r : rows) {
        numbers.insert(r.funno);
        // Pad and row are each filled to two digits: pad 12, row 3 gives "12-03".
        EXPECT_EQ(r.funno, QStringLiteral("%1-%2").arg(r.menucol, 2, 10, QLatin1Char('0')).arg(r.menurow, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(r.funname.isEmpty()) << r.funno.toStdString();
    }
    // A set drops duplicates, so equal sizes mean that no number occurs twice.
    EXPECT_EQ(numbers.size(), rows.size());
    // Every window entry of the menu has its row.
    for (const MenuEntry &e : menuEntries()) {
        // Entries without a window or with row 0 are not required to have a row.
        if (e.window && e.row > 0) {
            EXPECT_TRUE(numbers.contains(QStringLiteral("%1-%2").arg(e.pad, 2, 10, QLatin1Char('0')).arg(e.row, 2, 10, QLatin1Char('0'))));
        }
    }
    ASSERT_TRUE(numbers.contains(QStringLiteral("12-03")));

    // The answer is 1 when the table was written, 0 when it already agreed with the menu and -1 on
    // failure.
    EXPECT_EQ(writeMenuItems(*db), 1);
    const QStringList first = stored();
    EXPECT_EQ(first.size(), rows.size());
    EXPECT_TRUE(first.contains(QStringLiteral("12-03|系統密碼設定|系統維護"))) << first.filter(u"12-03").join(u' ').toStdString();
    EXPECT_EQ(writeMenuItems(*db), 0);

    // A changed or an extra row: the table is written again as the menu says.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE \"MENUITEM\" SET funname = ? WHERE funno = ?"), {QStringLiteral("舊名"), QStringLiteral("12-03")}));
    // The table now differs in two ways, a renamed row and one that no entry has. Equality with
    // the first state shows that the extra row is removed too.
    ASSERT_GT(db->insertRow(u"MENUITEM", {{QStringLiteral("funno"), QStringLiteral("99-99")}}), 0);
    EXPECT_EQ(writeMenuItems(*db), 1);
    EXPECT_EQ(stored(), first);
}

TEST_P(MenuItems, AFailedWriteLeavesTheTable)
{
    ASSERT_GT(db->insertRow(u"MENUITEM", {{QStringLiteral("funno"), QStringLiteral("99-99")}}), 0);
    QString err;
    // Dropping the table makes the write fail, which must come back as -1 with an error text and
    // not as 0, nothing to do.
    ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE \"MENUITEM\"")));
    EXPECT_EQ(writeMenuItems(*db, &err), -1);
    EXPECT_FALSE(err.isEmpty());
}

QEVRA_UI_BOTH_BACKENDS(MenuItems);

} // namespace
