/*
 * Tests the widgets around printing: the button bar, the page-range panel, the from/to boxes and
 * the printer's paper settings. Widgets are driven by clicks, keys and hand-made events, and hooks
 * set on them write what they receive into lists, which are then compared. Program settings and
 * window services are global, so the tests that change them do so through scoped objects or put
 * them back by hand. Answers travel as plain strings, for instance the page range, which the panel
 * returns and the bar turns into the two numbers of its run function.
 */
#include "fixtures.h"
#include "output/layout.h"
#include "output/pagerange.h"
#include "output/printbar.h"
#include "output/printersetup.h"
#include "output/rangechoosers.h"
#include "output/samples.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/keylookup.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"
#include "testsupport/testenv.h"
#include "ui/tests/uifixture.h"

#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::output;

namespace {
// A bar with its hooks tied to the fixture: settings come from marks, and each call or log line is
// written to a list. bar is declared last, so it is destroyed before the containers its hooks
// refer to.
struct BarFixture {
    QHash<int, QString> marks;
    QStringList calls, logs;
    QString scope;
    PrintBar bar{QStringLiteral(" psalbk ")};
    BarFixture()
    {
        // A setting not given by the test reads as zeros of the length asked for.
        bar.setGetmark([this](int p, int l) { return marks.value(p, QString(l, u'0')); });
        bar.setRunFunction([this](int m, int b, int e, const QString &s) {
            calls << QStringLiteral("%1,%2,%3,%4").arg(m).arg(b).arg(e).arg(s);
        });
        bar.setPageScopeAsker([this] { return scope; });
        bar.setLogger([this](const QString &t, const QString &c) { logs << t + u':' + c; });
    }
    // Asks isHidden, which gives the button's own state even if the bar is not on screen. The
    // names are in a fixed order, so an expected list must follow it.
    QStringList hidden() const
    {
        QStringList h;
        for (const char *n : {"prvbtn", "trsbtn", "prtbtn", "exitbtn", "prtsetbtn", "prgsetbtn", "exportbtn"})
            if (bar.button(QLatin1String(n))->isHidden())
                h << QLatin1String(n);
        return h;
    }
};
} // namespace

TEST(PrintBar, RightsAndSettingsHideExactlyTheirButtons)
{
    // The rights string counts by position and takes effect when setting 40 is 1: with the same
    // 1101111111 the third place hides prvbtn in the first row and nothing in the second. Settings
    // 108 and 111 hide their buttons even with full rights. In the last row the sixth place is 0
    // after trimming; counted with the leading blank it would be the seventh.
    const struct { const char *rights; const char *m40, *m108, *m111; QStringList hidden; } cases[] = {
        {"1101111111", "1", "0", "0", {QStringLiteral("prvbtn")}},
        {"1101111111", "0", "0", "0", {}},
        {"1000000000", "1", "0", "0",
         {QStringLiteral("prvbtn"), QStringLiteral("trsbtn"), QStringLiteral("prtbtn"), QStringLiteral("prtsetbtn"),
          QStringLiteral("prgsetbtn"), QStringLiteral("exportbtn")}},
        {"1111111111", "0", "!", "0", {QStringLiteral("exportbtn")}},
        {"1111111111", "1", "0", "1", {QStringLiteral("prgsetbtn")}},
        {" 1111101111 ", "1", "0", "0", {QStringLiteral("exportbtn")}},   // the trimmed string counts
    };
    for (const auto &c : cases) {
        BarFixture f;
        // Set after the bar was built, so applyRights has to read the settings anew.
        f.marks[40] = QLatin1String(c.m40);
        f.marks[108] = QLatin1String(c.m108);
        f.marks[111] = QLatin1String(c.m111);
        f.bar.show();
        f.bar.applyRights(QLatin1String(c.rights));
        EXPECT_EQ(f.hidden(), c.hidden) << c.rights << " check " << c.m40;
        EXPECT_TRUE(f.bar.button(QStringLiteral("runbtn"))->isHidden());
    }
}

