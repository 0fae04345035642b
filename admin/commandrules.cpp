#include "admin/commandrules.h"

#include "database/database.h"
#include "database/oplog.h"
#include "output/rows.h"
#include "output/xlsxexport.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qevra::admin {

namespace {

// The statement as typed, without the blanks and one final ";" around it.
QString statement(const QString &sql)
{
    QString s = sql.trimmed();
    if (s.endsWith(u';'))
        s.chop(1);
    return s.trimmed();
}

void log(db::Database &db, const QString &command, const QString &sql, bool done)
{
    db::LogContext who = db::LogContext::fromRun(run());
    who.enabled = true;   // changes made from this window are always recorded
    db::insertlog(db, who, QStringView(CommandQuery::kCaption), {}, command, done ? u"1" : u"0", {}, {}, u"DBF", sql);
}

} // namespace

int CommandQuery::timeoutSeconds()
{
    const int seconds = getNmark(u"0", 131, 3).trimmed().toInt();
    return seconds > 0 ? seconds : db::ReadOnlyQuery::kDefaultTimeoutMs / 1000;
}

std::optional<db::Cursor> CommandQuery::query(db::Database &db, const QString &sql, const Wait &wait)
{
    const QString s = statement(sql);
    db::QueryResult r;
    if (!s.isEmpty()) {
        db::ReadOnlyQuery q(db, s, timeoutSeconds() * 1000);
        if (q.start()) {
            if (wait)
                wait(q);
            else
                q.wait();
        }
        r = q.take();
    }
    std::optional<db::Cursor> &rows = r.rows;
    using Status = db::QueryResult::Status;
    switch (r.status) {
    case Status::Rows: break;
    case Status::TimedOut: msgbox(QStringLiteral("S 查詢超過%1秒,已停止").arg(timeoutSeconds())); return std::nullopt;
    case Status::Cancelled: msgbox(QStringLiteral("S 查詢已取消")); return std::nullopt;
    case Status::TooLarge: msgbox(QStringLiteral("S 查詢結果過大,請縮小查詢範圍")); return std::nullopt;
    case Status::NoReader:
        msgbox(QStringLiteral("S 無法建立唯讀查詢的連線,請確認資料庫伺服器的設定\n") + r.error);
        return std::nullopt;
    default: msgbox(QStringLiteral("S SQL通道或語法有誤,請確認")); return std::nullopt;
    }
    if (!rows || rows->rowCount() == 0) {
        msgbox(QStringLiteral("S 查無資料"));
        return std::nullopt;
    }
    rows->first();
    return rows;
}

bool CommandQuery::update(db::Database &db, const QString &sql)
{
    const QString s = statement(sql);
    if (s.isEmpty())
        return false;
    if (askKeepFirst(QStringLiteral("Y確定執行以下更新命令?\n") + s, QStringLiteral("YRun this update statement?\n") + s)
        != button::Yes)
        return false;
    bool done = db.transaction();
    int changed = -1;
    if (done) {
        done = db.exec(s);
        changed = done ? db.rowsAffected() : -1;
        done = done ? db.commit() : (db.rollback(), false);
    }
    log(db, QStringLiteral("更新命令"), s, done);
    if (done && changed >= 0)
        msgbox(QStringLiteral("C異動筆數:%1").arg(changed), QStringLiteral("CRows changed: %1").arg(changed));
    msgbox(done ? QStringLiteral("S 更新成功") : QStringLiteral("S 更新不成功"));
    return done;
}

bool CommandQuery::copyXls(db::Database &db, const QString &sql, const QString &file, const Wait &wait)
{
    std::optional<db::Cursor> rows = query(db, sql, wait);
    return rows && writeXlsx(*rows, file);
}

bool CommandQuery::writeXlsx(db::Cursor rows, const QString &file)
{
    QStringList fields;
    for (const db::Column &c : rows.columns())
        fields << c.name;
    output::RowList list(fields);
    for (rows.first(); !rows.eof(); rows.skip()) {
        QVariantList values;
        for (int i = 0; i < rows.fieldCount(); ++i)
            values << rows.value(i);
        list.append(values);
    }
    QString error;
    if (!output::exportRowsXlsx(list, file, run().dateMode(), &error)) {
        msgbox(QStringLiteral("W檔案無法寫入:") + error, QStringLiteral("WThe file cannot be written: ") + error);
        return false;
    }
    msgbox(QStringLiteral("S 檔案放置在") + file);
    return true;
}

bool CommandQuery::runCommand(db::Database &db, db::DataSession *session, const QString &text,
                              const db::CommandRunner &runner)
{
    const QString command = text.trimmed();
    if (command.isEmpty())
        return false;
    QString error;
    const bool done = runner && runner(command, session, &error);
    log(db, QStringLiteral("執行命令"), command, done);
    if (done)
        msgbox(QStringLiteral("S命令:") + command + QStringLiteral("執行完成!"));
    else
        msgbox(QStringLiteral("W命令錯誤!"));
    return done;
}

namespace {
// The file's real place (links resolved) lies in the folder itself.
bool inFolder(const QString &path, const QString &folder)
{
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    const QString at = file.exists() ? file.canonicalFilePath() : QString();
    return !dir.isEmpty() && !at.isEmpty() && QFileInfo(at).absolutePath() == dir;
}
} // namespace

bool editScript(const QString &box, const QString &prgDir, const std::function<void(const QString &path)> &edit)
{
    QString name = box.trimmed();
    if (name.isEmpty()) {
        msgbox(QStringLiteral("W請輸入程式檔名!"));
        return false;
    }
    if (!name.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
        name += QStringLiteral(".js");
    const QFileInfo typed(name);
    // Script files live in the prg folder only: a bare name is looked for
    // there in any letter case, a path (the file picker's) must lead into it.
    const bool bare = QFileInfo(name).fileName() == name;
    auto outside = [&] {
        msgbox(QStringLiteral("W程式檔只能放在prg資料夾:") + QDir::toNativeSeparators(name));
        return false;
    };
    if (!bare && (!typed.isFile() || !inFolder(typed.absoluteFilePath(), prgDir)))
        return outside();
    QString path;
    if (bare) {
        script::ScriptHost host(prgDir);
        path = host.locate(name.chopped(3));
    } else {
        path = typed.absoluteFilePath();
    }
    if (!path.isEmpty() && !inFolder(path, prgDir))
        return outside();   // a link in prg to a file elsewhere
    if (path.isEmpty()) {
        if (msgbox(QStringLiteral("Y程式檔(") + name + QStringLiteral("),不存在,開新檔")) != button::Yes)
            return false;
        path = QDir(prgDir).filePath(name);
        QFile f(path);
        if (!QDir().mkpath(prgDir) || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            msgbox(QStringLiteral("W檔案無法寫入:") + QDir::toNativeSeparators(path),
                   QStringLiteral("WThe file cannot be written: ") + QDir::toNativeSeparators(path));
            return false;
        }
    }
    if (edit)
        edit(path);
    msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"));
    const QFileInfo file(path);
    script::ScriptHost(file.absolutePath()).compileAndReport(file.completeBaseName());
    return true;
}

} // namespace qevra::admin
