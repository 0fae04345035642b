/*
 * Shows the two fill windows of the allowance document, one for seniority and one for summed pay
 * items, and runs the matching fill on the caller's buffered lines. Both kinds share one class and
 * one set of boxes; those a kind does not use are hidden, not left out. Opening sets the default
 * ranges, leaving the item box brings in the stored formulas, and the calculate button gathers
 * everything into a fill struct and runs it. The window needs the caller's data session, since the
 * lines cursor is looked up there by name.
 */
#include "payroll/wkpfillwindows.h"

#include "database/database.h"
#include "database/session.h"
#include "payroll/allowances.h"
#include "payroll/getyear.h"
#include "payroll/wkpdialogs.h"
#include "payroll/wkpfill.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/lookupbox.h"
#include "ui/plaindialog.h"
#include "ui/windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }
// Reads the box by the date mode of the running session, so the typed text must follow that mode.
QDate readDate(const ui::STextBox *b) { return datetext::parse(b->text().trimmed(), run().dateMode()); }
ui::STextBox *dateBox(QWidget *parent, const char *name)
{
    auto *b = new ui::STextBox(parent);
    b->setObjectName(QLatin1String(name));
    b->props.penablecalendar = true;
    return b;
}
} // namespace

// The boxes are created for both kinds, so the other methods can use any of them without a null
// test. The kind decides only which ones get a row in the form and which are hidden.
AllowanceFillWindow::AllowanceFillWindow(Kind kind, QWidget *parent)
    : StdForms(kind == Kind::Seniority ? QStringLiteral("getyear") : QStringLiteral("getsumwkp"), parent), m_kind(kind)
{
    const bool seniority = kind == Kind::Seniority;
    setWindowTitle(seniority ? QStringLiteral("年資計算資料輸入視窗") : QStringLiteral("加總計算資料輸入視窗"));
    auto *lay = ui::plainDialog(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    auto line = [this](const char *name) { return ui::namedLine(this, QLatin1String(name)); };
    fromdate = dateBox(this, "pchoice_x1_from");
    todate = dateBox(this, "pchoice_x1_to");
    if (!seniority)
        form->addRow(QStringLiteral("發薪期間 從"), ui::rangePair(this, fromdate, todate));
    else {
        fromdate->hide();
        todate->hide();
    }
    // Departments must be asked for here: the header gives `range` no initial values, and both
    // initWindowSet and calcClick use all six entries.
    opkey1 = salaryRanges(this, form, range, true);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("科目代號"), QStringLiteral("seeksitem"),
                             QStringLiteral("SITEM"), QStringLiteral("sitemno"), QStringLiteral("sitemn"));
    form->addRow(fgetkey1);
    // Only shows the name that itemLeft finds; the fills take the code from fgetkey1.
    itemname = line("getkey1");
    itemname->setReadOnly(true);
    ui::setShownField(itemname, u"SITEM", u"itemname");
    form->addRow(QStringLiteral("科目名稱"), itemname);
    // One box serves both kinds under different captions: the amount formula for seniority, the
    // item formula for sums.
    amountFormula = line("getkey2");
    ui::setShownField(amountFormula, u"STERM", u"setupi");
    form->addRow(seniority ? QStringLiteral("金額公式") : QStringLiteral("科目公式"), amountFormula);
    quantityFormula = line("getkey3");
    ui::setShownField(quantityFormula, u"STERM", u"qtysetup");
    if (seniority)
        form->addRow(QStringLiteral("數量公式"), quantityFormula);
    else
        quantityFormula->hide();
    combo1 = new QComboBox(this);
    combo1->setObjectName(QStringLiteral("combo1"));
    combo1->addItem(QString());
    // Format 54 is not offered in these windows. The blank entry above has no data and so stands
    // for no income format.
    for (const IncomeFormat &f : allowanceFormats())
        if (QStringView(f.code) != u"54")
            combo1->addItem(QString::fromUtf16(f.code) + u' ' + QString::fromUtf16(f.caption), QString::fromUtf16(f.code));
    form->addRow(QStringLiteral("所得格式"), combo1);
    rate = line("stextbox1");
    rate->setText(QStringLiteral("0"));
    ui::setShownField(rate, ui::shownNumber(6, 2));   // a percentage, 100.00 at most
    form->addRow(QStringLiteral("所得稅率%"), rate);
    enddate = dateBox(this, "stextbox2");
    chkbox1 = new QCheckBox(QStringLiteral("重新計算"), this);
    chkbox1->setObjectName(QStringLiteral("chkbox1"));
    if (seniority) {
        form->addRow(QStringLiteral("計算年資止日"), enddate);
        form->addRow(QString(), chkbox1);
    } else {
        enddate->hide();
        chkbox1->hide();
    }
    auto *buttons = new QHBoxLayout;
    calcbtn = new QPushButton(QStringLiteral("計算"), this);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    closebtn = new QPushButton(QStringLiteral("結束"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setProperty("qevraSkipsCheck", true);
    buttons->addStretch();
    buttons->addWidget(calcbtn);
    buttons->addWidget(closebtn);
    lay->addLayout(buttons);
    connect(calcbtn, &QPushButton::clicked, this, &AllowanceFillWindow::calcClick);
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
    // editingFinished comes when Return is pressed or the box loses the focus, so the formulas are
    // fetched once the code is complete and not at each key.
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, &AllowanceFillWindow::itemLeft);
}

// The end date is set before the session is tested, as it needs no database; all other defaults
// do. A failed query skips its own boxes and the rest are still filled.
void AllowanceFillWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    enddate->setValue(today());
    db::DataSession *s = session();
    if (!s)
        return;
    db::Database &db = s->database();
    // The ranges' defaults: the smallest and largest codes on file.
    const std::pair<const char *, const char *> sources[] = {
        {"salesno", "SALES"}, {"jobno", "JOBGRADE"}, {"deptno", "DEPT"}};
    // The sources stand in the order of the boxes from salaryRanges, two boxes to a source: i = 2
    // reads the departments into range[4] and range[5].
    for (int i = 0; i < 3; ++i)
        if (const auto c = db.query(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2")
                                        .arg(QLatin1String(sources[i].first), db::Database::quote(QString::fromLatin1(sources[i].second)))))
            if (c->rowCount()) {
                range[2 * i]->setText(c->value(0).toString().trimmed());
                range[2 * i + 1]->setText(c->value(1).toString().trimmed());
            }
    // Only the sums use a pay period, so its query is left out for seniority. The dates come back
    // as eight digits, year first, and are parsed as such; an empty PAY gives no valid date to
    // show.
    if (m_kind == Kind::Sums)
        if (const auto c = db.query(QStringLiteral("SELECT MIN(tradedate), MAX(tradedate) FROM \"PAY\"")))
            if (c->rowCount()) {
                fromdate->setValue(QDate::fromString(c->value(0).toString(), QStringLiteral("yyyyMMdd")));
                todate->setValue(QDate::fromString(c->value(1).toString(), QStringLiteral("yyyyMMdd")));
            }
}