TEST(PrintBar, ButtonsCallTheRunFunction)
{
    BarFixture f;
    f.bar.show();
    QTest::mouseClick(f.bar.button(QStringLiteral("prtbtn")), Qt::LeftButton);
    QTest::mouseClick(f.bar.button(QStringLiteral("prvbtn")), Qt::LeftButton);
    QTest::mouseClick(f.bar.button(QStringLiteral("trsbtn")), Qt::LeftButton);
    QTest::mouseClick(f.bar.button(QStringLiteral("exportbtn")), Qt::LeftButton);
    // Modes are 1 for prtbtn, 2 for prvbtn, 3 for trsbtn and 6 for exportbtn. 0,0 stands for no
    // page limit; only the export passes a name, without the blanks the bar was given.
    EXPECT_EQ(f.calls, (QStringList{QStringLiteral("1,0,0,"), QStringLiteral("2,0,0,"), QStringLiteral("3,0,0,"),
                                    QStringLiteral("6,0,0,ex_psalbk")}));
    // Right-click on print: the page-range answer decides.
    const struct { const char *answer; const char *call; } cases[] = {
        {"ALL", "1,0,0,"}, {"", "1,0,0,"}, {"3-9", "1,3,9,"}, {"    3-    9", "1,3,9,"},
        {"9-3", "1,9,3,"}, {"-5", "1,0,5,"}, {"1-100", "1,1,100,"}, {"NOPRT", nullptr}};
    // ALL and an empty answer both print everything, while NOPRT makes no call. A missing start
    // gives 0, and 9-3 is passed on in the order typed: the bar does not swap it.
    for (const auto &c : cases) {
        f.calls.clear();
        f.scope = QLatin1String(c.answer);
        // QTest's mouse clicks raise no context-menu event, so it is sent to the button directly.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QCoreApplication::sendEvent(f.bar.button(QStringLiteral("prtbtn")), &ev);
        EXPECT_EQ(f.calls, c.call ? QStringList{QLatin1String(c.call)} : QStringList()) << c.answer;
    }
}

TEST(PrintBar, CaptionsAdjustAndExit)
{
    BarFixture f;
    EXPECT_EQ(f.bar.button(QStringLiteral("prtbtn"))->text(), QStringLiteral("印表列印(&W)"));
    EXPECT_EQ(f.bar.button(QStringLiteral("prtbtn"))->toolTip(),
              QStringLiteral("按左鍵列印至印表機,按右鍵可選擇列印頁數"));
    // The captions are chosen while the bar is being built, so the mode can be turned off again
    // before they are read.
    setEnglishMode(true);
    PrintBar en(QStringLiteral("psalbk"));
    setEnglishMode(false);
    EXPECT_EQ(en.button(QStringLiteral("exportbtn"))->text(), QStringLiteral("DataExprot(&E)"));
    EXPECT_EQ(en.button(QStringLiteral("prvbtn"))->text(), QStringLiteral("  Preview(&V)"));

    QStringList opened;
    // Gets the window to open and the report name. The window is Scr_ plus that name until
    // setScrPrg gives another; the argument stays psalbk.
    f.bar.setAdjustOpener([&](const QString &w, const QString &arg) { opened << w + u'(' + arg + u')'; });
    f.bar.adjustClicked();
    f.bar.setScrPrg(QStringLiteral("scr_other"));
    f.bar.adjustClicked();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Scr_psalbk(psalbk)"), QStringLiteral("scr_other(psalbk)")}));
    // Inside a report window the window base's pscrprg names it.
    ui::StdForms form(QStringLiteral("psalbk"));
    form.pscrprg = QStringLiteral("scr_site");
    auto *inner = new PrintBar(QStringLiteral("psalbk"), &form);
    inner->setAdjustOpener([&](const QString &w, const QString &arg) { opened << w + u'(' + arg + u')'; });
    inner->adjustClicked();
    EXPECT_EQ(opened.last(), QStringLiteral("scr_site(psalbk)"));

    QWidget window;
    auto *bar = new PrintBar(QStringLiteral("psalbk"), &window);
    QStringList logs;
    bar->setLogger([&](const QString &t, const QString &c) { logs << t + u':' + c; });
    window.show();
    bar->exitClicked();
    EXPECT_EQ(logs, QStringList{QStringLiteral("離開列印:exitbtn")});
    EXPECT_FALSE(window.isVisible());
}

