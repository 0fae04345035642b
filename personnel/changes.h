#pragma once
// Personnel change orders (SALESMV) and leaving records (SALEFT): each save
// writes the document and the employee's own SALES fields in one
// transaction.
//
//   DocNumbering n = changeOrderNumbering();            // getmark(385/384)
//   QVariantMap order;                                  // SALESMV fields
//   order["salesno"] = "E001";
//   fillOrderFromEmployee(db, order);                   // "before" = "after"
//   DocSave r = saveChangeOrder(db, order, 0, n);       // 0: a new order
//   if (r.ok) ... r.tradeno, r.recno ...
//
// A failed save shows its message and leaves the caller's record as it was
// (the clerk's edits stay); a serial number taken for it stays used.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qevra::db {
class Database;
}

namespace qevra::personnel {

struct DocNumbering {
    bool serial = true; // numbers from the counter at save; else typed
    QString prefix;     // one character
};

// SALESMV: getmark(385,1) "0" serial, getmark(384,1) the prefix.
DocNumbering changeOrderNumbering();
// SALEFT: getmark(389,1) "0" serial, getmark(388,1) the prefix.
DocNumbering leavingNumbering();

// The number a new document is shown (nothing taken); empty on failure.
QString previewChangeOrderNumber(db::Database &db, const DocNumbering &n);
QString previewLeavingNumber(db::Database &db, const DocNumbering &n);

struct DocSave {
    bool ok = false;
    QString tradeno;
    qint64 recno = 0;
    bool employeeWritten = false;
};

// Copies the employee's name and six current values into the order's
// "before" and "after" fields, the department name into odtname/ndtname and
// the kind name into okindname. False when no employee has order["salesno"].
bool fillOrderFromEmployee(db::Database &db, QVariantMap &order);

// Saves a change order (recno 0: adding). The employee's deptno, posin,
// worktype (first character), eposin, jobno, kindno and datadate take the
// order's values; an edited order writes them only when it is the
// employee's latest order (by creation date, then number). Messages:
// "S存檔不成功,請重存!" on a failed write; a typed number blank or held by
// another order is refused.
DocSave saveChangeOrder(db::Database &db, const QVariantMap &order, qint64 recno, const DocNumbering &n);

// Saves a leaving record (recno 0: adding). leftype 2 writes npaytype,
// npbdate, npedate and datadate; any other type (1, or 0 never chosen) is a
// leaving and writes leftdate and datadate. The employee's remark gains
// "/reason/remark" once, when the record is created. Refused: a leave without
// pay ending before it starts, a blank or taken typed number.
DocSave saveLeaving(db::Database &db, const QVariantMap &record, qint64 recno, const DocNumbering &n);

} // namespace qevra::personnel
