/*
 * Exports income earners or their withholding lines as a CSV file with padded fields.
 * exportPremiumFile queries the employees who have not left, turns each row into text fields
 * through the small formatting functions, and builds the whole file in memory. Problems are
 * collected over all lines instead of stopping at the first, and a single one prevents the file
 * from being written. The outcome, message, path, counts and problems travel in one
 * PremiumExportResult, which finish completes at each exit.
 */
#include "insurance/premiumexports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "insurance/columns.h"
#include "insurance/employeeselect.h"
#include "output/files/csv.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"

#include <algorithm>

namespace qevra::insurance {

using namespace Qt::StringLiterals;
using files::Problem;
using files::ProblemList;

namespace {

// The width counts code page 950 bytes, not characters: a Chinese character takes two, so a name
// of three fills 6 of 80.
QString pad(const QVariant &v, int bytes) { return cp950::padRight(v.toString(), bytes); }

// Takes the result by value, so whatever was gathered so far, such as the path and the employee
// count, goes out with the outcome.
PremiumExportResult finish(PremiumExportResult r, PremiumExportResult::Outcome o, const QString &message)
{
    r.outcome = o;
    r.message = message;
    return r;
}

} // namespace

PremiumExportSettings PremiumExportSettings::fromRun()
{
    PremiumExportSettings s;
    s.taxId = getmark(253, 8);
    s.unitCode = getNmark(u"7", 136, 20);
    return s;
}

QStringList earnerHeading()
{
    return u"統一編號,所得人身分證號,所得人姓名,所得人地址"_s.split(u',');
}

// The fourteen names must stay in the order in which the detail line is put together; the amount
// check also takes its column names from here by index.
QStringList detailHeading()
{
    // The ninth name holds a full-width comma: part of the name, no separator.
    const QString line = u"投保單位代號,統一編號,所得人身分證號,姓名"_s
                         + u",所得給付日期,所得類別,所得(收入)給付金額,給付當月投保金額"_s
                         + u",本次股利所屬期間，以雇主身分加保之投保總金額,股利註記"_s
                         + u",信託註記,扣取時可扣抵稅額,年度確定可扣抵稅額,除權(息)基準日"_s;
    return line.split(u',');
}

// Rounds to a whole number and right-aligns it in 10 characters: 1234.4 becomes six blanks and
// 1234. An invalid amount or one of 11 characters, a minus sign included, gives an empty string,
// which the caller reports as a problem.
QString exportAmount(const Decimal &amount)
{
    if (!amount.isValid())
        return {};
    const QString s = amount.round(0).toString(0);
    return s.size() > 10 ? QString() : s.rightJustified(10, u' ');
}

// Matches the whole text after dropping trailing blanks; any other wording gives an empty field.
QString dividendMark(const QString &divnote)
{
    const QString d = cp950::trimRight(divnote);
    if (d == u"現金股利")
        return u"1"_s;
    if (d == u"股票股利")
        return u"2"_s;
    if (d == u"現金及股票股利")
        return u"3"_s;
    return {};
}

// The year and month come from the Taiwan-era month key, and the day is added with two digits. An
// invalid date gives an empty string, not blanks.
QString eraDate8(const QDate &date)
{
    if (!date.isValid())
        return {};
    return datetext::monthKey(date, datetext::Mode::TaiwanEra) + date.toString(u"dd"_s);
}

PremiumExportResult exportPremiumFile(db::Database &db, PremiumExport kind, const PremiumExportSettings &settings,
                                      const PremiumExportRequest &request)
{
    using O = PremiumExportResult::Outcome;
    PremiumExportResult res;
    // The path is set before the first exit, so a failed result carries it too.
    res.path = files::joinFolder(request.folder, request.name);
    if (request.name.trimmed().isEmpty())
        return finish(res, O::Failed, u"W檔案名稱未輸入,無法建立匯出檔"_s);

    // Employees of the ranges still employed, in the order of their numbers;
    // the details take every withholding line of each, in the order stored.
    const bool details = kind == PremiumExport::Details;
    QVariantList params;
    // Trims first and then cuts to the 10 bytes of the key columns, so leading blanks don't use up
    // the width.
    auto key = [](const QString &s) { return cp950::left(s.trimmed(), 10); };
    QString where = rangeCondition(db, u"s"_s,
                                   {{u"salesno"_s, key(request.salesFrom), key(request.salesTo)},
                                    {u"deptno"_s, key(request.deptFrom), key(request.deptTo)},
                                    {u"jobno"_s, key(request.jobFrom), key(request.jobTo)}},
                                   &params);
    // datadate is compared as year-month-day text, whose order is that of the dates. Each bound is
    // optional, and its parameter has to be added right after its placeholder.
    if (request.dateFrom.isValid()) {
        where += u" AND s.datadate >= ?"_s;
        params << datetext::dtos(request.dateFrom);
    }
    if (request.dateTo.isValid()) {
        where += u" AND s.datadate <= ?"_s;
        params << datetext::dtos(request.dateTo);
    }
    where += u" AND TRIM(s.leftdate) = ''"_s;

    using T = db::FieldType;
    // Also passed to orderExpression, so that both queries sort by employee number in the same
    // way.
    const db::Column salesno = column(u"salesno"_s, T::Character, 10);
    QList<db::Column> cols{salesno, column(u"idno"_s, T::Character, 10), column(u"salesname"_s, T::Character, 80),
                           column(u"add2"_s, T::Character, 60)};
    QString sql;
    if (!details) {
        sql = u"SELECT s.salesno, s.idno, s.salesname, s.add2 FROM %1 s WHERE %2 ORDER BY %3, s._recno"_s.arg(
            db::Database::quote(u"SALES"), where, db.orderExpression(salesno, u"s.salesno"_s));
    } else {
        // These follow the four shared columns, so paydate has index 4 and lineno index 14. The
        // select list below must keep the same order.
        cols << column(u"paydate"_s, T::Date, 8) << column(u"addfmt"_s, T::Character, 10)
             << column(u"amount"_s, T::Numeric, 14, 4) << column(u"insuamo"_s, T::Numeric, 14, 4)
             << column(u"payprice"_s, T::Numeric, 14, 4) << column(u"divnote"_s, T::Character, 20)
             << column(u"trustmk"_s, T::Integer, 4) << column(u"diftax"_s, T::Numeric, 14, 4)
             << column(u"ydiftax"_s, T::Numeric, 14, 4) << column(u"basday"_s, T::Character, 8)
             << column(u"lineno"_s, T::Integer, 10);
        // The left join keeps an employee without withholding lines as one row with a NULL lineno.
        sql = u"SELECT s.salesno, s.idno, s.salesname, s.add2, i.paydate, i.addfmt, i.amount, i.insuamo, i.payprice,"
              " i.divnote, i.trustmk, i.diftax, i.ydiftax, i.basday, i._recno AS lineno"
              " FROM %1 s LEFT JOIN %2 i ON i.salesno = s.salesno WHERE %3 ORDER BY %4, s._recno, i._recno"_s.arg(
                  db::Database::quote(u"SALES"), db::Database::quote(u"CIADDSI"), where,
                  db.orderExpression(salesno, u"s.salesno"_s));
    }
    const auto rows = db.query(sql, params, cols);
    if (!rows)
        return finish(res, O::Failed, u"W資料庫錯誤: "_s + db.lastError());
    // Reached only when no employee matches. Employees without lines still count as data, so the
    // details go on past this test.
    if (rows->rowCount() == 0)
        return finish(res, O::NoData, u"S查無資料"_s);

    const QStringList heading = details ? detailHeading() : earnerHeading();
    const QString taxId = cp950::padRight(settings.taxId.trimmed(), 8);
    const QString unit = cp950::padRight(settings.unitCode, 20);
    QList<QVariantList> lines;
    QStringList owners;   // the employee of each line
    ProblemList problems;
    QString lastEmployee;
    for (const db::Cursor::Row &r : rows->rows()) {
        const QList<QVariant> &v = r.values;
        const QString emp = v.value(0).toString().trimmed();
        // The rows are sorted by number, so a change marks a new employee: A, A, B counts 2. The
        // test for 0 is needed for a first number that is empty and so equals the initial
        // lastEmployee.
        if (emp != lastEmployee || res.employees == 0)
            ++res.employees;
        lastEmployee = emp;
        if (!details) {
            lines << QVariantList{taxId, pad(v.value(1), 10), pad(v.value(2), 80), pad(v.value(3), 60)};
            owners << emp;
            continue;
        }
        if (v.value(14).isNull() || v.value(14).toLongLong() == 0)
            continue;   // an employee without lines writes nothing
        QVariantList line{unit, taxId, pad(v.value(1), 10), pad(v.value(2), 80), eraDate8(v.value(4).toDate()),
                          pad(v.value(5), 10)};
        // The line is not yet in the list, hence the 1. This matches the row numbers of the CSV
        // writer, which also count from 1.
        const int lineNo = int(lines.size()) + 1;
        // Stored N(14,4) amounts round to at most 10 characters; the check
        // keeps a wider one from ever being cut.
        auto amount = [&](int col) {
            const Decimal d = Decimal::fromVariant(v.value(col));
            const QString s = exportAmount(d);
            // Recorded and carried on, so that the user sees the faulty amounts of all lines at
            // once.
            if (s.isEmpty())
                problems.add(lineNo, heading.at(col), d.normalized().toString(),
                             {u"金額超過 10 位,無法寫入"_s, u"the amount needs more than 10 characters"_s}, emp);
            return s;
        };
        // The query's columns 6 .. 13 are the file's.
        line << amount(6) << amount(7) << amount(8) << dividendMark(v.value(9).toString())
             << (v.value(10).toInt() == 1 ? u"T"_s : u" "_s) << amount(11) << amount(12)
             << pad(v.value(13), 8);
        lines << line;
        owners << emp;
    }

    QByteArray bytes;
    ProblemList csv;
    // buildCsv has to stand on the left: with the operands swapped, an amount problem would skip
    // it and its own findings would be missing from the report.
    if (!files::buildCsv(heading, lines, files::CsvWriteOptions::authority(), &bytes, &csv) || !problems.isEmpty()) {
        // The writer names the line and column; add the employee, and show
        // the value without the padding.
        for (const Problem &p : csv) {
            Problem q = p;
            // Row numbers outside the data lines, such as a heading's, get an empty employee.
            q.key = p.row >= 1 && p.row <= owners.size() ? owners.at(p.row - 1) : QString();
            q.value = cp950::trimRight(p.value);
            problems.add(q);
        }
        QList<Problem> all = problems.list();
        // The amount problems were added before the writer's. A stable sort by row brings both
        // kinds together and keeps that order within a line.
        std::stable_sort(all.begin(), all.end(), [](const Problem &a, const Problem &b) { return a.row < b.row; });
        for (const Problem &p : all)
            res.problems.add(p);
        return finish(res, O::Refused, u"W下列資料無法寫入匯出檔(此格式不能含逗號、引號或換行,文字須為 Big5),未匯出:\n"_s
                                           + res.problems.text(false));
    }

    files::Reason error;
    // The first write to disk; up to here a refusal or failure has left the target untouched.
    if (!files::writeBytesBeside(res.path, bytes, &error))
        return finish(res, O::Failed, u"W"_s + error.chinese);
    // Counts data lines without the heading, and is set only once the file has been written.
    res.lines = int(lines.size());
    return finish(res, O::Written, u"S匯出完成"_s);
}

} // namespace qevra::insurance
