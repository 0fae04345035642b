/*
 * Opens the month's insurance and pension records in two ways: a batch window that builds or
 * deletes a whole month, and a maintenance window that edits one record with its dependant lines.
 * The batch gathers first, asks what to do with records already on file, and only then writes, so
 * stopping at the question changes nothing. The maintenance window keeps employees and departments
 * in hashes read when its data opens and uses them for names, the default department and the check
 * before saving. Browse and result lists hand back the chosen record number through the run
 * variable cTradeno. registerMonthlyWindows ties the window names used here as strings to their
 * classes and specs, so it has to run before one of them is opened by name.
 */
#include "insurance/monthlywindows.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "insurance/selectwindow.h"
#include "ui/adjust.h"
#include "ui/buttonpictures.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/samplerules.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::insurance {

namespace {
// The run's work date, not the computer's clock. Month keys, default dates and the date given to
// gather come from here, so they agree with each other.
QDate today() { return run().workDate(); }
// Messages of these windows are Chinese in both modes.
int say(const QString &text) { return msgbox(text, text); }

// The button text is empty and the caption goes into the tooltip only, so a button made without a
// tip would show nothing but its picture.
ui::SCmdBtn *pictureButton(QWidget *parent, const char *name, const char *picture, const QString &tip)
{
    auto *b = new ui::SCmdBtn(QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ui::buttonPicture(QString::fromLatin1(picture)));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(tip);
    return b;
}
} // namespace

QString currentMonthKey() { return datetext::monthKey(today(), run().dateMode()); }

// ------------------------------------------------------------------ hltfam

HltfamWindow::HltfamWindow(QWidget *parent) : ui::StdForms(QStringLiteral("hltfam"), parent)
{
    setWindowTitle(QStringLiteral("健保費用明細及勞退計算處理"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(60), cellY(10));
    pmonth = new ui::GetKey(this);
    pmonth->setObjectName(QStringLiteral("getkey1"));
    pmonth->setCaption(QStringLiteral("本期月份"));
    // HLT and pmonth name the table field this box stands for. The batch reads its value directly
    // and binds no record to it.
    ui::setShownField(pmonth->Text1, u"HLT", u"pmonth");
    place(pmonth, 1.5, 4, 30, 1.6);
    runbtn = pictureButton(this, "runbtn", "kvsure.bmp", QStringLiteral("計算"));
    delbtn = pictureButton(this, "delbtn", "kvdelete.bmp", QStringLiteral("刪除"));
    closebtn = pictureButton(this, "closebtn", "kvclose.bmp", QStringLiteral("離開"));
    place(runbtn, 5, 8, 10, 3);
    place(delbtn, 5, 24, 10, 3);
    place(closebtn, 5, 40, 10, 3);
    connect(runbtn, &QPushButton::clicked, this, &HltfamWindow::runBatch);
    connect(delbtn, &QPushButton::clicked, this, &HltfamWindow::deleteMonth);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    // The filter sits on the inner Text1 because that is the widget that receives the focus.
    // eventFilter compares against the same pointer, and watching the outer GetKey would miss the
    // event.
    pmonth->Text1->installEventFilter(this);
}

void HltfamWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void HltfamWindow::openDataEnvironment()
{
    if (!session()) {
        say(QStringLiteral("W檔案無法開啟"));
        release();
        return;
    }
    // The batch numbers its records from the counter, so it has no use when numbers are typed by
    // hand. The window closes here, before a month is filled in.
    if (!serialRecordNumbers()) {
        say(QStringLiteral("s勞健保及勞退費用管理系統單號之參數設定為流水碼才可使用本功能"));
        release();
        return;
    }
    pmonth->setValue(currentMonthKey());
}

bool HltfamWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a blank month is refilled on entering the box, so a month the user typed stays. The
    // event still goes on to the base class, which the box needs for its normal focus handling.
    if (watched == pmonth->Text1 && event->type() == QEvent::FocusIn && pmonth->value().trimmed().isEmpty())
        pmonth->setValue(currentMonthKey());
    return StdForms::eventFilter(watched, event);
}

