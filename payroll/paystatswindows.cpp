/*
 * Builds the print windows of eight payroll statistics from one window class, with a PayStat value
 * choosing what each shows. The constructor lays out the inputs for its kind, hooks up the name
 * boxes beside the item boxes and hands plan() to the print frame as its builder. On a run, plan()
 * calls report(), which packs the selection and the live item and name boxes into the input struct
 * of the matching stats function, and passes the outcome to the report kit. Inputs are found by
 * text keys such as sales or fgetkey1, so a key renamed in the constructor must be renamed where
 * it is read.
 */
#include "payroll/paystatswindows.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "output/families/editing.h"
#include "output/xreport.h"
#include "output/datespan.h"
#include "payroll/sitemwindow.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <mutex>

// Q_INIT_RESOURCE declares a function of the resource file, so it has to expand in the global
// namespace; inside qevra::payroll it would name a function that does not exist and fail to link.
static void initPayStatsResources() { Q_INIT_RESOURCE(paystats); }

namespace qevra::payroll {

using output::ReportInput;
namespace kit = output::kit;

namespace {

// The name serves three uses: the key under which registerPayStatsWindows registers the window,
// the name given to ReportWindow, and, with scr_ in front, the row looked up in
// payStatsAdjustRows. PayStat::Paid gives ppayitem and so finds scr_ppayitem; a changed name must
// change in that table too.
QString nameOf(PayStat k)
{
    switch (k) {
    case PayStat::AnnualIncome: return QStringLiteral("pytpay");
    case PayStat::Payouts: return QStringLiteral("ppaytot");
    case PayStat::ItemTotals: return QStringLiteral("ptpysit");
    case PayStat::Standing: return QStringLiteral("psaitem");
    case PayStat::Paid: return QStringLiteral("ppayitem");
    case PayStat::AnnualItem: return QStringLiteral("pyitem");
    case PayStat::DeptPay: return QStringLiteral("ptpaydp");
    case PayStat::DeptItems: return QStringLiteral("ptpydpsi");
    }
    return {};
}

QString captionOf(PayStat k)
{
    switch (k) {
    case PayStat::AnnualIncome: return QStringLiteral("年度員工所得統計列印");
    case PayStat::Payouts: return QStringLiteral("期間員工薪資科目發放統計表");
    case PayStat::ItemTotals: return QStringLiteral("薪資科目總計列印");
    case PayStat::Standing: return QStringLiteral("員工薪資項目查詢");
    case PayStat::Paid: return QStringLiteral("實付薪資及科目查詢");
    case PayStat::AnnualItem: return QStringLiteral("年度加項減項分析表列印");
    case PayStat::DeptPay: return QStringLiteral("部門薪資統計分析列印");
    case PayStat::DeptItems: return QStringLiteral("部門薪資科目總計列印");
    }
    return {};
}

// The inputs shared by several windows are built here once. The first argument is the key that
// report() reads back with _from and _to added, as in sales_from and sales_to.
ReportInput sales() { return ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("seeksales")); }
ReportInput depts() { return ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"), QStringLiteral("deptno"), QStringLiteral("seekdept")); }
ReportInput itemRange() { return ReportInput::keyRange(QStringLiteral("item"), QStringLiteral("科目代號 從"), QStringLiteral("SITEM"), QStringLiteral("sitemno"), QStringLiteral("seeksitem"), 6); }
ReportInput year() { return ReportInput::text(QStringLiteral("year"), QStringLiteral("年        度")).shows(ui::shownNumber(4)); }
ReportInput itemBox(const QString &name, const QString &caption, const QString &picker)
{
    return ReportInput::keyBox(name, caption, QStringLiteral("SITEM"), QStringLiteral("sitemno"), picker, 6);
}

QDate today() { return run().workDate(); }

// Blank or non-numeric text gives 0, since toInt returns 0 on failure: " 112 " becomes 112 and
// "abc" becomes 0. An empty year or level therefore reaches the builders as 0.
int number(const QString &t) { return t.trimmed().toInt(); }

} // namespace

void ensurePayStatsResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initPayStatsResources(); });
}

