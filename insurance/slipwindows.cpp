/*
 * Puts the enrolment and withdrawal slips on screen with one window class that a SlipKind value
 * switches between two forms, plus their query, picker, browse and print windows. The windows find
 * each other by names built from slipName, so a name used in a spec must match the one registered
 * at the end. An edit runs through the grid handlers to saveSlip, which draws the number, moves
 * the employees' dates and stores the records in one transaction. A print passes the number
 * through the public variable cTradeno to SlipPrintWindow, whose slipPrintPlan turns the rows of
 * SlipRules into a report run.
 */
#include "insurance/slipwindows.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "insurance/gradeprints.h"
#include "insurance/selectwindow.h"
#include "output/reportwindow.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/keyeditor.h"
#include "ui/checkdelegate.h"
#include "ui/fit.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's init function where
// it is used; inside qevra::insurance the linker would look for a function that does not exist.
static void initSlipResources() { Q_INIT_RESOURCE(insurance); }

namespace qevra::insurance {

namespace {
QDate today() { return run().workDate(); }
// Gives msgbox the same text for both languages; checkSave passes a Chinese and an English one
// instead.
int say(const QString &text) { return msgbox(text, text); }
bool in(SlipKind k) { return k == SlipKind::In; }
// The stem of the window names: riskin gives seekriskin, riskinsfmt, lookriskinbrs, priskin and
// the layout rpriskin.
QString slipName(SlipKind k) { return in(k) ? QStringLiteral("riskin") : QStringLiteral("riskout"); }
QString numberCaption(SlipKind k) { return in(k) ? QStringLiteral("轉入單號") : QStringLiteral("轉出單號"); }
// A blank mark falls back to "0", so a number drawn then is 0 followed by the five digits of the
// counter.
QString prefix()
{
    const QString p = get2mark(178, 1).trimmed();
    return p.isEmpty() ? QStringLiteral("0") : p;
}
// Drawing numbers is the default: a mark that is blank or holds something other than "1" counts as
// serial.
bool serial() { return get2mark(179, 1) != QLatin1String("1"); }

// Takes the kind as a parameter because it runs for the base class's constructor, before m_kind
// has a value.
ui::MaintenanceSpec slipSpec(SlipKind k)
{
    const QString n = slipName(k);
    ui::MaintenanceSpec s;
    s.name = n;
    s.titleZh = in(k) ? QStringLiteral("勞健保轉入單管理系統") : QStringLiteral("勞健保轉出單管理系統");
    s.titleEn = s.titleZh;
    // The single line view named here is what the rest of the window reaches as
    // records()->item(0).
    s.records = {n + QStringLiteral("_v"), QStringLiteral("tradeno"), {in(k) ? QStringLiteral("riitem_v") : QStringLiteral("roitem_v")},
                 true, true, {}};
    s.keyCaption = numberCaption(k);
    s.keyPicker = QStringLiteral("seek") + n;
    s.keyTable = in(k) ? QStringLiteral("RISKIN") : QStringLiteral("RISKOUT");
    s.keyOrder = n + u'n';
    s.browseWindow = QStringLiteral("look") + n + QStringLiteral("brs");
    s.queryWindow = n + QStringLiteral("sfmt");
    s.printWindow = u'p' + n;
    s.width = 120;
    s.height = 30;
    return s;
}
} // namespace

SlipWindow::SlipWindow(SlipKind kind, QWidget *parent) : MaintenanceWindow(slipSpec(kind), parent), m_kind(kind)
{
    datadate = addField(QStringLiteral("申報日期"), QStringLiteral("datadate"), 5, 40, 30);
    datadate->props().penablecalendar = true;
    ridno = addField(in(kind) ? QStringLiteral("勞工保險證號") : QStringLiteral("勞保保險證號"), QStringLiteral("ridno"), 7, 1, 38);
    hidno = addField(QStringLiteral("健保投保代號"), QStringLiteral("hidno"), 7, 40, 38);
    idno = addField(QStringLiteral("統一編號"), QStringLiteral("idno"), 9, 1, 28);
    hcontrol = addField(QStringLiteral("健保轄區"), QStringLiteral("hcontrol"), 9, 40, 38);
    for (ui::GetKey *g : {ridno, hidno, idno, hcontrol})
        g->setLabelWidth(cellX(12));
    // The order of the columns is a contract with dataOpened, which addresses cells by number. A
    // column inserted or moved here shifts the check boxes, the employee editor and the dependant
    // fill there. The string of ones has one character for each column.
    if (in(kind))
        addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
                  {QStringLiteral("schk"), QStringLiteral("本人")},
                  {QStringLiteral("hchk"), QStringLiteral("眷屬")},
                  {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                  {QStringLiteral("ramount"), QStringLiteral("投保金額")},
                  {QStringLiteral("famname"), QStringLiteral("眷屬名稱")},
                  {QStringLiteral("famp"), QStringLiteral("稱謂代號")},
                  {QStringLiteral("famidno"), QStringLiteral("身份證號")},
                  {QStringLiteral("fambdate"), QStringLiteral("出生年月")},
                  {QStringLiteral("rinwhy"), QStringLiteral("原   因")},
                  {QStringLiteral("ridate"), QStringLiteral("日期")},
                  {QStringLiteral("insubdate"), QStringLiteral("加保日期")},
                  {QStringLiteral("famdisno"), QStringLiteral("福利扣抵")}},
                 QStringLiteral("1111111111111"), 11.5, 15);
    else
        addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
                  {QStringLiteral("schk"), QStringLiteral("本人")},
                  {QStringLiteral("hchk"), QStringLiteral("眷屬")},
                  {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                  {QStringLiteral("famname"), QStringLiteral("眷屬名稱")},
                  {QStringLiteral("famidno"), QStringLiteral("身份證號")},
                  {QStringLiteral("rowhy"), QStringLiteral("原因")},
                  {QStringLiteral("rmark"), QStringLiteral("退保")},
                  {QStringLiteral("omark"), QStringLiteral("轉出")},
                  {QStringLiteral("rodate"), QStringLiteral("發生日期")}},
                 QStringLiteral("1111111111"), 11.5, 15);
    // Display only: the box belongs to no column of the slip, lineMoved fills it, and without
    // focus the Tab key passes over it.
    salesname = new QLineEdit(this);
    salesname->setObjectName(QStringLiteral("salesname"));
    ui::setShownField(salesname, u"SALES", u"salesname");
    salesname->setReadOnly(true);
    salesname->setFocusPolicy(Qt::NoFocus);
    salesname->setPlaceholderText(QStringLiteral("員工名稱"));
    place(salesname, 27, 1, 30, 1.6);
    // The save of the slip replaces the class save: the employees' dates go
    // into the same transaction.
    disconnect(cmdmenu1->savebtn, &QPushButton::clicked, cmdmenu1, nullptr);
    // The disconnect above cuts only the links received by cmdmenu1 itself; were they left, one
    // click would run both saves.
    connect(cmdmenu1->savebtn, &QPushButton::clicked, this, &SlipWindow::saveSlip);
    // The filter goes on the inner Text1 because that is the widget the keyboard focus reaches;
    // eventFilter compares against the same pointer.
    datadate->Text1->installEventFilter(this);
}

