/*
 * Builds the maintenance window in code and runs the two long actions of its db::Gendbc object
 * from the buttons. The constructor completes the setup with its own hooks, hands it to that
 * object, lays out the controls and opens the window. Both actions go through run(), which locks
 * the controls, shows the busy cursor and swaps in a message box handler for the duration. The
 * work runs on the interface thread, so showProgress() has to repaint and pump events itself.
 */
#include "ui/autondx.h"
#include "ui/pathbox.h"

#include "runtime/msgbox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qevra::ui {

namespace {

// The language is chosen at the moment of the call, so captions keep the language in force when
// the window was built.
QString text(const char *chinese, const char *english)
{
    return englishMode() ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter pressed in the folder box from setting off a button when the window behaves as a
    // dialog.
    b->setAutoDefault(false);
    return b;
}

// While the window works, a box that waits for the clerk shows the ordinary
// cursor; the transient status lines keep the busy one.
class IdleCursorBoxes : public MessageBoxes {
public:
    // The handler in place is saved before this one replaces it, and the destructor puts it back.
    // Objects of this class must therefore end in the reverse order of their creation.
    IdleCursorBoxes() : m_inner(messageBoxes()) { setMessageBoxes(this); }
    ~IdleCursorBoxes() override { setMessageBoxes(m_inner); }
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override
    {
        // Status lines of kind C pass straight through with the busy cursor kept, and so does any
        // box shown while no override cursor is set.
        if (kind == u'C' || !QApplication::overrideCursor())
            return m_inner->show(kind, title, message, defaultButton);
        // Takes one cursor off Qt's override stack and puts one back after the box closes, so the
        // depth is unchanged and the restore in setBusy(false) still matches.
        QApplication::restoreOverrideCursor();
        const int r = m_inner->show(kind, title, message, defaultButton);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return r;
    }

private:
    MessageBoxes *m_inner;
};

} // namespace

Autondx::Autondx(db::MaintenanceSetup setup, std::optional<RightsPair> rights, QWidget *parent)
    : StdForms(QStringLiteral("autondx"), parent)
{
    setWindowTitle(QStringLiteral("系統資料索引管理系統"));
    setWindowModality(Qt::ApplicationModal);
    pxytype = 5; // centred
    setPcondflag(3);
    setSession(setup.session);

    // The hooks are filled in before setup is moved into the Gendbc object; after that move setup
    // must not be read. The progress hook uses m_progress and m_bar, which are created further
    // down, so no action may start before the constructor has built them.
    setup.commandsAllowed = db::Gendbc::commandsAllowed(rights.has_value());
    setup.progress = [this](int n, int count) { showProgress(n, count); };
    // A status hook supplied by the caller is kept. The default marks its text with C, the kind
    // that IdleCursorBoxes leaves under the busy cursor.
    if (!setup.status)
        setup.status = [](const QString &t) { msgbox(QStringLiteral("C") + t); };
    m_gendbc = std::make_unique<db::Gendbc>(std::move(setup));
    m_gendbc->ptablecount = 96;
    m_gendbc->ptablelist = db::autondxTableList;

    auto *gendbc = new QWidget(this);
    gendbc->setObjectName(QStringLiteral("Gendbc1"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(gendbc);
    auto *layout = new QVBoxLayout(gendbc);

    // The warning, framed.
    auto *shape = new QFrame(gendbc);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    auto *warning = new QVBoxLayout(shape);
    const char *zh[] = {"注   意", "執行本功能,系統必需於專用狀況下,", "請確認無使用者,進入本系統,否則會",
                        "造成資料遺失,產生系統程式錯誤."};
    const char *en[] = {"NOTE", "run the function,need for Exclusive", "please check no user enter the system",
                        "Cause loss of data,result system errors"};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(text(zh[i], en[i]), shape);
        l->setObjectName(QStringLiteral("Slabel%1").arg(i + 1));
        if (i == 0) {
            l->setAlignment(Qt::AlignHCenter);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        warning->addWidget(l);
        m_warning << l;
    }
    auto *top = new QHBoxLayout;
    auto *picture1 = new QLabel(gendbc);
    picture1->setObjectName(QStringLiteral("Image1"));
    picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    top->addWidget(picture1, 0, Qt::AlignTop);
    top->addWidget(shape, 1);
    layout->addLayout(top);

    // The three buttons.
    auto *buttons = new QHBoxLayout;
    m_maintain = button("Scmdbtn1", text("執行維護", "Maintain"), gendbc);
    m_update = button("Scmdbtn3", text("結構更新", "Data update"), gendbc);
    m_quit = button("Scmdbtn4", text("離     開", "Quit"), gendbc);
    buttons->addWidget(m_maintain);
    buttons->addWidget(m_update);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);

    // The percentage box with its bar drawn over it.
    m_progress = new QLineEdit(gendbc);
    m_progress->setObjectName(QStringLiteral("Stextbox1"));
    m_progress->setReadOnly(true);
    m_progress->setFocusPolicy(Qt::NoFocus);
    m_progress->setAlignment(Qt::AlignHCenter);
    // The bar is a child of the text box and lies over its text. Its colour has an alpha of 96 out
    // of 255, so the percentage stays readable through it, and it starts with no width until the
    // first progress call.
    m_bar = new QFrame(m_progress);
    m_bar->setObjectName(QStringLiteral("Shape2"));
    m_bar->setAutoFillBackground(true);
    m_bar->setBackgroundRole(QPalette::Window); // not the box's opaque Base, which would hide the text
    QPalette p = m_bar->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 160, 96));
    m_bar->setPalette(p);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bar->setGeometry(0, 0, 0, 0);
    auto *progressRow = new QHBoxLayout;
    auto *picture2 = new QLabel(gendbc);
    picture2->setObjectName(QStringLiteral("Image2"));
    picture2->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(24, 24));
    progressRow->addWidget(picture2);
    progressRow->addWidget(m_progress, 1);
    layout->addLayout(progressRow);

    // The folder box.
    auto *folderRow = new QHBoxLayout;
    m_folderLabel = new QLabel(text("暫存目錄", "Temp path"), gendbc);
    m_folderLabel->setObjectName(QStringLiteral("Getkey1Label"));
    m_folder = new QLineEdit(db::Gendbc::initialBoxText(), gendbc);
    m_folder->setObjectName(QStringLiteral("Getkey1"));
    makePathBox(m_folder);
    m_folder->setCursorPosition(0);
    m_folderLabel->setBuddy(m_folder);
    folderRow->addWidget(m_folderLabel);
    folderRow->addWidget(m_folder, 1);
    layout->addLayout(folderRow);

    connect(m_maintain, &QPushButton::clicked, this, [this] { maintain(); });
    connect(m_update, &QPushButton::clicked, this, [this] { structureUpdate(); });
    connect(m_quit, &QPushButton::clicked, this, &StdForms::release);

    setMinimumWidth(420);
    adjustSize();
    // Opened only after the controls exist and the size is settled. Focus is set afterwards, so
    // the folder box has it when the user starts.
    openWindow(rights ? OpenArgs::pair(rights->first, rights->second) : OpenArgs::other());
    m_folder->setFocus();
}

