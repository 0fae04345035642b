/*
 * Runs the three windows in which the grade tables are edited. The base class opens the view,
 * places the grid and has loadHead fill the head boxes; the derived windows add their boxes,
 * columns and grid events. While editing, the boxes hold the rates in force: calculations and the
 * save read them there, and the rows receive them only in prepareSave. The bar ties this together
 * by preparing the rows before the inherited save and reloading the head after a save or an abort.
 * Column numbers in the grid events depend on the order columns() returns.
 */
#include "insurance/gradewindows.h"
#include "ui/sessionview.h"

#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/binding.h"
#include "ui/fit.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QLineEdit>

namespace qevra::insurance {

namespace {
// Runs `action` when the watched box takes the focus.
class FocusHook : public QObject {
public:
    // The box becomes the parent and deletes the hook with itself, so callers can create one
    // without keeping the pointer.
    FocusHook(QObject *box, std::function<void()> action) : QObject(box), m_action(std::move(action))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_action();
        // The event is only observed; returning true would keep the box from handling its own
        // focus change.
        return false;
    }

private:
    std::function<void()> m_action;
};

// The run's work date, not the system clock, stands for today in the date box.
QDate today() { return run().workDate(); }
} // namespace

// ------------------------------------------------------------------ bar

GradeBar::GradeBar(GradeTableWindow *window) : ui::CmdMenu2(window), m_window(window)
{
    seabtn->hide();
}

void GradeBar::saveClick()
{
    // Must come before the inherited save, which would otherwise store the rows unsorted, with
    // provisional line numbers and without the rates from the boxes.
    if (view())
        m_window->prepareSave();
    CmdMenu2::saveClick();
    // Shows what the first row now holds. If no row was left, the labor and health boxes go to 0
    // and the date is emptied.
    m_window->loadHead();
}

void GradeBar::abortClick()
{
    CmdMenu2::abortClick();
    m_window->loadHead();   // the stored rates, never undone ones
}

void GradeBar::prnClick()
{
    ui::StdForms *f = form();
    if (!f || !f->allowed(6))
        return;
    // The name must be one that registerGradePrints has registered. The print works on the
    // caller's rows as they stand, so nothing is saved first.
    ui::WindowRegistry::instance().openModal(m_window->printWindow(), {}, this);
    f->refresh();
}

// ------------------------------------------------------------------ base

GradeTableWindow::GradeTableWindow(const QString &name, const QString &caption, const QString &view,
                                   const QString &printWindow, QWidget *parent)
    : ui::StdForms(name, parent), m_view(view), m_print(printWindow)
{
    setWindowTitle(caption);
    pxytype = 2;
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(150), cellY(32));
    cmdmenu1 = new GradeBar(this);
    place(cmdmenu1, 0.3, 0.5, 90, 2);
    fhelp1 = new ui::FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = name.toUpper();
    place(fhelp1, 0.3, 92, 40, 2);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    // The grid is created here but gets its place and its source only in openDataEnvironment, when
    // a derived constructor may have changed gridTop.
    connect(this, &StdForms::refreshed, this, [this] { xbrowse1->refresh(); });
}

// The bar keeps the view, so this gives no cursor to work with until openDataEnvironment has
// called setView. The derived windows test it to learn whether opening succeeded.
db::Cursor *GradeTableWindow::view() const { return cmdmenu1->view(); }

void GradeTableWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void GradeTableWindow::openDataEnvironment()
{
    // "LABOR_V" becomes "labor_v", the alias under which the print descriptions look for the view
    // in this session.
    const QString alias = m_view.toLower();
    if (!ui::openViewOrRelease(*this, m_view, alias))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, alias);
    cmdmenu1->pdelkey = {};
    // The height makes the grid end at 30.5 whatever gridTop is: gridTop + (32 - gridTop - 1.5).
    place(xbrowse1, gridTop, 1, 148, 32 - gridTop - 1.5);
    xbrowse1->setSource(s, alias, columns());
    // Last, because loadHead reads the first row through view(), which needs the setView above.
    loadHead();
}

