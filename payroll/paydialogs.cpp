/*
 * Builds three small windows around a pay record. Two of them collect an answer and pack it into
 * one string of fixed places, which the caller cuts up by position; the third has no answer and
 * writes each edit straight into the caller's current pay_v row. Constructors build the widgets
 * and read the settings that shape them, while initWindowSet puts the state right on opening.
 * registerPayDialogs ties each window to the name it is opened by.
 */
#include "payroll/paydialogs.h"

#include "database/cursor.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/lookupbox.h"
#include "ui/plaindialog.h"
#include "ui/windowregistry.h"

#include <QRegularExpressionValidator>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

namespace qevra::payroll {

// The number is cut to 10 before it is padded to 10, so that a long one cannot push the last mark
// out of its place. "A123" with the standing items gives "Y", "A123" and six blanks, "Y": the mark
// sits at index 11, where payedit::parseCopyAnswer reads it.
QString packCopyAnswer(const QString &tradeno, bool standingItems)
{
    return u'Y' + cp950::padRight(cp950::left(tradeno.trimmed(), 10), 10) + (standingItems ? u'Y' : u'N');
}

// Each date fills ten places whatever its text, so the four start at index 1, 11, 21 and 31. An
// empty date still takes its ten, as blanks; leaving it out would shift the ones after it.
QString packPeriodAnswer(const QString &payFrom, const QString &payTo, const QString &workFrom, const QString &workTo)
{
    QString out = QStringLiteral("Y");
    for (const QString *d : {&payFrom, &payTo, &workFrom, &workTo})
        out += cp950::padRight(cp950::left(*d, 10), 10);
    return out;
}

// The point counts in the width of 14: two decimals give eleven 9s, the point and two 9s; none
// gives fourteen 9s.
QString notesMask(int decimals)
{
    return decimals > 0 ? QString(13 - decimals, u'9') + u'.' + QString(decimals, u'9') : QString(14, u'9');
}

// Built like notesMask but ten wide: one decimal gives eight 9s, the point and one 9.
QString daysMask(int decimals)
{
    return decimals > 0 ? QString(9 - decimals, u'9') + u'.' + QString(decimals, u'9') : QString(10, u'9');
}

namespace {

// The work date of the run, which may differ from run().currentDate(); PeriodDialog uses both.
QDate today() { return run().workDate(); }

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The dialogs' 確定/取消 row (no pending checks before OK).
void addAnswerButtons(ui::StdForms *w, QVBoxLayout *lay, QPushButton *&ok, QPushButton *&cancel,
                      std::function<QString()> answer)
{
    ui::answerButtons(w, lay, ok, cancel, std::move(answer), false, QStringLiteral("Scmdbtn1"), QStringLiteral("Scmdbtn2"));
}

// A date box's text as the run writes dates, when it reads as one.
QString dateText(const ui::STextBox *box)
{
    // Text that does not read as a date goes back as typed, trimmed, so the caller sees the entry
    // itself and not a blank.
    const QString typed = box->text().trimmed();
    bool ok = false;
    const QDate d = datetext::parse(typed, run().dateMode(), &ok);
    return ok && d.isValid() ? datetext::format(d, run().dateMode()) : typed;
}

// What a mask of 9s with an optional point lets one type: a sign, up to the
// mask's whole digits, and up to its decimals.
QRegularExpression maskPattern(const QString &mask)
{
    // For eleven 9s, a point and two 9s this gives whole 11 and decimals 2. The counts in the
    // pattern start at 0, so an empty box, a lone sign or a number ending in its point pass while
    // someone is still typing.
    const qsizetype point = mask.indexOf(u'.');
    const qsizetype whole = point < 0 ? mask.size() : point;
    const qsizetype decimals = point < 0 ? 0 : mask.size() - point - 1;
    QString re = QStringLiteral("^\\s*-?[0-9]{0,%1}").arg(whole);
    if (decimals > 0)
        re += QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals);
    return QRegularExpression(re + QStringLiteral("\\s*$"));
}

} // namespace

// ------------------------------------------------------------------ copypay

