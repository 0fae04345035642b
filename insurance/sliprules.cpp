/*
 * Works on the lines of two kinds of slip, In and Out, between the edit grid, the SALES and SAFAM
 * tables and the printout. Lines are first stripped of empty entries and stamped from the header.
 * Their ticked rows then give one date per employee, which is written to SALES only where it moves
 * the stored date forward. Dependants are read once into a list, from which single lines can be
 * filled without another query. Nothing is kept between calls, and database failures come back as
 * false, nullopt or a null pointer.
 */
#include "insurance/sliprules.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "insurance/columns.h"
#include "runtime/decimal.h"
#include "ui/xbrowse.h"

#include <QHash>

namespace qevra::insurance {

namespace {
// Any non-zero number counts as ticked, not only 1.
bool ticked(const QVariant &v) { return !Decimal::fromVariant(v).isZero(); }
QString stored(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

db::Column col(const QString &name, db::FieldType t, int w, int d = 0) { return column(name, t, w, d); }
} // namespace

// An In line survives if it has either an employee or a dependant's name, while an Out line needs
// the employee. Only the surviving lines get the header's number, so the dropping has to come
// first.
void SlipRules::prepareLines(SlipKind kind, const db::Cursor &header, db::Cursor &lines)
{
    lines.first();
    while (!lines.eof()) {
        const bool noEmployee = lines.text(u"salesno").trimmed().isEmpty();
        const bool drop = kind == SlipKind::In ? noEmployee && lines.text(u"famname").trimmed().isEmpty() : noEmployee;
        // There is no skip after a deletion: the loop relies on the next line moving into the
        // current position, and skipping as well would pass over it unchecked.
        if (drop)
            lines.markDeleted();
        else
            lines.skip(1);
    }
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        lines.setValue(u"tradeno", header.value(u"tradeno"));
        if (kind == SlipKind::Out)
            lines.setValue(u"datadate", header.value(u"datadate"));
    }
    // Renumbering comes after the deletions so that dropped lines leave no gaps.
    ui::XBrowse::renumber(lines);
    lines.first();
}

// Gives each employee once, in order of first appearance, with the latest date of the ticked
// lines. Ticked lines of 3 May and 10 May for one employee yield a single entry of 10 May. Lines
// without an employee or a valid date are passed over.
std::vector<EmployeeDate> SlipRules::employeeDates(SlipKind kind, const db::Cursor &lines)
{
    std::vector<EmployeeDate> out;
    // Holds positions in the result rather than pointers, which would dangle when the vector
    // grows.
    QHash<QString, size_t> at;
    const int dateCol = lines.columnIndex(kind == SlipKind::In ? u"insubdate" : u"rodate");
    const int salesCol = lines.columnIndex(u"salesno"), schkCol = lines.columnIndex(u"schk");
    for (int i = 0; i < lines.rowCount(); ++i) {
        const QList<QVariant> &v = lines.rows()[size_t(lines.rowIndex(i))].values;
        const QString no = v[salesCol].toString().trimmed();
        const QDate d = v[dateCol].toDate();
        if (!ticked(v[schkCol]) || no.isEmpty() || !d.isValid())
            continue;
        const auto it = at.constFind(no);
        if (it == at.constEnd()) {
            at.insert(no, out.size());
            out.push_back({no, d});
        } else if (out[*it].date < d) {
            out[*it].date = d;
        }
    }
    return out;
}

bool SlipRules::moveDates(db::Database &db, SlipKind kind, const std::vector<EmployeeDate> &dates)
{
    const QString field = kind == SlipKind::In ? QStringLiteral("labordate") : QStringLiteral("lbrenddate");
    // Dates are compared as yyyyMMdd text, which sorts in calendar order: 20240131 is below
    // 20240201. An empty stored date sorts below every date and is filled, while an equal or later
    // one stays.
    const QString sql = QStringLiteral("UPDATE \"SALES\" SET %1 = ? WHERE salesno = ? AND %1 < ?").arg(field);
    // Stops at the first failure. Updates already made are not undone here, so that is up to a
    // transaction of the caller.
    for (const EmployeeDate &d : dates)
        if (!db.exec(sql, {stored(d.date), d.salesno, stored(d.date)}))
            return false;
    return true;
}

std::optional<std::vector<Dependant>> SlipRules::readDependants(db::Database &db)
{
    // Record order decides which dependant wins when an employee has two of the same name, as the
    // lookup takes the first match.
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT salesno, famname, famidno, fambdate, insubdate FROM \"SAFAM\" ORDER BY \"_recno\""), {},
        {col(QStringLiteral("salesno"), db::FieldType::Character, 10), col(QStringLiteral("famname"), db::FieldType::Character, 20),
         col(QStringLiteral("famidno"), db::FieldType::Character, 10), col(QStringLiteral("fambdate"), db::FieldType::Date, 8),
         col(QStringLiteral("insubdate"), db::FieldType::Date, 8)});
    if (!c)
        return std::nullopt;
    std::vector<Dependant> out;
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        out.push_back({v[0].toString().trimmed(), v[1].toString().trimmed(), v[2].toString(), v[3].toDate(), v[4].toDate()});
    }
    return out;
}