// Reads the dependants and the employee names into memory, so that the grid handlers answer
// without a query. Rows changed in the database later are not seen until this runs again. A failed
// read does not stop the slip: the names or dependants it would have added are just not found.
void SlipWindow::dataOpened()
{
    db::Database &db = records()->database();
    if (in(m_kind))
        if (auto d = SlipRules::readDependants(db))
            m_dependants = std::move(*d);
    if (const auto c = db.query(QStringLiteral("SELECT salesno, salesname FROM \"SALES\"")))
        for (int i = 0; i < c->rowCount(); ++i) {
            const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
            // The key is trimmed because lineMoved looks up a trimmed number; padding on either
            // side would otherwise miss.
            m_names.insert(v[0].toString().trimmed(), v[1].toString());
        }
    // The employee cell: the picker seeksales, a number not in SALES refused.
    xbrowse1->setCellEditor(4, ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"), QStringLiteral("salesno")));
    // Qt counts delegate columns from 0, while setCellEditor above and the cell signals below
    // count from 1. So 1 and 2 are schk and hchk, and the employee cell, 4 above, would be 3 here.
    for (int column : {1, 2})
        xbrowse1->Grid1->setItemDelegateForColumn(column, new ui::CheckDelegate(xbrowse1->Grid1, ui::CheckDelegate::nonZero));
    // On the withdrawal grid 7 and 8, again from 0, are rmark and omark.
    if (!in(m_kind))
        for (int column : {7, 8})
            xbrowse1->Grid1->setItemDelegateForColumn(column, new ui::CheckDelegate(xbrowse1->Grid1, ui::CheckDelegate::nonZero));
    // The employee's name follows the cell in viewing too, so lineMoved comes before the test of
    // entryAllowed; what follows that test writes to the line.
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int, int column) {
        db::Cursor *lines = records()->item(0);
        lineMoved();
        if (!entryAllowed() || !lines || lines->eof())
            return;
        if (column == 1 && Decimal::fromVariant(lines->value(u"line_no")).isZero()) {
            // Entering line_no on an unnumbered line proposes its place: position 2 gives 3. A
            // number already there stays, and prepareLines numbers the lines afresh for the save.
            lines->setValue(u"line_no", lines->position() + 1);
            xbrowse1->refresh();
        } else if (in(m_kind) && column == 7 && SlipRules::fillDependant(*lines, m_dependants)) {
            xbrowse1->refresh();
        }
    });
    // Column 6 is famname, so the dependant is filled as soon as the name is left. The handler
    // above does the same on entering column 7, famp, which also covers a cell reached by another
    // way. The grid is redrawn only on a hit, since a miss changes nothing.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int, int column) {
        db::Cursor *lines = records()->item(0);
        if (in(m_kind) && entryAllowed() && lines && !lines->eof() && column == 6
            && SlipRules::fillDependant(*lines, m_dependants))
            xbrowse1->refresh();
    });
}

