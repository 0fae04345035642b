/*
 * Shows and edits the supplementary premium fields of a single cursor row, in one window for
 * bonuses and one for dividends. The registered factories find the row's cursor in the caller's
 * session and pass it in with the mode; initWindowSet fills the controls, and store writes them
 * back as each one is left or changed and again on exit. The windows keep a bare pointer to the
 * cursor, so it must outlive them and stay on the same row while they are open. Modes 1 and 3
 * edit; any other mode just displays.
 */
#include "payroll/wkpaydetail.h"

#include "database/cursor.h"
#include "database/session.h"
#include "insurance/premiumrules.h"
#include "payroll/allowances.h"
#include "insurance/premiumsettings.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/plaindialog.h"
#include "ui/windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
// The position ties together the field, its caption and getkey[i]. Positions 0 to 6 are amounts
// and 7 is the date, and bonusLeft and calcClick address boxes by number, so a change of order
// must be carried through there as well.
const char16_t *const kPremiumFields[] = {u"bbonus", u"nbonus", u"tnbonus", u"totbonus",
                                          u"insuamo", u"baddhifee", u"addhifee", u"benddate"};
const char16_t *const kPremiumCaptions[] = {u"上期獎金累計", u"本期已累計額", u"本次獎金合計", u"累計獎金金額",
                                            u"本期投保金額", u"補充保費費基", u"補充保費金額", u"獎金計算止日"};
// Thousands commas are removed before parsing: "12,500" is read as 12500.
Decimal shown(const QLineEdit *e) { return Decimal::fromString(e->text().trimmed().remove(u',')); }
// The gate for writing: both store methods, bonusLeft and calcClick return at once when this is
// false.
bool editing(int mode) { return mode == 1 || mode == 3; }
// The table of the line the window shows: a settlement's or an allowance's.
QStringView lineTable(const QString &name)
{
    // The prefix catches addhiremci and addhiremci2; addhirem and addhirem2 do not begin with it
    // and fall to WKPITEM.
    return name.startsWith(u"addhiremci") ? QStringView(u"CIADDSI") : QStringView(u"WKPITEM");
}
// Amounts as the amount picture shows them.
QString amount(const Decimal &d) { return d.round(AllowanceRules::amountDecimals()).toString(); }
QString number(const QVariant &v) { return amount(Decimal::fromVariant(v)); }
} // namespace

// Builds the controls without any values; initWindowSet loads the row and sets the read-only
// state.
PremiumDetailWindow::PremiumDetailWindow(const QString &name, db::Cursor *row, int mode, QWidget *parent)
    : StdForms(name, parent), m_row(row), m_mode(mode)
{
    setWindowTitle(QStringLiteral("補充保費明細視窗"));
    auto *lay = ui::plainDialog(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    for (int i = 0; i < 8; ++i) {
        getkey[i] = new QLineEdit(this);
        getkey[i]->setObjectName(QStringLiteral("getkey%1").arg(i + 1));
        getkey[i]->setAlignment(i < 7 ? Qt::AlignRight : Qt::AlignLeft);
        ui::setShownField(getkey[i], lineTable(name), kPremiumFields[i]);
        QString caption = QString::fromUtf16(kPremiumCaptions[i]);
        // The signs spell out the sum that bonusLeft works out: box 1 + box 2 + box 3 = box 4.
        if (i == 1 || i == 2)
            caption.prepend(QStringLiteral("+ "));
        else if (i == 3)
            caption.prepend(QStringLiteral("= "));
        form->addRow(caption, getkey[i]);
    }
    // Leaving one of the three addends renews the total and stores; the other boxes store as they
    // stand. A total typed by hand therefore holds until an addend box next reports that its
    // editing is finished.
    for (int i : {0, 1, 2})
        connect(getkey[i], &QLineEdit::editingFinished, this, &PremiumDetailWindow::bonusLeft);
    for (int i : {3, 4, 5, 6, 7})
        connect(getkey[i], &QLineEdit::editingFinished, this, &PremiumDetailWindow::store);
    auto *buttons = new QHBoxLayout;
    calcbtn = new QPushButton(QStringLiteral("計算"), this);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    exitbtn = new QPushButton(QStringLiteral("離開"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    buttons->addStretch();
    buttons->addWidget(calcbtn);
    buttons->addWidget(exitbtn);
    lay->addLayout(buttons);
    connect(calcbtn, &QPushButton::clicked, this, &PremiumDetailWindow::calcClick);
    // Storing comes first so that the last box contents reach the row before the window is
    // released. Earlier edits are in the row already, so leaving does not discard them.
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        store();
        release();
    });
}

void PremiumDetailWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(editing(m_mode) ? 3 : 2);
    for (QLineEdit *e : getkey)
        e->setReadOnly(!editing(m_mode));
    load();
}

