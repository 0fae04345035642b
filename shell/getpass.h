#pragma once
// getpass, the login window: user id, password, "進入系統" and "放棄登入".
// Modal; it closes only by an accepted login (result true) or by "放棄登入"
// (false). The checks are LoginCheck's.
#include "shell/login.h"

#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qevra::shell {

class GetPass : public QDialog {
    Q_OBJECT
public:
    GetPass(LoginCheck &check, const RunEnv &env, QWidget *parent = nullptr);

    // "系統登入處理" + ten blanks + "[yyyyMMdd-hh:mm:ss]#" + workstation.
    static QString captionText(const QDateTime &opened, const QString &workstation);
    // The network machine name and the operating-system user.
    static QString workstation();

    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *enterButton() const { return m_enter; }
    QPushButton *abandonButton() const { return m_abandon; }

    // Runs the window; true when a user was accepted.
    static bool login(LoginCheck &check, const RunEnv &env, QWidget *parent = nullptr);

public slots:
    void enter();
    void abandon();
    void reject() override {}   // no close box, no Escape

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wait(int milliseconds);

    LoginCheck &m_check;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_enter = nullptr;
    QPushButton *m_abandon = nullptr;
    bool m_closing = false;
};

} // namespace qevra::shell
