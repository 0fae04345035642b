#pragma once
// The to-do register's windows: the to-do window wkmsg on the maintenance
// base, its query wkmsgsfmt with the result browse lookwkmsg, the record
// browse lookwkmsgbrs, the lookup seekwkmsg, the adjust windows and the
// period print pdwkmsg on the print-window frame. Numbering and selections
// are in todorules.h.
#include "output/reportwindow.h"
#include "shell/todorules.h"
#include "ui/families.h"
#include "ui/maintwindow.h"

#include <memory>

class QSpinBox;

namespace qevra::ui {
class ChkBox;
class TextGet;
} // namespace qevra::ui

namespace qevra::shell {

class TodoWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit TodoWindow(QWidget *parent = nullptr);
    ui::GetKey *wksub, *kindno, *msgtype, *wkhour;
    ui::GetKey *tradedate, *rcdate, *pshipdate, *okdate;
    ui::GetKey *tradetime, *rctime, *pshiptime, *oktime;
    ui::FGetKey *tsalesno, *salesno, *chsalesno;
    QLineEdit *tsalesname, *salesname, *chsalesname;
    QSpinBox *impmark;
    ui::ChkBox *okmark;
    ui::TextGet *wkmemo, *ntflister, *keepmemo, *okmemo;
    QList<QPushButton *> calendarButtons;

    const TodoNumbering &numbering() const { return m_numbering; }
    // A third parameter "ADD": modal and adding at once.
    bool startAdding = false;

protected:
    void initWindowSet(const OpenArgs &args) override;
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void query() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::GetKey *dateBox(const QString &caption, const QString &field, double top, double left);
    ui::GetKey *timeBox(const QString &caption, const QString &field, double top, double left);
    ui::FGetKey *employeeBox(const QString &caption, const QString &field, double top, QLineEdit **name);
    ui::TextGet *memoBox(const QString &caption, double top, double left);
    void loadExtras();
    void storeExtras();
    void showNames();
    void creationDateLeft();
    void browse();

    TodoNumbering m_numbering;
    QString m_taken;
    QList<ui::GetKey *> m_dates, m_times;
    bool m_asking = false, m_refocusing = false;
};

// The query window wkmsgsfmt: one criterion at a time.
class TodoQueryWindow : public ui::QueryWindow {
    Q_OBJECT
public:
    explicit TodoQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *number, *creator;
    ui::GetKey *subject, *content;
    void criterionEdited();
};

// The period print pdwkmsg.
class TodoPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit TodoPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~TodoPrintWindow() override;
    QLineEdit *handlerName;

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerTodoWindows();

} // namespace qevra::shell
