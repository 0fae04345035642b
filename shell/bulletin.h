#pragma once
// The save of the bulletin board: checks the rows, numbers the new notices
// and writes the view in one transaction.
//
//   BulletinSave save(db);
//   if (save.run(view)) ...   // "S存檔完畢!" shown, the view re-read
//
// New numbers follow the largest number stored or held in the view, read
// under the table's lock inside the save's transaction, so two stations
// saving at once never give one number twice. A row with a text but no
// date stops the save with a message naming the row; a blank row is
// dropped and takes no number; a notice off the ticker gets ticker order 0.
#include <QString>

#include <functional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::shell {

class BulletinSave {
public:
    // Where the outcome's message goes (Chinese, English); msgbox by default.
    using Sink = std::function<void(const QString &chinese, const QString &english)>;
    explicit BulletinSave(db::Database &db, Sink sink = {});
    enum class Result { Saved, RowWithoutDate, Failed };
    // Shows the outcome's message. On failure nothing is stored and the
    // rows keep their edits (new rows keep number 0).
    Result run(db::Cursor &view);
    // The grid row (1-based) that stopped the last save.
    int stoppedRow() const { return m_row; }

private:
    db::Database &m_db;
    Sink m_sink;
    int m_row = 0;
};

} // namespace qevra::shell
