#include "exchange/attendanceimport.h"

#include "attendance/counters.h"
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
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <numeric>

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

QString dayKey(const QString &salesno, const QDate &d)
{
    return cp950::trimRight(salesno) + u'|' + d.toString(QStringLiteral("yyyyMMdd"));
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

AttendanceLoad loadAttendanceFile(const QString &path, AttendanceFileKind kind, const db::TableDef &wkditem)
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
    // The file refused: no row, no problem, the reason.
    auto refuse = [&](const files::Reason &why) {
        out = AttendanceLoad();
        out.message = QStringLiteral("W") + why.chinese;
        return out;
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
    auto take = [&](auto &&raw, bool unread, bool blank) {
        ++record;
        if (blank && !unread)
            return true;
        if (++held > kAttendanceMaxRecords) {
            refuse({QStringLiteral("檔案超過 %1 筆出勤資料,請分批匯入").arg(kAttendanceMaxRecords),
                    QStringLiteral("the file holds more than %1 attendance records; import it in parts").arg(kAttendanceMaxRecords)});
            return false;
        }
        QVariantMap row;
        bool refused = unread;
        for (int c = 0; c < names.size() && !refused; ++c) {
            const QString &name = names[c];
            if (name == u"salesname")
                continue;
            const int at = wkditem.indexOf(name);
            if (at < 0)
                continue;
            const db::Column &col = wkditem.fields.at(at);
            const QVariant v = raw(c);
            if (c == 0) {
                bool ok = true;
                const QDate d = files::valueDate(v, &ok);
                if (!ok) {
                    out.problems.add(record, name, files::valueText(v), {QStringLiteral("不是日期"), QStringLiteral("not a date")});
                    refused = true;
                }
                row.insert(name, d);
            } else if (c < kTextFields) {
                const QString text = cp950::trimRight(files::valueText(v));
                if (cp950::byteLength(text) > col.width) {
                    out.problems.add(record, name, text, {QStringLiteral("超過%1個字元").arg(col.width),
                                                          QStringLiteral("longer than %1 bytes").arg(col.width)});
                    refused = true;
                }
                row.insert(name, text);
            } else {
                bool ok = true;
                const Decimal n = files::valueNumber(v, &ok).round(col.decimals);
                if (!ok || !n.fitsNumeric(col.width, col.decimals)) {
                    out.problems.add(record, name, files::valueText(v),
                                     {ok ? QStringLiteral("數值超過欄位寬度") : QStringLiteral("不是數字"),
                                      ok ? QStringLiteral("too wide for its field") : QStringLiteral("not a number")});
                    refused = true;
                }
                row.insert(name, QVariant::fromValue(n));
            }
        }
        if (!refused)
            out.rows.push_back(std::move(row));
        return true;
    };
    files::Reason error;
    if (kind == AttendanceFileKind::Txt) {
        files::FixedWidthReader in(txtLayout());
        if (!in.open(file, &error))
            return refuse(error);
        files::FixedRow row;
        auto problems = [&] { return out.problems.size() + out.problems.dropped(); };
        for (int before = problems(); in.next(&row, &out.problems); before = problems()) {
            auto raw = [&](int c) { return row.values.value(c); };
            if (!take(raw, problems() != before, blankOf(raw)))
                return out;
        }
        if (in.failed())
            refuse(files::unreadable(file));
    } else if (kind == AttendanceFileKind::Csv) {
        files::CsvReadOptions options;
        options.keepValues = int(names.size());
        options.maxValues = kAttendanceMaxValues;
        options.maxValueLength = kAttendanceMaxValueLength;
        options.maxLineBytes = kAttendanceMaxLineBytes;
        files::CsvReader in(options);
        if (!in.open(file, &error))
            return refuse(error);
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
        if (in.failed())
            refuse(files::unreadable(file));
    } else {
        files::XlsSheet sheet;
        if (!files::readXlsFile(file, &sheet, &error))
            return refuse(error);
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
    out.ok = out.message.isEmpty();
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

QString employeeOf(const QVariantMap &row)
{
    return cp950::trimRight(row.value(QStringLiteral("salesno")).toString()).trimmed();
}

// The rows of an import employee by employee in code order, each one's rows
// in their order, nothing of a row copied. Rows come in runs in code order
// (a clock's file by employee, or day after day): the runs are merged as
// they are read. Rows in more runs than that are sorted once into an index.
class EmployeeGroups {
public:
    explicit EmployeeGroups(const std::vector<QVariantMap> &rows) : m_rows(rows)
    {
        QString last;
        m_runs.push_back(0);
        bool merged = true;
        for (size_t i = 0; i < rows.size(); ++i) {
            QString no = employeeOf(rows[i]);
            if (no.isEmpty()) {
                m_blank.push_back(i);
                continue;
            }
            if (merged && !last.isEmpty() && no != last && cp950::compare(last, no) >= 0) {
                merged = m_runs.size() < kMergedRuns;
                m_runs.push_back(i);
            }
            last = std::move(no);
        }
        m_runs.push_back(rows.size());
        if (!merged) {
            m_runs = {};
            sort();
        }
    }

    const std::vector<size_t> &blank() const { return m_blank; }

    // f(employee, its rows) for each employee in code order, until f is false.
    template <class F>
    bool each(F &&f) const
    {
        std::vector<size_t> group;
        QString current;
        auto take = [&](QString no, size_t i) {
            if (no != current) {
                if (!group.empty() && !f(current, group))
                    return false;
                group.clear();
                current = std::move(no);
            }
            group.push_back(i);
            return true;
        };
        if (m_runs.empty()) {
            for (const quint32 i : m_order)
                if (!take(employeeOf(m_rows[i]), i))
                    return false;
            return group.empty() || f(current, group);
        }
        // The head of each run: its next employee and row; the least first.
        struct Head {
            QString no;
            size_t run, at;
        };
        auto after = [](const Head &a, const Head &b) {
            const int c = cp950::compare(a.no, b.no);
            return c != 0 ? c > 0 : a.no != b.no ? a.no > b.no : a.run > b.run;
        };
        std::vector<Head> heap;
        auto next = [&](size_t run, size_t from) {
            for (size_t i = from; i < m_runs[run + 1]; ++i)
                if (QString no = employeeOf(m_rows[i]); !no.isEmpty()) {
                    heap.push_back({std::move(no), run, i});
                    std::push_heap(heap.begin(), heap.end(), after);
                    return;
                }
        };
        for (size_t r = 0; r + 1 < m_runs.size(); ++r)
            next(r, m_runs[r]);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), after);
            Head h = std::move(heap.back());
            heap.pop_back();
            // The run's rows of this employee (blank ones among them skipped).
            size_t i = h.at;
            const QString no = h.no;
            if (!take(std::move(h.no), i))
                return false;
            for (++i; i < m_runs[h.run + 1]; ++i) {
                const QString other = employeeOf(m_rows[i]);
                if (other.isEmpty())
                    continue;
                if (other != no)
                    break;
                group.push_back(i);
            }
            next(h.run, i);
        }
        return group.empty() || f(current, group);
    }

private:
    // A counting sort of the rows by the rank of their employee's code.
    void sort()
    {
        QHash<QString, quint32> ordinal;
        QStringList codes;
        std::vector<quint32> count;
        for (const QVariantMap &r : m_rows) {
            const QString no = employeeOf(r);
            if (no.isEmpty())
                continue;
            auto it = ordinal.constFind(no);
            if (it == ordinal.cend()) {
                it = ordinal.insert(no, quint32(codes.size()));
                codes << no;
                count.push_back(0);
            }
            ++count[*it];
        }
        std::vector<quint32> byCode(size_t(codes.size()));
        std::iota(byCode.begin(), byCode.end(), 0u);
        std::sort(byCode.begin(), byCode.end(),
                  [&](quint32 a, quint32 b) { return cp950::compare(codes[a], codes[b]) < 0; });
        std::vector<quint32> start(byCode.size());   // by ordinal: its first place in the order
        quint32 at = 0;
        for (const quint32 o : byCode) {
            start[o] = at;
            at += count[o];
        }
        m_order.resize(at);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const QString no = employeeOf(m_rows[i]);
            if (!no.isEmpty())
                m_order[start[ordinal.value(no)]++] = quint32(i);
        }
    }

    static constexpr size_t kMergedRuns = 4096;
    const std::vector<QVariantMap> &m_rows;
    std::vector<size_t> m_runs;     // where each run starts, then the end; empty: the index
    std::vector<quint32> m_order;   // row indices by employee, when the runs are too many
    std::vector<size_t> m_blank;    // rows without an employee
};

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

