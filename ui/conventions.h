#pragma once
// The conventions every input control follows:
//  - entry: the control takes the focus, clicks and typing only while its
//    window is adding or editing (modes 1 and 3), or by its own rule;
//    otherwise the focus moves on to the next control;
//  - function keys: F3/F4 press save/undo of the command bar, F5..F12 focus
//    the window's pfocus_f5..pfocus_f12 members;
//  - Enter moves on to the next control (not in memo boxes or grid cells);
//  - edit menu: right click opens cut, copy, paste, select all.
//
//   InputConventions::install(box, InputConventions::EditMenu);
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace qevra::ui {

class InputConventions : public QObject {
    Q_OBJECT
public:
    enum Option { None = 0, EditMenu = 1, NoEntryRule = 2, NoFunctionKeys = 4 };

    // Watches `control` (and its focus proxy's events); owned by the control.
    static InputConventions *install(QWidget *control, int options = None);
    static InputConventions *of(const QWidget *control);

    // The entry rule; default: the window's mode is 1 or 3 (a control outside
    // a window is always entered).
    void setEntryRule(std::function<bool()> rule) { m_rule = std::move(rule); }
    // Runs before each entry attempt, allowed or not.
    void setOnEntryAttempt(std::function<void()> f) { m_onAttempt = std::move(f); }
    // Keys the control handles itself before the conventions (F2 of the key boxes).
    void setKeyHandler(std::function<bool(int key)> f) { m_keys = std::move(f); }

    // Also guards the clicks and keys of an inner widget (a spinner's text).
    void watch(QWidget *inner);

    bool entryAllowed() const;
    // Whether `w` accepts the focus now (controls without conventions do).
    static bool acceptsFocus(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InputConventions(QWidget *control, int options);
    void moveFocusOn(bool backwards);
    bool entersMoveOn(QObject *watched) const;
    bool editorEnter(QObject *watched) const;

    QWidget *m_control;
    QList<QObject *> m_inner;
    int m_options;
    std::function<bool()> m_rule;
    std::function<void()> m_onAttempt;
    std::function<bool(int)> m_keys;
};

} // namespace qevra::ui