TEST(PrintBar, SettingsHideExportAndAdjustWhenCreated)
{
    // No hook and no applyRights here: the constructor itself reads settings 108 and 111 from the
    // run environment, so they are set before the bar is built.
    ScopedRunEnv env;
    setNmark(env, u"", 108, u"!");
    setNmark(env, u"", 111, u"1");
    PrintBar bar(QStringLiteral("psalbk"));
    bar.show();
    EXPECT_TRUE(bar.button(QStringLiteral("exportbtn"))->isHidden());
    EXPECT_TRUE(bar.button(QStringLiteral("prgsetbtn"))->isHidden());
    EXPECT_FALSE(bar.button(QStringLiteral("prgsetbtn"))->isEnabled());
    for (const char *n : {"prvbtn", "trsbtn", "prtbtn", "exitbtn", "prtsetbtn"})
        EXPECT_FALSE(bar.button(QLatin1String(n))->isHidden()) << n;
}

TEST(PrintBar, ExitReleasesTheReportWindowAndWritesTheLeaveLine)
{
    ScopedRunEnv env;
    QList<ui::LogLine> lines;
    // The services are one global object. The guard restores the copy even when an ASSERT leaves
    // the test early.
    const ui::WindowServices keep = ui::windowServices();
    auto restore = qScopeGuard([&] { ui::windowServices() = keep; });
    ui::windowServices().insertlog = [&](const ui::LogLine &l, ui::StdForms &) { lines << l; };
    ui::windowServices().logTableExists = [](ui::StdForms &) { return true; };
    // QPointer turns null if the window is destroyed, so the ASSERT after the click shows that
    // exit releases and hides it but does not delete it at once. That is why it is deleted by hand
    // at the end.
    QPointer<ui::StdForms> window = new ui::StdForms(QStringLiteral("psalbk"));
    window->setWindowTitle(QStringLiteral("員工薪資名冊列印"));
    auto *bar = new PrintBar(QStringLiteral("psalbk"), window);
    window->show();
    bar->button(QStringLiteral("exitbtn"))->click();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isReleased());
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].sysname, QStringLiteral("員工薪資名冊列印"));
    EXPECT_EQ(lines[0].tradeno, QStringLiteral("離開列印"));
    EXPECT_EQ(lines[0].cmdname, QStringLiteral("exitbtn"));
    EXPECT_EQ(lines[0].backend, QStringLiteral("DBF"));
    delete window.data();
}

