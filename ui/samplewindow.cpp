/*
 * Defines the organisation chart window and registers the sample windows, pickers and browses by
 * name. A window's spec refers to its picker and browse by string only, so those names must stay
 * equal to the ones registerSampleWindows enters in the WindowRegistry. The save hooks work as in
 * the slip window, with OrgChartRules deciding.
 */
#include "ui/samplewindow.h"

#include "database/session.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/samplerules.h"
#include "ui/sampleslip.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

namespace qevra::ui {

namespace {
MaintenanceSpec orgSpec()
{
    MaintenanceSpec s;
    s.name = QStringLiteral("deptorg");
    s.titleZh = QStringLiteral("組織架構圖建立");
    s.titleEn = QStringLiteral("Organisation chart");
    s.records.ptablename = QStringLiteral("deptorg_v");
    s.records.pmainfield = QStringLiteral("orgno");
    // The only line slot filled here; prepareSave reaches the same set as item(0).
    s.records.pitemtable[0] = QStringLiteral("dorgitem_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("組織代號");
    s.keyPicker = QStringLiteral("seekdorg");
    s.keyTable = QStringLiteral("DEPTORG");
    s.keyOrder = QStringLiteral("deptorgn");
    s.browseWindow = QStringLiteral("lookdeptorgbrs");
    return s;
}
} // namespace

SampleOrgWindow::SampleOrgWindow(QWidget *parent) : MaintenanceWindow(orgSpec(), parent)
{
    getkey1 = addField(QStringLiteral("組織名稱"), QStringLiteral("orgname"), 5, 33, 40);
    getkey1->props().penablephrase = true;
    getkey1->props().pimemode7 = true;
    getkey2 = addField(QStringLiteral("建立日期"), QStringLiteral("datadate"), 7, 1, 30);
    getkey2->props().penablecalendar = true;
    getkey3 = addField(QStringLiteral("層　　級"), QStringLiteral("deptleve"), 7, 33, 20);
    addLines({{QStringLiteral("line_no"), QStringLiteral("序號")},
              {QStringLiteral("deptno"), QStringLiteral("部門代號")},
              {QStringLiteral("deptname"), QStringLiteral("部門名稱")},
              {QStringLiteral("remark"), QStringLiteral("備註")}},
             QStringLiteral("0101"), 9.5, 15.5);
    // F8 takes the focus to the member named getkey1, since StdForms::functionKey reads slot 8 for
    // that key.
    pfocus_f(8) = QStringLiteral("getkey1");
}

void SampleOrgWindow::dataOpened()
{
    CellEditor dept;
    dept.kind = CellEditor::Kind::Key;
    dept.pshowform = QStringLiteral("seekdept");
    dept.pshowselect = QStringLiteral("DEPT");
    dept.pshowkey = QStringLiteral("deptno");
    xbrowse1->setCellEditor(2, dept);
}

// A new organisation starts on today's date.
void SampleOrgWindow::afterAdd()
{
    records()->main()->setValue(u"datadate", run().workDate());
}

bool SampleOrgWindow::checkSave()
{
    if (OrgChartRules::check(*records()->main()))
        return true;
    // The refusal OrgChartRules knows is a blank key, so the focus goes to fgetkey1, a box of the
    // base class, not to one of those added here.
    fgetkey1->setFocus();
    return false;
}

// The rules change the line cursor itself, so the grid's lines may be fewer afterwards. Lines with
// the departments A, blank and B end as A with line_no 1 and B with line_no 2.
void SampleOrgWindow::prepareSave()
{
    if (db::Cursor *lines = records()->item(0))
        OrgChartRules::prepare(*records()->main(), *lines);
}

void registerSampleWindows()
{
    WindowRegistry &reg = WindowRegistry::instance();
    // The sample windows take nothing from the request, whereas the pickers below are built on the
    // caller's session.
    reg.registerWindow(QStringLiteral("deptorg_sample"), [](const OpenRequest &) { return new SampleOrgWindow; });
    reg.registerWindow(QStringLiteral("hlt_sample"), [](const OpenRequest &) { return new SampleSlipWindow; });
    // Stand-ins of the organisation and department pickers, where the real
    // ones (personnel/) are not registered.
    if (!reg.contains(QStringLiteral("seekdorg")))
        registerPicker({QStringLiteral("seekdorg"), QStringLiteral("部門組織選擇視窗"), QStringLiteral("Organisation unit selection"),
                        QStringLiteral("DEPTORG_SV"),
                        {{QStringLiteral("orgno"), QStringLiteral("組織代號")},
                         {QStringLiteral("orgname"), QStringLiteral("組  織  名  稱")},
                         {QStringLiteral("deptleve"), QStringLiteral("層級")},
                         {QStringLiteral("datadate"), QStringLiteral("建檔日期")}},
                        false, 66, 20, true});
    // The test sees only what is registered at this moment, so a real picker is recognised only
    // when its registration came before this call.
    if (!reg.contains(QStringLiteral("seekdept")))
        registerPicker({QStringLiteral("seekdept"), QStringLiteral("部門資料選擇視窗"), QStringLiteral("Department selection"),
                        QStringLiteral("DEPT_SV"),
                        {{QStringLiteral("deptno"), QStringLiteral("部門代號")}, {QStringLiteral("deptname"), QStringLiteral("部門名稱")}},
                        false});
    // Registered without a test. The closing values follow the order of SelectionSpec: here false
    // is `centred` alone, leaving 60 by 20 cells and an unpadded key by default, while seekdorg
    // above asks for 66 by 20 cells and a padded key.
    registerPicker({QStringLiteral("seekhlt"), QStringLiteral("投保資料選擇視窗"), QStringLiteral("Insurance slip selection"),
                    QStringLiteral("HLT_SV"),
                    {{QStringLiteral("tradeno"), QStringLiteral("單據號碼")}, {QStringLiteral("salesname"), QStringLiteral("員工姓名")}},
                    false});
    // The name must match browseWindow in orgSpec, and the view is the one the window itself has
    // as its header.
    registerSortedBrowse(QStringLiteral("lookdeptorgbrs"), QStringLiteral("deptorg_v"),
                         {{QStringLiteral("orgno"), QStringLiteral("組織代號")},
                          {QStringLiteral("orgname"), QStringLiteral("組織名稱")}},
                         {0, 1}, QStringLiteral("cOrgno"));
    registerSortedBrowse(QStringLiteral("lookhltbrs"), QStringLiteral("hlt_v"),
                         {{QStringLiteral("tradeno"), QStringLiteral("單據號碼")},
                          {QStringLiteral("datadate"), QStringLiteral("日期")},
                          {QStringLiteral("salesno"), QStringLiteral("員工編號")}},
                         {0, 1, 2}, QStringLiteral("cTradeno"));
}

} // namespace qevra::ui
