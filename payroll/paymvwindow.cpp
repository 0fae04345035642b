/*
 * Edits salary adjustment orders: a header that sets an employee's old values beside the new ones,
 * and item lines with old and new amounts. The record lives in the main cursor. Bound boxes reach
 * it through the binder, while the salary type group, the pension mark and the two code lists are
 * moved by loadChoices and storeChoices. Code that writes the cursor directly therefore stores the
 * boxes first and reloads or refreshes afterwards. A new order starts in afterAdd, is filled by
 * employeeChosen and is written by saveOrder, which checkSave calls. The query form, result list
 * and number picker are opened by their registered names.
 */
#include "payroll/paymvwindow.h"

#include "payroll/formparts.h"
#include "payroll/reportadjust.h"
#include "personnel/payrules.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "insurance/gradelookup.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "personnel/tableread.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/checkdelegate.h"
#include "ui/codelist.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyeditor.h"
#include "ui/lookupbox.h"
#include "ui/modalrows.h"
#include "ui/textdelegate.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qevra::payroll {

using personnel::tableread::rtrim;

namespace {

// The main view is keyed by tradeno, and paymvi_v supplies the lines that the rest of the code
// reaches as records()->item(0). The window names given here must match those registered in
// registerPaymvWindows.
ui::MaintenanceSpec paymvSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("paymv");
    s.titleZh = QStringLiteral("員工薪資調整");
    s.titleEn = QStringLiteral("Salary adjustments");
    s.width = 124;
    s.height = 42;
    s.records = {QStringLiteral("paymv_v"), QStringLiteral("tradeno"), {QStringLiteral("paymvi_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("序        號:");
    s.keyPicker = QStringLiteral("seekpaymv");
    s.keyTable = QStringLiteral("PAYMV");
    s.keyOrder = QStringLiteral("paymvn");
    s.browseWindow = QStringLiteral("lookpaymvbrs");
    s.queryWindow = QStringLiteral("paymvfmt");
    s.labelWidth = 10;
    return s;
}

// Wraps a Decimal for setValue, so amounts travel to the cursor as Decimal and not as floating
// point.
QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
Decimal dec(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }

// The type code is read as a whole number and turned into its name. A code without a name gives
// back keep, so the caller can show the raw code instead of a blank.
QString salaryTypeText(const QVariant &v, const QString &keep)
{
    const QString name = personnel::salaryTypeName(int(Decimal::fromVariant(v).toLongLong()));
    return name.isEmpty() ? keep : name;
}

// Row pitch of both columns, in the same cell units as the positions. The seventh row of the right
// column lands at 12.8 + 6 × 1.8 = 23.6, above the lines at 25.5.
constexpr double kRow = 1.8;

} // namespace

// Lays out one row: a captioned old box that cannot be typed in or focused and, if a new field is
// named, an entry box to its right. With left 61 and width 14 the label takes 12 cells, so the new
// box starts at 61 + 12 + 14 + 2 = 89.
ui::GetKey *PaymvWindow::pair(const QString &caption, const QString &oldField, const QString &newField, double top,
                              double left, int width)
{
    const int label = left > 1 ? 12 : 10;
    ui::GetKey *o = addField(caption, oldField, top, left, label + width + 1);
    o->Label1->setFixedWidth(cellX(label));
    o->Text1->setReadOnly(true);
    o->Text1->setFocusPolicy(Qt::NoFocus);
    ui::GetKey *n = nullptr;
    if (!newField.isEmpty()) {
        n = addField(QString(), newField, top, left + label + width + 2, width + 1);
        n->Label1->hide();
        n->Label1->setFixedWidth(0);
    }
    // The row is filed under its new field, or under the old one when there is no new box. Lookups
    // through oldBox and newBox depend on this choice of key.
    m_pairs.insert(newField.isEmpty() ? oldField : newField, {o, n});
    return o;
}

// Like pair, but the new value is entered in a lookup box with a picker. The position repeats the
// arithmetic of pair, so a change of spacing has to be made in both, and in codeList too.
void PaymvWindow::codePair(const QString &caption, const QString &oldField, const QString &newField,
                           const QString &picker, const QString &table, const QString &key, const QString &order,
                           double top, double left)
{
    constexpr int label = 12, width = 14;
    pair(caption, oldField, QString(), top, left, width);
    ui::FGetKey *n = addCode(QString(), newField, picker, table, top, left + label + width + 2, width + 1);
    n->Label1->hide();
    n->Label1->setFixedWidth(0);
    n->props().pshowkey = key;
    n->props().pshoworder = order;
    // pair filed the old box under oldField, because it got no new field. It is filed again under
    // newField so that oldBox finds it by either name. The second half stays null: the lookup box
    // is kept in m_codes, and newBox gives null for such a field.
    m_pairs.insert(newField, {m_pairs.value(oldField).first, nullptr});
    m_codes.insert(newField, n);
}

// Writes the name belonging to a department code into the record, in the two entry modes 1 and 3.
void PaymvWindow::showDepartment(const QString &codeField, const QString &nameField)
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof() || (pcondflag() != 1 && pcondflag() != 3))
        return;
    // Text still in the boxes has to reach the cursor before the load below, which would otherwise
    // overwrite it with the older record values.
    binder()->store();
    QString name;
    if (auto d = records()->database().selectTable(u"DEPT", u"deptn", {{QStringLiteral("deptno"), QStringLiteral("="), rtrim(m->text(codeField))}});
        d && d->rowCount() > 0) {
        d->first();
        name = rtrim(d->text(u"deptname"));
    }
    // An unknown code writes an empty name, so the name of the previous department does not stay
    // beside the new code.
    m->setValue(nameField, name);
    binder()->load();
}

