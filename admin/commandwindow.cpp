/*
 * Takes a typed statement and hands it to CommandQuery as a query, a spreadsheet export, an update
 * or a script command, showing query rows in a grid. The button handlers check permitted() before
 * they act, and those that need the database get it through database(), which reports its own
 * failure. Query rows live in m_rows while the grid's model is given a pointer to them, so the
 * model is detached before the rows are replaced or destroyed. Kept rows are also copied into the
 * window's session, where current() finds them for browsing and local export.
 */
#include "admin/commandwindow.h"

#include "admin/commandrules.h"
#include "database/cursormodel.h"
#include "database/database.h"
#include "database/maintenance_script.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "database/session.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QFileDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

namespace qevra::admin {

namespace {

// The spreadsheet file chosen, ".xlsx" added when it has another ending; empty when none was chosen.
QString xlsxFile(const std::function<QString()> &choose)
{
    // An unset std::function throws when called, so it is tested first and counts as a cancelled
    // choice.
    QString file = choose ? choose() : QString();
    // "pay.XLSX" passes unchanged because case is ignored, while "pay.xls" becomes "pay.xls.xlsx".
    if (!file.isEmpty() && !file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    return file;
}

} // namespace

CommandWindow::CommandWindow(QWidget *parent) : StdForms(QStringLiteral("sqlquery"), parent)
{
    setWindowTitle(QStringLiteral("後端資料庫查詢及更新"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(cellX(100), cellY(32));
    auto *label = new QLabel(QStringLiteral("命令視窗"), this);
    place(label, 0.5, 1, 20, 1.2);
    command = new QPlainTextEdit(this);
    command->setObjectName(QStringLiteral("command"));
    place(command, 1.8, 1, 98, 7);
    // Each area's label, then the statements it is meant for.
    auto areaLabels = [this](const char *name, double left, double width, std::initializer_list<const char16_t *> texts) {
        auto *row = new QWidget(this);
        row->setObjectName(QLatin1String(name));
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(cellX(1));
        for (const char16_t *t : texts)
            lay->addWidget(new QLabel(QString::fromUtf16(t), row));
        // The stretch takes up the spare width, so the labels stay packed at the left.
        lay->addStretch(1);
        place(row, 9.2, left, width, 1.2);
    };
    areaLabels("serverarea", 1, 52, {u"後檯命令區", u"(SQL)", u"Select", u"Insert", u"Update", u"Delete"});
    querybtn = new QPushButton(QStringLiteral("查詢命令"), this);
    openbtn = new QPushButton(QStringLiteral("查詢開檔"), this);
    xlsbtn = new QPushButton(QStringLiteral("COPY XLS"), this);
    updatebtn = new QPushButton(QStringLiteral("更新命令"), this);
    closebtn = new QPushButton(QStringLiteral("結束作業"), this);
    areaLabels("localarea", 54, 45, {u"前端命令區", u"(DBF)", u"Use", u"Browse", u"Locate", u"Delete"});
    runbtn = new QPushButton(QStringLiteral("執行命令"), this);
    browsebtn = new QPushButton(QStringLiteral("瀏纜資料"), this);
    localxlsbtn = new QPushButton(QStringLiteral("COPY XLS"), this);
    localxlsbtn->setObjectName(QStringLiteral("localxlsbtn"));
    place(runbtn, 10.6, 54, 10, 2);
    place(browsebtn, 10.6, 65, 10, 2);
    place(localxlsbtn, 10.6, 76, 10, 2);
    connect(browsebtn, &QPushButton::clicked, this, &CommandWindow::browseClick);
    connect(localxlsbtn, &QPushButton::clicked, this, &CommandWindow::localXlsClick);
    // A statement may open windows by name (doform), in this window's data environment.
    runner = db::scriptCommandRunner({}, ui::windowRoutines(this));
    connect(runbtn, &QPushButton::clicked, this, &CommandWindow::runClick);
    // Each button is 12 wide and the step is 13, so they start at 1, 14, 27 and 40. The last ends
    // at 52, clear of the local buttons that begin at 54.
    int left = 1;
    for (QPushButton *b : {querybtn, openbtn, xlsbtn, updatebtn}) {
        place(b, 10.6, left, 12, 2);
        left += 13;
    }
    result = new QTableView(this);
    result->setObjectName(QStringLiteral("result"));
    // Starts without a cursor; queryClick() attaches m_rows once a query has returned rows.
    m_model = new db::CursorModel(nullptr, this);
    result->setModel(m_model);
    result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    place(result, 13, 1, 98, 15.5);
    auto *nameLabel = new QLabel(QStringLiteral("程式名稱"), this);
    place(nameLabel, 29.4, 1, 8, 1.6);
    scriptname = new QLineEdit(this);
    scriptname->setObjectName(QStringLiteral("scriptname"));
    ui::makePathBox(scriptname);
    place(scriptname, 29.2, 9, 50, 2);
    findbtn = new QPushButton(QStringLiteral("瀏覽檔案"), this);
    editbtn = new QPushButton(QStringLiteral("編修程式"), this);
    place(findbtn, 29.2, 60, 12, 2);
    place(editbtn, 29.2, 73, 12, 2);
    place(closebtn, 29.2, 86, 12, 2);
    chooseScript = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("請選擇欲開啟之程式檔"), run().installation().path(QStringLiteral("prg")),
                                            QStringLiteral("Script (*.js)"));
    };
    browse = [this](const db::Cursor &rows) {
        QDialog d(this);
        d.setWindowTitle(rows.alias.isEmpty() ? QStringLiteral("瀏纜資料") : rows.alias);
        auto *grid = new QTableView(&d);
        // The model works on a copy local to this call, so nothing done through the grid reaches
        // the caller's cursor.
        db::Cursor shown = rows;
        // Declared after the dialog that is its parent, so it is destroyed first and leaves the
        // parent's child list. In the other order the dialog would delete an object that lives on
        // the stack.
        db::CursorModel model(&shown, &d);
        grid->setModel(&model);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->resizeColumnsToContents();
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(grid);
        d.resize(width(), height() * 2 / 3);
        d.exec();
        model.setCursor(nullptr);
    };
    waitQuery = [this](db::ReadOnlyQuery &q) {
        QDialog box(this);
        box.setWindowTitle(windowTitle());
        box.setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(new QLabel(QStringLiteral("查詢執行中,請稍候..."), &box));
        auto *stop = new QPushButton(QStringLiteral("取消"), &box);
        layout->addWidget(stop, 0, Qt::AlignHCenter);
        // Capturing the query by reference works because the box, and with it this connection,
        // lives no longer than the call that received the query.
        connect(stop, &QPushButton::clicked, &box, [&q, stop] {
            stop->setEnabled(false);
            q.cancel();
        });
        // The box is the timer's context object, so a query that ends within the half second
        // destroys the box and the timer never fires on dead references.
        QTimer::singleShot(500, &box, [&box, &q] {
            if (!q.isDone())
                box.show();
        });
        // Set for the length of the wait only, since the button is destroyed with the box when
        // this function returns.
        cancelbtn = stop;
        q.wait();
        cancelbtn = nullptr;
    };
    // One query at a time: the buttons wait in the query's event loop.
    waitQuery = [this, shown = waitQuery](db::ReadOnlyQuery &q) {
        // queryClick() and xlsClick() return at once while this is true. The call below goes to
        // the earlier function, captured by copy; calling waitQuery here would recurse without
        // end.
        m_querying = true;
        shown(q);
        m_querying = false;
    };
    connect(findbtn, &QPushButton::clicked, this, [this] {
        if (!permitted())
            return;
        // Qt's dialogs return forward slashes; the box gets the platform's own separators.
        ui::setPath(scriptname, chooseScript ? QDir::toNativeSeparators(chooseScript()) : QString());
    });
    connect(editbtn, &QPushButton::clicked, this, &CommandWindow::editClick);

    chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("COPY XLS"), QString(), QStringLiteral("Excel (*.xlsx)"));
    };
    // Both buttons run the same query; the argument alone decides whether the rows are kept as the
    // current work area.
    connect(querybtn, &QPushButton::clicked, this, [this] { queryClick(false); });
    connect(openbtn, &QPushButton::clicked, this, [this] { queryClick(true); });
    connect(xlsbtn, &QPushButton::clicked, this, &CommandWindow::xlsClick);
    connect(updatebtn, &QPushButton::clicked, this, &CommandWindow::updateClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// m_rows is destroyed right after this body, but the model is a child object that lives until the
// QObject base is destroyed. Detaching it here keeps it from pointing at a dead cursor in between.
CommandWindow::~CommandWindow() { m_model->setCursor(nullptr); }

// Shows the refusal itself, so callers simply return on false.
bool CommandWindow::permitted()
{
    // the window's own function, however it was opened
    if (hasRight(kRightsPad, kRightsRow, 1))
        return true;
    msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
    return false;
}

void CommandWindow::Load() { openPrivateSession(); }

// The service may be unset or may return null; both end in the message here, so callers only test
// the pointer and return.
db::Database *CommandWindow::database()
{
    db::Database *d = ui::windowServices().database ? ui::windowServices().database() : nullptr;
    if (!d)
        msgbox(QStringLiteral("S SQL通道或語法有誤,請確認"));
    return d;
}

void CommandWindow::queryClick(bool keep)
{
    // The running query is tested first, so a click during the wait is dropped without any
    // message.
    if (m_querying || !permitted())
        return;
    db::Database *d = database();
    if (!d)
        return;
    std::optional<db::Cursor> rows = CommandQuery::query(*d, command->toPlainText(), waitQuery);
    // Detach, replace, attach: the assignment changes m_rows in place, and the model must not look
    // at it meanwhile. A query that returned nothing leaves the grid without a cursor.
    m_model->setCursor(nullptr);
    m_rows = std::move(rows);
    m_model->setCursor(m_rows ? &*m_rows : nullptr);
    result->resizeColumnsToContents();
    // Both show the rows; "查詢開檔" keeps them as the window's current work area.
    m_keptOpen = keep && m_rows;
    if (m_keptOpen && session()) {
        // The session receives a copy because the grid goes on reading m_rows; moving the rows out
        // would empty it.
        db::Cursor copy = *m_rows;
        copy.alias = QStringLiteral("sqlquery");
        session()->add(std::move(copy), QStringLiteral("sqlquery"));
    }
}

// With a session its answer is final, even when it has no current cursor; kept() serves only a
// window without one.
const db::Cursor *CommandWindow::current() const
{
    if (session())
        return session()->current();
    return kept();
}

void CommandWindow::browseClick()
{
    if (!permitted())
        return;
    if (const db::Cursor *rows = current(); rows && browse)
        browse(*rows);
    else
        msgbox(QStringLiteral("W未開啟檔案!"));
}

void CommandWindow::localXlsClick()
{
    if (!permitted())
        return;
    // Looked up before the file dialog, so nobody has to choose a file when there is nothing to
    // write.
    const db::Cursor *rows = current();
    if (!rows) {
        msgbox(QStringLiteral("W未開啟檔案!"));
        return;
    }
    const QString file = xlsxFile(chooseFile);
    if (file.isEmpty())
        return;
    CommandQuery::writeXlsx(*rows, file);
}

void CommandWindow::editClick()
{
    if (!permitted())
        return;
    // The callback receives the path from editScript() and passes it on only when an editor
    // function is set.
    editScript(scriptname->text(), run().installation().path(QStringLiteral("prg")), [this](const QString &path) {
        if (auto &edit = ui::CustomisationWindow::editFile())
            edit(path, this);
    });
}

void CommandWindow::xlsClick()
{
    if (m_querying || !permitted())
        return;
    db::Database *d = database();
    if (!d)
        return;
    const QString file = xlsxFile(chooseFile);
    if (file.isEmpty())
        return;
    // Passes on the statement text, not the rows in the grid, so the export does not depend on an
    // earlier query.
    CommandQuery::copyXls(*d, command->toPlainText(), file, waitQuery);
}

void CommandWindow::updateClick()
{
    if (!permitted())
        return;
    if (db::Database *d = database())
        CommandQuery::update(*d, command->toPlainText());
}

void CommandWindow::runClick()
{
    if (!permitted())
        return;
    if (db::Database *d = database())
        CommandQuery::runCommand(*d, session(), command->toPlainText(), runner);
}

void registerCommandWindows()
{
    // The window is created without a parent, so whoever calls this factory takes charge of it.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("sqlquery"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new CommandWindow;
    });
}

} // namespace qevra::admin
