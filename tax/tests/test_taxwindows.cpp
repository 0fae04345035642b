// The tax table window, its import, print and reload, and the tax-at-rate
// windows, driven offscreen on both back ends.
#include "database/session.h"
#include "database/tablefile.h"
#include "output/files/csv.h"
#include "output/files/xls.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "tax/tests/printcapture.h"
#include "testsupport/testenv.h"
#include "tax/taxlookup.h"
#include "tax/taxrules.h"
#include "tax/taxwindows.h"
#include "tax/windows.h"
#include "runtime/cp950.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/refusewrite.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/xbrowse.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace qevra {
// Lets GoogleTest print a Decimal as text in failure messages; it is looked up in the namespace of
// Decimal.
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

using namespace qevra;
using namespace qevra::tax;
using qevra::ui::test::UiEnv;

namespace {

Decimal dec(const char *t) { return Decimal::fromString(QString::fromLatin1(t)); }
QVariant num(const Decimal &d) { return QVariant::fromValue(d); }

// A band line of the import: bounds and the tax for n dependants base - 100 n (not below 0).
QStringList bandLine(int down, int up, int base)
{
    // Gives the fourteen fields in the order of kHeading. With base 500 the taxes run 500, 400,
    // 300, 200, 100 and then seven zeros.
    QStringList l{QString::number(down), QString::number(up)};
    for (int n = 0; n < 12; ++n)
        l << QString::number(qMax(0, base - 100 * n));
    return l;
}

const QString kHeading = QStringLiteral("所得下限,所得上限,本人,扶養1人,扶養2人,扶養3人,扶養4人,扶養5人,扶養6人,扶養7人,扶養8人,扶養9人,扶養10人,扶養11人");

// Fixture for the table window and the reload. Tests compare stored(), which reads the database,
// with shown(), which reads the cursor a window edits, and so tell saved rows from rows that are
// only on the screen.
class TaxWindows : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"TAX", "LABOR", "HEALTH", "RETLAB"});
        views({"TAX_V"});
        dir = qevra::test::freshDir(QStringLiteral("taxfiles"));
    }
    // Puts the same tax into all twelve columns, unlike bandLine(), whose taxes fall with the
    // number of dependants.
    void band(const char *line, int down, int up, int base)
    {
        QVariantMap m{{"line_no", line}, {"taxdown", num(down)}, {"taxup", num(up)}};
        for (int n = 0; n < 12; ++n)
            m.insert(n == 0 ? QStringLiteral("tcost") : QStringLiteral("tcost%1").arg(n), num(base));
        insert("TAX", m);
    }
    // line_no:taxdown:taxup of the stored rows in line order.
    QStringList stored()
    {
        QStringList out;
        // Sorting by taxdown as well keeps the result definite when line numbers are blank, as
        // they are after a reload from a file without them.
        auto c = db->query(QStringLiteral("SELECT line_no, taxdown, taxup FROM \"TAX\" ORDER BY line_no, taxdown"));
        for (c->first(); c && !c->eof(); c->skip(1))
            out << QStringLiteral("%1:%2:%3").arg(c->value(0).toString().trimmed(), Decimal::fromVariant(c->value(1)).toString(0),
                                                  Decimal::fromVariant(c->value(2)).toString(0));
        return out;
    }
    // Walks the cursor itself and leaves it on the last row, so a test that goes on to edit has to
    // place it again first.
    static QStringList shown(db::Cursor *v)
    {
        QStringList out;
        for (int r = 0; r < v->rowCount(); ++r) {
            v->goTo(r);
            out << QStringLiteral("%1:%2:%3").arg(v->text(u"line_no").trimmed(), Decimal::fromVariant(v->value(u"taxdown")).toString(0),
                                                  Decimal::fromVariant(v->value(u"taxup")).toString(0));
        }
        return out;
    }
    // UTF-8 with a byte order mark, or code page 950.
    QString writeCsv(const QString &name, const QList<QStringList> &lines, bool cp950 = false)
    {
        QString text = kHeading + QStringLiteral("\r\n");
        for (const QStringList &l : lines)
            text += l.join(u',') + QStringLiteral("\r\n");
        const QString path = dir + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the UTF-8 form carries the mark. The file is closed when f goes out of scope, so it
        // is complete by the time the caller has the path.
        f.write(cp950 ? cp950::encode(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        return path;
    }
    QString writeXls(const QString &name, const QList<QStringList> &lines)
    {
        QList<QVariantList> rows;
        for (const QStringList &l : lines) {
            QVariantList r;
            // The band values become numeric cells while the heading row stays text, which is what
            // makes the import read that row as zeros.
            for (const QString &v : l)
                r << num(Decimal::fromString(v));
            rows << r;
        }
        files::ProblemList problems;
        files::Reason error;
        const QString path = dir + u'/' + name;
        EXPECT_TRUE(files::writeExcel2File(path, kHeading.split(u','), rows, &problems, &error)) << error.english.toStdString();
        return path;
    }
    // The window lives on the heap and is not kept by the fixture; the test that opens it ends it
    // with release().
    TaxWindow *openTax()
    {
        connectWindows();
        auto *w = new TaxWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(8, 1));
        return w;
    }
    // Imports a file into the tax window through taxin; `review` runs in the table view.
    void import(TaxWindow *w, const QString &path, int kind, std::function<void(TaxBandView *)> review = {})
    {
        // The handler is set up before the click on importbtn, because that click runs the modal
        // window and the test only goes on once it is closed. The handler for the review is nested
        // for the same reason: the review opens during the inner click.
        qevra::test::whenModal<TaxImportWindow>([path, kind, review](TaxImportWindow *in) {
            in->filename->setValue(path);
            in->kind->setValue(kind);
            qevra::test::whenModal<TaxBandView>([review](TaxBandView *v) {
                if (review)
                    review(v);
                v->closebtn->click();
            });
            in->importbtn->click();
            // A refused import can leave this window open. Without the exit click it would stay
            // modal and hold up the test.
            if (!in->isReleased())
                in->exitbtn->click();
        });
        w->importbtn->click();
    }
    QString dir;
};