// A field name that was not laid out gives null here, as does a row without a second box in
// newBox. Callers use the result unchecked, so renaming a field means changing its lookups as
// well.
ui::GetKey *PaymvWindow::oldBox(const QString &f) const { return m_pairs.value(f).first; }
ui::GetKey *PaymvWindow::newBox(const QString &f) const { return m_pairs.value(f).second; }

// Builds the boxes first, then hides those that settings or rights rule out, and connects the
// handlers last. The lists get their entries later, in dataOpened, when the database can be read.
PaymvWindow::PaymvWindow(QWidget *parent) : MaintenanceWindow(paymvSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    salesno = addCode(QStringLiteral("員工代號:"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 5, 42, 30);
    salesname = addField(QStringLiteral("中文姓名"), QStringLiteral("salesname"), 5, 84, 36);
    // The name is not typed: employeeChosen fills it from the employee record.
    salesname->Text1->setReadOnly(true);
    salesname->Text1->setFocusPolicy(Qt::NoFocus);
    tradedate = addField(QStringLiteral("異動日期:"), QStringLiteral("tradedate"), 7, 1, 30);
    tradedate->props().penablecalendar = true;
    atvdate = addField(QStringLiteral("生效日期:"), QStringLiteral("atvdate"), 7, 42, 30);
    atvdate->props().penablecalendar = true;
    personnel::addCalendarButton(*this, tradedate, 7, 31);
    personnel::addCalendarButton(*this, atvdate, 7, 72);
    tkindno = addField(QStringLiteral("類　　別"), QStringLiteral("tkindno"), 7, 84, 36);
    tkindno->props().penablephrase = true;
    docno = addField(QStringLiteral("文　　號"), QStringLiteral("docno"), 9, 1, 41);
    docno->props().penablephrase = true;
    rem = addField(QStringLiteral("備　註 :"), QStringLiteral("rem"), 9, 42, 78);
    rem->props().penablephrase = true;

    const double lg = 1, rg = 61;
    // Heads the old and new columns on both sides. The label widths of 10 and 12 repeat those in
    // pair: the left headings stand at 12 and 28, the right ones at 74 and 90.
    for (double left : {lg, rg}) {
        const int label = left > 1 ? 12 : 10;
        auto *h1 = new QLabel(QStringLiteral("調 整 前 :"), this);
        place(h1, 11.2, left + label + 1, 14, 1.4);
        auto *h2 = new QLabel(QStringLiteral("調 整 後 :"), this);
        place(h2, 11.2, left + label + 17, 14, 1.4);
    }
    double top = 12.8;
    ostype = pair(QStringLiteral("薪 資 別"), QStringLiteral("ostype"), QString(), top, lg);
    // The group is not bound to a field. Its value is written by the valueChanged handler and
    // storeChoices, and read back by loadChoices. Two of the four options exist already, and the
    // hourly and piecework ones are appended.
    nstype = new ui::OpKey(this);
    nstype->setObjectName(QStringLiteral("nstype"));
    nstype->option(1)->setText(QStringLiteral("月薪"));
    nstype->option(2)->setText(QStringLiteral("日薪"));
    nstype->addOption(QStringLiteral("時薪"));
    nstype->addOption(QStringLiteral("計件"));
    place(nstype, top, lg + 27, 32, 1.6);
    top += kRow;
    const struct {
        const char16_t *caption;
        const char *o, *n;
    } left[] = {{u"底    薪", "osalaryb", "nsalaryb"}, {u"勞保保額", "oinsu", "ninsu"}, {u"健保保額", "oheainsu", "nheainsu"},
                {u"扶養人數", "opeo1", "npeo1"},      {u"眷口人數", "opeo2", "npeo2"}};
    for (const auto &p : left) {
        pair(QString::fromUtf16(p.caption), QString::fromLatin1(p.o), QString::fromLatin1(p.n), top, lg);
        top += kRow;
    }
    top = 12.8;
    codePair(QStringLiteral("身份別代號"), QStringLiteral("okindno"), QStringLiteral("nkindno"), QStringLiteral("seekkind"),
             QStringLiteral("KIND"), QStringLiteral("kindno"), QStringLiteral("kindn"), top, rg);
    top += kRow;
    njobno = codeList(QStringLiteral("職等代號"), QStringLiteral("ojobno"), QStringLiteral("njobno"), top, rg);
    top += kRow;
    ndeptno = codeList(QStringLiteral("部門代號"), QStringLiteral("odeptno"), QStringLiteral("ndeptno"), top, rg);
    top += kRow;
    pair(QStringLiteral("部門名稱"), QStringLiteral("odtname"), QStringLiteral("ndtname"), top, rg);
    top += kRow;
    pair(QStringLiteral("職        稱"), QStringLiteral("opos"), QStringLiteral("npos"), top, rg);
    top += kRow;
    // The new department name follows the chosen code through showDepartment, so it is closed to
    // typing.
    newBox(QStringLiteral("ndtname"))->Text1->setReadOnly(true);
    newBox(QStringLiteral("ndtname"))->Text1->setFocusPolicy(Qt::NoFocus);
    auto *oldLabel = new QLabel(QStringLiteral("勞退提撥舊制"), this);
    place(oldLabel, top, rg, 12, 1.6);
    // The old pension mark is for display and stays disabled in entry modes too, since the
    // modeChanged handler switches just the new one.
    ooldmk = new ui::ChkBox(this);
    ooldmk->setObjectName(QStringLiteral("ooldmk"));
    ooldmk->setText(QString());
    ooldmk->setEnabled(false);
    place(ooldmk, top, rg + 13, 14, 1.6);
    noldmk = new ui::ChkBox(this);
    noldmk->setObjectName(QStringLiteral("noldmk"));
    noldmk->setText(QStringLiteral("(新制勿勾)"));
    place(noldmk, top, rg + 29, 16, 1.6);
    top += kRow;
    oretlabor = pair(QStringLiteral("勞退提繳工資"), QStringLiteral("oretlabor"), QStringLiteral("nretlabor"), top, rg);
    nretlabor = newBox(QStringLiteral("nretlabor"));

    // The order of the columns matters: the delegates below address them by zero-based position,
    // with sitemno at 1, itemname at 2 and delmark at 6.
    addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
              {QStringLiteral("sitemno"), QStringLiteral("科目代號")},
              {QStringLiteral("itemname"), QStringLiteral("項目名稱")},
              {QStringLiteral("payprice"), QStringLiteral("原金額")},
              {QStringLiteral("newprice"), QStringLiteral("異動金額")},
              {QStringLiteral("note1"), QStringLiteral("備註")},
              {QStringLiteral("delmark"), QStringLiteral("刪除 ")},
              {QStringLiteral("pkno"), QStringLiteral("序")}},
             QStringLiteral("11001110"), 25.5, 15.5);
    // The item's name, looked up by the code in the column before it.
    xbrowse1->Grid1->setItemDelegateForColumn(
        2, ui::lookupDelegate(xbrowse1->Grid1, 1, [this](const QString &code) { return m_itemNames.value(code.trimmed()); }));
    xbrowse1->Grid1->setItemDelegateForColumn(6, new ui::CheckDelegate(xbrowse1->Grid1, ui::CheckDelegate::nonZero));

    // Kind and grade only with the job-grade table; the pension boxes by
    // position 9 of the salary-item function's rights.
    m_kinds = get2mark(121, 1) == u"1";
    // The code list njobno is a combo and is not held in m_codes, so it is named directly beside
    // the boxes that are looked up by field.
    for (QWidget *w : std::initializer_list<QWidget *>{oldBox(QStringLiteral("nkindno")), newCode(QStringLiteral("nkindno")),
                                                      oldBox(QStringLiteral("njobno")), njobno}) {
        w->setVisible(m_kinds);
        w->setEnabled(m_kinds);
    }
    bool pension = true;
    // Rights are consulted only when setting 40 is "1". mid counts from zero, so 8 means the ninth
    // character. Only a "0" there hides the boxes; a rights string that is too short gives an
    // empty text and leaves them visible.
    if (getmark(40, 1) == u"1")
        pension = rightsElement(run(), 6, 1).mid(8, 1) != u"0";
    oretlabor->setVisible(pension);
    nretlabor->setVisible(pension);

    // Restricted to adding: in mode 3, leaving the box must not replace the order's old and new
    // values with the employee's present ones.
    connect(salesno->Text1, &QLineEdit::editingFinished, this, [this] {
        if (pcondflag() == 1 && !salesno->value().trimmed().isEmpty())
            employeeChosen();
    });
    connect(newBox(QStringLiteral("nsalaryb"))->Text1, &QLineEdit::editingFinished, this, &PaymvWindow::basePayLeft);
    // The choice goes into the cursor at once. loadChoices reads the group from the cursor after a
    // refresh, so a choice not yet written would be lost then.
    connect(nstype, &ui::OpKey::valueChanged, this, [this](int v) {
        if (db::Cursor *m = records() ? records()->main() : nullptr; m && (pcondflag() == 1 || pcondflag() == 3))
            m->setValue(u"nstype", dv(Decimal(v)));
    });
    connect(noldmk, &QCheckBox::toggled, this, [this](bool on) {
        if (db::Cursor *m = records() ? records()->main() : nullptr; m && (pcondflag() == 1 || pcondflag() == 3))
            m->setValue(u"noldmk", dv(Decimal(on ? 1 : 0)));
    });
    // Both entry modes open the choice controls, but the employee can be picked only while adding,
    // because the old values are taken from that employee.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        nstype->setEnabled(entry);
        noldmk->setEnabled(entry);
        // Without m_kinds here, entering an entry mode would enable the grade list that the
        // constructor switched off.
        njobno->setEnabled(entry && m_kinds);
        ndeptno->setEnabled(entry);
        salesno->setEnabled(mode == 1);
    });
}

