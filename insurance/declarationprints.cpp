/*
 * Builds and registers the windows that print supplementary-premium reports, with one window class
 * serving five kinds of print. The kind given to the constructor decides which inputs are shown,
 * which rows are fetched and which layout prints them. When a report is built, plan() reads the
 * inputs back by name, fetches the rows and pairs them with a table of named values; three of the
 * kinds are passed on to premiumPlan(). A refusal from a row query ends in a plan without runs
 * that carries the message. Input names therefore tie the constructor to both plan methods: a
 * range called "month" is read back as "month_from" and "month_to".
 */
#include "insurance/declarationprints.h"

#include "database/database.h"
#include "database/session.h"
#include "insurance/declarationreports.h"
#include "insurance/gradeprints.h"
#include "insurance/premiumsettings.h"
#include "output/reportkit.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

// Stands outside the namespaces because Q_INIT_RESOURCE declares an external function, which would
// not link if declared inside one.
static void initDeclarationReportResources() { Q_INIT_RESOURCE(declarationreports); }

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {
using output::ReportInput;

// The month is padded to two digits and the year is not, so March 2024 gives "11303", while an era
// year below 100 gives four characters. firstOfMonth() reads both lengths back.
QString eraMonth(const QDate &d)
{
    return QString::number(datetext::eraYear(d.year())) + u"%1"_s.arg(d.month(), 2, 10, QLatin1Char('0'));
}

ReportInput withText(ReportInput in, const QString &text)
{
    // Works on its own copy and returns it, so an input can be given its starting text in the
    // middle of a list.
    in.initial = text;
    return in;
}

// "11303" read as an era month: its first day.
QDate firstOfMonth(const QString &yyymm)
{
    // The last two characters are the month and whatever stands before them is the year, so at
    // least four are needed for a two-digit year.
    const QString m = yyymm.trimmed();
    if (m.size() < 4)
        return {};
    bool okY = false, okM = false;
    const int y = m.left(m.size() - 2).toInt(&okY), mo = m.right(2).toInt(&okM);
    const QDate d(y + datetext::kEraOffset, mo, 1);
    // Both flags matter, since a failed toInt() gives 0: "ab03" would otherwise become a real
    // March in the year kEraOffset. A month out of range, as in "11313", already makes the QDate
    // invalid.
    return okY && okM ? d : QDate();
}

// The mark stays text, so a blank one reaches the report as an empty string and not as 0.
QVariant decimalsOf(int pos) { return getmark(pos, 1).trimmed(); }

// A name as the media file writes it: full-width, 50 bytes, blank-filled.
QString nameForm(const QString &text)
{
    // Each full-width character takes two bytes in code page 950, so 25 characters make the 50
    // bytes. The cut also keeps the fill count on the next line from going below zero.
    QString t = cp950::toFullWidth(text.trimmed()).left(25);
    // Filled with the full-width blank U+3000: a name of 3 characters gets 22 of them.
    return t + QString(25 - t.size(), QChar(0x3000));
}

// Each print's window name and caption, in the order of DeclarationPrint.
const std::pair<const char16_t *, const char16_t *> kPrints[] = {
    {u"paddhidec", u"補充保費申報書列印"},
    {u"pbaddlist", u"補充保費申報明細清單"},
    {u"pdsaddhi", u"期間員工所得代扣補充保費明細表"},
    {u"pysaddhi", u"期間員工所得代扣補充保費年度統計表"},
    {u"pdciaddbi", u"期間雇主補充保費明細表"}};

// The enum value is the index into kPrints, so a new or moved kind must change both in step. The
// same name serves as the window name and, with "r" in front, as the layout name of the three
// premium reports.
QString nameOf(DeclarationPrint k) { return QString::fromUtf16(kPrints[int(k)].first); }
QString captionOf(DeclarationPrint k) { return QString::fromUtf16(kPrints[int(k)].second); }

} // namespace

