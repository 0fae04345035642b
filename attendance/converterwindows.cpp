/*
 * Small modal windows that turn one number into another and hand it back as text in pkeyvalue. The
 * base class builds the grid and the two buttons, takes the mode from the call's parameters, lets
 * start() fill the boxes and asks result() for the number on confirm. Each derived window adds its
 * boxes in its constructor and passes their texts to the functions of converters.h. The boxes
 * themselves hold the state: every calculation reads their text again.
 */
#include "attendance/converterwindows.h"

#include "attendance/converters.h"
#include "runtime/flags.h"
#include "ui/buttonpictures.h"
#include "ui/fit.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qevra::attendance {

namespace {
// A mask of `width` places with `decimals` after the point (getimk).
ConverterWindow::Picture maskPicture(int width, int decimals, bool negative = false)
{
    // The width counts the point and the decimals, so a width of 10 with 2 decimals leaves 7 whole
    // digits; without decimals all 10 are whole.
    return {decimals > 0 ? width - decimals - 1 : width, decimals, negative};
}

// A parameter the caller left out reads as an invalid QVariant instead of an index past the end of
// the list.
QVariant arg(const QVariantList &args, int i) { return i < args.size() ? args[i] : QVariant(); }
Decimal argNumber(const QVariantList &args, int i) { return Decimal::fromVariant(arg(args, i)); }
} // namespace

ConverterWindow::ConverterWindow(const QString &name, const QString &caption, QWidget *parent)
    : StdForms(name, parent)
{
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    // The quit value stands from the start, so only a completed confirm replaces it with a result.
    pkeyvalue = QString::number(kQuit);
    pxytype = 5;   // centred
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    auto *lay = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    lay->addLayout(m_grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    surebtn = new ui::SCmdBtn(this);
    surebtn->setObjectName(QStringLiteral("surebtn"));
    surebtn->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
    surebtn->setToolTip(ui::tx(QStringLiteral("確定"), QStringLiteral("OK")));
    quitbtn = new ui::SCmdBtn(this);
    quitbtn->setObjectName(QStringLiteral("quitbtn"));
    quitbtn->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
    quitbtn->setToolTip(ui::tx(QStringLiteral("放棄"), QStringLiteral("Quit")));
    quitbtn->setProperty("qevraSkipsCheck", true);
    for (ui::SCmdBtn *b : {surebtn, quitbtn}) {
        b->setText(QString());   // pictures only
        b->setIconSize(QSize(cellX(4), cellY(1.6)));
        b->setMinimumSize(cellX(6), cellY(2.2));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(surebtn, &QPushButton::clicked, this, &ConverterWindow::confirm);
    connect(quitbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = QString::number(kQuit);
        release();
    });
    // A later change of mode has to reach the boxes and the confirm button too, not just the mode
    // set at opening.
    connect(this, &StdForms::modeChanged, this, &ConverterWindow::applyMode);
}

int ConverterWindow::dayDecimals() { return decimalsSetting(getmark(273, 1)); }

Decimal ConverterWindow::number(const ui::STextBox *box) { return settingNumber(box->text()); }

void ConverterWindow::show(ui::STextBox *box, const Decimal &v, int decimals)
{
    // Rounds before formatting, so the text holds the same value that number() later reads back
    // from the box.
    box->setText(v.round(decimals).toString(decimals));
}

// Adds one row to the grid: label, box and an optional unit after it. Only boxes added as editable
// enter m_editable, so applyMode() never opens a result box, and the first one added is the one
// that gets the focus.
ui::STextBox *ConverterWindow::addBox(const QString &name, const QString &before, const QString &after, int row,
                                      bool editable, Picture picture)
{
    auto *box = new ui::STextBox(this);
    box->setObjectName(name);
    // The point takes a place of its own: 10 whole digits with 2 decimals need 13 places, and a
    // minus sign one more.
    const int places = picture.decimals > 0 ? picture.decimals + 1 : 0;
    ui::setShownField(box, ui::shownNumber(picture.whole + places + (picture.negative ? 1 : 0), picture.decimals));
    if (editable) {
        // For 7 whole digits and 2 decimals this builds \d{0,7}(\.\d{0,2})?, which also accepts an
        // empty box; number() reads that as 0. The validator limits typing, not the texts set by
        // start().
        QString re = QStringLiteral("%1\\d{0,%2}").arg(picture.negative ? QStringLiteral("-?") : QString()).arg(picture.whole);
        if (picture.decimals > 0)
            re += QStringLiteral("(\\.\\d{0,%1})?").arg(picture.decimals);
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(re), box));
    }
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(cellX(12));
    m_grid->addWidget(new ui::SLabel(before, this), row, 0, Qt::AlignRight);
    m_grid->addWidget(box, row, 1);
    if (!after.isEmpty())
        m_grid->addWidget(new ui::SLabel(after, this), row, 2);
    box->setReadOnly(!editable);
    if (editable)
        m_editable << box;
    else
        box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void ConverterWindow::applyMode()
{
    const bool on = entryAllowed();
    surebtn->setEnabled(on);
    // Quitting stays possible in every mode, also where nothing may be entered.
    quitbtn->setEnabled(true);
    for (ui::STextBox *b : m_editable)
        b->setReadOnly(!on);
}