ui::GetKey *GradeTableWindow::headBox(const QString &caption, const QString &field, double top, double left,
                                      double width, double labelWidth)
{
    auto *box = new ui::GetKey(this);
    box->setCaption(caption);
    ui::setShownField(box->Text1, m_view.chopped(2), field);   // the table of the view <table>_V
    box->Label1->setFixedWidth(cellX(labelWidth));
    place(box, top, left, width, 1.6);
    return box;
}

Decimal GradeTableWindow::boxNumber(const ui::GetKey *box) { return Decimal::fromString(box->value().trimmed()); }

QDate GradeTableWindow::boxDate(const ui::GetKey *box)
{
    // A column made up on the spot, so that the date text is read by the same FieldBinder rules as
    // a bound date field. Text that yields no date comes back as an invalid QDate, which the
    // callers test for.
    db::Column c;
    c.name = QStringLiteral("datadate");
    c.type = db::FieldType::Date;
    return ui::FieldBinder::fromText(c, box->value()).toDate();
}

void GradeTableWindow::setBox(ui::GetKey *box, const QVariant &value) { box->setValue(value); }

void GradeTableWindow::dateHead(ui::GetKey *&box, ui::SCmdBtn *&button)
{
    // Both parameters are references to the derived window's members and are set here; the lambdas
    // below keep their own copy of the pointer.
    ui::GetKey *date = box = headBox(QStringLiteral("建檔日期"), QStringLiteral("datadate"), 2.8, 1, 46, 30);
    button = new ui::SCmdBtn(QStringLiteral("..."), this);
    button->setObjectName(QStringLiteral("calendarbtn"));
    place(button, 2.8, 47.5, 5, 1.6);
    connect(button, &QPushButton::clicked, this, [this, date] {
        if (!entryAllowed())
            return;
        // The calendar starts at the date in the box, or at the work date when the box has no
        // valid one. A pick without a valid date leaves the box as it was.
        const QDate d = ui::CalendarDialog::pick(boxDate(date).isValid() ? boxDate(date) : today(), this);
        if (d.isValid())
            date->setValue(d);
    });
    // Entering an empty or unreadable date box fills in the work date; a valid date is never
    // replaced.
    new FocusHook(date->Text1, [this, date] {
        if (entryAllowed() && !boxDate(date).isValid())
            date->setValue(today());
    });
}

void GradeTableWindow::numberNewLines()
{
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        db::Cursor *v = view();
        // Grid events count rows and columns from 1, the cursor and the model from 0. goTo has to
        // come before text, which reads the row in hand. A line that already has a number keeps
        // it.
        if (!entryAllowed() || column != 1 || !v || !v->goTo(row - 1) || !v->text(u"line_no").trimmed().isEmpty())
            return;
        v->setValue(u"line_no", lineText(row));
        // The value went straight into the cursor, so the model has to be told to repaint the
        // cell. The number is provisional: row 7 gets "0007", and the save numbers all rows again
        // after sorting.
        emit xbrowse1->model()->dataChanged(xbrowse1->model()->index(row - 1, 0), xbrowse1->model()->index(row - 1, 0));
    });
}

void GradeTableWindow::computeAll(const std::function<void(db::Cursor &)> &compute)
{
    db::Cursor *v = view();
    if (!entryAllowed() || !v)
        return;
    // compute works on the row in hand and must neither move the cursor nor delete rows, as the
    // loop counts positions. Afterwards the user's row is restored and the grid is refreshed once
    // for all rows.
    const int keep = v->position();
    for (int i = 0; i < v->rowCount(); ++i) {
        v->goTo(i);
        compute(*v);
    }
    v->goTo(keep);
    xbrowse1->refresh();
}

// ------------------------------------------------------------------ labor

