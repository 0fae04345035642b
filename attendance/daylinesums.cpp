#include "attendance/daylinesums.h"
#include "attendance/employeerange.h"
#include "database/big5key.h"
#include "database/database.h"
#include <QSet>
#include <algorithm>

namespace qevra::attendance {
namespace {

using db::Database;

QString scaled(const QString &field, int decimals)
{
    return decimals > 0 ? QStringLiteral("%1 * 1%2").arg(field, QString(decimals, u'0')) : field;
}

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("");
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = QStringLiteral("WKDITEM: ") + why;
    return false;
}

} // namespace

struct DayLineSumsReader {
    static std::optional<DayLineSums> read(Database &db, const QString &fromEmployee, const QString &toEmployee,
                                           const QDate &from, const QDate &to, const QSet<QString> *only,
                                           QString *error, const QStringList &wanted, bool byShiftClass,
                                           const QString &slipDept = {})
    {
        const std::optional<db::TableDef> def = db.tableDef(u"WKDITEM");
        const int salesAt = def ? def->indexOf(u"salesno") : -1;
        const int workdayAt = def ? def->indexOf(u"workday") : -1;
        if (salesAt < 0 || workdayAt < 0 || def->indexOf(u"tradedate") < 0 || def->indexOf(u"worktype") < 0) {
            fail(error, QStringLiteral("not in the catalogue"));
            return std::nullopt;
        }
        const db::Column &salesCol = def->fields[salesAt];
        const QString salesno = Database::quote(salesCol.name);
        const QString worktype = Database::quote(QStringLiteral("worktype"));

        DayLineSums s;
        std::vector<int> decimals;
        QStringList select{salesno};
        QList<db::Column> columns{salesCol};
        auto sumColumn = [&](const QString &name, int scale) {
            db::Column c;
            c.name = name;
            c.type = db::FieldType::Numeric;
            c.width = 20;
            c.decimals = scale;
            columns << c;
        };
        // PostgreSQL sums its numerics exactly; SQLite holds binary numbers, summed
        // exactly as whole units of the field's scale.
        const bool server = db.backend() == db::Backend::Postgres;
        auto amount = [&](const db::Column &c) {
            return server ? Database::quote(c.name)
                          : QStringLiteral("CAST(ROUND(%1) AS BIGINT)").arg(scaled(Database::quote(c.name), c.decimals));
        };
        auto value = [&](const QVariant &v, int scale) {
            const Decimal d = v.value<Decimal>();
            return server ? d : Decimal::fromUnits(d.units(), scale);
        };
        for (const db::Column &c : def->fields) {
            if (c.type != db::FieldType::Numeric || (!wanted.isEmpty() && !wanted.contains(c.name)))
                continue;
            const QString name = QStringLiteral("s%1").arg(s.m_fields.size());
            select << QStringLiteral("SUM(%1) AS %2").arg(amount(c), name);
            sumColumn(name, server ? c.decimals : 0);
            s.m_fields << c.name;
            decimals.push_back(c.decimals);
        }
        const db::Column &workdayCol = def->fields[workdayAt];
        const QString workday = amount(workdayCol);
        const QString classes[kShiftClasses] = {
            QStringLiteral("%1 IN ('', 'A')").arg(worktype), QStringLiteral("%1 = 'B'").arg(worktype),
            QStringLiteral("%1 = 'C'").arg(worktype),        QStringLiteral("%1 = 'D'").arg(worktype),
            QStringLiteral("%1 = 'E'").arg(worktype),
            QStringLiteral("%1 NOT IN ('', 'A', 'B', 'C', 'D', 'E')").arg(worktype)};
        for (int k = 0; byShiftClass && k < kShiftClasses; ++k) {
            const QString name = QStringLiteral("c%1").arg(k);
            select << QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS %3").arg(classes[k], workday, name);
            sumColumn(name, server ? workdayCol.decimals : 0);
        }

        const QString tradedate = Database::quote(QStringLiteral("tradedate"));
        QString deptFilter;
        QVariantList params{dateText(from), dateText(to), notNull(fromEmployee), notNull(toEmployee)};
        if (!slipDept.trimmed().isEmpty()) {
            // Only lines whose slip is of the department; a line without a slip drops out.
            deptFilter = QStringLiteral(" AND %1 IN (SELECT %1 FROM %2 WHERE %3 = ?)")
                             .arg(Database::quote(QStringLiteral("tradeno")), Database::quote(QStringLiteral("WKDAY")),
                                  Database::quote(QStringLiteral("deptno")));
            params << slipDept.trimmed();
        }
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 <= ? AND %4%6 GROUP BY %5")
                                .arg(select.join(QStringLiteral(", ")), Database::quote(def->name), tradedate,
                                     employeeRange(db, salesCol, fromEmployee, toEmployee), salesno, deptFilter);
        const std::optional<db::Cursor> rows = db.query(sql, params, columns);
        if (!rows) {
            fail(error, db.lastError());
            return std::nullopt;
        }
        const int fieldCount = int(s.m_fields.size());
        for (int r = 0; r < rows->rowCount(); ++r) {
            const db::Cursor::Row &row = rows->rows()[rows->rowIndex(r)];
            DayLineSums::Employee e;
            e.salesno = row.values[0].toString();
            if (only && !only->contains(e.salesno))
                continue;
            e.sums.reserve(fieldCount);
            for (int i = 0; i < fieldCount; ++i)
                e.sums.push_back(value(row.values[1 + i], decimals[i]));
            for (int k = 0; byShiftClass && k < kShiftClasses; ++k)
                e.workdayByClass[k] = value(row.values[1 + fieldCount + k], workdayCol.decimals);
            s.m_employees.push_back(std::move(e));
        }
        // In the order of employee numbers, sorted here rather than by the server's sort key.
        std::vector<std::pair<QByteArray, int>> keys;
        keys.reserve(s.m_employees.size());
        for (int i = 0; i < int(s.m_employees.size()); ++i)
            keys.emplace_back(db::big5Bytes(s.m_employees[i].salesno), i);
        std::sort(keys.begin(), keys.end());
        std::vector<DayLineSums::Employee> sorted;
        sorted.reserve(keys.size());
        for (const auto &[key, i] : keys) {
            s.m_index.insert(s.m_employees[i].salesno, int(sorted.size()));
            sorted.push_back(std::move(s.m_employees[i]));
        }
        s.m_employees = std::move(sorted);
        return s;
    }
};