// Builds a row whose new value is picked from a combo. The combo is unbound and carries the field
// name as its object name, which storeChoices uses to find the field.
ui::Combo *PaymvWindow::codeList(const QString &caption, const QString &oldField, const QString &newField, double top,
                                 double left)
{
    constexpr int label = 12, width = 14;
    ui::GetKey *o = pair(caption, oldField, QString(), top, left, width);
    // The old box is filed under the new field as well, for oldBox. The combo itself is reached
    // through the returned pointer, not through newBox.
    m_pairs.insert(newField, {o, nullptr});
    auto *list = new ui::Combo(this);
    list->setObjectName(newField);
    place(list, top, left + label + width + 2, 26, 1.6);
    list->setEnabled(false);
    // activated is sent for a choice by the user and not for a change made by the program, so
    // showing a record in loadChoices does not write to it.
    connect(list, &QComboBox::activated, this, [this, list, newField] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        if (!m || m->eof() || !entryAllowed())
            return;
        // Typed values are stored before the direct write, so that showDepartment, which reloads
        // the boxes, does not undo them.
        binder()->store();
        m->setValue(newField, list->currentData().toString());
        if (newField == u"ndeptno")
            showDepartment(QStringLiteral("ndeptno"), QStringLiteral("ndtname"));
    });
    return list;
}