LaborWindow::LaborWindow(QWidget *parent)
    : GradeTableWindow(QStringLiteral("labor"), QStringLiteral("勞保費表"), QStringLiteral("LABOR_V"),
                       QStringLiteral("plabor"), parent)
{
    dateHead(datadate, calendarbtn);
    lrate = headBox(QStringLiteral("勞工保險保險費率%"), QStringLiteral("lrate"), 4.6, 1, 46, 30);
    sefrate = headBox(QStringLiteral("勞工月負擔金額比%"), QStringLiteral("sefrate"), 4.6, 50, 46, 30);
    bossrate = headBox(QStringLiteral("投保單位負擔金額比%"), QStringLiteral("bossrate"), 4.6, 99, 46, 30);
    govrate = headBox(QStringLiteral("政府補助金額比率%"), QStringLiteral("govrate"), 6.4, 1, 46, 30);
    jbrate = headBox(QStringLiteral("職災%"), QStringLiteral("jbrate"), 6.4, 50, 46, 30);
    pyrate = headBox(QStringLiteral("工資墊償%"), QStringLiteral("pyrate"), 6.4, 99, 46, 30);
    wrate = headBox(QStringLiteral("就業保險費率%"), QStringLiteral("wrate"), 2.8, 54, 44, 30);
    calcbtn = new ui::SCmdBtn(QStringLiteral("計算"), this);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    place(calcbtn, 2.8, 101, 16, 1.6);
    connect(calcbtn, &QPushButton::clicked, this, &LaborWindow::calculate);
    rateNote = new ui::SLabel(QStringLiteral("職災%、工資墊償%未預設,請依投保單位適用之費率輸入後按「計算」"), this);
    rateNote->setObjectName(QStringLiteral("rateNote"));
    // Just below the grid, which ends at 30.5.
    place(rateNote, 30.6, 1, 148, 1.4);
}

QList<ui::GridColumn> LaborWindow::columns() const
{
    // The order matters to the events: line_no must stay column 1 for numberNewLines and laboinsu
    // column 3 for the share calculation. New columns also change the range repainted there.
    return {{QStringLiteral("line_no"), QStringLiteral("項次")},        {QStringLiteral("gradeno"), QStringLiteral("投保等級")},
            {QStringLiteral("laboinsu"), QStringLiteral("投保金額")},   {QStringLiteral("insuday"), QStringLiteral("投保日數")},
            {QStringLiteral("laboprice"), QStringLiteral("勞工負擔金額")}, {QStringLiteral("comprice"), QStringLiteral("廠主負擔金額")},
            {QStringLiteral("govprice"), QStringLiteral("政府負擔金額")}};
}

void LaborWindow::openDataEnvironment()
{
    // The base class opens the view and sets the grid's source first; without a view there are no
    // rows for the events to work on.
    GradeTableWindow::openDataEnvironment();
    if (!view())
        return;
    numberNewLines();
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int row, int column) {
        db::Cursor *v = view();
        // Only leaving laboinsu, column 3, recalculates, and only for that row. Other rows keep
        // their shares until calcbtn is pressed.
        if (!entryAllowed() || column != 3 || !v || !v->goTo(row - 1))
            return;
        computeLaborShares(*v, rates());
        // Model columns 0 to 6 are the whole row, so the three shares show at once.
        emit xbrowse1->model()->dataChanged(xbrowse1->model()->index(row - 1, 0), xbrowse1->model()->index(row - 1, 6));
    });
}

LaborRates LaborWindow::rates() const
{
    // Filled by position, so the order must be that of LaborRates. All members are Decimal, and a
    // swapped pair would compile unnoticed.
    return {boxNumber(lrate), boxNumber(sefrate), boxNumber(bossrate), boxNumber(govrate),
            boxNumber(jbrate), boxNumber(pyrate), boxNumber(wrate)};
}

void LaborWindow::calculate()
{
    // Read once, so every row is calculated with the same rates.
    const LaborRates r = rates();
    computeAll([&r](db::Cursor &v) { computeLaborShares(v, r); });
}

void LaborWindow::prepareSave()
{
    // Puts the boxes' date and rates into every kept row but does not recalculate: the shares are
    // saved as they were last computed.
    if (db::Cursor *v = view())
        prepareLaborSave(*v, {boxDate(datadate), rates()});
}