// Adds the inputs for one kind, in the order they are to appear, and sets the layout choice and
// the builder. The shared input lists and starting texts are made first, because several branches
// use them.
DeclarationPrintWindow::DeclarationPrintWindow(DeclarationPrint kind, QWidget *parent)
    : output::ReportWindow(nameOf(kind), captionOf(kind), gradePrintDriver()(), parent),
      m_kind(kind)
{
    initDeclarationReportResources();
    const QDate today = qevra::run().workDate();
    const QString month = eraMonth(today);
    // Two marks joined without a separator, each trimmed first. The result starts off both the
    // person liable to withhold and the contact.
    const QString boss = get2mark(40, 20).trimmed() + getNmark(u"2", 374, 20).trimmed();
    const QString idno = getmark(253, 8).trimmed();
    const QString phone = getNmark(u"7", 156, 20).trimmed();
    const QList<ReportInput> people{
        ReportInput::keyRange(u"emp"_s, u"員工代號 從"_s, u"SALES"_s, u"salesno"_s, u"seeksales"_s),
        ReportInput::keyRange(u"dept"_s, u"部門代號 從"_s, u"DEPT"_s, u"deptno"_s, u"seekdept"_s)};
    // Two single inputs instead of one range, so that each end has its own starting text, 62 and
    // 68. Their names follow the "_from" and "_to" pattern by which premiumPlan() reads the
    // ranges.
    const QList<ReportInput> types{withText(ReportInput::text(u"type_from"_s, u"所得類別 從"_s).shows(u"CIADDSI", u"addfmt"), u"62"_s),
                                   withText(ReportInput::text(u"type_to"_s, u"至"_s).shows(u"CIADDSI", u"addfmt"), u"68"_s)};
    // Lines selects by payment date, Year by payment month. Employer has the month alone, which is
    // why premiumPlan() passes no employee, department or type values for it.
    if (kind == DeclarationPrint::Lines) {
        addInputs(people);
        addInputs({ReportInput::dateRange(u"paydate"_s, u"給付日期 從"_s)});
        addInputs(types);
    } else if (kind == DeclarationPrint::Year) {
        addInputs(people);
        addInputs({withText(ReportInput::textRange(u"month"_s, u"給付年月 從"_s).shows(u"CIADD", u"paymonth"), month)});
        addInputs(types);
    } else if (kind == DeclarationPrint::Employer) {
        addInputs({withText(ReportInput::textRange(u"month"_s, u"給付年月 從"_s).shows(u"CIADD", u"paymonth"), month)});
    }
    if (kind == DeclarationPrint::Lines || kind == DeclarationPrint::Year || kind == DeclarationPrint::Employer) {
        // The kind is captured by value because the call comes after the constructor's parameter
        // is gone. Lines gives "rpdsaddhi", the same name premiumPlan() puts in its run.
        chooseLayout = [kind](const output::ReportSelection &) { return u"r"_s + nameOf(kind); };
    } else if (kind == DeclarationPrint::Form) {
        addInputs({withText(ReportInput::textRange(u"month"_s, u"給付年月 從"_s).shows(u"CIADD", u"paymonth"), month),
                   ReportInput::date(u"date"_s, u"申報日期"_s)});
        // The row count is taken after the month and date inputs are in the grid, so the heading
        // lands below them and above the inputs added next.
        inputGrid()->addWidget(new ui::SLabel(u"申報主檔資料"_s, this), inputGrid()->rowCount(), 0, 1, 3);
        addInputs({withText(ReportInput::text(u"idno"_s, u"統一編號"_s).shows(u"CIADD", u"idno"), idno),
                   withText(ReportInput::text(u"name"_s, u"單位名稱"_s).shows(ui::shownText(60)), qevra::run()._xtitle),
                   ReportInput::option(u"type"_s, u"申報方式"_s, {u"媒體"_s, u"書面"_s}),
                   ReportInput::option(u"kind"_s, u"媒體種類"_s, {u"光碟"_s, u"其他"_s}),
                   ReportInput::text(u"disk"_s, QString()).shows(ui::shownNumber(3)),
                   ReportInput::text(u"other"_s, QString()).shows(ui::shownText(20)),
                   withText(ReportInput::text(u"addr"_s, u"單位地址"_s).shows(ui::shownText(70)), qevra::run()._xaddress),
                   withText(ReportInput::text(u"president"_s, u"扣費義務人姓名"_s).shows(ui::shownText(40)), boss),
                   withText(ReportInput::text(u"contact"_s, u"聯絡人姓名"_s).shows(ui::shownText(40)), boss),
                   withText(ReportInput::text(u"mail"_s, u"郵件信箱"_s).shows(ui::shownText(70)), qevra::run()._xmail),
                   withText(ReportInput::text(u"tel"_s, u"聯絡電話"_s).shows(ui::shownText(20)), phone)});
        chooseLayout = [](const output::ReportSelection &) { return u"rpaddhidec"_s; };
    } else {
        addInputs({withText(ReportInput::textRange(u"month"_s, u"給付年月 從"_s).shows(u"CIADD", u"paymonth"), month),
                   ReportInput::date(u"date"_s, u"申報日期"_s),
                   withText(ReportInput::text(u"idno"_s, u"統一編號"_s).shows(u"CIADD", u"idno"), idno),
                   withText(ReportInput::text(u"name"_s, u"單位名稱"_s).shows(ui::shownText(60)), qevra::run()._xtitle),
                   withText(ReportInput::text(u"addr"_s, u"單位地址"_s).shows(ui::shownText(70)), qevra::run()._xaddress.trimmed()),
                   withText(ReportInput::text(u"cutpayman"_s, u"扣費義務人"_s).shows(ui::shownText(50)), boss),
                   ReportInput::text(u"email"_s, u"電子信箱"_s).shows(ui::shownText(30)),
                   withText(ReportInput::text(u"contact"_s, u"聯絡人姓名"_s).shows(ui::shownText(50)), boss),
                   withText(ReportInput::text(u"tel"_s, u"連絡電話"_s).shows(ui::shownText(15)), phone)});
        chooseLayout = [](const output::ReportSelection &) { return u"rpbaddlist"_s; };
    }
    // The selection is handed over at build time, so plan() sees the inputs as they are then, not
    // the starting texts set above.
    setBuilder([this](const output::ReportSelection &s) { return plan(s); });
}

