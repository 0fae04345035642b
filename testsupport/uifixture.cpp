#include "testsupport/uifixture.h"
#include "ui/windowservices.h"

namespace qevra::ui::test {

UiEnv::UiEnv() { setKeyboardLayouts(&layouts); }

UiEnv::~UiEnv()
{
    setKeyboardLayouts(nullptr);
    for (const QString &n : registered)
        WindowRegistry::instance().unregisterWindow(n);
    windowServices() = {};
    setEnglishMode(false);
}

void UiEnv::flag(int pos, const char *text) { setNmark(env, u"", pos, QString::fromLatin1(text)); }
void UiEnv::flag0(int pos, const char *text) { setNmark(env, u"0", pos, QString::fromLatin1(text)); }

void UiEnv::registerWindow(const QString &name, WindowRegistry::Factory f)
{
    WindowRegistry::instance().registerWindow(name, std::move(f));
    registered << name;
}

QStringList UiEnv::messages() const
{
    QStringList out;
    for (const auto &s : boxes.shown())
        out << s.message;
    return out;
}

AnsweringWindow::AnsweringWindow(QString answer, QVariantList *seen)
    : StdForms(QStringLiteral("answer")), m_answer(std::move(answer)), m_seen(seen)
{
}

void AnsweringWindow::initWindowSet(const OpenArgs &args)
{
    if (m_seen)
        *m_seen = args.values;
    pkeyvalue = m_answer;
    release();
}

WindowRegistry::Factory answering(const QString &answer, QVariantList *seen)
{
    return [answer, seen](const OpenRequest &) { return new AnsweringWindow(answer, seen); };
}

} // namespace qevra::ui::test