void LaborWindow::loadHead()
{
    const db::Cursor *v = view();
    // Without a view an empty head is shown, so the boxes never keep values of an earlier load.
    const LaborHead h = v ? laborHeadOf(*v) : LaborHead{};
    datadate->setValue(h.datadate);
    const std::pair<ui::GetKey *, Decimal> boxes[] = {{lrate, h.rates.lrate},   {sefrate, h.rates.sefrate},
                                                      {bossrate, h.rates.bossrate}, {govrate, h.rates.govrate},
                                                      {jbrate, h.rates.jbrate}, {pyrate, h.rates.pyrate},
                                                      {wrate, h.rates.wrate}};
    for (const auto &[box, value] : boxes)
        box->setValue(QVariant::fromValue(value));
}

// ------------------------------------------------------------------ health

HealthWindow::HealthWindow(QWidget *parent)
    : GradeTableWindow(QStringLiteral("health"), QStringLiteral("健保費表"), QStringLiteral("HEALTH_V"),
                       QStringLiteral("phealth"), parent)
{
    dateHead(datadate, calendarbtn);
    hrate = headBox(QStringLiteral("全民健保保險費率%"), QStringLiteral("hrate"), 4.6, 1, 70, 50);
    sefrate = headBox(QStringLiteral("被保險人及眷屬月負擔金額比%"), QStringLiteral("sefrate"), 4.6, 74, 70, 50);
    bossrate = headBox(QStringLiteral("投保單位負擔金額比%"), QStringLiteral("bossrate"), 6.4, 1, 70, 50);
    govrate = headBox(QStringLiteral("政府補助金額比率%"), QStringLiteral("govrate"), 6.4, 74, 70, 50);
    // A number of persons, not a percentage like the four boxes before it.
    hfamrate = headBox(QStringLiteral("平均眷屬人數"), QStringLiteral("hfamrate"), 2.8, 54, 44, 30);
    calcbtn = new ui::SCmdBtn(QStringLiteral("整批計算"), this);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    calcbtn->setToolTip(QStringLiteral("整批計算"));
    place(calcbtn, 2.8, 101, 16, 1.6);
    connect(calcbtn, &QPushButton::clicked, this, &HealthWindow::calculate);
}

QList<ui::GridColumn> HealthWindow::columns() const
{
    // numberNewLines expects line_no as the first column. The premiums run from hcost to hcost5 in
    // the order computeHealthPremiums writes them.
    return {{QStringLiteral("line_no"), QStringLiteral("項次")},   {QStringLiteral("gradeno"), QStringLiteral("等級")},
            {QStringLiteral("healinsu"), QStringLiteral("月投保額")}, {QStringLiteral("govallow"), QStringLiteral("政府補助額")},
            {QStringLiteral("hcost"), QStringLiteral("本人")},      {QStringLiteral("hcost1"), QStringLiteral("本人+1")},
            {QStringLiteral("hcost2"), QStringLiteral("本人+2")},   {QStringLiteral("hcost3"), QStringLiteral("本人+3")},
            {QStringLiteral("hcost4"), QStringLiteral("本人+4")},   {QStringLiteral("hcost5"), QStringLiteral("本人+5")},
            {QStringLiteral("comcost"), QStringLiteral("單位負擔")}};
}

void HealthWindow::openDataEnvironment()
{
    GradeTableWindow::openDataEnvironment();
    if (!view())
        return;
    // No event computes premiums here as in the labor window; a changed healinsu or govallow takes
    // effect in them when calcbtn is pressed.
    numberNewLines();
}

HealthRates HealthWindow::rates() const
{
    // By position, in the order of HealthRates.
    return {boxNumber(hrate), boxNumber(sefrate), boxNumber(bossrate), boxNumber(govrate), boxNumber(hfamrate)};
}

void HealthWindow::calculate()
{
    const HealthRates r = rates();
    computeAll([&r](db::Cursor &v) { computeHealthPremiums(v, r); });
}

