/*
 * Builds the print runs of three payroll reports whose columns are formulas kept in a stored
 * report format. buildUserReport reads the pay records, attaches their item lines, employees and
 * job grades, and puts each record through one compiled evaluator; the rounded columns then become
 * department totals, one sheet run per employee, or a register. Records, employees and departments
 * are found through hash maps of row positions, so a sort has to be followed by renewing the
 * positions it moved. Rows are filled by position, which ties the field lists to the code that
 * appends values. The result tells a stopped report, an empty one and a missing layout apart.
 */
#include "payroll/userregisters.h"

#include "payroll/readfields.h"
#include "payroll/registers.h"

#include "admin/footers.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/lookups.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QHash>
#include <algorithm>

namespace qevra::payroll {

namespace {

using db::Database;
using namespace readfields;
using admin::kFormatColumns;

// Sorts with cp950::compare instead of QString's own order, the same comparison the department and
// sheet sorts below use, so the reports agree on the order of codes.
bool codeLess(const QString &a, const QString &b) { return cp950::compare(a, b) < 0; }

// The SALES fields read: the row's own and those of the formula variables.
const QStringList &salesFields()
{
    static const QStringList f = names({"salesno", "salesname", "esalesname", "trantype", "posin", "jobno", "taxrate",
                                        "salaryb", "laboinsu", "healinsu", "startdate", "birthdate", "spday", "tyear",
                                        "tmonth", "workday", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday",
                                        "eday", "dday", "hday", "fday", "spdayt", "maday", "pday", "dother1", "dother2"});
    return f;
}

struct Line {
    QString code;
    Decimal price;
};

// One pay record with its lines and computed columns. Format column k is kept at col[k - 1],
// already rounded to a whole number and checked for width.
struct Record {
    QString tradeno, salesno, deptno, deptname, pmonth;
    QDate tradedate;
    Decimal tamount;
    std::vector<Line> lines;          // additions, then deductions, each in stored order
    std::array<Decimal, kFormatColumns> col{};
};

// The texts written in this file start with a single letter, W, w or s, ahead of the sentence, and
// both languages carry the same one.
admin::FormatProblem problemOf(const QString &zh, const QString &en)
{
    admin::FormatProblem p;
    p.chinese = zh;
    p.english = en;
    return p;
}

} // namespace

// Gathers what the report needs from flags and the run environment, so that buildUserReport takes
// them as arguments. The day used for the employee values is the run's work date, not the system
// clock.
UserReportSettings UserReportSettings::fromFlags()
{
    UserReportSettings s;
    s.byPayDate = getmark(248, 1) == QLatin1String("0");
    s.paper = get2mark(120, 1);
    s.today = qevra::run().workDate();
    return s;
}

// Expects a value already rounded to a whole number: 999,999,999 fits and 1,000,000,000 does not.
bool fitsColumn(const Decimal &rounded) { return rounded.fitsNumeric(9, 0); }

// The format's number is not the layout's: 1 gives 2, 2 gives 4 and 4 gives 3. Anything else, 3
// and 0 included, gets layout 1.
QString statisticsLayout(int repfmt)
{
    switch (repfmt) {
    case 1: return departmentStatisticsLayout(2);
    case 2: return departmentStatisticsLayout(4);
    case 4: return departmentStatisticsLayout(3);
    default: return departmentStatisticsLayout(1);
    }
}

// The names stand in the order in which buildUserReport appends the values, so a field added here
// needs its value at the same place there. The lists are built once and returned by reference for
// the life of the program.
const QStringList &userReportFields(UserReportKind kind)
{
    // Makes the column names from a stem, sitem1, sitem2 and so on up to kFormatColumns.
    auto numbered = [](const char *stem) {
        QStringList f;
        for (int k = 1; k <= kFormatColumns; ++k)
            f << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(k);
        return f;
    };
    static const QStringList reg = [&] {
        QStringList f = names({"tradeno", "tradedate", "salesno", "salesname", "esalesname", "deptno", "deptname"});
        f << numbered("sitem") << names({"trantype", "posin", "jobno", "jobgrade"});
        return f;
    }();
    // The sheet's fields are the register's plus one at the end, which lets rowOf fill both kinds
    // of row.
    static const QStringList sheet = [&] { return QStringList(reg) << QStringLiteral("pmonth"); }();
    static const QStringList stat = [&] {
        QStringList f = names({"tradeno", "deptno", "deptname", "pqty", "tamount"});
        f << numbered("citem") << names({"jobno", "deptleve"});
        return f;
    }();
    switch (kind) {
    case UserReportKind::Register: return reg;
    case UserReportKind::SalarySheet: return sheet;
    default: return stat;
    }
}

// Checks and reads come first, then the formulas, then one of three ways to arrange the rows. A
// failed read or formula sets stop and leaves no runs. No pay records sets empty alone, while an
// unknown format sets empty together with a problem marked missingFormat, so a caller has to look
// at both.
UserReportResult buildUserReport(db::Database &db, UserReportKind kind, const UserReportSelection &sel,
                                 const UserReportSettings &settings)
{
    UserReportResult out;
    // Fills the shared result and returns a copy of it, so an error can be returned from any depth
    // in one statement. Runs already collected are dropped.
    auto stop = [&](const admin::FormatProblem &p) {
        out.stop = true;
        out.problem = p;
        out.runs.clear();
        return out;
    };
    // The database's error text is fetched at the moment of the call, so it has to be called
    // straight after the read that failed.
    auto readFailure = [&](const QString &what) {
        return stop(problemOf(QStringLiteral("W") + what + QStringLiteral(" 讀取失敗:") + db.lastError(),
                              QStringLiteral("W") + what + QStringLiteral(" cannot be read: ") + db.lastError()));
    };
    // Brings the format number to exactly four places: "A1" gets two spaces and "ABCDE" becomes
    // "ABCD". The table is searched with the trimmed form.
    const QString repno = cp950::left(cp950::padRight(sel.repno, 4), 4);
    if (repno.trimmed().isEmpty())
        return stop(problemOf(QStringLiteral("s請輸入報表格式"), QStringLiteral("sPlease enter the report format")));
    const bool statistics = kind == UserReportKind::Statistics;
    // Works on a copy, so the caller's selection is unchanged. The statistics set anyEmployee
    // whatever was passed in; the other reports keep the caller's choice.
    PaySelection period = sel.period;
    period.byMonth = false;
    period.anyEmployee = period.anyEmployee || statistics;

    // The pay records, in number order; a number stored twice is one record.
    const QStringList payFields = names({"tradeno", "tradedate", "pmonth", "salesno", "deptno", "deptname", "tamount"});
    const auto payCols = columnsOf(db, u"PAY", payFields);
    if (!payCols)
        return readFailure(QStringLiteral("PAY"));
    QVariantList params;
    // The condition also fills params, so it has to be built before the query that uses them. The
    // alias p must be the one in the FROM clause.
    const QString where = period.condition(db, QStringLiteral("p"), &params);
    auto pay = db.query(QStringLiteral("SELECT %1 FROM %2 p WHERE %3 ORDER BY p.%4")
                            .arg(selectList(QStringLiteral("p"), payFields), Database::quote(QStringLiteral("PAY")), where,
                                 Database::quote(QStringLiteral("_recno"))),
                        params, *payCols);
    if (!pay)
        return readFailure(QStringLiteral("PAY"));
    std::vector<Record> recs;
    recs.reserve(size_t(pay->rowCount()));
    QHash<QString, int> byNumber;
    for (const db::Cursor::Row &row : pay->rows()) {
        Record r;
        r.tradeno = textOf(row.values.at(0));
        // Rows come in stored order, so the first one of a repeated number is kept and later ones
        // are ignored.
        if (byNumber.contains(r.tradeno))
            continue;
        r.tradedate = row.values.at(1).toDate();
        r.pmonth = row.values.at(2).toString();
        r.salesno = textOf(row.values.at(3));
        r.deptno = textOf(row.values.at(4));
        r.deptname = textOf(row.values.at(5));
        r.tamount = decOf(row.values.at(6));
        // The size before the push is the position the record is about to get.
        byNumber.insert(r.tradeno, int(recs.size()));
        recs.push_back(std::move(r));
    }
    // This comes before the format is read, so a selection without records reports nothing about
    // an unknown format.
    if (recs.empty()) {
        out.empty = true;
        return out;
    }
    std::stable_sort(recs.begin(), recs.end(), [](const Record &a, const Record &b) { return codeLess(a.tradeno, b.tradeno); });
    // Sorting moved the records, so the positions noted while reading no longer hold. With B
    // stored before A the map says B is 0 and A is 1; after the sort it must say the reverse, or
    // the lines below would go to the wrong record.
    for (size_t i = 0; i < recs.size(); ++i)
        byNumber[recs[i].tradeno] = int(i);

    // Their lines, by each record's own number: additions, then deductions, in stored order.
    QStringList lineCodes;
    {
        // The set finds repeats, while lineCodes keeps each code once in the order first met.
        QSet<QString> seen;
        // PAYITEMB's column types serve both halves of the union.
        const auto cols = columnsOf(db, u"PAYITEMB", names({"tradeno", "sitemno", "price"}));
        if (!cols)
            return readFailure(QStringLiteral("PAYITEMA/PAYITEMB"));
        QList<db::Column> lineCols = *cols;
        QVariantList lp;
        QStringList parts;
        // Both halves repeat the period condition and share lp, so they must be joined in the
        // order in which they are built. Choosing the lines with IN instead of a join keeps a pay
        // number stored twice from doubling its lines.
        for (const char *t : {"PAYITEMA", "PAYITEMB"})
            parts << QStringLiteral("SELECT i.tradeno, i.sitemno, i.price, %1 AS side, i.%2 AS rn FROM %3 i "
                                    "WHERE i.tradeno IN (SELECT p.tradeno FROM %4 p WHERE %5)")
                         .arg(QLatin1String(t) == QLatin1String("PAYITEMA") ? QStringLiteral("0") : QStringLiteral("1"),
                              Database::quote(QStringLiteral("_recno")), Database::quote(QString::fromLatin1(t)),
                              Database::quote(QStringLiteral("PAY")), period.condition(db, QStringLiteral("p"), &lp));
        auto lines = db.query(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY side, rn"), lp, lineCols);
        if (!lines)
            return readFailure(QStringLiteral("PAYITEMA/PAYITEMB"));
        for (const db::Cursor::Row &row : lines->rows()) {
            const auto it = byNumber.constFind(textOf(row.values.at(0)));
            if (it == byNumber.constEnd())
                continue;
            // Codes are trimmed on both sides before they are compared or stored, and a line
            // without a code takes no part in the report.
            const QString code = cp950::trimRight(row.values.at(1).toString()).trimmed();
            if (code.isEmpty())
                continue;
            if (!seen.contains(code)) {
                seen.insert(code);
                lineCodes << code;
            }
            recs[size_t(*it)].lines.push_back({code, decOf(row.values.at(2))});
        }
    }

    // The employees (first row of a code) and their job grades.
    QString salesError;
    auto sales = selectedEmployees(db, period, salesFields(), &salesError);
    if (!sales)
        return readFailure(QStringLiteral("SALES"));
    // Maps an employee number to a row position, which serves both the cursor's goTo and direct
    // access to the rows.
    QHash<QString, int> employeeRow;
    for (int i = 0; i < sales->rowCount(); ++i) {
        const QString no = textOf(sales->rows().at(i).values.at(0));
        if (!employeeRow.contains(no))
            employeeRow.insert(no, i);
    }
    struct Grade {
        QString name;
        Decimal rate;
    };
    QHash<QString, Grade> grades;
    {
        const auto cols = columnsOf(db, u"JOBGRADE", names({"jobno", "jobgrade", "jobgrate"}));
        if (!cols)
            return readFailure(QStringLiteral("JOBGRADE"));
        auto jg = db.query(QStringLiteral("SELECT jobno, jobgrade, jobgrate FROM %1 ORDER BY %2")
                               .arg(Database::quote(QStringLiteral("JOBGRADE")), Database::quote(QStringLiteral("_recno"))),
                           {}, *cols);
        if (!jg)
            return readFailure(QStringLiteral("JOBGRADE"));
        for (const db::Cursor::Row &row : jg->rows()) {
            const QString no = textOf(row.values.at(0));
            // As with the employees, the first stored row of a grade wins.
            if (!grades.contains(no))
                grades.insert(no, {textOf(row.values.at(1)), decOf(row.values.at(2))});
        }
    }

    // The format, its formulas compiled once over SITEM's codes and the lines' own.
    auto formats = db.selectTable(u"AUTOFMT", u"autofmtn", {{QStringLiteral("repno"), QStringLiteral("="), repno.trimmed()}});
    if (!formats)
        return readFailure(QStringLiteral("AUTOFMT"));
    // An unknown format is not a stop: the result is empty and carries the message.
    if (formats->rowCount() == 0) {
        admin::FormatProblem p = problemOf(QStringLiteral("w無此(") + repno + QStringLiteral(")報表格式"),
                                           QStringLiteral("wNo report format (") + repno + QStringLiteral(")"));
        p.missingFormat = true;
        out.problem = p;
        out.empty = true;
        return out;
    }
    // The cursor has to stand on the row before fromCursor reads it.
    formats->first();
    const admin::ReportFormat format = admin::ReportFormat::fromCursor(*formats);
    QStringList itemCodes;
    {
        auto items = db.selectTable(u"SITEM");
        if (!items)
            return readFailure(QStringLiteral("SITEM"));
        for (items->first(); !items->eof(); items->skip())
            itemCodes << items->text(u"sitemno");
        // A line may use a code that SITEM does not hold. Adding the lines' codes lets the
        // formulas be compiled with those as well.
        itemCodes << lineCodes;
    }
    admin::FormatProblem problem;
    auto ev = admin::FormatEvaluator::prepare(format, itemCodes, admin::FormatEvaluator::Registers, &problem);
    if (!ev)
        return stop(problem);

    // Every record through the format.
    const bool sum = kind == UserReportKind::Register;
    std::vector<std::pair<QString, Decimal>> amounts;
    // One evaluator serves all records, so employee and items have to be set or cleared each time;
    // otherwise a record would be computed with values left from the one before. A record whose
    // employee is not found is still evaluated, with the employee cleared.
    for (Record &r : recs) {
        const auto e = employeeRow.constFind(r.salesno);
        if (e != employeeRow.constEnd() && sales->goTo(*e))
            ev->setEmployee(*sales, settings.today);
        else
            ev->clearEmployee();
        ev->clearItems();
        amounts.clear();
        for (const Line &l : r.lines) {
            auto at = std::find_if(amounts.begin(), amounts.end(), [&](const auto &a) { return a.first == l.code; });
            if (at == amounts.end())
                amounts.emplace_back(l.code, l.price);
            else
                at->second = sum ? at->second + l.price : l.price;
        }
        for (const auto &[code, amount] : amounts)
            ev->setItem(code, amount);
        // One failing record ends the whole report, and its number is added to the message so the
        // user can find it.
        if (!ev->evaluate(&problem))
            return stop(problemOf(problem.chinese + QStringLiteral("(薪資單 ") + r.tradeno + u')',
                                  problem.english + QStringLiteral(" (pay record ") + r.tradeno + u')'));
        for (int k = 1; k <= kFormatColumns; ++k) {
            // The width is checked after rounding, because rounding can add a digit: 999,999,999.6
            // becomes 1,000,000,000 and stops the report.
            const Decimal v = ev->column(k).round(0);
            if (!fitsColumn(v))
                return stop(problemOf(
                    QStringLiteral("W報表格式(%1) %2 的值 %3 超過 9 位數,無法列印(薪資單 %4)")
                        .arg(cp950::trimRight(repno), admin::columnLabel(k), v.toString(), r.tradeno),
                    QStringLiteral("WReport format %1, %2: the value %3 needs more than 9 digits (pay record %4)")
                        .arg(cp950::trimRight(repno), admin::columnLabel(k), v.toString(), r.tradeno)));
            r.col[size_t(k - 1)] = v;
        }
    }

    // The named values.
    QVariantHash values = ev->layoutValues();
    values.insert(QStringLiteral("cRepname"), format.repname.trimmed());
    QString lcMonth;
    // A month is given just when the period starts and ends on the same valid day; otherwise it
    // stays blank. By pay date, 5 January 2026 gives "202601" for the statistics and "01" for the
    // others. If not by pay date, the month comes from the record with the lowest number, which
    // the sort put in front.
    if (period.from.isValid() && period.from == period.to) {
        if (settings.byPayDate)
            lcMonth = statistics ? period.from.toString(QStringLiteral("yyyyMM"))
                                 : QStringLiteral("%1").arg(period.from.month(), 2, 10, QLatin1Char('0'));
        else
            lcMonth = statistics ? recs.front().pmonth : cp950::padRight(recs.front().pmonth, 8);
    }
    values.insert(QStringLiteral("lcMonth"), lcMonth);
    values.insert(QStringLiteral("lcBdayno"), period.from);
    values.insert(QStringLiteral("lcEdayno"), period.to);
    values.insert(QStringLiteral("lcBdeptno"), cp950::padRight(period.deptFrom, 10));
    values.insert(QStringLiteral("lcEdeptno"), cp950::padRight(period.deptTo, 10));
    values.insert(QStringLiteral("nTotpage"), -1);
    // The footer and the employee range go to the register and the sheets; the statistics run gets
    // neither.
    if (!statistics) {
        const admin::FooterLines footer = admin::readFooter(db, 162);
        if (!footer.ok)
            return readFailure(QStringLiteral("SASIG"));
        values.insert(footer.values());
        values.insert(QStringLiteral("lcBsalesno"), cp950::padRight(period.salesFrom, 10));
        values.insert(QStringLiteral("lcEsalesno"), cp950::padRight(period.salesTo, 10));
    }

    // Gives null for an unknown employee, which each caller has to handle. It does not move the
    // cursor, and the pointer holds as long as sales is left unchanged.
    auto salesRow = [&](const QString &no) -> const db::Cursor::Row * {
        const auto e = employeeRow.constFind(no);
        return e == employeeRow.constEnd() ? nullptr : &sales->rows().at(*e);
    };
    const int kTrantype = 3, kPosin = 4, kJobno = 5, kTaxrate = 6;

    if (statistics) {
        // Roll-up: a department below the level goes to its unit at the level.
        auto dept = db.selectTable(u"DEPT");
        if (!dept)
            return readFailure(QStringLiteral("DEPT"));
        struct Unit {
            QString name;
            int level = 0;
        };
        // Departments by trimmed number, the first row of a number winning. An unknown number
        // later yields a blank name and level 0.
        QHash<QString, Unit> units;
        for (dept->first(); !dept->eof(); dept->skip()) {
            const QString no = cp950::trimRight(dept->text(u"deptno"));
            if (!units.contains(no))
                units.insert(no, {cp950::trimRight(dept->text(u"deptname")),
                                  int(decOf(dept->value(u"deptleve")).toLongLong())});
        }
        // Each record starts as a row of its own with a quantity of 1; the rows of one department
        // are added up after sorting.
        struct Stat {
            QString tradeno, deptno, jobno;
            int level = 0;
            int qty = 0;
            Decimal tamount;
            std::array<Decimal, kFormatColumns> col{};
        };
        // Remembers the unit found for each department, so the search up the tree runs once per
        // department and not once per record.
        QHash<QString, QString> rolled;
        std::vector<Stat> rows;
        rows.reserve(recs.size());
        for (const Record &r : recs) {
            Stat s;
            s.tradeno = r.tradeno;
            s.deptno = r.deptno;
            s.qty = 1;
            s.tamount = r.tamount;
            s.col = r.col;
            if (const auto *e = salesRow(r.salesno))
                s.jobno = textOf(e->values.at(kJobno));
            // Level 0 leaves departments as stored. With level 2, a department at level 3 is
            // counted under its unit at level 2, while those at level 1 or 2 stay. The row keeps
            // the level of its original department, which the sort below relies on.
            if (sel.level != 0) {
                s.level = units.value(r.deptno).level;
                if (s.level > sel.level) {
                    auto it = rolled.find(r.deptno);
                    if (it == rolled.end())
                        it = rolled.insert(r.deptno, cp950::trimRight(db::getdeptlv(db, *dept, r.deptno, sel.level)));
                    s.deptno = *it;
                }
            }
            rows.push_back(std::move(s));
        }
        // Within a department the lower level number comes first, and the stable sort leaves equal
        // rows in pay number order. This settles which row leads the group: a unit's own record
        // stands before those rolled up into it.
        std::stable_sort(rows.begin(), rows.end(), [](const Stat &a, const Stat &b) {
            if (const int k = cp950::compare(a.deptno, b.deptno))
                return k < 0;
            return a.level < b.level;
        });
        UserReportRun run;
        run.layout = statisticsLayout(format.repfmt);
        run.rows = std::make_shared<output::RowList>(userReportFields(kind));
        values.insert(QStringLiteral("lnDeptleve"), sel.level);
        run.values = values;
        for (size_t i = 0; i < rows.size();) {
            // The group's first row supplies the pay number, job and level that are printed;
            // quantity, amount and columns are sums. The columns add values that were rounded per
            // record.
            Stat total = rows[i];
            size_t j = i + 1;
            for (; j < rows.size() && rows[j].deptno == total.deptno; ++j) {
                total.qty += rows[j].qty;
                total.tamount += rows[j].tamount;
                for (int k = 0; k < kFormatColumns; ++k)
                    total.col[size_t(k)] += rows[j].col[size_t(k)];
            }
            QVariantList v;
            // The values must follow the Statistics list in userReportFields: five fields, the
            // columns, then job and level.
            v << total.tradeno << total.deptno << units.value(total.deptno).name << total.qty << dec(total.tamount);
            for (const Decimal &d : total.col)
                v << dec(d);
            v << total.jobno << total.level;
            run.rows->append(v);
            i = j;
        }
        out.runs.push_back(std::move(run));
        return out;
    }

    // Register and sheets: one row a record.
    auto rowOf = [&](const Record &r) {
        const auto *e = salesRow(r.salesno);
        QVariantList v;
        v << r.tradeno << r.tradedate << r.salesno;
        v << (e ? cp950::left(textOf(e->values.at(1)), 20) : QString());
        v << (e ? cp950::left(textOf(e->values.at(2)), 40) : QString());
        v << r.deptno << r.deptname;
        for (const Decimal &d : r.col)
            v << dec(d);
        const int trantype = e ? int(decOf(e->values.at(kTrantype)).toLongLong()) : 0;
        // The star marks employees with trantype 2 or 3; an unknown employee counts as 0 and gets
        // none.
        v << (trantype == 2 || trantype == 3 ? QStringLiteral("*") : QString());
        const QString jobno = e ? textOf(e->values.at(kJobno)) : QString();
        v << (e ? QVariant(cp950::left(textOf(e->values.at(kPosin)), 30)) : QVariant());
        v << (e ? QVariant(jobno) : QVariant());
        v << (e && grades.contains(jobno) ? QVariant(cp950::left(grades.value(jobno).name, 30)) : QVariant());
        if (kind == UserReportKind::SalarySheet)
            v << cp950::padRight(r.pmonth, 8);
        return v;
    };
    // Sorting positions instead of records leaves recs as it is, so byNumber stays valid.
    std::vector<int> order(recs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (kind == UserReportKind::SalarySheet) {
        // The employee comes first so that the loop below finds each one's records side by side.
        // Within an employee the dates ascend, and records of the same day stay in number order.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const Record &a = recs[size_t(x)], &b = recs[size_t(y)];
            if (const int k = cp950::compare(a.salesno, b.salesno))
                return k < 0;
            return a.tradedate < b.tradedate;
        });
        const QString layout = userFormatLayout(UserReport::SalarySheet, format.repfmt, false, settings.paper);
        for (size_t i = 0; i < order.size();) {
            const Record &first = recs[size_t(order[i])];
            UserReportRun run;
            run.layout = layout;
            run.key = first.salesno;
            run.rows = std::make_shared<output::RowList>(userReportFields(kind));
            size_t j = i;
            for (; j < order.size() && recs[size_t(order[j])].salesno == first.salesno; ++j)
                run.rows->append(rowOf(recs[size_t(order[j])]));
            // Positions 3 and 4 of a row are the two names as already cut to length, so the
            // heading agrees with the rows.
            const QVariantList firstRow = rowOf(first);
            // Each sheet gets its own copy of the common values before the employee's are added.
            // The department in the heading is that of the employee's earliest record, even if a
            // later one differs.
            run.values = values;
            run.values.insert(QStringLiteral("cSalesno"), first.salesno);
            run.values.insert(QStringLiteral("cSalesname"), firstRow.at(3));
            run.values.insert(QStringLiteral("cEsalesname"), firstRow.at(4));
            run.values.insert(QStringLiteral("cDeptno"), first.deptno);
            run.values.insert(QStringLiteral("cDeptname"), first.deptname);
            const auto *e = salesRow(first.salesno);
            const QString jobno = e ? textOf(e->values.at(kJobno)) : QString();
            run.values.insert(QStringLiteral("cJobno"), jobno);
            run.values.insert(QStringLiteral("nTaxrate"), dec(e ? decOf(e->values.at(kTaxrate)) : Decimal()));
            // The rate is zero when the employee is unknown or the job has no grade row.
            run.values.insert(QStringLiteral("nJobgrate"),
                              dec(e && grades.contains(jobno) ? grades.value(jobno).rate : Decimal()));
            out.runs.push_back(std::move(run));
            i = j;
        }
        return out;
    }

    const QString layout = userFormatLayout(UserReport::Register, format.repfmt, sel.subtotals, settings.paper);
    // A format without a register layout is reported apart from an empty report, and no runs are
    // made.
    if (layout.isEmpty()) {
        out.noLayout = true;
        return out;
    }
    // Sorts the positions, and has to run before registerParts divides them into runs.
    sortRegister(order, recs, sel.order);
    // Keeps the number handed to the layout within 1 to 3: 0 becomes 1 and 5 becomes 3.
    values.insert(QStringLiteral("lnPtype"), qBound(1, sel.order, 3));
    values.insert(QStringLiteral("lTotmk"), sel.subtotals);
    values.insert(QStringLiteral("lnChk"), sel.byDepartment);
    // The two callbacks turn a position into its department and its row, so registerParts needs no
    // knowledge of Record. Each part becomes a run keyed by department, with its rows moved in and
    // the common values copied.
    for (RegisterPart &p : registerParts(order, sel.byDepartment, [&](int i) { return recs[size_t(i)].deptno; },
                                         userReportFields(kind), [&](int i) { return rowOf(recs[size_t(i)]); }))
        out.runs.push_back({layout, p.deptno, std::move(p.rows), values});
    return out;
}

} // namespace qevra::payroll
