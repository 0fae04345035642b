#pragma once
// cmdmenu, the command bar of the maintenance windows: add, query, edit,
// delete, close, save, undo, print and adjust. It sets the window's mode,
// switches its own buttons (onoffcmd) and the navigator's (onoffpor), and
// hides the buttons the rights forbid; every action checks its right again
// when it runs. The data work of add, save, undo and delete is done by the
// window's RecordSet.
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <array>
#include <initializer_list>

namespace qevra::ui {

class RecordSet;
class StdForms;

// The adjust button of both command bars: the window's customisation window
// (pscrprg, or Scr_ + the window set's name), else the standard one.
void openAdjustWindow(StdForms &form, QWidget *caller);
// An operation-log line of a command bar button: with server views always,
// otherwise only when the log table exists.
void writeCommandLog(StdForms &form, const QString &key, const QString &command, bool server);
// The buttons of both bars' keepOff: hidden, off, and noted in `kept`.
void keepButtonsOff(QList<QPushButton *> &kept, std::initializer_list<QPushButton *> buttons);

class CmdMenu : public QWidget {
    Q_OBJECT
public:
    explicit CmdMenu(QWidget *parent = nullptr);

    QPushButton *newbtn, *seabtn, *editbtn, *delbtn, *closebtn, *savebtn, *abortbtn, *prnbtn, *showbtn;

    // The window's data: main view, item views, key field (the properties
    // ptablename, pitemtable .. pitemtablea, pmainfield, potom, pviewdbf).
    void setRecords(RecordSet *records) { m_records = records; }
    RecordSet *records() const { return m_records; }
    bool pdelask = true;
    bool pkillmark = true;
    bool psqlview = false;

    // Eight codes of a button letter or digit and "0" (off) or another
    // character (on); "ALL" first: the view state.
    void onoffcmd(const QStringList &codes);
    // Four codes for the navigator's buttons (T B N E or 1-4); "ALL": all on.
    void onoffpor(const QStringList &codes);
    static QStringList viewState();
    // Buttons the window does not offer (its print, its search): hidden,
    // and off whatever state the bar switches to later.
    void keepOff(std::initializer_list<QPushButton *> buttons);
    static QStringList editState();
    static QStringList busyState();

    // The buttons' actions (also what their clicks run). Windows extend them
    // by overriding and calling the class action.
    virtual void newClick();
    virtual void seaClick();
    virtual void editClick();
    virtual void delClick();
    virtual void closeClick();
    virtual void saveClick();
    virtual void abortClick();
    virtual void prnClick();
    virtual void showClick();
    // Back to viewing, as a save ends: mode 2, the new and update flags
    // off, the window redrawn, the buttons of the viewing state.
    void backToViewing();
    // Hooks of the query and print buttons.
    virtual void seekprg() {}
    virtual void printprg() {}

protected:
    StdForms *form() const;
    // Rights position of a button (2..7), 0 for none.
    static int rightsPosition(const QPushButton *b);
    bool mayRun(int position) const;
    void focusKeyBox();
    // pnowpos: the main view's row number when the mode began.
    void notePosition();
    // What a window asks before a new record, after the right (it shows its
    // own message when it refuses).
    virtual bool mayAdd() { return true; }
    // New: the right and mayAdd, then a blank record; whether it began.
    bool startNew();

private:
    QPushButton *button(QChar code) const;
    RecordSet *m_records = nullptr;
    QList<QPushButton *> m_keptOff;
};

} // namespace qevra::ui