void SlipWindow::lineMoved()
{
    // Without records, without lines or past the last line the box is emptied, so the previous
    // employee's name does not linger. A number missing from m_names gives an empty text as well.
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    salesname->setText(lines && !lines->eof() ? m_names.value(lines->text(u"salesno").trimmed()) : QString());
}

bool SlipWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only an empty date is filled, and only during entry, so a stored or typed date survives the
    // focus. The event still goes on to the base class, or the box would not take the focus
    // properly.
    if (watched == datadate->Text1 && event->type() == QEvent::FocusIn && entryAllowed()
        && datadate->value().trimmed().isEmpty())
        datadate->setValue(today());
    return MaintenanceWindow::eventFilter(watched, event);
}

// The enrolment slip shows the next number of the counter, nothing taken;
// with serial numbers the number box stays closed.
void SlipWindow::afterAdd()
{
    m_proposed.clear();
    // A withdrawal number is typed by the user, so nothing is proposed for it.
    if (!in(m_kind))
        return;
    // Two windows adding at once can show the same number. With serial numbers the one shown is
    // only a preview: saveSlip draws the final one, which may differ.
    if (const auto next = db::getbotno(records()->database(), u"SEQNO", u"riskinseqno", prefix(), u"0")) {
        m_proposed = *next;
        records()->main()->setValue(u"tradeno", m_proposed);
    }
    // Loads the boxes from the record, so it has to follow the setValue above for the number to
    // appear.
    binder()->load();
    if (serial())
        fgetkey1->setEnabled(false);
}

