/*
 * Loads pay data and standing items for a group of employees. Each reader makes a single readAll
 * call for its table and picks the wanted employees in memory, comparing right-trimmed numbers
 * with the selection. A failed read gives nullopt, so an empty result means that no row matched.
 * payDataOf holds the mapping from a SALES row to PayData that readPayData applies to each row it
 * keeps.
 */
#include "personnel/batch.h"
#include "database/database.h"
#include "personnel/tableread.h"

namespace qevra::personnel {
namespace {

using namespace tableread;

Decimal dec(const db::Cursor &c, QStringView field) { return c.value(field).value<Decimal>(); }

} // namespace

PayData payDataOf(const db::Cursor &c)
{
    PayData p;
    p.salesno = rtrim(c.text(u"salesno"));
    p.salesname = rtrim(c.text(u"salesname"));
    p.salarytype = int(dec(c, u"salarytype").toLongLong());
    p.salaryb = dec(c, u"salaryb");
    p.laboinsu = dec(c, u"laboinsu");
    p.healinsu = dec(c, u"healinsu");
    p.retlabor = dec(c, u"retlabor");
    p.allbon = dec(c, u"allbon");
    p.allpre = c.value(u"allpre").toBool();
    // Only the value 1 sets the flag; 0, 2 or any other number gives false.
    p.oldmk = dec(c, u"oldmk") == Decimal(1);
    p.kindno = rtrim(c.text(u"kindno"));
    p.jobno = rtrim(c.text(u"jobno"));
    p.people1 = int(dec(c, u"people1").toLongLong());
    p.people2 = int(dec(c, u"people2").toLongLong());
    return p;
}

std::optional<std::vector<PayData>> readPayData(db::Database &db, const QSet<QString> &selection, QString *error)
{
    std::optional<db::Cursor> c = readAll(db, "SALES", "salesn", error);
    if (!c)
        return std::nullopt;
    std::vector<PayData> out;
    for (c->first(); !c->eof(); c->skip()) {
        const QString no = rtrim(c->text(u"salesno"));
        // An empty selection lets everyone through. Otherwise its numbers must carry no trailing
        // blanks, because the table's number is trimmed before the lookup.
        if (!selection.isEmpty() && !selection.contains(no))
            continue;
        PayData p = payDataOf(*c);
        out.push_back(std::move(p));
    }
    return out;
}

std::optional<QHash<QString, QList<ItemLine>>> readStandingItems(db::Database &db, const QSet<QString> &selection,
                                                               QString *error)
{
    std::optional<db::Cursor> c = readAll(db, "SAITEM", "", error);
    if (!c)
        return std::nullopt;
    QHash<QString, QList<ItemLine>> out;
    for (c->first(); !c->eof(); c->skip()) {
        const QString no = rtrim(c->text(u"salesno"));
        if (!selection.isEmpty() && !selection.contains(no))
            continue;
        // The first line creates the employee's list, so an employee without lines has no key
        // here.
        out[no].append({rtrim(c->text(u"sitemno")), dec(*c, u"payprice")});
    }
    return out;
}

} // namespace qevra::personnel
