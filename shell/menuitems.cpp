#include "shell/menuitems.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "shell/functionmap.h"
#include "shell/menucatalogue.h"

#include <QSet>

namespace qevra::shell {

namespace {

QString funno(int pad, int row)
{
    return QStringLiteral("%1-%2").arg(pad, 2, 10, QLatin1Char('0')).arg(row, 2, 10, QLatin1Char('0'));
}

QString padCaption(int pad)
{
    for (const MenuPad &p : menuPads())
        if (p.pad == pad)
            return QString::fromUtf16(p.caption).trimmed();
    return {};
}

} // namespace

QList<MenuItemRow> menuItemRows()
{
    QList<MenuItemRow> rows;
    QSet<int> seen;
    auto add = [&](int pad, int row, const QString &caption) {
        if (pad <= 0 || row <= 0 || row > 99 || seen.contains(pad * 100 + row))
            return;
        seen.insert(pad * 100 + row);
        // As the table keeps them: cut to the fields' widths.
        rows.append({funno(pad, row), cp950::trimRight(cp950::left(caption, 30)),
                     cp950::trimRight(cp950::left(padCaption(pad), 25)), pad, row});
    };
    for (const MenuEntry &e : menuEntries())
        if (e.window)
            add(e.pad, e.row, QString::fromUtf16(e.caption).trimmed());
    for (const Hotspot &h : functionMap()) {
        const MenuEntry *e = h.window ? menuEntryOf(h.window) : nullptr;
        add(h.pad, h.row, e ? QString::fromUtf16(e->caption).trimmed() : QString::fromLatin1(h.window ? h.window : ""));
    }
    return rows;
}

int writeMenuItems(db::Database &db, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    const QList<MenuItemRow> want = menuItemRows();
    std::optional<db::Cursor> have = db.selectTable(u"MENUITEM");
    if (!have)
        return fail(db.lastError());
    QList<MenuItemRow> stored;
    for (have->first(); !have->eof(); have->skip())
        stored.append({have->text(u"funno"), have->text(u"funname"), have->text(u"rem"),
                       int(Decimal::fromVariant(have->value(u"menucol")).toDouble()),
                       int(Decimal::fromVariant(have->value(u"menurow")).toDouble())});
    if (stored == want)
        return 0;
    if (!db.transaction())
        return fail(db.lastError());
    bool ok = db.exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(QStringLiteral("MENUITEM"))));
    for (const MenuItemRow &r : want) {
        if (!ok)
            break;
        ok = db.insertRow(u"MENUITEM", {{QStringLiteral("funno"), r.funno},
                                        {QStringLiteral("funname"), r.funname},
                                        {QStringLiteral("rem"), r.rem},
                                        {QStringLiteral("menucol"), QVariant::fromValue(Decimal(r.menucol))},
                                        {QStringLiteral("menurow"), QVariant::fromValue(Decimal(r.menurow))}})
             > 0;
    }
    if (!ok) {
        const QString why = db.lastError();
        db.rollback();
        return fail(why);
    }
    if (!db.commit())
        return fail(db.lastError());
    return 1;
}

} // namespace qevra::shell
