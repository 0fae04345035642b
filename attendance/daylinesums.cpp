#include "attendance/daylinesums.h"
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

// An empty text binds as '', never as NULL.
QString notNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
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
                                           QString *error)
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
        auto sumColumn = [&](const QString &name) {
            db::Column c;
            c.name = name;
            c.type = db::FieldType::Numeric;
            c.width = 20;
            columns << c;
        };
        for (const db::Column &c : def->fields) {
            if (c.type != db::FieldType::Numeric)
                continue;
            const QString name = QStringLiteral("s%1").arg(s.m_fields.size());
            select << QStringLiteral("SUM(CAST(ROUND(%1) AS BIGINT)) AS %2")
                          .arg(scaled(Database::quote(c.name), c.decimals), name);
            sumColumn(name);
            s.m_fields << c.name;
            decimals.push_back(c.decimals);
        }
        const db::Column &workdayCol = def->fields[workdayAt];
        const QString workday = QStringLiteral("CAST(ROUND(%1) AS BIGINT)")
                                    .arg(scaled(Database::quote(workdayCol.name), workdayCol.decimals));
        const QString classes[kShiftClasses] = {
            QStringLiteral("%1 IN ('', 'A')").arg(worktype), QStringLiteral("%1 = 'B'").arg(worktype),
            QStringLiteral("%1 = 'C'").arg(worktype),        QStringLiteral("%1 = 'D'").arg(worktype),
            QStringLiteral("%1 = 'E'").arg(worktype),
            QStringLiteral("%1 NOT IN ('', 'A', 'B', 'C', 'D', 'E')").arg(worktype)};
        for (int k = 0; k < kShiftClasses; ++k) {
            const QString name = QStringLiteral("c%1").arg(k);
            select << QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS %3").arg(classes[k], workday, name);
            sumColumn(name);
        }

        const QString key = db.orderExpression(salesCol, salesno);
        const QString param = db.backend() == db::Backend::Postgres ? QStringLiteral("qevra_big5(CAST(? AS TEXT))")
                                                                    : QStringLiteral("?");
        const QString tradedate = Database::quote(QStringLiteral("tradedate"));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 <= ? AND %4 >= %5 AND %4 <= %5 "
                                           "GROUP BY %6 ORDER BY %4")
                                .arg(select.join(QStringLiteral(", ")), Database::quote(def->name), tradedate, key,
                                     param, salesno);
        const std::optional<db::Cursor> rows =
            db.query(sql, {dateText(from), dateText(to), notNull(fromEmployee), notNull(toEmployee)}, columns);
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
                e.sums.push_back(Decimal::fromUnits(row.values[1 + i].value<Decimal>().units(), decimals[i]));
            for (int k = 0; k < kShiftClasses; ++k)
                e.workdayByClass[k] = Decimal::fromUnits(row.values[1 + fieldCount + k].value<Decimal>().units(),
                                                         workdayCol.decimals);
            s.m_index.insert(e.salesno, int(s.m_employees.size()));
            s.m_employees.push_back(std::move(e));
        }
        return s;
    }
};

std::optional<DayLineSums> DayLineSums::read(Database &db, const QString &fromEmployee, const QString &toEmployee,
                                             const QDate &from, const QDate &to, QString *error)
{
    return DayLineSumsReader::read(db, fromEmployee, toEmployee, from, to, nullptr, error);
}

std::optional<DayLineSums> DayLineSums::read(Database &db, const QStringList &employees, const QDate &from,
                                             const QDate &to, QString *error)
{
    if (employees.isEmpty()) {
        const QSet<QString> none;
        return DayLineSumsReader::read(db, {}, {}, from, to, &none, error);
    }
    auto big5Less = [](const QString &a, const QString &b) { return db::big5Bytes(a) < db::big5Bytes(b); };
    const auto [lo, hi] = std::minmax_element(employees.begin(), employees.end(), big5Less);
    const QSet<QString> only(employees.begin(), employees.end());
    return DayLineSumsReader::read(db, *lo, *hi, from, to, &only, error);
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