// Without a current row the boxes stay blank. setText does not emit editingFinished, so filling
// the boxes cannot set off store, and no guard like the dividend window's is needed.
void PremiumDetailWindow::load()
{
    if (!m_row || m_row->eof())
        return;
    // The amounts are rounded to the configured decimals for display, and store later reads these
    // texts, so after a store the row holds the amounts as shown.
    for (int i = 0; i < 7; ++i)
        getkey[i]->setText(number(m_row->value(kPremiumFields[i])));
    getkey[7]->setText(run().dateText(m_row->value(u"benddate").toDate()));
}

// Writes all eight fields whichever box was left. The date is parsed in the same date mode that
// load formatted it with; the two must agree for the date to survive the round trip.
void PremiumDetailWindow::store()
{
    if (!editing(m_mode) || !m_row || m_row->eof())
        return;
    for (int i = 0; i < 7; ++i)
        m_row->setValue(kPremiumFields[i], QVariant::fromValue(shown(getkey[i])));
    m_row->setValue(u"benddate", datetext::parse(getkey[7]->text().trimmed(), run().dateMode()));
}

void PremiumDetailWindow::bonusLeft()
{
    if (!editing(m_mode))
        return;
    // With 10,000 brought forward, 5,000 so far this period and 20,000 now, the total becomes
    // 35,000. It is set before store so that the row receives the new total along with the
    // addends.
    getkey[3]->setText(amount(shown(getkey[0]) + shown(getkey[1]) + shown(getkey[2])));
    store();
}

// Works from the boxes and not from the row. A refusal by the settings shows its message and
// leaves the boxes and the row as they were.
void PremiumDetailWindow::calcClick()
{
    if (!editing(m_mode))
        return;
    const insurance::PremiumSettings s = insurance::PremiumSettings::read();
    // The type-62 rule of one line.
    if (const insurance::PremiumRefusal r = s.refusal({true, false, false}); !r.isEmpty()) {
        msgbox(r.chinese, r.english);
        return;
    }
    // The arguments are the accumulated total, the insured amount and this payment's bonus, in
    // that order; swapping two of them would still compile.
    const insurance::DetailPremium d = insurance::type62Detail(shown(getkey[3]), shown(getkey[4]), shown(getkey[2]), s);
    getkey[5]->setText(amount(d.base));
    getkey[6]->setText(amount(d.premium));
    // Setting the text by code emits no editingFinished, so the results have to be stored
    // explicitly.
    store();
}

