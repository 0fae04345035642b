/*
 * Sets up and tears down the surroundings of a window test: the window registry, keyboard layouts,
 * form colour and scripted boxes. UiEnv swaps its own handlers and windows in and puts the earlier
 * ones back in its destructor, so it must outlive the windows that use them. AnsweringWindow and
 * WindowTakingBoxes imitate a modal window and a message box.
 */
#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

#include <QTest>

namespace qevra::ui::test {

// Windows registered by the test stand in for the registered ones until its
// end; a window registered twice fails the test.
UiEnv::UiEnv()
    : previousDuplicateHandler(WindowRegistry::instance().setDuplicateHandler([](const QString &name) {
          ADD_FAILURE() << "window " << name.toStdString() << " registered twice";
      }))
{
    env._xformrgb = RunEnv::kDefaultFormRgb;   // windows paint as the program's do, not black
    setKeyboardLayouts(&layouts);
}

UiEnv::~UiEnv()
{
    WindowRegistry::instance().setDuplicateHandler(previousDuplicateHandler);
    // The layouts are a member of this object, so the global pointer to them is dropped before
    // they are destroyed.
    setKeyboardLayouts(nullptr);
    // Newest first: if a name was replaced twice, the second entry holds the test's own first
    // factory, and only undoing it first leaves the original in place.
    for (auto it = registered.rbegin(); it != registered.rend(); ++it)
        WindowRegistry::instance().replaceWindow(it->first, std::move(it->second));
    windowServices() = {};
    setEnglishMode(false);
}

void releaseOpenWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<StdForms *>(w))
            form->release();
    // Deferred deletions normally wait for the event loop, so they are carried out here and no
    // window reaches the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void UiEnv::flag(int pos, const char *text) { setNmark(env, u"", pos, QString::fromLatin1(text)); }
void UiEnv::flag0(int pos, const char *text) { setNmark(env, u"0", pos, QString::fromLatin1(text)); }

void UiEnv::registerWindow(const QString &name, WindowRegistry::Factory f)
{
    registered.emplace_back(name, WindowRegistry::instance().replaceWindow(name, std::move(f)));
}

QStringList shownMessages(const ScopedScriptedMessages &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown())
        out << s.message;
    return out;
}

QStringList UiEnv::messages() const { return shownMessages(boxes); }

AnsweringWindow::AnsweringWindow(QString answer, QVariantList *seen)
    : StdForms(QStringLiteral("answer")), m_answer(std::move(answer)), m_seen(seen)
{
}

void AnsweringWindow::initWindowSet(const OpenArgs &args)
{
    // The caller's list is written while the window opens, so it must live at least that long.
    if (m_seen)
        *m_seen = args.values;
    pkeyvalue = m_answer;
    release();
}

WindowRegistry::Factory answering(const QString &answer, QVariantList *seen)
{
    return [answer, seen](const OpenRequest &) { return new AnsweringWindow(answer, seen); };
}

int WindowTakingBoxes::show(QChar kind, const QString &title, const QString &message, int defaultButton)
{
    const int answer = ScriptedMessages::show(kind, title, message, defaultButton);
    // For the other kinds a throwaway window takes the activation, and it is gone again before the
    // answer is returned.
    if (kind != u'D' && kind != u'C') {
        QWidget box;
        box.show();
        QApplication::setActiveWindow(&box);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    }
    return answer;
}

} // namespace qevra::ui::test