CopyPayDialog::CopyPayDialog(QWidget *parent) : StdForms(QStringLiteral("copypay"), parent)
{
    setWindowTitle(QStringLiteral("複製[發薪資料]視窗"));
    pkeyvalue = QStringLiteral(" ");
    auto *lay = ui::plainDialog(this);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("Fgetkey1"), QStringLiteral("上月序號"), QStringLiteral("seekpay"),
                             QStringLiteral("PAY"), QStringLiteral("tradeno"), QStringLiteral("payn"));
    lay->addWidget(fgetkey1);
    auto *row = new QHBoxLayout;
    chkbox1 = new ui::ChkBox(this);
    chkbox1->setObjectName(QStringLiteral("Chkbox1"));
    row->addWidget(chkbox1);
    auto *label = new ui::SLabel(QStringLiteral("員工基本資料薪資項目"), this);
    label->setObjectName(QStringLiteral("Slabel1"));
    row->addWidget(label);
    row->addStretch();
    lay->addLayout(row);
    addAnswerButtons(this, lay, okbtn, cancelbtn, [this] { return answer(); });
    // The number and the tick exclude each other.
    auto numberTyped = [this] { chkbox1->setEnabled(fgetkey1->value().trimmed().isEmpty()); };
    connect(fgetkey1->Text1, &QLineEdit::textChanged, this, numberTyped);
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, numberTyped);
    // The tick can be set by hand just while the number box is blank, and setting it locks that
    // box, so such an answer carries ten blanks and "Y".
    connect(chkbox1, &QCheckBox::toggled, this, [this](bool on) { fgetkey1->setEnabled(!on); });
}

QString CopyPayDialog::answer() const
{
    return packCopyAnswer(fgetkey1->value(), chkbox1->isChecked());
}

void CopyPayDialog::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    // Put back on opening, so that the answer of an earlier opening does not linger.
    // parseCopyAnswer takes whatever does not begin with "Y" as cancelled.
    pkeyvalue = QStringLiteral(" ");
}

// ------------------------------------------------------------------ getdate

PeriodDialog::PeriodDialog(QWidget *parent) : StdForms(QStringLiteral("getdate"), parent)
{
    setWindowTitle(QStringLiteral("發薪期間輸入視窗"));
    pkeyvalue = QStringLiteral(" ");
    auto *lay = ui::plainDialog(this);
    pchoice_x1 = new ui::PChoiceX(this);
    pchoice_x1->setObjectName(QStringLiteral("Pchoice_x1"));
    pchoice_x1->Slabel1->setText(QStringLiteral("計薪期間 從"));
    pchoice_x1->Slabel2->setText(QStringLiteral("至"));
    lay->addWidget(pchoice_x1);
    pchoice_x2 = new ui::PChoiceX(this);
    pchoice_x2->setObjectName(QStringLiteral("Pchoice_x2"));
    pchoice_x2->Slabel1->setText(QStringLiteral("出勤期間 從"));
    pchoice_x2->Slabel2->setText(QStringLiteral("至"));
    lay->addWidget(pchoice_x2);
    for (QLineEdit *box : {pchoice_x1->xbeginno, pchoice_x1->xendno, pchoice_x2->xbeginno, pchoice_x2->xendno})
        ui::setShownField(box, ui::shownDate());
    addAnswerButtons(this, lay, okbtn, cancelbtn, [this] { return answer(); });
}

void PeriodDialog::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    pkeyvalue = QStringLiteral(" ");
    // The whole month of the work date: for 15 February 2024 it runs from the 1st to 1 March less
    // one day, the 29th. Going by way of the next month's first day needs no table of month
    // lengths and works in December too.
    const QDate t = today();
    const QDate first(t.year(), t.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    pchoice_x1->xbeginno->setValue(first);
    pchoice_x1->xendno->setValue(last);
    // Without separate attendance the second range is hidden but still filled, with the current
    // date at both ends, because answer() packs all four boxes and the reader counts on their
    // places.
    const bool separate = get2mark(103, 1) == u"1";
    pchoice_x2->xbeginno->setValue(separate ? first : run().currentDate());
    pchoice_x2->xendno->setValue(separate ? last : run().currentDate());
    pchoice_x2->setVisible(separate);
    pchoice_x2->setEnabled(separate);
}

QString PeriodDialog::answer() const
{
    return packPeriodAnswer(dateText(pchoice_x1->xbeginno), dateText(pchoice_x1->xendno), dateText(pchoice_x2->xbeginno),
                            dateText(pchoice_x2->xendno));
}

// ------------------------------------------------------------------ getpnote

