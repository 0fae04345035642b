/*
 * Supplies the small windows around course plans and surveys: entry of a survey number, viewers
 * for long texts, and the pickers and browsers registered by name. A window hands its result back
 * in pkeyvalue, mostly as text padded to a fixed width, and the survey query also puts it in a
 * public variable. The memo viewers work on the caller's own cursor, found by alias in its
 * session, so an edit lands in the caller's current row. registerTrainingWindows has to run before
 * these names can be opened.
 */
#include "talent/trainingwindows.h"

#include "database/cursor.h"
#include "database/session.h"
#include "personnel/queryboxes.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qevra::talent {

namespace {
// Shared by the survey query window, the looktrck lookup and the looktrckbrs browser, so whoever
// opens one of them reads the same public variable.
const QString kResult = QStringLiteral("cTradeno");

ui::GridColumn col(const char *field, const char16_t *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf16(heading)};
}

// A sorted browser whose pick is the key padded to `width`.
void registerBrowser(const QString &name, const QString &table, const QString &title, QList<ui::GridColumn> columns,
                     QList<int> sortable, const QString &variable, int width)
{
    // Captures by copy, because the registered function runs long after this call's arguments are
    // gone.
    ui::WindowRegistry::instance().registerWindow(name, [=](const ui::OpenRequest &r) -> ui::StdForms * {
        ui::SortedBrowseWindow *w = ui::workCursorBrowse(r, name, table, columns, sortable, title, variable);
        w->setSortTexts({}, true);
        // Starts as a blank key of full width, so the value has the same length before a pick as
        // after one.
        w->pkeyvalue = QString(width, u' ');
        w->setProperty("qevraPadPick", width);
        return w;
    });
}
} // namespace

// Two fixed columns, 40 for the category and 60 for the item, so a receiver can split the text by
// width. The blank result of seektrckkdct is 100 long for the same reason.
QString categoryAndItem(const QString &category, const QString &item)
{
    return cp950::padRight(category, 40) + cp950::padRight(item, 60);
}

// 60 is also the width to which the training history cuts an attendee's note.
QString shortReflection(const QString &text) { return cp950::padRight(text, 60); }

// ------------------------------------------------------------------ survey numbers

SurveyNumberWindow::SurveyNumberWindow(bool query, QWidget *parent)
    : StdForms(query ? QStringLiteral("trckfmt") : QStringLiteral("gettradeno"), parent), m_query(query)
{
    // One class serves two windows: trckfmt asks for a survey to show and publishes the number,
    // gettradeno only returns it in pkeyvalue.
    personnel::startQueryForm(*this, query ? QStringLiteral("課程評估意見查詢視窗") : QStringLiteral("序號輸入視窗"), 44, 7);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"),
                             query ? QStringLiteral("序    號") : QStringLiteral("序        號"),
                             QStringLiteral("seektrck"), QStringLiteral("TRCK"), QStringLiteral("tradeno"),
                             QStringLiteral("trckn"));
    fgetkey1->Text1->setMaxLength(14);
    fgetkey1->setValue(QString(14, u' '));
    place(fgetkey1, 1, 2, 34, 1.6);
    okbtn = new ui::SCmdBtn(QString(), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    cancelbtn = new ui::SCmdBtn(QString(), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    cancelbtn->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    // Cancel has to work even while the number typed would not pass the field's check.
    cancelbtn->setProperty("qevraSkipsCheck", true);
    place(okbtn, 4, 10, 10, 2);
    place(cancelbtn, 4, 22, 10, 2);
    pkeyvalue = QString();
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // A check still outstanding is run first; if it fails, the window stays open and nothing
        // is returned or published.
        if (!fgetkey1->Text1->runPendingCheck())
            return;
        // A number of 10 characters gets 4 blanks behind it, and an empty field gives 14 blanks.
        pkeyvalue = cp950::padRight(fgetkey1->value().trimmed(), 14);
        if (m_query)
            run().setPublic(kResult, pkeyvalue);
        release();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        // Cancel stays distinct from an empty number, which OK returns as 14 blanks: the query
        // gives NOSHOW, the entry window an empty string.
        pkeyvalue = m_query ? QStringLiteral("NOSHOW") : QString();
        if (m_query)
            run().setPublic(kResult, pkeyvalue);
        release();
    });
}