DividendDetailWindow::DividendDetailWindow(const QString &name, db::Cursor *row, int mode, QWidget *parent)
    : StdForms(name, parent), m_row(row), m_mode(mode)
{
    setWindowTitle(QStringLiteral("補充保費明細視窗"));
    auto *lay = ui::plainDialog(this);
    auto *form = new QFormLayout;
    lay->addLayout(form);
    combo1 = new QComboBox(this);
    combo1->setObjectName(QStringLiteral("combo1"));
    // The item text itself is what store writes to divnote and what loading searches for, so
    // rewording an item would leave lines already stored with the old wording unmatched.
    combo1->addItems({QStringLiteral("現金股利"), QStringLiteral("股票股利"), QStringLiteral("現金及股票股利")});
    form->addRow(QStringLiteral("股利註記"), combo1);
    auto *notice = new ui::SLabel(QStringLiteral("當股票與現金股利桶一基準日分配時，視為同一次，應於撥付現金股利時，從中一併扣取當次給付所有應扣取之補充保險費。"), this);
    notice->setWordWrap(true);
    form->addRow(notice);
    chkbox1 = new QCheckBox(QStringLiteral("雇主"), this);
    chkbox1->setObjectName(QStringLiteral("chkbox1"));
    form->addRow(QString(), chkbox1);
    const char16_t *captions[] = {u"本次給付股利所得總額", u"扣取時可扣抵稅額", u"年度確定可扣抵稅額", u"除權(息)基準日",
                                  u"本次扣繳補充保險費金額", u"補充保費費基"};
    const char16_t *fields[] = {u"payprice", u"diftax", u"ydiftax", u"basday", u"addhifee", u"baddhifee"};
    for (int i = 0; i < 6; ++i) {
        getkey[i] = new QLineEdit(this);
        getkey[i]->setObjectName(QStringLiteral("getkey%1").arg(i + 1));
        ui::setShownField(getkey[i], lineTable(name), fields[i]);
        // The trust box is created inside the loop so that its row falls between the first and the
        // second amount. It must exist before its signal is connected further down.
        if (i == 1) {
            chkbox2 = new QCheckBox(QStringLiteral("信託註記"), this);
            chkbox2->setObjectName(QStringLiteral("chkbox2"));
            form->addRow(QString(), chkbox2);
        }
        QString caption = QString::fromUtf16(captions[i]);
        form->addRow(caption, getkey[i]);
        if (i == 3)
            form->addRow(QString(), new ui::SLabel(QStringLiteral("(輸入格式:如100年2月1日[1000201])"), this));
        if (i == 4)
            form->addRow(QString(), new ui::SLabel(QStringLiteral("系統計算"), this));
        connect(getkey[i], &QLineEdit::editingFinished, this, &DividendDetailWindow::store);
    }
    // The premium amount is for display alone: it takes no focus, and store leaves addhifee out.
    getkey[4]->setReadOnly(true);
    getkey[4]->setFocusPolicy(Qt::NoFocus);
    // Connected after the controls are built: filling the empty combo already changes its index,
    // and store would then reach for check boxes and edits that do not exist yet.
    connect(combo1, &QComboBox::currentIndexChanged, this, &DividendDetailWindow::store);
    connect(chkbox1, &QCheckBox::toggled, this, &DividendDetailWindow::store);
    connect(chkbox2, &QCheckBox::toggled, this, &DividendDetailWindow::store);
    exitbtn = new QPushButton(QStringLiteral("離開"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exitbtn);
    lay->addLayout(buttons);
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        store();
        release();
    });
}

void DividendDetailWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    const bool on = editing(m_mode);
    setPcondflag(on ? 3 : 2);
    if (m_row && !m_row->eof()) {
        // Setting the combo or a check box by code does emit its change signal. With the real mode
        // in place, the first of them would run store while the amount boxes are still blank and
        // overwrite the row before it has been read.
        const int m = m_mode;
        m_mode = 0;   // loading writes nothing
        // A text not among the items gives -1, which leaves the combo with no selection and an
        // empty text.
        const int at = combo1->findText(m_row->text(u"divnote").trimmed());
        combo1->setCurrentIndex(at);
        chkbox1->setChecked(m_row->value(u"bossmark").toInt() == 1);
        chkbox2->setChecked(m_row->value(u"trustmk").toInt() == 1);
        getkey[0]->setText(number(m_row->value(u"payprice")));
        getkey[1]->setText(number(m_row->value(u"diftax")));
        getkey[2]->setText(number(m_row->value(u"ydiftax")));
        // The base date is kept as the text typed, trimmed but not parsed as a date, unlike
        // benddate in the bonus window.
        getkey[3]->setText(m_row->text(u"basday").trimmed());
        getkey[4]->setText(number(m_row->value(u"addhifee")));
        getkey[5]->setText(number(m_row->value(u"baddhifee")));
        m_mode = m;
    }
    combo1->setEnabled(on);
    chkbox1->setEnabled(on);
    chkbox2->setEnabled(on);
    // Box 5 (index 4) is left out because the constructor made it read-only for every mode.
    for (int i : {0, 1, 2, 3, 5})
        getkey[i]->setReadOnly(!on);
}