// Brings the unbound controls in line with the current record. Without a record the type becomes
// 0, the marks are cleared and the lists show an empty code.
void PaymvWindow::loadChoices()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    const bool has = m && !m->eof();
    // Signals are held back because the change handlers would write the value just read into the
    // cursor again during an entry mode.
    nstype->blockSignals(true);
    nstype->setValue(has ? int(dec(*m, u"nstype").toLongLong()) : 0);
    nstype->blockSignals(false);
    // This blocker holds until the end of the method. The old mark needs none, as nothing is
    // connected to it.
    const QSignalBlocker b(noldmk);
    ooldmk->setChecked(has && !dec(*m, u"ooldmk").isZero());
    noldmk->setChecked(has && !dec(*m, u"noldmk").isZero());
    ui::showCode(*njobno, has ? m->text(u"njobno") : QString());
    ui::showCode(*ndeptno, has ? m->text(u"ndeptno") : QString());
}

// The counterpart of loadChoices, called before a save. It expects a current record, which
// saveOrder checks beforehand.
void PaymvWindow::storeChoices()
{
    db::Cursor *m = records()->main();
    m->setValue(u"nstype", dv(Decimal(nstype->value())));
    m->setValue(u"noldmk", dv(Decimal(noldmk->isChecked() ? 1 : 0)));
    // A list is written only when its code differs from the trimmed field. A stored "A1" with
    // trailing blanks equals the list's "A1" and is left alone.
    for (ui::Combo *list : {njobno, ndeptno})
        if (const QString code = list->currentData().toString(); rtrim(m->text(list->objectName())) != code)
            m->setValue(list->objectName(), code);
}

// Fills the lists before the first loadChoices, since a code can be selected only once its entry
// exists. A table that cannot be read leaves its list unfilled and does not stop the window.
void PaymvWindow::dataOpened()
{
    db::Database &db = records()->database();
    if (auto c = db.selectTable(u"JOBGRADE", u"jobgdn"))
        ui::fillCodeList(*njobno, *c, u"jobno", u"jobgrade");
    if (auto c = db.selectTable(u"DEPT", u"deptn"))
        ui::fillCodeList(*ndeptno, *c, u"deptno", u"deptname");
    // Item names are read once into a map, so the grid's name column needs no query per cell.
    // Codes are trimmed here and in the lookup; both sides have to agree.
    if (auto c = db.selectTable(u"SITEM", u"sitemn"))
        for (c->first(); !c->eof(); c->skip())
            m_itemNames.insert(rtrim(c->text(u"sitemno")), rtrim(c->text(u"itemname")));
    xbrowse1->setCellEditor(2, ui::keyEditor(QStringLiteral("seeksitem"), QStringLiteral("SITEM"), QStringLiteral("sitemno")));
    loadChoices();
    // Moving to another record or reloading it refreshes the window, and this keeps the unbound
    // controls in step.
    connect(this, &StdForms::refreshed, this, [this] { loadChoices(); });
    // The window starts in viewing mode. The code lists were disabled when created; these two
    // controls are closed here until modeChanged opens them.
    nstype->setEnabled(false);
    noldmk->setEnabled(false);
}

// Prepares a new order: a proposed number, both dates set to today and an open employee box.
void PaymvWindow::afterAdd()
{
    // A number kept from a refused save belongs to the earlier order and must not be carried over
    // to this one.
    m_taken.clear();
    db::Cursor *m = records()->main();
    // The last argument is "0" here and "1" in saveOrder, where the number is really drawn. With
    // setting 387 at "0" the number shown is a preview, which the drawn one replaces on saving.
    if (const auto next = db::getbotno(records()->database(), u"SEQNO", u"paymvseqno", getmark(386, 1), u"0"))
        m->setValue(u"tradeno", *next);
    // With numbers drawn by the program, the number box is closed to typing.
    if (getmark(387, 1) == u"0")
        fgetkey1->setEnabled(false);
    m->setValue(u"tradedate", run()._xtoday);
    m->setValue(u"atvdate", run()._xtoday);
    salesno->setEnabled(true);
}