void ConverterWindow::initWindowSet(const OpenArgs &args)
{
    // Mode 3 holds when the window has no mode parameter or the caller left it out or passed an
    // invalid value.
    int mode = 3;
    if (modeIndex >= 0 && modeIndex < args.values.size() && args.values[modeIndex].isValid())
        mode = args.values[modeIndex].toInt();
    // The mode is set before start() fills the boxes, and the focus moves last, once applyMode()
    // has opened the boxes for entry.
    setPcondflag(mode);
    start(args.values);
    applyMode();
    if (!m_editable.isEmpty() && entryAllowed())
        m_editable.first()->setFocus();
}

void ConverterWindow::confirm()
{
    if (!entryAllowed())
        return;
    // result() works from the present box texts, so the number handed back does not depend on an
    // earlier recompute. pkeyvalue is written before release(), as on the quit button.
    pkeyvalue = result().toString();
    release();
}

// ------------------------------------------------------------------ gethour

GethourWindow::GethourWindow(QWidget *parent)
    : ConverterWindow(QStringLiteral("gethour"), QStringLiteral("換算天數顯示視窗"), parent)
{
    // The call passes minutes, hours, hours per day and then the mode, so minutes come first
    // although the hours box stands above them.
    modeIndex = 3;
    const int d = dayDecimals();
    hours = addBox(QStringLiteral("hours"), QStringLiteral("小時"), {}, 0, true, maskPicture(10, 0));
    minutes = addBox(QStringLiteral("minutes"), QStringLiteral("分鐘"), {}, 1, true, maskPicture(10, 0));
    perday = addBox(QStringLiteral("perday"), QStringLiteral("1天＝"), QStringLiteral("小時"), 2, true, maskPicture(10, d));
    // Ten whole digits beside the decimals, whereas maskPicture(10, d) would count the point and
    // the decimals among the ten.
    days = addBox(QStringLiteral("days"), QStringLiteral("換算＝"), QStringLiteral("天"), 3, false, {10, d});
    for (ui::STextBox *b : {hours, minutes})
        connect(b, &QLineEdit::editingFinished, this, &GethourWindow::recompute);
}

void GethourWindow::recompute()
{
    show(days, gethourDays(number(minutes), number(hours), number(perday), dayDecimals()), dayDecimals());
}

Decimal GethourWindow::result()
{
    // Takes in whatever was edited since the last recompute, such as a new number of hours per
    // day.
    recompute();
    return number(days).round(dayDecimals());
}

void GethourWindow::start(const QVariantList &args)
{
    // Both boxes take whole numbers only, so fractions are cut, not rounded: 4.75 hours open as 4.
    minutes->setText(argNumber(args, 0).truncate(0).toString(0));
    hours->setText(argNumber(args, 1).truncate(0).toString(0));
    show(perday, argNumber(args, 2), dayDecimals());
    recompute();
}

// ------------------------------------------------------------------ getmin

GetminWindow::GetminWindow(QWidget *parent)
    : ConverterWindow(QStringLiteral("getmin"), QStringLiteral("分鐘數換算小時數顯示視窗"), parent)
{
    // The call passes the minutes and then the mode.
    modeIndex = 1;
    minutes = addBox(QStringLiteral("minutes"), QStringLiteral("分鐘數"), {}, 0, true, maskPicture(10, 0));
    hours = addBox(QStringLiteral("hours"), QStringLiteral("換算＝"), QStringLiteral("小時"), 1, false, {9, 2});
    connect(minutes, &QLineEdit::editingFinished, this, &GetminWindow::recompute);
}

void GetminWindow::recompute() { show(hours, getminHours(number(minutes)), 2); }

Decimal GetminWindow::result()
{
    recompute();
    // The number is read back from the box, so the caller receives exactly what the window shows,
    // for example 0.33 for 20 minutes.
    return number(hours).round(2);
}

void GetminWindow::start(const QVariantList &args)
{
    minutes->setText(argNumber(args, 0).truncate(0).toString(0));
    recompute();
}

// ------------------------------------------------------------------ getoth

