/*
 * Turns a column map into typed field descriptions taken from the SALES table, then reads a text,
 * CSV or spreadsheet file through them into SALES. The three readers feed one routine, which
 * converts a record's values, checks them and merges them into a list of pending rows held in
 * memory. The database is written only after the whole file has been read, in one transaction, so
 * a file that fails to read part way changes nothing. A record that does not fit is counted and
 * listed while the rest go on.
 */
#include "exchange/columnmap.h"

#include "database/catalogue.h"
#include "database/multirow.h"
#include "output/files/csv.h"
#include "output/files/fixedwidth.h"
#include "output/files/lines.h"
#include "output/files/problems.h"
#include "output/files/values.h"
#include "output/files/xls.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QHash>

namespace qevra::exchange {

namespace {

// Looks a field up without regard to case or outer blanks, and takes type and length from the
// table's own description. The entry keeps the table's spelling of the name, which later serves as
// key and column name. No value means the field cannot be mapped, and setName then returns false.
std::optional<MapEntry> salesField(const QString &name)
{
    const db::TableSpec *sales = db::findTable(u"SALES");
    const QString upper = name.trimmed().toUpper();
    for (const db::FieldSpec &f : sales->fields) {
        if (QString::fromLatin1(f.name).toUpper() != upper)
            continue;
        // The verification code is kept sealed; a file's text never goes there.
        if (upper == u"PASSWORD")
            return std::nullopt;
        MapEntry e;
        e.name = QString::fromLatin1(f.name);
        switch (f.type) {
        case db::FieldType::Memo: e.type = QStringLiteral("C"); e.length = 254; e.memo = true; break;
        case db::FieldType::Numeric: e.type = QStringLiteral("N"); e.length = f.width; e.decimals = f.decimals; break;
        case db::FieldType::Date: e.type = QStringLiteral("D"); e.length = 8; break;
        case db::FieldType::Logical: e.type = QStringLiteral("L"); e.length = 1; break;
        case db::FieldType::Integer: e.type = QStringLiteral("N"); e.length = 10; break;
        case db::FieldType::General: return std::nullopt;   // a picture has no column form
        default: e.type = QStringLiteral("C"); e.length = f.width; break;
        }
        return e;
    }
    return std::nullopt;
}

const files::Reason kTooLong{QStringLiteral("文字超過欄位長度"), QStringLiteral("the text is longer than the field")};
const files::Reason kTooWide{QStringLiteral("數字超過欄位寬度"), QStringLiteral("the number is too wide for the field")};
const files::Reason kNotNumber{QStringLiteral("不是數字"), QStringLiteral("not a number")};
const files::Reason kNotDate{QStringLiteral("不是日期"), QStringLiteral("not a date")};
const files::Reason kBlankNo{QStringLiteral("員工代號空白"), QStringLiteral("the employee number is blank")};

// A value of the file for its entry; false with the reason when it does not fit.
bool convert(const MapEntry &e, const QVariant &raw, QVariant *out, files::Reason *why)
{
    const QString text = raw.userType() == qMetaTypeId<QString>() ? raw.toString() : files::valueText(raw);
    if (e.type == u"C") {
        // Only trailing blanks go; leading ones are part of the value. The length is measured in
        // code page 950 bytes, where a Chinese character takes two: five of them fill a field of
        // 10, a sixth is refused.
        const QString t = cp950::trimRight(text);
        if (!cp950::canEncode(t)) {
            *why = files::unencodableReason(t);
            return false;
        }
        if (cp950::byteLength(t) > e.length) {
            *why = kTooLong;
            return false;
        }
        *out = t;
        return true;
    }
    if (e.type == u"N") {
        bool ok = true;
        const Decimal d = files::valueNumber(raw, &ok);
        if (!ok) {
            *why = kNotNumber;
            return false;
        }
        // Rounding comes before the width check, so surplus decimals do not refuse a number. With
        // length 6 and 2 decimals, 123.456 becomes 123.46, six characters with the point, and
        // fits; 1234.567 becomes 1234.57 and is too wide. A minus sign takes one place as well.
        const Decimal r = d.round(e.decimals);
        const int width = r.toString().remove(u'-').size() + (r.isNegative() ? 1 : 0);
        if (width > e.length || !r.isValid()) {
            *why = kTooWide;
            return false;
        }
        *out = QVariant::fromValue(r);
        return true;
    }
    if (e.type == u"D") {
        bool ok = true;
        // A value that already is a date is taken as it stands, with ok still true; anything else
        // is parsed from its text.
        const QDate d = raw.userType() == QMetaType::QDate ? raw.toDate() : files::valueDate(text.trimmed(), &ok);
        if (!ok) {
            *why = kNotDate;
            return false;
        }
        *out = d;
        return true;
    }
    // Logical fields never refuse a record: T or Y in either case is true, any other text, blank
    // included, is false.
    const QString t = text.trimmed().toUpper();
    *out = t == u"T" || t == u"Y";
    return true;
}

} // namespace

// Relies on SALES having a salesno field. The import looks the employee number up under that name,
// so setName refuses to touch entry 1.
ColumnMap::ColumnMap() { m_entries[0] = *salesField(QStringLiteral("salesno")); }

// A name already used by another entry is accepted here; importByMap checks for duplicates before
// it opens the file.
bool ColumnMap::setName(int n, const QString &name)
{
    if (n < 2 || n > kEntries)
        return false;
    if (name.trimmed().isEmpty()) {
        m_entries[size_t(n - 1)] = MapEntry{};
        return true;
    }
    const std::optional<MapEntry> e = salesField(name);
    if (!e)
        return false;
    m_entries[size_t(n - 1)] = *e;
    return true;
}

// Blank entries are closed up, so position in the list, not entry number, gives the file column:
// with entries 1, 2 and 5 named, entry 5 reads the third column.
QList<MapEntry> ColumnMap::columns() const
{
    QList<MapEntry> out;
    for (const MapEntry &e : m_entries)
        if (!e.name.isEmpty())
            out << e;
    return out;
}

QString ColumnMap::duplicate() const
{
    QStringList seen;
    for (const MapEntry &e : m_entries) {
        if (e.name.isEmpty())
            continue;
        if (seen.contains(e.name, Qt::CaseInsensitive))
            return e.name;
        seen << e.name;
    }
    return {};
}

MapImportResult importByMap(db::Database &db, const MapImport &x)
{
    MapImportResult result;
    if (x.kind == MapFileKind::None) {
        result.message = QStringLiteral("S須選擇標準型態");
        return result;
    }
    const QString upper = x.path.toUpper();
    const QString ext = x.kind == MapFileKind::Txt ? QStringLiteral(".TXT")
                        : x.kind == MapFileKind::Csv ? QStringLiteral(".CSV")
                                                     : QStringLiteral(".XLS");
    if (!upper.contains(ext)) {
        result.message = QStringLiteral("S所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入");
        return result;
    }
    // A record's values are keyed by field name, so of two columns with one name the later would
    // silently overwrite the earlier.
    if (const QString twice = x.map.duplicate(); !twice.isEmpty()) {
        result.message = QStringLiteral("S 欄位建立已有重複，請檢查") + twice;
        return result;
    }
    const QList<MapEntry> columns = x.map.columns();

    // SALES's employees, read once.
    QHash<QString, qint64> stored;
    {
        auto c = db.query(QStringLiteral("SELECT salesno, _recno FROM \"SALES\""));
        if (!c) {
            result.message = QStringLiteral("S存檔不成功,請重存!");
            return result;
        }
        // The numbers are trimmed just as convert trims the file's, otherwise a padded stored
        // number would not match and the employee would be inserted again.
        for (c->first(); !c->eof(); c->skip())
            stored.insert(cp950::trimRight(c->value(0).toString()), c->recno() ? c->recno() : c->value(1).toLongLong());
    }

    // The records applied in file order as they are read: one pending row
    // an employee.
    files::ProblemList problems;
    problems.setLimit(kImportShownProblems);
    struct Pending {
        qint64 recno = 0;   // 0: new
        QVariantMap values;
    };
    // Maps an employee number to its index in pending; an index stays good when the vector grows.
    QHash<QString, int> pendingOf;
    std::vector<Pending> pending;
    bool tooMany = false;
    // Handles one record; raw(c) gives the value of column c. False means stop reading, which
    // happens only at the employee limit; a refused or skipped record still returns true.
    // Conversion ends at the first value that does not fit, so this routine lists at most one
    // problem a record.
    auto take = [&](auto &&raw, int line) {
        QVariantMap values;
        bool fits = true;
        for (qsizetype c = 0; c < columns.size() && fits; ++c) {
            const QVariant given = raw(int(c));
            QVariant v;
            files::Reason why;
            if (!convert(columns[c], given, &v, &why)) {
                problems.add(line, columns[c].name, given.toString(), why);
                fits = false;
            }
            values.insert(columns[c].name, v);
        }
        const QString number = values.value(QStringLiteral("salesno")).toString();
        if (fits && number.isEmpty()) {
            problems.add(line, QStringLiteral("salesno"), QString(), kBlankNo);
            fits = false;
        }
        if (!fits) {
            ++result.refused;
            return true;
        }
        const auto p = pendingOf.constFind(number);
        // An employee counts as existing when stored or met earlier in this file. With A01 stored
        // and the records A01, B02, B02, replacing gives one updated and one added, the second B02
        // overwriting the first; ignoring gives one added and two skipped.
        const bool exists = p != pendingOf.constEnd() || stored.contains(number);
        if (exists && !x.replace) {
            ++result.skipped;
            return true;
        }
        if (p != pendingOf.constEnd()) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                pending[size_t(*p)].values.insert(it.key(), it.value());
            return true;
        }
        if (pending.size() >= size_t(kImportMaxEmployees)) {
            tooMany = true;
            return false;
        }
        pendingOf.insert(number, int(pending.size()));
        // value() gives 0 for a number not stored, which marks the row as new.
        pending.push_back({stored.value(number), values});
        return true;
    };
    files::Reason readError;
    bool readOk = true;
    const QString path = x.path.trimmed();
    if (x.kind == MapFileKind::Txt) {
        QList<files::FixedField> fields;
        int width = 0;
        // The record width is the sum of the mapped lengths, every field being read as text first:
        // salesno of 10 and salesname of 80 make a record of 90.
        for (const MapEntry &e : columns) {
            fields << files::fw::text(e.name, e.length);
            width += e.length;
        }
        const files::RecordLayout layout(QStringLiteral("salesimp"), width, fields);
        files::FixedWidthReader in(layout);
        if (!in.open(path, &readError)) {
            result.message = QStringLiteral("W") + readError.chinese;
            return result;
        }
        files::FixedRow r;
        while (in.next(&r, &problems) && take([&](int c) { return r.values.value(c); }, r.line)) {
        }
        readOk = !in.failed();
    } else if (x.kind == MapFileKind::Csv) {
        files::CsvReadOptions options;
        options.keepValues = int(columns.size());
        files::CsvReader in(options);
        if (!in.open(path, &readError)) {
            result.message = QStringLiteral("W") + readError.chinese;
            return result;
        }
        while (in.next()) {
            if (!in.over().isEmpty()) {
                problems.add(files::overProblem(in.line(), in.over()));
                ++result.refused;
                continue;
            }
            const QStringList &v = in.values();
            // value(c) gives an empty string past the end, so a short record reads as having blank
            // last columns.
            if (!take([&](int c) { return QVariant(v.value(c)); }, in.line()))
                break;
        }
        if (in.unclosed())
            problems.add(files::unclosedProblem(in.lastLine()));
        readOk = !in.failed();
    } else {
        files::XlsSheet sheet;
        if (!files::readXlsFile(path, &sheet, &readError)) {
            result.message = QStringLiteral("W") + readError.chinese;
            return result;
        }
        for (int r = 0; r < sheet.rowCount(); ++r) {
            // A first row naming the map's fields is a heading, not an employee.
            if (sheet.rows[r].number == 0
                && sheet.cell(r, 0).text.trimmed().compare(QLatin1String("salesno"), Qt::CaseInsensitive) == 0)
                continue;
            // Row numbers start at 0 in the sheet and at 1 in the problem list.
            if (!take([&](int c) { return sheet.cell(r, c).value(); }, sheet.rows[r].number + 1))
                break;
        }
    }
    // Nothing has been written yet, so leaving here needs no rollback; the counts are cleared
    // because no record took effect.
    if (tooMany) {
        result.refused = result.skipped = 0;
        result.message = tooManyEmployees();
        return result;
    }
    if (!readOk) {
        result.refused = result.skipped = 0;
        result.message = QStringLiteral("W") + files::unreadable(path).chinese;
        return result;
    }

