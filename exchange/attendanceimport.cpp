#include "exchange/attendanceimport.h"

#include "attendance/counters.h"
#include "attendance/spooledrows.h"
#include "database/bulkupdate.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/multirow.h"
#include "database/rowreader.h"
#include "database/rowwriter.h"
#include "output/files/csv.h"
#include "output/files/fixedwidth.h"
#include "output/files/lines.h"
#include "output/files/values.h"
#include "output/files/xls.h"
#include "payroll/readfields.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace qevra::exchange {

using db::Database;

namespace {

constexpr int kTextFields = 4;   // tradedate, salesno, salesname, worktype

// Bounds of a file from outside: a CSV line of more values than a worksheet
// has columns, a value longer than any field needs or a line longer than
// those make is refused, naming its line; values past the 37th are ignored.
constexpr int kAttendanceMaxValues = 256;
constexpr int kAttendanceMaxValueLength = 256;
constexpr qsizetype kAttendanceMaxLineBytes = 64 * 1024;

// Day-line fields with their SALES counter and its sign (empty: none).
struct Counter {
    const char *line, *header, *sales;
    int sign;
};
constexpr Counter kCounters[] = {
    {"workday", "twkday", "workday", 1}, {"dayoff", "tdyoff", "", 0},       {"ot1h", "tot1h", "ot1h", 1},
    {"ot2h", "tot2h", "ot2h", 1},        {"ot3h", "tot3h", "ot3h", 1},      {"ot4h", "tot4h", "ot4h", 1},
    {"latert", "tlatert", "latert", 1},  {"earlyt", "tearlyt", "earlyt", 1}, {"sday", "tsday", "sday", 1},
    {"eday", "teday", "eday", 1},        {"dday", "tdday", "dday", 1},      {"hday", "thday", "hday", 1},
    {"fday", "tfday", "fday", 1},        {"spday", "tspday", "spday", -1},  {"maday", "tmaday", "maday", 1},
    {"pday", "tpday", "pday", 1},        {"dother1", "tdother1", "dother1", 1}, {"dother2", "tdother2", "dother2", 1},
};

const files::RecordLayout &txtLayout()
{
    static const files::RecordLayout layout = [] {
        QList<files::FixedField> f{files::fw::date8(QStringLiteral("tradedate"), 1),
                                   files::fw::text(QStringLiteral("salesno"), 10, 9),
                                   files::fw::text(QStringLiteral("salesname"), 10, 19),
                                   files::fw::text(QStringLiteral("worktype"), 10, 29)};
        const QStringList &names = attendanceLayoutFields();
        for (int i = kTextFields; i < names.size(); ++i)
            f << files::fw::point(names[i], 13, 3, ' ', 39 + 13 * (i - kTextFields)).signedInBlanks();
        return files::RecordLayout(QStringLiteral("wkdayin"), 467, f);
    }();
    return layout;
}

} // namespace

const QStringList &attendanceLayoutFields()
{
    static const QStringList f = [] {
        QStringList l = QStringLiteral("tradedate salesno salesname worktype workday dayoff ot1h ot2h ot3h ot4h latert "
                                       "earlyt sday eday dday hday fday spday maday pday dother1 dother2")
                            .split(u' ');
        for (int k = 1; k <= 15; ++k)
            l << QStringLiteral("pnote%1").arg(k);
        return l;
    }();
    return f;
}

