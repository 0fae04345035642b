/*
 * Shows the notices in a grid, saves them and shows the long text of one notice in a window of its
 * own. The command bar, the grid and PubMsgDetail work on one cursor in the window's private
 * session, so they share its current row. showDetail moves that cursor and PubMsgDetail writes
 * typed text into the row; saveClick later hands the same cursor to BulletinSave. FPubMsg gets a
 * plain text and uses no cursor.
 */
#include "shell/pubmsgwindow.h"

#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/sessionview.h"
#include "ui/checkdelegate.h"
#include "shell/bulletin.h"
#include "ui/keyboxes.h"
#include "ui/windowregistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qevra::shell {

namespace {

const QString kView = QStringLiteral("pubmsg_v");

// The "詳細" column: a button in every row.
class ButtonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The button is only painted, with no widget behind it; the click arrives through the grid's
    // clicked signal. The margins keep neighbouring buttons apart: a 60 by 20 cell gets a 56 by 18
    // button.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QStyleOptionButton b;
        b.rect = option.rect.adjusted(2, 1, -2, -1);
        b.text = QStringLiteral("詳細");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
    }
    // Without an editor the cell cannot go into editing, whatever edit triggers the grid has.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }
};

} // namespace

// ------------------------------------------------------------------ bar

PubMsgBar::PubMsgBar(PubMsgWindow *window) : ui::CmdMenu2(window), m_window(window)
{
    for (QPushButton *b : {prnbtn, seabtn, showbtn}) {
        // Disabling as well as hiding makes a click() from code do nothing.
        b->hide();
        b->setEnabled(false);
    }
}

void PubMsgBar::editClick()
{
    ui::CmdMenu2::editClick();
    db::Cursor *v = view();
    // The mode is read after the base class has handled the click. An empty view has no row to
    // type in, so mode 3 starts it with one blank row; a view that has rows is left as it is.
    if (m_window->pcondflag() == 3 && v && v->rowCount() == 0) {
        v->appendBlank();
        m_window->refresh();
    }
}

void PubMsgBar::saveClick()
{
    db::Cursor *v = view();
    // Without a view, or when a pending check fails, nothing is saved and the mode stays as it is.
    if (!v || !ui::KeyLine::runPendingChecks(m_window))
        return;
    BulletinSave save(m_window->session()->database());
    // Only Saved leads back to viewing; after another result the window is redrawn and the bar
    // stays in its present mode.
    if (save.run(*v) != BulletinSave::Result::Saved) {
        m_window->refresh();
        return;
    }
    backToViewing();
}

// ------------------------------------------------------------------ pubmsg

PubMsgWindow::PubMsgWindow(QWidget *parent) : StdForms(QStringLiteral("ct_pubmsg"), parent)
{
    setWindowTitle(QStringLiteral("布告欄建立系統"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    pxytype = 5;
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(104), cellY(28));
    cmdmenu1 = new PubMsgBar(this);
    // Read as top, left, width and height in cells, the places fit the 104 by 28 window: the bar
    // ends at column 60.5 before the help at 62, and the grid ends at column 103.5 and row 27.5.
    place(cmdmenu1, 0.3, 0.5, 60, 2.2);
    fhelp1 = new ui::FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = QStringLiteral("CH07");
    place(fhelp1, 0.3, 62, 40, 2.2);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->pbrowmark = QStringLiteral("1101011");
    place(xbrowse1, 3, 0.5, 103, 24.5);
}

// Null before the session is open, so callers test the result.
db::Cursor *PubMsgWindow::view() const { return session() ? session()->cursor(kView) : nullptr; }

void PubMsgWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void PubMsgWindow::openDataEnvironment()
{
    if (!ui::openViewOrRelease(*this, u"PUBMSG_V", kView))
        return;
    cmdmenu1->setView(session(), kView);
    // The column numbers below follow this order: 2 is the button, 3 and 5 are the check boxes. A
    // column added or moved here also changes the delegates, the widths and the click test. The
    // button column has no field because its delegate draws a fixed text.
    xbrowse1->setSource(session(), kView,
                        {{QStringLiteral("pubdate"), QStringLiteral("發佈日期")},
                         {QStringLiteral("pubrem"), QStringLiteral("公佈內容/訊息內容")},
                         {QString(), QStringLiteral("詳細")},
                         {QStringLiteral("pubmark"), QStringLiteral("發佈")},
                         {QStringLiteral("pkno"), QStringLiteral("序")},
                         {QStringLiteral("runmark"), QStringLiteral("訊息")},
                         {QStringLiteral("runorder"), QStringLiteral("訊息序")}});
    QTableView *grid = xbrowse1->Grid1;
    // A view does not take ownership of its delegates; the grid as parent deletes them.
    grid->setItemDelegateForColumn(2, new ButtonDelegate(grid));
    grid->setItemDelegateForColumn(3, new ui::CheckDelegate(grid));
    grid->setItemDelegateForColumn(5, new ui::CheckDelegate(grid));
    grid->setColumnWidth(0, cellX(15));
    grid->setColumnWidth(1, cellX(46));
    grid->setColumnWidth(2, cellX(7));
    grid->setColumnWidth(3, cellX(6));
    grid->setColumnWidth(4, cellX(6));
    grid->setColumnWidth(5, cellX(6));
    grid->setColumnWidth(6, cellX(8));
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 2)
            showDetail(i.row() + 1);
    });
}

