/*
 * Produces the attendance record, one row per employee, and judges whether each has full
 * attendance. FullAttendance::fromFlags reads the rules from the settings, and verdict applies
 * them to an employee's summed figures without touching the database. attendanceRecordRows sums
 * the lines, puts the sums into the row, passes them to verdict and writes the mark and the reason
 * back into columns of the same row. The rules are therefore read once and stay the same for the
 * whole run.
 */
#include "attendance/attendancerecord.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/dateutil.h"
#include "runtime/flags.h"

#include <QHash>

namespace qevra::attendance {

namespace {

int digit(int pos)
{
    const QString c = get2mark(pos, 1);
    // The limit below 0x80 admits ASCII digits only, as isDigit() also accepts those of other
    // scripts. Anything else, an empty setting included, counts as 0.
    return !c.isEmpty() && c[0].isDigit() && c[0].unicode() < 0x80 ? c[0].digitValue() : 0;
}
bool is(int pos, char value) { return get2mark(pos, 1) == QLatin1Char(value); }

} // namespace

FullAttendance FullAttendance::fromFlags()
{
    FullAttendance f;
    f.lateAllowed = digit(86);
    f.earlyAllowed = digit(88);
    f.specialBreaks = is(90, '1');
    f.specialAllowed = digit(91);
    f.joinLeaveBreaks = is(93, '1');
    f.injuryBreaks = is(94, '1');
    f.officialBreaks = is(95, '1');
    f.bereavementBreaks = is(96, '1');
    f.marriageBreaks = is(97, '1');
    f.maternityBreaks = is(98, '1');
    f.other2Breaks = is(99, '1');
    // These three are switched on by '0', unlike the ones above: a blank or any other character
    // leaves the rule off.
    f.sickBreaks = is(100, '0');
    f.personalBreaks = is(101, '0');
    f.other1Breaks = is(102, '0');
    f.needsFlag = is(320, '1');
    f.header2 = getmark(281, 6);
    const QString dec = getmark(273, 1);
    f.dayDecimals = !dec.isEmpty() && dec[0].isDigit() ? dec[0].digitValue() : 0;
    return f;
}

Verdict FullAttendance::verdict(const RecordFigures &f, const QDate &startdate, const QDate &leftdate,
                                const QDate &from, const QDate &to) const
{
    Verdict v;
    const Decimal zero;
    auto days = [&](const Decimal &d) { return d.round(dayDecimals).toString(dayDecimals).trimmed(); };
    // A break is never taken back, and a later remark replaces an earlier one. A break without a
    // remark leaves the earlier text standing, so the last rule that has a text decides what is
    // shown.
    auto breakIf = [&](bool applies, bool breaks, const QString &remark = QString()) {
        if (!applies || !breaks)
            return;
        v.full = false;
        if (!remark.isNull())
            v.remark = remark;
    };
    // The allowance itself still passes: with 3 allowed, a figure of 3 keeps full attendance and 4
    // breaks it.
    breakIf(true, f.latert > Decimal(lateAllowed));
    breakIf(true, f.earlyt > Decimal(earlyAllowed));
    breakIf(sickBreaks, f.sday > zero);
    breakIf(personalBreaks, f.eday > zero);
    breakIf(other1Breaks, f.dother1 > zero);
    breakIf(specialBreaks, f.spday > Decimal(specialAllowed));
    if (joinLeaveBreaks) {
        // Starting on the first day of the period is no break, as the whole period is covered;
        // starting a day later is.
        const bool joined = startdate.isValid() && startdate > from && (!to.isValid() || startdate <= to);
        breakIf(true, joined);
        // A leaving date breaks only within the period, like a joining date.
        const bool left = leftdate.isValid() && (!from.isValid() || leftdate >= from) && (!to.isValid() || leftdate <= to);
        // Skipped when the joining date already broke the record, so no leaving remark is set
        // then. Leaving on 15 April 2024 gives "20240415離".
        breakIf(!joined, left, leftdate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("離"));
    }
    // From here on a remark names the leave and its days, 1.5 days with one decimal giving
    // "公傷假1.5天". Someone with both injury and marriage leave is shown the marriage leave, which is
    // checked later.
    breakIf(injuryBreaks, f.hday > zero, QStringLiteral("公傷假") + days(f.hday) + QStringLiteral("天"));
    breakIf(officialBreaks, f.fday > zero, QStringLiteral("公假") + days(f.fday) + QStringLiteral("天"));
    breakIf(bereavementBreaks, f.dday > zero, QStringLiteral("喪假") + days(f.dday) + QStringLiteral("天"));
    breakIf(marriageBreaks, f.maday > zero, QStringLiteral("婚假") + days(f.maday) + QStringLiteral("天"));
    breakIf(maternityBreaks, f.pday > zero, QStringLiteral("產假") + days(f.pday) + QStringLiteral("天"));
    breakIf(other2Breaks, f.dother2 > zero, header2 + days(f.dother2) + QStringLiteral("天"));
    if (v.full)
        v.remark.clear();
    return v;
}

std::shared_ptr<SpooledRows> attendanceRecordRows(db::Database &db, const PeriodSelection &s, const FullAttendance &rules,
                                                  const QDate &today, bool autoSeniority)
{
    const auto sales = db.tableDef(u"SALES");
    if (!sales)
        return nullptr;
    QList<db::Column> extra;
    for (const char *f : {"incardno", "startdate", "tyear", "tmonth", "leftdate", "edu", "allpre"}) {
        // A field that SALES lacks is left out instead of failing the run; its column index may
        // then be negative, which is why several are tested before use.
        const int at = sales->indexOf(QString::fromLatin1(f));
        if (at >= 0)
            extra << sales->fields[at];
    }
    // The department's name from DEPT (empty for a department not kept).
    QHash<QString, QString> deptNames;
    // A missing DEPT table or a failed query is not an error here: the map stays empty and the
    // names come out blank.
    if (db.tableDef(u"DEPT"))
        if (auto depts = db.query(QStringLiteral("SELECT deptno, deptname FROM \"DEPT\"")))
            for (int p = 0; p < depts->rowCount(); ++p) {
                const auto &r = depts->rows()[depts->rowIndex(p)];
                deptNames.insert(cp950::trimRight(r.values[0].toString()), r.values[1].toString());
            }
    // The lines summed by employee, the four overtime classes as one figure,
    // in department and employee order.
    EmployeeGrouping grouping;
    grouping.salesFields = extra;
    // step() relies on this order: the four overtime classes come first and are folded into ot1h,
    // the others go to their own columns by index.
    grouping.sums = {QStringLiteral("ot1h"), QStringLiteral("ot2h"), QStringLiteral("ot3h"), QStringLiteral("ot4h"),
                     QStringLiteral("spday"), QStringLiteral("eday"), QStringLiteral("sday"), QStringLiteral("dother1"),
                     QStringLiteral("latert"), QStringLiteral("earlyt"), QStringLiteral("hday"), QStringLiteral("fday"),
                     QStringLiteral("dday"), QStringLiteral("maday"), QStringLiteral("pday"), QStringLiteral("dother2")};
    grouping.byDepartment = true;
    const std::optional<QList<db::Column>> columns = groupColumns(db, extra);
    if (!columns)
        return nullptr;
    auto rows = std::make_shared<SpooledRows>(*columns);
    auto col = [&](const char *n) { return rows->columnIndex(QString::fromLatin1(n)); };
    QList<int> sumAt;
    for (const QString &f : grouping.sums)
        sumAt << rows->columnIndex(f);
    const int worktype = col("worktype"), edu = col("edu"), start = col("startdate"), left = col("leftdate");
    const int tyear = col("tyear"), tmonth = col("tmonth"), allpre = col("allpre"), name = col("salesname");
    const int tradeno = col("tradeno"), remark = col("remark"), deptno = col("deptno"), deptname = col("deptname");
    const int eduWidth = edu >= 0 ? rows->columns()[edu].width : 10;
    auto d = [&](const QList<QVariant> &row, const char *n) { return row[col(n)].value<Decimal>(); };
    auto step = [&](QList<QVariant> &&row, std::vector<Decimal> &&sums) {
        // These two columns carry the fixed words for year and month instead of the line's own
        // values.
        row[tradeno] = QStringLiteral("年");
        row[remark] = QStringLiteral("月");
        // The sums have to be in the row before the figures are built, because d() reads them from
        // there. Overtime of 2, 1, 0 and 3 hours puts 6 into ot1h.
        row[sumAt[0]] = QVariant::fromValue(sums[0] + sums[1] + sums[2] + sums[3]);
        for (int i = 4; i < sumAt.size(); ++i)
            row[sumAt[i]] = QVariant::fromValue(sums[size_t(i)]);
        // Filled by position, so the order must follow the fields of RecordFigures.
        const RecordFigures f{d(row, "latert"), d(row, "earlyt"), d(row, "sday"),  d(row, "eday"),
                              d(row, "dday"),   d(row, "hday"),   d(row, "fday"),  d(row, "spday"),
                              d(row, "maday"),  d(row, "pday"),   d(row, "dother1"), d(row, "dother2")};
        const QDate joined = start >= 0 ? row[start].toDate() : QDate();
        const QDate leaving = left >= 0 ? row[left].toDate() : QDate();
        const Verdict v = rules.verdict(f, joined, leaving, s.from, s.to);
        bool mark = v.full;
        // 320: the employee's own flag too (none without an employee record).
        if (rules.needsFlag && (allpre < 0 || !row[allpre].toBool() || row[name].toString().isEmpty()))
            mark = false;
        // The mark can be missing while the verdict is full, when only the employee's flag failed.
        // The edu column follows the verdict alone and then stays empty, so such a row shows
        // neither mark nor reason.
        row[worktype] = mark ? QStringLiteral("V") : QString();
        if (edu >= 0)
            row[edu] = v.full ? QString() : cp950::left(v.remark, eduWidth);
        // Without a valid joining date, or with autoSeniority off, tyear and tmonth keep the
        // values they came with.
        if (autoSeniority && tyear >= 0 && tmonth >= 0 && joined.isValid()) {
            // To today, or to the leaving date of one who has left.
            const QDate end = leaving.isValid() && leaving < today ? leaving : today;
            row[tyear] = QVariant::fromValue(Decimal(getcalynew(joined, end, u"1")));
            row[tmonth] = QVariant::fromValue(Decimal(getcalynew(joined, end, u"2")));
        }
        row[deptname] = deptNames.value(cp950::trimRight(row[deptno].toString()));
        rows->append(row);
        return true;
    };
    QString failure;
    if (!eachEmployeeGroup(db, s.from, s.to, s, grouping, step, &failure)) {
        // A failure without a text gives no result at all. One with a text is attached to the
        // rows, which are still finished and returned, so a caller must look at their state and
        // not only for null.
        if (failure.isEmpty())
            return nullptr;
        rows->fail(failure);
    }
    rows->finish();
    return rows;
}

} // namespace qevra::attendance
