#pragma once
// The bulletin board's windows: pubmsg, the grid of every notice over
// PUBMSG_V with the single-table command group (its save is BulletinSave);
// pubmsgm, the detail text of the current notice; fpubmsg, a notice's detail
// text read-only for the home window.
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

class QPlainTextEdit;

namespace qevra::shell {

class PubMsgWindow;

class PubMsgBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    explicit PubMsgBar(PubMsgWindow *window);
    void saveClick() override;
    void editClick() override;

private:
    PubMsgWindow *m_window;
};

class PubMsgWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PubMsgWindow(QWidget *parent = nullptr);
    PubMsgBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;
    db::Cursor *view() const;
    // "詳細": the row becomes current and pubmsgm opens with the mode.
    void showDetail(int row);

protected:
    void Load() override;
    void openDataEnvironment() override;
};

// pubmsgm: the detail text of the current row of PUBMSG_V, editable in modes 1 and 3.
class PubMsgDetail : public ui::StdForms {
    Q_OBJECT
public:
    PubMsgDetail(db::Cursor *view, int mode, QWidget *parent = nullptr);
    QPlainTextEdit *edit1;
    ui::SCmdBtn *closebtn;

private:
    db::Cursor *m_view;
};

// fpubmsg: a text shown read-only, scrollable and copyable.
class FPubMsg : public ui::StdForms {
    Q_OBJECT
public:
    explicit FPubMsg(const QString &text, QWidget *parent = nullptr);
    QPlainTextEdit *edit1;
    ui::SCmdBtn *closebtn;
};

} // namespace qevra::shell
