// A clerk's first month on a fresh installation, on both back ends: the first
// start writes the store and builds the database with its starting rows,
// then the clerk names the company, adds a department, two employees and
// their attendance through the windows, and pays January. The pay lines hold
// the premiums and the pension of the 2026 grade tables, with no other set-up.
#include "admin/settingswindow.h"
#include "app/windows.h"
#include "attendance/wkdaywindow.h"
#include "insurance/gradelookup.h"
#include "payroll/overtimewindow.h"
#include "payroll/paytot.h"
#include "personnel/codewindows.h"
#include "personnel/employeepickers.h"
#include "personnel/employeewindow.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "shell/startup.h"
#include "starter/freshinstall.h"
#include "testsupport/printers.h"
#include "testsupport/uifixture.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/windowservices.h"
#include "ui/xbrowse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

class FirstMonth : public qevra::ui::test::StoreTest {
protected:
    void TearDown() override
    {
        ui::windowServices().database = nullptr;
        StoreTest::TearDown();
    }
    template <class W>
    W *open(const char *name, int pad, int row)
    {
        ui::StdForms *f = ui::WindowRegistry::instance().open(QString::fromLatin1(name), pad, row);
        auto *w = dynamic_cast<W *>(f);
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        auto *b = w->findChild<ui::GetKey *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        b->Text1->setFocus();
        b->Text1->setText(text);
        emit b->Text1->editingFinished();
    }
    // An employee as the clerk adds one: name, department, start, dependants,
    // base pay (which grades the insured amounts), the structure's items.
    QString addEmployee(const QString &name, int basePay, int dependants)
    {
        auto *w = open<personnel::EmployeeWindow>("sales", 2, 1);
        if (!w)
            return {};
        w->cmdmenu1->newbtn->click();
        type(w, "salesname", name);
        auto *dept = w->findChild<QComboBox *>(u"deptno"_s);
        dept->setCurrentIndex(dept->findData(u"A100"_s));
        emit dept->activated(dept->currentIndex());
        type(w, "startdate", run().dateText(QDate(2025, 7, 1)));
        type(w, "people1", QString::number(dependants));
        type(w, "people2", QString::number(dependants));
        w->pages->setCurrentIndex(1);
        type(w, "salaryb", QString::number(basePay));
        w->pages->setCurrentIndex(2);
        // The clerk does not know the structure's number: F2 lists the
        // structures, each code with its item's name.
        qevra::test::whenModal<personnel::StructureChooser>([this](personnel::StructureChooser *c) {
            qevra::test::whenModal<ui::SelectionWindow>([this](ui::SelectionWindow *p) {
                pickerRow = shownRow(p->Showgrid1->Grid1, 0);
                p->Showgrid1->pick();
            });
            c->number->Text1->setFocus();
            QTest::keyClick(c->number->Text1, Qt::Key_F2);
            EXPECT_EQ(c->number->value().trimmed(), starter::startingStructure());
            c->okbtn->click();
        });
        w->structureButton->click();
        boxes->answer(button::No);   // 存檔完畢!是否繼續
        w->cmdmenu1->savebtn->click();
        const QString no = w->records()->main()->text(u"salesno").trimmed();
        w->release();
        return no;
    }
    // One day line a map of fields; the slip of January for one employee.
    void addAttendance(const QString &salesno, const QList<QVariantMap> &days)
    {
        auto *w = open<attendance::WkdayWindow>("wkday", 3, 3);
        if (!w)
            return;
        w->cmdmenu1->newbtn->click();
        w->fgetkey2->setValue(salesno);
        db::Cursor *l = w->records()->item(0);
        for (qsizetype i = 0; i < days.size(); ++i) {
            if (i == 0)
                w->grids[0]->enterGrid();
            else
                w->grids[0]->appendLine();
            for (auto it = days[i].begin(); it != days[i].end(); ++it)
                l->setValue(it.key(), it.value());
        }
        boxes->answer(button::No);   // 存檔完成,是否繼續
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(w->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        w->release();
    }
    // The installation's folder, the program's windows answered by `ui`.
    Installation installation(UiEnv &ui, const char *folder)
    {
        boxes = &ui.boxes;
        if (!ui::WindowRegistry::instance().contains(u"paytot"_s))
            app::registerWindows();
        return Installation(qevra::test::freshDir(QString::fromLatin1(folder)));
    }
    // The program's first start on an empty folder on `today`: the store
    // and the database with its starting rows; the windows on it.
    void firstStart(ScopedRunEnv &env, const Installation &inst, const QDate &today)
    {
        env.today = [today] { return today; };
        ASSERT_TRUE(inst.ensureFolders());
        env.freshStore = starter::firstStore(settings());
        ASSERT_EQ(env.Init(1), RunEnv::InitOutcome::Done);
        bool created = false;
        ASSERT_TRUE(shell::prepareDatabase(settings(), {}, &created, starter::firstRows(inst)));
        ASSERT_TRUE(created);
        fresh = station();
        ASSERT_TRUE(fresh);
        ui::windowServices().database = [this] { return fresh; };
    }
    void addDepartment()
    {
        auto *w = open<personnel::CodeGridWindow>("dept", 1, 1);
        ASSERT_TRUE(w);
        w->cmdmenu1->editbtn->click();
        w->xbrowse1->enterGrid();
        db::Cursor *v = w->cmdmenu1->view();
        v->first();
        v->setValue(u"deptno", u"A100"_s);
        v->setValue(u"deptname", u"管理部"_s);
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(shownMessages().last(), u"存檔完畢!");
        w->release();
    }
    // The month's pay: the run of the month and its save.
    void pay(const QDate &first, const QDate &payday)
    {
        auto *w = open<payroll::PaytotWindow>("paytot", 6, 9);
        ASSERT_TRUE(w);
        w->bdayno->setValue(first);
        w->edayno->setValue(QDate(first.year(), first.month(), first.daysInMonth()));
        w->getkey6->setValue(datetext::monthKey(first, run().dateMode()));
        w->getkey2->setValue(payday);
        w->calcbtn->click();
        ASSERT_TRUE(shownMessages().last().startsWith(u"計算完成")) << shownMessages().join(u'|').toStdString();
        runEnd = shownMessages().last();
        w->savebtn->click();
        ASSERT_EQ(shownMessages().last(), u"存檔完成") << shownMessages().join(u'|').toStdString();
        w->release();
    }
    QStringList shownMessages() const { return ui::test::shownMessages(*boxes); }
    // "heading=text" of each column of a grid's row, as the grid shows it.
    static QStringList shownRow(QTableView *grid, int row)
    {
        QStringList out;
        QAbstractItemModel *m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(row, c);
            const auto *d = dynamic_cast<ui::TextDelegate *>(grid->itemDelegateForColumn(c));
            out << m->headerData(c, Qt::Horizontal).toString() + u'=' + (d ? d->text(i) : i.data().toString()).trimmed();
        }
        return out;
    }
    // "code:amount" of a record's lines, in code order; its net pay.
    QStringList lines(const char *table, const QString &salesno)
    {
        QStringList out;
        auto c = fresh->query(u"SELECT sitemno, price FROM %1 WHERE salesno = ? ORDER BY sitemno"_s.arg(
                                  db::Database::quote(QString::fromLatin1(table))),
                              {salesno});
        for (c->first(); !c->eof(); c->skip())
            out << c->value(0).toString().trimmed() + u':' + Decimal::fromVariant(c->value(1)).normalized().toString();
        return out;
    }
    Decimal stored(const char *sql, const QVariant &key)
    {
        auto c = fresh->query(QString::fromLatin1(sql), {key});
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal::invalid();
    }