TEST_P(TaxWindows, SaveDropsEmptyBandsSortsByLowerBoundAndNumbers)
{
    UiEnv ui;
    band("0001", 30001, 40000, 300);
    TaxWindow *w = openTax();
    // The cursor behind the grid: values set on it are unsaved edits of the window until savebtn
    // is pressed.
    db::Cursor *v = w->rows();
    ASSERT_TRUE(v);
    w->cmdmenu1->editbtn->click();
    EXPECT_TRUE(w->importbtn->isEnabled());
    auto add = [&](const char *line, int down, int up) {
        // appendLine() makes the new row the current one, so the three values below go into it.
        w->xbrowse1->appendLine();
        v->setValue(u"line_no", QString::fromLatin1(line));
        v->setValue(u"taxdown", num(down));
        v->setValue(u"taxup", num(up));
    };
    // Entering the line number cell of a row without one proposes its place.
    w->xbrowse1->appendLine();
    // The current cell is first put on column 1, so that the move to column 0 is a real change of
    // cell. Qt signals no change when the same index is set again.
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(1, 1));
    w->xbrowse1->Grid1->setCurrentIndex(w->xbrowse1->model()->index(1, 0));
    // One row is stored already, so the place proposed for the new row is the second.
    EXPECT_EQ(v->text(u"line_no"), QStringLiteral("0002"));
    v->setValue(u"taxdown", num(20001));
    v->setValue(u"taxup", num(30000));
    add("0003", 0, 0);        // removed
    add("0004", 0, 10000);    // kept: only one bound is 0
    add("0005", 20001, 25000); // equal lower bound: stays after 0002's band
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    // The (0, 0) row is gone and the rest is ordered by lower bound: 0, 20001, 20001, 30001.
    // Numbers are given afresh after that, so the band typed as 0004 ends as 0001 and the stored
    // 0001 ends as 0004.
    EXPECT_EQ(stored(), (QStringList{"0001:0:10000", "0002:20001:30000", "0003:20001:25000", "0004:30001:40000"}));
    // A finished save leaves the flag at 2, while the failed save in the next test leaves it at 3,
    // where the window still accepts another save.
    EXPECT_EQ(w->pcondflag(), 2);
    w->release();
}

TEST_P(TaxWindows, FailedSaveKeepsTheRowsAndTheTable)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    // Another station makes every write to TAX fail.
    db::Database *other = station();
    // All three kinds of write are refused, so the save fails whether it begins by deleting,
    // updating or inserting rows.
    const QStringList writes = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    ASSERT_TRUE(db::test::refuseWrites(*other, QStringLiteral("taxrefuse"), QStringLiteral("TAX"), writes));
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    // No line number is typed for these three rows, and the second has a lower bound below the
    // first. A save that sorted, renumbered or dropped rows in the window before it succeeded
    // would therefore show in the comparison below.
    w->xbrowse1->appendLine();
    v->setValue(u"taxdown", num(101));
    v->setValue(u"taxup", num(200));
    w->xbrowse1->appendLine();          // out of order
    v->setValue(u"taxdown", num(50));
    v->setValue(u"taxup", num(60));
    w->xbrowse1->appendLine();          // (0, 0)
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔不成功!請重存!"));
    // The stored band must survive whole, with nothing deleted or half written by the failed
    // attempt.
    EXPECT_EQ(stored(), QStringList{"0001:1:100"});
    EXPECT_EQ(w->pcondflag(), 3);
    // Numbers follow the order in which the rows were appended, not their bounds, and the (0, 0)
    // row is still there. The clerk can try again without typing anything anew.
    EXPECT_EQ(shown(v), (QStringList{"0001:1:100", "0002:101:200", "0003:50:60", "0004:0:0"}));   // as typed
    // The grid's model has to agree with the cursor, or the screen would show other rows than the
    // next save writes.
    EXPECT_EQ(w->xbrowse1->model()->rowCount(), 4);
    // Once the table takes writes again, the same rows save.
    ASSERT_TRUE(db::test::allowWrites(*other, QStringLiteral("taxrefuse"), QStringLiteral("TAX"), int(writes.size())));
    // Pressed without editbtn in between, which works only because the failed save left the window
    // in editing.
    w->cmdmenu1->savebtn->click();
    EXPECT_EQ(ui.messages().last(), QStringLiteral("存檔完畢!"));
    // Now 50 comes before 101 and the (0, 0) row is dropped, as in any save that succeeds.
    EXPECT_EQ(stored(), (QStringList{"0001:1:100", "0002:50:60", "0003:101:200"}));
    w->release();
}