Autondx::~Autondx() = default;

void Autondx::showProgress(int n, int count)
{
    m_progress->setText(db::Gendbc::progressText(n, count));
    m_bar->setGeometry(0, 0, db::Gendbc::barWidth(m_progress->width(), n, count), m_progress->height());
    // Paints at once instead of waiting for the event loop, which is held up by the running
    // action. User input is left out of the event pass, so clicks and keys wait and cannot start a
    // second action in the middle of the first.
    m_progress->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Autondx::setBusy(bool busy)
{
    // Quit is disabled with the rest, so the button cannot release the window while its action is
    // still running.
    for (QWidget *w : {static_cast<QWidget *>(m_maintain), static_cast<QWidget *>(m_update),
                       static_cast<QWidget *>(m_quit), static_cast<QWidget *>(m_folder)})
        w->setEnabled(!busy);
    // Override cursors form a stack, so each call with true needs exactly one call with false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

db::Gendbc::Outcome Autondx::run(db::Gendbc::Outcome (db::Gendbc::*action)(const QString &))
{
    // The inner block ends the life of boxes, which brings back the former message handler before
    // the window is released or regains focus.
    db::Gendbc::Outcome outcome;
    {
        IdleCursorBoxes boxes;
        setBusy(true);
        outcome = (m_gendbc.get()->*action)(m_folder->text());
        setBusy(false);
    }
    // Only Done closes the window; any other outcome leaves it open with the focus in the folder
    // box for another try. The outcome is held in a local variable, so no member is needed after
    // release().
    if (outcome == db::Gendbc::Outcome::Done)
        release();
    else
        m_folder->setFocus();
    return outcome;
}

db::Gendbc::Outcome Autondx::maintain() { return run(&db::Gendbc::maintain); }

db::Gendbc::Outcome Autondx::structureUpdate() { return run(&db::Gendbc::structureUpdate); }

} // namespace qevra::ui
