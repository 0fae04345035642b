/*
 * Saves change orders and leaving records together with the employee's SALES row. saveChangeOrder
 * and saveLeaving each prepare the document and a callback that decides which employee fields to
 * write, and both hand them to saveDocument. That function settles the number, opens the
 * transaction, asks the callback, writes the document and then the employee, and commits. A row id
 * of 0 means a new document throughout, and an employee row of 0 means there is none to update.
 */
#include "personnel/changes.h"

#include "database/database.h"
#include "database/docno.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <optional>

namespace qevra::personnel {

namespace {

QString str(const QVariantMap &m, const char *key) { return m.value(QString::fromLatin1(key)).toString(); }

// The stored row id of the employee, 0 when none has the number.
std::optional<qint64> employeeRow(db::Database &db, const QString &salesno)
{
    // A blank number is answered without a query, as "no employee".
    if (salesno.trimmed().isEmpty())
        return qint64(0);
    // Among duplicate numbers the lowest row id wins. fillOrderFromEmployee picks its row the same
    // way, so values are read from and written to the same row.
    auto c = db.query(QStringLiteral("SELECT \"_recno\" FROM \"SALES\" WHERE \"salesno\" = ? ORDER BY \"_recno\" LIMIT 1"),
                      {salesno.trimmed()});
    // A failed query must stay distinct from 0: it stops the save, while 0 lets the document be
    // saved alone.
    if (!c)
        return std::nullopt;
    return c->rowCount() ? c->recno() : qint64(0);
}

void saveFailed() { msgbox(QStringLiteral("S存檔不成功,請重存!")); }

// A typed number: not blank and no other row of the table holds it.
bool typedNumberFree(db::Database &db, const QString &table, const QString &tradeno, qint64 recno, bool *failed)
{
    *failed = false;
    if (tradeno.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S序號不可空白"), QStringLiteral("SThe number cannot be blank"));
        return false;
    }
    // The row's own id is left out, so a document would not clash with itself. The one caller
    // checks new documents and passes 0.
    auto c = db.query(QStringLiteral("SELECT \"_recno\" FROM %1 WHERE \"tradeno\" = ? AND \"_recno\" <> ?")
                          .arg(db::Database::quote(table)),
                      {tradeno.trimmed(), recno});
    // Only this case sets `failed`. A blank or taken number has already shown its own message, so
    // the caller must not add a second one.
    if (!c) {
        *failed = true;
        return false;
    }
    if (c->rowCount()) {
        msgbox(QStringLiteral("S此編號已存在檔內"), QStringLiteral("SThis number already exists within the file"));
        return false;
    }
    return true;
}

QString preview(db::Database &db, const char *field, const DocNumbering &n)
{
    // The last argument "0" only looks at the counter, where saveDocument passes "1" to take the
    // number. Another save may come in between, so the number shown can differ from the one
    // finally given.
    return db::getbotno(db, u"SEQNO", QString::fromLatin1(field), n.prefix, u"0").value_or(QString());
}

// Writes the document row and then `employee` into SALES row `salesRow`
// (0: none) inside the open transaction. The number is decided already.
bool writeDocument(db::Database &db, const QString &table, QVariantMap doc, qint64 &recno)
{
    // `recno` is both input and output: 0 asks for an insert and receives the new row's id, and 0
    // coming back means the insert failed.
    if (recno == 0) {
        recno = db.insertRow(table, doc);
        return recno != 0;
    }
    // An edited document keeps its stored number. `doc` is a copy, so the caller still has the
    // number for its result.
    doc.remove(QStringLiteral("tradeno"));
    return db.updateRow(table, recno, doc);
}

// Number, transaction, document, employee fields; the failure message.
DocSave saveDocument(db::Database &db, const QString &table, const char *counter, QVariantMap doc, qint64 recno,
                     const DocNumbering &n, const std::function<std::optional<QVariantMap>(qint64 docRecno)> &employee)
{
    DocSave r;
    const bool adding = recno == 0;
    // A serial number is taken before the transaction: a failed save leaves
    // it used, on either back end.
    if (adding && n.serial) {
        const auto no = db::getbotno(db, u"SEQNO", QString::fromLatin1(counter), n.prefix, u"1");
        if (!no) {
            saveFailed();
            return r;
        }
        // Replaces whatever number the caller's map held, such as a previewed one.
        doc.insert(QStringLiteral("tradeno"), *no);
    }
    if (!db.transaction()) {
        saveFailed();
        return r;
    }
    bool ok = true;
    // A typed number is checked inside the transaction, which therefore has to be rolled back
    // before leaving.
    if (adding && !n.serial) {
        bool failed = false;
        if (!typedNumberFree(db, table, str(doc, "tradeno"), 0, &failed)) {
            db.rollback();
            if (failed)
                saveFailed();
            return r;
        }
    }
    const auto salesRow = employeeRow(db, str(doc, "salesno"));
    ok = salesRow.has_value();
    std::optional<QVariantMap> fields;
    // The callback runs before anything is written. No value from it means a failed read and stops
    // the save; an empty map means the document is saved and SALES is left alone.
    if (ok && *salesRow) {
        fields = employee(recno);
        ok = fields.has_value();
    }
    qint64 newRecno = recno;
    // The id goes into a copy, and the result receives it only after the commit.
    ok = ok && writeDocument(db, table, doc, newRecno);
    if (ok && *salesRow && !fields->isEmpty()) {
        ok = db.updateRow(u"SALES", *salesRow, *fields);
        r.employeeWritten = ok;
    }
    // A failed commit is treated like a failed write. employeeWritten may already be true at this
    // point, so it is reset along with the rollback.
    if (!ok || !db.commit()) {
        db.rollback();
        saveFailed();
        r.employeeWritten = false;
        return r;
    }
    r.ok = true;
    r.recno = newRecno;
    r.tradeno = str(doc, "tradeno").trimmed();
    return r;
}

} // namespace

// Only the mark "0" means serial; with another value the clerk types the number.
DocNumbering changeOrderNumbering() { return {getmark(385, 1) == u"0", getmark(384, 1)}; }
DocNumbering leavingNumbering() { return {getmark(389, 1) == u"0", getmark(388, 1)}; }

// The counter name must be the one saveChangeOrder passes, or the preview would show a different
// series.
QString previewChangeOrderNumber(db::Database &db, const DocNumbering &n) { return preview(db, "salmvseqno", n); }
QString previewLeavingNumber(db::Database &db, const DocNumbering &n) { return preview(db, "leftseqno", n); }

bool fillOrderFromEmployee(db::Database &db, QVariantMap &order)
{
    // The outer joins keep an employee whose department or kind has no row; the missing names come
    // back as empty text.
    auto c = db.query(QStringLiteral("SELECT s.\"salesname\", s.\"deptno\", s.\"posin\", s.\"worktype\", s.\"eposin\", "
                                     "s.\"jobno\", s.\"kindno\", COALESCE(d.\"deptname\", '') AS deptname, "
                                     "COALESCE(k.\"kindname\", '') AS kindname FROM \"SALES\" s "
                                     "LEFT JOIN \"DEPT\" d ON d.\"deptno\" = s.\"deptno\" "
                                     "LEFT JOIN \"KIND\" k ON k.\"kindno\" = s.\"kindno\" "
                                     "WHERE s.\"salesno\" = ? ORDER BY s.\"_recno\" LIMIT 1"),
                      {str(order, "salesno").trimmed()});
    // A failed query and an unknown employee both end here, with the order untouched.
    if (!c || !c->rowCount())
        return false;
    auto v = [&](const char *f) { return c->text(QString::fromLatin1(f)).trimmed(); };
    order.insert(QStringLiteral("salesname"), v("salesname"));
    const struct {
        const char *from, *before, *after;
    } pairs[] = {{"deptno", "odeptno", "ndeptno"}, {"posin", "opos", "npos"},   {"worktype", "owktype", "nwktype"},
                 {"eposin", "oepos", "nepos"},   {"jobno", "ojobno", "njobno"}, {"kindno", "okindno", "nkindno"}};
    // An employee in department D10 gets D10 in both odeptno and ndeptno, so saving the order
    // without changes writes back the same department. The shift code is cut to one character, as
    // it is when saving.
    for (const auto &p : pairs) {
        QString value = v(p.from);
        if (QLatin1String(p.from) == QLatin1String("worktype"))
            value = value.left(1);
        order.insert(QString::fromLatin1(p.before), value);
        order.insert(QString::fromLatin1(p.after), value);
    }
    order.insert(QStringLiteral("okindname"), v("kindname"));
    const QString dept = v("deptname");
    // Without a department number or name, both name fields of the order keep what they held.
    if (!v("deptno").isEmpty() && !dept.isEmpty()) {
        order.insert(QStringLiteral("odtname"), dept);
        order.insert(QStringLiteral("ndtname"), dept);
    }
    return true;
}

DocSave saveChangeOrder(db::Database &db, const QVariantMap &order, qint64 recno, const DocNumbering &n)
{
    QVariantMap doc = order;
    doc.insert(QStringLiteral("nwktype"), str(order, "nwktype").left(1));
    const QString salesno = str(order, "salesno").trimmed();
    const QDate date = order.value(QStringLiteral("tradedate")).toDate();
    auto employee = [&](qint64 docRecno) -> std::optional<QVariantMap> {
        QVariantMap f{{"deptno", str(order, "ndeptno")}, {"posin", str(order, "npos")},
                      {"worktype", str(order, "nwktype").left(1)}, {"eposin", str(order, "nepos")},
                      {"jobno", str(order, "njobno")},    {"kindno", str(order, "nkindno")},
                      {"datadate", date}};
        // A new order updates the employee without this check, whatever its date.
        if (docRecno == 0)
            return f;
        // An edited order writes the employee only when no later order of the
        // employee exists: an older one would put stale values back.
        auto c = db.query(QStringLiteral("SELECT \"tradedate\", \"tradeno\" FROM \"SALESMV\" WHERE \"salesno\" = ? "
                                         "AND \"_recno\" <> ?"),
                          {salesno, docRecno}, {});
        if (!c)
            return std::nullopt;
        // The key is the eight-digit date followed by the number, so the date decides first:
        // 20240305A0002 is later than 20240305A0001 and than 20240304A0009. One later order is
        // enough to leave SALES alone.
        const QString mine = QDate(date).toString(QStringLiteral("yyyyMMdd")) + str(order, "tradeno").trimmed();
        for (int i = 0; i < c->rowCount(); ++i) {
            c->goTo(i);
            const QString other = c->text(u"tradedate").trimmed() + c->text(u"tradeno").trimmed();
            if (other > mine)
                return QVariantMap{};
        }
        return f;
    };
    return saveDocument(db, QStringLiteral("SALESMV"), "salmvseqno", doc, recno, n, employee);
}

DocSave saveLeaving(db::Database &db, const QVariantMap &record, qint64 recno, const DocNumbering &n)
{
    // A type never chosen (0) is a leaving, as every reader of the record takes it.
    const int type = int(Decimal::fromVariant(record.value(QStringLiteral("leftype"))).toLongLong());
    const QDate from = record.value(QStringLiteral("tradedate")).toDate();
    const QDate to = record.value(QStringLiteral("backdate")).toDate();
    // Tested before saveDocument, so a refused record uses up no serial number. Equal dates pass,
    // and a missing date skips the test.
    if (type == 2 && from.isValid() && to.isValid() && to < from) {
        msgbox(QStringLiteral("S終止日期不可早於離職日期"), QStringLiteral("SThe end date cannot be before the start date"));
        return {};
    }
    const QString salesno = str(record, "salesno").trimmed();
    auto employee = [&](qint64 docRecno) -> std::optional<QVariantMap> {
        QVariantMap f{{"datadate", from}};
        if (type == 2) {
            f.insert(QStringLiteral("npaytype"), true);
            f.insert(QStringLiteral("npbdate"), from);
            f.insert(QStringLiteral("npedate"), to);
        } else {
            f.insert(QStringLiteral("leftdate"), from);
        }
        // Limited to new records, since each later edit would otherwise append the texts again.
        if (docRecno == 0) {
            const QString reason = str(record, "remark1").trimmed(), rem = str(record, "remark2").trimmed();
            if (!reason.isEmpty() || !rem.isEmpty()) {
                auto c = db.query(QStringLiteral("SELECT \"remark\" FROM \"SALES\" WHERE \"salesno\" = ? "
                                                 "ORDER BY \"_recno\" LIMIT 1"),
                                  {salesno});
                if (!c)
                    return std::nullopt;
                const QString old = c->rowCount() ? c->text(u"remark").trimmed() : QString();
                // Both slashes are written even when a part is empty: old text x with reason y and
                // no remark gives x/y/.
                f.insert(QStringLiteral("remark"), old + u'/' + reason + u'/' + rem);
            }
        }
        return f;
    };
    return saveDocument(db, QStringLiteral("SALEFT"), "leftseqno", record, recno, n, employee);
}

} // namespace qevra::personnel