TEST_P(TaxWindows, CsvImportNumbersTheRowsAndUndoDiscardsIt)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    QList<QStringList> lines;
    // With i = 40 the band is 40001 to 41000 at 400, and with i = 1 it is 1001 to 2000 at 10.
    for (int i = 40; i >= 1; --i)   // file order: highest band first
        lines << bandLine(i * 1000 + 1, i * 1000 + 1000, i * 10);
    const QString path = writeCsv(QStringLiteral("tax.csv"), lines, true);
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    // No handler for a modal window is waiting here, as the button must not open one outside
    // editing.
    w->importbtn->click();           // viewing: nothing
    EXPECT_EQ(v->rowCount(), 1);
    w->cmdmenu1->editbtn->click();
    import(w, path, 1);
    // The closing message is the number of rows taken, padded to four digits.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("0040"));
    // Forty and not forty-one: the import replaces the row that was there, and the heading line of
    // a CSV does not become a row.
    ASSERT_EQ(v->rowCount(), 40);
    // The import numbers rows in file order and leaves sorting to the save, so the highest band is
    // 0001 at this point.
    EXPECT_EQ(shown(v).first(), QStringLiteral("0001:40001:41000"));
    EXPECT_EQ(shown(v).last(), QStringLiteral("0040:1001:2000"));
    w->cmdmenu1->abortbtn->click();  // undo: the import is gone
    EXPECT_EQ(shown(v), QStringList{"0001:1:100"});
    w->cmdmenu1->editbtn->click();
    import(w, path, 1);
    w->cmdmenu1->savebtn->click();   // sorted by the lower bound
    const QStringList s = stored();
    ASSERT_EQ(s.size(), 40);
    // After the save the order is turned round: the band that was 0040 in the window is stored as
    // 0001.
    EXPECT_EQ(s.first(), QStringLiteral("0001:1001:2000"));
    EXPECT_EQ(s.last(), QStringLiteral("0040:40001:41000"));
    w->release();
}