    // Multi-row statements: replaced employees by row id, a run of the same
    // fields at a time, and the new ones as inserts.
    bool ok = db.transaction();
    std::vector<QVariantMap> added;
    QStringList fields;
    std::vector<db::RowUpdate> replaced;
    // Writes the collected run under the current field list, so it must be called before fields
    // changes. Once ok is false it only empties the run.
    auto flush = [&] {
        ok = ok && (replaced.empty() || db::updateRows(db, u"SALES", fields, replaced));
        if (ok)
            result.replaced += int(replaced.size());
        replaced.clear();
    };
    for (size_t i = 0; ok && i < pending.size(); ++i) {
        if (!pending[i].recno) {
            added.push_back(pending[i].values);
            continue;
        }
        QVariantMap v = pending[i].values;
        // The row is found by its record id, so the number itself is not rewritten. If salesno is
        // the only mapped field nothing is left to write, and the employee is just counted as
        // replaced.
        v.remove(QStringLiteral("salesno"));
        // keys() and values() of a QVariantMap both come in key order, which keeps each value in
        // line with its field name.
        if (v.keys() != fields)
            flush();
        fields = v.keys();
        if (v.isEmpty())
            ++result.replaced;
        else
            replaced.push_back({pending[i].recno, v.values()});
    }
    flush();
    ok = ok && db::insertRows(db, u"SALES", added);
    if (ok)
        result.added += int(added.size());
    // Reached also when the transaction could not be started, hence the test before rolling back.
    if (!(ok && db.commit())) {
        if (db.inTransaction())
            db.rollback();
        result.added = result.replaced = 0;
        result.message = QStringLiteral("S存檔不成功,請重存!");
        return result;
    }
    // Success means the transaction was committed; refused records do not change it and are listed
    // below the counts.
    result.ok = true;
    result.message = QStringLiteral("S 更新完成\n新增 %1 筆,更新 %2 筆,略過 %3 筆,不匯入 %4 筆")
                         .arg(result.added).arg(result.replaced).arg(result.skipped).arg(result.refused);
    if (!problems.isEmpty())
        result.message += u'\n' + problems.text(false);
    return result;
}

} // namespace qevra::exchange