// The withdrawal print starts at the slip shown; the enrolment print empty.
void SlipWindow::print()
{
    // Padded to 10 characters, the width of tradeno: A12 gets seven blanks. SlipPrintWindow trims
    // it again before showing it.
    if (!in(m_kind))
        run().setPublic(QStringLiteral("cTradeno"), records()->currentKey().leftJustified(10, u' '));
    ui::WindowRegistry::instance().openModal(spec().printWindow, {}, cmdmenu1);
    // The print window works in this window's session, so the slip's main alias is selected again
    // before the refresh.
    session()->select(records()->mainAlias());
    refresh();
}

// A typed number may not be blank (a serial enrolment slip draws its own).
bool SlipWindow::checkSave()
{
    // A pcondflag of 1 means adding, as in saveSlip. A changed enrolment slip draws no number and
    // so still goes through the test below.
    if (in(m_kind) && pcondflag() == 1 && serial())
        return true;
    if (!records()->main()->text(u"tradeno").trimmed().isEmpty())
        return true;
    const QString caption = numberCaption(m_kind);
    msgbox(QStringLiteral("S%1無法為空白,故不可存檔").arg(caption),
           QStringLiteral("SThe %1 is empty, the slip cannot be saved")
               .arg(in(m_kind) ? QStringLiteral("enrolment number") : QStringLiteral("withdrawal number")));
    fgetkey1->Text1->setFocus();
    return false;
}

void SlipWindow::prepareSave()
{
    // On a new serial slip the number stamped here is not the final one, so saveSlip calls
    // prepareLines again after the draw.
    if (db::Cursor *lines = records()->item(0))
        SlipRules::prepareLines(m_kind, *records()->main(), *lines);
}

// Checks come first, while nothing is written yet; from transaction() on, each way out must end
// with a commit or a rollback. Inside it the order is number, lines, employees' dates, records,
// because each step uses what the one before has set.
void SlipWindow::saveSlip()
{
    if (!ui::KeyLine::runPendingChecks(this))
        return;
    // Undoes the closing done by afterAdd, so the number box is open from here on however the save
    // ends.
    fgetkey1->setEnabled(true);
    // Kept from before the save, because the end of the method still has to choose between a new
    // slip and further editing.
    const bool adding = pcondflag() == 1;
    // Only enrolment numbers are put in capitals, ab12 becoming AB12; a withdrawal number stays as
    // typed.
    if (in(m_kind))
        fgetkey1->setValue(fgetkey1->value().toUpper());
    if (!readyToSave())
        return;
    db::Database &db = records()->database();
    db::Cursor *main = records()->main();
    db::Cursor *lines = records()->item(0);
    // No transaction has begun on this path, so there is nothing to roll back.
    if (!db.transaction()) {
        say(QStringLiteral("S存檔不成功!請檢查及重新輸入!(000)"));
        return;
    }
    if (in(m_kind) && adding && serial()) {
        // Drawn inside the save; a number some slip already has is passed over.
        const std::optional<QString> n = SlipRules::drawNumber(db, prefix());
        // Without a number the save ends here, and the rollback takes back whatever the draw has
        // written.
        if (!n) {
            db.rollback();
            say(QStringLiteral("S存檔不成功!請檢查及重新輸入!(000)"));
            return;
        }
        main->setValue(u"tradeno", *n);
        fgetkey1->setValue(*n);
        // prepareLines copies the number from the header, so it must run after the setValue above.
        // Otherwise the lines could be stored under the number afterAdd showed instead of their
        // slip's.
        if (lines)
            SlipRules::prepareLines(m_kind, *main, *lines);
    }
    // A slip without a line cursor has no dates to move and counts as a success.
    const bool employees = !lines || SlipRules::moveDates(db, m_kind, SlipRules::employeeDates(m_kind, *lines));
    const QString r = records()->save();
    // Three digits, 1 for success: the first two come from the reply of records()->save(), the
    // third from the employees' dates. A reply of "10" with the dates written gives "101". A
    // missing or different character counts as 0, so an empty reply gives "001".
    const QString result = QString(r.left(1) == QLatin1String("1") ? u'1' : u'0') + (r.mid(1, 1) == QLatin1String("1") ? u'1' : u'0') + (employees ? u'1' : u'0');
    // The commit is tried only after "111". If it fails, the message shows (000), since the digits
    // themselves would report success.
    if (result != QLatin1String("111") || !db.commit()) {
        if (result != QLatin1String("111"))
            db.rollback();   // a failed commit has rolled back already
        if (records()->lastFailure() == ui::SaveFailure::KeyExists)
            say(QStringLiteral("S此編號已存在檔內"));
        else
            say(QStringLiteral("S存檔不成功!請檢查及重新輸入!(") + (result == QLatin1String("111") ? QStringLiteral("000") : result) + u')');
        // The stored slips as they are: the last one with its lines.
        records()->revert();
        if (records()->requeryMain()) {
            // The lines belong to the current slip, so the move to the last one must come before
            // requeryItems.
            main->last();
            records()->requeryItems();
        }
        cmdmenu1->backToViewing();
        return;
    }
    // Read again after the commit, so the grid shows the lines as stored.
    records()->requeryItems();
    // With mark 113 set to "1" the question is not asked and the window goes back to viewing.
    // Otherwise Yes opens another new slip after adding, or the same slip for editing after a
    // change.
    if (getmark(113, 1) != QLatin1String("1") && say(QStringLiteral("Y存檔完畢!是否繼續")) == button::Yes) {
        refresh();
        if (adding)
            cmdmenu1->newClick();
        else
            cmdmenu1->editClick();
        return;
    }
    cmdmenu1->backToViewing();
}

