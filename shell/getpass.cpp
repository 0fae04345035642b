#include "shell/getpass.h"

#include "database/oplog.h"
#include "runtime/runenv.h"
#include "shell/startup.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qevra::shell {

namespace {
// A picture found along the run's search path ("qevra:" prefix), or none.
QIcon picture(const QString &file)
{
    const QFileInfo f(QStringLiteral("qevra:") + file);
    return f.exists() ? QIcon(f.absoluteFilePath()) : QIcon();
}
} // namespace

QString GetPass::captionText(const QDateTime &opened, const QString &workstation)
{
    return QStringLiteral("系統登入處理") + QString(10, u' ') + u'['
           + opened.date().toString(QStringLiteral("yyyyMMdd")) + u'-'
           + opened.time().toString(QStringLiteral("HH:mm:ss")) + u']' + u'#' + workstation;
}

QString GetPass::workstation()
{
    // As the operation log records them.
    return db::workstationName() + u' ' + db::operatingSystemUser();
}

GetPass::GetPass(LoginCheck &check, const RunEnv &env, QWidget *parent) : QDialog(parent), m_check(check)
{
    setObjectName(QStringLiteral("getpass"));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(captionText(QDateTime(env.workDate(),
                                         QTime::currentTime()),
                               workstation()));

    auto *title = new QLineEdit(StartupOrder::companyName(env), this);
    title->setObjectName(QStringLiteral("company"));
    title->setReadOnly(true);
    title->setFocusPolicy(Qt::NoFocus);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("text1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("text2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*"

    m_enter = new QPushButton(picture(QStringLiteral("kvkey.bmp")), QStringLiteral("進入系統"), this);
    m_enter->setObjectName(QStringLiteral("command1"));
    m_enter->setDefault(true);
    m_abandon = new QPushButton(picture(QStringLiteral("kvclose.bmp")), QStringLiteral("放棄登入"), this);
    m_abandon->setObjectName(QStringLiteral("command2"));
    m_abandon->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(title);
    form->addRow(QStringLiteral("使用識別碼"), m_user);
    form->addRow(QStringLiteral("使用者密碼"), m_password);
    auto *buttons = new QHBoxLayout;
    // The two pictures do what the buttons do, when the installation has them.
    for (const auto &[file, target] : {std::pair{QStringLiteral("kventer4.gif"), m_enter},
                                       std::pair{QStringLiteral("kvstop2.gif"), m_abandon}}) {
        const QIcon icon = picture(file);
        if (icon.isNull())
            continue;
        auto *pic = new QPushButton(icon, QString(), this);
        pic->setFlat(true);
        pic->setAutoDefault(false);
        pic->setIconSize(QSize(48, 48));
        connect(pic, &QPushButton::clicked, target, &QPushButton::click);
        buttons->addWidget(pic);
    }
    buttons->addStretch();
    buttons->addWidget(m_enter);
    buttons->addWidget(m_abandon);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_enter, &QPushButton::clicked, this, &GetPass::enter);
    connect(m_abandon, &QPushButton::clicked, this, &GetPass::abandon);
    // Enter in the user-id box goes on to the password, not to the default button.
    m_user->installEventFilter(this);

    m_check.delay = [this](int ms) { wait(ms); };
    m_user->setFocus();
}

void GetPass::wait(int milliseconds)
{
    setEnabled(false);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    setEnabled(true);
}

void GetPass::enter()
{
    if (!m_enter->isEnabled())
        return;
    m_enter->setEnabled(false);
    const LoginCheck::Result r = m_check.enter(m_user->text(), m_password->text());
    m_enter->setEnabled(true);
    if (r == LoginCheck::Result::Accepted) {
        m_closing = true;
        accept();
        return;
    }
    m_user->setFocus();
    m_user->selectAll();
}

void GetPass::abandon()
{
    m_closing = true;
    done(QDialog::Rejected);
}

void GetPass::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

bool GetPass::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_user && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_password->setFocus(Qt::TabFocusReason);   // as Tab does: typing replaces the text
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool GetPass::login(LoginCheck &check, const RunEnv &env, QWidget *parent)
{
    GetPass w(check, env, parent);
    const bool ok = w.exec() == QDialog::Accepted;
    check.delay = nullptr;
    return ok;
}

} // namespace qevra::shell
