// The department, organisation, certificate or kind window over a small
// throw-away database, saved as a picture:
//   personnel_sample dept|deptorg|saleslic|kind [picture.png] [--show]
// With --show the window stays open until it is closed by its own buttons.
#include "personnel/windows.h"
#include "runtime/decimal.h"
#include "testsupport/sample.h"
#include "ui/selectionwindow.h"
#include "ui/widgetaccess.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QImage>

using namespace qevra;

namespace {
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installWidgetAccess();
    const QStringList args = app.arguments();
    const bool show = args.contains(QStringLiteral("--show"));
    QString which = QStringLiteral("dept");
    for (const QString &a : args.mid(1))
        if (a == u"deptorg" || a == u"saleslic" || a == u"kind" || a == u"dept")
            which = a;
    const QString picture = test::samplePicture(args, which + QStringLiteral(".png"));

    test::SampleHome sample({"DEPT", "DEPTORG", "DORGITEM", "LICTYPE", "LICITEM", "KIND", "JOBGRADE", "SALES"},
                            {"DEPT_V", "DEPT_SV", "DEPTORG_V", "DORGITEM_V", "DEPTORG_SV", "LICTYPE_V", "LICTYPE_SV",
                             "KIND_V", "KIND_SV", "JOBGRADE_V", "JOBGRADE_SV", "SALES_V", "LICITEM_V", "SALES_SV"},
                            show);
    if (!sample.db)
        return 1;
    db::Database *db = sample.db.get();
    const QTemporaryDir &home = sample.home;
    struct D {
        const char *no, *name;
        int level;
        const char *charger, *remark;
    };
    for (const D &d : {D{"A100", "總經理室", 1, "陳總經理", "全公司"}, D{"B200", "管理部", 2, "林經理", "人事、總務、會計"},
                       D{"B210", "人事課", 3, "黃課長", "人事與薪資"}, D{"B220", "會計課", 3, "吳課長", "帳務"},
                       D{"C300", "業務部", 2, "張經理", "國內外業務"}, D{"C310", "北區業務課", 3, "李課長", "台北、新竹"},
                       D{"C320", "南區業務課", 3, "許課長", "台中、高雄"}})
        db->insertRow(u"DEPT", {{"deptno", d.no}, {"deptname", QString::fromUtf8(d.name)}, {"deptleve", num(d.level)},
                                {"charger", QString::fromUtf8(d.charger)}, {"remark", QString::fromUtf8(d.remark)}});
    db->insertRow(u"DEPTORG", {{"orgno", "A100"}, {"orgname", QStringLiteral("總經理室")}, {"deptleve", num(1)},
                               {"datadate", QDate(2026, 1, 5)}});
    int line = 0;
    for (const char *d : {"B200", "C300"})
        db->insertRow(u"DORGITEM", {{"orgno", "A100"}, {"line_no", num(++line)}, {"deptno", d},
                                    {"datadate", QDate(2026, 1, 5)}, {"remark", QStringLiteral("直屬")}});
    struct K {
        const char *no, *name;
    };
    line = 0;
    for (const K &k : {K{"01", "本國籍正職"}, K{"02", "本國籍兼職"}, K{"03", "外籍勞工"}, K{"04", "建教合作"}, K{"05", "退休再聘"}})
        db->insertRow(u"KIND", {{"kindno", k.no}, {"kindname", QString::fromUtf8(k.name)}, {"line_no", num(++line)}});
    db->insertRow(u"LICTYPE", {{"licno", "L01"}, {"licname", QStringLiteral("甲級電匠")}, {"line_no", num(1)}});
    db->insertRow(u"LICTYPE", {{"licno", "L02"}, {"licname", QStringLiteral("會計師")}, {"line_no", num(2)}});
    db->insertRow(u"LICTYPE", {{"licno", "L03"}, {"licname", QStringLiteral("堆高機操作")}, {"line_no", num(3)}});
    db->insertRow(u"SALES", {{"salesno", "E0001"}, {"salesname", QStringLiteral("王大明")}, {"deptno", "B210"},
                             {"sex", num(1)}, {"idno", "A123456789"}, {"datadate", QDate(2025, 3, 1)},
                             {"startdate", QDate(2020, 7, 1)}});
    QImage scan(300, 200, QImage::Format_RGB32);
    scan.fill(QColor(230, 240, 255));
    QDir(home.path()).mkpath(QStringLiteral("jpg"));
    scan.save(home.filePath(QStringLiteral("jpg/E0001L01.png")), "PNG");
    db->insertRow(u"LICITEM", {{"salesno", "E0001"}, {"line_no", num(1)}, {"licno", "L01"}, {"licsnno", "EL-105-0332"},
                               {"licdept", QStringLiteral("勞動部")}, {"licdate", QDate(2016, 5, 20)},
                               {"licpath", "E0001L01.png"}});
    db->insertRow(u"LICITEM", {{"salesno", "E0001"}, {"line_no", num(2)}, {"licno", "L03"}, {"licsnno", "FL-2219"},
                               {"licdept", QStringLiteral("職訓中心")}, {"licdate", QDate(2019, 11, 2)}});
    ui::registerClassLibraryWindows();
    personnel::registerWindows();

    const QHash<QString, std::pair<int, int>> pairs{{QStringLiteral("dept"), {1, 1}},
                                                    {QStringLiteral("deptorg"), {1, 5}},
                                                    {QStringLiteral("saleslic"), {2, 3}},
                                                    {QStringLiteral("kind"), {2, 7}}};
    ui::StdForms *w = ui::WindowRegistry::instance().open(which, pairs[which].first, pairs[which].second);
    if (!w)
        return 1;
    if (show)
        return app.exec();
    return test::savePictureAndQuit(w, picture);
}
