/*
 * Fills a payroll batch with one line per selected employee, its amount being the product of two
 * user-written formulas. The run compiles both formulas first, then reads employees, items, leave,
 * attendance and holidays in bulk and groups them by employee number. Next it walks the employees
 * in order, loading one shared store of named values with that person's figures before evaluating.
 * Because the store is reused, whatever can differ between employees must be set again before the
 * formulas run. Failures found before the walk leave the caller's lines untouched, while a formula
 * failure during it stops the batch and keeps the lines already appended.
 */
#include "payroll/getyear.h"
#include "admin/formats.h"

#include "database/cursor.h"
#include "database/database.h"
#include "insurance/premiumsettings.h"
#include "payroll/batchfields.h"
#include "runtime/dateutil.h"
#include "runtime/flags.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"

#include <QHash>
#include <vector>

namespace qevra::payroll {

namespace {
using batch::stored;
using batch::bound;
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v); }

// The listed fields of a catalogue table with their catalogue types.
std::optional<db::Cursor> select(db::Database &db, QStringView table, const QStringList &fields, const QString &rest,
                                 const QVariantList &params)
{
    // The column types come from the catalogue, so a table it does not know yields nullopt before
    // any SQL is sent.
    const std::optional<db::TableDef> def = db.tableDef(table);
    if (!def)
        return std::nullopt;
    // Columns are collected in the order of the requested fields, not in table order, because
    // callers read the result by position.
    QList<db::Column> cols;
    for (const QString &f : fields)
        for (const db::Column &c : def->fields)
            if (c.name == f)
                cols << c;
    // A field the catalogue lacks would shift every later position, so a differing count refuses
    // the whole read.
    if (cols.size() != fields.size())
        return std::nullopt;
    QStringList quoted;
    for (const QString &f : fields)
        quoted << db::Database::quote(f);
    return db.query(QStringLiteral("SELECT %1 FROM %2 %3").arg(quoted.join(QStringLiteral(", ")), db::Database::quote(table), rest),
                    params, cols);
}

// The reference points into the cursor's own rows and must not outlive the cursor.
const QList<QVariant> &row(const db::Cursor &c, int i) { return c.rows()[size_t(c.rowIndex(i))].values; }

// SALES fields and the variables they set.
const char *const kEmployeeFields[] = {"salesno", "sex", "salarytype", "salaryb", "retlabor", "laboinsu", "healinsu",
                                       "people1", "deptno", "startdate", "leftdate", "labordate", "lbrenddate",
                                       "npaytype", "npbdate", "npedate", "oldmk", "taxrate", "allbon", "tyear",
                                       "tmonth", "workday", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday",
                                       "eday", "dday", "hday", "fday", "spdayt", "maday", "pday", "dother1", "dother2"};
// The running counters _AA.._AQ: the 17 fields from "workday" on.
constexpr int kFirstCounter = 21, kCounters = 17;

// WKDITEM sums: field, variable, short name.
struct Sum {
    // The column of WKDITEM, then the two variable names that both receive its sum.
    const char *field, *name, *alias;
};
// The order matters: it sets the order of the summed columns in the query, and the run hands the
// totals back out by walking this table again.
const Sum kSums[] = {{"dayoff", "nDayoff", "_K"}, {"ot1h", "nOt1h", "_G"},       {"ot2h", "nOt2h", "_H"},
                     {"ot3h", "nOt3h", "_I"},     {"ot4h", "nOt4h", "_J"},       {"latert", "nLatert", "_L"},
                     {"earlyt", "nEarlyt", "_M"}, {"sday", "nSday", "_N"},       {"eday", "nEday", "_O"},
                     {"fday", "nFday", "_P"},     {"spday", "nSpday", "_Q"},     {"dday", "nDday", "_R"},
                     {"maday", "nMaday", "_S"},   {"pday", "nPday", "_T"},       {"hday", "nHday", "_U"},
                     {"dother1", "nDother1", "_V"}, {"dother2", "nDother2", "_W"}};
} // namespace

