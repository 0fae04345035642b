#pragma once
// msgbox: the one way the system shows a message, asks a question or shows a
// progress line. The first character of the text is the kind of box
// (S W X Y Z R I D C, either case), the rest the message.
// Results: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No, 0 none.
#include <QList>
#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace qevra {

namespace button {
constexpr int None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}

// Where boxes appear: real dialogs in the program, a scripted answerer in tests.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // kind is upper case; message already trimmed; title chosen by the language.
    virtual int show(QChar kind, const QString &title, const QString &message) = 0;
};

// Shows the box of the text's kind; returns the button pressed.
int msgbox(const QString &kindAndText);
// Bilingual form: the Chinese or the English text by the run's language.
int msgbox(const QString &chinese, const QString &english);
// The same, also leaving the result in the caller's nchoice.
int msgbox(const QString &kindAndText, int &nchoice);
int msgbox(const QString &chinese, const QString &english, int &nchoice);

// English mode: once the run environment is started (RunEnv::Init 1), position
// 97 of the settings string "0" being "!"; before that the value set here.
// setEnglishMode on a started run writes that position ("!" or "0").
bool englishMode();
void setEnglishMode(bool on);

// The box implementation in force; the default is a ScriptedMessages that
// answers every box with its default button. Not owned.
MessageBoxes *messageBoxes();
void setMessageBoxes(MessageBoxes *boxes);

// Real dialogs: a modal QMessageBox for S W X Y Z R I (buttons, icon, default
// button and title of the kind), a small window without buttons for the
// status lines D and C, at row 12, column 30 of the main window in character
// cells. D waits for a key press or click and stays shown; C returns at once
// and goes at the next key press or click. A new status line replaces the old.
class DialogMessageBoxes : public MessageBoxes {
public:
    DialogMessageBoxes();
    ~DialogMessageBoxes() override;
    int show(QChar kind, const QString &title, const QString &message) override;
    // The window status lines are placed over; the active window when unset.
    void setMainWindow(QWidget *w);
    // The status line window while one is shown, else nullptr.
    QWidget *statusLine() const;

private:
    int showBox(QChar kind, const QString &title, const QString &message);
    void showStatus(QChar kind, const QString &message);
    struct State;
    std::unique_ptr<State> d;
};

// bellbox plays a sound file and returns at once. Without an audio library the
// default player beeps when the file exists and does nothing otherwise.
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
    };
    int show(QChar kind, const QString &title, const QString &message) override;
    void answer(int button) { m_answers.append(button); }
    const QList<Shown> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); m_answers.clear(); }
    static int defaultButton(QChar kind);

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
