/*
 * Edits, one row at a time, the conditions by which a salary item is calculated, with the query,
 * name list, picker and help windows that go with it. Widgets are named after their fields, and
 * addCheck and addBox enter them in m_checks and m_boxes, which loadRow and applyEnabled look up.
 * Check boxes are loaded from the row by loadRow and write to the cursor when toggled; text boxes
 * go through binder(). A changed unit-amount option passes through unitLeft into m_unit, and
 * applyEnabled turns that state into enabled widgets. checkSave judges the row before it is saved.
 */
#include "payroll/stermwindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "payroll/formparts.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/buttonpictures.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/modalrows.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace qevra::payroll {

namespace {

// The key box picks from the items (seeksitem), since a condition is entered for an item code,
// whereas the query window picks with seeksterm from the conditions.
ui::MaintenanceSpec stermSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("sterm");
    s.titleZh = QStringLiteral("項目條件設定系統");
    s.titleEn = QStringLiteral("Item calculation conditions");
    s.width = 150;
    s.height = 39;
    s.records.ptablename = QStringLiteral("sterm");
    s.records.pmainfield = QStringLiteral("sitemno");
    s.records.porder = QStringLiteral("stermn");
    s.keyCaption = QStringLiteral("項目代號");
    s.keyPicker = QStringLiteral("seeksitem");
    s.keyTable = QStringLiteral("STERM");
    s.keyOrder = QStringLiteral("stermn");
    s.queryWindow = QStringLiteral("stermfmt");
    return s;
}

// Two digits at least, filled with zero: 4 gives "[04]" and 31 gives "[31]".
QString tag(int n) { return QStringLiteral("[%1]").arg(n, 2, 10, QLatin1Char('0')); }

// A numbered option of the window: its text and its field.
struct CheckOption {
    int n;
    const char16_t *text, *field;
};

// The unit-amount option of a field, -1 for the others.
int unitOption(const QString &field)
{
    // The place in this list is the option number, so setupmk is 0 and salesprice 5. The arrays in
    // unitLeft and applyEnabled repeat the same order and have to change together with it.
    static const QStringList fields{"setupmk", "daypay", "hourpay", "basepay", "fremark", "salesprice"};
    return int(fields.indexOf(field));
}

bool isZero(const QString &text)
{
    // Thousands commas are taken out first, so "1,200" counts as a value; text that is not a
    // number counts as zero.
    bool ok = false;
    const Decimal d = Decimal::fromString(text.trimmed().remove(u','), &ok);
    return !ok || d.isZero();
}

// The distance from one row to the next. Most controls are 1.5 high, which leaves 0.25 between
// them.
constexpr double kRow = 1.75;

} // namespace