void HltfamWindow::runBatch()
{
    // The trimmed month is used for gathering, for the messages and for the blank test, so a box
    // holding only blanks counts as empty.
    const QString month = pmonth->value().trimmed();
    if (month.isEmpty()) {
        say(QStringLiteral("W本期月份空白不能計算"));
        return;
    }
    db::Database &db = session()->database();
    // The settings are read once and handed to both gather and write, so the amounts and the
    // record numbers of one run rest on the same values.
    const MonthlySettings set = MonthlySettings::fromFlags();
    say(QStringLiteral("C處理中,請稍待 "));
    // gather only reads. A source that could not be read ends the run here, before the question is
    // asked and before old records are touched.
    const MonthlyGather g = MonthlyRecords::gather(db, month, set, today());
    if (!g.error.isEmpty()) {
        say(QStringLiteral("W資料無法讀取:") + g.error);
        return;
    }
    // Replace is only the starting value. With no records on file the question is skipped and
    // there is nothing to replace.
    ExistingRecords mode = ExistingRecords::Replace;
    if (!g.existing.empty()) {
        // The records on file, then the choice: replace them, leave their
        // employees out, or stop.
        QStringList shown;
        // At most ten records are listed to keep the message short, while the total in the text is
        // the full count. With 12 on file the user sees ten lines, then the ellipsis, and the
        // number 12.
        for (size_t i = 0; i < g.existing.size() && i < 10; ++i)
            shown << g.existing[i].tradeno + u' ' + g.existing[i].salesno;
        if (g.existing.size() > 10)
            shown << QStringLiteral("…");
        const QString q = QStringLiteral("Z健保費用管理檔,已有") + month + QStringLiteral("月份的資料(共")
                        + QString::number(g.existing.size()) + QStringLiteral("筆):\n") + shown.join(u'\n')
                        + QStringLiteral("\n\n是:刪除已有資料後重新計算\n否:已有資料的員工略過不計算\n取消:不計算");
        // Yes replaces, No leaves out the employees who already have a record, and any other
        // answer returns before write is called.
        const int answer = askKeepFirst(q);
        if (answer == button::Yes)
            mode = ExistingRecords::Replace;
        else if (answer == button::No)
            mode = ExistingRecords::LeaveOut;
        else
            return;
    }
    // This test comes after the question but before write, which does the deleting. When nothing
    // could be built, the month's old records therefore stay, even if the answer was Yes.
    // payRecords picks the message: true means pay records exist but gave no result, false means
    // the month's pay has not been calculated yet.
    if (g.records.empty()) {
        // The premiums come from the month's pay records.
        say(g.payRecords ? QStringLiteral("S無此查詢資料")
                         : QStringLiteral("S") + month + QStringLiteral("月份尚無薪資資料,請先完成本月份薪資計算並存檔後再計算"));
        return;
    }
    const MonthlyResult r = MonthlyRecords::write(db, g, mode, set);
    if (!r.error.isEmpty()) {
        say(QStringLiteral("S存檔不成功,請重存!"));
        return;
    }
    say(QStringLiteral("S存檔完成"));
}

void HltfamWindow::deleteMonth()
{
    delbtn->setEnabled(false);
    const QString month = pmonth->value().trimmed();
    if (month.isEmpty()) {
        say(QStringLiteral("W本期月份空白不能刪除"));
        return;
    }
    // The month is repeated in the question so that the user confirms what will really be deleted.
    // An answer other than Yes leaves the records alone.
    if (askKeepFirst(QStringLiteral("Y確定刪除[") + month + QStringLiteral("]的所有勞健保費及勞退資料")) != button::Yes)
        return;
    QString err;
    // One number carries three outcomes: 0 means the month held nothing, a negative value means
    // failure, and a positive value is the count of deleted records. An empty month is thus not
    // reported as an error.
    const int n = MonthlyRecords::deleteMonth(session()->database(), month, &err);
    if (n == 0)
        say(QStringLiteral("S 此月份無勞健保費及勞退資料,無法刪除"));
    else if (n < 0)
        say(QStringLiteral("S資料刪除不成功!"));
    else
        say(QStringLiteral("S資料已刪除"));
}

// ------------------------------------------------------------------ hlt

