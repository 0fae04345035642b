/*
 * Adds amounts to numeric fields of the rows found by key, many keys to a statement. Names and
 * types are checked against the catalogue first, then entries are merged to one per key, and only
 * then is a transaction opened if the caller has none. The merged keys are sent in chunks, and the
 * first failure ends the loop and rolls back a transaction opened here.
 */
#include "database/bulkupdate.h"

#include "database/database.h"
#include "database/multirow.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qevra::db {

bool addByKey(Database &db, QStringView table, QStringView keyField, const QStringList &fields,
              const std::vector<KeyAmounts> &entries, qint64 *changed)
{
    // Cleared before any check, so every failing return leaves the count at 0.
    if (changed)
        *changed = 0;
    const auto def = db.tableDef(table);
    if (!def) {
        db.setError(QStringLiteral("unknown table %1").arg(table));
        return false;
    }
    const int keyAt = def->indexOf(keyField);
    if (keyAt < 0) {
        db.setError(QStringLiteral("table %1 has no field %2").arg(def->name, keyField));
        return false;
    }
    const Column &key = def->fields[keyAt];
    QList<Column> cols;
    for (const QString &f : fields) {
        const int i = def->indexOf(f);
        if (i < 0 || def->fields[i].type != FieldType::Numeric) {
            db.setError(i < 0 ? QStringLiteral("table %1 has no field %2").arg(def->name, f)
                              : QStringLiteral("%1.%2 is not numeric").arg(def->name, f));
            return false;
        }
        cols << def->fields[i];
    }
    // One entry a key as the store compares it, the amounts of a key given twice summed.
    QStringList keys;
    // Parallel to keys: sums[r] holds the amounts of keys[r], and the hash maps a key's bound text
    // to that r.
    std::vector<std::vector<Decimal>> sums;
    QHash<QString, size_t> at;
    for (const KeyAmounts &e : entries) {
        if (e.amounts.size() != size_t(cols.size())) {
            db.setError(QStringLiteral("%1: %2 amounts for %3 fields").arg(def->name).arg(e.amounts.size()).arg(cols.size()));
            return false;
        }
        // Merging has to use the key as it will be bound, not as given. If two VALUES rows matched
        // the same stored row, UPDATE ... FROM would apply just one of them and lose the other
        // amount.
        QVariant bound;
        db.bindValue(key, normalizeValue(key, e.key), &bound);
        const QString k = bound.toString();
        const auto found = at.constFind(k);
        if (found == at.constEnd()) {
            at.insert(k, sums.size());
            keys << k;
            sums.push_back(e.amounts);
            continue;
        }
        // A key given with 5 and later with 3 ends up as one entry of 8.
        std::vector<Decimal> &s = sums[*found];
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = s[i] + e.amounts[i];
    }
    // Checked after merging, so an amount that came in invalid and a sum that became invalid are
    // both caught before anything is written.
    for (size_t r = 0; r < sums.size(); ++r)
        if (std::any_of(sums[r].begin(), sums[r].end(), [](const Decimal &d) { return !d.isValid(); })) {
            db.setError(QStringLiteral("%1: number overflowed for %2").arg(def->name, keys[qsizetype(r)]));
            return false;
        }
    // Nothing to add counts as success, without opening a transaction.
    if (keys.isEmpty() || cols.isEmpty())
        return true;

    const Backend b = db.backend();
    const QString t = Database::quote(def->name);
    QStringList sets, marks{typedMark(key, b)};
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QString f = Database::quote(cols[i].name);
        // The columns of a VALUES list are named column1, column2 and so on. The key takes
        // column1, so field 0 reads v.column2 and field 1 reads v.column3. The table prefix makes
        // the other operand the stored value.
        const QString sum = QStringLiteral("COALESCE(%1.%2, 0) + v.column%3").arg(t, f).arg(i + 2);
        // PostgreSQL rounds to the column's scale on assignment and refuses
        // what does not fit; SQLite keeps binary numbers and any size, so its
        // result is rounded and checked against the field here.
        sets << f + QStringLiteral(" = ")
                    + (b == Backend::Postgres ? sum
                                              : QStringLiteral("qevra_fits(ROUND(%1, %2), %3, %2, '%4.%5')")
                                                    .arg(sum)
                                                    .arg(cols[i].decimals)
                                                    .arg(cols[i].width)
                                                    .arg(def->name, cols[i].name));
        // Amounts are bound as text; the cast makes them numbers before the addition.
        marks << QStringLiteral("CAST(? AS NUMERIC)");
    }
    const QString one = u'(' + marks.join(u',') + u')';
    // The key also in its index's order, so that each entry finds its rows by the index.
    const QString k = t + u'.' + Database::quote(key.name);
    const QString match = QStringLiteral("%1 = %2 AND %3 = v.column1")
                              .arg(db.orderExpression(key, k), db.orderExpression(key, QStringLiteral("v.column1")), k);
    auto statement = [&](qsizetype rows) {
        return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %4")
            .arg(t, sets.join(QStringLiteral(", ")), QStringList(rows, one).join(u','), match);
    };

    const bool own = !db.inTransaction();
    if (own && !db.transaction())
        return false;
    // As many values a statement as multi-row writes take: on SQLite larger
    // statements were slower here too (10,000 employees' counters: 146 ms at
    // 240 values a statement, 222 ms at 2,400, 510 ms at 8,000).
    const qsizetype per = rowsPerStatement(b, int(cols.size()) + 1);
    // Two statements are kept because the text depends on the row count. With 100 keys a statement
    // and 250 keys, full is prepared once and run twice, and last is prepared for the remaining
    // 50.
    QSqlQuery full(db.sql()), last(db.sql());
    full.setForwardOnly(true);
    last.setForwardOnly(true);
    qsizetype fullPrepared = 0, lastPrepared = 0;
    qint64 reached = 0;
    QString error;
    for (qsizetype start = 0; start < keys.size() && error.isEmpty(); start += per) {
        const qsizetype count = std::min(per, keys.size() - start);
        QSqlQuery &q = count == per ? full : last;
        qsizetype &prepared = count == per ? fullPrepared : lastPrepared;
        if (prepared != count) {
            if (!q.prepare(statement(count))) {
                error = def->name + QStringLiteral(": ") + q.lastError().text();
                break;
            }
            prepared = count;
        }
        // Values go in row by row, key first and then amounts in field order, the same order as
        // the marks in each group.
        int bound = 0;
        for (qsizetype r = start; r < start + count; ++r) {
            q.bindValue(bound++, keys[r]);
            for (const Decimal &d : sums[size_t(r)])
                q.bindValue(bound++, d.toString());
        }
        db.countStatement(q.lastQuery());
        if (!q.exec()) {
            error = def->name + QStringLiteral(": ") + q.lastError().text();
            break;
        }
        // Counts rows, not keys: a key held by three rows adds 3, an unknown key adds 0.
        reached += q.numRowsAffected();
    }
    if (!error.isEmpty()) {
        if (own)
            db.rollback();
        // Set after the rollback, so the statement's own message is the one recorded last.
        db.setError(error);
        return false;
    }
    if (own && !db.commit())
        return false;
    // Reported only once the commit has succeeded, or once all statements have run inside the
    // caller's transaction.
    if (changed)
        *changed = reached;
    return true;
}

} // namespace qevra::db
