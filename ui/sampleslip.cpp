/*
 * Builds the insurance slip window from a spec, three header boxes and a line grid, on the
 * MaintenanceWindow base. A new slip gets its date and month in afterAdd. Both save hooks hand the
 * record set's cursors to InsuranceSlipRules: checkSave judges the header, prepareSave reworks the
 * lines.
 */
#include "ui/sampleslip.h"

#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/samplerules.h"

namespace qevra::ui {

namespace {
MaintenanceSpec slipSpec()
{
    MaintenanceSpec s;
    s.name = QStringLiteral("hlt");
    s.titleZh = QStringLiteral("眷屬投保資料建立");
    s.titleEn = QStringLiteral("Family insurance slips");
    // Given by position: the header view, its key field, then the list of line views. One line
    // view makes one line set, at index 0, which prepareSave asks for.
    s.records = {QStringLiteral("hlt_v"), QStringLiteral("tradeno"), {QStringLiteral("hltitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("單據號碼");
    s.keyPicker = QStringLiteral("seekhlt");
    s.keyTable = QStringLiteral("HLT");
    s.keyOrder = QStringLiteral("hltn");
    s.browseWindow = QStringLiteral("lookhltbrs");
    s.counter.field = QStringLiteral("hltseqno");
    s.counter.prefix = QStringLiteral("H");
    return s;
}
} // namespace

SampleSlipWindow::SampleSlipWindow(QWidget *parent) : MaintenanceWindow(slipSpec(), parent)
{
    datadate = addField(QStringLiteral("日　　期"), QStringLiteral("datadate"), 5, 33, 30);
    datadate->props().penablecalendar = true;
    salesno = addCode(QStringLiteral("員工編號"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 7, 1, 30);
    pmonth = addField(QStringLiteral("月　　份"), QStringLiteral("pmonth"), 7, 33, 30);
    addLines({{QStringLiteral("line_no"), QStringLiteral("序號")},
              {QStringLiteral("famidno"), QStringLiteral("眷屬身份證號")},
              {QStringLiteral("famname"), QStringLiteral("眷屬姓名")},
              {QStringLiteral("famcost"), QStringLiteral("保費")},
              {QStringLiteral("hltnote"), QStringLiteral("備註")}},
             QStringLiteral("01111"), 9.5, 15.5);
    // Slot 7 belongs to F7: StdForms::functionKey looks up the member of this name and gives it
    // the focus.
    pfocus_f(7) = QStringLiteral("fgetkey2");
}

// Today's date and month.
void SampleSlipWindow::afterAdd()
{
    // One reading of the work date serves both fields, so the month is that of the date written.
    // The month is made in the run's date mode, which InsuranceSlipRules::check expects.
    const QDate today = run().workDate();
    records()->main()->setValue(u"datadate", today);
    records()->main()->setValue(u"pmonth", datetext::monthKey(today, run().dateMode()));
}

bool SampleSlipWindow::checkSave()
{
    if (InsuranceSlipRules::check(*records()->main()))
        return true;
    // The rules answer only true or false, so the focus goes to the employee box after a refused
    // month as well.
    salesno->setFocus();
    return false;
}

void SampleSlipWindow::prepareSave()
{
    if (db::Cursor *lines = records()->item(0))
        InsuranceSlipRules::prepare(*records()->main(), *lines);
}

} // namespace qevra::ui
