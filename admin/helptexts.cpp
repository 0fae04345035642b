/*
 * Turns the help text built into the program into rows of HELPKV. ensureHelpLoaded creates the
 * table if needed, counts its rows and, only at zero, inserts what shippedHelp parses from the
 * resource file; helpEntries then reads the table back, so a caller runs the two in that order.
 */
#include "admin/helptexts.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"

#include <QFile>

// Stays outside the namespace: Q_INIT_RESOURCE declares a global function, and inside qevra::admin
// it would not link.
static void initAdminResourceFile() { Q_INIT_RESOURCE(admin); }

namespace qevra::admin {

void initAdminResources()
{
    static const bool once = [] {
        initAdminResourceFile();
        return true;
    }();
    (void)once;
}

QList<HelpEntry> parseHelp(const QString &text)
{
    QList<HelpEntry> out;
    QStringList body;
    // Closes the entry last appended: trailing blank lines go, blank lines inside the text stay.
    // It runs at each "@" line and once after the loop, without which the last entry would have no
    // text.
    auto flush = [&] {
        if (!out.isEmpty()) {
            while (!body.isEmpty() && body.last().trimmed().isEmpty())
                body.removeLast();
            out.last().details = body.join(u'\n');
        }
        body.clear();
    };
    for (const QString &line : text.split(u'\n')) {
        const QString l = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (l.startsWith(u'@')) {
            flush();
            const qsizetype tab = l.indexOf(u'\t');
            HelpEntry e;
            // With a tab at index 5 the number is the four characters 1 to 4; a line without a tab
            // is all number and has an empty topic.
            e.helpno = (tab < 0 ? l.mid(1) : l.mid(1, tab - 1)).trimmed();
            e.topic = tab < 0 ? QString() : l.mid(tab + 1).trimmed();
            out.append(e);
        } else if (!out.isEmpty()) {
            body.append(l);
        }
    }
    flush();
    return out;
}

QList<HelpEntry> shippedHelp()
{
    initAdminResources();
    QFile f(QStringLiteral(":/qevra/help/helpkv.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseHelp(QString::fromUtf8(f.readAll()));
}

bool ensureHelpLoaded(db::Database &db, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db.tableExists(u"HELPKV")) {
        const db::TableSpec *t = db::findTable(u"HELPKV");
        if (!t || !db.createTable(*t))
            return fail(db.lastError());
        if (const db::ViewSpec *v = db::findView(u"HELPKV_SV"))
            db.createView(*v);   // a view of the same name already there is kept
    }
    auto c = db.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(db::Database::quote(u"HELPKV")));
    if (!c)
        return fail(db.lastError());
    // One row is enough to leave the table as it is, so edited or deleted entries are not put
    // back.
    if (c->rowCount() && c->value(0).toInt() > 0)
        return true;
    if (!db.transaction())
        return fail(db.lastError());
    for (const HelpEntry &e : shippedHelp())
        if (!db.insertRow(u"HELPKV", {{QStringLiteral("helpno"), e.helpno},
                                      {QStringLiteral("topic"), e.topic},
                                      {QStringLiteral("details"), e.details}})) {
            // Taken before the rollback, which could replace the message.
            const QString why = db.lastError();
            db.rollback();
            return fail(why);
        }
    if (!db.commit())
        return fail(db.lastError());
    return true;
}

std::optional<db::Cursor> helpEntries(db::Database &db, QString *error)
{
    auto c = db.selectTable(u"HELPKV", u"helpkvn");
    if (!c && error)
        *error = db.lastError();
    return c;
}

} // namespace qevra::admin