const QList<kit::AdjustWindowRow> &payStatsAdjustRows()
{
    // A function-local static, built on first use and kept until the program ends, so row pointers
    // taken from it stay valid. The layouts matter beyond the adjust windows: the constructor
    // takes the first one of a row as the print layout, except for pytpay.
    static const QList<kit::AdjustWindowRow> rows{
        {QStringLiteral("scr_psaitem"), QStringLiteral("調整處理視窗"), QStringLiteral("psaitem"), {}, {QStringLiteral("rpsaitem")}, {}, {}, 1},
        {QStringLiteral("scr_ppayitem"), QStringLiteral("實付薪資科目表調整劃面"), QStringLiteral("ppayitem"), {}, {QStringLiteral("rpayitem")}, {}, {}, 1},
        {QStringLiteral("scr_pyitem"), QStringLiteral("年度加項扣項分析表調整劃面"), QStringLiteral("pyitem"), {}, {QStringLiteral("rpyitem")}, {}, {}, 1},
        {QStringLiteral("scr_pytpay"), QStringLiteral("調整處理視窗"), QStringLiteral("pytpay"), {},
         {QStringLiteral("rpytpaye"), QStringLiteral("rpytpayc")}, QStringLiteral("姓名職稱"), {QStringLiteral("英文"), QStringLiteral("中文")}, 1},
        {QStringLiteral("scr_ptpaydp"), QStringLiteral("調整處理視窗"), QStringLiteral("ptpaydp"), {}, {QStringLiteral("rptpaydp")}, {}, {}, 1},
        {QStringLiteral("scr_ptpysit"), QStringLiteral("科目薪資總計表調整劃面"), QStringLiteral("ptpysit"),
         {QStringLiteral("科目薪資總計表欄位名稱調整(Report]"), QStringLiteral("欄位名稱調整(Screen)"), QStringLiteral("匯出程式調整")},
         {QStringLiteral("rptpysit")}, {}, {}, 1},
        {QStringLiteral("scr_ptpydpsi"), QStringLiteral("調整處理視窗"), QStringLiteral("ptpydpsi"), {}, {QStringLiteral("rptpydpsi")}, {}, {}, 1},
        {QStringLiteral("scr_ppaytot"), QStringLiteral("調整處理視窗"), QStringLiteral("ppaytot"), {}, {QStringLiteral("rppaytot")}, {}, {}, 1},
    };
    return rows;
}

