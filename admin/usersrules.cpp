/*
 * Builds a user's rights lines from the function catalogue or from stored USERITEM rows, and turns
 * their ten flags into the string that is saved. The lines are replaced as a whole: cleared, then
 * appended one by one with their flags, ending on the first line. That work leaves logno unset and
 * usright possibly stale, so prepareSave has to run last, after the key is in the header. Stored
 * rows are read through separate cursors, never from the lines being replaced.
 */
#include "admin/usersrules.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/password.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"

namespace qevra::admin {

namespace {

QString flagName(int i) { return QStringLiteral("ok%1").arg(i); }

// Deletes the row at index 0 until none is left, relying on the row count going down each time.
// The break on a failed deletion keeps the loop from running forever.
void clearLines(db::Cursor &lines)
{
    lines.first();
    while (lines.rowCount() > 0) {
        lines.goTo(0);
        if (!lines.markDeleted())
            break;
    }
}

// Fills the catalogue fields only. The new line stays current, and the caller must follow with
// setFlags, which writes to that line.
void appendRow(db::Cursor &lines, const CatalogueRow &row)
{
    lines.appendBlank();
    lines.setValue(u"funno", row.funno);
    lines.setValue(u"funname", row.funname);
    lines.setValue(u"rem", row.rem);
    lines.setValue(u"menucol", row.menucol);
    lines.setValue(u"menurow", row.menurow);
}

void setFlags(db::Cursor &lines, const QList<bool> &flags)
{
    // An entry missing from the list counts as ticked, so an empty list grants all ten flags.
    // fillNew and rebuild both depend on this.
    for (int i = 0; i < UserRights::kFlags; ++i)
        lines.setValue(flagName(i), flags.value(i, true));
}

QList<bool> flagsOf(const db::Cursor &c)
{
    QList<bool> f;
    for (int i = 0; i < UserRights::kFlags; ++i)
        f.append(c.value(flagName(i)).toBool());
    return f;
}

} // namespace

std::optional<QList<CatalogueRow>> readCatalogue(db::Database &db)
{
    std::optional<db::Cursor> c = db.selectTable(u"MENUITEM");
    if (!c)
        return std::nullopt;
    QList<CatalogueRow> rows;
    for (c->first(); !c->eof(); c->skip())
        rows.append({c->text(u"funno"), c->text(u"funname"), c->text(u"rem"), c->value(u"menucol"),
                     c->value(u"menurow")});
    return rows;
}

QString UserRights::rightsString(const db::Cursor &lines)
{
    QString s;
    for (int i = 0; i < kFlags; ++i)
        s += lines.value(flagName(i)).toBool() ? u'1' : u'0';
    return s;
}

void UserRights::fillNew(db::Cursor &lines, const QList<CatalogueRow> &catalogue)
{
    clearLines(lines);
    for (const CatalogueRow &row : catalogue) {
        appendRow(lines, row);
        setFlags(lines, {});
    }
    lines.first();
}

bool UserRights::upToDate(const db::Cursor &lines, const QList<CatalogueRow> &catalogue)
{
    // Walking moves the cursor even though no data changes, hence the cast; the position is
    // restored at the end.
    db::Cursor &c = const_cast<db::Cursor &>(lines);
    const int at = c.position();
    bool ok = true;
    for (const CatalogueRow &row : catalogue) {
        bool found = false;
        for (c.first(); !c.eof(); c.skip())
            if (c.text(u"funno") == row.funno) {
                found = c.text(u"funname") == row.funname;
                break;
            }
        if (!found) {
            ok = false;
            // Leaves the loop instead of returning, so the cursor is still put back.
            break;
        }
    }
    c.goTo(at);
    return ok;
}

void UserRights::rebuild(db::Cursor &lines, const QList<CatalogueRow> &catalogue, const db::Cursor &saved)
{
    db::Cursor &s = const_cast<db::Cursor &>(saved);
    clearLines(lines);
    for (const CatalogueRow &row : catalogue) {
        // Stays empty when no saved line has this name, which setFlags turns into every right.
        QList<bool> flags;
        for (s.first(); !s.eof(); s.skip())
            if (s.text(u"funname") == row.funname) {
                flags = flagsOf(s);
                break;
            }
        appendRow(lines, row);
        setFlags(lines, flags);
    }
    lines.first();
}

UserRights::Check UserRights::check(db::Database &db, const QString &logno, db::Cursor &lines,
                                    const QList<CatalogueRow> &catalogue)
{
    if (upToDate(lines, catalogue)) {
        msgbox(QStringLiteral("C檢核項目完成"));
        return Check::UpToDate;
    }
    std::optional<db::Cursor> saved =
        db.selectTable(u"USERITEM", {}, {{QStringLiteral("logno"), QStringLiteral("="), cp950::trimRight(logno)}});
    // Returns before anything is cleared, so a failed read leaves the lines as they were.
    if (!saved) {
        msgbox(QStringLiteral("W使用者權限資料讀取失敗"), QStringLiteral("WThe user's rights could not be read"));
        return Check::Failed;
    }
    rebuild(lines, catalogue, *saved);
    msgbox(QStringLiteral("S檢核項目有更新,請再定義權限"));
    return Check::Rebuilt;
}

void UserRights::usableChanged(db::Cursor &lines, bool ticked)
{
    // Looked up before anything is written. Clearing ok0 clears the rest; ticking it fills the
    // rest only if all nine were off, so "0000000011" becomes "1000000011".
    bool anyOther = false;
    for (int i = 1; i < kFlags; ++i)
        anyOther = anyOther || lines.value(flagName(i)).toBool();
    lines.setValue(u"ok0", ticked);
    if (!ticked || !anyOther)
        for (int i = 1; i < kFlags; ++i)
            lines.setValue(flagName(i), ticked);
}

void UserRights::prepareSave(db::Cursor &header, db::Cursor &lines, const QString &typedPassword, bool adding,
                             int iterations)
{
    const QString logno = header.text(u"logno");
    // The string is derived afresh from the flags on each line, so a usright brought in by a copy
    // or outdated by a tick is overwritten.
    for (lines.first(); !lines.eof(); lines.skip()) {
        lines.setValue(u"logno", logno);
        lines.setValue(u"logid", QString());
        lines.setValue(u"usright", rightsString(lines));
    }
    lines.first();
    // Blanks alone normalise to empty, so they do not count as a new password while editing.
    if (adding || !db::normalisedPassword(typedPassword).isEmpty())
        header.setValue(u"logid", db::hashPassword(typedPassword, iterations));
}

bool UserRights::copyFrom(db::Database &db, const QString &logno, db::Cursor &lines)
{
    std::optional<db::Cursor> from =
        db.selectTable(u"USERITEM", {}, {{QStringLiteral("logno"), QStringLiteral("="), cp950::trimRight(logno)}});
    if (!from)
        return false;
    // In funno order, as the view shows them.
    QList<int> order;
    for (int i = 0; i < from->rowCount(); ++i)
        order.append(i);
    // Sorts row numbers, not rows. The comparison moves the cursor, so the first code must be held
    // in fa before going to the second row.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        from->goTo(a);
        const QString fa = from->text(u"funno");
        from->goTo(b);
        return fa < from->text(u"funno");
    });
    // Cleared only once the source has been read, so the false return above leaves the lines
    // untouched.
    clearLines(lines);
    for (int i : order) {
        from->goTo(i);
        lines.appendBlank();
        for (const char16_t *f : {u"funno", u"funname", u"rem", u"menucol", u"menurow", u"usright"})
            lines.setValue(f, from->value(f));
        setFlags(lines, flagsOf(*from));
    }
    lines.first();
    return true;
}

} // namespace qevra::admin