// Replaces the formulas in the boxes, typed ones included, by those stored for the item. With a
// blank code, no session or no STERM row the boxes stay as they are.
void AllowanceFillWindow::itemLeft()
{
    db::DataSession *s = session();
    const QString code = fgetkey1->value().trimmed();
    if (!s || code.isEmpty())
        return;
    // The outer join keeps an item's formulas available even when SITEM has no row for it; the
    // name is then an empty string.
    const auto c = s->database().query(
        QStringLiteral("SELECT t.setupi, t.qtysetup, COALESCE(i.itemname, '') FROM \"STERM\" t LEFT JOIN \"SITEM\" i "
                       "ON i.sitemno = t.sitemno WHERE t.sitemno = ?"),
        {code});
    if (!c || c->rowCount() == 0)
        return;
    itemname->setText(c->value(2).toString().trimmed());
    amountFormula->setText(c->value(0).toString().trimmed());
    // For sums this box is hidden and calcClick does not read it.
    if (m_kind == Kind::Seniority)
        quantityFormula->setText(c->value(1).toString().trimmed());
}

// Takes the lines from the session, fills the struct of the window's kind, runs it and closes on
// success. Without the wkpitem_v cursor the click does nothing.
void AllowanceFillWindow::calcClick()
{
    db::DataSession *s = session();
    db::Cursor *lines = s ? s->cursor(QStringLiteral("wkpitem_v")) : nullptr;
    if (!lines)
        return;
    // What both fills take from the ranges and the salary type.
    auto selection = [this](auto &f) {
        // Despite its name, pad only trims. The lambda takes f as auto because the two fill
        // structs share these field names; a field renamed in one of them breaks the build here.
        auto pad = [](const QLineEdit *e) { return e->text().trimmed(); };
        f.salaryType = opkey1->value();
        f.fromEmployee = pad(range[0]);
        f.toEmployee = pad(range[1]);
        f.fromGrade = pad(range[2]);
        f.toGrade = pad(range[3]);
        f.fromDept = pad(range[4]);
        f.toDept = pad(range[5]);
        f.amountDecimals = AllowanceRules::amountDecimals();
    };
    // The rate stays a percentage, 5 for five percent; SumFill does the division by 100 itself.
    const Decimal r = Decimal::fromString(rate->text().trimmed());
    QString message;
    std::optional<int> n;
    if (m_kind == Kind::Seniority) {
        SeniorityFill f;
        f.sitemno = fgetkey1->value().trimmed();
        f.amountFormula = amountFormula->text();
        f.quantityFormula = quantityFormula->text();
        if (!f.sitemno.isEmpty() && f.amountFormula.trimmed().isEmpty())
            msgbox(QStringLiteral("S請輸入金額公式"), QStringLiteral("SEnter the amount formula"));
        if (!f.sitemno.isEmpty() && f.quantityFormula.trimmed().isEmpty())
            msgbox(QStringLiteral("S請輸入數量公式"), QStringLiteral("SEnter the quantity formula"));
        f.fmt = combo1->currentData().toString();
        f.rate = r;
        f.end = readDate(enddate);
        f.today = today();
        f.recompute = chkbox1->isChecked();
        selection(f);
        n = SeniorityFill::run(s->database(), f, *lines, &message);
    } else {
        SumFill f;
        f.from = readDate(fromdate);
        f.to = readDate(todate);
        f.sitemno = fgetkey1->value().trimmed();
        f.formula = amountFormula->text();
        f.fmt = combo1->currentData().toString();
        f.rate = r;
        selection(f);
        n = SumFill::run(s->database(), f, *lines, &message);
    }
    // This tests whether there is a result, not its value: a fill that wrote 0 lines also closes
    // the window. After a failure the window stays open with its entries, so they can be corrected
    // and run again.
    if (!n) {
        msgbox(message, message);
        return;
    }
    release();
}

void registerFillWindows()
{
    // The names repeat those the constructor gives to StdForms. Registering in the caller's
    // session is what lets calcClick find the document's own wkpitem_v.
    for (auto kind : {AllowanceFillWindow::Kind::Seniority, AllowanceFillWindow::Kind::Sums})
        ui::registerInCallerSession(
            kind == AllowanceFillWindow::Kind::Seniority ? QStringLiteral("getyear") : QStringLiteral("getsumwkp"),
            [kind] { return new AllowanceFillWindow(kind); });
}

} // namespace qevra::payroll
