// January 0116 on a fresh installation with the supplementary premium on, on
// both back ends, every step through the clerk's windows: a bonus of 200,000
// paid separately to an employee insured at 42,000 and brought into pay, his
// raise to 45,800, a hire on the 16th at 36,000 and a leaver on the 31st; the
// month's run, the premium settlement of 11601, its declaration file and the
// withholding statements of the year.
#include "app/tests/freshmonth.h"
#include "insurance/bonuswindows.h"
#include "insurance/declarationwindow.h"
#include "insurance/settlementwindows.h"
#include "payroll/wkpaywindow.h"
#include "runtime/cp950.h"

#include <QFile>

using namespace qevra;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

using qevra::app::test::dec;

class January : public qevra::app::test::FreshMonth {
protected:
    // The employee `salesno` in the employee window, edited by `change` and saved.
    void editEmployee(const QString &salesno, const std::function<void(personnel::EmployeeWindow *)> &change)
    {
        auto *w = open<personnel::EmployeeWindow>("sales", 2, 1);
        ASSERT_TRUE(w);
        w->records()->findKey(salesno);
        w->records()->requeryItems();
        w->refresh();
        ASSERT_EQ(w->records()->main()->text(u"salesno").trimmed(), salesno);
        w->cmdmenu1->editbtn->click();
        change(w);
        boxes->answer(button::No);   // 存檔完畢!是否繼續
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(w->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        w->release();
    }
    // A stored value as the figures below give it: amounts without trailing
    // zeros, dates yyyyMMdd, texts trimmed.
    static QString shown(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(u"yyyyMMdd"_s);
        if (v.userType() == qMetaTypeId<Decimal>())
            return v.value<Decimal>().normalized().toString();
        return v.toString().trimmed();
    }
    // Each pay record of an employee: "tradeno A:code:amount … B:code:amount …",
    // lines of no amount left out.
    QStringList payRecords(const QString &salesno)
    {
        QStringList out;
        auto r = fresh->query(u"SELECT tradeno FROM \"PAY\" WHERE salesno = ? ORDER BY tradeno"_s, {salesno});
        for (r->first(); !r->eof(); r->skip()) {
            const QString no = r->value(0).toString().trimmed();
            QStringList l{no};
            for (const char *table : {"PAYITEMA", "PAYITEMB"}) {
                auto c = fresh->query(u"SELECT sitemno, price FROM %1 WHERE tradeno = ? ORDER BY sitemno"_s.arg(
                                          db::Database::quote(QString::fromLatin1(table))),
                                      {no});
                for (c->first(); !c->eof(); c->skip()) {
                    const Decimal v = Decimal::fromVariant(c->value(1));
                    if (!v.isZero())
                        l << QString::fromLatin1(table).right(1) + u':' + c->value(0).toString().trimmed() + u':'
                                 + v.normalized().toString();
                }
            }
            out << l.join(u' ');
        }
        return out;
    }
    // The fields of an employee's pay records, "field=value" joined, one per record.
    QStringList payFields(const QString &salesno, const QStringList &fields)
    {
        QStringList out;
        auto c = fresh->query(u"SELECT %1 FROM \"PAY\" WHERE salesno = ? ORDER BY tradeno"_s.arg(fields.join(u", ")),
                              {salesno});
        for (c->first(); !c->eof(); c->skip()) {
            QStringList l;
            for (int i = 0; i < fields.size(); ++i)
                l << fields[i] + u'=' + shown(c->value(i));
            out << l.join(u' ');
        }
        return out;
    }
    // "field=value" of every row of a view, the named fields.
    static QStringList rowsOf(db::Cursor *c, const QStringList &fields)
    {
        QStringList out;
        for (c->first(); !c->eof(); c->skip()) {
            QStringList l;
            for (const QString &f : fields)
                l << f + u'=' + shown(c->value(f));
            out << l.join(u' ');
        }
        return out;
    }
};

TEST_P(January, TheMonthWithABonusARaiseAHireAndALeaver)
{
    UiEnv ui;
    const Installation inst = installation(ui, "january");
    ScopedRunEnv env{inst};
    firstStart(env, inst, QDate(2027, 2, 5));

    // The company's business number; the premium module on, bonuses counted
    // from 0116.01.01.
    {
        auto *w = open<admin::SettingsWindow>("basemark", 6, 2);
        ASSERT_TRUE(w);
        auto *no = qobject_cast<QLineEdit *>(w->control(1, u"[05]"_s));
        ASSERT_TRUE(no);
        no->setText(u"12345678"_s);
        ASSERT_TRUE(w->save()) << shownMessages().join(u'|').toStdString();
        w->release();
    }
    {
        auto *w = open<admin::SettingsWindow>("advmark", 11, 31);
        ASSERT_TRUE(w);
        auto *on = qobject_cast<ui::OpKey *>(w->control(6, u"[01]"_s));
        ASSERT_TRUE(on);
        on->setValue(2);   // 啟動
        auto *end = qobject_cast<QLineEdit *>(w->control(6, u"[07]"_s));
        ASSERT_TRUE(end);
        end->setText(run().dateText(QDate(2026, 12, 31)));
        ASSERT_TRUE(w->save()) << shownMessages().join(u'|').toStdString();
        w->release();
    }
    ASSERT_EQ(getNmark(u"7", 85, 1), u"1");
    addDepartment();

    const QString e1 = addEmployee(u"王小明"_s, 42000, 1);
    const QString e2 = addEmployee(u"李大華"_s, 200000, 0);
    const QString e3 = addEmployee(u"陳新人"_s, 36000, 0, QDate(2027, 1, 16));
    ASSERT_FALSE(e1.isEmpty() || e2.isEmpty() || e3.isEmpty());

    // The bonus, paid separately; its premium computed on the document over
    // the 42,000 he is insured at: 200,000 - 4 x 42,000 = 32,000, 2.11 %.
    QString document;
    {
        auto *w = open<payroll::WkpayWindow>("wkpay", 6, 5);
        ASSERT_TRUE(w);
        w->cmdmenu1->newbtn->click();
        ASSERT_EQ(w->pcondflag(), 1);
        w->opkey1->setValue(2);   // 獨立發放
        w->datadate->Text1->setFocus();
        w->datadate->Text1->selectAll();
        QTest::keyClicks(w->datadate->Text1, run().dateText(QDate(2027, 1, 10)));
        emit w->datadate->Text1->editingFinished();
        w->xbrowse1->appendLine();
        db::Cursor *l = w->records()->item(0);
        l->setValue(u"salesno", e1);
        l->setValue(u"sitemno", u"012"_s);
        l->setValue(u"payprice", dec(200000));
        l->setValue(u"fmt", u"50"_s);
        w->deriveCategory();
        boxes->answer(button::Yes);   // 是否要計算補充保費?
        qevra::test::whenModal<insurance::AddhidateWindow>([](insurance::AddhidateWindow *p) { p->calcbtn->click(); });
        boxes->answer(button::Ok);   // 補充保費計算完成
        boxes->answer(button::No);   // 存檔完成,是否繼續
        w->cmdmenu1->savebtn->click();
        EXPECT_EQ(w->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
        document = w->fgetkey1->value().trimmed();
        w->release();
    }
    auto line = fresh->query(u"SELECT addfmt, insuamo, baddhifee, addhifee, taxyear FROM \"WKPITEM\" WHERE tradeno = ?"_s,
                             {document});
    ASSERT_TRUE(line && line->rowCount() == 1) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ((QStringList{shown(line->value(0)), shown(line->value(1)), shown(line->value(2)), shown(line->value(3)),
                           shown(line->value(4))}),
              (QStringList{u"62"_s, u"42000"_s, u"32000"_s, u"675"_s, u"0116"_s}))
        << shownMessages().join(u'|').toStdString();

    // His raise to 45,800: the insured amounts graded again, the standing
    // items priced again from the structure.
    editEmployee(e1, [this](personnel::EmployeeWindow *w) {
        w->pages->setCurrentIndex(0);
        type(w, "idno", u"A123456789"_s);   // the declaration file names him by it
        w->pages->setCurrentIndex(1);
        for (const char *box : {"salaryb", "laboinsu", "healinsu", "retlabor"})
            type(w, box, u"45800"_s);
        boxes->answer(button::Yes);   // 已有薪資項目,是否刪除重新抓入
        takeStructure(w);
    });
    EXPECT_EQ(stored("SELECT healinsu FROM \"SALES\" WHERE salesno = ?", e1), Decimal(45800));
    // The leaver: his last day the 31st.
    editEmployee(e2, [](personnel::EmployeeWindow *w) {
        w->pages->setCurrentIndex(0);
        type(w, "leftdate", run().dateText(QDate(2027, 1, 31)));
    });
    addAttendance(e1, {{{"tradedate", QDate(2027, 1, 5)}, {"workday", dec(1)}, {"ot1h", dec(2)}}});

    // The bonus brought into pay on the 20th, then the month's run.
    {
        auto *w = runWindow(QDate(2027, 1, 1), QDate(2027, 1, 20));
        ASSERT_TRUE(w);
        w->fgetkey1->setValue(document);
        w->batchbtn->click();
        ASSERT_TRUE(shownMessages().last().startsWith(u"計算完成")) << shownMessages().join(u'|').toStdString();
        w->savebtn->click();
        ASSERT_EQ(shownMessages().last(), u"存檔完成") << shownMessages().join(u'|').toStdString();
        w->release();
    }
    boxes->answer(button::Yes);   // 已有本期月份的薪資資料,是否繼續計算
    pay(QDate(2027, 1, 1), QDate(2027, 2, 5));

    // Every pay line: the bonus's record carries its document's premium, the
    // month's record his new pay (45,800 / 30 / 8 x 1.34 x 2 = 511); the hire
    // 16 days of 36,000, the leaver the whole month.
    EXPECT_EQ(payRecords(e1), (QStringList{u"000001 A:012:200000 B:013:675"_s,
                                           u"000002 A:001:45800 A:002:511 B:006:1145 B:007:1420 B:009:2748 B:010:-2748"_s}));
    EXPECT_EQ(payRecords(e2), QStringList{u"000004 A:001:200000 B:006:1145 B:007:3172 B:009:9000 B:010:-9000"_s});
    EXPECT_EQ(payRecords(e3), QStringList{u"000003 A:001:19200 B:006:484 B:007:563 B:009:1162 B:010:-1162"_s});
    const QStringList fields{u"bassamo"_s, u"tnbonus"_s, u"baddhifee"_s, u"addhifee"_s, u"tamount"_s, u"tradedate"_s};
    EXPECT_EQ(payFields(e1, fields),
              (QStringList{u"bassamo=200000 tnbonus=200000 baddhifee=32000 addhifee=675 tamount=199325 tradedate=20270120"_s,
                           u"bassamo=46311 tnbonus=0 baddhifee=0 addhifee=0 tamount=43746 tradedate=20270205"_s}));
    EXPECT_EQ(payFields(e2, fields),
              QStringList{u"bassamo=200000 tnbonus=0 baddhifee=0 addhifee=0 tamount=195683 tradedate=20270205"_s});
    EXPECT_EQ(payFields(e3, fields),
              QStringList{u"bassamo=19200 tnbonus=0 baddhifee=0 addhifee=0 tamount=18153 tradedate=20270205"_s});

    // The settlement of 11601.
    auto *c = open<insurance::CiaddWindow>("ciadd", 11, 33);
    ASSERT_TRUE(c);
    c->cmdmenu1->newbtn->click();
    c->records()->main()->setValue(u"paymonth", u"11601"_s);
    c->records()->main()->setValue(u"pmonth", u"011601"_s);
    c->records()->main()->setValue(u"bpdate", QDate(2027, 1, 1));
    c->records()->main()->setValue(u"epdate", QDate(2027, 1, 31));
    c->refresh();
    c->calcbtn->click();
    QStringList totals;
    for (const char *f : {"bpayamo", "binsuamo", "bdifamo", "samount62", "sbamo62", "spay62"})
        totals << QString::fromLatin1(f) + u'=' + c->boxes[QString::fromLatin1(f)]->text();
    totals << u"taddhif="_s + c->taddhif->text();
    // The employer's base: the pay of the month, the bonus once, less what
    // each is insured at (45,800 + 204,500 + 36,300); 2.11 % of it.
    EXPECT_EQ(totals, (QStringList{u"bpayamo=465511"_s, u"binsuamo=286600"_s, u"bdifamo=178911"_s, u"samount62=200000"_s,
                                   u"sbamo62=32000"_s, u"spay62=675"_s, u"taddhif=3775"_s}));
    EXPECT_EQ(rowsOf(c->records()->item(0), {u"salesno"_s, u"tamount"_s, u"insuamo"_s, u"tsubamo"_s}),
              (QStringList{u"salesno=%1 tamount=246311 insuamo=45800 tsubamo=200511"_s.arg(e1),
                           u"salesno=%1 tamount=200000 insuamo=204500 tsubamo=-4500"_s.arg(e2),
                           u"salesno=%1 tamount=19200 insuamo=36300 tsubamo=-17100"_s.arg(e3)}));
    EXPECT_EQ(rowsOf(c->records()->item(1), {u"salesno"_s, u"addfmt"_s, u"paymark"_s, u"amount"_s, u"insuamo"_s,
                                             u"baddhifee"_s, u"addhifee"_s, u"paydate"_s}),
              QStringList{u"salesno=%1 addfmt=62 paymark=薪 amount=200000 insuamo=45800 baddhifee=32000 addhifee=675 "
                          u"paydate=20270120"_s.arg(e1)});
    boxes->answer(button::No);   // no further settlement
    c->cmdmenu1->savebtn->click();
    EXPECT_EQ(c->pcondflag(), 2) << shownMessages().join(u'|').toStdString();
    c->release();

    // Its declaration file.
    auto *d = open<insurance::DeclarationWindow>("addhvat", 11, 35);
    ASSERT_TRUE(d);
    d->begin->setValue(u"11601"_s);
    d->end->setValue(u"11601"_s);
    const QString folder = qevra::test::freshDir(u"januaryfile"_s);
    d->folder->setValue(folder);
    d->okbtn->click();
    ASSERT_FALSE(d->written.isEmpty()) << shownMessages().join(u'|').toStdString();
    QFile f(d->written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QStringList details;
    for (qsizetype i = 0; i + 200 <= all.size(); i += 202)
        if (all.at(i) == '2')
            details << cp950::decode(all.mid(i, 200));
    // Type 62, the bonus paid on 0116.01.20 (positions 22-28), his ID and
    // number; the bonus, its base and premium; his insured amount and the
    // bonuses of the year so far; his name.
    EXPECT_EQ(details, QStringList{u"21234567862000000001I1160120A123456789"_s + e1 + QString(24, u' ')
                                   + u"000000002000000000000675"_s + QString(9, u' ') + u"0458000000200000"_s
                                   + QString(16, u' ') + u"王小明"_s + QString(22, u'\u3000') + QString(17, u' ')});
    d->release();

    // The withholding statements of the year.
    QStringList amounts;
    auto *t = yearsStatement(2027, amounts);
    ASSERT_TRUE(t);
    // Pay less the unpaid leave, the bonus once; the overtime tax-free.
    EXPECT_EQ(amounts, (QStringList{e1 + u":245800"_s, e2 + u":200000"_s, e3 + u":19200"_s}));
    // The bonus is a pay line now, no allowance line of the statements.
    boxes->answer(button::Yes);   // 此單據已有資料,是否刪除重新抓入
    t->gather(tax::StatementWindow::Source::Allowances);
    EXPECT_EQ(shownMessages().last(), u"查無符合條件之資料,明細未更動");
    t->cmdmenu1->abortbtn->click();
    t->release();
}

QEVRA_UI_BOTH_BACKENDS(January);

} // namespace