// The review of an import opens whole in the main window's area below its
// menu bar, on the screens a clerk has, with its headings shown.
TEST_P(TaxWindows, ImportReviewLiesBelowTheMenuBarOnTheScreen)
{
    UiEnv ui;
    QList<QStringList> lines;
    for (int i = 0; i < 40; ++i)
        lines << bandLine(i * 1000 + 1, i * 1000 + 1000, i * 10);
    const QString path = writeCsv(QStringLiteral("tax.csv"), lines);
    for (const QSize screen : {QSize(1600, 1000), QSize(1280, 800)}) {
        QMainWindow main;
        main.menuBar()->addMenu(QStringLiteral("系統維護"));
        main.setCentralWidget(new QWidget);
        main.setGeometry(QRect(QPoint(0, 0), screen));
        main.show();
        // The geometry below is read only after the window is exposed, when its layout has placed
        // the menu bar and the central widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        // The central widget's geometry is relative to the main window, so the window's own
        // position is added. The sum is in screen coordinates, like the frameGeometry() of the
        // review it is compared with.
        const QRect area(main.geometry().topLeft() + main.centralWidget()->geometry().topLeft(),
                         main.centralWidget()->size());
        TaxWindow *w = openTax();
        w->cmdmenu1->editbtn->click();
        // Stays null if no review opens. QRect::contains() is false for a null rectangle, so that
        // case fails the test too.
        QRect review;
        QStringList cut;
        import(w, path, 1, [&](TaxBandView *view) {
            // Measured inside the handler because import() closes the view as soon as the handler
            // returns.
            review = view->frameGeometry();
            const QHeaderView *header = view->grid->Grid1->horizontalHeader();
            for (int c = 0; c < header->count(); ++c) {
                const QString heading = view->grid->model()->headerData(c, Qt::Horizontal).toString();
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                // A heading needs its text width plus the style's margin on both sides. At 100
                // pixels of text and a margin of 4, a section under 108 pixels counts as cut.
                if (header->fontMetrics().horizontalAdvance(heading) + 2 * margin > header->sectionSize(c))
                    cut << heading;
            }
        });
        EXPECT_TRUE(area.contains(review)) << screen.width() << "x" << screen.height() << ": at "
                                           << review.x() << "," << review.y() << " " << review.width() << "x"
                                           << review.height();
        EXPECT_EQ(cut, QStringList());
        // Leaves editing without saving, so the second screen size starts from the same stored
        // rows as the first.
        w->cmdmenu1->abortbtn->click();
        w->release();
        // Carries out pending deletions now, so that objects released in this round are gone
        // before main is destroyed and the next size is tried.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(TaxWindows, ImportRefusalsLeaveTheRowsAsTheyWere)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    const QString csv = writeCsv(QStringLiteral("t.csv"), {bandLine(1, 2, 3)});
    // Same content as t.csv under another ending, which shows that the kind is judged by the path
    // and not by what is in the file.
    const QString txt = writeCsv(QStringLiteral("t.txt"), {bandLine(1, 2, 3)});
    QList<QStringList> bad{bandLine(1, 2, 3), bandLine(4, 5, 6)};
    bad[1][3] = QStringLiteral("abc");
    const QString notNumber = writeCsv(QStringLiteral("bad.csv"), bad);
    // Cut to 13 of the 14 fields, so the tax for eleven dependants is absent.
    const QString short13 = writeCsv(QStringLiteral("short.csv"), {bandLine(1, 2, 3).mid(0, 13)});
    QFile damaged(dir + QStringLiteral("/damaged.xls"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The name ends in .xls and so agrees with the kind chosen; the refusal has to come from
    // reading the content.
    damaged.write(QByteArray("\xD0\xCF\x11\xE0 this is no workbook", 24));
    // Closed by hand because damaged stays in scope to the end of the test, and the bytes must be
    // on disk before the import reads them.
    damaged.close();
    const QString mismatch = QStringLiteral("所選擇比對的檔案,與選擇的標準型態不一致,無法匯入");
    struct Case {
        const char *what;
        QString path;
        int kind;
        QString message;   // empty: any message but the mismatch
    };
    const Case cases[] = {
        {"csv as xls", csv, 2, mismatch},
        {"txt as csv", txt, 1, mismatch},
        {"txt as xls", txt, 2, mismatch},
        {"missing file", dir + QStringLiteral("/none.csv"), 1, {}},
        {"no number", notNumber, 1, {}},
        {"13 columns", short13, 1, {}},
        {"damaged workbook", damaged.fileName(), 2, {}},
    };
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    for (const Case &c : cases) {
        // Emptied for each case, so that first() is the message of this import and not one left
        // from the case before.
        ui.boxes.clear();
        import(w, c.path, c.kind);
        ASSERT_FALSE(ui.messages().isEmpty()) << c.what;
        if (c.message.isEmpty())
            EXPECT_NE(ui.messages().first(), mismatch) << c.what;
        else
            EXPECT_EQ(ui.messages().first(), c.message) << c.what;
        // Checked after every case: a file that fails part of the way, such as bad.csv with its
        // good first band, must not replace or add a row.
        EXPECT_EQ(shown(v), QStringList{"0001:1:100"}) << c.what;
    }
    ui.boxes.clear();
    import(w, notNumber, 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("第 3 行第 4 欄"))) << ui.messages().first().toStdString();
    // A folder named .csv passes the kind test whatever the file is.
    EXPECT_TRUE(pathMatchesKind(QStringLiteral("/data/x.CSV.d/tax.txt"), TaxImportKind::Csv));
    // The function gets only the path text and the kind. The same path passes as CSV and fails as
    // XLS, and backslashes do not disturb the test.
    EXPECT_TRUE(pathMatchesKind(QStringLiteral("c:\\temp\\tax.csv"), TaxImportKind::Csv));
    EXPECT_FALSE(pathMatchesKind(QStringLiteral("c:\\temp\\tax.csv"), TaxImportKind::Xls));
    w->release();
}

// Workbooks made to crash or exhaust the .xls reader: a message naming the
// file, the rows as they were, and the next import goes through.
TEST_P(TaxWindows, AHostileWorkbookIsRefusedAndTheWindowGoesOn)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    // 65,535 rows of one value in the 256th column: 1.2 MB that read as 16.8 million cells.
    const QString wide = dir + QStringLiteral("/wide.xls");
    // Small on disk but huge once every row is filled out to its last column, so a check of the
    // file size alone would let it through.
    ASSERT_TRUE(qevra::test::writeWideSparseXls(wide));
    for (const QString &path : {qevra::test::dataFile(QStringLiteral("crash.xls")),
                                qevra::test::dataFile(QStringLiteral("rows130m.xls")), wide}) {
        ui.boxes.clear();
        import(w, path, 2);
        ASSERT_FALSE(ui.messages().isEmpty()) << path.toStdString();
        // The message opens with the path, so the clerk sees which file was refused, and the
        // reader's reason follows.
        EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("匯入檔案無法讀取:") + path))
            << ui.messages().first().toStdString();
        EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("試算表檔案無法讀取")));
        EXPECT_EQ(shown(v), QStringList{"0001:1:100"}) << path.toStdString();
    }
    import(w, writeXls(QStringLiteral("tax.xls"), {bandLine(1, 20000, 0)}), 2);
    // Two rows from one band: the workbook's heading row comes in as a row of its own, and the old
    // row is replaced. It also shows that the reader still works after three refusals.
    EXPECT_EQ(shown(v).size(), 2) << shown(v).join(u' ').toStdString();
    w->release();
}

