#pragma once
// A fresh installation driven as a clerk drives it, on both back ends: the
// first start on an empty folder, a department, employees and their
// attendance through the windows, and the month's run.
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
#include "tax/statementwindow.h"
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

namespace qevra::app::test {

using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

class FreshMonth : public qevra::ui::test::StoreTest {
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
    // An employee as the clerk adds one: name, department, start (and the
    // last day, when given), dependants, base pay (which grades the insured
    // amounts), the structure's items.
    QString addEmployee(const QString &name, int basePay, int dependants, const QDate &start = QDate(2025, 7, 1),
                        const QDate &last = {})
    {
        auto *w = open<personnel::EmployeeWindow>("sales", 2, 1);
        if (!w)
            return {};
        w->cmdmenu1->newbtn->click();
        type(w, "salesname", name);
        auto *dept = w->findChild<QComboBox *>(u"deptno"_s);
        dept->setCurrentIndex(dept->findData(u"A100"_s));
        emit dept->activated(dept->currentIndex());
        type(w, "startdate", run().dateText(start));
        if (last.isValid())
            type(w, "leftdate", run().dateText(last));
        type(w, "people1", QString::number(dependants));
        type(w, "people2", QString::number(dependants));
        w->pages->setCurrentIndex(1);
        type(w, "salaryb", QString::number(basePay));
        takeStructure(w);
        boxes->answer(button::No);   // 存檔完畢!是否繼續
        w->cmdmenu1->savebtn->click();
        const QString no = w->records()->main()->text(u"salesno").trimmed();
        w->release();
        return no;
    }
    // The standing items of the starting structure, priced from the pay data
    // the window holds.
    void takeStructure(personnel::EmployeeWindow *w)
    {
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
    // The first row of a code table typed in its window and saved.
    void addCode(const char *window, int pad, int row, const QList<std::pair<const char16_t *, QString>> &fields)
    {
        auto *w = open<personnel::CodeGridWindow>(window, pad, row);
        ASSERT_TRUE(w);
        w->cmdmenu1->editbtn->click();
        w->xbrowse1->enterGrid();
        db::Cursor *v = w->cmdmenu1->view();
        v->first();
        for (const auto &[field, value] : fields)
            v->setValue(field, value);
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(shownMessages().last(), u"存檔完畢!") << window;
        w->release();
    }
    void addDepartment() { addCode("dept", 1, 1, {{u"deptno", u"A100"_s}, {u"deptname", u"管理部"_s}}); }
    // The run window with the month of `first` and its pay day filled in.
    payroll::PaytotWindow *runWindow(const QDate &first, const QDate &payday)
    {
        auto *w = open<payroll::PaytotWindow>("paytot", 6, 9);
        if (!w)
            return nullptr;
        w->bdayno->setValue(first);
        w->edayno->setValue(QDate(first.year(), first.month(), first.daysInMonth()));
        w->getkey6->setValue(datetext::monthKey(first, run().dateMode()));
        w->getkey2->setValue(payday);
        return w;
    }
    // The month's pay: the run of the month and its save; `again`: the
    // month paid before is calculated again and replaced.
    void pay(const QDate &first, const QDate &payday, bool again = false)
    {
        auto *w = runWindow(first, payday);
        ASSERT_TRUE(w);
        if (again)
            boxes->answer(button::Yes);   // 已有本期月份的薪資資料,是否繼續計算
        w->calcbtn->click();
        ASSERT_TRUE(shownMessages().last().startsWith(u"計算完成")) << shownMessages().join(u'|').toStdString();
        runEnd = shownMessages().last();
        if (again)
            boxes->answer(button::Yes);   // 是:刪除原有資料後存檔
        w->savebtn->click();
        ASSERT_EQ(shownMessages().last(), u"存檔完成") << shownMessages().join(u'|').toStdString();
        w->release();
    }
    // A new withholding statement of `year` in its window, the year's pay
    // gathered; `amounts` "employee:amount" of each of its lines.
    tax::StatementWindow *yearsStatement(int year, QStringList &amounts)
    {
        auto *t = open<tax::StatementWindow>("taxlt", 8, 3);
        if (!t)
            return nullptr;
        t->cmdmenu1->newbtn->click();
        t->bdate->setValue(run().dateText(QDate(year, 1, 1)));
        t->edate->setValue(run().dateText(QDate(year, 12, 31)));
        t->tyear->setValue(datetext::monthKey(QDate(year, 1, 1), run().dateMode()).left(4));
        t->gather(tax::StatementWindow::Source::Salary);
        db::Cursor *declared = t->records()->item(0);
        for (declared->first(); !declared->eof(); declared->skip(1))
            amounts << declared->text(u"salesno").trimmed() + u':'
                           + Decimal::fromVariant(declared->value(u"amounta")).toString();
        return t;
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

inline QVariant dec(int v) { return QVariant::fromValue(Decimal(v)); }

} // namespace qevra::app::test
