// The record browsers of the talent and appraisal windows and the attachment
// viewer, offscreen on both back ends: the opening order, the quick search,
// date and coded columns, a pick and a cancel back in the caller.
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "talent/checkerwindow.h"
#include "talent/intviewwindow.h"
#include "talent/tests/talentfixture.h"
#include "talent/viewerwindows.h"
#include "testsupport/windowdriver.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/getimage.h"

#include <QColor>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace qevra;
using namespace qevra::talent;
using namespace qevra::talent::test;
using namespace Qt::StringLiterals;
using qevra::test::whenModal;
using qevra::ui::test::UiEnv;

namespace {

class Browsers : public TalentStore {
protected:
    void seed() override
    {
        appraisalViews();
    }
    // The shown text of grid row r, column c (0-based) and the current row.
    static QString cell(ui::SortedBrowseWindow *b, int r, int c)
    {
        return b->proxy()->index(r, c).data().toString().trimmed();
    }
    static int current(ui::SortedBrowseWindow *b)
    {
        const QModelIndex i = b->Showgrid1->Grid1->currentIndex();
        return i.isValid() ? i.row() : -1;
    }
    void twoTalents()
    {
        insert("DEPT", {{"deptno", "D1"}, {"deptname", u"業務部"_s}});
        talent("A0001", {{"salesname", u"甲"_s}, {"deptno", "D1"}, {"sex", num(1)}, {"bloodtype", num(4)},
                         {"usetype", num(1)}, {"birthdate", QDate(2024, 1, 5)}, {"hpay", num(30000)}});
        talent("B0001", {{"salesname", u"乙"_s}, {"deptno", "D9"}, {"sex", num(0)}, {"bloodtype", num(2)},
                         {"usetype", num(3)}, {"birthdate", QDate(2023, 12, 20)}, {"hpay", num(28000)}});
    }
};

TEST_P(Browsers, TalentBrowserOrdersSearchesAndPicks)
{
    UiEnv ui;
    ui.env.engine.dateMode = datetext::Mode::MonthDayYear;
    twoTalents();
    TalentWindow *w = openTalents(ui);
    ASSERT_EQ(w->records()->currentKey().trimmed(), u"A0001"_s);
    w->records()->findKey(u"A0001"_s);
    whenModal<ui::SortedBrowseWindow>([this](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), u"人才資料瀏覽"_s);
        if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
            b->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + u"/lookintvbrs.png"_s);
        EXPECT_EQ(b->sortColumn(), 0);
        EXPECT_EQ(current(b), 0);
        EXPECT_EQ(cell(b, 0, 0), u"A0001"_s);
        // Coded columns as words; a department that is not there shows nothing.
        EXPECT_EQ(cell(b, 0, 2), u"男"_s);
        EXPECT_EQ(cell(b, 1, 2), u"女"_s);
        EXPECT_EQ(cell(b, 0, 13), u"AB"_s);
        EXPECT_EQ(cell(b, 1, 13), u"B"_s);
        EXPECT_EQ(cell(b, 0, 20), u"錄用"_s);
        EXPECT_EQ(cell(b, 1, 20), u"不用"_s);
        EXPECT_EQ(cell(b, 0, 6), u"業務部"_s);
        EXPECT_EQ(cell(b, 1, 6), QString());
        EXPECT_EQ(b->sortlist->count(), 10);
        // The quick search: case-sensitive, to the nearest key, none past the end.
        const struct {
            const char *typed;
            int row;
        } search[] = {{"A", 0}, {"AZ", 1}, {"Z", -1}, {"a", -1}};
        for (const auto &s : search) {
            b->quickSearch(QString::fromLatin1(s.typed));
            EXPECT_EQ(current(b), s.row) << s.typed;
        }
        // Birth dates by value although the month comes first in the text.
        b->sortlist->setCurrentIndex(3);
        EXPECT_EQ(b->sortColumn(), 4);
        EXPECT_EQ(cell(b, 0, 0), u"B0001"_s);
        // The status by its code, not its text: 錄用 before 不用.
        b->sortlist->setCurrentIndex(9);
        EXPECT_EQ(cell(b, 0, 20), u"錄用"_s);
        // Salaries by number, and searched by their text.
        b->sortlist->setCurrentIndex(7);
        EXPECT_EQ(cell(b, 0, 0), u"B0001"_s);
        b->quickSearch(u"29000"_s);
        EXPECT_EQ(current(b), 1);
        b->Showgrid1->Grid1->setCurrentIndex(b->proxy()->index(0, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"B0001"_s);
    EXPECT_EQ(run().value(u"cTradeno").toString().trimmed(), u"B0001"_s);

    // Cancel: the caller stays where it was.
    whenModal<ui::SortedBrowseWindow>([](ui::SortedBrowseWindow *b) { b->Showgrid1->Command2->click(); });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"B0001"_s);
    EXPECT_TRUE(run().value(u"cTradeno").toString().trimmed().isEmpty());
    done(w);
}