PayStatsWindow::PayStatsWindow(PayStat kind, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(nameOf(kind), captionOf(kind), driver, parent), m_kind(kind)
{
    ensurePayStatsResources();
    // Adds a full-width text line at rowCount(), the first row past those in use, so the place of
    // a call among the addInputs calls fixes where the line appears. The column span of -1
    // stretches it to the right edge of the grid.
    auto boxesRow = [this](const QString &caption, const QString &text) {
        auto *l = new ui::SLabel(caption + text, this);
        inputGrid()->addWidget(l, inputGrid()->rowCount(), 0, 1, -1);
        return l;
    };
    switch (kind) {
    case PayStat::AnnualIncome: {
        addInputs({sales(), year(),
                   ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料類別"),
                                       {QStringLiteral("全部"), QStringLiteral("薪資"), QStringLiteral("津貼/扣項(獨立發放)"),
                                        QStringLiteral("計件薪資(獨立發放)")}),
                   ReportInput::option(QStringLiteral("names"), QStringLiteral("姓名職稱"), {QStringLiteral("英文"), QStringLiteral("中文")})});
        boxesRow(QStringLiteral("資料來源: "), QStringLiteral("每月發薪資料且參考項目條件設定之排除所得選項加總金額,期間為發薪日年度"))->setWordWrap(true);
        input(QStringLiteral("year"))->installEventFilter(this);
        break;
    }
    case PayStat::Payouts:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
                   ReportInput::option(QStringLiteral("source"), QStringLiteral("資        料"),
                                       {QStringLiteral("薪資"), QStringLiteral("津貼/扣項(獨立)"), QStringLiteral("計件(獨立)"), QStringLiteral("全部")}),
                   sales(), depts()});
        break;
    case PayStat::ItemTotals:
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("發薪日期 從")), itemRange(),
                   ReportInput::keyBox(QStringLiteral("deptno"), QStringLiteral("部門代號"), QStringLiteral("DEPT"), QStringLiteral("deptno"),
                                       QStringLiteral("seekdept"), 10)});
        if (QWidget *box = input(QStringLiteral("deptno"))) {
            int row = 0, column = 0, rows = 0, columns = 0;
            inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
            inputGrid()->addWidget(new ui::SLabel(QStringLiteral("(空白表全部)"), this), row, column + 1);
        }
        break;
    case PayStat::Standing: {
        addInputs({sales()});
        boxesRow(QStringLiteral("選擇科目: "), QString());
        static const char *const captions[] = {"1.科目一", "2.科目二", "3.科目三", "4.科目四", "5.科目五",
                                               "6.科目六", "7.科目七", "8.科目八", "9.科目九", "10科目十"};
        // The names count from 1 while box indexes run from 0: k = 9 gives fgetkey10, which
        // itemBoxes() returns at index 9.
        for (int k = 0; k < 10; ++k)
            addInputs({itemBox(QStringLiteral("fgetkey%1").arg(k + 1), QString::fromUtf8(captions[k]), QStringLiteral("seeksitem"))});
        boxesRow(QStringLiteral("薪資設定:科目代號   #01(職等)  #02(年資)  #03(底薪)  #04(勞保保額)  #05(健保保額) #06(勞退提繳工資)"), QString());
        boxesRow(QStringLiteral("(空白表示全部)"), QString());
        ReportInput years = ReportInput::textRange(QStringLiteral("years"), QStringLiteral("年        資 從")).shows(ui::shownNumber(2));
        years.initial = QStringLiteral("0");
        addInputs({years,
                   ReportInput::option(QStringLiteral("kind"), QStringLiteral("資料型態"),
                                       {QStringLiteral("在職員工"), QStringLiteral("離職員工"), QStringLiteral("全部")}),
                   depts(),
                   ReportInput::keyRange(QStringLiteral("job"), QStringLiteral("職等代號 從"), QStringLiteral("JOBGRADE"), QStringLiteral("jobno"),
                                         QStringLiteral("seekjobg"))});
        break;
    }
    case PayStat::Paid: {
        addInputs({ReportInput::check(QStringLiteral("netpay"), QStringLiteral("選擇科目: 1.實付薪資")),
                   ReportInput::check(QStringLiteral("additions"), QStringLiteral("2.給付總額(加項小計)")),
                   ReportInput::option(QStringLiteral("kind"), QStringLiteral("2.科目型態"), {QStringLiteral("減項科目"), QStringLiteral("加項科目")})});
        static const char *const captions[] = {"3.科目一", "4.科目二", "5.科目三"};
        // Six boxes in two sets of three: k 0 to 2 pick through seeksitemb, k 3 to 5 through
        // seeksitema. k % 3 repeats the captions, so fgetkey5 (k = 4) is captioned like fgetkey2,
        // and showSet shows one set at a time.
        for (int k = 0; k < 6; ++k)
            addInputs({itemBox(QStringLiteral("fgetkey%1").arg(k + 1), QString::fromUtf8(captions[k % 3]),
                               k < 3 ? QStringLiteral("seeksitemb") : QStringLiteral("seeksitema"))});
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("發薪日期 從")), sales(), depts()});
        break;
    }
    case PayStat::AnnualItem:
        addInputs({sales(), year(),
                   ReportInput::option(QStringLiteral("kind"), QStringLiteral("科目型態"), {QStringLiteral("加項科目"), QStringLiteral("扣項科目")}),
                   itemBox(QStringLiteral("fgetkey1"), QStringLiteral("科目代號"), QStringLiteral("seeksitema")),
                   itemBox(QStringLiteral("fgetkey2"), QStringLiteral("科目代號"), QStringLiteral("seeksitemb"))});
        input(QStringLiteral("year"))->installEventFilter(this);
        break;
    case PayStat::DeptPay:
    case PayStat::DeptItems: {
        ReportInput level = ReportInput::text(QStringLiteral("level"), QStringLiteral("部門層級")).shows(u"DEPT", u"deptleve");
        level.initial = QStringLiteral("0");
        addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("發薪日期 從")), depts(), level});
        if (kind == PayStat::DeptItems)
            addInputs({itemRange()});
        break;
    }
    }
    // The name boxes beside the item boxes.
    const QList<QLineEdit *> boxes = itemBoxes();
    // How many item boxes get a name box of their own. ppayitem has six item boxes but three name
    // boxes, and pyitem two and one, because one set of item boxes is visible at a time and the
    // sets share the names.
    const int names = kind == PayStat::Standing ? 10 : kind == PayStat::Paid ? 3 : kind == PayStat::AnnualItem ? 1 : 0;
    for (int k = 0; k < boxes.size(); ++k) {
        auto *box = boxes.at(k);
        // Entries such as #01 are not SITEM codes, so the box's own exit test has to let them
        // pass; showName judges the text afterwards.
        if (kind == PayStat::Standing)
            static_cast<ui::KeyLine *>(box)->props.pexitcond = [] { return true; };   // any text stands
        int row = 0, column = 0, rows = 0, columns = 0;
        inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
        if (k < names) {
            auto *line = new QHBoxLayout;
            line->addWidget(new ui::SLabel(kind == PayStat::AnnualItem ? QStringLiteral("科目名稱") : QStringLiteral("名稱"), this));
            auto *name = new QLabel(this);
            name->setObjectName(QStringLiteral("stextbox%1").arg(k + 1));
            name->setMinimumWidth(cellX(20));
            name->setFrameShape(QFrame::StyledPanel);
            line->addWidget(name, 1);
            inputGrid()->addLayout(line, row, column + columns, 1, -1);
            nameBoxes << name;
        }
        // k is captured by value, so each box reports its own index. For a box without a name box
        // of its own, showName maps the index to a shared one.
        connect(box, &QLineEdit::editingFinished, this, [this, k] { showName(k); });
    }
    if (kind == PayStat::Paid || kind == PayStat::AnnualItem)
        if (auto *option = qobject_cast<ui::OpKey *>(input(QStringLiteral("kind")))) {
            connect(option, &ui::OpKey::valueChanged, this, &PayStatsWindow::showSet);
            // Called once by hand because the signal reports later changes; without it both sets
            // would be visible until the option is changed.
            showSet(option->value());
        }
    if (kind == PayStat::AnnualIncome)
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("names")) == 2 ? QStringLiteral("rpytpayc") : QStringLiteral("rpytpaye");
        };
    else {
        // The layout name is copied into the lambda, so no row pointer is kept. A kind without a
        // row in the adjust table would get an empty layout name.
        const kit::AdjustWindowRow *row = kit::adjustRow(payStatsAdjustRows(), QStringLiteral("scr_") + nameOf(kind));
        const QString layout = row ? row->layouts.value(0) : QString();
        chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    }
    // The adjust button opens the window of the adjust table, over this driver's search path.
    openAdjust = [this, driver](const QString &window, const QString &reportWindow, const QString &) {
        const kit::AdjustWindowRow *row = kit::adjustRow(payStatsAdjustRows(), window);
        if (!row)
            return;
        ui::CustomisationWindow *w = kit::makeAdjustWindow(*row);
        w->locateLayout = output::layoutEditLocator(driver->services().searchPath);
        w->checkLayout = [](const QString &file) { return output::checkEditedLayout(file); };
        // No variable holds the adjust window after this block; deleting itself on close is what
        // frees it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->openWindow(OpenArgs::other({reportWindow}));
    };
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

