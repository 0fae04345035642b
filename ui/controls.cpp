/*
 * Implements the basic input controls, the tabbed page frame, two small dialogs and the help strip
 * that opens them. The entry controls install the shared input conventions in their constructors
 * or, for option groups, on each radio button. Option and page numbers seen by callers start at 1,
 * while the Qt containers beneath count from 0. The help strip offers each function through a
 * button and a picture that end in the same handler, and its calculator path and topic viewer are
 * static settings shared by every strip.
 */
#include "ui/controls.h"

#include "runtime/formula/formula.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/conventions.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStyle>

namespace qevra::ui {

QPushButton *addBarButton(QWidget *bar, const char *name, const QString &caption, const QString &tip,
                          const QString &picture)
{
    auto *b = new QPushButton(caption, bar);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    if (!picture.isEmpty()) {
        b->setIcon(buttonPicture(picture));
        b->setIconSize(QSize(20, 20));
    }
    // Without a layout the button is still created as a child of the bar but is not positioned, so
    // bars install their layout first.
    if (bar->layout())
        bar->layout()->addWidget(b);
    return b;
}

namespace {
QColor formColour()
{
    const qint64 rgb = run()._xformrgb;
    // Red sits in the lowest byte, then green, then blue, the reverse of the usual RRGGBB order:
    // 255 is pure red and 16711680 pure blue.
    return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff));
}
} // namespace

SLabel::SLabel(QWidget *parent) : SLabel(QStringLiteral("欄位說明"), parent) {}
SLabel::SLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent) {}

SCmdBtn::SCmdBtn(QWidget *parent) : SCmdBtn(QStringLiteral("Command1"), parent) {}
SCmdBtn::SCmdBtn(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

Combo::Combo(QWidget *parent) : QComboBox(parent)
{
    InputConventions::install(this);
}

void Combo::showPopup()
{
    // Nothing in this class sets the flag back to false; it records that the list was opened at
    // least once.
    pdropdown = true;
    QComboBox::showPopup();
}

ChkBox::ChkBox(QWidget *parent) : QCheckBox(QStringLiteral("說明"), parent)
{
    InputConventions::install(this);
}

OpKey::OpKey(QWidget *parent, Qt::Orientation orientation) : QWidget(parent)
{
    auto *lay = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    lay->setContentsMargins(2, 2, 2, 2);
    // The layout has to exist by now, because addOption places each button through layout().
    addOption(QStringLiteral("Option1"));
    addOption(QStringLiteral("Option2"));
    setValue(1);
}

void OpKey::setCaptions(const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i) {
        // Three captions on a new group rename Option1 and Option2 and add Option3. Fewer captions
        // than options leave the remaining ones unchanged.
        if (i < count())
            option(i + 1)->setText(captions[i]);
        else
            addOption(captions[i]);
    }
}

QRadioButton *OpKey::addOption(const QString &caption)
{
    auto *b = new QRadioButton(caption, this);
    b->setObjectName(QStringLiteral("Option%1").arg(m_options.size() + 1));
    b->setAutoFillBackground(false);
    b->setAttribute(Qt::WA_TranslucentBackground);
    // Options beyond the first two do not handle the function keys unless
    // the window gives them the handling.
    InputConventions::install(b, m_options.size() >= 2 ? InputConventions::NoFunctionKeys : InputConventions::None);
    m_options.append(b);
    layout()->addWidget(b);
    // Taken after the append, n is this button's own 1-based number, and the lambda keeps it by
    // value.
    const int n = int(m_options.size());
    connect(b, &QRadioButton::toggled, this, [this, n](bool on) {
        // Changing the choice toggles two buttons, the old one off and the new one on; reacting
        // only to "on" gives one valueChanged per change.
        if (on)
            emit valueChanged(n);
    });
    return b;
}

QRadioButton *OpKey::option(int n) const
{
    return n >= 1 && n <= m_options.size() ? m_options[n - 1] : nullptr;
}

int OpKey::value() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i + 1;
    return 0;
}

void OpKey::setValue(int n)
{
    // A number outside 1 to count() finds no button and is ignored, so setValue(0) does not clear
    // the choice.
    if (QRadioButton *b = option(n))
        b->setChecked(true);
}

Spin::Spin(QWidget *parent) : QSpinBox(parent)
{
    // The inner line edit is a separate widget that receives events of its own, so it is handed to
    // the conventions as well.
    InputConventions::install(this)->watch(findChild<QLineEdit *>());
}

StdPage::StdPage(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->setExpanding(false);
    addPage(QStringLiteral("Page1"));
    addPage(QStringLiteral("Page2"));
    // Connected after the first two pages are added, so the page change caused by inserting the
    // first tab emits no signal from here.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        emit pageActivated(index + 1);
        // The test also keeps widget(index) valid: Qt reports -1 when no page is left. Later pages
        // emit pageActivated only.
        if (index == 0 || index == 1) {
            widget(index)->update();
            emit pageRefreshed(index + 1);
        }
    });
}

QWidget *StdPage::addPage(const QString &caption)
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("Page%1").arg(count() + 1));
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, formColour());
    p->setPalette(pal);
    // A plain widget does not paint its palette's window colour unless this is on. The colour is
    // read once, when the page is made.
    p->setAutoFillBackground(true);
    addTab(p, caption);
    return p;
}

// ------------------------------------------------------------------ calendar