// Lays out the three columns top down, with top as the running row, and makes the connections.
// Rows follow one another by adding kRow, so a new option moves everything below it in its column.
StermWindow::StermWindow(QWidget *parent) : MaintenanceWindow(stermSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(6);
    // Codes in capitals as they are typed.
    connect(fgetkey1->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            // setText puts the cursor at the end, so its place is kept for typing in the middle of
            // a code. It does not emit textEdited, so this handler does not call itself.
            const int pos = fgetkey1->Text1->cursorPosition();
            fgetkey1->Text1->setText(t.toUpper());
            fgetkey1->Text1->setCursorPosition(pos);
        }
    });
    namebox = new ui::GetKey(this);
    namebox->setObjectName(QStringLiteral("namebox"));
    namebox->setCaption(QStringLiteral("項目名稱"));
    namebox->Label1->setFixedWidth(cellX(9));
    place(namebox, 5, 33, 34, 1.6);
    // Filled by showName from the item table, so it takes neither typing nor the focus.
    namebox->Text1->setReadOnly(true);
    namebox->Text1->setFocusPolicy(Qt::NoFocus);
    ui::setShownField(namebox->Text1, u"SITEM", u"itemname");
    exbtn = new ui::SCmdBtn(QStringLiteral("EX"), this);
    exbtn->setObjectName(QStringLiteral("exbtn"));
    exbtn->setToolTip(QStringLiteral("按此鈕顯示項目條件設定說明"));
    place(exbtn, 5, 70, 5, 1.6);
    connect(exbtn, &QPushButton::clicked, this, [this] {
        ui::WindowRegistry::instance().openModal(QStringLiteral("stermex"), {}, this);
    });
    cmdmenu1->keepOff({cmdmenu1->prnbtn});

    const double cols[3] = {1, 51, 101};
    for (double left : cols) {
        addText(QStringLiteral("項次"), 7.2, left, 5);
        addText(QStringLiteral("條      件      設      定"), 7.2, left + 6, 40);
    }
    // Column 1: the unit amount, the fixed quantity, attendance and overtime.
    double top = 9;
    // Each option a check box, one below the other from `top` on.
    auto addChecks = [&](std::initializer_list<CheckOption> options, double left) {
        // top is captured by reference: after the call it stands at the first free row, where the
        // code below goes on.
        for (const CheckOption &o : options) {
            addCheck(QString::fromUtf16(o.field), top, left, 45, tag(o.n) + QString::fromUtf16(o.text));
            top += kRow;
        }
    };
    const double c1 = cols[0];
    addCheck(QStringLiteral("setupmk"), top, c1, 45, tag(0) + QStringLiteral("單位金額依公式設定"));
    top += kRow;
    // Labels in m_captions are keyed by the field of their box, so that applyEnabled can grey them
    // with it.
    m_captions.insert(QStringLiteral("setupi"), addText(QStringLiteral("公式"), top, c1 + 5, 4));
    addBox(QStringLiteral("setupi"), top, c1 + 9, 40);
    top += kRow;
    // These three take a factor in a box instead of a tick; the option counts as set when the
    // factor is not zero.
    const CheckOption factors[] = {
        {1, u"單位金額為日薪 X", u"daypay"}, {2, u"單位金額為時薪 X", u"hourpay"}, {3, u"單位金額為底薪 X", u"basepay"}};
    for (const auto &f : factors) {
        const QString field = QString::fromUtf16(f.field);
        m_captions.insert(field, optionCaption(f.n, QString::fromUtf16(f.text), top, c1, 24));
        addBox(field, top, c1 + 25, 10);
        m_captions.insert(field, addText(QStringLiteral("倍"), top, c1 + 36, 3));
        top += kRow;
    }
    addCheck(QStringLiteral("fremark"), top, c1, 45, tag(4) + QStringLiteral("單位金額為預設金額"));
    top += kRow;
    m_captions.insert(QStringLiteral("salesprice"), optionCaption(5, QStringLiteral("單位金額為固定金額"), top, c1, 24));
    addBox(QStringLiteral("salesprice"), top, c1 + 25, 12);
    top += kRow;
    addCheck(QStringLiteral("prmark"), top, c1, 24, tag(6) + QStringLiteral("以單位金額 X 數量計"));
    m_captions.insert(QStringLiteral("tradeqty"), addText(QStringLiteral("數量"), top, c1 + 25, 4));
    addBox(QStringLiteral("tradeqty"), top, c1 + 30, 10);
    top += kRow;
    m_captions.insert(QStringLiteral("qtysetup"), addText(QStringLiteral("公式"), top, c1 + 5, 4));
    addBox(QStringLiteral("qtysetup"), top, c1 + 9, 24);
    addText(QStringLiteral("(僅適用數量變數)"), top, c1 + 34, 16);
    top += kRow;
    addChecks({{7, u"以出勤天數 X 單位金額計", u"wkdmark"},   {8, u"以出勤時數 X 單位金額計", u"wkhmark"},
               {9, u"以公休天數 X 單位金額計", u"dfdmark"},   {10, u"以 1類加班時數 X 單位金額計", u"ot1mark"},
               {11, u"以 2類加班時數 X 單位金額計", u"ot2mark"}, {12, u"以 3類加班時數 X 單位金額計", u"ot3mark"}},
              c1);

    // Column 2: holiday overtime, late and early, the leave kinds.
    const double c2 = cols[1];
    // Each column starts again at the same height.
    top = 9;
    addCheck(QStringLiteral("othmark"), top, c2, 45, tag(13) + QStringLiteral("以假日加班時數 X 單位金額計"));
    top += kRow;
    addCheck(QStringLiteral("latmark"), top, c2, 9, tag(14) + QStringLiteral("以"));
    // Left empty here; setLabels fills it once the session is open, as the text comes from the
    // settings and the item table.
    lateLabel = addText(QString(), top, c2 + 9, 19);
    addText(QStringLiteral("X 單位金額計"), top, c2 + 28, 14);
    top += kRow;
    addCheck(QStringLiteral("earmark"), top, c2, 9, tag(15) + QStringLiteral("以"));
    earlyLabel = addText(QString(), top, c2 + 9, 19);
    addText(QStringLiteral("X 單位金額計"), top, c2 + 28, 14);
    top += kRow;
    addChecks({{16, u"以病假天數 X 單位金額計", u"smark"},  {17, u"以事假天數 X 單位金額計", u"emark"},
               {18, u"以喪假天數 X 單位金額計", u"dmark"},  {19, u"以公傷假天數 X 單位金額計", u"hmark"},
               {20, u"以公假天數 X 單位金額計", u"fmark"},  {21, u"以特休假天數 X 單位金額計", u"spmark"},
               {22, u"以婚假天數 X 單位金額計", u"mamark"}, {23, u"以產假天數 X 單位金額計", u"pmark"}},
              c2);
    // Addresses of the two members, so that the loop can assign each box to its own one.
    QLineEdit **others[2] = {&other1, &other2};
    for (int i = 0; i < 2; ++i) {
        addCheck(i == 0 ? QStringLiteral("do1mark") : QStringLiteral("do2mark"), top, c2, 9, tag(24 + i) + QStringLiteral("以"));
        auto *box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        ui::setShownField(box, ui::shownText(6));   // the setting's name of the leave kind
        place(box, top, c2 + 9, 12, 1.5);
        *others[i] = box;
        addText(QStringLiteral("天數 X 單位金額計"), top, c2 + 21, 20);
        top += kRow;
    }

    // Column 3: the flags, the tax, the instalment, notes, own leave kinds, the premium.
    const double c3 = cols[2];
    top = 9;
    addChecks({{26, u"扣除全勤獎金", u"awkmark"},   {27, u"金額算入底薪", u"tpaymark"}, {28, u"排除計算年度扣繳金額", u"ytotmark"},
               {29, u"不足月不發放", u"nmpymark"}, {30, u"不足月全額發放", u"nmallpy"}},
              c3);
    addCheck(QStringLiteral("taxmark"), top, c3, 14, tag(31) + QStringLiteral("課稅"));
    m_captions.insert(QStringLiteral("taxrate"), addText(QStringLiteral("稅    率"), top, c3 + 15, 9));
    addBox(QStringLiteral("taxrate"), top, c3 + 25, 10);
    top += kRow;
    m_captions.insert(QStringLiteral("paytype"), addText(tag(32) + QStringLiteral("科目期別"), top, c3, 14));
    paytype = new ui::OpKey(this);
    paytype->setObjectName(QStringLiteral("paytype"));
    paytype->option(1)->setText(QStringLiteral("上期"));
    paytype->option(2)->setText(QStringLiteral("下期"));
    // The third choice, so the control's values 1, 2 and 3 stand for first period, second period
    // and every period.
    paytype->addOption(QStringLiteral("每期"));
    place(paytype, top, c3 + 15, 30, 1.6);
    connect(paytype, &ui::OpKey::valueChanged, this, [this](int v) {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Written only for a user's change on a real row; without the m_loading test, showing a
        // row would write to it.
        if (!m_loading && m && !m->eof() && entryAllowed())
            m->setValue(u"paytype", QVariant::fromValue(Decimal(v)));
    });
    top += kRow;
    addText(tag(33) + QStringLiteral("出勤註記數 X 單位金額"), top, c3, 45);
    top += kRow;
    for (int i = 1; i <= 15; ++i) {
        // Three rows of five, 9 apart: i = 7 gives row 6 / 5 = 1 and column 6 % 5 = 1, so one kRow
        // down and 11 to the right of c3.
        addCheck(QStringLiteral("pnote%1mk").arg(i), top + ((i - 1) / 5) * kRow, c3 + 2 + ((i - 1) % 5) * 9, 8.5,
                 QStringLiteral("註%1").arg(i));
    }
    // Steps over the whole block, since the loop placed its boxes without moving top.
    top += 3 * kRow;
    addText(tag(34) + QStringLiteral("自訂假天數 X 單位金額"), top, c3, 45);
    top += kRow;
    // Two rows of three, placed in the same way.
    for (int i = 1; i <= 6; ++i)
        addCheck(QStringLiteral("ud%1mk").arg(i), top + ((i - 1) / 3) * kRow, c3 + 2 + ((i - 1) % 3) * 9, 8.5,
                 QStringLiteral("自%1").arg(i));
    top += 2 * kRow;
    addCheck(QStringLiteral("bonusmark"), top, c3, 45, tag(35) + QStringLiteral("補充保費獎金科目"));
    top += kRow;
    addCheck(QStringLiteral("bossadd"), top, c3, 45, tag(36) + QStringLiteral("排除顧主補充保費計算"));

    // Each refresh of the form brings the check boxes back in line with the current row.
    connect(this, &StdForms::refreshed, this, [this] { loadRow(); });
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        // Entering add or edit opens every unit option, so closings left from earlier work do not
        // carry over; the options close again as they are changed.
        if (mode == 1 || mode == 3)
            m_unit.enableAll();
        applyEnabled();
    });
    // Looks the name up when the code is finished, not at every key typed.
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, [this] { showName(); });
}