QList<QLineEdit *> PayStatsWindow::itemBoxes() const
{
    QList<QLineEdit *> out;
    // Tries the ten possible names in order and skips those the window lacks. Since the
    // constructor numbers the boxes from 1 without gaps, index k in the result is fgetkey(k + 1):
    // ten entries for psaitem, six for ppayitem, two for pyitem and none for the rest.
    for (int k = 1; k <= 10; ++k)
        if (auto *box = qobject_cast<QLineEdit *>(input(QStringLiteral("fgetkey%1").arg(k))))
            out << box;
    return out;
}

void PayStatsWindow::Load() { qevra::run().Init(2); }

void PayStatsWindow::openDataEnvironment()
{
    // The base runs first so that the defaults set below have the last word; the other way round,
    // it could overwrite them.
    output::ReportWindow::openDataEnvironment();
    // Clears the lower end of a range and leaves the upper end as it stands. A name that is no
    // range input of this window is passed over, as the cast gives null.
    auto clearFrom = [this](const char *name) {
        if (auto *w = qobject_cast<output::PChoiceW *>(input(QString::fromLatin1(name))))
            w->xbeginno->clear();
    };
    if (auto *y = qobject_cast<QLineEdit *>(input(QStringLiteral("year"))))
        y->setText(QString::number(kit::currentYear(today(), qevra::run().dateMode())));
    if (m_kind == PayStat::Standing) {
        clearFrom("dept");
        clearFrom("job");
    }
    if (m_kind == PayStat::Paid)
        clearFrom("dept");
    // The pay-date ranges run from the earliest to the latest pay date of PAY.
    output::fillDateSpan(*this, QStringLiteral("period"), QStringLiteral("PAY"), QStringLiteral("tradedate"));
}

