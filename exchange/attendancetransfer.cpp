/*
 * Copies attendance documents from another data folder in two steps. selectAttendance reads the
 * source tables and gathers headers and lines in memory, writing nothing; commitAttendance checks
 * them against the local documents, deletes what they replace and inserts them. Headers and lines
 * are tied together only by their trimmed document number, so a caller may drop headers between
 * the steps and their lines are then left out at the commit. Both steps need the same selection,
 * because its dates also decide which local lines are deleted.
 */
#include "exchange/attendancetransfer.h"

#include "database/multirow.h"
#include "database/placeholders.h"
#include "runtime/cp950.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qevra::exchange {

using db::Database;

namespace {

// Both ends are included and an invalid bound is open; an invalid date is never within the range.
bool within(const QDate &d, const QDate &from, const QDate &to)
{
    return d.isValid() && (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
}

QVariantMap rowMap(const db::Cursor &c, const db::Cursor::Row &r)
{
    QVariantMap m;
    // Names are put in lower case so that columns can be matched by name whatever case either side
    // uses.
    for (int i = 0; i < c.columns().size(); ++i)
        m.insert(c.columns()[i].name.toLower(), r.values.value(i));
    return m;
}

// No value means the table could not be read; an invalid date means it has no valid date.
std::optional<QDate> latest(Database &db, const QString &table, const QString &field)
{
    auto c = db.selectTable(table);
    if (!c)
        return std::nullopt;
    QDate top;
    const int at = c->columnIndex(field);
    for (const db::Cursor::Row &r : c->rows())
        if (const QDate d = r.values.value(at).toDate(); d.isValid() && (!top.isValid() || d > top))
            top = d;
    return top;
}

// Limits the parameters of one DELETE: 450 numbers go in batches of 200, 200 and 50.
constexpr int kChunk = 200;

} // namespace

QString attendanceOverlap(Database &here, const AttendanceTransferSelection &selection)
{
    const auto top = selection.byAttendanceDate ? latest(here, QStringLiteral("WKDITEM"), QStringLiteral("tradedate"))
                                                : latest(here, QStringLiteral("WKDAY"), QStringLiteral("datadate"));
    // Only the start of the range counts. If the latest date here is the 15th, a range from the
    // 15th warns and one from the 16th does not. A table that cannot be read, or an open start,
    // gives no warning.
    if (!top || !top->isValid() || !selection.from.isValid() || selection.from > *top)
        return {};
    return selection.byAttendanceDate ? QStringLiteral("s有重覆[出勤日期]傳輸") : QStringLiteral("s有重覆[建檔日期]傳輸");
}

std::optional<AttendanceTransferWork> selectAttendance(db::DataFolderReader &source, Database &here,
                                                       const AttendanceTransferSelection &selection, QString *error)
{
    // Each read runs only if the one before it worked, so the error tells of the first failure.
    // The text is taken from the local database only when the source left none.
    auto days = source.read(QStringLiteral("WKDAY"), error);
    auto items = days ? source.read(QStringLiteral("WKDITEM"), error) : std::nullopt;
    auto sales = items ? here.selectTable(u"SALES") : std::nullopt;
    if (!days || !items || !sales) {
        if (error && error->isEmpty())
            *error = here.lastError();
        return std::nullopt;
    }
    QHash<QString, QString> names;
    // Padding is cut from the keys here and again at the lookup, or numbers stored with different
    // padding would not meet.
    for (const db::Cursor::Row &r : sales->rows())
        names.insert(cp950::trimRight(r.values.value(sales->columnIndex(u"salesno")).toString()),
                     cp950::trimRight(r.values.value(sales->columnIndex(u"salesname")).toString()));

    AttendanceTransferWork work;
    const int lNo = items->columnIndex(u"tradeno");
    const int lDate = items->columnIndex(selection.byAttendanceDate ? u"tradedate" : u"datadate");
    QHash<QString, QDate> chosenDate;   // document -> a chosen line's date
    for (const db::Cursor::Row &r : items->rows()) {
        const QDate d = r.values.value(lDate).toDate();
        if (!within(d, selection.from, selection.to))
            continue;
        // Lines are chosen by their own date in either mode, not by their header's. A line whose
        // header is not chosen still gets in here and is dropped by commitAttendance.
        work.lines.push_back(rowMap(*items, r));
        const QString no = cp950::trimRight(r.values.value(lNo).toString());
        // The first chosen line in table order gives the document its date; later lines do not
        // change it.
        if (!chosenDate.contains(no))
            chosenDate.insert(no, items->columnIndex(u"tradedate") >= 0
                                      ? r.values.value(items->columnIndex(u"tradedate")).toDate()
                                      : QDate());
    }
    const int hNo = days->columnIndex(u"tradeno"), hCreated = days->columnIndex(u"datadate"),
              hEmp = days->columnIndex(u"salesno");
    QSet<QString> taken;
    for (const db::Cursor::Row &r : days->rows()) {
        const QString no = cp950::trimRight(r.values.value(hNo).toString());
        // By attendance date, one line in the range is enough to bring in the header; by creation
        // date, the header's own date decides.
        const bool chosen = selection.byAttendanceDate
                                ? chosenDate.contains(no)
                                : within(r.values.value(hCreated).toDate(), selection.from, selection.to);
        // When the source repeats a number, its first header wins.
        if (!chosen || taken.contains(no))
            continue;
        taken.insert(no);
        AttendanceDoc doc;
        doc.values = rowMap(*days, r);
        doc.salesname = names.value(cp950::trimRight(r.values.value(hEmp).toString()));
        if (selection.byAttendanceDate)
            doc.tradedate = chosenDate.value(no);
        work.headers.push_back(std::move(doc));
    }
    auto byNumber = [](const QVariantMap &a, const QVariantMap &b) {
        return cp950::compare(a.value(QStringLiteral("tradeno")).toString(), b.value(QStringLiteral("tradeno")).toString()) < 0;
    };
    // The stable sorts keep the source order among the lines of one document.
    std::stable_sort(work.headers.begin(), work.headers.end(),
                     [&](const AttendanceDoc &a, const AttendanceDoc &b) { return byNumber(a.values, b.values); });
    std::stable_sort(work.lines.begin(), work.lines.end(), byNumber);
    return work;
}

AttendanceTransferResult commitAttendance(Database &here, const AttendanceTransferWork &work,
                                          const AttendanceTransferSelection &selection)
{
    AttendanceTransferResult result;
    const auto dayDef = here.tableDef(u"WKDAY");
    const auto itemDef = here.tableDef(u"WKDITEM");
    // Read before the transaction begins, so a failure here has nothing to roll back.
    auto local = here.query(QStringLiteral("SELECT tradeno, salesno FROM %1").arg(Database::quote(QStringLiteral("WKDAY"))));
    if (!dayDef || !itemDef || !local) {
        result.message = QStringLiteral("S資料傳輸不成功,請重新傳輸!");
        return result;
    }
    QHash<QString, QString> owner;
    for (const db::Cursor::Row &r : local->rows())
        owner.insert(cp950::trimRight(r.values.value(0).toString()), cp950::trimRight(r.values.value(1).toString()));

    // The headers kept: a number, and not another employee's here.
    QStringList numbers;
    QSet<QString> kept;
    std::vector<QVariantMap> headers;
    for (const AttendanceDoc &d : work.headers) {
        const QString no = cp950::trimRight(d.values.value(QStringLiteral("tradeno")).toString()).trimmed();
        if (no.isEmpty())
            continue;
        const QString emp = cp950::trimRight(d.values.value(QStringLiteral("salesno")).toString());
        // A number unknown here, or one used here by the same employee, passes. If it belongs to
        // A01 here and the source has it for B02, it is refused and the local document stays
        // untouched.
        if (const auto o = owner.constFind(no); o != owner.constEnd() && *o != emp) {
            if (!result.refused.contains(no))
                result.refused << no;
            continue;
        }
        if (kept.contains(no))
            continue;
        kept.insert(no);
        numbers << no;
        headers.push_back(d.values);
    }
    std::vector<QVariantMap> lines;
    // Leaves out the lines of refused, unnumbered or dropped headers, which would otherwise be
    // stored without their document.
    for (const QVariantMap &l : work.lines)
        if (kept.contains(cp950::trimRight(l.value(QStringLiteral("tradeno")).toString()).trimmed()))
            lines.push_back(l);

    // Rows carried column by column by name: the columns both sides have.
    auto carry = [](const db::TableDef &def, const std::vector<QVariantMap> &rows, QStringList *fields) {
        std::vector<QVariantList> out;
        if (rows.empty())
            return out;
        // The first row decides the columns for all rows. That works because rowMap gives every
        // row of a table the same keys. Without rows the list stays empty, and the inserts below
        // are skipped.
        for (const auto &f : def.fields)
            if (rows.front().contains(f.name.toLower()))
                *fields << f.name;
        for (const QVariantMap &r : rows) {
            QVariantList v;
            for (const QString &f : std::as_const(*fields))
                v << r.value(f.toLower());
            out.push_back(std::move(v));
        }
        return out;
    };
    QStringList dayFields, itemFields;
    const auto dayRows = carry(*dayDef, headers, &dayFields);
    const auto itemRows = carry(*itemDef, lines, &itemFields);

    // From here each step runs only while ok holds, so the first failure skips the rest and ends
    // in the rollback.
    bool ok = here.transaction();
    for (qsizetype i = 0; ok && i < numbers.size(); i += kChunk) {
        const QStringList part = numbers.mid(i, kChunk);
        const QString marks = db::placeholders(part.size());
        QVariantList params;
        for (const QString &n : part)
            params << n;
        // Deleting must come before the inserts, or it would remove the new rows as well. This
        // statement uses params before the two dates are added for the lines.
        ok = here.exec(QStringLiteral("DELETE FROM %1 WHERE tradeno IN (%2)").arg(Database::quote(QStringLiteral("WKDAY")), marks),
                       params);
        QString lineSql = QStringLiteral("DELETE FROM %1 WHERE tradeno IN (%2)").arg(Database::quote(QStringLiteral("WKDITEM")), marks);
        // Local lines outside the range stay and belong to the new header from then on.
        if (ok && selection.byAttendanceDate) {
            // Dates are stored as their yyyyMMdd text.
            lineSql += QStringLiteral(" AND tradedate >= ? AND tradedate <= ?");
            // Text in this form sorts in date order, so it can be compared directly; an open end
            // becomes 99999999, above any real date.
            params << (selection.from.isValid() ? selection.from.toString(QStringLiteral("yyyyMMdd")) : QString())
                   << (selection.to.isValid() ? selection.to.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("99999999"));
        }
        ok = ok && here.exec(lineSql, params);
    }
    ok = ok && (dayRows.empty() || db::insertRows(here, u"WKDAY", dayFields, dayRows));
    ok = ok && (itemRows.empty() || db::insertRows(here, u"WKDITEM", itemFields, itemRows));
    if (ok && here.commit()) {
        result.ok = true;
        result.headers = int(dayRows.size());
        result.lines = int(itemRows.size());
        result.message = QStringLiteral("S資料傳輸成功");
        if (!result.refused.isEmpty())
            result.message += QStringLiteral("\n下列單號在本系統已用於其他員工,未傳輸:") + result.refused.join(u", ");
        return result;
    }
    // The check is needed because transaction() itself may have failed, leaving nothing to roll
    // back.
    if (here.inTransaction())
        here.rollback();
    result.message = QStringLiteral("S資料傳輸不成功,請重新傳輸!");
    return result;
}

} // namespace qevra::exchange
