/*
 * Lets the user fill in a window's values, from entering a box to the pickers that a double-click
 * opens. Focus events do the first part: entering selects an empty value and may turn on the
 * Chinese layout, leaving turns it back to English. A double-click runs one picker, which reads
 * the text, asks a modal window or a desktop dialog, writes the result back and returns the focus
 * to the box. Picker windows answer NOSHOW when nothing was picked, and the text then stays. They
 * are looked up by name in the WindowRegistry, so what opens depends on what is registered at that
 * moment.
 */
#include "ui/entryboxes.h"
#include "ui/pathbox.h"

#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "ui/conventions.h"
#include "ui/uitext.h"
#include "ui/keyboardlayout.h"
#include "ui/keylookup.h"
#include "ui/windowregistry.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>

namespace qevra::ui {

DesktopServices &desktopServices()
{
    // One instance serves the whole run and is handed out by reference, so a function assigned to
    // a member replaces the default for the boxes that ask later.
    static DesktopServices s{
        [](QWidget *parent, const QString &caption, const QString &filter) {
            return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        },
        [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); },
    };
    return s;
}

bool isEmptyValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // The number test must come before the character scan: "0.00" contains digits, so the scan
    // would count it as a value.
    bool ok = false;
    const Decimal d = Decimal::fromString(t, &ok);
    if (ok)
        return d.isZero();
    // A date text without digits ("  .  .  ", " /  / ").
    for (QChar c : t)
        if (c.isDigit() || c.isLetter())
            return false;
    return true;
}

QString askPhrase(QWidget *box, const EntryProps &props, const QString &typed)
{
    WindowRegistry &reg = WindowRegistry::instance();
    // Setting 106: "0" the phrase picker; other values the grouped list when
    // the installation has one, else the picker.
    QString window = props.pshowform;
    if (getmark(106, 1) != u"0" && reg.contains(props.plookform))
        window = props.plookform;
    return reg.openModal(window, {typed, props.pshowrow, props.pshowcol}, box);
}

namespace {
// Leaving activates English outright, not the layout that was active before the box was entered.
void enterLayout(QWidget *box, const EntryProps &p, bool entering)
{
    if (p.pimemode7 && layoutSwitchingOn())
        keyboardLayouts()->activate(entering ? KeyboardLayouts::Layout::Chinese : KeyboardLayouts::Layout::English,
                                    box);
}
} // namespace

// ------------------------------------------------------------------ EntryLine

EntryLine::EntryLine(QWidget *parent) : QLineEdit(parent)
{
    InputConventions::install(this, InputConventions::EditMenu);
    // Text set while the box has no focus is remembered; changes made while it has the focus are
    // not. focusInEvent can therefore still tell that a box was empty before the window filled it
    // in.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!hasFocus())
            m_unfocusedText = t;
    });
}

void EntryLine::setValue(const QVariant &v)
{
    // The type is tested before anything is turned into text, so a date gets the run's form and an
    // invalid one shows as an empty box.
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = v.toDate();
        setText(d.isValid() ? run().dateText(d) : QString());
    } else if (v.metaType() == QMetaType::fromType<Decimal>()) {
        setText(v.value<Decimal>().toString());
    } else if (pathValidatorOf(this)) {
        setPath(this, v.toString());
    } else {
        setText(v.toString());
    }
}

void EntryLine::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from another window or a popup menu is not a new entry: the selection and the
    // keyboard layout stay as they were.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Empty when entered: also a value the window filled in on entry (today's
    // date, the month) is selected, so typing replaces it.
    if (isEmptyValue(m_unfocusedText) || isEmptyValue(text()))
        QTimer::singleShot(0, this, [this] {
            // Run from the event loop because the mouse press that gives the focus goes on to
            // place the cursor, which would drop a selection made here. The focus may have moved
            // on by then, hence the test.
            if (hasFocus())
                selectAll();
        });
    enterLayout(this, props, true);
}

void EntryLine::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Needed because the textChanged handler skips edits made with the focus; without it the next
    // entry would judge the box by an outdated text.
    m_unfocusedText = text();
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    enterLayout(this, props, false);
}

void EntryLine::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    doubleClickAction();
}