TEST(PageRange, PanelAnswers)
{
    {
        PageScopeDialog dlg;
        dlg.show();
        GetPPage *p = dlg.panel();
        EXPECT_FALSE(p->text1()->isEnabled());
        p->option2()->setChecked(true);
        EXPECT_TRUE(p->text1()->isEnabled());
        // The text was not touched, so 1-100 is the panel's own preset.
        QTest::keyClick(p->text1(), Qt::Key_Return);   // Enter presses the default button
        EXPECT_EQ(dlg.lcPagescope(), QStringLiteral("1-100"));
    }
    {
        GetPPage p;
        p.option2()->setChecked(true);
        p.text1()->setText(QStringLiteral("    3-9    "));
        p.command1()->click();
        EXPECT_EQ(p.answer(), QStringLiteral("3-9"));
        EXPECT_EQ(parsePageScope(p.answer()).first, 3);
        EXPECT_EQ(parsePageScope(p.answer()).last, 9);
        // Going back to the first option gives ALL, whatever the disabled box holds.
        p.option1()->setChecked(true);
        EXPECT_FALSE(p.text1()->isEnabled());
        p.command1()->click();
        EXPECT_EQ(p.answer(), QStringLiteral("ALL"));
    }
    {
        PageScopeDialog dlg;
        dlg.show();
        // Escape and the close box differ: Escape answers NOPRT, which stops the print, while
        // closing leaves an empty answer, and that parses as a print without a page limit.
        QTest::keyClick(dlg.panel()->option1(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.lcPagescope(), QStringLiteral("NOPRT"));
    }
    {
        PageScopeDialog dlg;
        dlg.show();
        dlg.close();   // the close box leaves the answer empty
        EXPECT_EQ(dlg.lcPagescope(), QString());
        EXPECT_TRUE(parsePageScope(dlg.lcPagescope()).print);
        EXPECT_EQ(parsePageScope(dlg.lcPagescope()).first, 0);
    }
    EXPECT_FALSE(parsePageScope(QStringLiteral("NOPRT")).print);
    EXPECT_EQ(parsePageScope(QStringLiteral("x-7")).first, 0);
}

TEST(PageRange, OlderWindowRepairsAReversedRange)
{
    ScopedScriptedMessages boxes;
    int first = 9, last = 3;
    // Swaps the two numbers in place and returns true with one message; called again on 3 and 9 it
    // finds them in order, returns false and stays silent.
    EXPECT_TRUE(repairPageRange(&first, &last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 9);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("頁數起迄輸入錯誤,電腦自動調整為從    3 至     9"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("訊息視窗"));
    EXPECT_FALSE(repairPageRange(&first, &last));
    EXPECT_EQ(boxes.shown().size(), 1);
}

namespace {
// The class library's data checks over work-table rows by table name.
struct RowsLookup : ui::KeyLookup {
    QHash<QString, const RowSource *> tables;
    Result find(const Request &, int * = nullptr) override { return Result::Failed; }
    QVariant extreme(const QString &table, const QString &field, bool max) override
    {
        const RowSource *rows = tables.value(table);
        return rows ? columnExtreme(*rows, field, max) : QVariant();
    }
};
} // namespace

TEST(RangeChoosers, PlainBoxesFillFromAFieldAndCopyOnRightClick)
{
    // Not in date order: the smallest date is in the second row, so taking the first row would
    // give 5 March 2023 and fail.
    RowList pay({QStringLiteral("tradedate")});
    for (const QDate &d : {QDate(2023, 3, 5), QDate(2022, 12, 25), QDate(2023, 7, 1)})
        pay.append({d});
    const RowList none({QStringLiteral("tradedate")});
    RowsLookup data;
    data.tables.insert(QStringLiteral("pay"), &pay);
    data.tables.insert(QStringLiteral("empty"), &none);
    auto setUp = [](ui::PChoiceX &x, const QString &table, int beginDisp, int endDisp) {
        // Preset to dates outside the table, so that a box left alone can be told from a filled
        // one.
        x.xbeginno->setValue(QDate(2024, 1, 2));
        x.xendno->setValue(QDate(2024, 1, 3));
        for (ui::STextBox *box : {x.xbeginno, x.xendno}) {
            box->pdispkey = QStringLiteral("tradedate");
            box->pdispselect = table;
        }
        // 1 asks for the smallest value of the field, 2 for the greatest, and 0 leaves the box as
        // it is.
        x.xbeginno->pdispvalue = beginDisp;
        x.xendno->pdispvalue = endDisp;
    };
    ui::PChoiceX x;
    setUp(x, QStringLiteral("pay"), 1, 2);
    x.applyDefaults(data);
    EXPECT_EQ(x.xbeginno->text(), run().dateText(QDate(2022, 12, 25)));
    EXPECT_EQ(x.xendno->text(), run().dateText(QDate(2023, 7, 1)));
    for (QWidget *target : {static_cast<QWidget *>(x.Slabel1), static_cast<QWidget *>(x.Slabel2),
                            static_cast<QWidget *>(x.xendno)}) {
        // Reset in each round; otherwise the copy of the round before would still be there and
        // hide a failure.
        x.xendno->setValue(QDate(2023, 7, 31));
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(target, &ev);
        EXPECT_EQ(x.xendno->text(), run().dateText(QDate(2022, 12, 25)));
    }
    ui::PChoiceX keep;
    setUp(keep, QStringLiteral("pay"), 0, 0);
    keep.applyDefaults(data);
    EXPECT_EQ(keep.xbeginno->text(), run().dateText(QDate(2024, 1, 2)));
    ui::PChoiceX empty;
    setUp(empty, QStringLiteral("empty"), 1, 2);
    empty.applyDefaults(data);
    EXPECT_EQ(empty.xbeginno->text(), QString());
    EXPECT_EQ(empty.xendno->text(), QString());
}

TEST(RangeChoosers, KeyBoxesQuickAndAggregateModes)
{
    // In index order the table is not in value order here.
    RowList sales({QStringLiteral("salesno")});
    for (const char *k : {"E002", "E001", "E010", "E003"})
        sales.append({QLatin1String(k)});
    PChoiceW w;
    // With false the first and last rows are taken, E002 and E003, whatever lies between. With
    // true the values are compared, which gives E001 and E010. The two ways agree when the rows
    // are in key order.
    w.fill(sales, QStringLiteral("salesno"), 1, 2, false);
    EXPECT_EQ(w.xbeginno->text(), QStringLiteral("E002"));
    EXPECT_EQ(w.xendno->text(), QStringLiteral("E003"));
    w.fill(sales, QStringLiteral("salesno"), 1, 2, true);
    EXPECT_EQ(w.xbeginno->text(), QStringLiteral("E001"));
    EXPECT_EQ(w.xendno->text(), QStringLiteral("E010"));
    PChoiceW e;
    // Here an empty table gives a single blank, where the date boxes above end up empty.
    e.fill(RowList({QStringLiteral("deptno")}), QStringLiteral("deptno"), 1, 2, true);
    EXPECT_EQ(e.xbeginno->text(), QStringLiteral(" "));
    EXPECT_EQ(e.xendno->text(), QStringLiteral(" "));

    // Right-click on either caption or on the "to" box copies the "from" key;
    // on the "from" box it does not.
    for (QWidget *target : {static_cast<QWidget *>(w.Slabel1), static_cast<QWidget *>(w.Slabel2),
                            static_cast<QWidget *>(w.xendno), static_cast<QWidget *>(w.xbeginno)}) {
        // Set back each round so the copy shows. The last fill left E001 in the from box, and that
        // is the text copied.
        w.xendno->setText(QStringLiteral("E010"));
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(target, &ev);
        EXPECT_EQ(w.xendno->text(), target == w.xbeginno ? QStringLiteral("E010") : QStringLiteral("E001"))
            << target->objectName().toStdString();
    }

    ui::PChoiceP p;
    EXPECT_EQ(p.value(), 2);
}

TEST(RangeChoosers, KeyBoxesCheckAndLookUpThroughTheClassLibrary)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const RowList employees = sampleEmployees(3);
    ReportDriver driver(ReportServices{});
    SampleReportWindow window(employees, &driver);
    PChoiceW *range = window.range();
    EXPECT_EQ(range->xbeginno->text(), QStringLiteral("E00001"));
    EXPECT_EQ(range->xendno->text(), QStringLiteral("E00003"));

    range->xbeginno->setText(QStringLiteral("E00099"));
    EXPECT_FALSE(range->xbeginno->valid());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("此資料不在檔內"));
    // An exit condition that holds lets the same unknown key pass without a message.
    range->xbeginno->props.pexitcond = [] { return true; };
    EXPECT_TRUE(range->xbeginno->valid());
    range->xendno->setText(QStringLiteral("E00002"));
    EXPECT_TRUE(range->xendno->valid());
    // Blanks count as no key given and pass; the message count below stays at 1.
    range->xendno->setText(QStringLiteral("   "));
    EXPECT_TRUE(range->xendno->valid());
    EXPECT_EQ(boxes.shown().size(), 1);

    // F2 opens the lookup window pshowform; a cancel keeps the key.
    const auto seeksales = ui::WindowRegistry::instance().replaceWindow(QStringLiteral("seeksales"), ui::test::answering(QStringLiteral("E00002")));
    QTest::keyClick(range->xendno, Qt::Key_F2);
    EXPECT_EQ(range->xendno->text(), QStringLiteral("E00002"));
    // NOSHOW, padded to ten characters, is the answer of a cancelled lookup.
    ui::WindowRegistry::instance().replaceWindow(QStringLiteral("seeksales"),
                                                ui::test::answering(QStringLiteral("NOSHOW    ")));
    QTest::keyClick(range->xendno, Qt::Key_F2);
    EXPECT_EQ(range->xendno->text(), QStringLiteral("E00002"));
    // The registry is global, so the window that was registered before goes back.
    ui::WindowRegistry::instance().replaceWindow(QStringLiteral("seeksales"), seeksales);
}