// Rows count from 1 here and from 0 in the grid and the cursor: a click on grid row 0 calls
// showDetail(1), which goes to cursor row 0.
void PubMsgWindow::showDetail(int row)
{
    db::Cursor *v = view();
    if (!v || !v->goTo(row - 1))
        return;
    auto *w = new PubMsgDetail(v, pcondflag());
    // The window may release or delete itself while opening; waiting for destroyed after that
    // could last forever.
    QPointer<PubMsgDetail> guard = w;
    w->openWindow(OpenArgs::other());
    if (guard && !guard->isReleased()) {
        // Waiting here keeps the cursor on this row while the detail window uses it, and lets the
        // grid refresh show the changed text afterwards.
        QEventLoop loop;
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    xbrowse1->refresh();
}

// ------------------------------------------------------------------ pubmsgm, fpubmsg

namespace {
QPlainTextEdit *textBox(ui::StdForms *form)
{
    auto *e = new QPlainTextEdit(form);
    e->setObjectName(QStringLiteral("edit1"));
    return e;
}

void detailLayout(ui::StdForms *form, QPlainTextEdit *edit, ui::SCmdBtn *close)
{
    form->setWindowTitle(QStringLiteral("發佈詳細內容"));
    form->setWindowModality(Qt::ApplicationModal);
    form->setWindowFlags(form->windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    form->pxytype = 5;
    form->pgetkey.clear();
    form->ppointer.clear();
    auto *lay = new QVBoxLayout(form);
    lay->addWidget(edit, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    lay->addLayout(row);
    form->resize(form->cellX(70), form->cellY(20));
    // The button calls release and not close because showDetail waits until the window is
    // destroyed, not just hidden.
    QObject::connect(close, &QPushButton::clicked, form, &ui::StdForms::release);
}
} // namespace

PubMsgDetail::PubMsgDetail(db::Cursor *view, int mode, QWidget *parent)
    : StdForms(QStringLiteral("stdforms"), parent), m_view(view)
{
    edit1 = textBox(this);
    closebtn = new ui::SCmdBtn(QStringLiteral("離開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    detailLayout(this, edit1, closebtn);
    setPcondflag(mode);
    const bool editable = mode == 1 || mode == 3;
    edit1->setReadOnly(!editable);
    if (m_view && !m_view->eof())
        edit1->setPlainText(m_view->text(u"pubmemo"));
    // Connected after the text is filled in, so opening the window writes nothing to the cursor.
    // From then on each change writes the whole text to the cursor's current row.
    connect(edit1, &QPlainTextEdit::textChanged, this, [this] {
        if (m_view && !m_view->eof() && !edit1->isReadOnly())
            m_view->setValue(u"pubmemo", edit1->toPlainText());
    });
}

FPubMsg::FPubMsg(const QString &text, QWidget *parent) : StdForms(QStringLiteral("stdforms"), parent)
{
    edit1 = textBox(this);
    closebtn = new ui::SCmdBtn(QStringLiteral("離開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    detailLayout(this, edit1, closebtn);
    edit1->setReadOnly(true);
    // setReadOnly sets interaction flags of its own, so these must come after it to keep selection
    // by keyboard.
    edit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit1->setFocusPolicy(Qt::StrongFocus);
    edit1->setPlainText(text);
}

} // namespace qevra::shell