void EntryLine::doubleClickAction()
{
    // The order decides when several are enabled: with phrase and calendar both on, a double-click
    // opens the phrase picker.
    if (props.penablephrase)
        pickPhrase();
    else if (props.penablecalendar)
        pickDate();
    else if (withFileActions && props.penablephoto)
        pickPhoto();
    else if (withFileActions && props.penableexcel)
        pickSpreadsheet();
}

void EntryLine::pickPhrase()
{
    const QString typed = text().trimmed();
    const QString answer = askPhrase(this, props, typed);
    // With "AB " in the box and the answer "CD  " the result is "ABCD".
    if (!isNoShow(answer))
        setText(typed + cp950::trimRight(answer));
    setFocus(Qt::OtherFocusReason);
}

void EntryLine::pickDate()
{
    const datetext::Mode mode = run().dateMode();
    const QDate current = datetext::parse(text(), mode);
    QDate answer;
    WindowRegistry &reg = WindowRegistry::instance();
    if (reg.contains(props.pcalenform)) {
        const QString a = reg.openModal(props.pcalenform, {current}, this);
        // The answer is read in the same date mode that format() uses below. An unreadable answer
        // gives an invalid date, which leaves the text alone.
        answer = isNoShow(a) ? QDate() : datetext::parse(a, mode);
    } else {
        answer = CalendarDialog::pick(current, this);
    }
    if (answer.isValid())
        setText(datetext::format(answer, mode));
    setFocus(Qt::OtherFocusReason);
}

void EntryLine::pickPhoto()
{
    QString path = text().trimmed();
    // A path already in the box skips the file dialog and goes straight to the photo window.
    if (path.isEmpty() && desktopServices().chooseFile)
        path = desktopServices().chooseFile(this, tx(QStringLiteral("請選一張圖形檔:"), QStringLiteral("Choose a picture:")),
                                            QStringLiteral("BMP (*.bmp);;* (*)"));
    QString answer = path;
    WindowRegistry &reg = WindowRegistry::instance();
    if (reg.contains(props.pphotoform))
        answer = reg.openModal(props.pphotoform, {path, props.pshowrow, props.pshowcol, props.pphotostype}, this);
    else if (path.isEmpty())
        answer = QStringLiteral("NOSHOW");
    if (!isNoShow(answer))
        setText(answer);
    setFocus(Qt::OtherFocusReason);
}

void EntryLine::pickSpreadsheet()
{
    QString path = text().trimmed();
    if (path.isEmpty() && desktopServices().chooseFile)
        path = desktopServices().chooseFile(this, tx(QStringLiteral("請選擇試算表檔案"), QStringLiteral("Choose a spreadsheet")),
                                            QStringLiteral("Excel (*.xls *.xlsx);;* (*)"));
    if (!path.isEmpty() && desktopServices().excelopen)
        desktopServices().excelopen(path);
    setText(path);
    setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ GetKey

GetKey::GetKey(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    Label1 = new SLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new EntryLine(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->withFileActions = true;
    lay->addWidget(Label1);
    lay->addWidget(Text1, 1);
    // Focus given to the GetKey goes on to its text box.
    setFocusProxy(Text1);
}

void GetKey::setLabelWidth(int pixels) { Label1->setFixedWidth(pixels); }

STextBox::STextBox(QWidget *parent) : EntryLine(parent) {}

// ------------------------------------------------------------------ TextGet

TextGet::TextGet(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    InputConventions *c = InputConventions::install(this, InputConventions::EditMenu);
    // The mouse events of a scroll area arrive at its viewport, so that is watched as well.
    c->watch(viewport());
}

void TextGet::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    const StdForms *form = StdForms::of(this);
    // Worked out anew at each focus-in, also on return from another window. A box outside a
    // StdForms stays editable.
    setReadOnly(form && !form->entryAllowed());
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        enterLayout(this, props, true);
}

void TextGet::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        enterLayout(this, props, false);
}

void TextGet::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (props.penablephrase)
        pickPhrase();
}

void TextGet::pickPhrase()
{
    const QString typed = toPlainText().trimmed();
    const QString answer = askPhrase(this, props, typed);
    // The phrase keeps its own trailing blanks here.
    if (!isNoShow(answer))
        setPlainText(typed + answer);
    setFocus(Qt::OtherFocusReason);
}

} // namespace qevra::ui
