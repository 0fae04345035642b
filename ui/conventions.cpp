/*
 * Gives one control the shared input behaviour through an event filter that is also its child. The
 * filter decides, event by event, whether entry is allowed, and ends an event by returning true or
 * lets it through by returning false. Refused focus and a plain Enter both go through moveFocusOn,
 * which walks Qt's focus chain and asks acceptsFocus about the candidates. Inner widgets handed to
 * watch share the filter, but their focus events pass untouched.
 */
#include "ui/conventions.h"

#include "ui/stdforms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace qevra::ui {

InputConventions::InputConventions(QWidget *control, int options)
    : QObject(control), m_control(control), m_options(options)
{
    setObjectName(QStringLiteral("qevraConventions"));
    control->installEventFilter(this);
}

InputConventions *InputConventions::install(QWidget *control, int options)
{
    // A control keeps its first conventions object: a second call returns it and ignores the new
    // options.
    if (auto *c = of(control))
        return c;
    return new InputConventions(control, options);
}

InputConventions *InputConventions::of(const QWidget *control)
{
    // Direct children only, so the conventions of a control nested inside this one are not taken
    // for its own.
    return control ? control->findChild<InputConventions *>(QStringLiteral("qevraConventions"),
                                                             Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void InputConventions::watch(QWidget *inner)
{
    if (!inner || m_inner.contains(inner))
        return;
    m_inner.append(inner);
    inner->installEventFilter(this);
}

bool InputConventions::entryAllowed() const
{
    // The first source that applies decides: the option, then the control's own rule, then the
    // form. A control without a form is open.
    if (m_options & NoEntryRule)
        return true;
    if (m_rule)
        return m_rule();
    const StdForms *form = StdForms::of(m_control);
    return !form || form->entryAllowed();
}

bool InputConventions::acceptsFocus(QWidget *w)
{
    if (!w || !w->isEnabled() || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    const InputConventions *c = of(w);
    return !c || c->entryAllowed();
}

void InputConventions::moveFocusOn(bool backwards)
{
    // The next control of the tab chain that takes the focus; none: no focus.
    QWidget *w = m_control;
    // The walk ends on coming back to the control; the guard stops it after 1000 steps if the
    // chain does not lead back.
    for (int guard = 0; guard < 1000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == m_control)
            break;
        // The control's own descendants are skipped, or the focus would stay inside the control
        // being left.
        if (w->window() == m_control->window() && !m_control->isAncestorOf(w) && acceptsFocus(w)) {
            w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    m_control->clearFocus();
}

// Enter moves on to the next control, except in a memo box (a new line) and
// in a grid's cell editor (the grid takes the value).
bool InputConventions::entersMoveOn(QObject *watched) const
{
    if (watched != m_control && !qobject_cast<QLineEdit *>(watched))
        return false;
    if (qobject_cast<QPlainTextEdit *>(m_control) || qobject_cast<QTextEdit *>(m_control))
        return false;
    for (QWidget *p = m_control->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return false;
    return !editorEnter(watched);
}

// The Enter of a grid's cell editor, come on to the grid: the grid's
// delegate has taken the value, and the focus stays on the grid.
bool InputConventions::editorEnter(QObject *watched) const
{
    if (watched != m_control || !qobject_cast<QAbstractItemView *>(m_control))
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus != m_control && m_control->isAncestorOf(focus);
}

bool InputConventions::eventFilter(QObject *watched, QEvent *event)
{
    const bool inner = watched != m_control;
    if (inner && !m_inner.contains(watched))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (inner)
            break;
        auto *fe = static_cast<QFocusEvent *>(event);
        // A closing popup menu gives the focus back with this reason, which is no new entry.
        if (fe->reason() == Qt::PopupFocusReason)
            break;
        // Coming back to the window is no new entry attempt, but a control
        // that may not be entered now still hands the focus on.
        if (m_onAttempt && fe->reason() != Qt::ActiveWindowFocusReason)
            m_onAttempt();
        // Asked after the attempt callback, so whatever that callback changes already counts here.
        // Backtab keeps its direction, or Shift+Tab would bounce forward off a closed control.
        if (!entryAllowed()) {
            moveFocusOn(fe->reason() == Qt::BacktabFocusReason);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (!entryAllowed())
            return true;
        break;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int key = ke->key();
        if (m_keys && m_keys(key))
            return true;
        // Plain F3 to F12 end here even when the control has no form; with a modifier they go on
        // to the control.
        if (!(m_options & NoFunctionKeys) && key >= Qt::Key_F3 && key <= Qt::Key_F12
            && ke->modifiers() == Qt::NoModifier) {
            if (StdForms *form = StdForms::of(m_control))
                form->functionKey(key);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (editorEnter(watched))
                return true;   // the key ends here
            // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Enter or
            // Ctrl+Enter does not move on.
            if (entersMoveOn(watched) && !(ke->modifiers() & ~Qt::KeypadModifier)) {
                moveFocusOn(false);
                return true;
            }
        }
        // Tab and Backtab still pass, so the user can leave a control that is closed to entry.
        if (!entryAllowed() && key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return true;
        break;
    }
    case QEvent::ContextMenu:
        if (m_options & EditMenu) {
            auto *menu = new QMenu(m_control);
            // popup returns at once, so the menu has to delete itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            addEditActions(menu, m_control);
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    default: break;
    }
    return false;
}

} // namespace qevra::ui
