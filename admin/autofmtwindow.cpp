/*
 * Builds the window that edits one AUTOFMT row at a time, together with its query window, its help
 * window and its picker. Text boxes reach the row through the binder, while the two option groups
 * and the tick boxes are carried by hand: storeChoice writes a change to the current row and
 * loadChoices reads the row back. The size and kind rules run when focus leaves a group and again
 * before a save. The query window answers through the public value cRepno, which the caller must
 * reset before opening it.
 */
#include "admin/autofmtwindow.h"

#include "admin/formatrules.h"
#include "admin/formats.h"
#include "database/cursor.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qevra::admin {

namespace {

// A free function because the base constructor needs the spec before any member of AutofmtWindow
// exists.
ui::MaintenanceSpec formatSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("autofmt");
    s.titleZh = QStringLiteral("報表格式設定管理系統");
    s.width = 124;
    s.height = 37;
    s.records.ptablename = QStringLiteral("autofmt");
    s.records.pmainfield = QStringLiteral("repno");
    s.records.porder = QStringLiteral("autofmtn");
    s.keyCaption = QStringLiteral("報表格式代號");
    s.keyPicker = QStringLiteral("seekauto");
    s.keyTable = QStringLiteral("AUTOFMT");
    s.keyOrder = QStringLiteral("autofmtn");
    s.labelWidth = 13;
    return s;
}

ui::SLabel *label(ui::StdForms *form, const QString &text, double top, double left, double width)
{
    auto *l = new ui::SLabel(form);
    l->setText(text);
    form->place(l, top, left, width, 1.6);
    return l;
}

