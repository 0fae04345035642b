#pragma once
// Keyboard-layout switching of the entry boxes: Chinese input while a box
// is entered, English when it is left.
class QWidget;

namespace qevra::ui {

class KeyboardLayouts {
public:
    enum class Layout { English, Chinese };
    virtual ~KeyboardLayouts() = default;
    // `box` is the box being entered or left.
    virtual void activate(Layout layout, QWidget *box) = 0;
};

// Asks the platform input method through Qt: Chinese input allowed while
// the box is entered, Latin input preferred when it is left. Where the
// platform has no input method this changes nothing.
class QtKeyboardLayouts : public KeyboardLayouts {
public:
    void activate(Layout layout, QWidget *box) override;
};

// The switcher in force (a QtKeyboardLayouts unless set); not owned.
KeyboardLayouts *keyboardLayouts();
void setKeyboardLayouts(KeyboardLayouts *layouts);

// Whether boxes with pimemode7 switch layouts: position 129 of "0" is "!".
bool layoutSwitchingOn();

} // namespace qevra::ui