AttendanceLoad loadAttendanceFile(const QString &path, AttendanceFileKind kind, const db::TableDef &wkditem,
                                  const QString &folder, int maxRecords)
{
    AttendanceLoad out;
    out.problems.setLimit(kImportShownProblems);
    const QString upper = path.toUpper();
    const QString ext = kind == AttendanceFileKind::Txt ? QStringLiteral(".TXT")
                        : kind == AttendanceFileKind::Csv ? QStringLiteral(".CSV")
                                                          : QStringLiteral(".XLS");
    if (!upper.contains(ext)) {
        out.message = QStringLiteral("S所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入");
        return out;
    }
    const QString file = QDir::fromNativeSeparators(path.trimmed());
    const QStringList &names = attendanceLayoutFields();
    out.rows = std::make_unique<AttendanceRows>(wkditem, folder);
    AttendanceRows &rows = *out.rows;
    // The spool's column of each of the layout's fields (-1: not kept).
    QList<int> columnOf;
    for (const QString &name : names)
        columnOf << rows.columnIndex(name);
    // The file refused: no row, no problem, the reason.
    auto refuse = [&](files::Reason why) {   // a copy: the rows it may come from go
        out = AttendanceLoad();
        out.message = QStringLiteral("W") + why.chinese;
        return false;
    };
    // Each record (its 37 raw values by column) a row, or refused with its
    // problems, as it is read; false once the file is refused.
    int record = 0, held = 0;
    auto blankOf = [&](auto &&raw) {
        for (int c = 0; c < names.size(); ++c)
            if (!files::valueText(raw(c)).trimmed().isEmpty())
                return false;
        return true;
    };
    QVariantList values(rows.columns().size());
    auto take = [&](auto &&raw, bool unread, bool blank) {
        ++record;
        if (blank && !unread)
            return true;
        if (++held > maxRecords)
            return refuse({QStringLiteral("檔案超過 %1 筆出勤資料,請分批匯入").arg(maxRecords),
                           QStringLiteral("the file holds more than %1 attendance records; import it in parts").arg(maxRecords)});
        bool refused = unread;
        for (int c = 0; c < names.size() && !refused; ++c) {
            const int k = columnOf[c];
            if (k < 0)
                continue;
            const QString &name = names[c];
            const db::Column &col = rows.columns().at(k);
            const QVariant v = raw(c);
            if (c == 0) {
                bool ok = true;
                const QDate d = files::valueDate(v, &ok);
                if (!ok) {
                    out.problems.add(record, name, files::valueText(v), {QStringLiteral("不是日期"), QStringLiteral("not a date")});
                    refused = true;
                }
                values[k] = d;
            } else if (c < kTextFields) {
                const QString text = cp950::trimRight(files::valueText(v));
                if (cp950::byteLength(text) > col.width) {
                    out.problems.add(record, name, text, {QStringLiteral("超過%1個字元").arg(col.width),
                                                          QStringLiteral("longer than %1 bytes").arg(col.width)});
                    refused = true;
                }
                values[k] = text;
            } else {
                bool ok = true;
                const Decimal n = files::valueNumber(v, &ok).round(col.decimals);
                if (!ok || !n.fitsNumeric(col.width, col.decimals)) {
                    out.problems.add(record, name, files::valueText(v),
                                     {ok ? QStringLiteral("數值超過欄位寬度") : QStringLiteral("不是數字"),
                                      ok ? QStringLiteral("too wide for its field") : QStringLiteral("not a number")});
                    refused = true;
                }
                values[k] = QVariant::fromValue(n);
            }
        }
        return refused || rows.append(values) || refuse(rows.error());
    };
    files::Reason error;
    if (kind == AttendanceFileKind::Txt) {
        files::FixedWidthReader in(txtLayout());
        if (!in.open(file, &error)) {
            refuse(error);
            return out;
        }
        files::FixedRow row;
        auto problems = [&] { return out.problems.size() + out.problems.dropped(); };
        for (int before = problems(); in.next(&row, &out.problems); before = problems()) {
            auto raw = [&](int c) { return row.values.value(c); };
            if (!take(raw, problems() != before, blankOf(raw)))
                return out;
        }
        if (in.failed()) {
            refuse(files::unreadable(file));
            return out;
        }
    } else if (kind == AttendanceFileKind::Csv) {
        files::CsvReadOptions options;
        options.keepValues = int(names.size());
        options.maxValues = kAttendanceMaxValues;
        options.maxValueLength = kAttendanceMaxValueLength;
        options.maxLineBytes = kAttendanceMaxLineBytes;
        files::CsvReader in(options);
        if (!in.open(file, &error)) {
            refuse(error);
            return out;
        }
        while (in.next()) {
            if (!in.over().isEmpty()) {
                ++record;
                out.problems.add(files::overProblem(in.line(), in.over()));
                continue;
            }
            const QStringList &v = in.values();
            const bool blank = std::all_of(v.begin(), v.end(), [](const QString &t) { return QStringView(t).trimmed().isEmpty(); });
            if (!take([&](int c) { return QVariant(v.value(c)); }, false, blank))
                return out;
        }
        if (in.unclosed())
            out.problems.add(files::unclosedProblem(in.lastLine()));
        if (in.failed()) {
            refuse(files::unreadable(file));
            return out;
        }
    } else {
        files::XlsSheet sheet;
        if (!files::readXlsFile(file, &sheet, &error)) {
            refuse(error);
            return out;
        }
        for (int i = 0; i < sheet.rowCount(); ++i) {
            // A first row of the field names (the sample's) is not a record.
            if (sheet.rows[i].number == 0 && sheet.cell(i, 0).text.trimmed().compare(names[0], Qt::CaseInsensitive) == 0)
                continue;
            auto cell = [&](int c) {
                const files::XlsCell &x = sheet.cell(i, c);
                return c == 0 && x.type != files::XlsCell::Type::Date ? QVariant(x.text) : x.value();
            };
            if (!take(cell, false, blankOf(cell)))
                return out;
        }
    }
    if (!rows.flush()) {
        refuse(rows.error());
        return out;
    }
    out.ok = true;
    return out;
}