// Writes the whole set on any change, so a single tick also stores the amounts then in the boxes.
void DividendDetailWindow::store()
{
    if (!editing(m_mode) || !m_row || m_row->eof())
        return;
    m_row->setValue(u"divnote", combo1->currentText());
    m_row->setValue(u"bossmark", chkbox1->isChecked() ? 1 : 0);
    m_row->setValue(u"trustmk", chkbox2->isChecked() ? 1 : 0);
    m_row->setValue(u"payprice", QVariant::fromValue(shown(getkey[0])));
    m_row->setValue(u"diftax", QVariant::fromValue(shown(getkey[1])));
    m_row->setValue(u"ydiftax", QVariant::fromValue(shown(getkey[2])));
    m_row->setValue(u"basday", getkey[3]->text().trimmed());
    m_row->setValue(u"baddhifee", QVariant::fromValue(shown(getkey[5])));
}

void registerPremiumDetailWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // Gives null when there is no caller or it has no session; the windows accept that, showing
    // nothing and storing nothing.
    auto line = [](const ui::OpenRequest &r) -> db::Cursor * {
        const ui::StdForms *caller = r.callerForm();
        return caller && caller->session() ? caller->session()->cursor(QStringLiteral("wkpitem_v")) : nullptr;
    };
    reg.registerWindow(QStringLiteral("addhirem"), [line](const ui::OpenRequest &r) -> ui::StdForms * {
        // The first argument is the mode. A value that is not a number converts to 0, which opens
        // the window for display.
        return new PremiumDetailWindow(QStringLiteral("addhirem"), line(r), r.args.value(0).toInt());
    });
    reg.registerWindow(QStringLiteral("addhirem2"), [line](const ui::OpenRequest &r) -> ui::StdForms * {
        return new DividendDetailWindow(QStringLiteral("addhirem2"), line(r), r.args.value(0).toInt());
    });
    // The same windows over a settlement's withholding line: the quick
    // adjustment's row (nL 1, its work cursor cGridalias) or the line of ciaddsi_v.
    auto settlementLine = [](const ui::OpenRequest &r) -> db::Cursor * {
        const ui::StdForms *caller = r.callerForm();
        if (!caller || !caller->session())
            return nullptr;
        // Both public values are read at the moment of opening, so the caller has to set them
        // before it asks for the window.
        const bool quick = run().publicValue(u"nL").toInt() == 1;
        return caller->session()->cursor(quick ? run().publicValue(u"cGridalias").toString() : QStringLiteral("ciaddsi_v"));
    };
    // The name does more than identify the window: lineTable tests it to tie the boxes to the
    // fields of CIADDSI.
    reg.registerWindow(QStringLiteral("addhiremci"), [settlementLine](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PremiumDetailWindow(QStringLiteral("addhiremci"), settlementLine(r), r.args.value(0).toInt());
    });
    reg.registerWindow(QStringLiteral("addhiremci2"), [settlementLine](const ui::OpenRequest &r) -> ui::StdForms * {
        return new DividendDetailWindow(QStringLiteral("addhiremci2"), settlementLine(r), r.args.value(0).toInt());
    });
}

} // namespace qevra::payroll
