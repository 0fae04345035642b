#pragma once
// The rows a statement reads, as the exchange tests compare them: each row's
// values trimmed and joined by "/", numbers in their shortest form (30000,
// 1.5).
#include "database/database.h"
#include "runtime/decimal.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qevra::exchange::test {

inline QStringList storedRows(db::Database &db, const char *sql)
{
    QStringList out;
    auto c = db.query(QString::fromLatin1(sql));
    EXPECT_TRUE(c) << db.lastError().toStdString();
    if (!c)
        return out;
    for (c->first(); !c->eof(); c->skip()) {
        QStringList cells;
        for (int i = 0; i < c->fieldCount(); ++i) {
            const QVariant v = c->value(i);
            QString t = v.toString().trimmed();
            if (v.userType() == qMetaTypeId<Decimal>() || v.userType() == QMetaType::Double) {
                t = Decimal::fromVariant(v).toString();
                if (t.contains(u'.')) {
                    while (t.endsWith(u'0'))
                        t.chop(1);
                    if (t.endsWith(u'.'))
                        t.chop(1);
                }
            }
            cells << t;
        }
        out << cells.join(u'/');
    }
    return out;
}

} // namespace qevra::exchange::test