QLabel *StermWindow::addText(const QString &text, double top, double left, double width)
{
    auto *l = new ui::SLabel(text, this);
    place(l, top, left, width, 1.5);
    return l;
}

QLabel *StermWindow::optionCaption(int n, const QString &text, double top, double left, double width)
{
    // The text is set in by 2.2 and narrowed by the same amount, so its right edge stays put: at
    // left 1 and width 24 it runs from 3.2 to 25.
    return addText(tag(n) + text, top, left + 2.2, width - 2.2);
}

// The field name serves as object name, as key in m_checks and as the column written, so a check
// box needs no further wiring to be loaded and stored.
ui::ChkBox *StermWindow::addCheck(const QString &field, double top, double left, double width, const QString &caption)
{
    auto *c = new ui::ChkBox(this);
    c->setObjectName(field);
    c->setText(caption);
    place(c, top, left, width, 1.5);
    m_checks.insert(field, c);
    connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // setChecked in loadRow also emits toggled; this stops loading from writing to the row or
        // closing options.
        if (m_loading || !m || m->eof() || !entryAllowed())
            return;
        // These two fields hold the numbers 1 and 0, the other check fields a boolean. loadRow
        // reads them by the same distinction.
        if (field == u"bonusmark" || field == u"bossadd")
            m->setValue(field, on ? 1 : 0);
        else
            m->setValue(field, on);
        // Of the check boxes, setupmk and fremark are unit options; the rest give -1.
        if (const int n = unitOption(field); n >= 0)
            unitLeft(n);
    });
    return c;
}