// Copies the employee's present data into the order as old values and, depending on setting 372,
// as the starting point for the new ones and the lines. An unknown employee number leaves the rest
// of the record as it was.
void PaymvWindow::employeeChosen()
{
    db::Cursor *m = records()->main();
    db::Database &db = records()->database();
    // The typed employee number must be in the cursor before the refresh at the end redraws the
    // boxes from it.
    binder()->store();
    auto e = db.selectTable(u"SALES", u"salesn", {{QStringLiteral("salesno"), QStringLiteral("="), salesno->value().trimmed()}});
    if (!e || e->rowCount() == 0)
        return;
    e->first();
    QString deptname;
    if (auto d = db.selectTable(u"DEPT", u"deptn", {{QStringLiteral("deptno"), QStringLiteral("="), rtrim(e->text(u"deptno"))}});
        d && d->rowCount() > 0) {
        d->first();
        deptname = rtrim(d->text(u"deptname"));
    }
    m->setValue(u"salesname", rtrim(e->text(u"salesname")).left(20));
    // The old type is stored as a readable name, whereas nstype below receives the raw code that
    // the option group needs.
    m->setValue(u"ostype", salaryTypeText(e->value(u"salarytype"), rtrim(e->text(u"salarytype"))));
    // Old field, new field and the employee field that feeds both. The salary type and the
    // department name are handled apart, because their two sides differ or come from another
    // table.
    const struct {
        const char16_t *o, *n, *s;
    } pairs[] = {{u"osalaryb", u"nsalaryb", u"salaryb"}, {u"oinsu", u"ninsu", u"laboinsu"},
                 {u"oheainsu", u"nheainsu", u"healinsu"}, {u"opeo1", u"npeo1", u"people1"},
                 {u"opeo2", u"npeo2", u"people2"},      {u"okindno", u"nkindno", u"kindno"},
                 {u"ojobno", u"njobno", u"jobno"},       {u"ooldmk", u"noldmk", u"oldmk"},
                 {u"oretlabor", u"nretlabor", u"retlabor"}, {u"odeptno", u"ndeptno", u"deptno"},
                 {u"opos", u"npos", u"posin"}};
    // At "0" the new values start equal to the old ones, so the user changes just what differs.
    // Otherwise only the old side is filled and the lines are not touched.
    const bool defaults = get2mark(372, 1) == u"0";
    for (const auto &p : pairs) {
        const QVariant v = e->value(QString::fromUtf16(p.s));
        m->setValue(QString::fromUtf16(p.o), v);
        if (defaults)
            m->setValue(QString::fromUtf16(p.n), v);
    }
    m->setValue(u"odtname", deptname);
    if (defaults) {
        m->setValue(u"nstype", e->value(u"salarytype"));
        m->setValue(u"ndtname", deptname);
        // The lines from the employee's standing items.
        db::Cursor *lines = records()->item(0);
        // Empty lines are filled without a question. If there are lines already, an answer other
        // than Yes keeps them, together with what was entered in them.
        bool rebuild = true;
        if (lines && lines->rowCount() > 0)
            rebuild = askKeepFirst(QStringLiteral("Y 明細中已有資料,是否重新代入員工薪資結構"),
                             QStringLiteral("Y The lines hold data already; take the employee's salary items again?")) == button::Yes;
        auto items = lines && rebuild
                         ? db.selectTable(u"SAITEM", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno->value().trimmed()}})
                         : std::nullopt;
        // The old lines are removed only after the employee's items were read, so a failed read
        // leaves them standing. An employee without items ends with no lines.
        if (items) {
            // The loop relies on markDeleted taking the row out of rowCount, and goes back to the
            // first remaining row for each pass.
            while (lines->rowCount() > 0) {
                lines->first();
                lines->markDeleted();
            }
            int n = 0;
            for (items->first(); !items->eof(); items->skip()) {
                lines->appendBlank();
                lines->setValue(u"line_no", dv(Decimal(++n)));
                lines->setValue(u"sitemno", rtrim(items->text(u"sitemno")));
                lines->setValue(u"salesno", rtrim(items->text(u"salesno")));
                const Decimal old = dec(*items, u"payprice");
                lines->setValue(u"payprice", dv(old));
                // The old amount goes into payprice in either case. An item of 500 also gets 500
                // as its new amount when pdel_no_change is off; an amount of zero leaves newprice
                // as appendBlank set it.
                if (!pdel_no_change && !old.isZero())
                    lines->setValue(u"newprice", dv(old));
            }
            lines->first();
        }
    }
    refresh();
}