// ------------------------------------------------------------------ small windows

namespace {

// The slips dated in the range, by number.
std::optional<db::Cursor> slipHits(db::Database &db, SlipKind k, const ui::DatedCriteria &c)
{
    const QString table = in(k) ? QStringLiteral("RISKIN") : QStringLiteral("RISKOUT");
    const auto def = db.tableDef(table);
    // nullopt stands for a failed read, unlike a cursor without rows, which means no slip matches.
    if (!def)
        return std::nullopt;
    // One date column serves as both ends of the range, so it is passed twice to datedConditions.
    const db::Column date = def->fields[def->indexOf(u"datadate")];
    QStringList where;
    QVariantList p;
    ui::datedConditions(db, QStringLiteral("a"), date, date, c.from, c.to, QString(), &where, &p);
    // The second placeholder follows the alias directly, so the condition text has to bring its
    // own leading blank. The values in p are bound in the order in which datedConditions added
    // them.
    return db.query(QStringLiteral("SELECT a.tradeno, a.datadate FROM %1 a%2 ORDER BY a.tradeno")
                        .arg(db::Database::quote(table), ui::whereClause(where)),
                    p, {gridColumn("tradeno", db::FieldType::Character, 10, 0), gridColumn("datadate", db::FieldType::Date, 8, 0)});
}

ui::DatedQuerySpec slipQuerySpec(SlipKind k)
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = slipName(k) + QStringLiteral("sfmt");
    s.title = in(k) ? QStringLiteral("勞健保轉入資料查詢處理") : QStringLiteral("勞健保轉出資料查詢處理");
    s.parts = {Part::Number, Part::Range};
    s.numberCaption = numberCaption(k);
    s.numberPicker = QStringLiteral("seek") + slipName(k);
    s.numberTable = in(k) ? QStringLiteral("RISKIN") : QStringLiteral("RISKOUT");
    s.numberTag = slipName(k) + u'n';
    s.rangeCaption = QStringLiteral("查詢申報日期範圍");
    s.rangeCaptionBeside = true;
    s.from.name = QStringLiteral("getkey1");
    s.to.name = QStringLiteral("getkey2");
    s.reopensOnEntry = true;
    // The kind is captured by value because the function is called long after slipQuerySpec has
    // returned.
    s.rows = [k](db::Database &db, const ui::DatedCriteria &c) { return slipHits(db, k, c); };
    s.rowsAlias = slipName(k) + QStringLiteral("hits");
    // Must equal the name given to registerLookup below, or the hits have no window to appear in.
    s.lookWindow = QStringLiteral("look") + slipName(k);
    return s;
}

