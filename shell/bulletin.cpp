/*
 * Saves the bulletin view in stages that must keep their order: check the rows, drop the blank
 * ones, then number and write under a table lock and a transaction. The check comes first so that
 * a refused save leaves the view's data untouched. The outcome goes to the sink after the lock is
 * released, so a message waiting for an answer does not hold the table.
 */
#include "shell/bulletin.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/locks.h"
#include "database/tablesave.h"
#include "runtime/msgbox.h"

#include <vector>

namespace qevra::shell {

namespace {
const QString kTable = QStringLiteral("CR_PUBMSG");

// Text made only of white space counts as blank.
bool blank(const db::Cursor &c, QStringView field) { return c.text(field).trimmed().isEmpty(); }

// Closes the table's open and locks on every way out.
struct TableLock {
    db::Database &db;
    explicit TableLock(db::Database &d) : db(d)
    {
        db.locks().openShared(kTable);
        db::lockWithRetry([this] { return db.locks().tryLockFile(kTable); }, QStringLiteral("S目前檔案被鎖定,請重試"),
                          QStringLiteral("SThe current file is locked, please try again"));
    }
    ~TableLock()
    {
        db.locks().unlockAll(kTable);
        db.locks().closeTable(kTable);
    }
};
} // namespace

BulletinSave::BulletinSave(db::Database &db, Sink sink) : m_db(db), m_sink(std::move(sink))
{
    // An empty sink is replaced here, so run can call m_sink without testing it.
    if (!m_sink)
        m_sink = [](const QString &zh, const QString &en) { msgbox(zh, en); };
}

BulletinSave::Result BulletinSave::run(db::Cursor &view)
{
    m_row = 0;
    // A text without a date stops the save before anything changes.
    int position = 0;
    for (view.first(); !view.eof(); view.skip(1)) {
        ++position;
        if (view.value(u"pubdate").toDate().isValid())
            continue;
        if (!blank(view, u"pubrem") || !blank(view, u"pubmemo")) {
            m_row = position;
            // The message counts rows from 1 but goTo counts from 0: for the third row it names 3
            // and goes to 2, leaving the cursor on the row to correct.
            view.goTo(position - 1);
            const QString text = QStringLiteral("W第") + QString::number(position)
                                 + QStringLiteral("列有公佈內容但沒有發佈日期,請輸入日期後再存檔");
            m_sink(text, text);
            return Result::RowWithoutDate;
        }
    }
    // Blank rows go.
    view.first();
    while (!view.eof()) {
        // The date alone decides here, because the check above has already stopped on undated rows
        // with text. There is no skip after a delete: the loop counts on markDeleted leaving the
        // cursor on the following row.
        if (!view.value(u"pubdate").toDate().isValid())
            view.markDeleted();
        else
            view.skip(1);
    }

    std::vector<int> numbered;   // positions given a number, reset on failure
    bool ok = false;
    {
        TableLock lock(m_db);
        if (m_db.transaction()) {
            int largest = 0;
            if (auto stored = m_db.query(QStringLiteral("SELECT MAX(pkno) AS pkno FROM ") + db::Database::quote(kTable));
                stored && stored->rowCount() > 0) {
                stored->first();
                // On an empty table MAX gives NULL, which toInt turns into 0, so numbering starts
                // at 1.
                largest = stored->value(0).toInt();
            }
            // Numbers held only in the view count too: with 12 stored and 15 in the view, the next
            // new rows get 16 and 17.
            for (view.first(); !view.eof(); view.skip(1))
                largest = std::max(largest, view.value(u"pkno").toInt());
            int at = 0;
            for (view.first(); !view.eof(); view.skip(1), ++at) {
                if (view.value(u"pkno").toInt() == 0) {
                    view.setValue(u"pkno", ++largest);
                    numbered.push_back(at);
                }
                if (view.value(u"runmark").toInt() == 0 && view.value(u"runorder").toInt() != 0)
                    view.setValue(u"runorder", 0);
            }
            const std::vector<bool> saved = db::saveAll(m_db, {&view}, db::WriteMode::Forced, false);
            ok = !saved.empty() && saved[0];
            // Commit or rollback happens before the closing brace, where TableLock releases the
            // table.
            ok = ok ? m_db.commit() : (m_db.rollback(), false);
        }
    }
    if (!ok) {
        // Takes back only the numbers given in this run, so that the next attempt sees 0 in these
        // rows and numbers them afresh.
        for (int at : numbered)
            if (view.goTo(at))
                view.setValue(u"pkno", 0);
        view.first();
        m_sink(QStringLiteral("W存檔不成功!請重存!"), QStringLiteral("WSave unsuccessful,please check and re-save!"));
        return Result::Failed;
    }
    m_sink(QStringLiteral("S存檔完畢!"), QStringLiteral("SSave completed!"));
    m_db.requery(view, view.parameter);
    return Result::Saved;
}

} // namespace qevra::shell