// Files past the import's bounds are refused and the rows stay as they
// were: a CSV of more bands than four-digit line numbers count, a workbook
// of few cells whose texts pass the reader's bound.
TEST_P(TaxWindows, AnImportPastItsBoundsIsRefused)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    QList<QStringList> lines;
    // The loop includes kMaxBands itself and so writes one band too many, the smallest file that
    // has to be refused.
    for (int i = 0; i <= kMaxBands; ++i)
        lines << bandLine(i * 10 + 1, i * 10 + 10, 1);
    const QString many = writeCsv(QStringLiteral("many.csv"), lines);
    // 14 texts of 255 bytes a row, 16 MB in 4,700 rows.
    QList<QVariantList> rows;
    // Each row counts 14 * 255 = 3,570 bytes. The loop stops at the first row that takes the sum
    // past the bound, so the file is over it by less than one row.
    for (qsizetype bytes = 0; bytes <= files::kXlsMaxTextBytes; bytes += kBandFields * 255)
        rows << QVariantList(kBandFields, QString(255, u'x'));
    const QString texts = dir + QStringLiteral("/texts.xls");
    files::ProblemList problems;
    files::Reason error;
    // Written without headings, so the counted texts are all in the data rows.
    ASSERT_TRUE(files::writeExcel2File(texts, {}, rows, &problems, &error)) << error.english.toStdString();
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    // Each case names a part of the message that belongs to its own bound, so a refusal for some
    // other reason does not pass.
    const struct {
        QString path;
        int kind;
        QString named;
    } cases[] = {{many, 1, QStringLiteral("匯入檔案超過 9999 列")}, {texts, 2, QStringLiteral("工作表的文字超過 16 MB")}};
    // A review of rows taken is closed at once: the import was not refused.
    QTimer closeReview;
    // The timer fires inside the event loop of whichever modal window is open. If an import were
    // wrongly accepted, the test would fail at its checks and not hang in the review.
    QObject::connect(&closeReview, &QTimer::timeout, [] {
        if (auto *v = dynamic_cast<TaxBandView *>(QApplication::activeModalWidget()))
            v->closebtn->click();
    });
    // Runs every 20 ms until closeReview goes out of scope at the end of the test.
    closeReview.start(20);
    for (const auto &c : cases) {
        ui.boxes.clear();
        // The steps of import() are repeated here without its review handler, as the timer looks
        // after a review in this test.
        qevra::test::whenModal<TaxImportWindow>([&c](TaxImportWindow *in) {
            in->filename->setValue(c.path);
            in->kind->setValue(c.kind);
            in->importbtn->click();
            if (!in->isReleased())
                in->exitbtn->click();
        });
        w->importbtn->click();
        ASSERT_FALSE(ui.messages().isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(ui.messages().first().contains(c.named)) << ui.messages().first().toStdString();
        EXPECT_EQ(shown(v), QStringList{"0001:1:100"}) << c.path.toStdString();
    }
    w->release();
}

TEST_P(TaxWindows, XlsHeadingRowIsAnEmptyBandTheSaveRemovesAndCorrectionsAreTaken)
{
    UiEnv ui;
    const QString path = writeXls(QStringLiteral("tax.xls"), {bandLine(1, 20000, 0), bandLine(20001, 30000, 500)});
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    import(w, path, 2, [](TaxBandView *view) {
        // The review edits a cursor of its own; what it holds when it is closed is what the tax
        // window receives.
        db::Cursor *bands = view->grid->cursor();
        ASSERT_EQ(bands->rowCount(), 3);   // the heading row, then the two bands
        // Rows count from 0, so this is the third row, the band 20001 to 30000.
        bands->goTo(2);
        bands->setValue(u"taxup", num(35000));   // corrected in the view
    });
    // The heading row is counted as well, hence three for a workbook with two bands.
    EXPECT_EQ(ui.messages().last(), QStringLiteral("0003"));
    // The heading's texts read as 0 in both bounds. The corrected upper bound 35000 arrives in
    // place of the file's 30000.
    EXPECT_EQ(shown(v), (QStringList{"0001:0:0", "0002:1:20000", "0003:20001:35000"}));
    w->cmdmenu1->savebtn->click();
    // The save drops the (0, 0) row like any empty band and numbers the two left from 0001, so the
    // heading row needs no treatment of its own.
    EXPECT_EQ(stored(), (QStringList{"0001:1:20000", "0002:20001:35000"}));
    w->release();
}

