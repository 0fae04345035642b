#pragma once
// The real side of msgbox (runtime/msgbox.h), installed by the program:
//
//   qevra::ui::DialogMessageBoxes dialogs;
//   qevra::setMessageBoxes(&dialogs);
//   dialogs.setMainWindow(&main);
//
// A modal QMessageBox for S W X Y Z R I (buttons, icon, preselected button
// and title of the kind; Chinese captions 是(&Y)/否(&N) … unless English), a
// small window without buttons for the status lines D and C, at row 12,
// column 30 of the main window in character cells. D waits for a key press
// or click, which it consumes, and stays shown; C returns at once and goes
// at the next key press or click, which goes on to its target. A new status
// line replaces the old.
#include "runtime/msgbox.h"

#include <QString>

#include <memory>

class QWidget;

namespace qevra::ui {

class DialogMessageBoxes : public MessageBoxes {
public:
    DialogMessageBoxes();
    ~DialogMessageBoxes() override;
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override;
    // The window status lines are placed over; the active window when unset.
    void setMainWindow(QWidget *w);
    // The status line window while one is shown, else nullptr.
    QWidget *statusLine() const;

private:
    int showBox(QChar kind, const QString &title, const QString &message, int defaultButton);
    void showStatus(QChar kind, const QString &message);
    struct State;
    std::unique_ptr<State> d;
};

// bellbox's player in the program: a beep when the sound file exists.
class BeepPlayer : public SoundPlayer {
public:
    void play(const QString &path) override;
};

// Qt's own dialogs (printing, page set-up, files, the standard buttons) in
// Traditional Chinese: loads Qt's zh_TW translations when `english` is
// false, takes them out again when it is true. False when they are wanted
// but not installed (the system's Qt translations package).
bool installQtTranslations(bool english);

// Qt's own file dialogs as the program's windows: they open over the window
// that asks, inside the main window's area below its menu bar, and date the
// files they list as the program's date boxes do (the run's date form, then
// the time). Installed once, by the program.
void installFileDialogs();

// The file-open dialog of an import ("請選擇欲匯入之資料檔", accept "開啟"),
// starting in `folder`: the file chosen, empty when cancelled.
QString chooseImportFile(QWidget *parent, const QString &folder, const QString &filter = {});

} // namespace qevra::ui