QString writeAttendanceSample(const QString &folder, AttendanceFileKind kind, const QDate &today, QString *error)
{
    const QStringList &names = attendanceLayoutFields();
    QVariantList values{today, QStringLiteral("E01"), QStringLiteral("王先生"), QStringLiteral("晚班")};
    const int numbers[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    for (int n : numbers)
        values << QVariant::fromValue(Decimal(n));
    for (int k = 1; k <= 15; ++k)
        values << QVariant::fromValue(Decimal((k % 3) + 1));
    const QString dir = QDir::fromNativeSeparators(folder);
    files::ProblemList problems;
    files::Reason why;
    QString path;
    bool ok = false;
    if (kind == AttendanceFileKind::Txt) {
        path = QDir(dir).filePath(QStringLiteral("wkditem.txt"));
        files::FixedRecord rec;
        for (int i = 0; i < names.size(); ++i)
            rec.values.insert(names[i], values[i]);
        files::WriteResult w;
        ok = files::writeFixedWidth(path, files::FixedFile{txtLayout(), {}, {}, false}, {}, {rec}, &w);
        problems = w.problems;
        why = w.error;
    } else if (kind == AttendanceFileKind::Csv) {
        path = QDir(dir).filePath(QStringLiteral("wkditem.csv"));
        ok = files::writeCsvFile(path, names, {values}, {}, &problems, &why);
    } else {
        path = QDir(dir).filePath(QStringLiteral("wkditem.xls"));
        ok = files::writeExcel2File(path, names, {values}, &problems, &why);
    }
    if (!ok) {
        if (error)
            *error = !why.isEmpty() ? why.chinese : problems.text(false);
        return {};
    }
    return path;
}

namespace {

QString employeeOf(const QVariant &salesno) { return cp950::trimRight(salesno.toString()).trimmed(); }

// An employee's code as a sort key: its CP950 form padded to the field's
// width (the codes' order, cp950::compare's), then the code itself, so that
// two codes of one CP950 form stay apart.
QByteArray employeeKey(const QString &no, int width)
{
    QByteArray key = cp950::encode(cp950::padRight(no, width));
    const qsizetype at = key.size();
    const qsizetype units = std::min<qsizetype>(no.size(), 2 * width);   // a character of the width takes two at most
    key.resize(at + 4 * width, '\0');
    qToBigEndian<char16_t>(no.utf16(), units, key.data() + at);
    return key;
}

// A day as a key after the employee's: in date order, the empty date first.
void appendDay(QByteArray &key, const QDate &d)
{
    const quint64 biased = d.isValid() ? quint64(d.toJulianDay()) ^ (quint64(1) << 63) : 0;
    char day[8];
    qToBigEndian<quint64>(biased, day);
    key.append(day, 8);
}

void appendRow(QByteArray &key, qint64 row)
{
    char at[8];
    qToBigEndian<quint64>(quint64(row), at);
    key.append(at, 8);
}

// Rows sorted in memory a run at a time: a run of this many keys of about
// sixty bytes with one number takes a megabyte or two.
constexpr size_t kSortRun = 8192;

// The rows left out: the first kImportShownProblems in the rows' order, by
// their row and whether for a blank employee, the rest counted.
class LeftOut {
public:
    void add(int row, bool blank)
    {
        ++m_count;
        m_first.push_back({row, blank});
        std::push_heap(m_first.begin(), m_first.end());
        if (m_first.size() > size_t(kImportShownProblems)) {
            std::pop_heap(m_first.begin(), m_first.end());
            m_first.pop_back();
        }
    }
    int count() const { return m_count; }
    // The lines, in the rows' order; false when a row cannot be read.
    bool lines(const AttendanceRows &rows, QStringList *out) const
    {
        std::vector<std::pair<int, bool>> first = m_first;
        std::sort(first.begin(), first.end());
        const int no = rows.columnIndex(u"salesno"), date = rows.columnIndex(u"tradedate");
        QVariantList values;
        for (const auto &[row, blank] : first) {
            if (blank) {
                *out << QStringLiteral("第 %1 筆: 員工代號空白").arg(row + 1);
                continue;
            }
            if (!rows.read(row, &values))
                return false;
            *out << QStringLiteral("第 %1 筆 %2 %3: 已有出勤資料")
                        .arg(row + 1)
                        .arg(employeeOf(values.value(no)), values.value(date).toDate().toString(QStringLiteral("yyyy/MM/dd")));
        }
        return true;
    }

private:
    std::vector<std::pair<int, bool>> m_first;   // a heap, the last row on top
    int m_count = 0;
};

QList<db::Column> rowColumn()
{
    db::Column c;
    c.name = QStringLiteral("row");
    c.type = db::FieldType::Integer;
    return {c};
}

} // namespace

QStringList AttendanceImportResult::numbers() const
{
    QStringList out;
    if (!firstNumber.isEmpty())
        out << firstNumber;
    for (int i = 0; moreNumbers && i < moreNumbers->count; ++i)
        out << moreNumbers->at(i);
    return out;
}

AttendanceImportResult saveAttendance(Database &db, const AttendanceRows &rows, const QDate &today, const QString &letter)
{
    AttendanceImportResult result;
    if (rows.count() == 0) {
        result.message = QStringLiteral("S 沒有資料可匯入");
        return result;
    }
    auto fail = [&](const QString &message) {
        if (db.inTransaction())
            db.rollback();
        result.firstNumber.clear();
        result.moreNumbers.reset();
        result.message = message;
        return result;
    };
    const QString unsaved = QStringLiteral("S 匯入失敗，請重新匯入。(000)");
    // Nothing written yet: the reason a spool of the rows or of their order failed.
    auto spoolFailed = [&](const QString &why) { return fail(unsaved + u'\n' + why); };
    const auto itemDef = db.tableDef(u"WKDITEM");
    const auto salesDef = db.tableDef(u"SALES");
    const int noAt = rows.columnIndex(u"salesno"), dateAt = rows.columnIndex(u"tradedate");
    if (!itemDef || !salesDef || noAt < 0 || dateAt < 0)
        return fail(unsaved);
    const int width = rows.columns().at(noAt).width;

    // The imported rows by employee and day, each day's rows in their order:
    // a day on file comes before them (flag 0), so that it leaves them all
    // out, and an imported row leaves out those of its day after it. The
    // rows' span of days is found on the way.
    attendance::SpooledSort byDay(rowColumn(), kSortRun);
    LeftOut left;
    QDate earliest, latest;
    bool everyLine = false;
    {
        QVariantList values;
        for (int i = 0; i < rows.count(); ++i) {
            if (!rows.read(i, &values))
                return spoolFailed(rows.error().chinese);
            const QString no = employeeOf(values.value(noAt));
            if (no.isEmpty()) {
                left.add(i, true);
                continue;
            }
            const QDate d = values.value(dateAt).toDate();
            if (!d.isValid())
                everyLine = true;
            else {
                earliest = earliest.isValid() ? std::min(earliest, d) : d;
                latest = latest.isValid() ? std::max(latest, d) : d;
            }
            QByteArray key = employeeKey(no, width);
            appendDay(key, d);
            key.append('\1');
            byDay.append(std::move(key), {i});
        }
    }

    // The days on file read and the rows written under one hold: the
    // counters lock, which the slip save and other imports hold to their
    // commit, and one transaction. Two stations importing the same days
    // cannot both pass the check.
    const attendance::CountersLock counters(db);
    if (!db.transaction())
        return fail(unsaved);
    // The days on file among the imported ones: the lines of the imported
    // dates' span (every line when a date is not one).
    {
        QString sql = QStringLiteral("SELECT salesno, tradedate FROM %1").arg(Database::quote(QStringLiteral("WKDITEM")));
        QVariantList params;
        if (!everyLine && earliest.isValid()) {
            sql += QStringLiteral(" WHERE tradedate >= ? AND tradedate <= ?");
            params << earliest.toString(QStringLiteral("yyyyMMdd")) << latest.toString(QStringLiteral("yyyyMMdd"));
        }
        db::RowReader lines(db, sql, params,
                            {itemDef->fields.at(itemDef->indexOf(u"salesno")), itemDef->fields.at(itemDef->indexOf(u"tradedate"))});
        while (lines.next()) {
            const QString no = cp950::trimRight(lines.text(0));
            if (no.isEmpty() || cp950::byteLength(no) > width)
                continue;   // no imported row has such a code
            QByteArray key = employeeKey(no, width);
            appendDay(key, lines.date(1));
            key.append('\0');
            byDay.append(std::move(key), {-1});
        }
        if (!lines.ok())
            return fail(unsaved);
    }

    // The rows kept, by employee and then in their order; the documents
    // they make counted.
    const qsizetype codeBytes = employeeKey(QString(), width).size();
    attendance::SpooledSort kept(rowColumn(), kSortRun);
    int docCount = 0;
    {
        QByteArray lastDay, lastCode;
        const bool sorted = byDay.finishKeyed([&](const QByteArray &key, QList<QVariant> &&row) {
            const QByteArrayView day = QByteArrayView(key).first(codeBytes + 8);
            const bool taken = !lastDay.isEmpty() && day == lastDay;
            lastDay = day.toByteArray();
            const qint64 i = row.value(0).toLongLong();
            if (i < 0)
                return true;
            if (taken) {
                left.add(int(i), false);
                return true;
            }
            QByteArray code = key.first(codeBytes);
            if (code != lastCode)
                ++docCount;
            lastCode = code;
            appendRow(code, i);
            kept.append(std::move(code), {i});
            return true;
        });
        if (!sorted)
            return spoolFailed(byDay.error());
    }
    result.leftOutMore = std::max(0, left.count() - kImportShownProblems);
    if (!left.lines(rows, &result.leftOut))
        return spoolFailed(rows.error().chinese);
    QString listed = result.leftOut.isEmpty() ? QString() : u'\n' + result.leftOut.join(u'\n');
    if (result.leftOutMore > 0)
        listed += QStringLiteral("\n...另有 %1 項").arg(result.leftOutMore);
    if (docCount == 0)
        return fail(QStringLiteral("S 沒有新資料可匯入") + listed);

    // The numbers, one an employee, stored in the counter as they are drawn:
    // the first past the highest in use, the rest in one draw after it.
    const auto first = db::getbotnoFloor(db, u"SEQNO", u"wkdayseqno", letter, u"1", u"WKDAY", u"tradeno");
    if (!first)
        return fail(unsaved);
    result.firstNumber = *first;
    if (docCount > 1) {
        result.moreNumbers = db::takeNumberBlock(db, u"SEQNO", u"wkdayseqno", first->left(1), docCount - 1);
        if (!result.moreNumbers || result.moreNumbers->count != docCount - 1)
            return fail(unsaved);
    }

    QStringList itemFields;
    for (const db::Column &c : rows.columns())
        itemFields << c.name;
    itemFields << QStringLiteral("tradeno") << QStringLiteral("datadate");
    QStringList dayFields{QStringLiteral("tradeno"), QStringLiteral("salesno"), QStringLiteral("datadate")};
    for (const Counter &c : kCounters)
        dayFields << QString::fromLatin1(c.header);
    for (int k = 1; k <= 15; ++k)
        dayFields << QStringLiteral("tpnote%1").arg(k);
    // The counters moved (spday down, spdayt up by the special leave taken).
    QStringList salesFields;
    for (const Counter &c : kCounters)
        if (*c.sales) {
            salesFields << QString::fromLatin1(c.sales);
            if (c.sign < 0)
                salesFields << QStringLiteral("spdayt");
        }
    // An employee's counters only when the code can be one of SALES; they
    // go in chunks of whole statements as the employees are written.
    const int salesWidth = salesDef->fields.at(salesDef->indexOf(u"salesno")).width;
    const int perStatement = db::rowsPerStatement(db.backend(), int(salesFields.size()) + 1);
    const size_t chunk = size_t(perStatement) * size_t(std::max(1, 1000 / perStatement));

    // Each employee's slip and lines written as they are made.
    auto columnsOf = [&](QStringView table, const QStringList &fields) {
        return payroll::readfields::columnsOf(db, table, fields).value_or(QList<db::Column>{});
    };
    db::RowWriter dayWriter(db, QStringLiteral("WKDAY"), columnsOf(u"WKDAY", dayFields), false);
    db::RowWriter itemWriter(db, QStringLiteral("WKDITEM"), columnsOf(u"WKDITEM", itemFields), false);
    std::vector<db::KeyAmounts> salesChanges;
    salesChanges.reserve(chunk);
    // The summed line fields: the counters' in their order, then the notes.
    QList<int> summed;
    for (const Counter &c : kCounters)
        summed << rows.columnIndex(QString::fromLatin1(c.line));
    for (int p = 1; p <= 15; ++p)
        summed << rows.columnIndex(QStringLiteral("pnote%1").arg(p));
    int k = 0;
    bool itemOk = itemWriter.ok(), dayOk = dayWriter.ok(), salesOk = true, read = true;
    // The document of the employee whose rows were written last.
    QByteArray docCode;
    QString no;
    std::vector<Decimal> sum(size_t(summed.size()));
    auto endDocument = [&] {
        dayWriter.value(k == 1 ? *first : result.moreNumbers->at(k - 2));
        dayWriter.value(no);
        dayWriter.value(today);
        for (const Decimal &total : sum)
            dayWriter.number(total);
        dayOk = dayOk && dayWriter.endRow();
        if (cp950::byteLength(no) <= salesWidth) {
            db::KeyAmounts s{no, {}};
            for (size_t c = 0; c < std::size(kCounters); ++c)
                if (*kCounters[c].sales) {
                    const Decimal &taken = sum[c];
                    s.amounts.push_back(kCounters[c].sign < 0 ? -taken : taken);
                    if (kCounters[c].sign < 0)
                        s.amounts.push_back(taken);
                }
            salesChanges.push_back(std::move(s));
            if (salesChanges.size() == chunk && dayOk && itemOk) {
                salesOk = db::addByKey(db, u"SALES", u"salesno", salesFields, salesChanges);
                salesChanges.clear();
            }
        }
        return dayOk && itemOk && salesOk;
    };
    QVariantList values;
    const bool written = kept.finishKeyed([&](const QByteArray &key, QList<QVariant> &&row) {
        const QByteArrayView code = QByteArrayView(key).first(codeBytes);
        if (code != docCode) {
            if (k > 0 && !endDocument())
                return false;
            docCode = code.toByteArray();
            ++k;
            std::fill(sum.begin(), sum.end(), Decimal());
            no.clear();
        }
        if (!rows.read(int(row.value(0).toLongLong()), &values))
            return read = false;
        if (no.isEmpty())
            no = employeeOf(values.value(noAt));
        const QString number = k == 1 ? *first : result.moreNumbers->at(k - 2);
        for (const QVariant &v : std::as_const(values))
            itemWriter.value(v);
        itemWriter.value(number);
        itemWriter.value(today);
        itemOk = itemOk && itemWriter.endRow();
        for (qsizetype f = 0; f < summed.size(); ++f)
            sum[size_t(f)] += Decimal::fromVariant(values.value(summed[f]));
        return itemOk;
    }) && endDocument();
    if (!read)
        return spoolFailed(rows.error().chinese);
    if (!written && dayOk && itemOk && salesOk)
        return spoolFailed(kept.error());
    if (!salesOk)   // the rows so far written, the counters refused
        return fail(QStringLiteral("S 匯入失敗，請重新匯入。(110)"));

    // The lock, held to the commit as every writer of the counters holds it,
    // also means a rebuild on another station counts this import or comes
    // after it.
    dayOk = dayOk && dayWriter.finish();
    itemOk = itemOk && dayOk && itemWriter.finish();
    // The counters added to in the statements, on the stored values.
    salesOk = itemOk && db::addByKey(db, u"SALES", u"salesno", salesFields, salesChanges);
    if (salesOk && db.commit()) {
        result.ok = true;
        result.message = QStringLiteral("S 資料已成功匯入。") + listed;
        return result;
    }
    auto flag = [](bool written) { return written ? QStringLiteral("1") : QStringLiteral("0"); };
    return fail(QStringLiteral("S 匯入失敗，請重新匯入。(%1%2%3)").arg(flag(dayOk), flag(itemOk), flag(salesOk)));
}

} // namespace qevra::exchange
