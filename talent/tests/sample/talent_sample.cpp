// The talent pool window (page 1, with a photograph), the appraisal window
// (page 3), the survey window or its catalogue, the course-plan window (its
// attendees) or the training categories over a small throw-away database,
// saved as a picture:
//   talent_sample intview|checker|trck|trckkind|trckcont|trplan|trkd [picture.png]
#include "personnel/windows.h"
#include "runtime/decimal.h"
#include "talent/checkerwindow.h"
#include "talent/intviewwindow.h"
#include "talent/windows.h"
#include "testsupport/sample.h"
#include "ui/controls.h"
#include "ui/selectionwindow.h"
#include "ui/widgetaccess.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

using namespace qevra;

namespace {
// Wraps a whole number as the Decimal variant used for the numeric fields below.
QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }
// The same from decimal text, which must be plain ASCII because it is read as Latin-1.
QVariant dec(const char *t) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t))); }
} // namespace

// Fills one store with rows for every choice, opens the window asked for and hands it over to be
// saved as a picture. The exit code is 1 when the store or the window cannot be had.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installWidgetAccess();
    const QStringList args = app.arguments();
    QString which = QStringLiteral("intview");
    // Arguments are compared whole, so "trckkind" does not also select "trck". There is no break:
    // if several names are given, the one latest in this list wins, and with none it stays
    // "intview".
    for (const char *name : {"checker", "trck", "trckkind", "trckcont", "trplan", "trkd"})
        if (args.contains(QString::fromLatin1(name)))
            which = QString::fromLatin1(name);
    // The default picture name follows the choice, for example checker.png.
    const QString picture = test::samplePicture(args, which + QStringLiteral(".png"));

    // The same tables and views are made whatever the choice, so the rows below can be inserted
    // without asking which window will open.
    test::SampleHome sample({"INTVIEW", "INTCOM", "INTFAM", "INTRAN", "INTDOC", "SEQNO", "DEPT", "SALES", "CHECKER",
                             "NCHK", "WCHK", "SCHK", "ACHK", "RCHK", "CHKITEM", "TRCK", "TRCKITEM", "TRCKKIND", "TRCKCONT",
                             "TRPLAN", "TRKD", "TRPLANS", "SATRAN"},
                            {"INTVIEW_V", "INTCOM_V", "INTFAM_V", "INTRAN_V", "INTDOC_V", "INTVIEW_SV", "CHECKER_V",
                             "NCHK_V", "WCHK_V", "SCHK_V", "ACHK_V", "RCHK_V", "CHECKER_SV", "CHKITEM_SV", "SALES_SV",
                             "TRCK_V", "TRCKITEM_V", "TRCK_SV", "TRCKCONT_SV", "TRCKCONT_CV", "TRCKKIND_V", "TRCKCONT_V",
                             "TRCKKIND_SV", "TRPLAN_V", "TRPLANS_V", "TRPLAN_SV", "TRKD_V"},
                            false);
    if (!sample.db)
        return 1;
    // Only borrowed: `sample` owns the database and the temporary folder, and must live until the
    // window is finished.
    db::Database *db = sample.db.get();
    const QTemporaryDir &home = sample.home;
    // Department B210 is the one that the talent, employee, survey and attendee rows below refer
    // to.
    db->insertRow(u"DEPT", {{"deptno", "B210"}, {"deptname", QStringLiteral("人事課")}});
    QImage photo(240, 300, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before drawing.
    photo.fill(QColor(210, 225, 240));
    {
        // The block ends the painter before the image is saved below. The shoulders reach down to
        // 320 and are clipped at the image's height of 300.
        QPainter p(&photo);
        p.setBrush(QColor(120, 140, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(70, 50, 100, 120);
        p.drawRoundedRect(40, 180, 160, 140, 40, 40);
    }
    // QImage::save does not create folders, so jpg has to exist first.
    QDir(home.path()).mkpath(QStringLiteral("jpg"));
    photo.save(home.filePath(QStringLiteral("jpg/T00001.png")), "PNG");
    // photopath holds the name relative to the jpg folder, as pictureFieldValue would give it, and
    // must match the file saved above.
    db->insertRow(u"INTVIEW", {{"tradeno", "T00001"}, {"datadate", QDate(2026, 3, 2)}, {"intervdate", QDate(2026, 3, 2)},
                               {"salesname", QStringLiteral("林怡君")}, {"sex", num(2)}, {"idno", "F223456789"},
                               {"birthdate", QDate(1996, 8, 14)}, {"edu", QStringLiteral("大學")},
                               {"schoolname", QStringLiteral("國立臺北大學")}, {"spec1", QStringLiteral("會計")},
                               {"spec2", QStringLiteral("薪資作業")}, {"add1", QStringLiteral("新北市板橋區文化路一段100號")},
                               {"add2", QStringLiteral("台北市中山區南京東路二段50號")}, {"email", "yj.lin@example.com"},
                               {"tel", "02-2501-1234"}, {"mobtel", "0912-345-678"}, {"posin", QStringLiteral("薪資專員")},
                               {"deptno", "B210"}, {"attention", QStringLiteral("林大同")}, {"relatn", QStringLiteral("父")},
                               {"tel_att", "02-2960-5678"}, {"photopath", "T00001.png"}});
    db->insertRow(u"SALES", {{"salesno", "E0001"}, {"salesname", QStringLiteral("王大明")}, {"deptno", "B210"}});
    // The three item codes A01 to A03 are used again by the appraisal lines below.
    db->insertRow(u"CHKITEM", {{"line_no", num(1)}, {"chkitemno", "A01"}, {"chkname", QStringLiteral("全勤")}});
    db->insertRow(u"CHKITEM", {{"line_no", num(2)}, {"chkitemno", "A02"}, {"chkname", QStringLiteral("遲到")}});
    db->insertRow(u"CHKITEM", {{"line_no", num(3)}, {"chkitemno", "A03"}, {"chkname", QStringLiteral("事假")}});
    // The totals agree with the SCHK lines below: 10 added, 7 taken off (4 + 3), which leaves 3
    // for stotamo, sscore and chkscore. Keep both in step when changing either.
    db->insertRow(u"CHECKER", {{"tradeno", "K00001"}, {"salesno", "E0001"}, {"fman", QStringLiteral("林經理")},
                               {"sman", QStringLiteral("陳協理")}, {"datadate", QDate(2026, 6, 30)}, {"yearno", "2026"},
                               {"fdate", QDate(2026, 6, 25)}, {"sdate", QDate(2026, 6, 28)}, {"saddscore", num(10)},
                               {"smisscore", num(7)}, {"stotamo", dec("3")}, {"surate", num(100)}, {"sdrate", num(100)},
                               {"sscore", dec("3")}, {"chkscore", dec("3")}, {"chkgrade", QStringLiteral("甲")}});
    // One counter serves several tables, and is set back to 0 before each of the later ones so
    // that their lines start at 1 again.
    int line = 0;
    // totscore is base times quantity without a sign, the sign being in mp: A01 gives 10 * 1 = 10,
    // A02 gives 2 * 2 = 4 and A03 gives 3 * 1 = 3.
    for (const auto &[mp, code, base, qty, unit, rem] :
         {std::tuple{"+", "A01", 10, 1, "月", "上半年全勤"}, std::tuple{"-", "A02", 2, 2, "次", "三月兩次"},
          std::tuple{"-", "A03", 3, 1, "天", ""}})
        db->insertRow(u"SCHK", {{"line_no", num(++line)}, {"tradeno", "K00001"}, {"salesno", "E0001"},
                                {"datadate", QDate(2026, 6, 30)}, {"mp", mp}, {"chkitemno", code}, {"bscore", num(base)},
                                {"bqty", num(qty)}, {"bunit", QString::fromUtf8(unit)}, {"totscore", num(base * qty)},
                                {"rem", QString::fromUtf8(rem)}});
    db->insertRow(u"TRPLAN", {{"trplano", "P115001"}, {"planame", QStringLiteral("新進人員職前訓練")}});
    // The survey repeats the plan's number and name from the TRPLAN row above, and the employee's
    // number, name and department from SALES.
    db->insertRow(u"TRCK", {{"tradeno", "000001"}, {"datadate", QDate(2026, 4, 17)}, {"trplano", "P115001"},
                            {"planame", QStringLiteral("新進人員職前訓練")}, {"deptno", "B210"}, {"salesno", "E0001"},
                            {"salesname", QStringLiteral("王大明")},
                            {"hrem", QStringLiteral("感謝您參加本次課程,請依實際感受填寫下列各項(1分最低,5分最高)。")},
                            {"rem", QStringLiteral("您的意見將作為下次課程規劃的參考。")}});
    line = 0;
    // These lines carry the survey's tradeno, trplano, deptno and salesno, and their grades stay
    // within the 1 to 5 that its heading announces. Blank remarks are included beside filled ones.
    for (const auto &[kind, item, grade, rem] :
         {std::tuple{"講師", "講師表達清楚、條理分明", 5, ""}, std::tuple{"講師", "講師能回應學員的問題", 4, ""},
          std::tuple{"教材", "教材內容實用、與工作相關", 4, "希望多些案例"}, std::tuple{"場地", "上課場地與設備合適", 3, "冷氣太冷"},
          std::tuple{"整體", "整體而言對本課程滿意", 4, ""}})
        db->insertRow(u"TRCKITEM", {{"tradeno", "000001"}, {"trplano", "P115001"}, {"deptno", "B210"},
                                    {"salesno", "E0001"}, {"line_no", num(++line)},
                                    {"trckname", QString::fromUtf8(kind)}, {"trciname", QString::fromUtf8(item)},
                                    {"ckgrade", num(grade)}, {"trrem", QString::fromUtf8(rem)}});
    line = 0;
    // The question catalogue stands apart from any survey: its rows have no tradeno, only a line
    // number, a kind and the question.
    for (const auto &[kind, item] : {std::pair{"講師", "講師表達清楚、條理分明"}, std::pair{"講師", "講師能回應學員的問題"},
                                     std::pair{"教材", "教材內容實用、與工作相關"}, std::pair{"場地", "上課場地與設備合適"}}) {
        ++line;
        db->insertRow(u"TRCKCONT", {{"line_no", num(line)}, {"trckname", QString::fromUtf8(kind)},
                                    {"trciname", QString::fromUtf8(item)}});
    }
    line = 0;
    // Covers each kind used in the survey lines and the catalogue, so none of them lacks its
    // entry.
    for (const char *kind : {"講師", "教材", "場地", "整體"})
        db->insertRow(u"TRCKKIND", {{"line_no", num(++line)}, {"trckname", QString::fromUtf8(kind)}});
    // E0002 and E0003 join E0001 so that each attendee of the course plan below has an employee
    // row.
    db->insertRow(u"SALES", {{"salesno", "E0002"}, {"salesname", QStringLiteral("陳美玲")}, {"deptno", "B210"},
                             {"posin", QStringLiteral("薪資專員")}});
    db->insertRow(u"SALES", {{"salesno", "E0003"}, {"salesname", QStringLiteral("張志強")}, {"deptno", "B210"},
                             {"posin", QStringLiteral("課長")}});
    db->insertRow(u"TRKD", {{"trkdno", "01"}, {"trkdname", QStringLiteral("安全衛生")}});
    db->insertRow(u"TRKD", {{"trkdno", "02"}, {"trkdname", QStringLiteral("專業技能")}});
    // trkdno "01" points to the first training category above, and the 3 hours agree with the time
    // from 09:00 to 12:00.
    db->insertRow(u"TRPLAN", {{"trplano", "T00001"}, {"planyear", "0115"}, {"datadate", QDate(2026, 4, 1)},
                              {"planame", QStringLiteral("勞工安全衛生教育訓練")}, {"planote", QStringLiteral("新進人員三小時一般安全衛生教育")},
                              {"trkdno", "01"}, {"trchage", num(12000)}, {"trplace", QStringLiteral("總公司三樓會議室")},
                              {"plandate", QDate(2026, 4, 15)}, {"planedate", QDate(2026, 4, 15)},
                              {"plantime", QStringLiteral("09:00-12:00")}, {"planhrs", num(3)},
                              {"focusman", QStringLiteral("李安全")}, {"plantype", num(2)}});
    line = 0;
    // Two attendees are marked with the plan's full 3 hours; the third is unmarked, with 0 hours
    // and blank note and grade, so the picture shows both cases.
    for (const auto &[no, att, hrs, note, grade] :
         {std::tuple{"E0001", true, 3, "了解緊急應變流程", "甲"}, std::tuple{"E0002", true, 3, "實務案例有幫助", "甲"},
          std::tuple{"E0003", false, 0, "", ""}})
        db->insertRow(u"TRPLANS", {{"trplano", "T00001"}, {"line_no", num(++line)}, {"salesno", no}, {"deptno", "B210"},
                                   {"posin", QStringLiteral("薪資專員")}, {"outmark", att}, {"planhrsi", num(hrs)},
                                   {"trem", QString::fromUtf8(note)}, {"trgrade", QString::fromUtf8(grade)},
                                   {"plandate", QDate(2026, 4, 15)}, {"planedate", QDate(2026, 4, 15)}});
    // The windows are opened by name through the registry, so registration has to come before
    // open.
    ui::registerClassLibraryWindows();
    personnel::registerWindows();
    talent::registerWindows();

    const bool training = which != u"intview";
    // Menu pad and item must fit the window: the talent window is item 2 of pad 2, the others are
    // on pad 11, such as the appraisal at item 18. A new choice needs its own item here, or it
    // falls through to the last 2.
    ui::StdForms *w = ui::WindowRegistry::instance().open(which, training ? 11 : 2,
                                                          which == u"checker"    ? 18
                                                          : which == u"trck"     ? 6
                                                          : which == u"trckkind" ? 7
                                                          : which == u"trckcont" ? 8
                                                          : which == u"trplan"   ? 5
                                                          : which == u"trkd"     ? 4
                                                                                 : 2);
    if (!w)
        return 1;
    // The cast gives null for other windows, which keep their opening page. Page indexes start at
    // 0, so 2 is the third page.
    if (auto *c = qobject_cast<talent::CheckerWindow *>(w))
        c->pages->setCurrentIndex(2);
    return test::savePictureAndQuit(w, picture);
}
