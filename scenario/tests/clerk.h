#pragma once
// The clerk of a scenario: each step done in the windows of the program as
// a clerk does it (opened by name from the menu, boxes typed, buttons
// pressed, the questions answered as a clerk answers them), and written
// down as the clerk's steps for a failure's report.
//
//   Clerk clerk(*db, env, folder);
//   clerk.hire(person);                  // 員工資料建立 ...
//   clerk.steps()                        // what was done, window by window
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "scenario/tests/scenario.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

class QLineEdit;
class QTimer;
class QWidget;

namespace qevra::db {
class Database;
}
namespace qevra::ui {
class MaintenanceWindow;
class StdForms;
class XBrowse;
} // namespace qevra::ui

namespace qevra::scenario {

// The boxes as a clerk answers them: a question by what it asks, every box
// written into the steps.
class ClerkBoxes : public MessageBoxes {
public:
    explicit ClerkBoxes(QStringList &steps) : m_steps(steps), m_previous(messageBoxes()) { setMessageBoxes(this); }
    ~ClerkBoxes() override { setMessageBoxes(m_previous); }
    int show(QChar kind, const QString &title, const QString &message, int defaultButton) override;
    // The boxes shown since the last call.
    QStringList take();

private:
    QStringList &m_steps;
    MessageBoxes *m_previous;
    QStringList m_shown;
};

// One transfer file line: the account and the amount paid to it.
struct FileLine {
    QString account;
    Decimal amount;
};

class Clerk {
public:
    Clerk(db::Database &db, RunEnv &env, const QString &folder);
    ~Clerk();
    Clerk(const Clerk &) = delete;
    Clerk &operator=(const Clerk &) = delete;

    // The clerk's steps so far.
    const QStringList &steps() const { return m_steps; }
    void note(const QString &line) { m_steps << line; }
    void setToday(const QDate &d);

    // Settings of a fresh installation the scenarios start from.
    void premiumSettings();
    void loanItem();
    // A new employee; the number the window gave.
    QString hire(const Person &p);
    void leave(const QString &no, const QDate &lastDay);
    void raise(const QString &no, int salary);
    void attendance(const QString &no, const QList<SlipDay> &days);
    void overtimeSettlement(int year, int month);
    // A document; its number.
    QString document(int give, const QDate &date, const QList<std::pair<QString, int>> &lines);
    void advance(const QString &no, const QDate &date, int amount);
    void repayment(const QString &no, const QDate &date, int amount, int way);
    // The documents brought into pay on `payday`.
    void batch(const QStringList &docs, const QDate &payday, int year, int month);
    void run(int year, int month);
    void deleteMonth(int year, int month);
    // The transfer files written; their lines.
    QList<FileLine> allowanceFile(int year, int month);
    QList<FileLine> salaryFile(int year, int month);
    void premiumSettlement(int year, int month);
    // The declaration file of the months; its bytes.
    QByteArray declaration(int year, int fromMonth, int toMonth);
    void statements(int year);

    QString monthKey(int year, int month) const;

private:
    template <class W>
    W *open(const QString &name, int pad, int row);
    // The record saved; when the window stays adding or editing it is said,
    // and a failure of the test when `what` names the record.
    bool save(ui::MaintenanceWindow *w, const char *what = nullptr);
    void close(ui::StdForms *w);
    void say(const QString &step) { m_steps << step; }
    QString date(const QDate &d) const;

    // A modal window the step opens, answered as the clerk answers it.
    void modalOpened(QWidget *w);

    db::Database &m_db;
    RunEnv &m_env;
    QString m_folder;
    QStringList m_steps;
    ClerkBoxes m_boxes;
    QString m_advance;   // the advance slip's number
    int m_files = 0;
    QTimer *m_modals = nullptr;
};

// Typing as the clerk does: into a box, then Tab; into a grid cell.
void typeInto(QLineEdit *box, const QString &text);
void typeCell(ui::XBrowse *grid, int row, int column, const QString &text);

} // namespace qevra::scenario