// The binder moves the text between box and row, which is why loadRow does not handle these boxes.
QLineEdit *StermWindow::addBox(const QString &field, double top, double left, double width)
{
    auto *box = new ui::EntryLine(this);
    box->setObjectName(field);
    place(box, top, left, width, 1.5);
    binder()->bind(box, field);
    m_boxes.insert(field, box);
    // A factor or amount takes effect when the box is left, not while it is being typed.
    if (const int n = unitOption(field); n >= 0)
        connect(box, &QLineEdit::editingFinished, this, [this, n] { unitLeft(n); });
    return box;
}

// Works out whether option n is set, by tick or by a value other than zero, then lets m_unit close
// or open the others. For example, a daypay of 1.5 is option 1 set, so [00] and [02] to [05] are
// closed.
void StermWindow::unitLeft(int n)
{
    static const char16_t *fields[] = {u"setupmk", u"daypay", u"hourpay", u"basepay", u"fremark", u"salesprice"};
    const QString field = QString::fromUtf16(fields[n]);
    bool set;
    // Options without a check box have a text box of the same field name.
    if (ui::ChkBox *c = check(field))
        set = c->isChecked();
    else
        set = !isZero(box(field)->text());
    m_unit.after(n, set);
    applyEnabled();
}

// Combines three things: whether entry is allowed, the state in m_unit and the two settings below.
// It can be called at any time, as it works out every control anew.
void StermWindow::applyEnabled()
{
    const bool editing = entryAllowed();
    static const char16_t *fields[] = {u"setupmk", u"daypay", u"hourpay", u"basepay", u"fremark", u"salesprice"};
    // The controls ruled by m_unit are collected here so that the general loops below do not
    // enable them again.
    QSet<QWidget *> unitControls;
    for (int i = 0; i < 6; ++i) {
        QWidget *w = check(QString::fromUtf16(fields[i]));
        if (!w)
            w = box(QString::fromUtf16(fields[i]));
        w->setEnabled(editing && m_unit.option[size_t(i)]);
        unitControls.insert(w);
    }
    // setupi belongs to [00] but has a state of its own, because it opens when [00] is ticked
    // while the other options close.
    box(QStringLiteral("setupi"))->setEnabled(editing && m_unit.formulaBox);
    unitControls.insert(box(QStringLiteral("setupi")));
    // With "0" in this setting, [29] and [30] stay disabled even while editing.
    const bool partial = get2mark(61, 1) != u"0";
    for (ui::ChkBox *c : std::as_const(m_checks)) {
        if (unitControls.contains(c))
            continue;
        const bool gated = (c->objectName() == u"nmpymark" || c->objectName() == u"nmallpy") && !partial;
        c->setEnabled(editing && !gated);
    }
    for (QLineEdit *b : std::as_const(m_boxes))
        if (!unitControls.contains(b))
            b->setEnabled(editing);
    // Needs entry to be allowed and a setting other than "0".
    paytype->setEnabled(editing && getmark(240, 1) != u"0");
    // A box's caption greys with it, so that the whole option reads as off.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it) {
        const QWidget *c = it.key() == u"paytype" ? static_cast<QWidget *>(paytype) : box(it.key());
        it.value()->setEnabled(c && c->isEnabled());
    }
}

