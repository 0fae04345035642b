#include "runtime/msgbox.h"

#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace qevra {
namespace {
bool g_english = false;
ScriptedMessages g_defaultBoxes;
MessageBoxes *g_boxes = nullptr;

QString titleFor(QChar kind)
{
    if (englishMode())
        return QStringLiteral("Message window");
    switch (kind.unicode()) {
    case u'W':
    case u'X': return QStringLiteral("警示視窗");
    case u'Y':
    case u'Z': return QStringLiteral("選擇視窗");
    default: return QStringLiteral("訊息視窗");
    }
}
} // namespace

// Once the run environment is set up the language is position 97 of the
// string "0"; before that (tools, tests) the value set here.
bool englishMode()
{
    RunEnv &env = run();
    if (env.started())
        return getNmark(env, u"0", 97, 1) == u"!";
    return g_english;
}

void setEnglishMode(bool on)
{
    RunEnv &env = run();
    if (env.started())
        setNmark(env, u"0", 97, on ? u"!" : u"0");
    g_english = on;
}
MessageBoxes *messageBoxes() { return g_boxes ? g_boxes : &g_defaultBoxes; }
void setMessageBoxes(MessageBoxes *boxes) { g_boxes = boxes; }

int msgbox(const QString &kindAndText)
{
    if (kindAndText.isEmpty())
        return button::None;
    const QChar kind = kindAndText.at(0).toUpper();
    static const QString kinds = QStringLiteral("SWXYZRIDC");
    if (!kinds.contains(kind))
        return button::None;
    const QString message = kindAndText.mid(1).trimmed();
    const bool status = kind == u'D' || kind == u'C';
    const int r = messageBoxes()->show(kind, status ? QString() : titleFor(kind), message);
    return status ? button::None : r;
}

int msgbox(const QString &chinese, const QString &english)
{
    return msgbox(englishMode() ? english : chinese);
}

int msgbox(const QString &kindAndText, int &nchoice)
{
    nchoice = msgbox(kindAndText);
    return nchoice;
}

int msgbox(const QString &chinese, const QString &english, int &nchoice)
{
    nchoice = msgbox(chinese, english);
    return nchoice;
}

// --- real dialogs ------------------------------------------------------------

namespace {

// Watches the application for the next key press or click.
class NextInput : public QObject {
public:
    std::function<void()> onInput;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (onInput) {
                auto f = onInput;   // the handler may replace itself
                f();
            }
            break;
        default: break;
        }
        return QObject::eventFilter(o, e);
    }
};

QString lineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

struct BoxKind {
    QMessageBox::Icon icon;
    QList<QPair<QMessageBox::StandardButton, int>> buttons;   // first is the default
    int escape;                                                // result when closed otherwise
};

BoxKind boxKind(QChar kind)
{
    using B = QMessageBox;
    switch (kind.unicode()) {
    case u'S': return {B::Information, {{B::Ok, button::Ok}}, button::Ok};
    case u'W': return {B::Critical, {{B::Ok, button::Ok}}, button::Ok};
    case u'X': return {B::Critical, {{B::Ok, button::Ok}, {B::Cancel, button::Cancel}}, button::Cancel};
    case u'Y': return {B::Question, {{B::Yes, button::Yes}, {B::No, button::No}}, button::No};
    case u'Z':
        return {B::Question,
                {{B::Yes, button::Yes}, {B::No, button::No}, {B::Cancel, button::Cancel}},
                button::Cancel};
    case u'R': return {B::Question, {{B::Retry, button::Retry}, {B::Cancel, button::Cancel}}, button::Cancel};
    case u'I':
        return {B::Question,
                {{B::Abort, button::Abort}, {B::Retry, button::Retry}, {B::Ignore, button::Ignore}},
                button::Abort};
    default: return {B::NoIcon, {}, button::None};
    }
}

QString chineseCaption(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return QStringLiteral("確定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Yes: return QStringLiteral("是(&Y)");
    case QMessageBox::No: return QStringLiteral("否(&N)");
    case QMessageBox::Retry: return QStringLiteral("重試(&R)");
    case QMessageBox::Abort: return QStringLiteral("中止(&A)");
    case QMessageBox::Ignore: return QStringLiteral("略過(&I)");
    default: return {};
    }
}

} // namespace

