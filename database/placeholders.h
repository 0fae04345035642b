#pragma once
// The bound-value marks of an IN list or a row of values: "?,?,?".
//
//   db.exec(u"DELETE FROM \"PAY\" WHERE tradeno IN (" + db::placeholders(numbers.size()) + u')', params);
#include <QString>
#include <QStringList>

namespace qevra::db {

inline QString placeholders(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(u','); }

} // namespace qevra::db