// Shows the current row in the check boxes, the period and the name. Without a row everything is
// cleared, so nothing of the previous item remains in view.
void StermWindow::loadRow()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    const bool row = m && !m->eof();
    // Held during the loading, so that the signals of the controls do not write back to the row
    // being shown.
    m_loading = true;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(row && (it.key() == u"bonusmark" || it.key() == u"bossadd"
                                           ? m->value(it.key()).toInt() == 1
                                           : m->value(it.key()).toBool()));
    // Anything outside 1 to 3, and the case without a row, is shown as 0.
    const int p = row ? int(Decimal::fromVariant(m->value(u"paytype")).toLongLong()) : 0;
    if (p >= 1 && p <= 3)
        paytype->setValue(p);
    else
        paytype->setValue(0);
    m_loading = false;
    showName();
    applyEnabled();
}

void StermWindow::showName()
{
    // Goes by the key box and not by the row, so the name also follows a code that has just been
    // typed.
    const QString code = fgetkey1->value().trimmed();
    namebox->setValue(session() ? itemName(session()->database(), code) : QString());
}

void StermWindow::setLabels()
{
    if (!session())
        return;
    // The qualifier is needed: inside the class, the label members of the same names hide the
    // functions.
    lateLabel->setText(payroll::lateLabel(session()->database()));
    earlyLabel->setText(payroll::earlyLabel(session()->database()));
    other1->setText(otherLabel(1));
    other2->setText(otherLabel(2));
}

void StermWindow::dataOpened()
{
    // The labels need the session, so they are first set here and not in the constructor. They are
    // read again at each refresh, which picks up changed settings and item names.
    setLabels();
    connect(this, &StdForms::refreshed, this, [this] { setLabels(); });
}

void StermWindow::afterAdd()
{
    // A new row starts with 3, every period. It is set before loadRow, which brings it to the
    // screen.
    if (db::Cursor *m = records()->main())
        m->setValue(u"paytype", QVariant::fromValue(Decimal(3)));
    // Has to come before loadRow, which ends in applyEnabled and would otherwise show the old
    // closings.
    m_unit.enableAll();
    loadRow();
}