// The year box is looked up only for focus events, thanks to the order of the test. A year typed
// by the user stands until the box gets the focus again. Events go on to the base class in either
// case.
bool PayStatsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The year box takes the current year again whenever it is entered.
    if (event->type() == QEvent::FocusIn && watched == input(QStringLiteral("year")))
        if (auto *y = qobject_cast<QLineEdit *>(watched))
            y->setText(QString::number(kit::currentYear(today(), qevra::run().dateMode())));
    return output::ReportWindow::eventFilter(watched, event);
}

void PayStatsWindow::showSet(int option)
{
    // ppayitem: 1 the deduction boxes 1-3, 2 the addition boxes 4-6; pyitem: one box each.
    const QList<QLineEdit *> boxes = itemBoxes();
    // Integer division turns a box index into its set. With three per set, k = 4 gives 4 / 3 + 1 =
    // 2, an addition box; with one per set, k = 1 also gives 2.
    const int per = m_kind == PayStat::Paid ? 3 : 1;
    for (int k = 0; k < boxes.size(); ++k) {
        const bool shown = (k / per) + 1 == option;
        boxes.at(k)->setVisible(shown);
        int row = 0, column = 0, rows = 0, columns = 0;
        inputGrid()->getItemPosition(inputGrid()->indexOf(boxes.at(k)), &row, &column, &rows, &columns);
        // The caption shares the box's row and stands in column 0; without this step its text
        // would stay behind beside a hidden box. Name boxes are not touched, as both sets use
        // them.
        if (QLayoutItem *caption = inputGrid()->itemAtPosition(row, 0); caption && caption->widget())
            caption->widget()->setVisible(shown);
    }
}

void PayStatsWindow::showName(int box)
{
    if (!session())
        return;
    const QList<QLineEdit *> boxes = itemBoxes();
    const QString text = boxes.value(box) ? boxes.at(box)->text() : QString();
    db::Database &db = session()->database();
    if (m_kind == PayStat::Standing) {
        const stats::BoxName n = stats::standingBoxName(db, text);
        if (!n.message.isEmpty())
            msgbox(n.message, n.message);
        // A rejected text comes back with changed false: the message has been shown and the old
        // name stays beside the box.
        if (n.changed && box < nameBoxes.size())
            nameBoxes.at(box)->setText(n.name);
        return;
    }
    // ppayitem's two sets and pyitem's two boxes share their name boxes.
    const int at = m_kind == PayStat::Paid ? box % 3 : 0;
    // Index 4 of ppayitem maps to 4 % 3 = 1, the name box it shares with index 1; in pyitem both
    // boxes map to 0.
    if (at < nameBoxes.size())
        nameBoxes.at(at)->setText(stats::itemNameOf(db, text));
}

