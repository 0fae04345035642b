#pragma once
// Small classes of the class library that windows may place:
//   LBox     (lbox)    a list box whose right click offers the edit actions;
//   MsMail   (msmail)  a button that opens one mail in the workstation's mail client;
//   UdfBtn   (udfbtn)  a button that runs the site script <its name>_click.
// The touch-screen group buttons are in groupbuttons.h.
#include "ui/controls.h"
#include "ui/stdforms.h"

#include <QFrame>
#include <QListWidget>

namespace qevra::ui {

class LBox : public QListWidget {
    Q_OBJECT
public:
    explicit LBox(QWidget *parent = nullptr);
    // The shortcut menu of a right click (the caller owns it).
    QMenu *createEditMenu();

public slots:
    // The selected lines as text, one a line.
    void copy();
    void cut();
    // Lines of the clipboard as items after the current one.
    void paste();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

class MsMail : public QFrame {
    Q_OBJECT
public:
    explicit MsMail(QWidget *parent = nullptr);
    QString pmailaddr, pmaisub, pmailtext, pmailattach;
    SCmdBtn *SCMDBTN1;
    // The button's click: the draft to the mail client; "傳送完成!" only when
    // the client took it, else the mail-service message. True when it took it.
    bool send();
};

class UdfBtn : public SCmdBtn {
    Q_OBJECT
public:
    explicit UdfBtn(QWidget *parent = nullptr);
    // "<objectName>_click", the name trimmed.
    QString scriptName() const { return objectName().trimmed() + QStringLiteral("_click"); }
    // The click: the script with the window holding the button as ooKey. A
    // missing or failing script (or no window) gives
    // "W程式檔" + name + "未建立,請先建立!". True when the script ran.
    bool runScript();
    // Where the button stands on no window (a touch-screen host): the
    // host's own run of the script, in place of the window's.
    using Runner = std::function<ScriptResult(const QString &name)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

private:
    Runner m_runner;
};

} // namespace qevra::ui
