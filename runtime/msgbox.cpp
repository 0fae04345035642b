#include "runtime/msgbox.h"

#include "runtime/flags.h"
#include "runtime/runenv.h"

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
