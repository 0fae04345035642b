#include "insurance/employeeselect.h"

namespace qevra::insurance {

QString rangeCondition(const db::Database &db, const QString &qualifier, const QList<TextRange> &ranges,
                       QVariantList *params)
{
    QStringList conds;
    for (const TextRange &r : ranges)
        db.addCodeRange((qualifier.isEmpty() ? QString() : qualifier + u'.') + db::Database::quote(r.field), r.from,
                        r.to, &conds, params);
    return conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
}

} // namespace qevra::insurance
