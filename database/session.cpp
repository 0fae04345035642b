/*
 * Keeps the open tables and cursors of one data environment in a list of entries and holds one
 * alias as selected. openfile() and openonly() take the table's open from the lock manager, read
 * it through the database and hand the cursor to add(), which selects it. The lock, append and
 * unlock routines then work on whatever is selected, so an opening or select() must come first.
 */
#include "database/session.h"
#include "database/database.h"
#include "database/locks.h"
#include "runtime/msgbox.h"
#include <QFileInfo>

namespace qevra::db {

DataSession::DataSession(Database &db) : m_db(db) {}

DataSession::~DataSession() { closeAll(); }

// add() closes an entry of the same alias before it appends, so at most one can match here; -1
// means not open.
int DataSession::find(QStringView alias) const
{
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (alias.compare(m_entries[i].alias, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Cursor *DataSession::add(Cursor cursor, const QString &alias, const QString &table, bool exclusive)
{
    const int existing = find(alias);
    if (existing >= 0)
        close(alias);
    Entry e;
    e.alias = alias.toLower();
    e.table = table;
    e.exclusive = exclusive;
    cursor.alias = e.alias;
    // The cursor lives on the heap, so the pointer handed out stays valid when m_entries grows or
    // shifts, until this alias is closed or replaced.
    e.cursor = std::make_unique<Cursor>(std::move(cursor));
    Cursor *p = e.cursor.get();
    m_entries.push_back(std::move(e));
    m_selected = alias.toLower();
    return p;
}

Cursor *DataSession::cursor(QStringView alias) const
{
    const int i = find(alias);
    return i < 0 ? nullptr : m_entries[i].cursor.get();
}

QString DataSession::tableOf(QStringView alias) const
{
    const int i = find(alias);
    return i < 0 ? QString() : m_entries[i].table;
}

bool DataSession::select(QStringView alias)
{
    if (find(alias) < 0)
        return false;
    m_selected = alias.toString().toLower();
    return true;
}

// The stored name counts only while an entry still carries it; otherwise the answer is empty, and
// current() gives null.
QString DataSession::selected() const { return find(m_selected) < 0 ? QString() : m_selected; }

void DataSession::close(QStringView alias)
{
    const int i = find(alias);
    if (i < 0)
        return;
    // Query cursors have no table and so nothing to release. The release comes before the erase
    // because the table's name is held in the entry; the erase destroys the cursor and ends the
    // use of pointers to it.
    if (!m_entries[i].table.isEmpty())
        m_db.locks().closeTable(m_entries[i].table);
    m_entries.erase(m_entries.begin() + i);
    if (alias.compare(m_selected, Qt::CaseInsensitive) == 0)
        m_selected.clear();
}

void DataSession::closeAll()
{
    while (!m_entries.empty())
        close(m_entries.back().alias);
}

QStringList DataSession::aliases() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.alias;
    return out;
}

namespace {

bool isPath(const QString &name) { return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')); }

QString baseName(const QString &name)
{
    QString n = name.trimmed();
    const int slash = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        n = n.mid(slash + 1);
    // The cut is at the first dot, not the last: /tmp/AB12.X.DBF gives AB12. A dot in first place
    // doesn't count, so .AB stays whole.
    const int dot = n.indexOf(QLatin1Char('.'));
    return dot > 0 ? n.left(dot) : n;
}

Cursor *openTable(DataSession &s, const QString &ctablename, bool exclusive)
{
    Database &db = s.database();
    const QString table = tableFor(ctablename);
    const QString alias = aliasFor(ctablename);
    // The open is taken before the rows are read. If the read then fails, no entry exists for
    // close() to release, so the open is given back by hand.
    const bool granted = exclusive ? db.locks().openExclusive(table) : db.locks().openShared(table);
    if (!granted) {
        msgbox(QStringLiteral("W檔案使用中(%1)").arg(ctablename.trimmed()),
               QStringLiteral("WFile in use(%1)").arg(ctablename.trimmed()));
        db.setError(QStringLiteral("%1 is in use by another workstation").arg(table));
        return nullptr;
    }
    auto c = db.selectTable(table);
    if (!c) {
        db.locks().closeTable(table);
        return nullptr;
    }
    c->buffering = Buffering::None;
    return s.add(std::move(*c), alias, table, exclusive);
}

} // namespace

QString aliasFor(const QString &ctablename) { return baseName(ctablename).toLower(); }

QString tableFor(const QString &ctablename)
{
    return isPath(ctablename) ? baseName(ctablename).toUpper() : ctablename.trimmed().toUpper();
}

Cursor *openfile(DataSession &session, const QString &ctablename) { return openTable(session, ctablename, false); }

Cursor *openonly(DataSession &session, const QString &ctablename)
{
    // A full path never equals an alias, so temporary tables pass this check.
    if (session.isOpen(ctablename.trimmed())) {
        msgbox(QStringLiteral("W檔案使用中(%1)").arg(ctablename.trimmed()),
               QStringLiteral("WFile in use(%1)").arg(ctablename.trimmed()));
        session.database().setError(QStringLiteral("%1 is already open").arg(ctablename.trimmed()));
        return nullptr;
    }
    return openTable(session, ctablename, true);
}

bool lockfdb(DataSession &session)
{
    // A query cursor has no table, so it gives false just as an empty selection does.
    const QString table = session.tableOf(session.selected());
    if (table.isEmpty())
        return false;
    LockManager &locks = session.database().locks();
    lockWithRetry([&] { return locks.tryLockFile(table); }, QStringLiteral("S目前檔案被鎖定,請重試"),
          QStringLiteral("SThe current file is locked, please try again"));
    return true;
}

bool lockrdb(DataSession &session)
{
    const QString table = session.tableOf(session.selected());
    Cursor *c = session.current();
    if (table.isEmpty() || !c || c->eof())
        return false;
    // Read once before the wait, so each retry asks for the same row.
    const qint64 recno = c->recno();
    LockManager &locks = session.database().locks();
    lockWithRetry([&] { return locks.tryLockRow(table, recno); }, QStringLiteral("S目前記錄被鎖定,請重試"),
          QStringLiteral("SThe current record is locked, please try again"));
    return true;
}

bool appenddb(DataSession &session)
{
    const QString table = session.tableOf(session.selected());
    Cursor *c = session.current();
    if (table.isEmpty() || !c)
        return false;
    // The row is stored first, since its number comes from the insert. The blank values follow the
    // cursor's column order, and last() makes the new row current because lockrdb() locks the row
    // the cursor stands on.
    const qint64 recno = session.database().insertRow(table, {});
    if (recno <= 0)
        return false;
    QList<QVariant> blank;
    for (const Column &col : c->columns())
        blank.append(emptyValue(col));
    c->addLoadedRow(recno, blank);
    c->last();
    return lockrdb(session);
}

void unlockdb(DataSession &session)
{
    const QString table = session.tableOf(session.selected());
    if (!table.isEmpty())
        session.database().locks().unlockAll(table);
}

void nothing() {}

} // namespace qevra::db