void DeclarationPrintWindow::Load() { qevra::run().Init(2); }

void DeclarationPrintWindow::openDataEnvironment()
{
    // The base class goes first, so the dates set below are not overwritten by what it does. Only
    // Lines has a "paydate" input; for the other kinds the cast gives null and nothing is set.
    ReportWindow::openDataEnvironment();
    // Payment dates: from the empty date (undated lines too) to today.
    if (auto *dates = qobject_cast<ui::PChoiceX *>(input(u"paydate"_s))) {
        dates->xbeginno->setText(QString());
        dates->xendno->setText(qevra::run().dateText(qevra::run().workDate()));
    }
}

// Serves the Lines, Year and Employer kinds: one request is filled from the input names of all
// three, the matching query is run, and the limits used are passed to the layout beside the rows.
output::ReportPlan DeclarationPrintWindow::premiumPlan(db::Database &db, const output::ReportSelection &s)
{
    PremiumReportRequest r;
    r.firstDate = s.date(u"paydate_from"_s);
    r.lastDate = s.date(u"paydate_to"_s);
    // Blanks are taken out wherever they stand, so "113 03" becomes "11303"; trimming would leave
    // the inner one.
    r.firstMonth = s.text(u"month_from"_s).remove(u' ');
    r.lastMonth = s.text(u"month_to"_s).remove(u' ');
    r.firstSalesno = s.text(u"emp_from"_s);
    r.lastSalesno = s.text(u"emp_to"_s);
    r.firstDeptno = s.text(u"dept_from"_s);
    r.lastDeptno = s.text(u"dept_to"_s);
    r.firstType = s.text(u"type_from"_s).trimmed();
    r.lastType = s.text(u"type_to"_s).trimmed();
    // Employer is the fall-through case, so another kind routed here would run the employer query
    // unless it gets its own branch.
    const DeclarationReport rep = m_kind == DeclarationPrint::Lines ? premiumLineRows(db, r)
                                  : m_kind == DeclarationPrint::Year ? premiumYearRows(db, r)
                                                                     : employerPremiumRows(db, r);
    if (!rep.ok()) {
        // The query names the input at fault, and that name must be one given in the constructor
        // for the focus to move there. Without a name the message is still returned.
        if (QWidget *w = rep.focus.isEmpty() ? nullptr : input(rep.focus))
            w->setFocus();
        return output::ReportPlan::none(rep.message.chinese, rep.message.english);
    }
    QVariantHash v;
    // Inserted before the limits below: a later insert under the same key replaces the earlier
    // value, so the order decides which one prints.
    insertPrintValues(v);
    if (m_kind == DeclarationPrint::Lines) {
        v.insert(u"ldBdate"_s, r.firstDate);
        v.insert(u"ldEdate"_s, r.lastDate);
    } else {
        v.insert(u"lcBpaymonth"_s, r.firstMonth);
        v.insert(u"lcEpaymonth"_s, r.lastMonth);
    }
    if (m_kind != DeclarationPrint::Employer) {
        v.insert(u"lcBsalesno"_s, r.firstSalesno);
        v.insert(u"lcEsalesno"_s, r.lastSalesno);
        v.insert(u"lcBdeptno"_s, r.firstDeptno);
        v.insert(u"lcEdeptno"_s, r.lastDeptno);
        v.insert(u"lcBaddfmt"_s, r.firstType);
        v.insert(u"lcEaddfmt"_s, r.lastType);
    }
    output::ReportRun run;
    run.layout = u"r"_s + nameOf(m_kind);
    run.rows = rep.rows;
    run.values = v;
    return output::ReportPlan::of({run});
}