std::optional<DayLineSums> DayLineSums::read(Database &db, const QString &fromEmployee, const QString &toEmployee,
                                             const QDate &from, const QDate &to, QString *error,
                                             const QStringList &fields, bool byShiftClass)
{
    return DayLineSumsReader::read(db, fromEmployee, toEmployee, from, to, nullptr, error, fields, byShiftClass);
}

std::optional<DayLineSums> DayLineSums::read(Database &db, const QStringList &employees, const QDate &from,
                                             const QDate &to, QString *error, const QStringList &fields,
                                             bool byShiftClass)
{
    if (employees.isEmpty()) {
        const QSet<QString> none;
        return DayLineSumsReader::read(db, {}, {}, from, to, &none, error, fields, byShiftClass);
    }
    auto big5Less = [](const QString &a, const QString &b) { return db::big5Bytes(a) < db::big5Bytes(b); };
    const auto [lo, hi] = std::minmax_element(employees.begin(), employees.end(), big5Less);
    const QSet<QString> only(employees.begin(), employees.end());
    return DayLineSumsReader::read(db, *lo, *hi, from, to, &only, error, fields, byShiftClass);
}

std::optional<DayLineSums> DayLineSums::readOfSlipDepartment(Database &db, const QString &fromEmployee,
                                                             const QString &toEmployee, const QDate &from,
                                                             const QDate &to, const QString &dept, QString *error,
                                                             const QStringList &fields)
{
    return DayLineSumsReader::read(db, fromEmployee, toEmployee, from, to, nullptr, error, fields, false, dept);
}

const DayLineSums::Employee *DayLineSums::find(QStringView salesno) const
{
    const auto it = m_index.constFind(salesno.toString());
    return it == m_index.constEnd() ? nullptr : &m_employees[*it];
}

std::optional<Decimal> monthWorkingDays(Database &db, QStringView pmonth, QString *error)
{
    std::optional<db::Cursor> c =
        db.selectTable(u"HOLIDAY", u"holidayn", {{QStringLiteral("hmonth"), QStringLiteral("="), pmonth.left(6).toString()}});
    if (!c) {
        if (error)
            *error = QStringLiteral("HOLIDAY: ") + db.lastError();
        return std::nullopt;
    }
    return c->rowCount() ? c->value(u"hwkday").value<Decimal>() : Decimal();
}

} // namespace qevra::attendance