AttendanceImportResult saveAttendance(Database &db, const std::vector<QVariantMap> &rows, const QDate &today,
                                      const QString &letter)
{
    AttendanceImportResult result;
    if (rows.empty()) {
        result.message = QStringLiteral("S 沒有資料可匯入");
        return result;
    }
    // The days on file read and the rows written under one hold: the
    // counters lock, which the slip save and other imports hold to their
    // commit, and one transaction. Two stations importing the same days
    // cannot both pass the check.
    const attendance::CountersLock counters(db);
    if (!db.transaction()) {
        result.message = QStringLiteral("S 匯入失敗，請重新匯入。(000)");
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
    const auto itemDef = db.tableDef(u"WKDITEM");
    const auto salesDef = db.tableDef(u"SALES");
    if (!itemDef || !salesDef)
        return fail(QStringLiteral("S 匯入失敗，請重新匯入。(000)"));
    // The days on file among the imported ones: the lines of the imported
    // dates' span (every line when a date is not one).
    const QString tradedate = QStringLiteral("tradedate");
    QDate earliest, latest;
    bool everyLine = false;
    for (const QVariantMap &r : rows) {
        const QDate d = r.value(tradedate).toDate();
        if (!d.isValid())
            everyLine = true;
        else {
            earliest = earliest.isValid() ? std::min(earliest, d) : d;
            latest = latest.isValid() ? std::max(latest, d) : d;
        }
    }
    QSet<QString> days;
    {
        QString sql = QStringLiteral("SELECT salesno, tradedate FROM %1").arg(Database::quote(QStringLiteral("WKDITEM")));
        QVariantList params;
        if (!everyLine && earliest.isValid()) {
            sql += QStringLiteral(" WHERE tradedate >= ? AND tradedate <= ?");
            params << earliest.toString(QStringLiteral("yyyyMMdd")) << latest.toString(QStringLiteral("yyyyMMdd"));
        }
        db::RowReader lines(db, sql, params,
                            {itemDef->fields.at(itemDef->indexOf(u"salesno")), itemDef->fields.at(itemDef->indexOf(u"tradedate"))});
        while (lines.next())
            days.insert(dayKey(lines.text(0), lines.date(1)));
        if (!lines.ok())
            return fail(QStringLiteral("S 匯入失敗，請重新匯入。(000)"));
    }

    // An employee's rows kept: those of a day not on file and not already
    // taken by an earlier row of the import.
    const EmployeeGroups groups(rows);
    std::vector<std::pair<size_t, QString>> left;   // rows left out, with why
    auto sift = [&](const QString &no, const std::vector<size_t> &list, std::vector<size_t> *kept, bool tell) {
        kept->clear();
        QSet<qint64> taken;
        for (const size_t i : list) {
            const QDate d = rows[i].value(tradedate).toDate();
            if (days.contains(dayKey(no, d)) || taken.contains(d.toJulianDay())) {
                if (tell)
                    left.emplace_back(i, QStringLiteral("第 %1 筆 %2 %3: 已有出勤資料")
                                             .arg(i + 1)
                                             .arg(no, d.toString(QStringLiteral("yyyy/MM/dd"))));
                continue;
            }
            taken.insert(d.toJulianDay());
            kept->push_back(i);
        }
    };
    for (const size_t i : groups.blank())
        left.emplace_back(i, QStringLiteral("第 %1 筆: 員工代號空白").arg(i + 1));
    std::vector<size_t> kept;
    int docCount = 0;
    groups.each([&](const QString &no, const std::vector<size_t> &list) {
        sift(no, list, &kept, true);
        docCount += kept.empty() ? 0 : 1;
        return true;
    });
    std::sort(left.begin(), left.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[i, why] : left)
        result.leftOut << std::move(why);
    left = {};
    const QString listed = result.leftOut.isEmpty() ? QString() : u'\n' + result.leftOut.join(u'\n');
    if (docCount == 0)
        return fail(QStringLiteral("S 沒有新資料可匯入") + listed);

    // The numbers, one an employee, stored in the counter as they are drawn:
    // the first past the highest in use, the rest in one draw after it.
    const auto first = db::getbotnoFloor(db, u"SEQNO", u"wkdayseqno", letter, u"1", u"WKDAY", u"tradeno");
    if (!first)
        return fail(QStringLiteral("S 匯入失敗，請重新匯入。(000)"));
    result.firstNumber = *first;
    if (docCount > 1) {
        result.moreNumbers = db::takeNumberBlock(db, u"SEQNO", u"wkdayseqno", first->left(1), docCount - 1);
        if (!result.moreNumbers || result.moreNumbers->count != docCount - 1)
            return fail(QStringLiteral("S 匯入失敗，請重新匯入。(000)"));
    }

    QStringList itemFields = attendanceLayoutFields();
    itemFields.removeAll(QStringLiteral("salesname"));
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
    QStringList summed;
    for (const Counter &c : kCounters)
        summed << QString::fromLatin1(c.line);
    for (int p = 1; p <= 15; ++p)
        summed << QStringLiteral("pnote%1").arg(p);
    int k = 0;
    bool itemOk = itemWriter.ok(), dayOk = dayWriter.ok(), salesOk = true;
    groups.each([&](const QString &no, const std::vector<size_t> &list) {
        sift(no, list, &kept, false);
        if (kept.empty())
            return true;
        const QString number = k == 0 ? *first : result.moreNumbers->at(k - 1);
        ++k;
        std::vector<Decimal> sum(size_t(summed.size()));
        for (const size_t i : kept) {
            const QVariantMap &r = rows[i];
            for (const QString &f : std::as_const(itemFields))
                itemWriter.value(f == u"tradeno" ? QVariant(number) : f == u"datadate" ? QVariant(today) : r.value(f));
            itemOk = itemOk && itemWriter.endRow();
            for (qsizetype f = 0; f < summed.size(); ++f)
                sum[size_t(f)] += Decimal::fromVariant(r.value(summed[f]));
        }
        dayWriter.value(number);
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
    });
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
