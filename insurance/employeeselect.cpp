#include "insurance/employeeselect.h"

#include <algorithm>

namespace qevra::insurance {

QString rangeCondition(const db::Database &db, const QString &qualifier, const QList<TextRange> &ranges,
                       QVariantList *params)
{
    auto ascii = [](const QString &s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; }); };
    const bool pg = db.backend() == db::Backend::Postgres;
    QStringList conds;
    for (const TextRange &r : ranges) {
        const QString from = r.from.trimmed(), to = r.to.trimmed();
        db::Column col;
        col.name = r.field;
        col.type = db::FieldType::Character;
        const QString field = (qualifier.isEmpty() ? QString() : qualifier + u'.') + db::Database::quote(r.field);
        QString lhs, param = QStringLiteral("?");
        if (ascii(from) && ascii(to)) {
            lhs = field + (pg ? QStringLiteral(" COLLATE \"C\"") : QStringLiteral(" COLLATE BINARY"));
        } else {
            lhs = db.orderExpression(col, field);
            if (pg)
                param = QStringLiteral("qevra_big5(CAST(? AS TEXT))");
        }
        if (!from.isEmpty()) {
            conds << lhs + QStringLiteral(" >= ") + param;
            *params << from;
        }
        if (!to.isEmpty()) {
            conds << lhs + QStringLiteral(" <= ") + param;
            *params << to;
        }
    }
    return conds.isEmpty() ? QStringLiteral("1=1") : conds.join(QStringLiteral(" AND "));
}

} // namespace qevra::insurance