QString PayNotesWindow::field(int box)
{
    // Boxes 0 to 14 are pnote1 to pnote15; box 15 is ud1day (15 - 14) and box 20 is ud6day. load()
    // and the edit handler both go through here, so a box is read from and written to the same
    // field.
    return box < 15 ? QStringLiteral("pnote%1").arg(box + 1) : QStringLiteral("ud%1day").arg(box - 14);
}

PayNotesWindow::PayNotesWindow(QWidget *parent) : StdForms(QStringLiteral("getpnote"), parent)
{
    setWindowTitle(QStringLiteral("發薪註記/自訂假視窗"));
    auto *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    // Read once, when the window is built. Text that is no number counts as 0 decimals and gives a
    // mask without a point.
    const int noteDecimals = getNmark(u"3", 3, 1).toInt();
    const int dayDecimals = getmark(273, 1).toInt();
    for (int i = 0; i < 21; ++i) {
        auto *b = new ui::GetKey(this);
        b->setObjectName(QStringLiteral("getkey%1").arg(i + 1));
        const QString mask = i < 15 ? notesMask(noteDecimals) : daysMask(dayDecimals);
        b->Text1->setValidator(new QRegularExpressionValidator(maskPattern(mask), b->Text1));
        ui::setShownField(b->Text1, u"PAY", field(i));
        if (i < 15) {
            b->setCaption(QStringLiteral("註記 %1").arg(i + 1));
            // Notes run down two columns, eight and seven deep; the leave kinds take the third.
            grid->addWidget(b, i % 8, i / 8);
        } else {
            const int k = i - 14;
            // Each kind takes seven places: six of name, then its mark. Kind 1 has its name at 1
            // and its mark at 7, kind 2 at 8 and 14. A name of "000000" counts as none.
            const QString name = getNmark(u"4", 7 * k - 6, 6).trimmed();
            const bool shown = getNmark(u"4", 7 * k, 1) == u"1" && !name.isEmpty() && name != u"000000";
            b->setCaption(shown ? name : QStringLiteral("自訂假 %1").arg(k));
            // An unused kind is hidden but still made, so that all 21 places of boxes are filled
            // and the loops over them need no test for null.
            b->setVisible(shown);
            grid->addWidget(b, (i - 15), 2);
        }
        const int at = i;
        connect(b->Text1, &QLineEdit::editingFinished, this, [this, at] {
            // The cursor is asked for at each edit, so the value goes to the row that is current
            // then. Leaving a read-only box writes nothing.
            db::Cursor *c = session() ? session()->cursor(u"pay_v") : nullptr;
            if (!c || c->eof() || boxes[size_t(at)]->Text1->isReadOnly())
                return;
            c->setValue(field(at), QVariant::fromValue(Decimal::fromString(boxes[size_t(at)]->value().trimmed().remove(u','))));
        });
        boxes[size_t(i)] = b;
    }
    auto *row = new QHBoxLayout;
    closebtn = button(this, "Scmdbtn1", QString());
    closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvclose2.bmp")));
    closebtn->setToolTip(QStringLiteral("關閉"));
    row->addStretch();
    row->addWidget(closebtn);
    lay->addLayout(row);
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });
}

void PayNotesWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    // Without an argument the mode is 2. Modes 1 and 3 open the boxes for typing; other values,
    // text that is no number among them, leave them read-only.
    const int mode = args.values.isEmpty() ? 2 : args.values.value(0).toInt();
    setPcondflag(mode);
    const bool editing = mode == 1 || mode == 3;
    for (ui::GetKey *b : boxes)
        b->Text1->setReadOnly(!editing);
    load();
}

void PayNotesWindow::load()
{
    // With no session, no cursor or no current row each box gets an empty value, which clears what
    // an earlier row left there.
    db::Cursor *c = session() ? session()->cursor(u"pay_v") : nullptr;
    for (int i = 0; i < 21; ++i)
        boxes[size_t(i)]->setValue(c && !c->eof() ? c->value(field(i)) : QVariant());
}

void registerPayDialogs()
{
    // What is registered are functions that make a window; none is built here.
    ui::registerInCallerSession(QStringLiteral("copypay"), [] { return new CopyPayDialog; });
    ui::registerInCallerSession(QStringLiteral("getdate"), [] { return new PeriodDialog; });
    ui::registerInCallerSession(QStringLiteral("getpnote"), [] { return new PayNotesWindow; });
}

} // namespace qevra::payroll