// The spec supplies the whole window; the class adds only the link between number and range.
// Emptying the number opens the dates again.
class SlipQueryWindow : public ui::DatedQueryWindow {
public:
    explicit SlipQueryWindow(SlipKind k) : DatedQueryWindow(slipQuerySpec(k)) {}
    // A typed number closes the dates.
    void numberLeft() override { setCriteriaEnabled(number->value().trimmed().isEmpty()); }
};

class SlipPrintWindow : public output::ReportWindow {
public:
    SlipPrintWindow(SlipKind k, ui::StdForms *caller)
        : ReportWindow(u'p' + slipName(k), in(k) ? QStringLiteral("勞健保轉入單列印") : QStringLiteral("勞健保轉出資料列印"),
                       gradePrintDriver()()),
          m_kind(k)
    {
        // registerSlipWindows does this too; here it covers a print window created without that
        // registration.
        initSlipResources();
        takeCaller(caller);   // the slip window's data and rights
        addInputs({output::ReportInput::keyBox(QStringLiteral("tradeno"), numberCaption(k),
                                               in(k) ? QStringLiteral("RISKIN") : QStringLiteral("RISKOUT"),
                                               QStringLiteral("tradeno"), QStringLiteral("seek") + slipName(k))});
        // The same name is built in slipPrintPlan and for the adjust window, and the three have to
        // agree.
        chooseLayout = [k](const output::ReportSelection &) { return QStringLiteral("rp") + slipName(k); };
        setBuilder([this](const output::ReportSelection &s) { return plan(s); });
    }
    output::ReportPlan plan(const output::ReportSelection &s) const
    {
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("S無資料"));
        return slipPrintPlan(data->database(), m_kind, s.text(QStringLiteral("tradeno")));
    }

protected:
    void Load() override { qevra::run().Init(2); }
    void initWindowSet(const OpenArgs &args) override
    {
        // The base class goes first, so that the value set below is not overwritten by its own
        // setup.
        ReportWindow::initWindowSet(args);
        if (auto *box = qobject_cast<QLineEdit *>(input(QStringLiteral("tradeno"))))
            box->setText(in(m_kind) ? QString() : qevra::run().value(u"cTradeno").toString().trimmed());
    }

private:
    SlipKind m_kind;
};

} // namespace

// Tells two empty outcomes apart: a null row list is a failed read, reported here and followed by
// a plan without a message, while a list with no rows carries the message that the number has no
// data.
output::ReportPlan slipPrintPlan(db::Database &db, SlipKind kind, const QString &tradeno)
{
    QString err;
    auto rows = SlipRules::printRows(db, kind, tradeno, &err);
    if (!rows) {
        ui::reportReadFailure(err);
        return output::ReportPlan::none({}, {});
    }
    // The text names the withdrawal number because printRows promises an empty list for that kind
    // only; enrolment rows are padded. The test also guards the read of row 0 below.
    if (rows->rowCount() == 0)
        return output::ReportPlan::none(QStringLiteral("s無此轉出單號資料"), QStringLiteral("s無此轉出單號資料"));
    output::ReportRun r;
    r.layout = QStringLiteral("rp") + slipName(kind);
    r.rows = rows;
    r.values.insert(QStringLiteral("nTotpage"), -1);
    // Builds the value's name from the field's: ridno becomes cRidno. Row 0 is enough, since the
    // slip's fields are repeated on its lines and the blank padding comes after them.
    for (const char *f : {"ridno", "hidno", "idno", "hcontrol"})
        r.values.insert(QStringLiteral("c") + QChar(QLatin1Char(f[0])).toUpper() + QString::fromLatin1(f + 1),
                        rows->value(0, QString::fromLatin1(f)));
    r.values.insert(QStringLiteral("cTradeno"), tradeno.trimmed());
    return output::ReportPlan::of({r});
}