// The group's options in order (a group starts with two).
// 0 clears every option.
void showValue(ui::OpKey *group, int value)
{
    // Anything outside 1 to count, not just 0, falls through to the clearing loop, so an
    // unexpected stored number shows as no choice.
    if (value >= 1 && value <= group->count()) {
        group->setValue(value);
        return;
    }
    for (int i = 1; i <= group->count(); ++i) {
        QRadioButton *b = group->option(i);
        // Qt does not let the checked button of an exclusive set be unchecked, so exclusiveness is
        // lifted for the moment and restored for the next click.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

// A null widget counts as outside, so losing focus to nothing is treated as leaving the group.
bool inside(const QWidget *w, const QWidget *group) { return w && (w == group || group->isAncestorOf(w)); }

} // namespace

AutofmtWindow::AutofmtWindow(QWidget *parent) : MaintenanceWindow(formatSpec(), parent)
{
    repname = addField(QStringLiteral("報表名稱"), QStringLiteral("repname"), 5, 33, 60);

    label(this, QStringLiteral("報表大小"), 7, 1, 9);
    sizeGroup = new ui::OpKey(this);
    sizeGroup->setObjectName(QStringLiteral("opkey1"));
    // The row stores the position of the option, not its caption: 7 is kept in repfmt as 3 and 20
    // as 4. Reordering these captions would change the meaning of stored formats.
    sizeGroup->setCaptions({QStringLiteral("13"), QStringLiteral("23"), QStringLiteral("7"), QStringLiteral("20")});
    place(sizeGroup, 7, 11, 30, 1.6);
    label(this, QStringLiteral("報表類別"), 7, 45, 9);
    kindGroup = new ui::OpKey(this);
    kindGroup->setObjectName(QStringLiteral("opkey2"));
    kindGroup->setCaptions({QStringLiteral("薪資清冊"), QStringLiteral("部門統計"), QStringLiteral("津貼扣項")});
    place(kindGroup, 7, 55, 40, 1.6);
    remnote = addField(QStringLiteral("備        註"), QStringLiteral("remnote"), 9, 1, 120);

    // 23 rows in two halves, headings over each.
    for (int half = 0; half < 2; ++half) {
        const double left = 1 + half * 62;
        label(this, QStringLiteral("項次"), 11, left, 10);
        label(this, QStringLiteral("欄位名稱"), 11, left + 11, 13);
        label(this, QStringLiteral("欄位公式"), 11, left + 25, 30);
        label(this, QStringLiteral("合計"), 11, left + 56, 5);
    }
    for (int k = 1; k <= kFormatColumns; ++k) {
        // The left half takes 1 to 12 and the right half the rest. For k = 13 the row index is 12
        // % 12 = 0, so it stands at top 12.8, left 63; k = 23 has index 10 and stands at 12.8 + 17
        // = 29.8.
        const int half = k <= 12 ? 0 : 1;
        const double left = 1 + half * 62;
        const double top = 12.8 + ((k - 1) % 12) * 1.7;
        label(this, columnLabel(k), top, left, 11);
        auto *cap = new ui::EntryLine(this);
        cap->setObjectName(QStringLiteral("col%1").arg(k));
        place(cap, top, left + 11, 13, 1.6);
        binder()->bind(cap, QStringLiteral("col%1").arg(k));
        auto *rule = new ui::EntryLine(this);
        rule->setObjectName(QStringLiteral("frule%1").arg(k));
        place(rule, top, left + 25, 30, 1.6);
        binder()->bind(rule, QStringLiteral("frule%1").arg(k));
        auto *tick = new QCheckBox(this);
        tick->setObjectName(QStringLiteral("stype%1").arg(k));
        place(tick, top, left + 57, 3, 1.6);
        // The tick is not bound, so each change by the clerk is written here as 1 or 0. k is
        // captured by value, as each box needs its own field number.
        connect(tick, &QCheckBox::toggled, this, [this, k](bool on) {
            storeChoice(QStringLiteral("stype%1").arg(k), on ? 1 : 0);
        });
        // Fields are numbered from 1 and the arrays from 0; loadChoices relies on the same shift.
        captions[k - 1] = cap;
        formulas[k - 1] = rule;
        ticks[k - 1] = tick;
    }
    label(this, QStringLiteral("津貼/扣項金額欄位公式："), 33.5, 1, 22);
    fincol = new ui::EntryLine(this);
    fincol->setObjectName(QStringLiteral("fincol"));
    place(fincol, 33.5, 23, 90, 1.6);
    binder()->bind(fincol, QStringLiteral("fincol"));
    exbtn = new ui::SCmdBtn(QStringLiteral("EX"), this);
    exbtn->setObjectName(QStringLiteral("exbtn"));
    exbtn->setToolTip(QStringLiteral("按此鈕顯示報表格式設定說明"));
    exbtn->setProperty("qevraSkipsCheck", true);
    place(exbtn, 33.3, 115, 6, 2);
    connect(exbtn, &QPushButton::clicked, this,
            [this] { ui::WindowRegistry::instance().openModal(QStringLiteral("autoftex"), {}, this); });

    cmdmenu1->keepOff({cmdmenu1->prnbtn, cmdmenu1->showbtn, fpointer1->browbtn});
    connect(sizeGroup, &ui::OpKey::valueChanged, this, [this](int v) { storeChoice(QStringLiteral("repfmt"), v); });
    connect(kindGroup, &ui::OpKey::valueChanged, this, [this](int v) { storeChoice(QStringLiteral("repkind"), v); });
    // Focus rests on the single radio buttons, not on the group around them, so the filter goes on
    // each option. The captions must be set before this loop, as they create options beyond the
    // first two.
    for (ui::OpKey *g : {sizeGroup, kindGroup})
        for (int i = 1; i <= g->count(); ++i)
            g->option(i)->installEventFilter(this);
    // The groups and ticks follow neither a new row nor a change of mode by themselves; both
    // signals reload their values and whether they can be used.
    connect(this, &StdForms::refreshed, this, &AutofmtWindow::loadChoices);
    connect(this, &StdForms::modeChanged, this, &AutofmtWindow::loadChoices);
    pfocus_f(7) = QStringLiteral("getkey1");
}

// Gives 0 when there is no record set, no main cursor or no current row, which showValue turns
// into a cleared group and loadChoices into an empty tick.
int AutofmtWindow::currentValue(const QString &field) const
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof())
        return 0;
    return int(Value::fromVariant(m->value(field)).number().toLongLong());
}

void AutofmtWindow::loadChoices()
{
    const bool on = entryAllowed();
    // Without the blockers, showing a row would fire valueChanged and write the same values back
    // through storeChoice.
    const QSignalBlocker a(sizeGroup), b(kindGroup);
    showValue(sizeGroup, currentValue(QStringLiteral("repfmt")));
    showValue(kindGroup, currentValue(QStringLiteral("repkind")));
    sizeGroup->setEnabled(on);
    kindGroup->setEnabled(on);
    for (int k = 1; k <= kFormatColumns; ++k) {
        const QSignalBlocker t(ticks[k - 1]);
        ticks[k - 1]->setChecked(currentValue(QStringLiteral("stype%1").arg(k)) == 1);
        ticks[k - 1]->setEnabled(on);
    }
}