// Offers to derive the insured amounts and the pension wage from a new base pay. The box also
// reports being left when nothing was changed, hence the tests before the question.
void PaymvWindow::basePayLeft()
{
    if (pcondflag() != 1 && pcondflag() != 3)
        return;
    db::Cursor *m = records()->main();
    binder()->store();
    // Read from the cursor after the store, so it is the value just typed. With an old pay of
    // 30000, a new pay of 0 or 30000 asks nothing, while 32000 does.
    const Decimal salary = dec(*m, u"nsalaryb");
    if (salary.isZero() || salary == dec(*m, u"osalaryb"))
        return;
    if (msgbox(QStringLiteral("Y是否重新代入勞健保保額及勞退提繳工資?"),
               QStringLiteral("YTake the insured amounts and the pension wage from the new base pay?")) != button::Yes)
        return;
    QString err;
    const auto grades = insurance::GradeTables::load(records()->database(), &err);
    // If the grade tables cannot be loaded, the reason is shown and the three amounts stay as
    // entered.
    if (!grades) {
        msgbox(QStringLiteral("W資料無法重新讀取:") + err, QStringLiteral("WThe data cannot be read: ") + err);
        return;
    }
    const InsuredProposal p = proposeInsured(*grades, salary);
    m->setValue(u"ninsu", dv(p.laboinsu));
    m->setValue(u"nheainsu", dv(p.healinsu));
    m->setValue(u"nretlabor", dv(p.retlabor));
    refresh();
    // The proposals are a starting point that can be overtyped, so the focus goes to the first of
    // them.
    newBox(QStringLiteral("ninsu"))->Text1->setFocus();
}

// False goes back after a successful save too, so the caller cannot read it as a failure.
// Messages, mode change and reloading are dealt with inside saveOrder.
bool PaymvWindow::checkSave()
{
    // The save is this window's own (saveOrder); the standard one never runs.
    saveOrder();
    return false;
}

// Completes the record, gives it a number if the program assigns them, and hands header and lines
// to saveAdjustment. A refusal keeps the window in its mode; a success reloads the order and then
// goes on to a new one or back to viewing.
bool PaymvWindow::saveOrder()
{
    db::Cursor *m = records()->main();
    if (!m || m->eof())
        return false;
    storeChoices();
    // Opened for the save; the refusal branch below closes it again when numbers are drawn by the
    // program.
    fgetkey1->setEnabled(true);
    const bool adding = pcondflag() == 1;
    // Step D1: serial numbers are drawn now; one drawn by a refused save is
    // kept for the retry.
    if (adding && getmark(387, 1) == u"0") {
        // A kept number is reused as long as the record still carries it. If 105 was drawn and the
        // save refused, the retry finds 105 in both places and does not draw 106.
        if (m_taken.isEmpty() || rtrim(m->text(u"tradeno")) != m_taken) {
            const auto no = db::getbotno(records()->database(), u"SEQNO", u"paymvseqno", getmark(386, 1), u"1");
            if (!no) {
                msgbox(QStringLiteral("S單據號碼無法取得,請重存!"), QStringLiteral("SNo document number could be drawn, please save again!"));
                return false;
            }
            m_taken = *no;
        }
        m->setValue(u"tradeno", m_taken);
    }
    AdjustmentSettings s = AdjustmentSettings::fromRun();
    // This choice belongs to the window and not to the run settings, so it is added by hand.
    s.pdelNoChange = pdel_no_change;
    // The same test as in the constructor, so the save treats the pension fields as shown exactly
    // when the rights left them visible.
    if (getmark(40, 1) == u"1")
        s.pensionShown = rightsElement(run(), 6, 1).mid(8, 1) != u"0";
    // Taken before the save, because the requery below needs it to find this order again.
    const QString key = rtrim(m->text(u"tradeno"));
    const AdjustmentResult r = saveAdjustment(records()->database(), *m, *records()->item(0), s);
    if (!r.saved()) {
        // The order and its lines stay on screen in their mode.
        msgbox(r.messageZh(), r.messageEn());
        refresh();
        if (adding && getmark(387, 1) == u"0")
            fgetkey1->setEnabled(false);
        return false;
    }
    // A saved order may still carry notes, which are shown before the window moves on.
    if (!r.notes.isEmpty())
        msgbox(r.messageZh(), r.messageEn());
    // The order of these three matters: the main rows are read anew, the cursor is put on the
    // saved order, and then the lines are fetched for the order it stands on.
    records()->requeryMain();
    records()->findKey(key);
    records()->requeryItems();
    if (adding && msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved; continue?")) == button::Yes) {
        refresh();
        // Starts the next order as if the user had pressed New.
        cmdmenu1->newClick();
        return true;
    }
    cmdmenu1->backToViewing();
    return true;
}

// cTradeno is set to ten blanks, the width of an order number, so a number left by an earlier
// query or print is not taken for a new choice.
void PaymvWindow::query()
{
    run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
    MaintenanceWindow::query();
}

// The current number is passed both in cTradeno and as an argument of the print window. Without
// open records both are empty.
void PaymvWindow::print()
{
    run().setPublic(QStringLiteral("cTradeno"), records() ? records()->currentKey() : QString());
    ui::WindowRegistry::instance().openModal(QStringLiteral("ppaymv2"), {records() ? records()->currentKey() : QString()},
                                             cmdmenu1);
    refresh();
}

// ------------------------------------------------------------------ satellites