// Laid out as the yearly table is published: a heading line, bands of 500
// by monthly salary, one column per number of dependants.
TEST_P(TaxWindows, YearlyTableImportsUnchangedAndItsEdgesLookUpAsPrinted)
{
    UiEnv ui;
    QList<QStringList> lines;
    // The first band is wide and free of tax in all twelve columns; the bands of 500 start right
    // above it.
    lines << QStringList{"0", "88500", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    int tax = 2010;
    // Bands run 88501 to 89000 at 2010, 89001 to 89500 at 2035 and so on up to 99501 to 100000,
    // with no gap between one upper bound and the next lower one.
    for (int down = 88501; down < 100000; down += 500, tax += 25) {
        QStringList l{QString::number(down), QString::number(down + 499)};
        for (int n = 0; n < 12; ++n)
            l << QString::number(qMax(0, tax - 1000 * n));
        lines << l;
    }
    const QString path = writeCsv(QStringLiteral("yearly.csv"), lines);
    TaxWindow *w = openTax();
    w->cmdmenu1->editbtn->click();
    import(w, path, 1);
    w->cmdmenu1->savebtn->click();
    QString err;
    // Read back from the database, so the lookups cover the whole way from the file through the
    // window and the save to the table.
    std::optional<TaxTable> table = TaxTable::load(*db, u"0", &err);
    ASSERT_TRUE(table) << err.toStdString();
    struct Case {
        const char *amount;
        // 89000 still belongs to the first band of 500 and 89001 to the next. There two dependants
        // leave 2035 - 2000 = 35, and three would go below 0 and give 0.
        int dependants, tax;
    } cases[] = {{"88500", 0, 0}, {"88501", 0, 2010}, {"88501", 1, 1010}, {"89000", 0, 2010},
                 {"89001", 0, 2035}, {"89001", 2, 35}, {"89001", 3, 0}, {"99500", 11, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(table->lookup(dec(c.amount), c.dependants).tax, Decimal(c.tax)) << c.amount << " " << c.dependants;
    w->release();
}

TEST_P(TaxWindows, PrintBeforeSavePrintsTheRowsAsShown)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    QStringList printed;
    output::ReportServices rs = firstPageTexts(printed);
    output::ReportDriver driver(rs);
    // The driver getter is shared by the whole program and the lambda put in its place refers to a
    // local driver. The old one has to be put back before that local goes away.
    const auto saved = taxReportDriver();
    taxReportDriver() = [&] { return &driver; };
    // Registers the print window under the name ptax1, so that the print button can open it
    // without the rest of the program.
    ui.registerWindow(QStringLiteral("ptax1"), makeTaxPrint);
    TaxWindow *w = openTax();
    db::Cursor *v = w->rows();
    w->cmdmenu1->editbtn->click();
    w->xbrowse1->appendLine();
    v->setValue(u"line_no", QStringLiteral("0002"));
    v->setValue(u"taxdown", num(88501));
    v->setValue(u"taxup", num(89000));
    v->setValue(u"tcost", num(2010));
    // The print works on the rows open in the window, unsaved ones included.
    w->cmdmenu1->prnClick();
    // The cast gives null when no window opened or it is of another type, and the assertion stops
    // the test before r is used.
    auto *r = qobject_cast<output::ReportWindow *>(w->cmdmenu1->printWindow.data());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->printBar()->button(QStringLiteral("prgsetbtn"))->isHidden());
    r->printBar()->printClicked();
    // Released while the driver it prints through still exists.
    r->release();
    // The captured texts are joined into one string, so that both the presence and the order of
    // values can be checked by position.
    const QString text = printed.join(u'|');
    EXPECT_EQ(ui.messages().filter(QStringLiteral("報表格式")), QStringList{});
    // Amounts are printed with thousands separators, so the typed 88501 has to be sought as
    // 88,501.
    EXPECT_TRUE(text.contains(QStringLiteral("88,501"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,010"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("0001")), text.indexOf(QStringLiteral("0002")));
    // Printing must not save: the second row is on paper but not in the table.
    EXPECT_EQ(stored(), QStringList{"0001:1:100"});
    taxReportDriver() = saved;
    w->release();
}

TEST_P(TaxWindows, ReloadReplacesTheTableOrLeavesItWhole)
{
    UiEnv ui;
    band("0001", 1, 100, 5);
    // The file layout is taken from the catalogue's definition of TAX, so the test files follow
    // the table's own names and widths.
    auto fields = db::tableFileFields(db::findTable(u"TAX")->fields);
    auto withoutLine = fields;
    withoutLine.removeIf([](const db::TableFileField &f) { return f.name == u"line_no"; });
    // Fills values in the order of the given field list, so one helper serves files of different
    // layouts. Every field other than the two bounds gets the tax, which is why it is used only
    // with lists that lack line_no.
    auto bandRow = [&](const QList<db::TableFileField> &fs, int down, int up, int tax) {
        db::TableFileRow r;
        for (const db::TableFileField &f : fs)
            r.values << (f.name == u"taxdown" ? num(down) : f.name == u"taxup" ? num(up) : num(tax));
        return r;
    };
    const QString good = dir + QStringLiteral("/tax.dbf");
    // The higher band is written first on purpose; the lookup after the reload relies on file
    // order.
    ASSERT_TRUE(db::writeTableFile(good, withoutLine, {bandRow(withoutLine, 20001, 30000, 700), bandRow(withoutLine, 0, 20000, 0)}));
    const QString empty = dir + QStringLiteral("/empty.dbf");
    ASSERT_TRUE(db::writeTableFile(empty, fields, {}));
    // Only a tax column: the file has a row, but neither bound by which a band could be found.
    QList<db::TableFileField> noKeys{{QStringLiteral("tcost"), db::FieldType::Numeric, 6, 0}};
    const QString keyless = dir + QStringLiteral("/keyless.dbf");
    ASSERT_TRUE(db::writeTableFile(keyless, noKeys, {bandRow(noKeys, 0, 0, 1)}));
    // taxdown one digit wider than the table's: the append fails on the big value.
    auto wide = withoutLine;
    for (db::TableFileField &f : wide)
        if (f.name == u"taxdown")
            f.width = 12;
    const QString tooWide = dir + QStringLiteral("/wide.dbf");
    QList<db::TableFileRow> wideRows{bandRow(wide, 1, 2, 3), bandRow(wide, 0, 5, 6)};
    // The big value goes into the second row while the first one fits. The append thus fails after
    // a row has been taken, and the test can tell whether that row and the removal of the old ones
    // are undone.
    for (int i = 0; i < wide.size(); ++i)
        if (wide[i].name == u"taxdown")
            wideRows[1].values[i] = num(dec("99999999999"));
    ASSERT_TRUE(db::writeTableFile(tooWide, wide, wideRows));

    connectWindows();
    auto *w = new TaxReloadWindow;
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 6));
    w->kind->setValue(4);
    struct Case {
        const char *what;
        QString path;
        // Refused stands for a file turned down beforehand and Failed for an append that broke
        // off; the table must be unchanged after both.
        ReloadOutcome::Status status;
    } refusals[] = {
        {"blank path", QString(), ReloadOutcome::Status::Refused},
        {"empty file", empty, ReloadOutcome::Status::Refused},
        {"no key fields", keyless, ReloadOutcome::Status::Refused},
        {"failing append", tooWide, ReloadOutcome::Status::Failed},
        {"missing file", dir + QStringLiteral("/none.dbf"), ReloadOutcome::Status::Refused},
    };
    for (const Case &c : refusals) {
        ui.boxes.clear();
        w->filename->setValue(c.path);
        // A Yes is ready in every case, so an unchanged table cannot be put down to a declined
        // question.
        ui.boxes.answer(button::Yes);
        w->okbtn->click();
        EXPECT_EQ(w->lastOutcome.status, c.status) << c.what;
        EXPECT_EQ(stored(), QStringList{"0001:1:100"}) << c.what;
    }
    // Chinese in the English mode too; only the box title follows the language.
    ui.boxes.clear();
    w->filename->setValue(QString());
    w->okbtn->click();
    setEnglishMode(true);
    w->okbtn->click();
    // The language mode is global, so it is set back at once and later messages are compared in
    // the usual mode.
    setEnglishMode(false);
    EXPECT_EQ(ui.messages(), (QStringList{QStringLiteral("請輸入匯入資料檔名"), QStringLiteral("請輸入匯入資料檔名")}));
    // Both boxes must be there before the two titles are taken by index.
    ASSERT_EQ(ui.boxes.shown().size(), 2);
    EXPECT_NE(ui.boxes.shown()[0].title, ui.boxes.shown()[1].title);

    // Declined at the question naming the rows.
    ui.boxes.clear();
    w->filename->setValue(good);
    ui.boxes.answer(button::No);
    w->okbtn->click();
    // The question gives the number of rows in the file, so the clerk knows what the table will be
    // replaced with.
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("2 筆"))) << ui.messages().first().toStdString();
    EXPECT_EQ(stored(), QStringList{"0001:1:100"});

    // Another station has TAX open: in use, nothing changes.
    {
        // The session holds TAX open only within this block. Once it is destroyed at the closing
        // brace, the same window and the same file go through.
        db::DataSession otherSession(*station());
        ASSERT_TRUE(db::openfile(otherSession, QStringLiteral("TAX")));
        ui.boxes.clear();
        ui.boxes.answer(button::Yes);
        w->okbtn->click();
        EXPECT_EQ(w->lastOutcome.status, ReloadOutcome::Status::InUse);
        EXPECT_EQ(ui.messages().last(), QStringLiteral("檔案使用中(TAX)"));
        EXPECT_EQ(stored(), QStringList{"0001:1:100"});
    }

    ui.boxes.clear();
    ui.boxes.answer(button::Yes);
    w->okbtn->click();
    EXPECT_EQ(w->lastOutcome.status, ReloadOutcome::Status::Done);
    EXPECT_EQ(ui.messages().last(), QStringLiteral("資料已更新完成"));
    // Both line numbers are blank, so stored() falls back on the lower bound and lists the bands
    // the other way round from the file.
    EXPECT_EQ(stored(), (QStringList{":0:20000", ":20001:30000"}));   // no line numbers in the file
    QString err;
    std::optional<TaxTable> table = TaxTable::load(*db, u"0", &err);
    ASSERT_TRUE(table) << err.toStdString();
    // 25000 lies in 20001 to 30000, the first row of the file, and 100 in the second; blank line
    // numbers do not keep a band from being found.
    EXPECT_EQ(table->lookup(25000, 0).tax, Decimal(700));   // met in file order
    EXPECT_EQ(table->lookup(100, 0).tax, Decimal(0));
    w->release();
}

