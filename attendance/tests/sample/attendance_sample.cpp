// The shift table or the rest-day calendar over a small throw-away
// database, saved as a picture:
//   attendance_sample witem|holiday|gethour|wkday [picture.png] [--show]
// wkday saves one picture per page: picture-1.png .. picture-4.png.
// With --show the window stays open until it is closed by its own buttons.
#include "attendance/holidaywindow.h"
#include "attendance/windows.h"
#include "attendance/witemwindow.h"
#include "attendance/wkdaywindow.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "testsupport/sample.h"
#include "ui/selectionwindow.h"
#include "ui/widgetaccess.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace qevra;

// Fills one small database, then goes one of three ways: the modal gethour, the paged wkday, or a
// single witem or holiday window. gethour and wkday take their pictures from timers, because the
// window is only drawn while an event loop runs. Returns 1 when the database or the window cannot
// be opened.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installWidgetAccess();
    const QStringList args = app.arguments();
    const bool show = args.contains(QStringLiteral("--show"));
    const bool calendar = args.contains(QStringLiteral("holiday"));
    const QString picture =
        test::samplePicture(args, calendar ? QStringLiteral("holiday.png") : QStringLiteral("witem.png"));

    test::SampleHome sample({"WITEM", "HOLIDAY", "HOLITEM", "SALES", "WKDAY", "WKDITEM", "SEQNO", "DEPT", "SITEM"},
                            {"WITEM_V", "HOLIDAY_V", "HOLITEM_V", "HOLIDAY_SV", "WKDAY_V", "WKDITEM_V", "WKDAY_SV",
                             "SALES_SV"},
                            show);
    if (!sample.db)
        return 1;
    db::Database *db = sample.db.get();
    ScopedRunEnv &env = sample.env;
    // In order: code, name, pay rate, start, end and hours. The hours are given, not worked out
    // from the times: 08:00 to 17:00 spans nine, but shift A has 8.00.
    const char *shifts[][6] = {{"A", "日班", "1.000", "08:00", "17:00", "8.00"},
                               {"B", "中班", "1.200", "16:00", "24:00", "8.00"},
                               {"C", "夜班", "1.500", "00:00", "08:00", "8.00"},
                               {"H", "半日班", "0.500", "08:00", "12:00", "4.00"}};
    for (const auto &s : shifts)
        db->insertRow(u"WITEM", {{"worktype", s[0]}, {"workname", QString::fromUtf8(s[1])},
                                 {"payrate", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s[2])))},
                                 {"sttime", s[3]}, {"endtime", s[4]},
                                 {"worktime", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s[5])))}});
    // hmonth is the Taiwan-era year and the month: 2026 - 1911 = 115, then 02. The HOLITEM rows
    // below carry the same value, with dates in that month.
    db->insertRow(u"HOLIDAY", {{"hmonth", "011502"}, {"monthday", 28}, {"hwkday", 17}});
    // The 0 ends the list. 1 February 2026 is a Sunday, so the 16th and 17th, a Monday and a
    // Tuesday, are the two days that get the holiday note instead of a weekend one.
    const int days[] = {1, 7, 8, 14, 15, 16, 17, 21, 22, 28, 0};
    int line = 0;
    for (const int d : days) {
        if (!d)
            break;
        const QDate date(2026, 2, d);
        const QString note = date.dayOfWeek() == 6   ? QStringLiteral("星期六")
                             : date.dayOfWeek() == 7 ? QStringLiteral("星期日")
                                                     : QStringLiteral("春節");
        db->insertRow(u"HOLITEM", {{"hmonth", "011502"}, {"line_no", QVariant::fromValue(Decimal(++line))},
                                   {"holdate", date}, {"holdnote", note}});
    }
    // The windows are opened by name from the registry below, so they are registered first.
    ui::registerClassLibraryWindows();
    attendance::registerWindows();

    if (args.contains(QStringLiteral("gethour"))) {
        // openModal() returns only when the window closes, so the timer is set before it and fires
        // in the modal window's own loop; release() then lets openModal() return its text. With
        // --show no timer is set and the window waits for the user.
        if (!args.contains(QLatin1String("--show")))
            QTimer::singleShot(300, [&] {
                auto *c = qobject_cast<ui::StdForms *>(QApplication::activeModalWidget());
                test::savePicture(c, picture);
                if (c)
                    c->release();
            });
        env.engine.dateMode = datetext::Mode::TaiwanEra;
        std::printf("%s\n", qPrintable(ui::WindowRegistry::instance().openModal(QStringLiteral("gethour"), {30, 4, 8, 3}, nullptr)));
        return 0;
    }
    if (args.contains(QStringLiteral("wkday"))) {
        db->insertRow(u"DEPT", {{"deptno", "D01"}, {"deptname", QStringLiteral("業務部")}});
        db->insertRow(u"SALES", {{"salesno", "E0001"}, {"salesname", QStringLiteral("王小明")}, {"deptno", "D01"}});
        db->insertRow(u"WKDAY", {{"tradeno", "W00001"}, {"salesno", "E0001"}, {"deptno", "D01"},
                                 {"deptname", QStringLiteral("業務部")}, {"datadate", QDate(2026, 2, 27)}});
        auto dec = [](const char *t) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t))); };
        // 2 to 13 February 2026 runs from a Monday to a Friday, with the weekend on the 7th and
        // 8th. The remainders scatter the figures: ot1h is 2 on the 4th, 8th and 12th, 6 in all,
        // and pnote1 is 1.25 on the six odd days, 7.5 in all. The UPDATE below has tot1h and
        // tpnote1 typed in, so a change here needs one there.
        for (int d = 2; d <= 13; ++d) {
            const QDate date(2026, 2, d);
            const bool weekend = date.dayOfWeek() >= 6;
            db->insertRow(u"WKDITEM", {{"tradeno", "W00001"}, {"salesno", "E0001"}, {"tradedate", date},
                                       {"worktype", weekend ? "" : (d % 3 ? "A" : "B")},
                                       {"workday", dec(weekend ? "0" : "1")}, {"dayoff", dec(weekend ? "1" : "0")},
                                       {"ot1h", dec(d % 4 ? "0" : "2")}, {"ot2h", dec(d % 5 ? "0" : "1.5")},
                                       {"latert", dec(d == 5 ? "1" : "0")}, {"sday", dec(d == 9 ? "0.5" : "0")},
                                       {"spday", dec(d == 12 ? "1" : "0")}, {"pnote1", dec(d % 2 ? "1.25" : "0")}});
        }
        // The totals as the save writes them.
        db->exec(QStringLiteral("UPDATE \"WKDAY\" SET twkday = 8, tdyoff = 4, tot1h = 6, tot2h = 3, tlatert = 1, tsday = 0.5, "
                                "tspday = 1, tpnote1 = 7.5"));
        // A fixed day in place of the real one, so that a picture does not depend on when it is
        // taken.
        env._xtoday = QDate(2026, 2, 27);
        setNmark(env, u"", 273, u"1");
        setNmark(env, u"4", 1, u"補休  1");   // user-defined leave kind 1, enabled
        auto *w = qobject_cast<attendance::WkdayWindow *>(ui::WindowRegistry::instance().open(QStringLiteral("wkday"), 3, 3));
        if (!w)
            return 1;
        if (show)
            return app.exec();
        int saved = 0;
        if (args.contains(QStringLiteral("--query"))) {
            // The query window over the slip window, as the search button opens it.
            QTimer::singleShot(300, [&] {
                // click() does not return while the query window is open, so this inner timer is
                // started first. It saves the picture and closes that window from within its loop;
                // after that the slip window is released and the program ends.
                QTimer::singleShot(300, [&] {
                    auto *q = qobject_cast<ui::StdForms *>(QApplication::activeModalWidget());
                    test::savePicture(q, QStringLiteral("wkdayfmt.png"));
                    if (q)
                        q->release();
                });
                w->cmdmenu1->seabtn->click();
                w->release();
                app.exit(0);
            });
            return app.exec();
        }
        QTimer::singleShot(300, [&] {
            for (int p = 0; p < 4; ++p) {
                w->stdpage1->setCurrentIndex(p);
                // Lets the new page be laid out and painted before its picture is taken.
                QApplication::processEvents();
                // The default name is witem.png here too, so it is swapped for wkday.png, and page
                // 1 goes to wkday-1.png. A name given needs .png in it, or the four pages would
                // share one file.
                QString file = picture == QStringLiteral("witem.png") ? QStringLiteral("wkday.png") : picture;
                file.replace(QStringLiteral(".png"), QStringLiteral("-%1.png").arg(p + 1));
                saved += test::savePicture(w, file);
            }
            w->release();
            // Succeeds only if all four pages were saved.
            app.exit(saved == 4 ? 0 : 1);
        });
        return app.exec();
    }
    // witem is also what comes up when no known window name is given.
    ui::StdForms *w = ui::WindowRegistry::instance().open(calendar ? QStringLiteral("holiday") : QStringLiteral("witem"),
                                                          3, calendar ? 1 : 2);
    if (!w)
        return 1;
    if (show)
        return app.exec();
    return test::savePictureAndQuit(w, picture);
}
