/*
 * Prints the payment slip of a single pay record and sets up the windows that adjust it. The
 * report window borrows the data session of the window that opened it, turns the current pay
 * record and its lines into a set of named values, and hands them with a layout to the report
 * engine. Those names are what the layouts refer to, so a renamed key must be changed there too.
 * The registration function at the end makes the windows available by name.
 */
#include "payroll/holdslip.h"

#include "admin/formats.h"
#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "payroll/amountwords.h"
#include "payroll/sitemwindow.h"
#include "personnel/tableread.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/windowregistry.h"

#include <QHash>
#include <mutex>

// Stays outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void initPayPickerResources() { Q_INIT_RESOURCE(paypickers); }

namespace qevra::payroll {
namespace {

// The built-in layouts rppay1 and rppay2.
void ensureSlipResources()
{
    // Both the slip window and its adjust window ask for the layouts, in either order; the flag
    // makes the registration happen once.
    static std::once_flag once;
    std::call_once(once, [] { initPayPickerResources(); });
}

using personnel::tableread::rtrim;

QVariant money(const Decimal &d) { return QVariant::fromValue(d); }

// One row of a table by a key, or nothing.
std::optional<db::Cursor> rowOf(db::Database &db, QStringView table, const QString &field, const QString &key)
{
    // A blank key returns at once without a query, and the caller treats it like a row that was
    // not found.
    if (key.trimmed().isEmpty())
        return std::nullopt;
    auto c = db.selectTable(table, {}, {{field, QStringLiteral("="), key.trimmed()}});
    if (!c || c->rowCount() == 0)
        return std::nullopt;
    c->first();
    return c;
}

} // namespace

// Reads the pay record at its current row and does not move it. The order of inserts matters:
// zeros for all items, then the line amounts over them, then the print-order entries, which look
// those amounts up.
QVariantHash holdSlipValues(db::Database &db, const db::Cursor &pay, db::Cursor *additions, db::Cursor *deductions)
{
    QVariantHash v;
    QHash<QString, QString> names;
    // The zeros let a layout name any item, even one this record does not use. If the table cannot
    // be read, only items with a line get a variable.
    if (auto items = db.selectTable(u"SITEM")) {
        for (items->first(); !items->eof(); items->skip()) {
            const QString code = rtrim(items->text(u"sitemno"));
            v.insert(admin::itemVariableName(code), money(Decimal(0)));
            names.insert(code, rtrim(items->text(u"itemname")));
        }
    }
    // Either list may be null. Deductions come second, so an item found in both ends with the
    // deduction's price.
    for (db::Cursor *lines : {additions, deductions}) {
        if (!lines)
            continue;
        // The cursors belong to the caller, whose current line must not change because a slip was
        // printed.
        const int keep = lines->position();
        for (lines->first(); !lines->eof(); lines->skip())
            v.insert(admin::itemVariableName(lines->text(u"sitemno")), money(Decimal::fromVariant(lines->value(u"price"))));
        lines->goTo(keep);
    }
    const QString salesno = pay.text(u"salesno");
    const QString deptno = pay.text(u"deptno");
    v.insert(QStringLiteral("cSalesno"), salesno);
    v.insert(QStringLiteral("cDeptno"), deptno);
    // These stay empty when the employee or department is not found, but their keys are still
    // inserted.
    QString name, account, deptname;
    if (auto e = rowOf(db, u"SALES", QStringLiteral("salesno"), salesno)) {
        name = e->text(u"salesname");
        account = e->text(u"account");
    }
    if (auto d = rowOf(db, u"DEPT", QStringLiteral("deptno"), deptno))
        deptname = d->text(u"deptname");
    v.insert(QStringLiteral("cSalesname"), name);
    v.insert(QStringLiteral("cAccount"), account);
    v.insert(QStringLiteral("cDeptname"), deptname);
    v.insert(QStringLiteral("cPdtname"), pay.text(u"pdtname"));
    v.insert(QStringLiteral("dPdate"), pay.value(u"pdate"));
    v.insert(QStringLiteral("cPitname"), pay.text(u"pitname"));
    v.insert(QStringLiteral("cPmemo"), pay.text(u"pmemo"));
    v.insert(QStringLiteral("dOpendate"), pay.value(u"opendate"));
    const Decimal net = Decimal::fromVariant(pay.value(u"tamount"));
    v.insert(QStringLiteral("nTamount"), money(net));
    v.insert(QStringLiteral("cTamount"), capprice(net));
    v.insert(QStringLiteral("cTradeno"), pay.text(u"tradeno"));
    for (int side = 0; side < 2; ++side) {
        const QChar s = side == 0 ? u'a' : u'b';
        for (int k = 1; k <= 10; ++k) {
            // Each code takes six places: the third addition starts at 200 + 12 = 212 and the
            // tenth deduction at 260 + 54 = 314.
            const QString code = get2mark((side == 0 ? 200 : 260) + 6 * (k - 1), 6);
            const QString key = code.trimmed();
            v.insert(QStringLiteral("cSitem%1%2").arg(s).arg(k), code);
            // A blank place, or a code with neither an item row nor a line, prints as 0. Lookups
            // use the trimmed code, while cSitem keeps the text as read.
            v.insert(QStringLiteral("nSitem%1%2").arg(s).arg(k),
                     key.isEmpty() ? money(Decimal(0)) : v.value(admin::itemVariableName(key), money(Decimal(0))));
            v.insert(QStringLiteral("cName%1%2").arg(s).arg(k), key.isEmpty() ? QString() : names.value(key));
        }
    }
    v.insert(QStringLiteral("nTotpage"), -1);
    return v;
}

namespace {

// Has no query of its own: it prints the record on which the calling window stands.
class HoldSlipWindow : public output::ReportWindow {
public:
    explicit HoldSlipWindow(output::ReportDriver *driver)
        : output::ReportWindow(QStringLiteral("ppay"), QStringLiteral("暫不付款單列表處理"), driver)
    {
        ensurePayrollResources();
        ensureSlipResources();
        addInputs({output::ReportInput::keyBox(QStringLiteral("tradeno"), QStringLiteral("序        號"), QStringLiteral("PAY"),
                                               QStringLiteral("tradeno"), QStringLiteral("seekpay"), 10),
                   output::ReportInput::option(QStringLiteral("format"), QStringLiteral("報表格式"),
                                               {QStringLiteral("付款申請單"), QStringLiteral("暫不付款")}, 1)});
        // The number is shown but cannot be edited, because the builder takes the record from the
        // session and never reads this box.
        if (QWidget *box = input(QStringLiteral("tradeno")))
            box->setEnabled(false);
        // Options count from 1, and anything but 2 gives rppay1. The builder calls this same
        // function, so the layout rule is kept in one place.
        chooseLayout = [](const output::ReportSelection &s) {
            return s.option(QStringLiteral("format")) == 2 ? QStringLiteral("rppay2") : QStringLiteral("rppay1");
        };
        setBuilder([this](const output::ReportSelection &s) {
            db::DataSession *ds = session();
            db::Cursor *pay = ds ? ds->cursor(u"pay_v") : nullptr;
            // Covers a window without a session, a missing cursor and an empty record alike, all
            // before any value is read.
            if (!pay || pay->eof())
                return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
            output::ReportRun r;
            r.layout = chooseLayout(s);
            r.values = holdSlipValues(ds->database(), *pay, ds->cursor(u"payitema_v"), ds->cursor(u"payitemb_v"));
            // One blank row of the addition lines' structure: the slip prints from the values.
            QStringList fields;
            if (const auto def = ds->database().tableDef(u"PAYITEMA"))
                for (const auto &f : def->fields)
                    fields << f.name;
            auto rows = std::make_shared<output::RowList>(fields);
            // The row has one empty value per field, so its width matches the field list.
            rows->append(QVariantList(fields.size()));
            r.rows = rows;
            return output::ReportPlan::of({r});
        });
    }

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        // The base class runs first; the number is then filled in from the run's values.
        output::ReportWindow::initWindowSet(args);
        if (auto *box = input(QStringLiteral("tradeno")))
            if (auto *key = qobject_cast<ui::BGetKey *>(box))
                key->setText(qevra::run().value(u"cTradeno").toString());
    }
};

// The adjust window of the pay record window: its own opening script, the
// notes window's, and the run's entry and exit scripts.
ui::AdjustSpec payAdjust()
{
    // Option numbers are the places of the captions, counted from 1 with the blank first one
    // included: option 3, payin, belongs to the third caption.
    return {.name = QStringLiteral("scr_pay"),
            .title = QStringLiteral("發薪資料管理調整劃面"),
            .screens = 2,
            .captions = {{}, QStringLiteral("註記視窗欄位名稱調整(Screen)"), QStringLiteral("入口程式調整"), QStringLiteral("出口程式調整")},
            .programs = {{.option = 2, .name = QStringLiteral("scr_getpnote")},
                         {.option = 3, .name = QStringLiteral("payin")},
                         {.option = 4, .name = QStringLiteral("payexit")}}};
}

// The slip's adjust window: the layout option opens rppay1, or rppay2 with "暫不付".
ui::AdjustSpec slipAdjust()
{
    return {.name = QStringLiteral("scr_ppay"),
            .report = QStringLiteral("ppay"),
            .reportFromOpener = true,
            .tune = [](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                // This window can open before any slip window has, so it has to load the built-in
                // layouts itself.
                ensureSlipResources();
                // The choice must map to layouts as the slip window's does, or the user would
                // adjust a layout other than the one printed.
                ui::addLayoutChoice(w, QStringLiteral("opkey2"), {QStringLiteral("付款"), QStringLiteral("暫不付")},
                                    [](int choice) { return choice == 2 ? QStringLiteral("rppay2") : QStringLiteral("rppay1"); });
            }};
}

} // namespace

void registerHoldSlipWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The function runs at each opening, so the report driver is fetched then and not at
    // registration. The new window is handed to whoever asked for it.
    reg.registerWindow(QStringLiteral("ppay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new HoldSlipWindow(payrollReportDriver()());
        w->takeCaller(r.callerForm());   // the pay record window's data and rights
        return w;
    });
    ui::registerAdjust(payAdjust());
    ui::registerAdjust(slipAdjust());
}

} // namespace qevra::payroll
