#pragma once
// msgbox: the one way the system shows a message, asks a question or shows a
// progress line. The first character of the text is the kind of box
// (S W X Y Z R I D C, either case), the rest the message.
// Results: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No, 0 none.
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace qevra {

namespace button {
constexpr int None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}

// Where boxes appear: real dialogs in the program (ui/dialogboxes.h), a
// scripted answerer in tests.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // kind is upper case; message without its leading and trailing blanks;
    // title chosen by the language; defaultButton is the one preselected
    // (None for the status lines D and C).
    virtual int show(QChar kind, const QString &title, const QString &message, int defaultButton) = 0;
};

// The preselected button of a kind: OK, Yes, Retry or Abort; None for D, C.
int defaultButtonOf(QChar kind);

// Shows the box of the text's kind; returns the button pressed.
int msgbox(const QString &kindAndText);
// Bilingual form: the Chinese or the English text by the run's language.
int msgbox(const QString &chinese, const QString &english);
// The same, also leaving the result in the caller's nchoice.
int msgbox(const QString &kindAndText, int &nchoice);
int msgbox(const QString &chinese, const QString &english, int &nchoice);
// A Yes/No question with No preselected under the title of an information
// box ("訊息視窗"): the question before a delete.
int askNoFirst(const QString &chinese, const QString &english);
// A question whose Yes deletes or replaces stored data: the box of the text's
// kind under its own title, with the answer that keeps the data preselected:
// No for "Y" (Yes, No), Cancel for "Z" (Yes, No, Cancel). Other kinds as msgbox.
int askKeepFirst(const QString &kindAndText);
int askKeepFirst(const QString &chinese, const QString &english);

// English mode: once the run environment is started (RunEnv::Init 1), position
// 97 of the settings string "0" being "!"; before that the value set here.
// setEnglishMode on a started run writes that position ("!" or "0").
bool englishMode();
void setEnglishMode(bool on);

// The box implementation in force; the default is a ScriptedMessages that
// answers every box with its default button. Not owned.
MessageBoxes *messageBoxes();
void setMessageBoxes(MessageBoxes *boxes);

// bellbox plays a sound file and returns at once. The default player does
// nothing; the program installs ui's, which beeps when the file exists.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString &path) = 0;
};
void setSoundPlayer(SoundPlayer *player);   // not owned; nullptr restores the default
void bellbox(const QString &path);

// Enter (13) in an adding (1) or editing (3) window becomes a Down-arrow key
// press posted to `target` (the focus widget when null), so the focus moves
// on to the next field. Nothing in every other case.
void appendkey(int keycode, int mode, QObject *target = nullptr);

// Test answerer: records every box and returns queued answers (then defaults).
class ScriptedMessages : public MessageBoxes {
public:
    struct Shown {
        QChar kind;
        QString title;
        QString message;
        int defaultButton = 0;
    };
    // The queued answer, else the preselected button.
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override;
    void answer(int button) { m_answers.append(button); }
    const QList<Shown> &shown() const { return m_shown; }
    // Each box shown as msgbox was given it: the kind letter, then the text.
    QStringList said() const;
    void clear() { m_shown.clear(); m_answers.clear(); }
    static int defaultButton(QChar kind) { return defaultButtonOf(kind); }

private:
    QList<int> m_answers;
    QList<Shown> m_shown;
};

// Installs a ScriptedMessages for the lifetime of the object (tests).
class ScopedScriptedMessages : public ScriptedMessages {
public:
    ScopedScriptedMessages() : m_previous(messageBoxes()) { setMessageBoxes(this); }
    ~ScopedScriptedMessages() override { setMessageBoxes(m_previous); }

private:
    MessageBoxes *m_previous;
};

} // namespace qevra