stats::StatsReport PayStatsWindow::report(const output::ReportSelection &s) const
{
    stats::StatsReport none;
    if (!session()) {
        none.error = QStringLiteral("no data");
        return none;
    }
    db::Database &db = session()->database();
    // Read anew for each run, so a setting changed while the window is open counts from the next
    // run.
    const stats::StatsSettings set = stats::StatsSettings::fromFlags();
    auto text = [&](const char *n) { return s.text(QString::fromLatin1(n)); };
    // Item texts are read from the widgets, not from the selection. The list has count entries in
    // any case, with empty strings for boxes that do not exist, so positions in it keep their
    // meaning.
    auto boxTexts = [&](int first, int count) {
        QStringList out;
        const QList<QLineEdit *> boxes = itemBoxes();
        for (int k = first; k < first + count; ++k)
            out << (k < boxes.size() ? boxes.at(k)->text() : QString());
        return out;
    };
    auto names = [&](int count) {
        QStringList out;
        for (int k = 0; k < count; ++k)
            out << (k < nameBoxes.size() ? nameBoxes.at(k)->text() : QString());
        return out;
    };
    switch (m_kind) {
    case PayStat::AnnualIncome:
        // The braces fill the input struct by position. Neighbouring members often share a type
        // here and in the cases below, so swapping from and to would still compile and quietly
        // select the wrong range.
        return stats::annualIncome(db, {number(text("year")), text("sales_from"), text("sales_to"), s.option(QStringLiteral("kind")),
                                        s.option(QStringLiteral("names"))},
                                   set);
    case PayStat::Payouts:
        return stats::periodPayouts(db, {s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to")), s.option(QStringLiteral("source")),
                                         text("sales_from"), text("sales_to"), text("dept_from"), text("dept_to")},
                                    set);
    case PayStat::ItemTotals:
        return stats::itemTotals(db, {s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to")), text("item_from"), text("item_to"),
                                      text("deptno")},
                                 set);
    case PayStat::Standing: {
        stats::StandingInput in;
        in.salesFrom = text("sales_from");
        in.salesTo = text("sales_to");
        in.deptFrom = text("dept_from");
        in.deptTo = text("dept_to");
        in.jobFrom = text("job_from");
        in.jobTo = text("job_to");
        in.boxes = boxTexts(0, 10);
        in.names = names(10);
        in.yearsFrom = number(text("years_from"));
        in.yearsTo = number(text("years_to"));
        in.kind = s.option(QStringLiteral("kind"));
        return stats::standingItems(db, in, set);
    }
    case PayStat::Paid: {
        stats::PaidInput in;
        s.period(in.from, in.to);
        in.salesFrom = text("sales_from");
        in.salesTo = text("sales_to");
        in.deptFrom = text("dept_from");
        in.deptTo = text("dept_to");
        in.netPay = s.checked(QStringLiteral("netpay"));
        in.additions = s.checked(QStringLiteral("additions"));
        in.kind = s.option(QStringLiteral("kind"));
        // Kind 2 uses the addition boxes, indexes 3 to 5; otherwise the deduction boxes, 0 to 2.
        // The names need no such shift, because both sets write into the same three name boxes.
        in.boxes = boxTexts(in.kind == 2 ? 3 : 0, 3);
        in.names = names(3);
        return stats::paidSalary(db, in, set);
    }
    case PayStat::AnnualItem: {
        const int kind = s.option(QStringLiteral("kind"));
        return stats::annualItem(db, {number(text("year")), text("sales_from"), text("sales_to"), kind, boxTexts(kind == 2 ? 1 : 0, 1).value(0)},
                                 set);
    }
    case PayStat::DeptPay:
        return stats::departmentPay(db, {s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to")), text("dept_from"),
                                         text("dept_to"), number(text("level"))},
                                    set);
    case PayStat::DeptItems:
        return stats::departmentItems(db, {s.date(QStringLiteral("period_from")), s.date(QStringLiteral("period_to")), text("dept_from"),
                                           text("dept_to"), text("item_from"), text("item_to"), number(text("level"))},
                                      set);
    }
    return none;
}

output::ReportPlan PayStatsWindow::plan(const output::ReportSelection &s)
{
    stats::StatsReport r = report(s);
    // The table is moved out, so r.table must not be read afterwards. The kit gets a pointer to
    // m_lastAlias, the value lastAlias() answers with.
    return kit::builtReportPlan(*this, r.error, r.message, std::move(r.table), r.layout, r.values, &m_lastAlias);
}

void registerPayStatsWindows()
{
    ensurePayStatsResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // Each factory captures its own k by value. The driver is fetched inside the factory, so it is
    // asked for when a window opens and not at registration.
    for (PayStat k : {PayStat::AnnualIncome, PayStat::Payouts, PayStat::ItemTotals, PayStat::Standing, PayStat::Paid, PayStat::AnnualItem,
                      PayStat::DeptPay, PayStat::DeptItems})
        reg.registerWindow(nameOf(k), [k](const ui::OpenRequest &) { return new PayStatsWindow(k, payrollReportDriver()()); });
    kit::registerAdjustWindows(payStatsAdjustRows());
}

} // namespace qevra::payroll