// Turns a selection into the runs to print. Form and List are built here, the other kinds in
// premiumPlan(); without a session there is no database and the plan holds just a message.
output::ReportPlan DeclarationPrintWindow::plan(const output::ReportSelection &s)
{
    db::Database *db = session() ? &session()->database() : nullptr;
    if (!db)
        return output::ReportPlan::none(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
    if (m_kind != DeclarationPrint::Form && m_kind != DeclarationPrint::List)
        return premiumPlan(*db, s);
    DeclarationReportRequest r;
    r.beginMonth = s.text(u"month_from"_s).remove(u' ');
    r.endMonth = s.text(u"month_to"_s).remove(u' ');
    r.idno = s.text(u"idno"_s);
    r.amountDecimals = PremiumSettings::read().amountDecimals;
    const DeclarationReport rep = m_kind == DeclarationPrint::Form ? declarationFormRows(*db, r)
                                                                   : declaredListRows(*db, r, xpage_line);
    if (!rep.ok()) {
        // The query calls the first month "begin", but the window has one range input, "month",
        // for both ends. Other names are passed on unchanged.
        const QString box = rep.focus == u"begin"_s ? u"month"_s : rep.focus;
        if (QWidget *w = box.isEmpty() ? nullptr : input(box))
            w->setFocus();
        return output::ReportPlan::none(rep.message.chinese, rep.message.english);
    }
    // Three layers share one table: the query's values, then the general print values, then those
    // of this window. On an equal key the later layer wins.
    QVariantHash v = rep.values;
    insertPrintValues(v);
    const QDate date = s.date(u"date"_s);
    // Removes ordinary blanks inside the text as well as at its ends, so "AB CD" prints as "ABCD";
    // full-width blanks stay.
    const auto noBlanks = [&](const char *name) { return s.text(QString::fromLatin1(name)).remove(u' '); };
    QList<output::ReportRun> runs;
    if (m_kind == DeclarationPrint::Form) {
        v.insert(u"lcBpmonth"_s, r.beginMonth);
        v.insert(u"lcEpmonth"_s, r.endMonth);
        v.insert(u"ldDate"_s, date);
        // A copy is edited because remove() changes the string it is called on, and r.idno should
        // stay as entered.
        v.insert(u"lcIdno"_s, QString(r.idno).remove(u' '));
        v.insert(u"lcName"_s, noBlanks("name"));
        v.insert(u"lnType"_s, s.option(u"type"_s));
        v.insert(u"lnKind"_s, s.option(u"kind"_s));
        v.insert(u"lcDisk"_s, s.text(u"disk"_s));
        v.insert(u"lcOther"_s, s.text(u"other"_s));
        v.insert(u"lcAddr"_s, noBlanks("addr"));
        v.insert(u"lcPresident"_s, noBlanks("president"));
        v.insert(u"lcTel"_s, noBlanks("tel"));
        v.insert(u"cDaydec"_s, decimalsOf(273));
        // A begin month that cannot be read gives an invalid date here; the form is still planned
        // with it.
        const QDate b = firstOfMonth(r.beginMonth);
        v.insert(u"ldBdate"_s, b);
        v.insert(u"ldEdate"_s, b.isValid() ? b.addMonths(1) : QDate());
        // The form is two layouts printed from the same rows and values, and the list order is the
        // order of the runs.
        for (const QString &layout : {u"rpaddhidec"_s, u"rpaddhidec2"_s}) {
            output::ReportRun run;
            run.layout = layout;
            run.rows = rep.rows;
            run.values = v;
            runs << run;
        }
    } else {
        // Despite the key names these hold whole months as entered, such as "11301", not years.
        v.insert(u"lcBpayyear"_s, r.beginMonth);
        v.insert(u"lcEpayyear"_s, r.endMonth);
        v.insert(u"lcDate"_s, date);
        // The date is also passed in parts, as text with a two-digit month and day: 9 March 2024
        // gives "113", "03" and "09". With no valid date the three keys are left out altogether.
        if (date.isValid()) {
            v.insert(u"lcYear"_s, QString::number(datetext::eraYear(date.year())));
            v.insert(u"lcMonth"_s, u"%1"_s.arg(date.month(), 2, 10, QLatin1Char('0')));
            v.insert(u"lcDay"_s, u"%1"_s.arg(date.day(), 2, 10, QLatin1Char('0')));
        }
        // Exactly eight characters: the last argument of leftJustified() also cuts, so "1234567"
        // gains a blank and "123456789" loses its 9.
        v.insert(u"lcDeclareidno"_s, QString(r.idno).remove(u' ').leftJustified(8, u' ', true));
        v.insert(u"lcCutpayman"_s, nameForm(s.text(u"cutpayman"_s)));
        v.insert(u"lcEmail"_s, cp950::padRight(s.text(u"email"_s), 30));
        v.insert(u"lcContact"_s, nameForm(s.text(u"contact"_s)));
        v.insert(u"lcTel"_s, cp950::padRight(s.text(u"tel"_s), 15));
        v.insert(u"lcPtype"_s, u"rpbaddlist"_s);
        output::ReportRun run;
        run.layout = u"rpbaddlist"_s;
        run.rows = rep.rows;
        run.values = v;
        runs << run;
    }
    return output::ReportPlan::of(runs);
}

// Makes the windows known by name; each factory builds a new window when it is called. The names
// written out here repeat those in kPrints and the layout names used by the plans, so a rename has
// to reach all of these places.
void registerDeclarationPrints()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(u"paddhidec"_s, [](const ui::OpenRequest &) -> ui::StdForms * {
        return new DeclarationPrintWindow(DeclarationPrint::Form);
    });
    reg.registerWindow(u"pbaddlist"_s, [](const ui::OpenRequest &) -> ui::StdForms * {
        return new DeclarationPrintWindow(DeclarationPrint::List);
    });
    output::kit::registerAdjustWindows({{u"scr_paddhidec"_s, u"調整劃面"_s, u"paddhidec"_s, {}, {u"rpaddhidec"_s}},
                                        {u"scr_pbaddlist"_s, u"調整劃面"_s, u"pbaddlist"_s, {}, {u"rpbaddlist"_s}},
                                        {u"scr_pdsaddhi"_s, u"調整處理視窗"_s, u"pdsaddhi"_s, {}, {u"rpdsaddhi"_s}},
                                        {u"scr_pysaddhi"_s, u"調整處理視窗"_s, u"pysaddhi"_s, {}, {u"rpysaddhi"_s}},
                                        {u"scr_pdciaddbi"_s, u"調整處理視窗"_s, u"pdciaddbi"_s, {}, {u"rpdciaddbi"_s}}});
    // Each factory keeps its own copy of k, since it runs long after the loop variable is gone.
    for (const DeclarationPrint k : {DeclarationPrint::Lines, DeclarationPrint::Year, DeclarationPrint::Employer})
        reg.registerWindow(nameOf(k), [k](const ui::OpenRequest &) -> ui::StdForms * { return new DeclarationPrintWindow(k); });
}

} // namespace qevra::insurance