GetothWindow::GetothWindow(QWidget *parent)
    : ConverterWindow(QStringLiteral("getoth"), QStringLiteral("平日加班總時數區分處理"), parent)
{
    // The mode is the only parameter; the total always opens at 0.00.
    modeIndex = 0;
    total = addBox(QStringLiteral("total"), QStringLiteral("平日加班總時數"), {}, 0, true, maskPicture(7, 2));
}

// Hands back the undivided total; this window does not split it over the overtime classes.
Decimal GetothWindow::result() { return number(total).round(2); }

void GetothWindow::start(const QVariantList &) { total->setText(QStringLiteral("0.00")); }

// ------------------------------------------------------------------ gethour2

Gethour2Window::Gethour2Window(QWidget *parent)
    : ConverterWindow(QStringLiteral("gethour2"), QStringLiteral("換算天數顯示視窗"), parent)
{
    // modeIndex keeps its -1 here, so the window opens in mode 3 whatever the call passes.
    const int d = dayDecimals();
    hours = addBox(QStringLiteral("hours"), QStringLiteral("小時"), {}, 0, true, maskPicture(12, 2, true));
    // Display only: gethour2Days() divides by its own fixed 8 and never reads this box. Changing
    // the divisor means changing both that function and the text set in start().
    perday = addBox(QStringLiteral("perday"), QStringLiteral("1天＝"), QStringLiteral("小時"), 1, false, {2});
    days = addBox(QStringLiteral("days"), QStringLiteral("換算＝"), QStringLiteral("天"), 2, false, {9, d, true});
    connect(hours, &QLineEdit::editingFinished, this, &Gethour2Window::recompute);
}

// Negative hours are converted as well: -4 gives -0.5 at one decimal, which is why both boxes
// allow a minus sign.
void Gethour2Window::recompute() { show(days, gethour2Days(number(hours), dayDecimals()), dayDecimals()); }

Decimal Gethour2Window::result()
{
    recompute();
    return number(days).round(dayDecimals());
}

void Gethour2Window::start(const QVariantList &)
{
    hours->setText(QStringLiteral("0"));
    perday->setText(QStringLiteral("8"));
    recompute();
}

// ------------------------------------------------------------------ gethour1old

Gethour1oldWindow::Gethour1oldWindow(QWidget *parent)
    : ConverterWindow(QStringLiteral("gethour1old"), QStringLiteral("小時數換算天數顯示視窗"), parent)
{
    // The call passes the hours, the hours per day and then the mode.
    modeIndex = 2;
    const int d = dayDecimals();
    hours = addBox(QStringLiteral("hours"), QStringLiteral("小時數"), {}, 0, true, maskPicture(10, d));
    perday = addBox(QStringLiteral("perday"), QStringLiteral("1天＝"), QStringLiteral("小時"), 1, true, maskPicture(10, d));
    days = addBox(QStringLiteral("days"), QStringLiteral("換算＝"), QStringLiteral("天"), 2, false, maskPicture(10, d));
    connect(hours, &QLineEdit::editingFinished, this, &Gethour1oldWindow::recompute);
}

void Gethour1oldWindow::recompute()
{
    // While the window is open, hours of 0 or less show 0 days; result() passes true instead and
    // converts them.
    show(days, gethour1oldDays(number(hours), number(perday), dayDecimals(), false), dayDecimals());
}

Decimal Gethour1oldWindow::result()
{
    // With -4 hours from the caller at 8 a day and one decimal, the window shows 0 until confirm,
    // which yields -0.5. The box is refreshed so that it agrees with the number handed back.
    const Decimal d = gethour1oldDays(number(hours), number(perday), dayDecimals(), true);
    show(days, d, dayDecimals());
    return d;
}

void Gethour1oldWindow::start(const QVariantList &args)
{
    show(hours, argNumber(args, 0), dayDecimals());
    show(perday, argNumber(args, 1), dayDecimals());
    recompute();
}

void registerConverterWindows()
{
    // The names are the keys callers open the windows by. Each opening creates a new window, so no
    // box text carries over from one call to the next.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("gethour"), [](const ui::OpenRequest &) { return new GethourWindow; });
    reg.registerWindow(QStringLiteral("getmin"), [](const ui::OpenRequest &) { return new GetminWindow; });
    reg.registerWindow(QStringLiteral("getoth"), [](const ui::OpenRequest &) { return new GetothWindow; });
    reg.registerWindow(QStringLiteral("gethour2"), [](const ui::OpenRequest &) { return new Gethour2Window; });
    reg.registerWindow(QStringLiteral("gethour1old"), [](const ui::OpenRequest &) { return new Gethour1oldWindow; });
}

} // namespace qevra::attendance