TEST_P(Browsers, AppraisalBrowserPicksAndAGoneRecordGivesTheFirst)
{
    UiEnv ui;
    insert("SALES", {{"salesno", "E001"}, {"salesname", u"王一"_s}});
    insert("CHECKER", {{"tradeno", "K00002"}, {"salesno", "E001"}, {"chkscore", num(80)}});
    insert("CHECKER", {{"tradeno", "K00001"}, {"salesno", "E404"}, {"chkscore", num(90)}});
    CheckerWindow *w = openAppraisals(ui);
    whenModal<ui::SortedBrowseWindow>([this](ui::SortedBrowseWindow *b) {
        EXPECT_EQ(b->windowTitle(), u"員工考核資料瀏覽"_s);
        EXPECT_EQ(b->sortlist->count(), 8);
        EXPECT_EQ(current(b), 0);
        EXPECT_EQ(cell(b, 0, 0), u"K00001"_s);
        // A missing joined name sorts first.
        b->sortlist->setCurrentIndex(2);
        EXPECT_EQ(b->sortColumn(), 2);
        EXPECT_EQ(cell(b, 0, 0), u"K00001"_s);
        EXPECT_EQ(cell(b, 1, 2), u"王一"_s);
        b->sortlist->setCurrentIndex(6);   // 考核總分
        EXPECT_EQ(cell(b, 0, 0), u"K00002"_s);
        // A typed text outside the list clears the mark and keeps the order;
        // a text of the list sorts by its column, marked again.
        auto type = [b](const QString &text) {
            b->sortlist->lineEdit()->setText(text);
            emit b->sortlist->lineEdit()->editingFinished();
        };
        const QModelIndex scored = b->proxy()->index(0, 9);
        EXPECT_TRUE(b->proxy()->marked());
        EXPECT_EQ(b->proxy()->data(scored, Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 128));
        type(u"不在清單"_s);
        EXPECT_FALSE(b->proxy()->marked());
        EXPECT_EQ(b->proxy()->data(scored, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        EXPECT_EQ(b->proxy()->headerData(9, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(236, 233, 216));
        EXPECT_EQ(cell(b, 0, 0), u"K00002"_s) << "the order stays";
        type(b->sortlist->itemText(0));
        EXPECT_TRUE(b->proxy()->marked());
        EXPECT_EQ(b->sortColumn(), 0);
        EXPECT_EQ(cell(b, 0, 0), u"K00001"_s);
        b->sortlist->setCurrentIndex(6);
        b->Showgrid1->Grid1->setCurrentIndex(b->proxy()->index(0, 0));
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00002"_s);

    // Picked, then deleted by another station before the caller re-reads.
    whenModal<ui::SortedBrowseWindow>([this](ui::SortedBrowseWindow *b) {
        b->Showgrid1->Grid1->setCurrentIndex(b->proxy()->index(1, 0));
        db->exec(u"DELETE FROM \"CHECKER\" WHERE tradeno = ?"_s, {u"K00002"_s});
        b->Showgrid1->Command1->click();
    });
    w->fpointer1->browbtn->click();
    EXPECT_EQ(w->records()->currentKey().trimmed(), u"K00001"_s);
    done(w);
}

TEST_P(Browsers, AttachmentViewerGivesKindAndSummary)
{
    UiEnv ui;
    const QString longKind = u"一二三四五六七八九十甲"_s;   // 22 bytes
    const struct {
        int mode;
        bool editable;
        QString typedKind, typedSummary;
        QString kind, summary;   // read back as the caller does
    } cases[] = {
        {2, false, {}, {}, u"履歷"_s, u"應徵時附上"_s},
        {1, true, u"證書"_s, u"新的摘要"_s, u"證書"_s, u"新的摘要"_s},
        {3, true, longKind, QString(41, u'x'), u"一二三四五六七八九十"_s, QString(40, u'x')},
    };
    for (const auto &k : cases) {
        auto *v = new AttachmentViewer(k.mode, u"履歷"_s, u"應徵時附上"_s, u"nothere.jpg"_s);
        v->openWindow(ui::StdForms::OpenArgs::other());
        EXPECT_EQ(v->windowTitle(), u"附件內容瀏灠"_s);
        EXPECT_EQ(!v->kind->isReadOnly(), k.editable) << k.mode;
        EXPECT_TRUE(v->picture->Scmdbtn1->isHidden());
        EXPECT_FALSE(v->picture->hasPicture());
        if (k.editable) {
            for (auto [box, text] : {std::pair{v->kind, k.typedKind}, std::pair{v->summary, k.typedSummary}}) {
                box->setText(text);
                emit box->textEdited(text);
            }
        }
        QString answer;
        QObject::connect(v, &ui::StdForms::released, [&answer, v] { answer = v->pkeyvalue; });
        v->closebtn->click();
        EXPECT_EQ(cp950::byteLength(answer), 60) << k.mode;
        EXPECT_EQ(cp950::trimRight(cp950::mid(answer, 1, 20)), k.kind) << k.mode;
        EXPECT_EQ(cp950::trimRight(cp950::mid(answer, 21, 40)), k.summary) << k.mode;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QEVRA_UI_BOTH_BACKENDS(Browsers);

} // namespace