namespace {

ui::SelectionSpec pickerSpec(SlipKind k)
{
    ui::SelectionSpec s;
    // slipSpec, slipQuerySpec and the print's number box open the picker under this name.
    s.name = QStringLiteral("seek") + slipName(k);
    s.captionZh = in(k) ? QStringLiteral("勞健保轉入資料選擇視窗") : QStringLiteral("勞健保轉出資料選擇視窗");
    s.captionEn = s.captionZh;
    s.view = in(k) ? QStringLiteral("RISKIN_SV") : QStringLiteral("RISKOUT_SV");
    s.columns = {{QStringLiteral("tradeno"), numberCaption(k)}, {QStringLiteral("datadate"), QStringLiteral("申報日期")}};
    s.width = 40;
    return s;
}

} // namespace

// Has to run before one of these windows is opened by name, since the specs hold only names, not
// the windows themselves.
void registerSlipWindows()
{
    initSlipResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (SlipKind k : {SlipKind::In, SlipKind::Out}) {
        const QString n = slipName(k);
        const QString browseCaption = in(k) ? QStringLiteral("勞健保轉入資料瀏覽") : QStringLiteral("勞健保轉出資料瀏覽");
        // The lambdas copy k; they run when a window is opened, long after the loop variable is
        // gone.
        reg.registerWindow(n, [k](const ui::OpenRequest &) { return new SlipWindow(k); });
        ui::registerInCallerSession(n + QStringLiteral("sfmt"), [k] { return new SlipQueryWindow(k); });
        ui::registerPicker(pickerSpec(k));
        ui::registerLookup({.name = QStringLiteral("look") + n,
                            .title = browseCaption,
                            .columns = {{QStringLiteral("tradeno"), numberCaption(k)},
                                        {QStringLiteral("datadate"), QStringLiteral("申報日期")}},
                            .resultVariable = QStringLiteral("cTradeno")});
        // The list 0 to 5 refers to the six columns by position and must be kept in step with
        // them.
        ui::registerSortedBrowse(QStringLiteral("look") + n + QStringLiteral("brs"), n + QStringLiteral("_v"),
                                 {{QStringLiteral("tradeno"), numberCaption(k)},
                                  {QStringLiteral("datadate"), QStringLiteral("申報日期")},
                                  {QStringLiteral("ridno"), QStringLiteral("勞工保險證號")},
                                  {QStringLiteral("hidno"), QStringLiteral("健保投保代號")},
                                  {QStringLiteral("idno"), QStringLiteral("統一編號")},
                                  {QStringLiteral("hcontrol"), QStringLiteral("健保轄區")}},
                                 {0, 1, 2, 3, 4, 5}, QStringLiteral("cTradeno"), browseCaption);
        // The caller is handed on because the print window takes its data session from it; without
        // a session, plan answers that there is no data.
        reg.registerWindow(u'p' + n, [k](const ui::OpenRequest &r) -> ui::StdForms * {
            return new SlipPrintWindow(k, r.callerForm());
        });
        ui::registerAdjust({.name = QStringLiteral("scr_") + n, .screens = 2});
        // Ties the adjust window to the print by both names, the report priskin and the layout
        // rpriskin for enrolment.
        ui::registerAdjust({.name = QStringLiteral("scr_p") + n, .report = u'p' + n, .layout = QStringLiteral("rp") + n});
    }
}

} // namespace qevra::insurance
