/*
 * Builds the row of print buttons and decides, from setting marks and a string of user rights,
 * which of them may be used. The table of buttons drives both the layout and the rights lookup. A
 * click handler first asks allows(), which collects the current rules afresh, and the output
 * handlers then go through run() to the function that does the work. Right clicks on the print and
 * printer setup buttons arrive through the event filter and open a page range or printer choice
 * instead. Leaving writes a log line before the window is closed.
 */
#include "output/printbar.h"

#include "output/pagerange.h"
#include "output/xreport.h"
#include "database/oplog.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"
#include "runtime/msgbox.h"
#include "ui/stdforms.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>

namespace qevra::output {
namespace {

// One row of the bar. The name serves as object name and as the key for lookups and rules, so
// renaming it means changing the string comparisons below as well.
struct ButtonSpec {
    const char *name;
    const char16_t *zh;
    const char16_t *en;
    // The letter for the keyboard shortcut, or 0 for none.
    char key;
    // Position in the rights string, counted from 1; 0 means that no right is needed.
    int right;
    QStyle::StandardPixmap icon;
};

// The order here is the order on screen. SP_CustomBase marks a button without an icon.
constexpr ButtonSpec kButtons[] = {
    {"prvbtn", u"螢幕預視", u"  Preview", 'V', 3, QStyle::SP_FileDialogContentsView},
    {"trsbtn", u"報表轉檔", u"  Convert", 'T', 4, QStyle::SP_DialogSaveButton},
    {"prtbtn", u"印表列印", u"   Print", 'W', 2, QStyle::SP_DialogApplyButton},
    {"exitbtn", u" 結束離開", u"   Exit", 'H', 0, QStyle::SP_DialogCloseButton},
    {"runbtn", u"執行程序", u"執行程序", 0, 0, QStyle::SP_CustomBase},
    {"prtsetbtn", u"印表機設定", u" Print Set", 'X', 5, QStyle::SP_ComputerIcon},
    {"prgsetbtn", u"程式調整", u"  Modify", 'G', 7, QStyle::SP_FileDialogDetailedView},
    {"exportbtn", u"資料匯出", u"DataExprot", 'E', 6, QStyle::SP_ArrowRight},
};

} // namespace

// An unknown name gives 0, the same as a button that needs no right.
int PrintBarRules::rightPosition(const QString &button)
{
    for (const ButtonSpec &b : kButtons)
        if (button == QLatin1String(b.name))
            return b.right;
    return 0;
}

bool PrintBarRules::visible(const QString &button) const
{
    if (button == u"runbtn")
        return false;
    // The two hide settings come before the rights, so they apply even when rights are not
    // checked.
    if (button == u"exportbtn" && hideExport)
        return false;
    if (button == u"prgsetbtn" && hideAdjust)
        return false;
    const int pos = rightPosition(button);
    if (!rightsCheck || pos == 0)
        return true;
    const QString r = rights.trimmed();
    // A '0' at the button's position denies it; any other character, or a string too short to
    // reach it, allows it. With "1101" the preview at position 3 is hidden, conversion at 4 is
    // shown, and printer setup at 5 lies beyond the end and is shown too.
    return !(pos <= r.size() && r.at(pos - 1) == u'0');
}

PrintBar::PrintBar(const QString &windowSetName, QWidget *parent) : QWidget(parent), m_window(windowSetName.trimmed())
{
    setObjectName(QStringLiteral("prtseter1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const bool en = englishMode();
    for (const ButtonSpec &b : kButtons) {
        QString caption = QString::fromUtf16(en ? b.en : b.zh);
        // The ampersand makes the letter a shortcut: 'V' adds "(&V)", which Alt+V triggers.
        if (b.key)
            caption += QStringLiteral("(&%1)").arg(QLatin1Char(b.key));
        auto *btn = new QPushButton(caption, this);
        btn->setObjectName(QLatin1String(b.name));
        if (b.icon != QStyle::SP_CustomBase)
            btn->setIcon(style()->standardIcon(b.icon));
        // Brings the buttons' context menu events to eventFilter(), where the right clicks are
        // handled.
        btn->installEventFilter(this);
        lay->addWidget(btn);
        m_buttons << btn;
    }
    // The lookups from here on use the result of button() untested, so they must follow the loop
    // that fills m_buttons, and their names must match the table.
    button(QStringLiteral("runbtn"))->hide();
    button(QStringLiteral("prtbtn"))->setToolTip(
        en ? QStringLiteral("Press the left button to print to a printer, right-click to select print pages")
           : QStringLiteral("按左鍵列印至印表機,按右鍵可選擇列印頁數"));
    m_runboy = new QLabel(this);
    m_runboy->setObjectName(QStringLiteral("runboy"));
    m_runboy->setText(QStringLiteral("…"));
    m_runboy->hide();
    m_pmark = new QLabel(QStringLiteral("   0%"), this);
    m_pmark->setObjectName(QStringLiteral("pmark"));
    m_pmark->hide();
    lay->addWidget(m_runboy);
    lay->addWidget(m_pmark);

    connect(button(QStringLiteral("prtbtn")), &QPushButton::clicked, this, &PrintBar::printClicked);
    connect(button(QStringLiteral("prvbtn")), &QPushButton::clicked, this, &PrintBar::previewClicked);
    connect(button(QStringLiteral("trsbtn")), &QPushButton::clicked, this, &PrintBar::convertClicked);
    connect(button(QStringLiteral("exportbtn")), &QPushButton::clicked, this, &PrintBar::exportClicked);
    connect(button(QStringLiteral("prtsetbtn")), &QPushButton::clicked, this, &PrintBar::printerSetupClicked);
    connect(button(QStringLiteral("prgsetbtn")), &QPushButton::clicked, this, &PrintBar::adjustClicked);
    connect(button(QStringLiteral("exitbtn")), &QPushButton::clicked, this, &PrintBar::exitClicked);
    applySettings();
}

void PrintBar::applySettings()
{
    // These are the marks that rules() reads as well, so what is hidden here is also refused on a
    // click. Nothing here shows a button again when a mark is cleared.
    if (mark(108) == u"!")
        button(QStringLiteral("exportbtn"))->hide();
    if (mark(111) == u"1") {
        button(QStringLiteral("prgsetbtn"))->setEnabled(false);
        button(QStringLiteral("prgsetbtn"))->hide();
    }
}

QPushButton *PrintBar::button(const QString &name) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QString PrintBar::mark(int position) const
{
    // A reader that has been set takes the place of the global one; either way one character is
    // read.
    return m_getmark ? m_getmark(position, 1) : getmark(position, 1);
}

PrintBarRules PrintBar::rules() const
{
    PrintBarRules rules;
    const ui::StdForms *form = ui::StdForms::of(this);
    // The form's rights come before those given to applyRights(), which count only for a bar
    // outside such a form. They are read at each call, so a change takes effect at the next click.
    rules.rights = form ? form->puserright : m_rights;
    rules.rightsCheck = mark(40) == u"1";
    rules.hideExport = mark(108) == u"!";
    rules.hideAdjust = mark(111) == u"1";
    return rules;
}

bool PrintBar::allows(const QString &button) const { return rules().visible(button); }

void PrintBar::applyRights(const QString &rights)
{
    m_rights = rights;
    PrintBarRules rules = this->rules();
    // For this pass the given rights replace whatever rules() found, the form's own included.
    rules.rights = rights;
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == u"runbtn" || b->objectName() == u"exitbtn")
            continue;
        // Hidden buttons stay hidden until the window closes.
        if (!rules.visible(b->objectName())) {
            b->setEnabled(false);
            b->hide();
        }
    }
}

void PrintBar::setLogDatabase(db::Database *database)
{
    // The function keeps the bare pointer and uses it when a line is written, so the database must
    // still exist when the user leaves. The backend name is also worked out then, not now.
    m_log = [this, database](const QString &text, const QString &command) {
        const QString backend = qevra::run()._xprgver.trimmed().compare(u"SQL", Qt::CaseInsensitive) == 0
            ? QStringLiteral("SQL") : QStringLiteral("DBF");
        db::insertlog(*database, db::LogContext::fromRun(qevra::run()), window()->windowTitle(), text, command, {}, {}, {},
                      backend);
    };
}

void PrintBar::run(int mode, int first, int last, const QString &script)
{
    if (!m_run)
        return;
    // The rights object lives until m_run returns, so the rights cover the whole run, including a
    // modal window opened within it.
    const ScopedOutputRights rights({allows(QStringLiteral("prtbtn")), allows(QStringLiteral("prtsetbtn"))});
    m_run(mode, first, last, script);
}

void PrintBar::printClicked()
{
    // Asked again although the button may be hidden, since marks and rights can have changed since
    // the bar was built and a click can also come from code.
    if (!allows(QStringLiteral("prtbtn")))
        return;
    m_runboy->show();
    // The plain click prints without asking for a range, hence the two zeros; the right click
    // supplies one.
    run(mode::Print, 0, 0, QString());
    m_runboy->hide();
}

void PrintBar::printRightClicked()
{
    if (!allows(QStringLiteral("prtbtn")))
        return;
    // A function set for the question replaces the dialog. Its answer is parsed before anything
    // runs, and a scope without printing ends here.
    const QString lcPagescope = m_askScope ? m_askScope() : askPageScope(window());
    const PageScope scope = parsePageScope(lcPagescope);
    if (!scope.print)
        return;
    run(mode::Print, scope.first, scope.last, QString());
    update();
}

void PrintBar::previewClicked()
{
    if (!allows(QStringLiteral("prvbtn")))
        return;
    m_runboy->show();
    run(mode::Preview, 0, 0, QString());
    m_runboy->hide();
}

void PrintBar::convertClicked()
{
    if (!allows(QStringLiteral("trsbtn")))
        return;
    m_runboy->show();
    run(mode::Convert, 0, 0, QString());
    m_runboy->hide();
}

void PrintBar::exportClicked()
{
    if (!allows(QStringLiteral("exportbtn")))
        return;
    m_runboy->show();
    // The script name comes from the window's name: "orders" gives "ex_orders".
    run(mode::Export, 0, 0, QStringLiteral("ex_") + m_window);
    m_runboy->hide();
}

void PrintBar::printerSetupClicked()
{
    if (!allows(QStringLiteral("prtsetbtn")))
        return;
    // This mark selects the program's own printer choice in place of the page setup dialog.
    if (mark(85) == u"1") {
        setprinter(&m_csResult, window());
        return;
    }
    QPrinter printer(QPrinterInfo::printerInfo(currentReportPrinter()), QPrinter::HighResolution);
    QPageSetupDialog dlg(&printer, window());
    dlg.exec();
}

void PrintBar::printerPickRightClicked()
{
    if (!allows(QStringLiteral("prtsetbtn")))
        return;
    QPrinter printer(QPrinterInfo::printerInfo(currentReportPrinter()), QPrinter::HighResolution);
    QPrintDialog dlg(&printer, window());
    // Empty options switch off extras such as the page range, as just the printer's name is taken
    // from this dialog.
    dlg.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // A cancelled picker keeps the current report printer.
    if (dlg.exec() == QDialog::Accepted && !printer.printerName().isEmpty())
        setCurrentReportPrinter(printer.printerName());
}

void PrintBar::adjustClicked()
{
    if (!allows(QStringLiteral("prgsetbtn")))
        return;
    // The name is sought in three steps: the bar's own setting, then the form's, then "Scr_" and
    // the window's name. For a window "orders" with neither set it is "Scr_orders".
    QString name = m_pscrprg.trimmed();
    if (name.isEmpty())
        if (const ui::StdForms *form = ui::StdForms::of(this))
            name = form->pscrprg.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Scr_") + m_window;
    if (m_openAdjust)
        m_openAdjust(name, m_window);
    else
        msgbox(QStringLiteral("S此報表沒有調整程式:") + name, QStringLiteral("SThis report has no adjust program:") + name);
}

void PrintBar::writeLeaveLog(const QString &text)
{
    const QString command = QStringLiteral("exitbtn");
    // A log function set on the bar takes precedence, and the window services are then not asked.
    if (m_log) {
        m_log(text, command);
        return;
    }
    ui::StdForms *form = ui::StdForms::of(this);
    ui::WindowServices &s = ui::windowServices();
    if (!form || !s.insertlog)
        return;
    const bool server = qevra::run()._xprgver.trimmed().compare(u"SQL", Qt::CaseInsensitive) == 0;
    // Without the SQL backend a line is written only if the check for the log table exists and
    // says yes.
    if (!server && !(s.logTableExists && s.logTableExists(*form)))
        return;
    ui::LogLine line;
    line.sysname = form->windowTitle();
    line.tradeno = text;
    line.cmdname = command;
    line.backend = server ? QStringLiteral("SQL") : QStringLiteral("DBF");
    s.insertlog(line, *form);
}

void PrintBar::exitClicked()
{
    // Must come before the closing below, because the log line is built from the form and its
    // window title.
    writeLeaveLog(englishMode() ? QStringLiteral("Quit print") : QStringLiteral("離開列印"));
    // A window set closes only by release; a plain form closes.
    if (ui::StdForms *form = ui::StdForms::of(this))
        form->release();
    else if (QWidget *w = window(); w && w != this)
        w->close();
}

bool PrintBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        if (watched == button(QStringLiteral("prtbtn"))) {
            printRightClicked();
            // Returning true ends the event here, so it does not travel on to the button or its
            // parents as a second menu request.
            return true;
        }
        if (watched == button(QStringLiteral("prtsetbtn"))) {
            printerPickRightClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qevra::output