void AutofmtWindow::storeChoice(const QString &field, int value)
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // The signals may arrive while the row is only being viewed or when there is none; then
    // nothing is written.
    if (!m || m->eof() || !entryAllowed())
        return;
    m->setValue(field, QVariant::fromValue(Decimal(value)));
}

void AutofmtWindow::afterAdd()
{
    // A new row starts with the first size, 13. storeChoice changes only the row, so loadChoices
    // must follow to show it.
    storeChoice(QStringLiteral("repfmt"), 1);
    loadChoices();
}

// Runs at each departure from the group, even when the kind stayed the same, so a size picked
// earlier gives way to the one sizeForKind returns.
void AutofmtWindow::kindLeft()
{
    if (!entryAllowed())
        return;
    storeChoice(QStringLiteral("repfmt"), formatrules::sizeForKind(kindGroup->value()));
    loadChoices();
}

// Only warns: the chosen size stays in the row, and checkSave judges the pair again before a save.
void AutofmtWindow::sizeLeft()
{
    if (!entryAllowed())
        return;
    const QString message = formatrules::sizeLeftMessage(kindGroup->value(), sizeGroup->value());
    if (!message.isEmpty())
        msgbox(message);
}

bool AutofmtWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The new focus is already set when the old one hears of it.
        const QWidget *now = QApplication::focusWidget();
        auto *w = qobject_cast<QWidget *>(watched);
        // Moving from one option to another of the same group is not leaving it, so the rules wait
        // until focus is really elsewhere.
        if (inside(w, kindGroup) && !inside(now, kindGroup))
            kindLeft();
        else if (inside(w, sizeGroup) && !inside(now, sizeGroup))
            sizeLeft();
    }
    // The event is passed on in either case, so the base window's own filtering still happens.
    return MaintenanceWindow::eventFilter(watched, event);
}

// An empty message means the kind and size suit each other; otherwise the message is shown and
// false is returned.
bool AutofmtWindow::checkSave()
{
    const QString message = formatrules::saveMessage(kindGroup->value(), sizeGroup->value());
    if (message.isEmpty())
        return true;
    msgbox(message);
    return false;
}

void AutofmtWindow::query()
{
    if (!records())
        return;
    // Blanked first because autosea leaves cRepno alone when cancelled or left empty; without this
    // the number of an earlier query would be applied again.
    run().setPublic(QStringLiteral("cRepno"), QStringLiteral("    "));
    ui::WindowRegistry::instance().openModal(QStringLiteral("autosea"), {}, cmdmenu1);
    ui::applyQueryResult(*records(), run().publicValue(u"cRepno").toString());
    refresh();
}

// ------------------------------------------------------------------ autosea