// Judges the row in steps, and the first refusal ends it with a message and false. Needs an open
// session and a current row.
bool StermWindow::checkSave()
{
    db::Cursor *m = records()->main();
    db::Database &db = session()->database();
    // The name is looked up again and stored with the row, so the stored itemname is the one the
    // item table holds at the time of saving.
    showName();
    m->setValue(u"itemname", namebox->value());
    if (const auto r = refusal(*m)) {
        msgbox(r->zh, r->en);
        return false;
    }
    // The codes are read at each save, so an item added meanwhile is already known to the
    // formulas.
    const FormulaReview review = reviewFormulas(*m, FormulaNames(itemCodes(db)));
    if (review.error) {
        msgbox(review.error->zh, review.error->en);
        return false;
    }
    // Unknown names are only a warning; the method goes on to return true.
    if (!review.unknown.isEmpty())
        msgbox(QStringLiteral("W公式中的名稱不是變數,也不是薪資項目:") + review.unknown.join(QStringLiteral("、")) +
                   QStringLiteral("(仍予存檔)"),
               QStringLiteral("WThese names of the formula are neither variables nor items: ") +
                   review.unknown.join(QStringLiteral(", ")) + QStringLiteral(" (saved all the same)"));
    return true;
}

void StermWindow::query()
{
    // Six blanks, the length of a code, replace the answer of an earlier query before the new one
    // starts.
    run().setPublic(QStringLiteral("cSitemno"), QString(6, u' '));
    MaintenanceWindow::query();
}

// ------------------------------------------------------------------ stermfmt, looksterm

namespace {

// Asks for a condition either by its code or by part of the item name. The code is taken as typed;
// a name leads through byName to a list to choose from.
class StermQueryWindow : public ui::QueryWindow {
public:
    StermQueryWindow() : QueryWindow(QStringLiteral("stermfmt"), 6)
    {
        code = new ui::FGetKey(this);
        code->setObjectName(QStringLiteral("fgetkey1"));
        code->setCaption(QStringLiteral("項目代號"));
        // Searches the conditions already entered, not all salary items.
        code->props().pshowform = QStringLiteral("seeksterm");
        code->props().pshowselect = QStringLiteral("STERM");
        code->props().pshowkey = QStringLiteral("sitemno");
        code->props().pshoworder = QStringLiteral("stermn");
        name = new ui::GetKey(this);
        name->setObjectName(QStringLiteral("getkey1"));
        name->setCaption(QStringLiteral("項目名稱"));
        ui::setShownField(name->Text1, u"STERM", u"itemname");
        queryForm(*this, QStringLiteral("項目條件設定查詢視窗"), QStringLiteral("cSitemno"), {code, name});
        // Typing into one box closes the other until it is empty again.
        connect(code->Text1, &QLineEdit::textChanged, this,
                [this](const QString &t) { name->setEnabled(t.trimmed().isEmpty()); });
        connect(name->Text1, &QLineEdit::textChanged, this,
                [this](const QString &t) { code->setEnabled(t.trimmed().isEmpty()); });
        // Cut to six characters, the length of a code.
        typedKey = [this] { return code->value().trimmed().left(6); };
        criteria = [this] { return byName(); };
    }
    ui::FGetKey *code;
    ui::GetKey *name;

private:
    // Collects the rows whose name contains the text, lets the user choose in looksterm and
    // returns the chosen code. Blank text, a missing session and a failed read all give an empty
    // answer.
    QString byName()
    {
        const QString text = name->value().trimmed();
        if (text.isEmpty() || !session())
            return {};
        auto all = session()->database().selectTable(u"STERM", u"stermn");
        if (!all)
            return {};
        // Takes over the columns of the table, so the complete rows copied below fit it.
        db::Cursor list(all->columns());
        // The name is kept beside the values of its row, so the sort does not have to look it up.
        std::vector<std::pair<QString, QList<QVariant>>> found;
        for (all->first(); !all->eof(); all->skip())
            if (all->text(u"itemname").contains(text))
                found.push_back({all->text(u"itemname"), all->currentRow()->values});
        // Names are ordered by cp950::compare. The sort is stable, so rows of the same name stay
        // in the stermn order they were read in.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto &a, const auto &b) { return cp950::compare(a.first, b.first) < 0; });
        for (auto &f : found)
            list.addLoadedRow(0, f.second);
        // The list is moved into the call and must not be used after it.
        const QString answer =
            ui::openOverRows(*session(), std::move(list), QStringLiteral("stermlist"), QStringLiteral("looksterm"), {}, this);
        // "NOSHOW" is an answer without a code and becomes empty; other answers are trimmed of
        // their padding.
        return answer.trimmed() == u"NOSHOW" ? QString() : answer.trimmed();
    }
};

class StermListWindow : public ui::BrowseWindow {
public:
    explicit StermListWindow(db::Cursor *cursor)
        : BrowseWindow(QStringLiteral("looksterm"), cursor,
                       {{QStringLiteral("sitemno"), QStringLiteral("項目代號")},
                        {QStringLiteral("itemname"), QStringLiteral("項  目  名  稱")}},
                       6)
    {
        setWindowTitle(QStringLiteral("項目名稱瀏覽視窗"));
    }

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        // The base class goes first, so that the blank key set below is the value that remains.
        BrowseWindow::initWindowSet(args);
        pkeyvalue = QString(10, u' ');
    }
};

} // namespace

