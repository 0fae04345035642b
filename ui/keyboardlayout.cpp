/*
 * Switches a box between Chinese and Latin input by changing its input method hints. Callers go
 * through keyboardLayouts(), which gives the Qt switcher until another one is set.
 */
#include "ui/keyboardlayout.h"

#include "runtime/flags.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace qevra::ui {
namespace {
QtKeyboardLayouts g_qtLayouts;
KeyboardLayouts *g_layouts = nullptr;
} // namespace

void QtKeyboardLayouts::activate(Layout layout, QWidget *box)
{
    if (!box)
        return;
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhLatinOnly;
    Qt::InputMethodHints hints = box->inputMethodHints();
    // Just the two Latin hints are touched; others set on the box stay.
    hints = layout == Layout::Chinese ? (hints & ~latin) : (hints | latin);
    box->setInputMethodHints(hints);
    if (QInputMethod *im = QGuiApplication::inputMethod())
        im->update(Qt::ImHints);
}

KeyboardLayouts *keyboardLayouts() { return g_layouts ? g_layouts : &g_qtLayouts; }
// Null brings the Qt switcher back; a switcher set here must outlive its use.
void setKeyboardLayouts(KeyboardLayouts *layouts) { g_layouts = layouts; }

bool layoutSwitchingOn() { return getNmark(u"0", 129, 1) == u"!"; }

} // namespace qevra::ui