TEST(TaxRate, TaxAtRateRoundsToTheAmountDecimals)
{
    // The tax is amount * rate / 100, rounded to the decimals in the third argument: 995 * 6 / 100
    // is 59.70, which becomes 60 with none.
    EXPECT_EQ(taxAtRate(995, 6, 0).toString(), QStringLiteral("60"));
    EXPECT_EQ(taxAtRate(995, 6, 2).toString(), QStringLiteral("59.70"));
    EXPECT_EQ(taxAtRate(995, 0, 0), Decimal(0));
    EXPECT_EQ(taxAtRate(dec("-277500"), 6, 0), Decimal(-16650));
    // The rate is 3.333... percent. It has to be passed on unrounded for the tax to come back as
    // 100.
    EXPECT_EQ(taxAtRate(3000, rateOf(100, 3000), 0), Decimal(100));
    EXPECT_EQ(taxAtRate(dec("12.5"), 2, 0), Decimal(0));   // 0.25
    EXPECT_EQ(taxAtRate(25, 2, 0), Decimal(1));            // 0.5 away from zero
}

TEST(TaxRate, WindowsReturnTheTaxTheRateOrNothing)
{
    UiEnv ui;
    ui.registerWindow(QStringLiteral("gettax"), [](const ui::OpenRequest &r) { return makeTaxRate(false, r); });
    ui.registerWindow(QStringLiteral("gettaxh"), [](const ui::OpenRequest &r) { return makeTaxRate(true, r); });
    // Flag 266 governs the decimals of the tax: "2" gives 59.70 here, and after "0" is set the
    // taxes are whole numbers.
    ui.flag(266, "2");
    // 995 at 6 with two amount decimals; OK without touching the rate.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) {
        EXPECT_EQ(w->taxbox->text(), QStringLiteral("59.70"));
        EXPECT_EQ(w->ratebox->text(), QStringLiteral("6.0"));
        w->okbtn->click();
    });
    EXPECT_EQ(gettax(995, 6, 3, nullptr), std::optional<Decimal>(dec("59.70")));
    ui.flag(266, "0");
    // A proposed 3.333...% is used at full precision until a rate is typed.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) {
        // The box shows one decimal only. Working from the shown 3.3 would give 3000 * 3.3 / 100 =
        // 99, so the tax of 100 proves that the full rate is kept.
        EXPECT_EQ(w->ratebox->text(), QStringLiteral("3.3"));
        EXPECT_EQ(w->taxbox->text(), QStringLiteral("100"));
        w->okbtn->click();
    });
    EXPECT_EQ(gettax(3000, rateOf(100, 3000), 1, nullptr), std::optional<Decimal>(100));
    // A typed rate, recomputed when the box is left.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) {
        w->ratebox->setFocus();
        w->ratebox->selectAll();
        QTest::keyClicks(w->ratebox, QStringLiteral("5"));
        // The signal is sent by hand in place of leaving the box; it makes the window work out
        // 3000 * 5 / 100 = 150 before OK is pressed.
        emit w->ratebox->editingFinished();
        EXPECT_EQ(w->taxbox->text(), QStringLiteral("150"));
        w->okbtn->click();
    });
    EXPECT_EQ(gettax(3000, rateOf(100, 3000), 3, nullptr), std::optional<Decimal>(150));
    // A real tax of -999 is a value, not a cancel.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) { w->okbtn->click(); });
    // -16650 * 6 / 100 = -999. The result is an optional, so no number has to stand for a cancel.
    EXPECT_EQ(gettax(-16650, 6, 3, nullptr), std::optional<Decimal>(-999));
    // Cancel is no value; a viewing caller can only cancel.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) { w->cancelbtn->click(); });
    EXPECT_EQ(gettax(995, 6, 3, nullptr), std::nullopt);
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) {
        EXPECT_FALSE(w->okbtn->isEnabled());
        EXPECT_FALSE(w->ratebox->isEnabled());
        // A disabled button ignores a click, so the handler is called directly; it has to refuse
        // by itself and leave the window open.
        w->okClick();
        EXPECT_FALSE(w->isReleased());
        w->cancelbtn->click();
    });
    EXPECT_EQ(gettax(995, 6, 2, nullptr), std::nullopt);
    // gettaxh: the rate typed.
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) {
        w->ratebox->selectAll();
        QTest::keyClicks(w->ratebox, QStringLiteral("12.5"));
        // OK is pressed without editingFinished being sent by the test, so the text typed last
        // must still be taken. The result is the rate itself and not a tax.
        w->okbtn->click();
    });
    EXPECT_EQ(gettaxh(6, 1, nullptr), std::optional<Decimal>(dec("12.5")));
    qevra::test::whenModal<TaxRateWindow>([](TaxRateWindow *w) { w->cancelbtn->click(); });
    EXPECT_EQ(gettaxh(6, 2, nullptr), std::nullopt);
}

