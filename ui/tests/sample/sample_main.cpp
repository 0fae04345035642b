// The sample windows over a small throw-away database, saved as a picture:
//   ui_sample [picture.png] [--show] [--slip]
// --slip: the numbered insurance slip instead of the organisation chart.
// With --show the window stays open until it is closed by its own buttons.
#include "runtime/decimal.h"
#include "testsupport/sample.h"
#include "ui/sampleslip.h"
#include "ui/samplewindow.h"
#include "ui/selectionwindow.h"
#include "ui/widgetaccess.h"
#include "ui/windowregistry.h"

#include <QApplication>

using namespace qevra;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installWidgetAccess();
    const QStringList args = app.arguments();
    const bool show = args.contains(QStringLiteral("--show"));
    const bool slip = args.contains(QStringLiteral("--slip"));
    QString picture = QStringLiteral("qevra-sample.png");
    // The program name is skipped, and so is anything starting with a dash. Of several picture
    // names the last one wins: "a.png --slip b.png" saves b.png.
    for (const QString &a : args.mid(1))
        if (!a.startsWith(u'-'))
            picture = a;

    test::SampleHome sample({"DEPT", "DEPTORG", "DORGITEM", "SEQNO", "HLT", "HLTITEM", "SALES"},
                            {"DEPT_SV", "DEPTORG_V", "DEPTORG_SV", "DORGITEM_V", "HLT_V", "HLT_SV", "HLTITEM_V", "SALES_SV"},
                            show);
    // Without a database there is nothing to show, so the run ends with exit code 1.
    if (!sample.db)
        return 1;
    sample.env._xtop2 = 3.25;
    sample.env._xleft2 = 2;
    db::Database *db = sample.db.get();
    db->insertRow(u"SALES", {{"salesno", "E0001"}, {"salesname", QStringLiteral("王大明")}});
    db->insertRow(u"HLT", {{"tradeno", "H00001"}, {"datadate", QDate(2026, 1, 5)}, {"salesno", "E0001"},
                           {"pmonth", "011501"}});
    const char *family[][3] = {{"A123456789", "王小美", "826"}, {"A223456780", "王小華", "826"}};
    int member = 0;
    for (const auto &f : family)
        db->insertRow(u"HLTITEM", {{"tradeno", "H00001"}, {"line_no", QVariant::fromValue(Decimal(++member))},
                                   {"salesno", "E0001"}, {"pmonth", "011501"}, {"famidno", f[0]},
                                   {"famname", QString::fromUtf8(f[1])}, {"famcost", QVariant::fromValue(Decimal(QString::fromLatin1(f[2]).toInt()))}});
    // The same number as the slip inserted above, so the sequence row and the HLT table agree.
    db->insertRow(u"SEQNO", {{"hltseqno", "H00001"}});
    const char *depts[][2] = {{"A100", "總經理室"}, {"B200", "人事部"}, {"B210", "薪資課"}, {"C300", "業務部"}};
    for (const auto &d : depts)
        db->insertRow(u"DEPT", {{"deptno", d[0]}, {"deptname", QString::fromUtf8(d[1])}});
    db->insertRow(u"DEPTORG", {{"orgno", "ORG01"}, {"orgname", QStringLiteral("台北總公司")},
                               {"datadate", QDate(2026, 1, 5)}, {"deptleve", QVariant::fromValue(Decimal(3))}});
    // One counter feeds two columns: the first department gets line_no 1 and remark 第1層, the
    // fourth gets 4 and 第4層.
    int line = 0;
    for (const auto &d : depts)
        db->insertRow(u"DORGITEM", {{"orgno", "ORG01"}, {"line_no", QVariant::fromValue(Decimal(++line))},
                                    {"deptno", d[0]}, {"remark", QStringLiteral("第%1層").arg(line)}});
    ui::registerSampleWindows();
    ui::registerClassLibraryWindows();

    // The conditional operator finds no common type for pointers to two sibling classes. Casting
    // one branch to the base lets the other convert to it.
    ui::MaintenanceWindow *w = slip ? static_cast<ui::MaintenanceWindow *>(new ui::SampleSlipWindow)
                                    : new ui::SampleOrgWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(3, 5));
    // Moves to the first record before the picture is taken.
    w->fpointer1->topClick();
    if (slip)
        w->cmdmenu1->newbtn->click();   // shows the proposed number
    // On this path the event loop runs and no picture is written. Only the other path saves one,
    // and its result becomes the exit code.
    if (show)
        return app.exec();
    return test::savePictureAndQuit(w, picture);
}
