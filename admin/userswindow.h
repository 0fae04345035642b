#pragma once
// The users window usermark with its query usermarksfmt, the rights copy
// usermarkcopy, the picker seekuser and the record browse lookusermarkbrs.
// The rights lines' rules are in usersrules.h.
#include "database/password.h"
#include "output/reportwindow.h"
#include "ui/families.h"
#include "ui/maintwindow.h"

class QLabel;

namespace qevra::admin {

class UsersWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);
    ui::GetKey *logname, *password, *deptno, *logname2, *logname3, *logname4, *logname5, *address, *tel, *rem;
    QPushButton *copybtn;
    QList<QLabel *> notes;
    // The cost of the stored password's digest (tests lower it).
    int hashIterations = db::kPasswordIterations;

    void copyClick();

protected:
    void afterAdd() override;
    void prepareSave() override;
    void dataOpened() override;
    void query() override;

private:
    void edited();
    void usableTicked(int row, int column, bool on);
};

// usermarksfmt and usermarkcopy: one key box "使用識別碼" over USERMARK.
class UserKeyWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    UserKeyWindow(const QString &title, db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *logno;
};

// pusermark: the rights lines of the users window as they stand (unsaved
// changes included) printed with rpumark; never a password field.
class UsersPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    UsersPrintWindow(UsersWindow *users, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~UsersPrintWindow() override;

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    QPointer<UsersWindow> m_users;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

// The work rows and header values the layout rpumark reads.
output::ReportRun usersReportRun(const db::Cursor &header, const db::Cursor &lines);

void registerUsersWindows();

} // namespace qevra::admin
