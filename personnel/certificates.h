#pragma once
// Certificates of employment (pwkdoc) and of leaving (pleftdoc) without
// windows: the employees to certify, one row each with the department's
// name, and the named values each certificate's run hands its layout (the
// dates in Taiwan-era parts).
//
//   Certificates c = employmentCertificates(db, u"E001"_s, u"E999"_s, remark, today, boss);
//   if (!c.message.isEmpty()) msgbox(c.message); else for each row k: print rpwkdoc over c.rows.row(k) with c.values[k]
#include "output/rows.h"

#include <QDate>
#include <QStringList>
#include <QVariantHash>

namespace qevra::db {
class Database;
}

namespace qevra::personnel::certificates {

struct Certificates {
    output::RowList rows;           // every SALES field, then deptname
    QList<QVariantHash> values;     // one set per row
    QString layout;
    QString message;                // shown instead of printing
    QString error;
};

// A date as Taiwan-era year (four digits), month and day; 0000, 00, 00 when empty.
QStringList eraParts(const QDate &d);

// The employees of the range who have not left (a leaving date in the future counts as left).
Certificates employmentCertificates(db::Database &db, const QString &from, const QString &to, const QString &remark, const QDate &today,
                                    const QString &bossName);
// The one employee; refused, naming the employee, when there is no leaving date.
Certificates leavingCertificate(db::Database &db, const QString &salesno, const QString &remark, const QDate &today, const QString &bossName);

const QString &employmentRemark();
const QString &leavingRemark();

} // namespace qevra::personnel::certificates