// ------------------------------------------------------------------ memo viewers

MemoViewer::MemoViewer(const QString &name, const QString &caption, const QString &alias, const QString &field,
                       int mode, db::DataSession *data, QWidget *parent)
    : StdForms(name, parent)
{
    setWindowTitle(caption);
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    setPcondflag(mode);
    setSession(data);
    resize(cellX(60), cellY(18));
    // Modes 1 and 3 allow typing; with other modes the text can only be read.
    const bool entry = mode == 1 || mode == 3;
    edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("edit"));
    place(edit, 1, 2, 56, 13);
    closebtn = new ui::SCmdBtn(QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    place(closebtn, 15, 48, 10, 2);
    // Without a session, a cursor of that alias or a current row, the viewer still opens, but
    // empty and read only.
    db::Cursor *c = data ? data->cursor(alias) : nullptr;
    const bool onRow = c && !c->eof() && c->rowCount() > 0;
    edit->setPlainText(onRow ? c->text(field) : QString());
    edit->setReadOnly(!entry || !onRow);
    // Set at opening too, so the caller finds the short text even if the window goes away without
    // the close button.
    pkeyvalue = shortReflection(edit->toPlainText());
    // Finds the cursor by alias again at closing, so the text goes to the row current at that
    // moment. It is written only in an entry mode and only if it differs, which leaves an
    // unchanged row unedited.
    connect(closebtn, &QPushButton::clicked, this, [this, data, alias, field, entry] {
        db::Cursor *row = data ? data->cursor(alias) : nullptr;
        if (entry && row && !row->eof() && row->rowCount() > 0 && row->text(field) != edit->toPlainText())
            row->setValue(field, edit->toPlainText());
        pkeyvalue = shortReflection(edit->toPlainText());
        release();
    });
}

// ------------------------------------------------------------------ registry

void registerTrainingWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    ui::registerPicker({QStringLiteral("seektrck"), QStringLiteral("課程評估選擇視窗"), QStringLiteral("Survey selection"),
                       QStringLiteral("TRCK_SV"),
                       {col("tradeno", u"序        號"), col("trplano", u"課程代號"), col("planame", u"課程名稱")},
                       false, 70, 20, true});
    ui::registerPicker({QStringLiteral("seektrckkind"), QStringLiteral("評估類別選擇視窗"),
                       QStringLiteral("Evaluation category selection"), QStringLiteral("TRCKKIND_SV"),
                       {col("trckname", u"評估項目名稱"), col("line_no", u"項次")}, false, 60, 20, true});
    ui::registerPicker({QStringLiteral("seektrckcont"), QStringLiteral("評估項目選擇視窗"),
                       QStringLiteral("Evaluation item selection"), QStringLiteral("TRCKCONT_SV"),
                       {col("trciname", u"評估項目內容"), col("trckname", u"評估項目類別")}, false, 90, 20, true});
    ui::registerPicker({QStringLiteral("seektrckkdct"), QStringLiteral("評估項目選擇視窗"),
                       QStringLiteral("Evaluation item selection"), QStringLiteral("TRCKCONT_CV"),
                       {col("trckname", u"評估項目類別"), col("trciname", u"評估項目內容")}, false, 90, 20, true},
                      [](ui::SelectionWindow *w) {
                          // A pick: the row's category followed by its item text.
                          QObject::connect(w, &ui::StdForms::released, w, [w] {
                              // Runs as the window is released and replaces its plain key with the
                              // combined text. If pshowmark is not set or there is no cursor,
                              // pkeyvalue stays as it was.
                              db::Cursor *c = w->cursor();
                              if (!w->pshowmark || !c)
                                  return;
                              // The grid row serves as the cursor position; with no current cell
                              // the first row is taken.
                              const QModelIndex i = w->Showgrid1->Grid1->currentIndex();
                              if (c->rowCount() > 0 && c->goTo(i.isValid() ? i.row() : 0))
                                  w->pkeyvalue = categoryAndItem(c->text(u"trckname"), c->text(u"trciname"));
                              else
                                  w->pkeyvalue = QString(100, u' ');
                          });
                      });
    ui::registerPicker({QStringLiteral("seektrkd"), QStringLiteral("訓練類別查詢視窗"),
                       QStringLiteral("Training category selection"), QStringLiteral("TRKD_SV"),
                       {col("trkdno", u"訓練類別"), col("trkdname", u"類別名稱")}, false, 50, 20, true});

    // Both names share the class, and the flag is captured by value since the loop variable does
    // not last.
    for (bool query : {true, false})
        ui::registerInCallerSession(query ? QStringLiteral("trckfmt") : QStringLiteral("gettradeno"),
                                    [query] { return new SurveyNumberWindow(query); });

    // The key is 14 wide, as in SurveyNumberWindow, so a number has the same form whichever window
    // supplied it.
    ui::registerLookup({.name = QStringLiteral("looktrck"),
                        .title = QStringLiteral("課程評估意見資料瀏覽"),
                        .columns = {col("tradeno", u"序    號"), col("trplano", u"課稱代號"), col("planame", u"課程名稱"),
                                    col("salesno", u"員工代號"), col("salesname", u"員工姓名")},
                        .resultVariable = kResult,
                        .keyWidth = 14,
                        .tune = [](ui::BrowseWindow *w) { w->setProperty("qevraPadPick", 14); }});

    // Each alias must be the one the calling window uses in its session, or the viewer finds no
    // row. A further viewer needs only another line here.
    const struct {
        const char *name;
        const char16_t *caption;
        const char *alias, *field;
    } viewers[] = {{"looktrnote", u"附件內容瀏灠", "trckitem_v", "trnote"},
                   {"looktrplans", u"詳細心得記錄", "trplans_v", "trem1"}};
    for (const auto &v : viewers) {
        const QString name = QString::fromLatin1(v.name), caption = QString::fromUtf16(v.caption),
                      alias = QString::fromLatin1(v.alias), field = QString::fromLatin1(v.field);
        // The first argument is the mode. If it is missing, toInt gives 0, which is neither 1 nor
        // 3, so the viewer opens read only.
        reg.registerWindow(name, [=](const ui::OpenRequest &r) -> ui::StdForms * {
            return new MemoViewer(name, caption, alias, field, r.args.value(0).toInt(), r.callerSession());
        });
    }

    // The numbers are column positions counted from 0: 5, 6 and 13 (plantime, trchage,
    // plantypename) are left out of sorting. Inserting or moving a column means adjusting them.
    registerBrowser(QStringLiteral("looktrplanbrs"), QStringLiteral("trplan_v"), QStringLiteral("教育訓練課程編列資料瀏覽"),
                    {col("trplano", u"課程編號"), col("planame", u"課程名稱"), col("planyear", u"編列年度"),
                     col("datadate", u"發文日期"), col("plandate", u"訓練日期"), col("plantime", u"訓練時間"),
                     col("trchage", u"訓練費用"), col("trkdno", u"訓練類別"), col("trkdname", u"類別名稱"),
                     col("planhrs", u"每次時數"), col("planote", u"內容概述"), col("trplace", u"地點"),
                     col("focusman", u"主持人"), col("plantypename", u"來源")},
                    {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12}, QStringLiteral("cTrplano"), 10);
    // Sortable here are tradeno, datadate, planame and salesname, at positions 0, 1, 3 and 6.
    registerBrowser(QStringLiteral("looktrckbrs"), QStringLiteral("trck_v"), QStringLiteral("課程評估意見調查資料瀏覽"),
                    {col("tradeno", u"序    號"), col("datadate", u"日    期"), col("trplano", u"課程代號"),
                     col("planame", u"課程名稱"), col("deptno", u"部門代號"), col("salesno", u"員工代號"),
                     col("salesname", u"員工姓名")},
                    {0, 1, 3, 6}, kResult, 14);
}

} // namespace qevra::talent
