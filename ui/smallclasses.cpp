/*
 * Gives three small controls their work: clipboard editing in a list box, a mail button and a
 * script button. Each button connects its click to a method that does the job, tells the user how
 * it went and returns the outcome for code that calls it directly.
 */
#include "ui/smallclasses.h"

#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>

namespace qevra::ui {

LBox::LBox(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lbox"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QMenu *LBox::createEditMenu()
{
    auto *menu = new QMenu(this);
    // The actions call cut, copy, paste and selectAll by name, so the first three must remain
    // slots of LBox under these names; selectAll is inherited from the item view.
    addEditActions(menu, this);
    return menu;
}

void LBox::copy()
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            lines << item(i)->text();
    // Lines are collected in row order, not in the order they were selected. With nothing selected
    // the clipboard keeps what it had.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(u'\n'));
}

void LBox::cut()
{
    copy();
    // From the last row up, so that taking one out does not shift the rows still to be visited.
    // takeItem gives up ownership, hence the delete.
    for (int i = count() - 1; i >= 0; --i)
        if (item(i)->isSelected())
            delete takeItem(i);
}

void LBox::paste()
{
    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // Without a current row the lines go to the end. With row 2 current, two lines become rows 3
    // and 4; empty lines were dropped by the split.
    int at = currentRow() < 0 ? count() : currentRow() + 1;
    for (const QString &l : lines)
        insertItem(at++, l);
}

void LBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createEditMenu();
    menu->exec(event->globalPos());
    // exec returns only after the menu has closed, so it can be deleted right here.
    delete menu;
}

MsMail::MsMail(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("msmail"));
    setFrameStyle(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    SCMDBTN1 = new SCmdBtn(tx(QStringLiteral("傳郵件"), QStringLiteral("Mail")), this);
    SCMDBTN1->setObjectName(QStringLiteral("SCMDBTN1"));
    lay->addWidget(SCMDBTN1);
    connect(SCMDBTN1, &QPushButton::clicked, this, &MsMail::send);
}

bool MsMail::send()
{
    const QString attach = pmailattach.trimmed();
    // Address, subject and attachment are trimmed, the text goes as typed. A refusal has been
    // reported by the call itself, so only success gets a message here.
    if (!kvmailOrWarn(pmailaddr.trimmed(), pmaisub.trimmed(), pmailtext, attach))
        return false;
    msgbox(QStringLiteral("S傳送完成!"), QStringLiteral("SThe transfer is complete!"));
    return true;
}

UdfBtn::UdfBtn(QWidget *parent) : SCmdBtn(parent)
{
    setObjectName(QStringLiteral("udfbtn"));
    connect(this, &QPushButton::clicked, this, &UdfBtn::runScript);
}

bool UdfBtn::runScript()
{
    const QString name = scriptName();
    StdForms *form = StdForms::of(this);
    const auto &run = windowServices().runScript;
    ScriptResult r;
    // A runner set for the button goes before the window's service. With neither runner nor window
    // and service, r keeps its initial status and the message below appears.
    if (m_runner)
        r = m_runner(name);
    else if (form && run)
        r = run(name, *form);
    if (r.status == ScriptResult::Status::Ok)
        return true;
    // The path of a failing script goes to the log only; the user gets the same message as for a
    // missing one.
    if (r.status == ScriptResult::Status::Failed)
        qWarning("udfbtn: the script %s failed", qPrintable(r.path));
    msgbox(QStringLiteral("W程式檔") + name + QStringLiteral("未建立,請先建立!"),
           QStringLiteral("WThe program file ") + name + QStringLiteral(" does not exist, please create it first!"));
    return false;
}

} // namespace qevra::ui