QEVRA_UI_BOTH_BACKENDS(TaxWindows);

} // namespace

namespace {

TEST(TaxAdjust, TheTaxWindowsAdjustButtonEditsTheLayoutOrTheScript)
{
    UiEnv ui;
    const QString home = qevra::test::freshDir(QStringLiteral("taxhome"));
    // Makes the fresh directory the installation for this test, so the layout copy lands there and
    // not in a real one.
    ScopedRunEnv env{Installation(home)};
    output::ReportServices rs;
    // Answers each request with a string of zeros of the asked length, so the driver needs no
    // stored settings.
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.searchPath = {home};
    output::ReportDriver driver(rs);
    const auto savedDriver = taxReportDriver();
    taxReportDriver() = [&] { return &driver; };
    const auto savedEdit = ui::CustomisationWindow::editFile();
    QStringList edited;
    // Records the path in place of opening an editor. The lambda refers to the local list, so the
    // former function is put back before the test ends.
    ui::CustomisationWindow::editFile() = [&](const QString &path, QWidget *) { edited << path; };
    ui.registerWindow(QStringLiteral("scr_tax"), [](const ui::OpenRequest &r) { return ui::adjustWindow(taxAdjustSpec(), r); });

    auto *w = new TaxWindow;   // no data: only its adjust button is used
    qevra::test::whenModal<ui::CustomisationWindow>([&](ui::CustomisationWindow *a) {
        EXPECT_EQ(a->windowTitle(), QStringLiteral("所得稅表調整劃面"));
        EXPECT_EQ(a->options->option(1)->text(), QStringLiteral("所得稅表表格式調整(Report)"));
        EXPECT_EQ(a->options->option(2)->text(), QStringLiteral("欄位名稱調整(Screen)"));
        a->options->setValue(1);
        a->okbtn->click();   // the built-in layout, copied into rpt first
        // The adjust window stays open after the first OK, so both choices are tried in one visit.
        a->options->setValue(2);
        a->okbtn->click();   // no site script yet
        a->closebtn->click();
    });
    w->cmdmenu1->showbtn->click();
    // One path for two presses of OK: the layout is handed to the editor, while the absent script
    // only brings a message.
    ASSERT_EQ(edited.size(), 1);
    // Both sides are made absolute, so a difference in how the path is written does not count.
    EXPECT_EQ(QFileInfo(edited[0]).absoluteFilePath(), QFileInfo(home + QStringLiteral("/rpt/rptaxfmt.json")).absoluteFilePath());
    QFile copy(edited[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must hold the built-in layout under its own name; an empty file would not do.
    EXPECT_TRUE(copy.readAll().contains("\"rptaxfmt\""));
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().last().startsWith(QStringLiteral("欄位名稱調整檔("))) << ui.messages().last().toStdString();
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("scr_tax"), Qt::CaseInsensitive));
    ui::CustomisationWindow::editFile() = savedEdit;
    taxReportDriver() = savedDriver;
    // The window was never opened through openWindow(), so it is deleted directly and not
    // released.
    delete w;
}

} // namespace