CalendarDialog::CalendarDialog(const QDate &start, QWidget *caller)
    : QDialog(caller, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tx(QStringLiteral("萬年曆"), QStringLiteral("Calendar")));
    setModal(true);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGeometry(0, 0, 300, 192);
    // An invalid start date, as the help strip passes, leaves the calendar on its own default
    // selection.
    if (start.isValid())
        m_calendar->setSelectedDate(start);
    if (caller) {
        QPalette pal = m_calendar->palette();
        pal.setColor(QPalette::Window, caller->window()->palette().color(QPalette::Window));
        m_calendar->setPalette(pal);
    }
    setFixedSize(300, 192);
    // Qt emits activated on a double click or Enter, not on a single click, so merely selecting a
    // day leaves m_chosen null.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
        m_chosen = d;
        accept();
    });
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

QDate CalendarDialog::pick(const QDate &start, QWidget *caller)
{
    CalendarDialog dlg(start, caller);
    dlg.exec();
    // The form is refreshed even when the dialog was closed without a date; callers test the
    // returned date with isValid().
    if (StdForms *f = StdForms::of(caller))
        f->refresh();
    return dlg.chosen();
}

// ------------------------------------------------------------------ calculator

CalculatorDialog::CalculatorDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tx(QStringLiteral("計算機"), QStringLiteral("Calculator")));
    auto *lay = new QVBoxLayout(this);
    m_expr = new QLineEdit(this);
    m_expr->setObjectName(QStringLiteral("expression"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(m_expr);
    lay->addWidget(m_result);
    auto *close = new QPushButton(tx(QStringLiteral("關閉"), QStringLiteral("Close")), this);
    lay->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_expr, &QLineEdit::returnPressed, this, [this] { m_result->setText(evaluate(m_expr->text())); });
}

QString CalculatorDialog::evaluate(const QString &expression)
{
    if (expression.trimmed().isEmpty())
        return {};
    try {
        // The empty Scopes gives the expression no surrounding data to draw on. A formula error
        // becomes empty text, so the exception does not reach the dialog.
        return formula::evaluateNumber(expression, Scopes{}).toString();
    } catch (const formula::FormulaError &) {
        return {};
    }
}

// ------------------------------------------------------------------ help strip

QString &FHelp::calculatorProgram()
{
    // Returned by reference, so a caller sets the path by assigning to the call's result, and all
    // strips see it.
    static QString program;
    return program;
}

std::function<void(const QString &, QWidget *)> &FHelp::showTopic()
{
    static std::function<void(const QString &, QWidget *)> f;
    return f;
}

FHelp::FHelp(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char *name, const QString &zh, const QString &en, QChar key, const QString &tipZh,
                      const QString &tipEn) {
        // The key follows in brackets: "Calc" with X gives "Calc(&X)", shown as Calc(X) and
        // pressed with Alt+X.
        return addBarButton(this, name, tx(zh, en) + QStringLiteral("(&") + key + u')', tx(tipZh, tipEn));
    };
    cacul = button("cacul", QStringLiteral("計算"), QStringLiteral("Calc"), u'X', QStringLiteral("計算機"),
                   QStringLiteral("Calculator"));
    kvhelp = button("kvhelp", QStringLiteral("說明"), QStringLiteral("Help"), u'Z', QStringLiteral("操作說明"),
                    QStringLiteral("Help"));
    cale = button("cale", QStringLiteral("日曆"), QStringLiteral("Date"), u'Y', QStringLiteral("萬年曆"),
                  QStringLiteral("Calendar"));
    auto picture = [&](const char *name, QStyle::StandardPixmap pm) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setPixmap(style()->standardIcon(pm).pixmap(16, 16));
        // Labels have no clicked signal, so the filter below watches for the mouse release
        // instead.
        l->installEventFilter(this);
        lay->addWidget(l);
        return l;
    };
    Image1 = picture("Image1", QStyle::SP_ComputerIcon);
    Image2 = picture("Image2", QStyle::SP_FileDialogDetailedView);
    Image3 = picture("Image3", QStyle::SP_MessageBoxQuestion);
    connect(cacul, &QPushButton::clicked, this, &FHelp::calculatorClicked);
    connect(kvhelp, &QPushButton::clicked, this, &FHelp::helpClicked);
    connect(cale, &QPushButton::clicked, this, &FHelp::calendarClicked);
}

bool FHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The pictures are in a different order from the buttons: Image2 opens the calendar and
        // Image3 the help, while kvhelp comes before cale.
        if (watched == Image1)
            calculatorClicked();
        else if (watched == Image2)
            calendarClicked();
        else if (watched == Image3)
            helpClicked();
    }
    return QWidget::eventFilter(watched, event);
}

void FHelp::calculatorClicked()
{
    const QString program = calculatorProgram().trimmed();
    // The built-in calculator appears both when no program is set and when the set one fails to
    // start.
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    auto *dlg = new CalculatorDialog(window());
    // show() returns at once and the window stays usable, so the dialog lives on the heap and
    // deletes itself when closed.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

void FHelp::helpClicked()
{
    if (ptopic.trimmed().isEmpty())
        return;
    // Nothing happens until a viewer has been assigned; the second pair of brackets calls the
    // stored function.
    if (showTopic())
        showTopic()(ptopic.trimmed(), this);
}

// The chosen date is not used: the strip shows the calendar for reference only.
void FHelp::calendarClicked() { CalendarDialog::pick(QDate(), this); }

} // namespace qevra::ui
