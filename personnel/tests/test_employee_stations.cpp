// Two stations edit one employee in the employee window at once: a field both
// changed is asked about by the save that comes second, naming the field with
// both values; the clerk's other changes are saved either way and the window
// then shows what is stored.
#include "personnel/tests/employeewindowfixture.h"

#include "runtime/msgbox.h"

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::test;

namespace {

class EmployeeStations : public EmployeeStore {
protected:
    // Station `on`'s employee window, editing 000001.
    EmployeeWindow *editing(db::Database *on)
    {
        ui::windowServices().database = [on] { return on; };
        auto *w = new EmployeeWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(2, 1));
        EXPECT_TRUE(w->records()->findKey(QStringLiteral("000001")));
        w->refresh();
        w->cmdmenu1->editbtn->click();
        EXPECT_EQ(w->pcondflag(), 3);
        return w;
    }
    static QString shown(EmployeeWindow *w, const char *name) { return box(w, name)->value().trimmed(); }
};

} // namespace

TEST_P(EmployeeStations, ATelBothStationsChangedIsAskedAboutAndNoKeepsTheOtherStations)
{
    UiEnv ui;
    employee("000001", {{"salesname", QStringLiteral("王小明")}, {"tel", QStringLiteral("0900000000")}});
    EmployeeWindow *a = editing(db);
    EmployeeWindow *b = editing(station());

    type(b, "tel", QStringLiteral("0922222222"));
    type(b, "fax", QStringLiteral("0233333333"));
    ui.boxes.answer(button::No);
    b->cmdmenu1->savebtn->click();
    ASSERT_EQ(ui.messages(), QStringList{QStringLiteral("存檔完畢!是否繼續")});

    type(a, "tel", QStringLiteral("0911111111"));
    type(a, "mobtel", QStringLiteral("0944444444"));
    ui.boxes.clear();
    ui.boxes.answer(button::No); // the other station's tel
    ui.boxes.answer(button::No); // 是否繼續
    a->cmdmenu1->savebtn->click();
    ASSERT_GE(ui.boxes.shown().size(), 1);
    const ScriptedMessages::Shown &question = ui.boxes.shown().front();
    EXPECT_EQ(question.message, QStringLiteral("下列欄位在讀取後已被其他工作站修改:\n"
                                               "電話:本站 0911111111,其他工作站 0922222222\n"
                                               "是否以本站的資料存檔?(否:保留其他工作站的資料)"));
    EXPECT_EQ(question.defaultButton, button::No);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!是否繼續"));
    EXPECT_EQ(a->pcondflag(), 2);

    EXPECT_EQ(field("SALES", "tel", "000001"), QStringLiteral("0922222222"));
    EXPECT_EQ(field("SALES", "fax", "000001"), QStringLiteral("0233333333"));
    EXPECT_EQ(field("SALES", "mobtel", "000001"), QStringLiteral("0944444444"));
    // A's window shows what is stored, B's fax too.
    EXPECT_EQ(shown(a, "tel"), QStringLiteral("0922222222"));
    EXPECT_EQ(shown(a, "fax"), QStringLiteral("0233333333"));
    EXPECT_EQ(shown(a, "mobtel"), QStringLiteral("0944444444"));
    done(a);
    done(b);
}

TEST_P(EmployeeStations, YesWritesThisStationsTel)
{
    UiEnv ui;
    employee("000001", {{"salesname", QStringLiteral("王小明")}, {"tel", QStringLiteral("0900000000")}});
    EmployeeWindow *a = editing(db);
    EmployeeWindow *b = editing(station());
    type(b, "tel", QStringLiteral("0922222222"));
    ui.boxes.answer(button::No);
    b->cmdmenu1->savebtn->click();

    type(a, "tel", QStringLiteral("0911111111"));
    ui.boxes.clear();
    ui.boxes.answer(button::Yes); // this station's tel
    ui.boxes.answer(button::No);  // 是否繼續
    a->cmdmenu1->savebtn->click();
    ASSERT_EQ(ui.messages().size(), 2) << ui.messages().join(u'|').toStdString();
    EXPECT_TRUE(ui.messages().front().startsWith(QStringLiteral("下列欄位")));
    EXPECT_EQ(field("SALES", "tel", "000001"), QStringLiteral("0911111111"));
    EXPECT_EQ(shown(a, "tel"), QStringLiteral("0911111111"));
    done(a);
    done(b);
}

QEVRA_UI_BOTH_BACKENDS(EmployeeStations);
