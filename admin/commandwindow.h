#pragma once
// The administrator's command window sqlquery: statements on the
// installation's own database (commandrules.h), the result in a grid.
#include "admin/commandrules.h"
#include "database/cursor.h"
#include "database/maintenance.h"
#include "ui/stdforms.h"

#include <QPushButton>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace qevra::db {
class CursorModel;
}

namespace qevra::admin {

// Every button checks the user's right to the window's function (pad 12,
// row 10) itself, whichever way the window was opened.
class CommandWindow : public ui::StdForms {
    Q_OBJECT
public:
    static constexpr int kRightsPad = 12, kRightsRow = 10;
    explicit CommandWindow(QWidget *parent = nullptr);
    ~CommandWindow() override;
    QPlainTextEdit *command;
    QTableView *result;
    QPushButton *querybtn, *openbtn, *xlsbtn, *updatebtn, *runbtn, *closebtn;
    QPushButton *browsebtn, *localxlsbtn, *findbtn, *editbtn;
    QLineEdit *scriptname;
    // The site-script runner of "執行命令"; tests replace it.
    db::CommandRunner runner;
    // The .xlsx file chosen in a save dialog (empty: cancelled); tests replace it.
    std::function<QString()> chooseFile;
    // The script file chosen in an open dialog (empty: cancelled); tests replace it.
    std::function<QString()> chooseScript;
    // Shows a cursor in a browse window until it is closed; tests replace it.
    std::function<void(const db::Cursor &rows)> browse;
    // Waits for a running query: a box with its "取消" button (cancelbtn)
    // shows when it runs past half a second.
    CommandQuery::Wait waitQuery;
    // The button of the running query's box (nullptr when none shows).
    QPushButton *cancelbtn = nullptr;
    // The rows "查詢開檔" kept (nullptr: none).
    const db::Cursor *kept() const { return m_keptOpen ? &*m_rows : nullptr; }
    // The current work area: the cursor "查詢開檔" or the last command left
    // selected in the window's data environment (nullptr: none).
    const db::Cursor *current() const;

    void queryClick(bool keep);
    void xlsClick();
    void updateClick();
    void runClick();
    void browseClick();
    void localXlsClick();
    void editClick();

protected:
    // The window's own data environment: what "查詢開檔" keeps and the
    // commands open stay there until the window closes.
    void Load() override;

private:
    db::Database *database();
    bool permitted();
    std::optional<db::Cursor> m_rows;
    bool m_keptOpen = false;
    bool m_querying = false;
    db::CursorModel *m_model;
};

void registerCommandWindows();

} // namespace qevra::admin