// Acts on the current line only, and only when its hchk is ticked. Employee and name must both
// match exactly after trimming. A match overwrites all three fields, even with blank values; false
// means the line was left as it was.
bool SlipRules::fillDependant(db::Cursor &lines, const std::vector<Dependant> &dependants)
{
    if (lines.eof() || !ticked(lines.value(u"hchk")))
        return false;
    const QString no = lines.text(u"salesno").trimmed(), name = lines.text(u"famname").trimmed();
    if (name.isEmpty())
        return false;
    for (const Dependant &d : dependants)
        if (d.salesno == no && d.famname == name) {
            lines.setValue(u"famidno", d.famidno);
            lines.setValue(u"fambdate", d.fambdate);
            lines.setValue(u"insubdate", d.insubdate);
            return true;
        }
    return false;
}

// Draws again while the number is already on a RISKIN slip. A failed draw or query ends it at
// once, and the limit of 1000 tries keeps a long run of taken numbers from looping forever.
std::optional<QString> SlipRules::drawNumber(db::Database &db, const QString &prefix)
{
    for (int tries = 0; tries < 1000; ++tries) {
        const std::optional<QString> n = db::getbotno(db, u"SEQNO", u"riskinseqno", prefix, u"1");
        if (!n)
            return std::nullopt;
        const auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM \"RISKIN\" WHERE tradeno = ?"), {*n});
        if (!c)
            return std::nullopt;
        if (c->value(0).toInt() == 0)
            return n;
    }
    return std::nullopt;
}

// On failure returns null and, if error is given, sets it to the missing table's name or the
// database's message.
std::shared_ptr<output::RowList> SlipRules::printRows(db::Database &db, SlipKind kind, const QString &tradeno, QString *error)
{
    const bool in = kind == SlipKind::In;
    const std::optional<db::TableDef> lineDef = db.tableDef(in ? u"RIITEM" : u"ROITEM");
    if (!lineDef) {
        if (error)
            *error = in ? QStringLiteral("RIITEM") : QStringLiteral("ROITEM");
        return nullptr;
    }
    // Both lists must grow in step and in the same order, because the result columns are matched
    // to the selected expressions by position.
    QList<db::Column> cols;
    QStringList sel;
    const QList<db::Column> head{col(QStringLiteral("ridno"), db::FieldType::Character, 20),
                                 col(QStringLiteral("hidno"), db::FieldType::Character, 20),
                                 col(QStringLiteral("idno"), db::FieldType::Character, 10),
                                 col(QStringLiteral("hcontrol"), db::FieldType::Character, 20)};
    auto addHead = [&] {
        for (const db::Column &c : head) {
            cols << c;
            sel << QStringLiteral("COALESCE(h.%1, '') AS %1").arg(c.name);
        }
    };
    if (!in)
        addHead();
    for (const db::Column &c : lineDef->fields) {
        cols << c;
        sel << QStringLiteral("l.") + db::Database::quote(c.name);
    }
    if (in) {
        addHead();
        cols << col(QStringLiteral("slipdate"), db::FieldType::Date, 8);
        sel << QStringLiteral("COALESCE(h.datadate, '') AS slipdate");
    }
    cols << col(QStringLiteral("salesname"), db::FieldType::Character, 80) << col(QStringLiteral("birthdate"), db::FieldType::Date, 8)
         << col(QStringLiteral("sidno"), db::FieldType::Character, 10);
    // The employee's idno is renamed sidno because the header's idno is already among the columns.
    // The left joins keep a line whose employee or header is not found, and COALESCE turns its
    // nulls into blanks.
    sel << QStringLiteral("COALESCE(s.salesname, '') AS salesname") << QStringLiteral("COALESCE(s.birthdate, '') AS birthdate")
        << QStringLiteral("COALESCE(s.idno, '') AS sidno");
    if (in) {
        cols << col(QStringLiteral("laboinsu"), db::FieldType::Numeric, 9);
        sel << QStringLiteral("COALESCE(s.laboinsu, 0) AS laboinsu");
    }
    const std::optional<db::Cursor> c = db.query(
        QStringLiteral("SELECT %1 FROM %2 l LEFT JOIN %3 h ON h.tradeno = l.tradeno LEFT JOIN \"SALES\" s ON s.salesno = l.salesno "
                       "WHERE l.tradeno = ? ORDER BY l.\"_recno\"")
            .arg(sel.join(QStringLiteral(", ")), db::Database::quote(in ? u"RIITEM" : u"ROITEM"),
                 db::Database::quote(in ? u"RISKIN" : u"RISKOUT")),
        {tradeno.trimmed()}, cols);
    if (!c) {
        if (error)
            *error = db.lastError();
        return nullptr;
    }
    QStringList names;
    for (const db::Column &x : cols)
        names << x.name;
    auto rows = std::make_shared<output::RowList>(names);
    for (int i = 0; i < c->rowCount(); ++i) {
        const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
        rows->append(QVariantList(v.begin(), v.end()));
    }
    if (!in && rows->rowCount() == 0)
        return rows;
    // Pads with blank rows: In to at least 10, so 3 lines become 10 and 12 stay 12; Out to full
    // tens, so 11 lines give (11 + 9) / 10 * 10 = 20.
    const int target = in ? std::max(10, rows->rowCount()) : (rows->rowCount() + 9) / 10 * 10;
    while (rows->rowCount() < target)
        rows->append(QVariantList(names.size()));
    return rows;
}

} // namespace qevra::insurance