void HealthWindow::prepareSave()
{
    // As in the labor window, the premiums are not recalculated, only the head's values are spread
    // over the rows.
    if (db::Cursor *v = view())
        prepareHealthSave(*v, {boxDate(datadate), rates()});
}

void HealthWindow::loadHead()
{
    const db::Cursor *v = view();
    const HealthHead h = v ? healthHeadOf(*v) : HealthHead{};
    datadate->setValue(h.datadate);
    const std::pair<ui::GetKey *, Decimal> boxes[] = {{hrate, h.rates.hrate},
                                                      {sefrate, h.rates.sefrate},
                                                      {bossrate, h.rates.bossrate},
                                                      {govrate, h.rates.govrate},
                                                      {hfamrate, h.rates.hfamrate}};
    for (const auto &[box, value] : boxes)
        box->setValue(QVariant::fromValue(value));
}

// ------------------------------------------------------------------ retlab

RetlabWindow::RetlabWindow(QWidget *parent)
    : GradeTableWindow(QStringLiteral("retlab"), QStringLiteral("勞工退休金提繳工資分級表"), QStringLiteral("RETLAB_V"),
                       QStringLiteral("pretlab"), parent)
{
    // This table has no head boxes, so the grid can start higher. It must be set in the
    // constructor, before openDataEnvironment places the grid.
    gridTop = 3;
    basis = new ui::SLabel(QStringLiteral("中華民國94年1 月19日行政院勞工委員會勞動4字第0940002504號令訂定發布自94年7月1日生效"), this);
    basis->setObjectName(QStringLiteral("basis"));
    place(basis, 30, 1, 148, 1.4);
}

QList<ui::GridColumn> RetlabWindow::columns() const
{
    return {{QStringLiteral("line_no"), QStringLiteral("項次")},   {QStringLiteral("teamno"), QStringLiteral("級距")},
            {QStringLiteral("gitem"), QStringLiteral("等級")},     {QStringLiteral("paydown"), QStringLiteral("下限工資")},
            {QStringLiteral("payup"), QStringLiteral("上限工資")},  {QStringLiteral("retlabor"), QStringLiteral("月提繳工資")},
            {QStringLiteral("rem"), QStringLiteral("備註")}};
}

void RetlabWindow::openDataEnvironment()
{
    GradeTableWindow::openDataEnvironment();
    if (!view())
        return;
    // Replaces the height the base class gave: 3 + 27.5 would reach 30.5 and cover the basis label
    // at 30, while 3 + 26 ends at 29.
    place(xbrowse1, gridTop, 1, 148, 26);
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        db::Cursor *v = view();
        // line_no is a number in this table, so 0 marks a new line, where LABOR and HEALTH test
        // for blank text. That is why numberNewLines is not used.
        if (!entryAllowed() || column != 1 || !v || !v->goTo(row - 1) || !Decimal::fromVariant(v->value(u"line_no")).isZero())
            return;
        v->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
        // gitem starts equal to the line number, but the save renumbers only line_no; gitem keeps
        // what was entered.
        v->setValue(u"gitem", QVariant::fromValue(Decimal(row)));
        emit xbrowse1->model()->dataChanged(xbrowse1->model()->index(row - 1, 0), xbrowse1->model()->index(row - 1, 2));
    });
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int row, int column) {
        db::Cursor *v = view();
        if (!entryAllowed() || column != 5 || !v || !v->goTo(row - 1))
            return;
        // Leaving payup, column 5 counted from 1, proposes it as the contribution wage and
        // overwrites what stood in retlabor. A different wage has to be entered after payup. In
        // the model, column 5 counted from 0 is retlabor, the one cell repainted.
        v->setValue(u"retlabor", v->value(u"payup"));
        emit xbrowse1->model()->dataChanged(xbrowse1->model()->index(row - 1, 5), xbrowse1->model()->index(row - 1, 5));
    });
}

void RetlabWindow::prepareSave()
{
    // There is no date or rate to pass on: the rows are only filtered, sorted by paydown and
    // numbered.
    if (db::Cursor *v = view())
        prepareRetlabSave(*v);
}

} // namespace qevra::insurance