ui::SelectionSpec seekstermSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seeksterm");
    s.captionZh = QStringLiteral("項目名稱查詢視窗");
    s.captionEn = QStringLiteral("Item conditions");
    s.view = QStringLiteral("STERM_SV");
    // Both columns come from STERM_SV, so the picker offers the items found in that view.
    s.columns = {{QStringLiteral("sitemno"), QStringLiteral("項目代號")},
                 {QStringLiteral("itemname"), QStringLiteral("項  目  名  稱")}};
    s.width = 40;
    return s;
}

// ------------------------------------------------------------------ stermex

QString StermHelpWindow::pageText(int n)
{
    // Page 1 explains the options and page 2 the formulas; any other number gives page 3, the
    // attendance totals.
    if (n == 1)
        return QStringLiteral(
            "1. 請先設定單位金額:[00]至[05]只能擇一設定。\n"
            "2. 請於[06]至[25]擇一設定為數量;若無數量可設定,請選擇[06]並輸入數量1,金額才會顯示。\n"
            "3. [26]表示此項目影響全勤獎金,例如:遲到、病假、事假。\n"
            "4. [27]表示此項目金額不顯示於本身項目,而算入底薪。\n"
            "5. [28]表示此項目不計入扣繳憑單之給付總額,例如:免稅加班費。\n"
            "6. [29]及[30]須於基本設定\"[25]不足月薪資發放\"設為\"自動計算\"時才有作用,且只能擇其一。\n"
            "7. [31]表示此項目另行課稅,須輸入稅率;適用於業績獎金、工作獎金等項目。\n"
            "8. [32]表示薪資分期發放時,此項目所屬之期別。");
    if (n == 2) {
        QString t = QStringLiteral(
            "(1) 金額變數:n+項目代號,例如項目A01之變數為nA01。\n\n"
            "(2) 公式項目依項目代號順序計算,公式只能使用已計算之項目金額;尚未計算之公式項目金額為0,"
            "請以該項目之公式代替其變數。\n"
            "例:病假單位金額為(月薪+職務加給+職務獎金+伙食費)/240/2*8,輸入\"(nA01+nA10+nA11+nC05)/240/2*8\","
            "並勾選[16];遲到單位金額為(月薪+病假)/240*8,不可輸入\"(nA01+nB03)/240*8\",應輸入\n"
            "\"(nA01+((nA01+nA10+nA11+nC05)/240/2*8*_N))/240*8\"  (_N表示病假天數)\n\n"
            "(3) 數量變數:\n");
        // Label and variable name in pairs. The labels are UTF-8 text and the names plain ASCII,
        // hence the two conversions below.
        const char *lines[][2] = {
            {"出勤天數A班", "_A"}, {"出勤天數B班", "_B"}, {"出勤天數C班", "_C"}, {"出勤天數D班", "_D"},
            {"出勤天數E班", "_E"}, {"出勤天數F班", "_F"}, {"1類加班時數", "_G"}, {"2類加班時數", "_H"},
            {"3類加班時數", "_I"}, {"假日加班時數", "_J"}, {"公休天數", "_K"}, {"遲到次數", "_L"},
            {"早退次數", "_M"},    {"病假天數", "_N"},    {"事假天數", "_O"},    {"公假天數", "_P"},
            {"特休假天數", "_Q"},  {"喪假天數", "_R"},    {"婚假天數", "_S"},    {"產假天數", "_T"},
            {"公傷假天數", "_U"},  {"其他1天數", "_V"},   {"其他2天數", "_W"},   {"底薪", "_X"},
            {"勞保投保金額", "_Y"}, {"健保投保金額", "_Z"}, {"當月日曆天數", "_MD"}};
        for (const auto &l : lines)
            t += QString::fromUtf8(l[0]) + QStringLiteral("變數為:") + QLatin1String(l[1]) + u'\n';
        // arg replaces every "%1" in the text, so one call fills both the note number and the
        // variable: 3 gives _xPn3.
        for (int i = 1; i <= 6; ++i)
            t += QStringLiteral("出勤註記%1變數為:_xPn%1\n").arg(i);
        for (int i = 1; i <= 6; ++i)
            t += QStringLiteral("自訂假%1天數變數為:_xUd%1\n").arg(i);
        return t;
    }
    QString t = QStringLiteral("出勤累計變數(指為所有出勤期間之累計;並非計薪期間)\n\n");
    const char *lines[][2] = {{"出勤天數", "_AA"},  {"1類加班時數", "_AB"}, {"2類加班時數", "_AC"},
                              {"3類加班時數", "_AD"}, {"假日加班時數", "_AE"}, {"遲到次數", "_AF"},
                              {"早退次數", "_AG"},  {"病假天數", "_AH"},   {"事假天數", "_AI"},
                              {"喪假天數", "_AJ"},  {"公傷假天數", "_AK"}, {"公假天數", "_AL"},
                              {"特休假天數", "_AM"}, {"婚假天數", "_AN"},   {"產假天數", "_AO"},
                              {"其他1天數", "_AP"}, {"其他2天數", "_AQ"}};
    for (const auto &l : lines)
        t += QString::fromUtf8(l[0]) + QStringLiteral("累計變數為:") + QLatin1String(l[1]) + u'\n';
    return t;
}