    db::Database *fresh = nullptr;
    ScopedScriptedMessages *boxes = nullptr;
    QStringList pickerRow;
    QString runEnd;   // the run's end box
};

QVariant dec(int v) { return QVariant::fromValue(Decimal(v)); }

TEST_P(FirstMonth, TwoEmployeesPaidFromTheStartingTables)
{
    UiEnv ui;
    const Installation inst = installation(ui, "firstmonth");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 2, 5));

    // The company, one department.
    {
        auto *w = open<admin::SettingsWindow>("settitle", 12, 5);
        ASSERT_TRUE(w);
        auto *title = qobject_cast<QLineEdit *>(w->control(0));
        ASSERT_TRUE(title);
        title->setText(u"新創科技股份有限公司"_s);
        ASSERT_TRUE(w->save());
        EXPECT_EQ(run()._xtitle.trimmed(), u"新創科技股份有限公司");
    }
    addDepartment();

    // 42,000 with one dependant; 200,000 with none.
    const QString e1 = addEmployee(u"王小明"_s, 42000, 1);
    const QString e2 = addEmployee(u"李大華"_s, 200000, 0);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    ASSERT_NE(e1, e2);
    EXPECT_EQ(pickerRow, (QStringList{u"序    號=000001"_s, u"結構名稱=月薪人員"_s, u"加項=001"_s, u"科目名稱=本薪"_s,
                                      u"加項=002"_s, u"科目名稱=平日加班費(1.34)"_s, u"加項=003"_s,
                                      u"科目名稱=平日加班費(1.67)"_s, u"減項=004"_s, u"科目名稱=事假"_s, u"減項=005"_s,
                                      u"科目名稱=病假"_s}));
    EXPECT_EQ(stored("SELECT laboinsu FROM \"SALES\" WHERE salesno = ?", e2), Decimal(45800));
    EXPECT_EQ(stored("SELECT healinsu FROM \"SALES\" WHERE salesno = ?", e2), Decimal(204500));
    EXPECT_EQ(stored("SELECT retlabor FROM \"SALES\" WHERE salesno = ?", e2), Decimal(150000));

    // January: two hours of first-class overtime and a day of personal leave
    // for the first, plain days for the second.
    addAttendance(e1, {{{"tradedate", QDate(2026, 1, 5)}, {"workday", dec(1)}, {"ot1h", dec(2)}},
                       {{"tradedate", QDate(2026, 1, 6)}, {"eday", dec(1)}}});
    addAttendance(e2, {{{"tradedate", QDate(2026, 1, 5)}, {"workday", dec(1)}}});

    pay(QDate(2026, 1, 1), QDate(2026, 2, 5));

    // The figures of the tables' own rows: labour at the grade, health for the
    // insured and the dependants, 6 % of the pension wage, which the
    // compensating line gives back to net pay.
    QString err;
    const auto g = insurance::GradeTables::load(*fresh, &err);
    ASSERT_TRUE(g) << err.toStdString();
    EXPECT_EQ(g->getlabprice(Decimal(42000)).amount, Decimal(1050));
    EXPECT_EQ(g->gethealprice(Decimal(42000), 1).amount, Decimal(1302));
    EXPECT_EQ(g->getlabprice(Decimal(45800)).amount, Decimal(1145));
    EXPECT_EQ(g->gethealprice(Decimal(204500), 0).amount, Decimal(3172));
    // 42,000 / 30 / 8 x 1.34 = 234.50 an hour; a day 1,400. The tax table
    // is empty until the tax authority's is imported; no own contribution.
    EXPECT_EQ(lines("PAYITEMA", e1), (QStringList{u"001:42000"_s, u"002:469"_s}));
    EXPECT_EQ(lines("PAYITEMB", e1), (QStringList{u"004:1400"_s, u"006:1050"_s, u"007:1302"_s, u"008:0"_s, u"009:2520"_s,
                                                  u"010:-2520"_s, u"011:0"_s}));
    EXPECT_EQ(lines("PAYITEMA", e2), QStringList{u"001:200000"_s});
    EXPECT_EQ(lines("PAYITEMB", e2), (QStringList{u"006:1145"_s, u"007:3172"_s, u"008:0"_s, u"009:9000"_s, u"010:-9000"_s,
                                                  u"011:0"_s}));
    EXPECT_EQ(stored("SELECT tamount FROM \"PAY\" WHERE salesno = ?", e1), Decimal(42000 + 469 - 1400 - 1050 - 1302));
    EXPECT_EQ(stored("SELECT tamount FROM \"PAY\" WHERE salesno = ?", e2), Decimal(200000 - 1145 - 3172));
}