namespace {
ui::MaintenanceSpec hltSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("hlt");
    s.titleZh = QStringLiteral("勞健保費及勞退管理系統");
    s.titleEn = QStringLiteral("勞健保費及勞退管理系統");
    s.records = {QStringLiteral("hlt_v"), QStringLiteral("tradeno"), {QStringLiteral("hltitem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("序        號");
    s.keyPicker = QStringLiteral("seekhlt");
    s.keyTable = QStringLiteral("HLT");
    s.keyOrder = QStringLiteral("hltn");
    s.browseWindow = QStringLiteral("lookhltbrs");
    s.queryWindow = QStringLiteral("hltsfmt");
    s.width = 96;
    s.height = 34;
    s.counter.field = QStringLiteral("hltseqno");
    // The prefix is read once, when the spec is built for a new window. The gapless rule below is
    // a function instead, so it reads the setting at the time it is called.
    s.counter.prefix = recordPrefix();
    s.counter.gapless = [] { return serialRecordNumbers(); };
    return s;
}

// A box for a name looked up from a code. It is read-only and takes no focus, so neither Tab nor a
// click stops there, and only showNames fills it.
QLineEdit *nameBox(QWidget *parent, const char *name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

HltWindow::HltWindow(QWidget *parent) : MaintenanceWindow(hltSpec(), parent)
{
    // The group boxes are made before the fields. Qt stacks later siblings above earlier ones, so
    // the fields placed inside the frames stay visible and can be clicked.
    auto *hgroup = new QGroupBox(QStringLiteral("健保"), this);
    auto *lgroup = new QGroupBox(QStringLiteral("勞保"), this);
    auto *rgroup = new QGroupBox(QStringLiteral("勞退"), this);
    // place takes row, column, width and height. The three groups lie side by side within the
    // window width of 96: 1 + 30 = 31, 32 + 30 = 62 and 63 + 32 = 95. They start at row 13 and are
    // 7 high, ending at 20, just above the caption of the dependant lines at 20.3.
    place(hgroup, 13, 1, 30, 7);
    place(lgroup, 13, 32, 30, 7);
    place(rgroup, 13, 63, 32, 7);
    datadate = addField(QStringLiteral("處理日期"), QStringLiteral("datadate"), 5, 33, 30);
    datadate->props().penablecalendar = true;
    pmonth = addField(QStringLiteral("本期月份"), QStringLiteral("pmonth"), 5, 64, 26);
    salesno = addCode(QStringLiteral("員工代號"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 7, 1, 30);
    salesname = nameBox(this, "salesname");
    ui::setShownField(salesname, u"SALES", u"salesname");
    place(salesname, 7, 32, 24, 1.6);
    deptno = addCode(QStringLiteral("部　　門"), QStringLiteral("deptno"), QStringLiteral("seekdept"),
                     QStringLiteral("DEPT"), 9, 1, 30);
    deptname = nameBox(this, "deptname");
    ui::setShownField(deptname, u"DEPT", u"deptname");
    place(deptname, 9, 32, 24, 1.6);
    people1 = addField(QStringLiteral("扶養人數"), QStringLiteral("people1"), 11, 1, 22);
    people2 = addField(QStringLiteral("眷口人數"), QStringLiteral("people2"), 11, 24, 22);
    laboinsu = addField(QStringLiteral("勞保保額"), QStringLiteral("laboinsu"), 11, 47, 24);
    healinsu = addField(QStringLiteral("健保保額"), QStringLiteral("healinsu"), 11, 72, 23);
    // The company's share has the same caption for health and labour insurance. Only the column, 2
    // or 33, puts each field into its group, so moving a field or a group means moving the other
    // too.
    hcomcost = addField(QStringLiteral("公司負擔"), QStringLiteral("hcomcost"), 14.4, 2, 27);
    healp = addField(QStringLiteral("本人金額"), QStringLiteral("healp"), 16.2, 2, 27);
    lcomcost = addField(QStringLiteral("公司負擔"), QStringLiteral("lcomcost"), 14.4, 33, 27);
    labop = addField(QStringLiteral("勞工負擔"), QStringLiteral("labop"), 16.2, 33, 27);
    retlabm = addField(QStringLiteral("月提撥金"), QStringLiteral("retlabm"), 16.2, 64, 29);
    retlabself = addField(QStringLiteral("提撥金-自提"), QStringLiteral("retlabself"), 18, 64, 29);
    retlabself->setLabelWidth(cellX(11));
    // The check box stores 1 or 0 through a hidden box bound to oldmk.
    oldmkBox = addField(QStringLiteral("勞退舊制"), QStringLiteral("oldmk"), 11, 1, 10);
    // The hidden box lies on the same row and column as people1, so it would cover that field if
    // it were shown.
    oldmkBox->hide();
    oldmk = new ui::ChkBox(this);
    oldmk->setObjectName(QStringLiteral("oldmk"));
    oldmk->setText(QStringLiteral("勞退舊制"));
    place(oldmk, 14.4, 64, 14, 1.6);
    // From check box to field: a click writes 1 or 0 into the hidden box. The comparison avoids
    // writing a value that is already there.
    connect(oldmk, &QCheckBox::toggled, this, [this](bool on) {
        if (oldmkBox->value().trimmed() != (on ? QLatin1String("1") : QLatin1String("0")))
            oldmkBox->Text1->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // From field to check box: this runs when a record is shown as well as after a click. Blank
    // and zero clear the tick, and any other number sets it.
    connect(oldmkBox->Text1, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Without the blocker setChecked would fire toggled, and the handler above would write
        // back into the record just shown. A stored 2 shows as ticked and stays 2, and a blank
        // stays blank instead of becoming 0.
        const QSignalBlocker block(oldmk);
        oldmk->setChecked(!Decimal::fromString(t.trimmed()).isZero() && !t.trimmed().isEmpty());
    });
    // The check box is made by hand and not by addField, so it has to follow the entry mode here.
    // It starts disabled until a mode change allows entry.
    connect(this, &StdForms::modeChanged, this, [this] { oldmk->setEnabled(entryAllowed()); });
    oldmk->setEnabled(false);
    auto *caption = new ui::SLabel(QStringLiteral("健保眷屬明細"), this);
    place(caption, 20.3, 1, 20, 1.4);
    // The lines start at row 21.8 and are 11.5 high, ending at 33.3 within the window height of
    // 34.
    addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
              {QStringLiteral("famidno"), QStringLiteral("身份證字號")},
              {QStringLiteral("famp"), QStringLiteral("稱謂")},
              {QStringLiteral("famname"), QStringLiteral("眷屬姓名")},
              {QStringLiteral("famcost"), QStringLiteral("金額")},
              {QStringLiteral("hltnote"), QStringLiteral("說明")}},
             QStringLiteral("111111"), 21.8, 11.5);
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    // textChanged fires for typed text and also when another record fills the box, so the names
    // follow both.
    connect(salesno->Text1, &QLineEdit::textChanged, this, [this] { showNames(); });
    connect(deptno->Text1, &QLineEdit::textChanged, this, [this] { showNames(); });
    // editingFinished comes from the user leaving the box or pressing Enter, not from a record
    // being shown. Showing a record therefore never fills in a department.
    connect(salesno->Text1, &QLineEdit::editingFinished, this, [this] {
        if (!entryAllowed())
            return;
        const auto it = m_employees.constFind(salesno->value().trimmed());
        // The employee's own department is only a default. One that is already entered stays, and
        // an unknown employee number changes nothing here.
        if (it != m_employees.constEnd() && deptno->value().trimmed().isEmpty())
            deptno->setValue(it->second);
    });
    datadate->Text1->installEventFilter(this);
    pmonth->Text1->installEventFilter(this);
}

void HltWindow::dataOpened()
{
    // Both lists are read once, when the data opens, and later lookups use these copies. Keys are
    // stored trimmed because stored codes may carry trailing blanks, and each lookup trims its
    // code in the same way. If a query fails its hash stays empty and the names stay blank.
    db::Database &db = records()->database();
    if (const auto c = db.query(QStringLiteral("SELECT salesno, salesname, deptno FROM \"SALES\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_employees.insert(v[0].toString().trimmed(), {v[1].toString(), v[2].toString().trimmed()});
        }
    if (const auto c = db.query(QStringLiteral("SELECT deptno, deptname FROM \"DEPT\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            m_departments.insert(v[0].toString().trimmed(), v[1].toString());
        }
    // The line cursor is asked for through the function at each use, not kept as a pointer, so a
    // cursor replaced in the meantime is not held on to.
    xbrowse1->numberLinesOnEntry([this] { return entryAllowed(); }, 1, [this] { return records()->item(0); });
    fpointer1->browse = [this] { browseList(); };
    // A record shown before the hashes were filled has blank names, and its boxes will not signal
    // a change again, so the names are set once here.
    showNames();
}

void HltWindow::showNames()
{
    // For a code that is not in the hash, value returns an empty entry, so the name box is cleared
    // and does not keep the previous record's name.
    salesname->setText(m_employees.value(salesno->value().trimmed()).first);
    deptname->setText(m_departments.value(deptno->value().trimmed()));
}

bool HltWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Defaults are filled in only while entry is allowed, so clicking into a box while just
    // viewing does not alter the record shown.
    if (entryAllowed() && event->type() == QEvent::FocusIn) {
        if (watched == datadate->Text1 && datadate->value().trimmed().isEmpty())
            datadate->setValue(today());
        else if (watched == pmonth->Text1 && pmonth->value().trimmed().isEmpty())
            pmonth->setValue(currentMonthKey());
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

void HltWindow::afterAdd()
{
    // The defaults go into the record's cursor, not into the boxes. If the user clears one of them
    // later, eventFilter fills it again on the next visit to the box.
    db::Cursor *m = records()->main();
    m->setValue(u"datadate", today());
    m->setValue(u"pmonth", currentMonthKey());
}

bool HltWindow::checkSave()
{
    const QString no = salesno->value().trimmed();
    // A blank employee number passes this check. One that is typed must be in the list read when
    // the data opened, otherwise the save stops and the focus goes back to the number.
    if (!no.isEmpty() && !m_employees.contains(no)) {
        say(QStringLiteral("S無此員工代號資料"));
        salesno->setFocus();
        return false;
    }
    return true;
}

// Lines without an identity number go; the record's number, month and
// employee into every line; the lines numbered 1, 2, ... (a line typed
// without a number keeps its place).
void HltWindow::prepareSave()
{
    // The listed fields are copied from the main record so that each line carries the key of its
    // record. Without a line cursor there is nothing to prepare.
    if (db::Cursor *lines = records()->item(0))
        ui::prepareLines(*records()->main(), *lines, QStringLiteral("famidno"),
                         {QStringLiteral("tradeno"), QStringLiteral("pmonth"), QStringLiteral("salesno")});
}

// Every record with its department's and employee's names.
void HltWindow::browseList()
{
    db::Database &db = records()->database();
    const std::optional<db::TableDef> hlt = db.tableDef(u"HLT");
    // The column list must match the SELECT in order. The loop gives tradeno, salesno, pmonth,
    // datadate, deptno; inserting at 2 puts salesname after salesno, and deptname goes last, which
    // makes the seven columns of the query.
    QList<db::Column> cols;
    for (const char *f : {"tradeno", "salesno", "pmonth", "datadate", "deptno"})
        cols << hlt->fields[hlt->indexOf(QString::fromLatin1(f))];
    const db::Column name = gridColumn("salesname", db::FieldType::Character, 20, 0);
    const db::Column dname = gridColumn("deptname", db::FieldType::Character, 20, 0);
    cols.insert(2, name);
    cols << dname;
    // The left joins keep records whose employee or department no longer exists, and COALESCE
    // gives those an empty name instead of NULL.
    std::optional<db::Cursor> rows = db.query(
        QStringLiteral("SELECT h.tradeno, h.salesno, COALESCE(s.salesname, '') AS salesname, h.pmonth, h.datadate, h.deptno, "
                       "COALESCE(d.deptname, '') AS deptname FROM \"HLT\" h LEFT JOIN \"SALES\" s ON %1 "
                       "LEFT JOIN \"DEPT\" d ON %2 ORDER BY h.tradeno")
            .arg(db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("h.salesno")),
                 db.sameCode(QStringLiteral("d.deptno"), QStringLiteral("h.deptno"))),
        {}, cols);
    if (!rows) {
        say(QStringLiteral("W資料無法讀取:") + db.lastError());
        return;
    }
    // The list window finds the rows by alias, so they are moved into the session under a name
    // that no other cursor uses. rows must not be used after the move.
    const QString alias = db::uniqueTempName().toLower();
    rows->first();
    session()->add(std::move(*rows), alias);
    // The variable is blanked first so that a number left from an earlier pick is not taken for a
    // choice when the user closes the list without choosing.
    run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
    // openModal returns only when the list is closed, so the temporary cursor can be closed right
    // after it. The main cursor is then selected again, because the following steps work on the
    // record.
    ui::WindowRegistry::instance().openModal(QStringLiteral("lookhltbrs"), {alias}, fpointer1);
    session()->close(alias);
    session()->select(records()->mainAlias());
    const QString picked = run().value(u"cTradeno").toString();
    if (picked.trimmed().isEmpty())
        return;
    // The order matters: the main records are read again, the picked number is found among them,
    // and only then are the lines read, since they belong to the record that is current.
    if (records()->requeryMain()) {
        records()->findKey(picked.trimmed());
        records()->requeryItems();
    }
    refresh();
}

// ------------------------------------------------------------------ the small windows

namespace {

const QString kQueryCaption = QStringLiteral("健保費用管理查詢視窗");

// Shared by the picker seekhlt and the result list lookhlt, which differ only in the first
// caption. The field names must exist both in the view HLT_SV and among the names premiumHits
// selects.
QList<ui::GridColumn> listColumns(const QString &first)
{
    return {{QStringLiteral("tradeno"), first},
            {QStringLiteral("datadate"), QStringLiteral("處理日期")},
            {QStringLiteral("pmonth"), QStringLiteral("本期月份")},
            {QStringLiteral("salesno"), QStringLiteral("員工代號")},
            {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
            {QStringLiteral("hcomcost"), QStringLiteral("公司負擔")},
            {QStringLiteral("healp"), QStringLiteral("本人金額")}};
}

// The records dated in the range (and of one employee), by number.
std::optional<db::Cursor> premiumHits(db::Database &db, const ui::DatedCriteria &c)
{
    // The definition supplies the date and employee fields on which the conditions are built.
    // Without the table there is no result, just as after a failed query.
    const std::optional<db::TableDef> hlt = db.tableDef(u"HLT");
    if (!hlt)
        return std::nullopt;
    QStringList where;
    QVariantList p;
    // Conditions and parameters are collected together, so the placeholders in where and the
    // values in p must stay in the same order.
    ui::datedConditions(db, QStringLiteral("h"), hlt->fields[hlt->indexOf(u"datadate")], hlt->fields[hlt->indexOf(u"salesno")],
                        c.from, c.to, c.salesno, &where, &p);
    // Both texts go into a single arg call, which replaces %1 and %2 in one pass. With two chained
    // calls, a percent sign followed by a digit in the first text could be taken for a
    // placeholder.
    return db.query(QStringLiteral("SELECT h.tradeno, h.datadate, h.pmonth, h.salesno, COALESCE(s.salesname, '') AS salesname, "
                                   "h.hcomcost, h.healp FROM \"HLT\" h LEFT JOIN \"SALES\" s ON %1%2 "
                                   "ORDER BY h.tradeno")
                        .arg(db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("h.salesno")), ui::whereClause(where)),
                    p,
                    {gridColumn("tradeno", db::FieldType::Character, 10, 0), gridColumn("datadate", db::FieldType::Date, 8, 0),
                     gridColumn("pmonth", db::FieldType::Character, 8, 0), gridColumn("salesno", db::FieldType::Character, 10, 0),
                     gridColumn("salesname", db::FieldType::Character, 20, 0),
                     gridColumn("hcomcost", db::FieldType::Numeric, 9, 0), gridColumn("healp", db::FieldType::Numeric, 9, 0)});
}

// Describes the query window: a record number, a date range and an employee. premiumHits turns the
// last two into rows, which are passed on under the alias hlthits to lookhlt.
ui::DatedQuerySpec hltsfmtSpec()
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = QStringLiteral("hltsfmt");
    s.title = kQueryCaption;
    s.parts = {Part::Number, Part::Range, Part::EmployeeAndName};
    s.numberCaption = QStringLiteral("序        號");
    s.numberPicker = QStringLiteral("seekhlt");
    s.numberTable = QStringLiteral("HLT");
    s.numberTag = QStringLiteral("hltn");
    s.rangeCaption = QStringLiteral("查詢處理日期範圍");
    s.rangeCaptionBeside = true;
    s.from.name = QStringLiteral("getkey1");
    s.to.name = QStringLiteral("getkey2");
    s.reopensOnEntry = true;
    s.rows = premiumHits;
    s.rowsAlias = QStringLiteral("hlthits");
    s.lookWindow = QStringLiteral("lookhlt");
    return s;
}

// Adds to the general dated query only what happens when a record number has been entered.
class HltsfmtWindow : public ui::DatedQueryWindow {
public:
    HltsfmtWindow() : DatedQueryWindow(hltsfmtSpec()) {}

    // Leaving a number: the record's employee and date, the criteria closed.
    void numberLeft() override
    {
        // A blank number returns early and leaves the other criteria open, so the user can still
        // search by date or employee.
        const QString no = number->value().trimmed();
        if (no.isEmpty() || !session())
            return;
        const auto c = session()->database().query(QStringLiteral("SELECT salesno, datadate FROM \"HLT\" WHERE tradeno = ?"), {no},
                                                   {gridColumn("salesno", db::FieldType::Character, 10, 0),
                                                    gridColumn("datadate", db::FieldType::Date, 8, 0)});
        // A failed query and an unknown number are treated alike: employee and both dates are
        // emptied.
        const bool found = c && c->rowCount();
        employee->setValue(found ? c->value(0).toString() : QString());
        // Both ends of the range get the record's own date, which narrows the range to that single
        // day.
        fromBox->setValue(found ? c->value(1) : QVariant());
        toBox->setValue(found ? c->value(1) : QVariant());
        setCriteriaEnabled(false);
    }
};

ui::SelectionSpec seekhltSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekhlt");
    s.captionZh = kQueryCaption;
    s.captionEn = kQueryCaption;
    s.view = QStringLiteral("HLT_SV");
    s.columns = listColumns(QStringLiteral("序        號"));
    s.width = 90;
    return s;
}

} // namespace

void registerMonthlyWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The factory makes a new window for each opening, so settings read in a constructor, such as
    // the number prefix of hlt, are fresh each time.
    reg.registerWindow(QStringLiteral("hltfam"), [](const ui::OpenRequest &) { return new HltfamWindow; });
    reg.registerWindow(QStringLiteral("hlt"), [](const ui::OpenRequest &) { return new HltWindow; });
    ui::registerInCallerSession(QStringLiteral("hltsfmt"), [] { return new HltsfmtWindow; });
    ui::registerPicker(seekhltSpec());
    // cTradeno is also the result variable of lookhltbrs below and is read by browseList, so the
    // name has to be changed in all these places together.
    ui::registerLookup({.name = QStringLiteral("lookhlt"),
                        .title = kQueryCaption,
                        .columns = listColumns(QStringLiteral("序    號")),
                        .resultVariable = QStringLiteral("cTradeno")});
    ui::registerSortedBrowse(QStringLiteral("lookhltbrs"), QStringLiteral("hlt_v"),
                             {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                              {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                              {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
                              {QStringLiteral("pmonth"), QStringLiteral("本期月份")},
                              {QStringLiteral("datadate"), QStringLiteral("處理日期")},
                              {QStringLiteral("deptno"), QStringLiteral("部門")},
                              {QStringLiteral("deptname"), QStringLiteral("部門名稱")}},
                             {0, 1, 2, 3, 4}, QStringLiteral("cTradeno"), QStringLiteral("勞健保費及勞退資料瀏覽"));
    ui::registerAdjust({.name = QStringLiteral("scr_hlt"), .title = QStringLiteral("調整劃面"), .screens = 2});
}

} // namespace qevra::insurance