StermHelpWindow::StermHelpWindow(QWidget *parent) : StdForms(QStringLiteral("stermex"), parent)
{
    setWindowTitle(QStringLiteral("項目條件設定使用說明"));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(100), cellY(30));
    auto *lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pageframe1"));
    // In the order of the pages of pageText: entry i - 1 is the title of page i.
    const char16_t *titles[] = {u"基本說明", u"公式輸入", u"出勤累計"};
    for (int i = 1; i <= 3; ++i) {
        // Plain text, so the line breaks written in pageText are kept as they are.
        auto *text = new QPlainTextEdit(pageText(i), pages);
        text->setReadOnly(true);
        pages->addTab(text, QString::fromUtf16(titles[i - 1]));
    }
    lay->addWidget(pages, 1);
    closebtn = new ui::SCmdBtn(ui::tx(QStringLiteral("關 閉"), QStringLiteral("Close")), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    lay->addWidget(closebtn, 0, Qt::AlignRight);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

// Makes the window, its help, its query and its lists available by name. It has to run before the
// EX button or the query can open them.
void registerStermWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("sterm"), [](const ui::OpenRequest &) { return new StermWindow; });
    reg.registerWindow(QStringLiteral("stermex"), [](const ui::OpenRequest &) { return new StermHelpWindow; });
    ui::registerInCallerSession(QStringLiteral("stermfmt"), [] { return new StermQueryWindow; });
    reg.registerWindow(QStringLiteral("looksterm"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Works on the caller's cursor, here the list of matches that byName hands over.
        return new StermListWindow(callerCursor(r));
    });
    reg.registerWindow(seekstermSpec().name, [](const ui::OpenRequest &r) -> ui::StdForms * {
        // The picker uses the session of the window that asked for it.
        return new ui::SelectionWindow(seekstermSpec(), callerSession(r));
    });
    ui::registerAdjust({.name = QStringLiteral("scr_sterm"), .title = QStringLiteral("調整劃面"), .screens = 2, .chosen = 2});
}

} // namespace qevra::payroll