// December on a fresh installation with the overtime settlement on: 2 hours
// of class 1, 1 of class 2 and 8 rest-day hours, settled into an allowance
// document through the settlement window and then paid by the month's run,
// every line once; a second employee's hours paid by the run's own lines,
// rest-day hours at the rest-day rates, and hours no item pays named.
TEST_P(FirstMonth, SettledOvertimeIsPaidOnceAndRestDaysAtTheirRates)
{
    UiEnv ui;
    const Installation inst = installation(ui, "overtimemonth");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2026, 12, 28));
    addDepartment();
    setNmark(env, u"7", 82, u"1");   // 加班補休精靈 啟動
    const QString e1 = addEmployee(u"王小明"_s, 42000, 0);
    const QString e2 = addEmployee(u"李大華"_s, 42000, 0);
    ASSERT_FALSE(e1.isEmpty());
    ASSERT_FALSE(e2.isEmpty());
    // Tuesday 1 December: 2 hours of class 1, 1 of class 2; Saturday 5: a rest day of 8 hours.
    for (const QString &e : {e1, e2})
        addAttendance(e, {{{"tradedate", QDate(2026, 12, 1)}, {"workday", dec(1)}, {"ot1h", dec(2)}, {"ot2h", dec(1)},
                           {"ot3h", dec(e == e2 ? 1 : 0)}},
                          {{"tradedate", QDate(2026, 12, 5)}, {"ot4h", dec(8)}}});
    // The second's standing items lack the third class.
    ASSERT_TRUE(fresh->exec(u"DELETE FROM \"SAITEM\" WHERE salesno = ? AND sitemno = '014'"_s, {e2}));

    // The first's hours settled into an allowance document dated in December.
    auto *o = open<payroll::OttranWindow>("ottran", 11, 29);
    ASSERT_TRUE(o);
    o->cmdmenu1->newbtn->click();
    db::Cursor *m = o->records()->main();
    m->setValue(u"bsalesno", e1);
    m->setValue(u"esalesno", e1);
    m->setValue(u"wkbdate", QDate(2026, 12, 1));
    m->setValue(u"wkedate", QDate(2026, 12, 31));
    m->setValue(u"datadate", QDate(2026, 12, 28));
    o->binder()->load();
    o->bringbtn->click();
    ASSERT_EQ(o->records()->item(0)->rowCount(), 1) << shownMessages().join(u'|').toStdString();
    o->calcbtn->click();
    QStringList settled;
    db::Cursor *items = o->records()->item(1);
    for (int i = 0; i < items->rowCount(); ++i) {
        items->goTo(i);
        settled << items->text(u"sitemno").trimmed() + u':' + Decimal::fromVariant(items->value(u"payprice")).toString();
    }
    // 42,000 / 30 / 8 = 175 an hour: 2 x 234.50, 292.25, 2 x 175 x 1.34 + 6 x 175 x 1.67 = 2,222.5.
    EXPECT_EQ(settled, (QStringList{u"002:469"_s, u"003:292"_s, u"015:2223"_s})) << shownMessages().join(u'|').toStdString();
    boxes->answer(button::No);   // 存檔完成,是否繼續
    o->cmdmenu1->savebtn->click();
    ASSERT_EQ(o->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    o->release();

    pay(QDate(2026, 12, 1), QDate(2026, 12, 28));
    EXPECT_EQ(lines("PAYITEMA", e1), (QStringList{u"001:42000"_s, u"002:469"_s, u"003:292"_s, u"015:2223"_s}));
    EXPECT_EQ(stored("SELECT amounta FROM \"PAY\" WHERE salesno = ?", e1), Decimal(42000 + 469 + 292 + 2223));
    EXPECT_EQ(lines("PAYITEMA", e2), (QStringList{u"001:42000"_s, u"002:469"_s, u"003:292"_s, u"015:2223"_s}));
    EXPECT_TRUE(runEnd.contains(u"[%1 李大華]第3類加班1小時無加班費科目,未計算"_s.arg(e2))) << runEnd.toStdString();
    EXPECT_FALSE(runEnd.contains(u"王小明]第"_s)) << runEnd.toStdString();
}

QEVRA_UI_BOTH_BACKENDS(FirstMonth);

} // namespace