TEST(PrinterSetup, DeviceSettingsRows)
{
    // Fields ending in 100 count hundredths of a millimetre and those ending in 10 tenths, so an
    // A4 sheet is 21000 and 2100 wide.
    PrinterState s;
    s.deviceName = QStringLiteral("Office Laser");
    s.formName = QStringLiteral("A4");
    s.driverName = QStringLiteral("winspool");
    s.port = QStringLiteral("USB001");
    s.isDefault = true;
    s.paperWidth100 = 21000;
    s.paperHeight100 = 29700;
    s.margins100[0] = 2500;
    s.paperWidth10 = 2100;
    s.paperLength10 = 2970;
    s.paperSizeCode = 9;
    s.printQuality = -4;   // a negative 16-bit value reads unsigned
    const DeviceSettings zh = deviceSettings(s, false);
    // The rows have a fixed order that the indexes below rely on: page setup values first, the
    // device name at 10 and the driver name at 25.
    ASSERT_EQ(zh.size(), 29);
    EXPECT_EQ(zh[0].src, QStringLiteral("PAGESETUPDLG"));
    EXPECT_EQ(zh[0].name, QStringLiteral("紙張寬(Paper width)"));
    // Divided by ten: 21000 gives 2100.00, whereas the margin at index 6 keeps its 2500.
    EXPECT_EQ(zh[0].value, QStringLiteral("2100.00"));
    EXPECT_EQ(zh[6].value, QStringLiteral("2500.00"));
    EXPECT_EQ(zh[10].src, QStringLiteral("DEVMODE"));
    EXPECT_EQ(zh[10].value, QStringLiteral("Office Laser"));
    EXPECT_EQ(zh[13].value, QStringLiteral("156.00"));
    EXPECT_EQ(zh[15].value, QStringLiteral("9.00"));
    EXPECT_EQ(zh[16].value, QStringLiteral("2970.00"));   // paper length undivided
    EXPECT_EQ(zh[17].value, QStringLiteral("210.00"));    // paper width 2100 tenths -> 210.00
    // The 16 bits of -4 read without a sign are 65536 - 4 = 65532.
    EXPECT_EQ(zh[21].value, QStringLiteral("65532.00"));
    EXPECT_EQ(zh[25].src, QStringLiteral("DEVNAMES"));
    EXPECT_EQ(zh[25].value, QStringLiteral("winspool"));
    EXPECT_EQ(zh[28].value, QStringLiteral("1.00"));
    s.isDefault = false;
    const DeviceSettings en = deviceSettings(s, true);
    EXPECT_EQ(en[28].value, QStringLiteral("0.00"));
    // In English only the bracketed part of the Chinese caption is left. Rows 13 and 24 have one
    // caption for both languages.
    EXPECT_EQ(en[0].name, QStringLiteral("Paper width"));
    EXPECT_EQ(en[17].value, QStringLiteral("210.00"));
    EXPECT_EQ(en[13].name, zh[13].name);
    EXPECT_EQ(en[24].name, zh[24].name);
    EXPECT_EQ(en[7].name, QStringLiteral("Margin top"));
    EXPECT_EQ(zh[7].name, QStringLiteral("上編界(Margin top)"));
    // Texts of the device block keep 31 bytes.
    s.deviceName = QString(40, u'P');
    // 40 characters are cut to 31, since the device name of a DEVMODE has 32 places including the
    // closing zero.
    EXPECT_EQ(deviceSettings(s, false)[10].value.size(), 31);
}