// Returns the number of lines appended. The checks run from cheap to costly: item code, formula
// syntax, then the database, so a mistyped formula is refused without a single read.
std::optional<int> SeniorityFill::run(db::Database &db, const SeniorityFill &f, db::Cursor &lines, QString *message)
{
    // Lets each refusal be one return statement; a null message pointer is allowed and the text is
    // then dropped.
    auto fail = [&](const QString &m) -> std::optional<int> {
        if (message)
            *message = m;
        return std::nullopt;
    };
    if (f.sitemno.trimmed().isEmpty())
        return fail(QStringLiteral("S 科目代號不可為空白，請輸入"));
    const QString bad = QStringLiteral("S非正確公式格式 請確認");
    formula::Formula amountF, quantityF;
    // Compiling here costs one parse for the whole batch. Only syntax is settled now; errors that
    // depend on values appear later, at evaluation.
    try {
        amountF = formula::Formula::compile(f.amountFormula.trimmed());
        quantityF = formula::Formula::compile(f.quantityFormula.trimmed());
    } catch (const formula::FormulaError &) {
        return fail(bad);
    }
    const QString readFailure = QStringLiteral("S資料讀取失敗: ");

    // The employees of the selection, in number order.
    QStringList fields;
    for (const char *x : kEmployeeFields)
        fields << QString::fromLatin1(x);
    // Employees with a leaving date are excluded, as are those who start after the end date; a
    // blank start date is accepted. Both ends of each range are inclusive, and the parameters
    // below must stay in the order of the question marks.
    QString where = QStringLiteral("WHERE salesno >= ? AND salesno <= ? AND jobno >= ? AND jobno <= ? AND deptno >= ? "
                                   "AND deptno <= ? AND paytype <> 4 AND leftdate = '' AND (startdate = '' OR startdate <= ?)");
    QVariantList p{bound(f.fromEmployee), bound(f.toEmployee), bound(f.fromGrade), bound(f.toGrade), bound(f.fromDept),
                   bound(f.toDept), stored(f.end)};
    // Any value outside 1 to 4 adds no condition and so selects all salary types.
    if (f.salaryType >= 1 && f.salaryType <= 4) {
        where += QStringLiteral(" AND salarytype = ?");
        p << f.salaryType;
    }
    std::optional<db::Cursor> emps = select(db, u"SALES", fields, where + QStringLiteral(" ORDER BY salesno"), p);
    if (!emps)
        return fail(readFailure + db.lastError());
    // Holds row numbers of the employee cursor, not copies, so that cursor must stay unchanged
    // until the walk ends.
    std::vector<int> chosen;
    for (int i = 0; i < emps->rowCount(); ++i)
        if (!row(*emps, i)[13].toBool())   // npaytype: on unpaid leave
            chosen.push_back(i);
    if (chosen.empty())
        return fail(QStringLiteral("S查無資料"));

    // The other sources, once each for the whole selection.
    auto items = select(db, u"SITEM", {QStringLiteral("sitemno")}, {}, {});
    auto standing = select(db, u"SAITEM", {QStringLiteral("salesno"), QStringLiteral("sitemno"), QStringLiteral("payprice")}, {}, {});
    auto leaves = select(db, u"SALEFT", {QStringLiteral("salesno"), QStringLiteral("tradedate"), QStringLiteral("backdate")},
                         QStringLiteral("WHERE tradedate <> '' AND tradedate <= ?"), {stored(f.end)});
    // Computed sums have no catalogue entry, so their columns are described by hand. The
    // descriptions must follow the select list exactly: employee, class, then one numeric column
    // per sum.
    QStringList sumSql;
    QList<db::Column> sumCols;
    auto numCol = [](const QString &name) {
        db::Column c;
        c.name = name;
        c.type = db::FieldType::Numeric;
        c.width = 18;
        c.decimals = 5;
        return c;
    };
    db::Column who;
    who.name = QStringLiteral("salesno");
    who.type = db::FieldType::Character;
    who.width = 10;
    db::Column cls = who;
    cls.name = QStringLiteral("worktype");
    sumCols << who << cls;
    QStringList sumFields;
    for (const Sum &s : kSums)
        sumFields << QString::fromLatin1(s.field);
    for (int i = 1; i <= 15; ++i)
        sumFields << QStringLiteral("pnote%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        sumFields << QStringLiteral("ud%1day").arg(i);
    // The worked days must stay last: the class split and the overall total both find them as the
    // final column.
    sumFields << QStringLiteral("workday");
    for (const QString &s : sumFields) {
        sumSql << QStringLiteral("SUM(%1) AS %1").arg(s);
        sumCols << numCol(s);
    }
    // There is no lower date limit, so the sums cover all attendance up to the end date. Grouping
    // by class as well gives an employee one row per class, which the walk adds together.
    auto attendance = db.query(QStringLiteral("SELECT salesno, worktype, %1 FROM \"WKDITEM\" WHERE tradedate <= ? "
                                              "GROUP BY salesno, worktype")
                                   .arg(sumSql.join(QStringLiteral(", "))),
                               {stored(f.end)}, sumCols);
    // The month is taken from the end date: a date in March looks for the year followed by 03.
    auto holiday = select(db, u"HOLIDAY", {QStringLiteral("hwkday")}, QStringLiteral("WHERE hmonth = ?"),
                          {f.end.toString(QStringLiteral("yyyyMM"))});
    if (!items || !standing || !leaves || !attendance || !holiday)
        return fail(readFailure + db.lastError());

    // Per employee: standing items, attendance by class, leave spans.
    QHash<QString, std::vector<std::pair<QString, Decimal>>> standingOf;
    // Keys are trimmed here because the walk looks them up with a trimmed employee number; padding
    // left on either side would make the lookup miss.
    for (int i = 0; i < standing->rowCount(); ++i) {
        const auto &v = row(*standing, i);
        standingOf[v[0].toString().trimmed()].push_back({v[1].toString().trimmed(), dec(v[2])});
    }
    QHash<QString, std::vector<int>> attendanceOf;
    for (int i = 0; i < attendance->rowCount(); ++i)
        attendanceOf[row(*attendance, i)[0].toString().trimmed()].push_back(i);
    QHash<QString, std::vector<std::pair<QDate, QDate>>> leavesOf;
    for (int i = 0; i < leaves->rowCount(); ++i) {
        const auto &v = row(*leaves, i);
        leavesOf[v[0].toString().trimmed()].push_back({v[1].toDate(), v[2].toDate()});
    }
    // A month without a holiday row counts as 0 days.
    const Decimal monthDays = holiday->rowCount() ? dec(row(*holiday, 0)[0]) : Decimal(0);

    NamedValues values;
    // Remembers the slot of each item variable so the walk can set amounts without building names
    // again. Blank codes are skipped and a repeated code keeps its first slot.
    QHash<QString, int> itemSlot;
    for (int i = 0; i < items->rowCount(); ++i) {
        const QString code = row(*items, i)[0].toString().trimmed();
        if (!code.isEmpty() && !itemSlot.contains(code))
            itemSlot.insert(code, values.define(admin::itemVariableName(code), Value(0)));
    }
    auto setv = [&](const QString &name, const Value &v) { values.set(name, v); };
    // The settings, once.
    auto mark = [](int pos, int len) { return getmark(pos, len); };
    auto mark2 = [](int pos, int len) { return get2mark(pos, len); };
    auto number = [](const QString &t) { return Value(insurance::leadingNumber(t.trimmed())); };
    // Settings do not depend on the employee, so they are set once, before the walk. Those passed
    // through number() can be calculated with; the others stay text.
    setv(QStringLiteral("cQtydec"), mark(264, 1));
    setv(QStringLiteral("cPridec"), mark(265, 1));
    setv(QStringLiteral("cAmodec"), mark(266, 1));
    setv(QStringLiteral("cDaydec"), mark(273, 1));
    setv(QStringLiteral("nMd"), number(mark(249, 2)));
    setv(QStringLiteral("nDh"), number(mark2(75, 5)));
    setv(QStringLiteral("nMoth"), number(mark2(65, 2)));
    setv(QStringLiteral("nFoth"), number(mark2(67, 2)));
    const std::pair<const char *, int> codes[] = {
        {"cTmpay", 241}, {"cLastpay", 244}, {"cBasep1", 290}, {"cBasep2", 293}, {"cBasep3", 296}, {"cBasep4", 299},
        {"cBorrow", 368}, {"cAllwk", 329}, {"cOt1", 302}, {"cOt2", 305}, {"cOt3", 308}, {"cOt4", 311}, {"cLater", 314},
        {"cEarly", 317}, {"cSday", 320}, {"cEday", 323}, {"cDday", 326}, {"cHday", 332}, {"cFday", 335},
        {"cSpday", 338}, {"cMaday", 341}, {"cPday", 344}, {"cDother1", 347}, {"cDother2", 350}, {"cTax", 359}};
    for (const auto &[name, pos] : codes)
        setv(QString::fromLatin1(name), mark(pos, 3));
    // These positions belong to get2mark, not getmark as in the table above; a position means
    // nothing without its reading function.
    setv(QStringLiteral("cRetlano"), mark2(360, 3));
    setv(QStringLiteral("cRetlbno"), mark2(363, 3));
    setv(QStringLiteral("cRetlcno"), mark2(139, 6));
    setv(QStringLiteral("nRetrate"), number(mark2(366, 5)));
    // Chooses the source of the class variables: recorded worked days when true, otherwise the
    // days of the month less leave.
    const bool actual = mark2(8, 1) == QLatin1String("0");
    // Consulted only when the seniority is not being recomputed.
    const bool automatic = mark(289, 1) == QLatin1String("1");

    // Holds a pointer to the store, so one scope serves all employees and sees each new value; the
    // store must live as long as it does.
    const Scopes scopes{&values};
    int added = 0;
    for (int idx : chosen) {
        const auto &e = row(*emps, idx);
        const QString no = e[0].toString().trimmed();
        // Clears every item first, since an employee without a standing amount for an item would
        // otherwise inherit the previous employee's.
        for (int s : std::as_const(itemSlot))
            values.set(s, Value(0));
        // Standing amounts for codes not in the item table are ignored; if a code occurs twice,
        // the row read later wins.
        for (const auto &[code, amount] : standingOf.value(no))
            if (const auto it = itemSlot.constFind(code); it != itemSlot.constEnd())
                values.set(*it, Value(amount));
        const QDate start = e[9].toDate(), left = e[10].toDate();
        setv(QStringLiteral("nSex"), Value(dec(e[1])));
        setv(QStringLiteral("nSalarytype"), Value(dec(e[2])));
        setv(QStringLiteral("nSalaryb"), Value(dec(e[3])));
        setv(QStringLiteral("_X"), Value(dec(e[3])));
        setv(QStringLiteral("nRetlabor"), Value(dec(e[4])));
        setv(QStringLiteral("nLinsu"), Value(dec(e[5])));
        setv(QStringLiteral("_Y"), Value(dec(e[5])));
        setv(QStringLiteral("nHinsu"), Value(dec(e[6])));
        setv(QStringLiteral("_Z"), Value(dec(e[6])));
        setv(QStringLiteral("nFam"), Value(dec(e[7])));
        setv(QStringLiteral("cDeptno"), Value(e[8].toString()));
        setv(QStringLiteral("dStartdate"), Value(start));
        setv(QStringLiteral("ldStart"), Value(start));
        setv(QStringLiteral("dLeftdate"), Value(left));
        // Without a valid date of its own this variable takes the start date, and the next one
        // takes the leaving date in the same way.
        setv(QStringLiteral("dLabordate"), Value(e[11].toDate().isValid() ? e[11].toDate() : start));
        setv(QStringLiteral("dLbrenddate"), Value(e[12].toDate().isValid() ? e[12].toDate() : left));
        setv(QStringLiteral("cNpaytype"), Value::logical(e[13].toBool()));
        setv(QStringLiteral("dBdate"), Value(e[14].toDate()));
        setv(QStringLiteral("dEdate"), Value(e[15].toDate()));
        setv(QStringLiteral("nOldmk"), Value(dec(e[16])));
        setv(QStringLiteral("nTaxrate"), Value(dec(e[17])));
        setv(QStringLiteral("_x1"), Value(dec(e[17])));
        setv(QStringLiteral("nAllbon"), Value(dec(e[18])));
        setv(QStringLiteral("_x2"), Value(dec(e[18])));
        // The letter moves with the counter: k = 0 sets _AA from the workday field and k = 16 sets
        // _AQ from dother2.
        for (int k = 0; k < kCounters; ++k)   // _AA .. _AQ
            setv(QStringLiteral("_A") + QChar(u'A' + k), Value(dec(e[kFirstCounter + k])));

        // Attendance sums up to the end date, by class.
        std::vector<Decimal> total(size_t(sumFields.size()));
        Decimal byClass[6];   // A (and blank), B, C, D, E, other
        for (int r : attendanceOf.value(no)) {
            const auto &v = row(*attendance, r);
            for (int k = 0; k < sumFields.size(); ++k)
                total[size_t(k)] += dec(v[2 + k]);
            const QString c = v[1].toString().trimmed().toUpper();
            // A blank class counts as A, and anything other than A to E falls into the sixth
            // place.
            const int at = c.isEmpty() || c == u"A" ? 0 : c == u"B" ? 1 : c == u"C" ? 2 : c == u"D" ? 3 : c == u"E" ? 4 : 5;
            byClass[at] += dec(v[2 + sumFields.size() - 1]);
        }
        // One index runs on through the three loops below, matching the order in which the sums
        // were listed. Inserting a sum in one place only would give later variables the wrong
        // totals.
        int k = 0;
        for (const Sum &s : kSums) {
            setv(QString::fromLatin1(s.name), Value(total[size_t(k)]));
            setv(QString::fromLatin1(s.alias), Value(total[size_t(k)]));
            ++k;
        }
        for (int i = 1; i <= 15; ++i, ++k) {
            setv(QStringLiteral("nPnote%1").arg(i), Value(total[size_t(k)]));
            setv(QStringLiteral("_xPn%1").arg(i), Value(total[size_t(k)]));
        }
        // Gathers leave days by column name because the sums also hold overtime, lateness and days
        // off, which must not count as leave. The six ud columns are added in the loop that
        // follows.
        Decimal leave;
        for (const char *l : {"sday", "eday", "fday", "spday", "dday", "maday", "pday", "hday", "dother1", "dother2"})
            leave += total[size_t(sumFields.indexOf(QString::fromLatin1(l)))];
        for (int i = 1; i <= 6; ++i, ++k) {
            setv(QStringLiteral("nUd%1day").arg(i), Value(total[size_t(k)]));
            setv(QStringLiteral("_xUd%1").arg(i), Value(total[size_t(k)]));
            leave += total[size_t(k)];
        }
        const char *const classNames[] = {"A", "B", "C", "D", "E", "F"};
        const Decimal all = total.back();
        // With recorded days each class gets its own sum, and F gets what A to E leave over.
        // Otherwise only A is filled: 22 month days less 1.5 days of leave give 20.5, and B to F
        // are 0.
        for (int c = 0; c < 6; ++c) {
            Decimal v = Decimal(0);
            if (actual)
                v = c < 5 ? byClass[c] : all - byClass[0] - byClass[1] - byClass[2] - byClass[3] - byClass[4];
            else if (c == 0)
                v = monthDays - leave;
            setv(QStringLiteral("_") + QLatin1String(classNames[c]), Value(v));
            setv(QStringLiteral("n") + QLatin1String(classNames[c]) + QStringLiteral("wkday"), Value(v));
        }
        setv(QStringLiteral("_ALLF"), Value(actual ? all : Decimal(0)));
        setv(QStringLiteral("nAllwkday"), Value(actual ? all : Decimal(0)));

        // Seniority.
        int years = 0, months = 0;
        // Seniority has three sources: recomputed up to the end date, counted up to today, or
        // taken from the employee's stored years and months.
        if (f.recompute) {
            int away = 0, monthsAway = 0;
            for (const auto &[out, back] : leavesOf.value(no))
                if (back.isValid()) {
                    // Both end days count, so leave from the 10th to the 12th is 2 + 1 = 3 days.
                    // Leave without a valid return date is not deducted.
                    away += int(out.daysTo(back)) + 1;
                    monthsAway += getcalynew(out, back, u"0");
                }
            // Employment days also include both ends: from the 1st to the 31st, less those 3 days,
            // is 30 + 1 - 3 = 28. A missing start date gives 0. Only this branch sets nDay.
            setv(QStringLiteral("nDay"), Value(start.isValid() ? int(start.daysTo(f.end)) + 1 - away : 0));
            const int net = getcalynew(start, f.end, u"0") - monthsAway;
            // The net is in months: 27 becomes 2 years and 3 months.
            years = net / 12;
            months = years == 0 ? net : net % 12;
        } else if (automatic) {
            years = getcalynew(start, f.today, u"1");
            months = getcalynew(start, f.today, u"2");
        } else {
            years = int(dec(e[19]).toLongLong());
            months = int(dec(e[20]).toLongLong());
        }
        setv(QStringLiteral("_Sy"), Value(years));
        setv(QStringLiteral("_Sm"), Value(months));

        Decimal amount;
        try {
            // Evaluation must come after all the values above are set, since a formula may read
            // any of them.
            amount = amountF.number(scopes) * quantityF.number(scopes);
        } catch (const formula::FormulaError &) {
            // The batch ends at the first failing employee: earlier lines remain, and later
            // employees are not calculated.
            batch::dropLinesWithoutEmployee(lines);
            return fail(bad);
        }
        // A product can also come back invalid without an exception; it is refused the same way so
        // that no such amount is stored.
        if (!amount.isValid()) {
            batch::dropLinesWithoutEmployee(lines);
            return fail(bad);
        }
        // The tax of the amount as stored (whole), at the amount decimals.
        const Decimal whole = amount.round(0);
        lines.appendBlank();
        lines.setValue(u"salesno", no);
        lines.setValue(u"sitemno", f.sitemno.trimmed());
        lines.setValue(u"payprice", QVariant::fromValue(whole));
        // Tax is worked out from the already rounded amount, so it agrees with the line shown:
        // 12345 at 5 percent is 617.25, stored as 617 with no decimals.
        lines.setValue(u"tax", QVariant::fromValue((whole * f.rate / Decimal(100)).round(f.amountDecimals)));
        lines.setValue(u"fmt", f.fmt.trimmed());
        ++added;
    }
    // Runs after the appends, as on the failure paths. The count returned covers only the lines
    // added here, not those the caller already had.
    batch::dropLinesWithoutEmployee(lines);
    return added;
}

} // namespace qevra::payroll