namespace {

// Finds an order by its number, or by employee number, part of a name or ID number. The base
// window calls back through typedKey for a typed number and through criteria for the other ways.
class PaymvQueryWindow : public ui::QueryWindow {
public:
    explicit PaymvQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("paymvfmt"), 10)
    {
        // The lookups below run in the caller's session. The handlers test for a missing one and
        // then do nothing.
        setSession(callerSession);
        number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                               QStringLiteral("seekpaymv"), QStringLiteral("PAYMV"), QStringLiteral("tradeno"),
                               QStringLiteral("paymvn"));
        employee = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                                 QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
        name = new ui::GetKey(this);
        name->setObjectName(QStringLiteral("getkey1"));
        name->setCaption(QStringLiteral("中文姓名"));
        name->Text1->setMaxLength(20);
        idno = new ui::GetKey(this);
        idno->setObjectName(QStringLiteral("getkey2"));
        idno->setCaption(QStringLiteral("身份證號"));
        ui::setShownField(idno->Text1, u"SALES", u"idno");
        queryForm(*this, QStringLiteral("員工薪資調整查詢視窗"), QStringLiteral("cTradeno"), {number, employee, name, idno});
        for (QWidget *b : {static_cast<QWidget *>(number), static_cast<QWidget *>(employee), static_cast<QWidget *>(name),
                           static_cast<QWidget *>(idno)})
            b->findChild<QLineEdit *>()->setMinimumWidth(cellX(20));
        connect(number->Text1, &QLineEdit::editingFinished, this, &PaymvQueryWindow::numberLeft);
        connect(employee->Text1, &QLineEdit::editingFinished, this, &PaymvQueryWindow::employeeLeft);
        connect(idno->Text1, &QLineEdit::editingFinished, this, &PaymvQueryWindow::idLeft);
        // textEdited is sent for typing only, so the setText inside does not call this handler
        // again.
        connect(idno->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (t != t.toUpper())
                idno->Text1->setText(t.toUpper());
        });
        // While a box holds text the others are closed (the name leaves the ID open).
        for (QLineEdit *box : {static_cast<QLineEdit *>(number->Text1), static_cast<QLineEdit *>(employee->Text1),
                               static_cast<QLineEdit *>(name->Text1), static_cast<QLineEdit *>(idno->Text1)})
            connect(box, &QLineEdit::textChanged, this, [this] { applyEnabled(); });
        typedKey = [this] { return typedNumber(); };
        criteria = [this] { return search(); };
        resize(cellX(48), cellY(9));
    }
    ui::FGetKey *number, *employee;
    ui::GetKey *name, *idno;

    // Shows whose order was typed. An unknown number clears employee and name.
    void numberLeft()
    {
        const QString no = number->value().trimmed();
        if (no.isEmpty() || !session())
            return;
        // Padded to the ten characters query() starts with: "123" becomes "123" and seven blanks.
        // The search itself uses the trimmed number.
        qevra::run().setPublic(QStringLiteral("cTradeno"), no.leftJustified(10, u' '));
        auto o = session()->database().selectTable(u"PAYMV", u"paymvn", {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        const bool found = o && o->rowCount() > 0;
        if (found)
            o->first();
        fill(found ? rtrim(o->text(u"salesno")) : QString(), found ? rtrim(o->text(u"salesname")) : QString());
    }
    // An unknown employee number leaves the name as it is; search goes by the number first, so the
    // name does not alter the result.
    void employeeLeft()
    {
        const QString no = employee->value().trimmed();
        if (no.isEmpty() || !session())
            return;
        auto e = session()->database().selectTable(u"SALES", u"salesn", {{QStringLiteral("salesno"), QStringLiteral("="), no}});
        if (e && e->rowCount() > 0) {
            e->first();
            name->setValue(rtrim(e->text(u"salesname")));
        }
    }
    // Turns an ID into the employee number that search uses.
    void idLeft()
    {
        const QString id = idno->value().trimmed();
        if (id.isEmpty() || !session())
            return;
        auto e = session()->database().selectTable(u"SALES", u"salesn", {{QStringLiteral("idno"), QStringLiteral("="), id}});
        if (e && e->rowCount() > 0) {
            e->first();
            fill(rtrim(e->text(u"salesno")), rtrim(e->text(u"salesname")));
        } else {
            msgbox(QStringLiteral("s無此員工"), QStringLiteral("sNo such employee"));
            // Cleared so that the employee found for an earlier ID is not searched instead.
            fill({}, {});
        }
    }

private:
    // Signals are blocked so that filling does not run applyEnabled. An employee number filled in
    // from the ID would otherwise close the ID box that was just typed in.
    void fill(const QString &no, const QString &nm)
    {
        const QSignalBlocker a(employee->Text1), b(name->Text1);
        employee->setValue(no);
        name->setValue(nm);
    }
    // Each box depends on the text in the others. With a name entered, number and employee close
    // and the ID stays open; once that text is deleted, the boxes open again.
    void applyEnabled()
    {
        const bool n = !number->value().trimmed().isEmpty(), e = !employee->value().trimmed().isEmpty(),
                   m = !name->value().trimmed().isEmpty(), i = !idno->value().trimmed().isEmpty();
        number->setEnabled(!(e || m || i));
        employee->setEnabled(!(n || m || i));
        name->setEnabled(!(n || e || i));
        idno->setEnabled(!(n || e));
    }
    // A number without an order brings up a message, and the number is handed back in either case.
    QString typedNumber()
    {
        const QString no = number->value().trimmed();
        if (no.isEmpty() || !session())
            return no;
        auto o = session()->database().selectTable(u"PAYMV", u"paymvn", {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        if (!o || o->rowCount() == 0)
            msgbox(QStringLiteral("W資料不在檔內"), QStringLiteral("WThe data is not in the file"));
        return no;
    }
    // By employee number (also the one the ID filled in) or by part of the
    // name: the orders in lookpaymv; the row current when it closes is chosen.
    QString search()
    {
        if (!session())
            return {};
        db::Database &db = session()->database();
        std::optional<db::Cursor> list;
        // The order of the tests sets the precedence: employee number, then name, then ID. An ID
        // that found somebody has filled in the employee number and takes the first way.
        const QString no = employee->value().trimmed(), nm = name->value().trimmed();
        if (!no.isEmpty())
            list = db.selectTable(u"PAYMV", u"paymvs", {{QStringLiteral("salesno"), QStringLiteral("="), no}});
        else if (!nm.isEmpty()) {
            // A match inside the name is tested row by row over the whole table, so "明" finds a
            // name with that character in any position.
            auto all = db.selectTable(u"PAYMV", u"paymvn");
            if (all) {
                std::vector<std::pair<QString, QList<QVariant>>> found;
                for (all->first(); !all->eof(); all->skip())
                    if (all->text(u"salesname").contains(nm))
                        found.push_back({all->text(u"salesname"), all->currentRow()->values});
                // Sorted by the CP950 order of the names. The sort is stable, so orders with the
                // same name stay in the order in which paymvn delivered them.
                std::stable_sort(found.begin(), found.end(),
                                 [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
                // The result gets the table's own columns, because the row values are copied over
                // by position.
                list.emplace(all->columns());
                for (auto &f : found)
                    list->addLoadedRow(0, f.second);
            }
        } else if (!idno->value().trimmed().isEmpty()) {
            list.emplace();   // an ID that matched nobody finds nothing
        } else {
            // With nothing entered, the search ends without a message.
            return {};
        }
        if (!list || list->rowCount() == 0) {
            msgbox(QStringLiteral("W資料不在檔內"), QStringLiteral("WThe data is not in the file"));
            return {};
        }
        QString chosen;
        // The rows are moved into the list window, so list must not be used after this call.
        // chosen stays empty when the window closes without a current row.
        ui::openOverRows(*session(), std::move(*list), QStringLiteral("paymvlist"), QStringLiteral("lookpaymv"), {}, this,
                         [&](db::Cursor *shown) {
                             if (shown && !shown->eof())
                                 chosen = rtrim(shown->text(u"tradeno"));
                         });
        return chosen;
    }
};

// Displays the rows that search has already selected, through the cursor it is given, and runs no
// query of its own.
class PaymvListWindow : public ui::BrowseWindow {
public:
    explicit PaymvListWindow(db::Cursor *cursor)
        : BrowseWindow(QStringLiteral("lookpaymv"), cursor,
                       {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                        {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                        {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                        {QStringLiteral("tradedate"), QStringLiteral("異動日期")}},
                       10)
    {
        setWindowTitle(QStringLiteral("員工薪資調整資料瀏覽"));
    }
};

} // namespace

// Describes the picker for order numbers. Its name is the one given as key picker in paymvSpec and
// in the query form.
ui::SelectionSpec seekpaymvSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekpaymv");
    s.captionZh = QStringLiteral("員工薪資調整資料選擇視窗");
    s.captionEn = QStringLiteral("Salary adjustments");
    s.view = QStringLiteral("PAYMV_SV");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                 {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                 {QStringLiteral("salesname"), QStringLiteral("中文姓名")},
                 {QStringLiteral("tradedate"), QStringLiteral("異動日期")}};
    s.width = 64;
    return s;
}

// Makes the windows known by name. This has to run before one of them is opened, since the
// openings here go through the registry and not through the classes.
void registerPaymvWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("paymv"), [](const ui::OpenRequest &) { return new PaymvWindow; });
    reg.registerWindow(QStringLiteral("paymvfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PaymvQueryWindow(callerSession(r));
    });
    // The list works on the caller's cursor, not on a session, which is how the rows collected by
    // search arrive in it.
    reg.registerWindow(QStringLiteral("lookpaymv"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PaymvListWindow(callerCursor(r));
    });
    reg.registerWindow(seekpaymvSpec().name, [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new ui::SelectionWindow(seekpaymvSpec(), callerSession(r));
    });
    // The browse is given the public name cTradeno, which the query form and print also use for
    // the current order number.
    ui::registerSortedBrowse(QStringLiteral("lookpaymvbrs"), QStringLiteral("paymv_v"),
                             {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                              {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                              {QStringLiteral("salesname"), QStringLiteral("中文姓名")},
                              {QStringLiteral("tradedate"), QStringLiteral("異動日期")},
                              {QStringLiteral("nkindno"), QStringLiteral("調整後身份別")},
                              {QStringLiteral("njobno"), QStringLiteral("調整後職等")}},
                             {0, 1, 2, 3}, QStringLiteral("cTradeno"));
    registerScreenAdjust(QStringLiteral("scr_paymv"), QStringLiteral("員工薪資調整管理調整劃面"));
}

} // namespace qevra::payroll