TEST(PrinterSetup, StateFromQtPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::JisB4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter);
    const PrinterState s = printerState(printer);
    EXPECT_EQ(s.orientation, 2);
    EXPECT_EQ(s.paperSizeCode, 12);
    // B4 JIS is 257 by 364 mm. The hundredths follow the landscape turn and give 364 as width,
    // while paperWidth10 keeps the sheet's upright 257.
    EXPECT_EQ(s.paperWidth100, 36400);
    EXPECT_EQ(s.paperHeight100, 25700);
    EXPECT_EQ(s.paperWidth10, 2570);
    EXPECT_EQ(s.margins100[1], 1200);
    EXPECT_EQ(paperSizeCode(QPageSize(QPageSize::A4)), 9);
}

TEST(PrinterSetup, Set92pznoWritesThePrintersPaperIntoTheLayout)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    const QString dir = test::freshDir();
    const QString file = dir + QStringLiteral("/rpx.json");
    const QByteArray layout = R"({"format": "qevra-report-layout", "version": 1, "name": "rpx",
        "page": {"paper": "A4", "copies": 3, "orientation": "landscape", "margins": {"left": 7}},
        "bands": {"detail": {"height": 5, "elements": []}}})";
    PrinterState printer;
    printer.paperSizeCode = 12;
    printer.paperWidth10 = 2570;
    printer.paperLength10 = 3640;
    printer.copies = 0;
    // Parses the file again at each call, so the checks see what was written.
    auto page = [&] {
        return QJsonDocument::fromJson(test::readFile(file)).object().value(u"page").toObject();
    };

    env._xsysmark = QString(500, u'0');
    ASSERT_TRUE(test::writeFile(file, layout));
    EXPECT_FALSE(set92pzno(file, printer)) << "setting 92 at 0";
    EXPECT_EQ(test::readFile(file), layout);

    // Settings count from 1 and the string from 0, so setting 92 is at index 91.
    env._xsysmark[91] = u'1';
    ASSERT_TRUE(set92pzno(file, printer));
    QJsonObject p = page();
    EXPECT_EQ(p.value(u"paper").toString(), QStringLiteral("B4JIS"));
    EXPECT_EQ(p.value(u"copies").toInt(), 1) << "no copies count as one";
    EXPECT_EQ(p.value(u"orientation").toString(), QStringLiteral("landscape"));
    EXPECT_EQ(p.value(u"margins").toObject().value(u"left").toDouble(), 7);
    EXPECT_FALSE(p.contains(u"width")) << "only what the layout sets is replaced";
    EXPECT_TRUE(parseLayout(test::readFile(file)).has_value());

    // A size without a name: custom paper of the printer's width and length.
    const QByteArray custom = R"({"format": "qevra-report-layout", "version": 1,
        "page": {"paper": "continuous", "width": 241, "height": 140}, "bands": {}})";
    ASSERT_TRUE(test::writeFile(file, custom));
    // Code 256 has no paper name here, so the size is written instead: 2100 tenths become 210 mm
    // and 1397 become 139.7.
    printer.paperSizeCode = 256;
    printer.paperWidth10 = 2100;
    printer.paperLength10 = 1397;
    ASSERT_TRUE(set92pzno(file, printer));
    p = page();
    EXPECT_EQ(p.value(u"paper").toString(), QStringLiteral("continuous"));
    EXPECT_DOUBLE_EQ(p.value(u"width").toDouble(), 210);
    EXPECT_DOUBLE_EQ(p.value(u"height").toDouble(), 139.7);
    EXPECT_FALSE(p.contains(u"copies"));

    // A named paper the printer has no name for becomes custom paper of its
    // size, so that the layout still opens.
    ASSERT_TRUE(test::writeFile(file, layout));
    // The first layout again, which names A4: width and height are added here although it had
    // neither, since custom paper needs them.
    ASSERT_TRUE(set92pzno(file, printer));
    p = page();
    EXPECT_EQ(p.value(u"paper").toString(), QStringLiteral("custom"));
    EXPECT_DOUBLE_EQ(p.value(u"width").toDouble(), 210);
    EXPECT_DOUBLE_EQ(p.value(u"height").toDouble(), 139.7);
    EXPECT_TRUE(parseLayout(test::readFile(file)).has_value());

    // No page block: nothing written; a damaged file: its message, left as it was.
    const QByteArray bare = R"({"format": "qevra-report-layout", "version": 1, "bands": {}})";
    ASSERT_TRUE(test::writeFile(file, bare));
    EXPECT_FALSE(set92pzno(file, printer));
    EXPECT_EQ(test::readFile(file), bare);
    ASSERT_TRUE(test::writeFile(file, "{not json"));
    EXPECT_FALSE(set92pzno(file, printer));
    EXPECT_EQ(test::readFile(file), QByteArray("{not json"));
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(boxes.shown().last().message.startsWith(QStringLiteral("報表格式檔有誤:")));
    // A missing file has a message of its own, apart from that of a damaged one.
    EXPECT_FALSE(set92pzno(dir + QStringLiteral("/none.json"), printer));
    EXPECT_TRUE(boxes.shown().last().message.startsWith(QStringLiteral("檔案無法開啟:")));
}