AutoseaWindow::AutoseaWindow(QWidget *parent) : StdForms(QStringLiteral("autosea"), parent)
{
    setWindowTitle(QStringLiteral("報表自訂格式查詢視窗"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    setPcondflag(3);
    pxytype = 5;
    resize(cellX(44), cellY(7));
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("報表格式代號"), QStringLiteral("seekauto"),
                             QStringLiteral("AUTOFMT"), QStringLiteral("repno"), QStringLiteral("autofmtn"));
    place(fgetkey1, 1, 1, 30, 1.6);
    okbtn = new ui::SCmdBtn(QStringLiteral("確 定"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new ui::SCmdBtn(QStringLiteral("放 棄"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    cancelbtn->setProperty("qevraSkipsCheck", true);
    place(okbtn, 4, 10, 10, 2.2);
    place(cancelbtn, 4, 24, 10, 2.2);
    connect(okbtn, &QPushButton::clicked, this, &AutoseaWindow::okClick);
    // Cancel goes straight to release, so cRepno keeps what the caller put there.
    connect(cancelbtn, &QPushButton::clicked, this, &StdForms::release);
}

void AutoseaWindow::okClick()
{
    // When a pending check of the key box fails, the window stays open and cRepno is untouched.
    if (!ui::KeyLine::runPendingChecks(this))
        return;
    const QString typed = fgetkey1->value();
    // Blank input is not an answer: the window closes with cRepno unchanged. Otherwise the number
    // is padded, so A01 becomes A01 and seven spaces.
    if (!typed.trimmed().isEmpty())
        run().setPublic(QStringLiteral("cRepno"), cp950::padRight(typed, 10));
    release();
}

// ------------------------------------------------------------------ autoftex

namespace {
// The text repeats rules that the code keeps elsewhere, such as the three kinds, the sizes for
// each and the limit of twenty-three columns; a change there has to be repeated here by hand.
const char16_t kBasics[] =
    u"一、報表格式讓各公司依自己的需要訂出報表的欄位:每一格式有代號、報表名稱、報表大小、報表類別、備註,"
    u"最多二十三個欄位(各有欄位名稱、欄位公式與是否合計),以及一個津貼/扣項金額欄位公式。\n\n"
    u"二、報表類別有三種:薪資清冊、部門統計、津貼扣項。\n\n"
    u"三、薪資清冊與部門統計依薪資單各薪資項目的金額計算;津貼扣項依員工資料薪資項目頁的固定金額計算。\n\n"
    u"四、報表大小:薪資清冊可選 13、23 或 20 欄;部門統計可選 13、23、7 或 20 欄;津貼扣項為 7 欄。\n\n"
    u"五、欄位公式的寫法與薪資項目的計算條件相同。例如第三欄為前兩欄之和,寫成 nCol1+nCol2;"
    u"合計欄可寫成 (nCol1+nCol2+nCol3+nCol4+....)。公式只能使用在它之前的欄位;空白的公式為 0。\n\n"
    u"六、津貼/扣項金額欄位公式只用於津貼扣項類別,在員工津貼/扣項建立系統中計算每一筆的金額,"
    u"可使用 nCol1 至 nCol13。";
// A tab parts each description from its variable name, and each pair has its own line.
const char16_t kVariables[] =
    u"公式中除了薪資項目金額(n+薪資項目代號,例如 nA01)之外,還可使用下列員工變數:\n\n"
    u"職等代號\t_Jobno\n到職日\t_Startdate\n出生年月日\t_Birthdate\n未休特休假\t_Spday\n"
    u"年資(年)\t_Tyear\n年資(月)\t_Tmonth\n底薪\t_X\n勞保保額\t_Y\n健保保額\t_Z\n\n"
    u"以下為所有出勤期間的累計數:\n"
    u"出勤天數\t_AA\n類1加班時數\t_AB\n類2加班時數\t_AC\n類3加班時數\t_AD\n假日加班時數\t_AE\n"
    u"遲到次數\t_AF\n早退次數\t_AG\n病假天數\t_AH\n事假天數\t_AI\n喪假天數\t_AJ\n公傷假天數\t_AK\n"
    u"公假天數\t_AL\n已休特休假天數\t_AM\n婚假天數\t_AN\n產假天數\t_AO\n其他一假天數\t_AP\n其他二假天數\t_AQ";

QPlainTextEdit *page(const char16_t *text, QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    // No length is passed, so the text is read up to its terminating zero.
    e->setPlainText(QString::fromUtf16(text));
    return e;
}

// Changes only the text painted in the grid; the cell keeps the stored size number.
class SizeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return sizeCaption(int(Value::fromVariant(value).number().toLongLong()));
    }
};
} // namespace

AutoftexWindow::AutoftexWindow(QWidget *parent) : StdForms(QStringLiteral("autoftex"), parent)
{
    setWindowTitle(QStringLiteral("報表格式設定使用說明"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(80), cellY(26));
    // A layout instead of fixed places, so the pages grow with the window.
    auto *lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->addTab(page(kBasics, pages), QStringLiteral("基本說明"));
    pages->addTab(page(kVariables, pages), QStringLiteral("公式變數"));
    lay->addWidget(pages);
    closebtn = new ui::SCmdBtn(QStringLiteral("離 開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setProperty("qevraSkipsCheck", true);
    lay->addWidget(closebtn, 0, Qt::AlignRight);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

// The order of the columns matters: makeSeekauto finds repfmt by its position, the third.
ui::SelectionSpec seekautoSpec()
{
    return {QStringLiteral("seekauto"),
            QStringLiteral("報表自定格式選擇視窗"),
            QStringLiteral("Report format selection"),
            QStringLiteral("AUTOFMT_SV"),
            {{QStringLiteral("repno"), QStringLiteral("格式代號")},
             {QStringLiteral("repname"), QStringLiteral("報表名稱")},
             {QStringLiteral("repfmt"), QStringLiteral("報表大小")}},
            false};
}

ui::StdForms *makeSeekauto(db::DataSession *callerSession)
{
    auto *w = new ui::SelectionWindow(seekautoSpec(), callerSession);
    // Column 2, counted from 0, is repfmt in seekautoSpec and must move with it. A Qt view does
    // not own its delegate, so the grid is made its parent and deletes it.
    w->Showgrid1->Grid1->setItemDelegateForColumn(2, new SizeDelegate(w->Showgrid1->Grid1));
    return w;
}

} // namespace qevra::admin
