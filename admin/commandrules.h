#pragma once
// The server buttons of the administrator's command window sqlquery, on the
// installation's own database, without widgets. A query is one statement that
// only reads, with no more rights than reading, and ends (ReadOnlyQuery), so
// that no text sent as a query changes anything whatever its letters; an
// update runs after a confirmation naming it and goes to the operation log
// with the user and the statement.
#include "database/cursor.h"
#include "database/maintenance.h"
#include "database/readonlyquery.h"

#include <functional>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::admin {

struct CommandQuery {
    static constexpr const char16_t *kCaption = u"後端資料庫查詢及更新";

    // Waits for a running query, the clerk able to stop it (empty: ReadOnlyQuery::wait).
    using Wait = std::function<void(db::ReadOnlyQuery &)>;
    // The seconds a query may run: flag string "0" from 131 (3), 30 when blank or 0.
    static int timeoutSeconds();

    // One statement as a query; nullopt after its message ("S SQL通道或語法有誤,請確認",
    // "S 查無資料" for no rows, or why it ended).
    static std::optional<db::Cursor> query(db::Database &db, const QString &sql, const Wait &wait = {});

    // One statement that changes data: asked first (No preselected); written
    // in one transaction; "S 更新成功" or "S 更新不成功"; logged with the run's
    // user when it ran. True when it was written.
    static bool update(db::Database &db, const QString &sql);

    // The rows of a query as text cells in an .xlsx file; "S 查無資料" writes
    // nothing. True when the file was written.
    static bool copyXls(db::Database &db, const QString &sql, const QString &file, const Wait &wait = {});

    // The rows of a cursor as text cells in an .xlsx file, "S 檔案放置在" + file.
    static bool writeXlsx(db::Cursor rows, const QString &file);

    // "執行命令": one statement of the site-script language over the window's
    // data environment; "S命令:<text>執行完成!" or "W命令錯誤!"; logged with
    // the run's user. True when it ran.
    static bool runCommand(db::Database &db, db::DataSession *session, const QString &text,
                           const db::CommandRunner &runner);
};

// "編修程式": the site script named in the box (a bare name: in the prg
// folder `prgDir`; a path: that file when it lies in that folder, links
// resolved; anything else is refused with a message), ".js" appended when
// missing; an absent file is created empty in the prg folder after the
// question; then the editor (`edit` waits until it is closed) and the syntax
// check with its message. False when nothing was edited.
bool editScript(const QString &box, const QString &prgDir, const std::function<void(const QString &path)> &edit);

} // namespace qevra::admin
