/*
 * Turns a text with a leading kind letter into a call on the installed MessageBoxes, adding title,
 * trimmed message and preselected button. The bilingual forms first choose the text through
 * englishMode, which reads the run environment once it is started and a local flag before that.
 * Sounds follow the same pattern of a replaceable, unowned implementation with a built-in default.
 * appendkey stands apart and posts key events to a widget.
 */
#include "runtime/msgbox.h"

#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace qevra {
namespace {
bool g_english = false;
ScriptedMessages g_defaultBoxes;
MessageBoxes *g_boxes = nullptr;

QString titleFor(QChar kind)
{
    // English has one title for all kinds; only the Chinese titles tell warnings and questions
    // from the rest.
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

// Only blanks: carriage returns and the ideographic space belong to the text.
QString withoutBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    // The bound is from, not 0, so a text of blanks alone ends as an empty string.
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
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
    // Kept in both cases, but englishMode reads it only while the environment is not started.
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
    // An unknown kind shows nothing and returns None, as an empty text does. "yDelete? " is shown
    // as kind Y with message "Delete?" and Yes preselected.
    if (!kinds.contains(kind))
        return button::None;
    // Status lines have no title, and whatever show returns for them is replaced by None.
    const bool status = kind == u'D' || kind == u'C';
    const int r = messageBoxes()->show(kind, status ? QString() : titleFor(kind), withoutBlanks(kindAndText.mid(1)),
                                       defaultButtonOf(kind));
    return status ? button::None : r;
}

// Unlike msgbox, the texts carry no kind letter: the kind is fixed to Y and the first character is
// shown.
int askNoFirst(const QString &chinese, const QString &english)
{
    // the title of an information box, not of a question
    return messageBoxes()->show(u'Y', titleFor(u'S'), withoutBlanks(englishMode() ? english : chinese), button::No);
}

int askKeepFirst(const QString &kindAndText)
{
    // An empty text gives a null QChar, which is neither Y nor Z, so msgbox handles it and returns
    // None.
    const QChar kind = kindAndText.isEmpty() ? QChar() : kindAndText.at(0).toUpper();
    if (kind != u'Y' && kind != u'Z')
        return msgbox(kindAndText);
    return messageBoxes()->show(kind, titleFor(kind), withoutBlanks(kindAndText.mid(1)),
                                kind == u'Y' ? button::No : button::Cancel);
}

int askKeepFirst(const QString &chinese, const QString &english)
{
    return askKeepFirst(englishMode() ? english : chinese);
}

int msgbox(const QString &chinese, const QString &english)
{
    return msgbox(englishMode() ? english : chinese);
}

int msgbox(const QString &kindAndText, int &nchoice)
{
    // nchoice is overwritten even when no box was shown; it is then 0.
    nchoice = msgbox(kindAndText);
    return nchoice;
}

int msgbox(const QString &chinese, const QString &english, int &nchoice)
{
    nchoice = msgbox(chinese, english);
    return nchoice;
}

// --- sound and keys ------------------------------------------------------------

namespace {
class SilentPlayer : public SoundPlayer {
public:
    void play(const QString &) override {}
};
SoundPlayer *g_player = nullptr;
} // namespace

void setSoundPlayer(SoundPlayer *player) { g_player = player; }

void bellbox(const QString &path)
{
    static SilentPlayer silent;
    (g_player ? g_player : &silent)->play(path);
}

void appendkey(int keycode, int mode, QObject *target)
{
    if (keycode != 13 || (mode != 1 && mode != 3))
        return;
    // Without a GUI application there is no focus object to ask for, and the call ends below
    // unless a target was given.
    if (!target && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        target = QGuiApplication::focusObject();
    if (!target)
        return;
    // Posted, not sent, so the keys arrive after the current event is handled. The queue takes
    // ownership of the events, which is why they are created with new.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

int defaultButtonOf(QChar kind)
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

QStringList ScriptedMessages::said() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << QString(s.kind) + s.message;
    return out;
}

int ScriptedMessages::show(QChar kind, const QString &title, const QString &message, int defaultButton)
{
    m_shown.append({kind, title, message, defaultButton});
    // Returns before the queue is read, so status lines use up no answer. With 7 queued, a D line
    // returns 0, the next question 7 and the one after it its default button.
    if (kind == u'D' || kind == u'C')
        return button::None;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultButton;
}

} // namespace qevra
