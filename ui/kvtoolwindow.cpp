/*
 * Runs the service console as a modal dialog and builds the edit menu of a control. Enter in the
 * one-character box hands the text to choose(), which asks for what that option needs and passes
 * the answers to the db::ServiceConsole, where the settings themselves are read and changed. A
 * choice that does not end the console puts "0" back in the box and reads the footer again. The
 * edit menu is separate from this: its entries call slots of the control by name.
 */
#include "ui/kvtoolwindow.h"

#include "database/kvtool.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace qevra::ui {

namespace {

// Holds the console by reference and keeps no settings of its own, so the console must outlive the
// window.
class ConsoleWindow : public QDialog {
public:
    ConsoleWindow(db::ServiceConsole &console) : m_console(console)
    {
        const bool english = englishMode();
        setWindowTitle(console.title());
        setFont(QFont(QStringLiteral("新細明體"), 12));
        auto *layout = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        const QStringList &labels = db::ServiceConsole::optionLabels(english);
        // Three columns, with the row count rounded up: 20 labels give (20 + 2) / 3 = 7 rows. The
        // columns fill downwards, so label 7 lands in row 0 of column 1. An empty list gives 0
        // rows, but the loop that divides by it then does not run.
        const int rows = int((labels.size() + 2) / 3);
        for (int i = 0; i < labels.size(); ++i)
            grid->addWidget(new QLabel(labels.at(i)), i % rows, i / rows);
        layout->addLayout(grid);
        const QString dashes(70, u'-');
        layout->addWidget(new QLabel(dashes));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(english ? QStringLiteral("function select<0->K>:")
                                          : QStringLiteral("功能選擇<0->K>:")));
        // Starts at the quit option and is selected below, so Enter alone leaves and a typed
        // character replaces the 0.
        m_entry = new QLineEdit(QStringLiteral("0"));
        m_entry->setObjectName(QStringLiteral("option"));
        m_entry->setMaxLength(1);
        m_entry->setFixedWidth(40);
        row->addWidget(m_entry);
        row->addStretch();
        layout->addLayout(row);
        layout->addWidget(new QLabel(dashes));
        m_footer = new QLabel(console.footer());
        layout->addWidget(m_footer);
        connect(m_entry, &QLineEdit::returnPressed, this, [this] { choose(m_entry->text()); });
        m_entry->selectAll();
    }