struct DialogMessageBoxes::State {
    QPointer<QWidget> main;
    QPointer<QLabel> status;
    std::unique_ptr<NextInput> watcher;
};

DialogMessageBoxes::DialogMessageBoxes() : d(std::make_unique<State>()) {}

DialogMessageBoxes::~DialogMessageBoxes()
{
    if (d->watcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(d->watcher.get());
    delete d->status.data();
}

void DialogMessageBoxes::setMainWindow(QWidget *w) { d->main = w; }

QWidget *DialogMessageBoxes::statusLine() const
{
    return d->status && d->status->isVisible() ? d->status.data() : nullptr;
}

int DialogMessageBoxes::show(QChar kind, const QString &title, const QString &message)
{
    if (kind == u'D' || kind == u'C') {
        showStatus(kind, message);
        return button::None;
    }
    return showBox(kind, title, message);
}

int DialogMessageBoxes::showBox(QChar kind, const QString &title, const QString &message)
{
    const BoxKind k = boxKind(kind);
    if (k.buttons.isEmpty())
        return button::None;
    QMessageBox box(k.icon, title, lineBreaks(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QMap<QAbstractButton *, int> results;
    const bool chinese = !englishMode();
    for (const auto &[standard, result] : k.buttons) {
        QAbstractButton *b = box.addButton(standard);
        if (chinese)
            b->setText(chineseCaption(standard));
        results.insert(b, result);
    }
    box.setDefaultButton(k.buttons.first().first);
    box.exec();
    return results.value(box.clickedButton(), k.escape);
}

void DialogMessageBoxes::showStatus(QChar kind, const QString &message)
{
    QPointer<QLabel> &m_status = d->status;
    if (!m_status) {
        m_status = new QLabel;
        m_status->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_status->setAttribute(Qt::WA_ShowWithoutActivating);
        m_status->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_status->setMargin(6);
        m_status->setObjectName(QStringLiteral("msgbox_status"));
    }
    if (!d->watcher) {
        d->watcher = std::make_unique<NextInput>();
        qApp->installEventFilter(d->watcher.get());
    }
    NextInput *watcher = d->watcher.get();
    watcher->onInput = nullptr;

    m_status->setText(lineBreaks(message));
    m_status->adjustSize();
    QWidget *main = d->main ? d->main.data() : QApplication::activeWindow();
    if (main == m_status)
        main = nullptr;
    const QFontMetrics fm(main ? main->font() : QApplication::font());
    const QPoint cell(fm.averageCharWidth() * 30, fm.height() * 12);
    m_status->move(main ? main->mapToGlobal(cell) : cell);
    m_status->show();
    m_status->raise();

    QPointer<QLabel> label = m_status;
    if (kind == u'C') {
        watcher->onInput = [label, watcher] {
            watcher->onInput = nullptr;
            if (label)
                label->hide();
        };
        return;
    }
    QEventLoop loop;
    watcher->onInput = [&loop, watcher] {
        watcher->onInput = nullptr;
        loop.quit();
    };
    loop.exec();
}

// --- sound and keys ------------------------------------------------------------

namespace {
class BeepPlayer : public SoundPlayer {
public:
    void play(const QString &path) override
    {
        if (QFileInfo(path).isFile() && qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    }
};
SoundPlayer *g_player = nullptr;
} // namespace

void setSoundPlayer(SoundPlayer *player) { g_player = player; }

void bellbox(const QString &path)
{
    static BeepPlayer beep;
    (g_player ? g_player : &beep)->play(path);
}

void appendkey(int keycode, int mode, QObject *target)
{
    if (keycode != 13 || (mode != 1 && mode != 3))
        return;
    if (!target && qobject_cast<QApplication *>(QCoreApplication::instance()))
        target = QApplication::focusWidget();
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

int ScriptedMessages::defaultButton(QChar kind)
{
    switch (kind.unicode()) {
    case u'S':
    case u'W':
    case u'X': return button::Ok;
    case u'Y':
    case u'Z': return button::Yes;
    case u'R': return button::Retry;
    case u'I': return button::Abort;
    default: return button::None;
    }
}

int ScriptedMessages::show(QChar kind, const QString &title, const QString &message)
{
    m_shown.append({kind, title, message});
    if (kind == u'D' || kind == u'C')
        return button::None;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultButton(kind);
}

} // namespace qevra