    // The branches that call accept() return at once, since the dialog is closing. The others, and
    // a key that matches no option, fall through to the reset at the end.
    void choose(const QString &text)
    {
        const QString key = text.trimmed().toUpper();
        // An empty entry becomes a blank, which keeps at(0) off an empty string and does not count
        // as the 0 that quits.
        const QChar k = key.isEmpty() ? QChar(u' ') : key.at(0);
        const bool english = englishMode();
        if (k == u'0') {
            accept();
            return;
        }
        // An id of "?" means the key is no flag. This test comes before the letters below, so a
        // letter that had a flag id would be handled here and not reach its own branch.
        if (db::ServiceConsole::flagId(k) != u"?") {
            bool ok = false;
            const int pos = QInputDialog::getInt(this, windowTitle(),
                                                 english ? QStringLiteral("Input parameters<1-400>:")
                                                         : QStringLiteral("輸入參數<1-400>:"),
                                                 1, 1, 400, 1, &ok);
            if (ok) {
                const QString now = m_console.flagAt(k, pos);
                const QString c = QInputDialog::getText(
                    this, windowTitle(),
                    now + u' ' + (english ? QStringLiteral("Replaced:") : QStringLiteral("改為:")),
                    QLineEdit::Normal, now, &ok);
                // One character is stored: "YES" sets Y, and an emptied answer sets a blank.
                // Cancel leaves the flag alone.
                if (ok)
                    m_console.setFlag(k, pos, c.isEmpty() ? QChar(u' ') : c.at(0));
            }
        } else if (k == u'B') {
            bool ok = false;
            const QString name = QInputDialog::getText(this, windowTitle(),
                                                       english ? QStringLiteral("Enter variable name:")
                                                               : QStringLiteral("輸入變數名稱:"),
                                                       QLineEdit::Normal, {}, &ok)
                                     .left(30);
            // Cancel or a blank name ends the whole console, not just this option.
            if (!ok || name.trimmed().isEmpty()) {
                accept();
                return;
            }
            // A name the console does not let be edited is passed over without a message.
            if (m_console.isEditableValue(name)) {
                // The prompt shows the present value padded to 40, then the name. The value is
                // also the preset answer, so OK without typing writes it back unchanged.
                const QString value = QInputDialog::getText(
                    this, windowTitle(),
                    cp950::padRight(m_console.valueOf(name), 40) + u' ' + name.trimmed()
                        + (english ? QStringLiteral("Replaced:") : QStringLiteral("改為:")),
                    QLineEdit::Normal, m_console.valueOf(name), &ok);
                if (ok)
                    m_console.setValue(name, value);
            }
        } else if (k == u'G') {
            bool ok = false;
            const QString path = QInputDialog::getText(
                this, windowTitle(),
                cp950::padRight(m_console.tempPath(), 40) + u' '
                    + (english ? QStringLiteral("Temp file path to:") : QStringLiteral("暫存檔案路徑改為:")),
                QLineEdit::Normal, m_console.tempPath(), &ok);
            if (ok)
                m_console.setTempPath(path);
        } else if (k == u'J') {
            // On false connectionTest() has already closed the dialog, so the reset below is
            // skipped.
            if (!connectionTest())
                return;
        } else if (k == u'K') {
            m_console.choosePages();
        }
        m_entry->setText(QStringLiteral("0"));
        m_entry->selectAll();
        m_footer->setText(m_console.footer());
    }

private:
    // False when the console ends (an empty server name).
    bool connectionTest()
    {
        QDialog ask(this);
        ask.setWindowTitle(windowTitle());
        auto *grid = new QGridLayout(&ask);
        QLineEdit *fields[4];
        const char *labels[4] = {"Server:", "Dbc:", "Uid:", "Pwd:"};
        for (int i = 0; i < 4; ++i) {
            fields[i] = new QLineEdit(&ask);
            fields[i]->setMaxLength(40);
            // The box is as wide as 15 letters M, though it accepts 40 characters; longer text
            // scrolls.
            fields[i]->setFixedWidth(fields[i]->fontMetrics().horizontalAdvance(QString(15, u'M')));
            grid->addWidget(new QLabel(QLatin1String(labels[i])), i, 0);
            grid->addWidget(fields[i], i, 1);
        }
        fields[1]->setText(QStringLiteral("KVERP"));
        fields[3]->setEchoMode(QLineEdit::Password);
        // The dialog has no buttons, so Enter in the last field is what accepts it; Escape rejects
        // it.
        connect(fields[3], &QLineEdit::returnPressed, &ask, &QDialog::accept);
        if (ask.exec() != QDialog::Accepted || fields[0]->text().trimmed().isEmpty()) {
            accept();
            return false;
        }
        m_console.testConnection(fields[0]->text(), fields[1]->text(), fields[2]->text(),
                                 fields[3]->text());
        fields[3]->clear();
        return true;
    }

    db::ServiceConsole &m_console;
    QLineEdit *m_entry = nullptr;
    QLabel *m_footer = nullptr;
};

} // namespace

// The console is declared before the window and so is destroyed after it, as the window's
// reference needs. exec() blocks until the dialog closes.
void kvtool(RunEnv &env, db::Database *log)
{
    db::ServiceConsole console(env, log);
    ConsoleWindow window(console);
    window.resize(640, 420);
    window.exec();
}

// Without a parent the caller owns the menu and must delete it.
QMenu *editShortcutMenu(QWidget *control, bool english, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    struct Entry {
        const char16_t *chinese, *englishText;
        const char *slot;
    };
    static const Entry entries[] = {
        {u"剪  下", u"Cut", "cut"},
        {u"覆  製", u"Copy", "copy"},
        {u"貼 上", u"Paste", "paste"},
        {u"全 選", u"Select All", "selectAll"},
    };
    // Turns null if the control is destroyed while the menu exists; the entries then do nothing. A
    // null control is accepted for the same reason.
    QPointer<QWidget> target(control);
    for (const Entry &e : entries) {
        QAction *a = menu->addAction(QString::fromUtf16(english ? e.englishText : e.chinese));
        const QByteArray slot(e.slot);
        QObject::connect(a, &QAction::triggered, menu, [target, slot] {
            if (target)
                QMetaObject::invokeMethod(target, slot.constData());
        });
    }
    return menu;
}

// The focused control is read before the menu opens. The chosen entry has run by the time exec()
// returns, so the menu can be deleted straight after.
void tool_menu_model()
{
    QMenu *menu = editShortcutMenu(QApplication::focusWidget(), englishMode());
    menu->exec(QCursor::pos());
    delete menu;
}

} // namespace qevra::ui
