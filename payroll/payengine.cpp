/*
 * Computes pay records. Employees are selected and ordered, and for each one the engine fills a
 * store of named values, prices the addition and deduction lines through the item evaluator, then
 * settles tax, pension, part months and totals. Scripts, item formulas and the engine share that
 * store, and a value stays until something overwrites it, so the order of steps in computeEmployee
 * matters. recalculate handles one employee, run the whole list, as plain or as packed records. A
 * refusal, a failed script or load, or a pricing error stops the run and is told in its report.
 */
#include "payroll/payengine.h"
#include "admin/formats.h"
#include "database/itemkind.h"
#include "personnel/seniority.h"
#include "personnel/tableread.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include <QSet>
#include <algorithm>
#include <tuple>

namespace qevra::payroll {
namespace {

using personnel::tableread::rtrim;

Decimal numberOf(const QString &text)
{
    // A blank or unreadable setting counts as 0.
    bool ok = false;
    const Decimal d = Decimal::fromString(text.trimmed(), &ok);
    return ok ? d : Decimal(0);
}

// Exactly n characters: longer text is cut, so "202401" at 8 gets two blanks.
QString padded(const QString &s, int n) { return s.leftJustified(n, u' ', true); }

bool startsWith3(const QString &code, const QString &setting)
{
    // A blank setting matches nothing; without that test startsWith on an empty key would accept
    // every code. A setting of "A1 " becomes "A1" and matches both "A1" and "A10".
    const QString key = rtrim(setting.left(3));
    return !key.isEmpty() && code.startsWith(key);
}

// The attendance values: context name, day-line / header field, formula name.
struct AttendanceName {
    // `name` is what the engine and scripts use, `field` the column of the day lines and of the
    // record, `formula` the short name for item formulas.
    const char16_t *name, *field, *formula;
};
// The order is relied on: places 1 to 4 are the overtime classes, as kFirstOvertime says, and
// attendanceTexts adds the shifts behind the last entry here. A new name must not go in before the
// overtime entries.
const std::vector<AttendanceName> &attendanceNames()
{
    static const std::vector<AttendanceName> names = [] {
        std::vector<AttendanceName> v = {
            {u"nDayoff", u"dayoff", u"_K"},   {u"nOt1h", u"ot1h", u"_G"},      {u"nOt2h", u"ot2h", u"_H"},
            {u"nOt3h", u"ot3h", u"_I"},       {u"nOt4h", u"ot4h", u"_J"},      {u"nLatert", u"latert", u"_L"},
            {u"nEarlyt", u"earlyt", u"_M"},   {u"nSday", u"sday", u"_N"},      {u"nEday", u"eday", u"_O"},
            {u"nFday", u"fday", u"_P"},       {u"nSpday", u"spday", u"_Q"},    {u"nDday", u"dday", u"_R"},
            {u"nMaday", u"maday", u"_S"},     {u"nPday", u"pday", u"_T"},      {u"nHday", u"hday", u"_U"},
            {u"nDother1", u"dother1", u"_V"}, {u"nDother2", u"dother2", u"_W"},
        };
        static const char16_t *pn[15][3] = {
            {u"nPnote1", u"pnote1", u"_xPn1"},    {u"nPnote2", u"pnote2", u"_xPn2"},
            {u"nPnote3", u"pnote3", u"_xPn3"},    {u"nPnote4", u"pnote4", u"_xPn4"},
            {u"nPnote5", u"pnote5", u"_xPn5"},    {u"nPnote6", u"pnote6", u"_xPn6"},
            {u"nPnote7", u"pnote7", u"_xPn7"},    {u"nPnote8", u"pnote8", u"_xPn8"},
            {u"nPnote9", u"pnote9", u"_xPn9"},    {u"nPnote10", u"pnote10", u"_xPn10"},
            {u"nPnote11", u"pnote11", u"_xPn11"}, {u"nPnote12", u"pnote12", u"_xPn12"},
            {u"nPnote13", u"pnote13", u"_xPn13"}, {u"nPnote14", u"pnote14", u"_xPn14"},
            {u"nPnote15", u"pnote15", u"_xPn15"}};
        for (auto &p : pn)
            v.push_back({p[0], p[1], p[2]});
        static const char16_t *ud[6][3] = {{u"nUd1day", u"ud1day", u"_xUd1"}, {u"nUd2day", u"ud2day", u"_xUd2"},
                                           {u"nUd3day", u"ud3day", u"_xUd3"}, {u"nUd4day", u"ud4day", u"_xUd4"},
                                           {u"nUd5day", u"ud5day", u"_xUd5"}, {u"nUd6day", u"ud6day", u"_xUd6"}};
        for (auto &p : ud)
            v.push_back({p[0], p[1], p[2]});
        return v;
    }();
    return names;
}

// nOt1h .. nOt4h among the attendance names.
constexpr size_t kFirstOvertime = 1;
const char16_t *kOvertimeClass[4] = {u"第1類加班", u"第2類加班", u"第3類加班", u"假日加班"};
const char *kOvertimeClassEn[4] = {"class-1 overtime", "class-2 overtime", "class-3 overtime", "holiday overtime"};

// Three lists side by side: the same index means the same shift in each.
const char16_t *kShiftNames[6] = {u"nAwkday", u"nBwkday", u"nCwkday", u"nDwkday", u"nEwkday", u"nFwkday"};
const char16_t *kShiftFields[6] = {u"awkday", u"bwkday", u"cwkday", u"dwkday", u"ewkday", u"fwkday"};
const char16_t *kShiftFormulas[6] = {u"_A", u"_B", u"_C", u"_D", u"_E", u"_F"};
// The same names as strings, made once: the run sets them for every employee.
struct AttendanceText {
    QString name, field, formula;
};
const std::vector<AttendanceText> &attendanceTexts()
{
    // The 38 attendance names come first, in their own order, and the six shifts follow at 38 to
    // 43. attendanceValues finds a shift at the size of attendanceNames() plus its index.
    static const std::vector<AttendanceText> texts = [] {
        std::vector<AttendanceText> v;
        for (const AttendanceName &a : attendanceNames())
            v.push_back({QString::fromUtf16(a.name), QString::fromUtf16(a.field), QString::fromUtf16(a.formula)});
        for (int i = 0; i < 6; ++i)
            v.push_back({QString::fromUtf16(kShiftNames[i]), QString::fromUtf16(kShiftFields[i]),
                         QString::fromUtf16(kShiftFormulas[i])});
        return v;
    }();
    return texts;
}
const char16_t *kOvertimeNames[4] = {u"nOt1h", u"nOt2h", u"nOt3h", u"nOt4h"};
// The leave kinds taken off the month's working days when attendanceValues derives the days
// worked.
const char16_t *kLeaveNames[10] = {u"nSday", u"nEday", u"nDday", u"nHday", u"nFday",
                                   u"nSpday", u"nMaday", u"nPday", u"nDother1", u"nDother2"};
// By place the names of PayEmployee::counters: index 0 is _AA, index 16 is _AQ.
const char16_t *kCounterFormulas[17] = {u"_AA", u"_AB", u"_AC", u"_AD", u"_AE", u"_AF", u"_AG", u"_AH", u"_AI",
                                        u"_AJ", u"_AK", u"_AL", u"_AM", u"_AN", u"_AO", u"_AP", u"_AQ"};

// An employee without a name would read "[E01 ]"; the replacement makes that "[E01]".
QString who(const PayEmployee &e) { return QStringLiteral("[%1 %2]").arg(e.salesno, e.salesname).replace(u" ]"_qs, u"]"_qs); }

struct Stop {
    QString sitemno, chinese, english;
};

} // namespace

// Reads all settings once, so that a run works with one set of values even if flags change
// meanwhile. getmark, get2mark and getNmark read different sets of flags: a position belongs to
// its function and cannot be moved to another.
PaySettings PaySettings::fromFlags()
{
    PaySettings s;
    s.nMd = numberOf(getmark(249, 2));
    s.nDh = numberOf(get2mark(75, 5));
    s.nMoth = numberOf(get2mark(65, 2));
    s.nFoth = numberOf(get2mark(67, 2));
    s.cTmpay = getmark(241, 3);
    s.cLastpay = getmark(244, 3);
    const int base[4] = {290, 293, 296, 299};
    for (int i = 0; i < 4; ++i)
        s.cBasep[i] = getmark(base[i], 3);
    s.cBorrow = getmark(368, 3);
    s.cAllwk = getmark(329, 3);
    const int ot[4] = {302, 305, 308, 311};
    for (int i = 0; i < 4; ++i)
        s.cOt[i] = getmark(ot[i], 3);
    s.cLater = getmark(314, 3);
    s.cEarly = getmark(317, 3);
    s.cSday = getmark(320, 3);
    s.cEday = getmark(323, 3);
    s.cDday = getmark(326, 3);
    s.cHday = getmark(332, 3);
    s.cFday = getmark(335, 3);
    s.cSpday = getmark(338, 3);
    s.cMaday = getmark(341, 3);
    s.cPday = getmark(344, 3);
    s.cDother1 = getmark(347, 3);
    s.cDother2 = getmark(350, 3);
    s.cTax = getmark(359, 3);
    s.cRetlano = get2mark(360, 3);
    s.cRetlbno = get2mark(363, 3);
    s.cRetlcno = get2mark(139, 6);
    s.nRetrate = numberOf(get2mark(366, 5));
    s.cQtydec = getmark(264, 1);
    s.cPridec = getmark(265, 1);
    s.cAmodec = getmark(266, 1);
    s.cDaydec = getmark(273, 1);
    s.laborItem = getmark(353, 3);
    s.healthItem = getmark(356, 3);
    s.partialMonth = get2mark(61, 1) == u"1";
    s.separateAttendance = get2mark(103, 1) == u"1";
    s.workingDaysLessLeave = get2mark(8, 1) == u"1";
    s.seniorityFromStart = getmark(289, 1) == u"1";
    s.instalments = getmark(240, 1) == u"1";
    // On unless the flag is "0", so a blank one counts as on. The other switches here are on at
    // "1" alone.
    s.earlierByNetPay = getmark(247, 1) != u"0";
    s.overtimeSplit = get2mark(64, 1) == u"1";
    s.taxSkip = getNmark(u"2", 373, 1);
    s.pensionOnTop = get2mark(371, 1) == u"1";
    s.laborByInsuredDays = getNmark(u"3", 4, 1) == u"1";
    s.noHealthForLeaver = get2mark(182, 1) == u"1";
    s.keepZeroRows = get2mark(9, 1) == u"1";
    s.dateMode = getmark(31, 1);
    return s;
}

// Gives -1 for an employee who is not in the run, 0 for one still employed and 1 for a leaver;
// selectEmployees sorts by it, so leavers come last.
int selectionPlace(const PayEmployee &e, const RunValues &run)
{
    const QDate B = run.bdayno, E = run.edayno;
    if (e.paytype == 4 || (e.startdate.isValid() && e.startdate > E))
        return -1;
    // An empty lower bound lets every department through, since no text sorts before the empty
    // one; an empty upper bound has to be tested for, or it would shut them all out.
    if (!run.bdeptno.trimmed().isEmpty() || !run.edeptno.trimmed().isEmpty()) {
        if (e.deptno < rtrim(run.bdeptno))
            return -1;
        if (!run.edeptno.trimmed().isEmpty() && e.deptno > rtrim(run.edeptno))
            return -1;
    }
    if (!e.leftdate.isValid()) {
        // Left out just when the unpaid leave covers the whole period. For 1 to 31 March, a leave
        // from 15 February to 31 March does; one ending on 30 March does not, and the employee
        // stays in with a part month.
        const bool wholeLeave = e.npaytype && e.npbdate.isValid() && e.npedate.isValid() && e.npbdate <= B
                                && e.npedate >= E;
        return wholeLeave ? -1 : 0;
    }
    // A leaver is paid when the leaving date lies after the period's first day; leaving on that
    // very day is too early.
    return e.leftdate > B && !e.npaytype ? 1 : -1;
}

std::vector<PayEmployee> selectEmployees(const std::vector<PayEmployee> &all, const RunValues &run)
{
    // Holds pointers into `all`, which spares copying employees that are moved about in the sort.
    // The copies are made at the end.
    std::vector<std::pair<int, const PayEmployee *>> sorted;
    for (const PayEmployee &e : all)
        if (const int place = selectionPlace(e, run); place >= 0)
            sorted.emplace_back(place, &e);
    // By place, then by employee number; equal numbers keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second->salesno < b.second->salesno;
    });
    std::vector<PayEmployee> out;
    out.reserve(sorted.size());
    for (const auto &[place, e] : sorted)
        out.push_back(*e);
    return out;
}

// Counts overtime hours through the lines in their order and moves what exceeds freeHours to item
// codes ending in "_1". With 46 free hours and lines of 40, 10 and 5 hours, the first stays, the
// second is split into 6 and 4, and the third is renamed whole. Both parts of a split are priced
// anew from the unit price.
void splitOvertime(std::vector<PayRecordLine> &lines, const QStringList &overtimeCodes, const Decimal &freeHours)
{
    QStringList codes;
    for (const QString &c : overtimeCodes)
        if (!rtrim(c).isEmpty())
            codes << rtrim(c);
    Decimal total(0);
    std::vector<PayRecordLine> extra;
    for (PayRecordLine &l : lines) {
        const QString code = rtrim(l.sitemno);
        if (!codes.contains(code))
            continue;
        const Decimal before = total;
        total += l.tradeqty;
        if (total <= freeHours)
            continue;
        // The line that crosses the limit. If the hours before it already equal freeHours, `over`
        // is the whole line and the original stays with quantity 0.
        if (before <= freeHours) {
            const Decimal over = total - freeHours;
            const Decimal keep = l.tradeqty - over;
            PayRecordLine taxed = l;
            taxed.sitemno = code + QStringLiteral("_1");
            taxed.tradeqty = over;
            taxed.price = (over * l.saleprice).round(0);
            taxed.unit = QStringLiteral("時");
            taxed.remark.clear();
            l.tradeqty = keep;
            l.price = (keep * l.saleprice).round(0);
            // Collected apart and added after the loop: appending to `lines` here could move its
            // memory and leave `l` dangling.
            extra.push_back(taxed);
        } else {
            l.sitemno = code + QStringLiteral("_1");
        }
    }
    lines.insert(lines.end(), extra.begin(), extra.end());
}

// ---- the engine ----

PayEngine::PayEngine(PayInputs &inputs, const PaySettings &settings, const RunValues &run, PayScripts *scripts,
                     db::Database *db)
    : m_in(inputs), m_set(settings), m_run(run), m_scripts(scripts), m_db(db)
{
    // Padded before publishRun, so that m_run and the store hold the same text. sourcesChanged
    // compares the two and would otherwise report a change for every employee.
    m_run.pmonth = padded(m_run.pmonth, 8);
    for (QString &m : m_run.lmonth)
        m = padded(m, 8);
    // Without separate attendance the pay period serves as the attendance period, whatever dates
    // the caller gave. With it, the given dates stay.
    if (!m_run.bwkday.isValid() || !m_set.separateAttendance) {
        m_run.bwkday = m_set.separateAttendance ? m_run.bwkday : m_run.bdayno;
        m_run.ewkday = m_set.separateAttendance ? m_run.ewkday : m_run.edayno;
    }
    publishRun();
    m_ev = std::make_unique<ItemEvaluator>(*m_in.items, m_store);
    // The scopes point at the engine's own store, so what a script changes there is what the later
    // steps read.
    m_scopes = Scopes{&m_store};
}

PayEngine::~PayEngine() = default;

void PayEngine::setDate(const QString &name, const QDate &d) { setValue(name, Value(d)); }

// An empty result means the settings can be used. `english` may be null and is written on a
// refusal only.
QString PayEngine::refusal(const PaySettings &s, QString *english)
{
    auto refuse = [&](const QString &zh, const QString &en) {
        if (english)
            *english = en;
        return zh;
    };
    // In the first instalment additionPass renames a base-pay line to cTmpay and takes it again
    // under that code. If the two codes were the same, the second try would match a base item once
    // more and the line would end unpriced.
    if (s.instalments && !rtrim(s.cTmpay).isEmpty())
        for (const QString &b : s.cBasep)
            if (rtrim(b) == rtrim(s.cTmpay))
                return refuse(QStringLiteral("W本期薪資科目不可與底薪科目相同:") + rtrim(s.cTmpay),
                              QStringLiteral("WThe item of this period's pay must differ from the base-pay items: ")
                                  + rtrim(s.cTmpay));
    // Part-month amounts are divided by nMd; with 0 days settle would bring the shares to 0.
    if (s.partialMonth && s.nMd.isZero())
        return refuse(QStringLiteral("W未滿月薪資計算需設定每月天數"),
                      QStringLiteral("WPartial-month pay needs the number of days per month"));
    return {};
}

// Called once, from the constructor, and not again for each employee. That is why a run value that
// payin changes is still changed for the employees after.
void PayEngine::publishRun()
{
    const PaySettings &s = m_set;
    setNum(u"nMd"_qs, s.nMd);
    setNum(u"nDh"_qs, s.nDh);
    setNum(u"nMoth"_qs, s.nMoth);
    setNum(u"nFoth"_qs, s.nFoth);
    setNum(u"nRetrate"_qs, s.nRetrate);
    setText(u"cTmpay"_qs, s.cTmpay);
    setText(u"cLastpay"_qs, s.cLastpay);
    for (int i = 0; i < 4; ++i) {
        setText(QStringLiteral("cBasep%1").arg(i + 1), s.cBasep[i]);
        setText(QStringLiteral("cOt%1").arg(i + 1), s.cOt[i]);
    }
    setText(u"cBorrow"_qs, s.cBorrow);
    setText(u"cAllwk"_qs, s.cAllwk);
    setText(u"cLater"_qs, s.cLater);
    setText(u"cEarly"_qs, s.cEarly);
    setText(u"cSday"_qs, s.cSday);
    setText(u"cEday"_qs, s.cEday);
    setText(u"cDday"_qs, s.cDday);
    setText(u"cHday"_qs, s.cHday);
    setText(u"cFday"_qs, s.cFday);
    setText(u"cSpday"_qs, s.cSpday);
    setText(u"cMaday"_qs, s.cMaday);
    setText(u"cPday"_qs, s.cPday);
    setText(u"cDother1"_qs, s.cDother1);
    setText(u"cDother2"_qs, s.cDother2);
    setText(u"cTax"_qs, s.cTax);
    setText(u"cRetlano"_qs, s.cRetlano);
    setText(u"cRetlbno"_qs, s.cRetlbno);
    setText(u"cRetlcno"_qs, s.cRetlcno);
    setText(u"cQtydec"_qs, s.cQtydec);
    setText(u"cPridec"_qs, s.cPridec);
    setText(u"cAmodec"_qs, s.cAmodec);
    setText(u"cDaydec"_qs, s.cDaydec);

    const RunValues &r = m_run;
    setNum(u"lnSaruntype"_qs, Decimal(r.runType));
    setDate(u"lcBdayno"_qs, r.bdayno);
    setDate(u"lcEdayno"_qs, r.edayno);
    setDate(u"lcBwkday"_qs, r.bwkday);
    setDate(u"lcEwkday"_qs, r.ewkday);
    if (r.runType != 2) {
        setText(u"lcBdeptno"_qs, r.bdeptno);
        setText(u"lcEdeptno"_qs, r.edeptno);
    }
    // The pay date goes by one of two names depending on the run type; computeEmployee picks the
    // name by the same test when it reads it back.
    setDate(r.runType == 2 ? u"ldTradedate"_qs : u"ldPayday"_qs, r.payday);
    setText(u"lcPmonth"_qs, r.pmonth);
    if (s.instalments) {
        for (int i = 0; i < 3; ++i)
            setText(QStringLiteral("lcLmonth%1").arg(i + 1), r.lmonth[i]);
        setNum(u"lnPaytype"_qs, Decimal(r.paytype));
    }
    // The year and month of the pay month, to find its length. With date mode "0" a year below
    // 1911 is a Taiwan-era one: "011302" is 113 + 1911 = 2024 and month 2, so _MD is 29. A month
    // outside 1 to 12 is taken as January.
    int year = r.pmonth.left(4).trimmed().toInt();
    if (s.dateMode == u"0" && year > 0 && year < 1911)
        year += 1911;
    const int month = r.pmonth.mid(4, 2).toInt();
    const QDate first(year, month >= 1 && month <= 12 ? month : 1, 1);
    setNum(u"_MD"_qs, Decimal(first.isValid() ? first.daysInMonth() : 0));
    // The distance between the dates, not the count of days: 1 to 31 March gives 30. The same day
    // twice, or a missing date, gives 1, so that partialMonth can divide by it.
    auto range = [](const QDate &a, const QDate &b) {
        const qint64 d = a.isValid() && b.isValid() ? qAbs(a.daysTo(b)) : 0;
        return Decimal(int(d == 0 ? 1 : d));
    };
    setNum(u"nTotMRange"_qs, range(r.bdayno, r.edayno));
    setNum(u"nTotWrange"_qs, range(r.bwkday, r.ewkday));
    // Stay 0 unless partialMonth sets them.
    setNum(u"_Mrate"_qs, Decimal(0));
    setNum(u"_Wrate"_qs, Decimal(0));
    setText(u"lcSalesno"_qs, QString());
    setText(u"cTfilePY"_qs, QString());
    setText(u"cTfilePA"_qs, QString());
    setText(u"cTfilePB"_qs, QString());
    setText(u"cTPYalias"_qs, r.runType == 2 ? u"pay_v"_qs : u"pay_tv"_qs);
    setText(u"cTPAalias"_qs, r.runType == 2 ? u"payitema_v"_qs : u"payitema_tv"_qs);
    setText(u"cTPBalias"_qs, r.runType == 2 ? u"payitemb_v"_qs : u"payitemb_tv"_qs);
}

// Overwrites the values of the employee before. It runs after payin, so what that script put under
// one of these names is lost, while other names it set remain. attendanceValues copies several of
// these values, so this has to come first.
void PayEngine::resetEmployee(const PayEmployee &e)
{
    const QDate today = m_run.today;
    setNum(u"nSex"_qs, Decimal(e.sex));
    setNum(u"nSalarytype"_qs, Decimal(e.salarytype));
    setNum(u"nSalaryb"_qs, e.salaryb);
    setNum(u"nRetlabor"_qs, e.retlabor);
    setNum(u"nLinsu"_qs, e.laboinsu);
    setNum(u"nHinsu"_qs, e.healinsu);
    setNum(u"nFam"_qs, Decimal(e.people1));
    if (m_run.runType == 2) {
        setNum(u"nPytype"_qs, Decimal(e.paytype));
    } else {
        setText(u"cDeptno"_qs, e.deptno);
        setText(u"cDeptname"_qs, m_in.deptNames.value(e.deptno));
    }
    setDate(u"dLeftdate"_qs, e.leftdate);
    setDate(u"dStartdate"_qs, e.startdate);
    // The insurance dates fall back to the starting and leaving dates when blank; partialCase does
    // the same.
    setDate(u"dLabordate"_qs, e.labordate.isValid() ? e.labordate : e.startdate);
    setDate(u"dLbrenddate"_qs, e.lbrenddate.isValid() ? e.lbrenddate : e.leftdate);
    m_store.set(u"cNpaytype"_qs, Value::logical(e.npaytype));
    setDate(u"dBdate"_qs, e.npbdate);
    setDate(u"dEdate"_qs, e.npedate);
    setNum(u"nOldmk"_qs, Decimal(e.oldmk));
    setNum(u"nTaxrate"_qs, e.taxrate);
    setNum(u"nAllbon"_qs, e.allbon);
    for (int i = 0; i < 17; ++i)
        setNum(QString::fromUtf16(kCounterFormulas[i]), e.counters[i]);
    if (m_set.seniorityFromStart) {
        // Counted to today, or to the leaving date of one who has left.
        const personnel::Seniority s = personnel::seniority(e.startdate, e.leftdate, today);
        setNum(u"_Tyear"_qs, Decimal(s.years));
        setNum(u"_Tmonth"_qs, Decimal(s.months));
    } else {
        setNum(u"_Tyear"_qs, Decimal(e.tyear));
        setNum(u"_Tmonth"_qs, Decimal(e.tmonth));
    }
}

namespace {

// The partial-month case of an employee over a period: the days to pay and
// the days insured; false when the employee is paid for the whole period.
bool partialCase(const PayEmployee &e, const QDate &b, const QDate &end, Decimal *pay, Decimal *lab)
{
    const QDate L = e.leftdate, S = e.startdate;
    const QDate Ls = e.labordate.isValid() ? e.labordate : e.startdate;
    const QDate Le = e.lbrenddate.isValid() ? e.lbrenddate : e.leftdate;
    const QDate Pb = e.npbdate, Pe = e.npedate;
    const bool leave = e.npaytype;
    auto in = [](const QDate &d, const QDate &a, const QDate &z) { return d.isValid() && a <= d && d <= z; };
    // With plus 1 both end days count, with 0 one of them does not; a missing date gives 0 days.
    auto days = [](const QDate &from, const QDate &to, int plus) {
        return from.isValid() && to.isValid() ? Decimal(int(from.daysTo(to)) + plus) : Decimal(0);
    };
    const bool sBefore = !S.isValid() || S < b;
    // The first case that fits decides. For 1 to 31 March, leaving on the 15th pays 15 days and
    // starting on the 17th pays 15; starting on the 1st or leaving on the 31st is no part month.
    // Unpaid leave from the 10th pays the 9 days before it; leave that ended on the 20th pays the
    // 11 days after it.
    if (L.isValid() && !leave && sBefore && L < end) {
        *pay = days(b, L, 1);
        *lab = days(b, Le, 1);
    } else if (L.isValid() && !leave && in(S, b, end)) {
        *pay = days(S, L, 1);
        *lab = days(S, Le, 1);
    } else if (L.isValid() && leave && in(L, b, end.addDays(-1))) {
        *pay = days(b, L, 1);
        *lab = days(b, Le, 1);
    } else if (!L.isValid() && !leave && S.isValid() && S > b && S <= end) {
        *pay = days(S, end, 1);
        *lab = days(Ls, end, 1);
    } else if (!L.isValid() && leave && in(Pb, b, end)) {
        *pay = days(b, Pb, 0);
        *lab = *pay;
    } else if (!L.isValid() && leave && in(Pe, b, end)) {
        *pay = days(Pe, end, 0);
        *lab = *pay;
    } else {
        // `pay` and `lab` are left as they were; the callers start them at 0.
        return false;
    }
    return true;
}

} // namespace

void PayEngine::partialMonthNote(const PayEmployee &e, RunReport &report)
{
    // With part months entered by hand ([25] "0") a run names every employee
    // who started, left or went on unpaid leave inside the pay period.
    if (m_set.partialMonth || m_run.runType != 1)
        return;
    Decimal pay(0), lab(0);
    // Taken from the store and not from m_run, because payin may have moved the period.
    const QDate B = stored(u"lcBdayno").date(), E = stored(u"lcEdayno").date();
    if (!partialCase(e, B, E, &pay, &lab))
        return;
    const datetext::Mode mode = datetext::modeFromFlag(m_set.dateMode.isEmpty() ? u'0' : m_set.dateMode.at(0));
    QString zh, en;
    if (e.leftdate.isValid() && e.leftdate < E && !e.npaytype) {
        zh = QStringLiteral("離職日%1").arg(datetext::format(e.leftdate, mode));
        en = QStringLiteral("left on %1").arg(datetext::format(e.leftdate, mode));
    }
    // Someone who both started and left inside the period gets one note with both dates, the
    // starting date first.
    if (e.startdate.isValid() && e.startdate > B && e.startdate <= E) {
        const QString z = QStringLiteral("到職日%1").arg(datetext::format(e.startdate, mode));
        const QString n = QStringLiteral("started on %1").arg(datetext::format(e.startdate, mode));
        zh = zh.isEmpty() ? z : z + u'、' + zh;
        en = en.isEmpty() ? n : n + QStringLiteral(", ") + en;
    }
    // With neither date inside the period, what is left of partialCase is the unpaid leave.
    if (zh.isEmpty()) {
        zh = QStringLiteral("留職停薪");
        en = QStringLiteral("on unpaid leave");
    }
    report.notes.push_back({e.salesno, who(e) + zh + QStringLiteral(",不足月薪資未計算,請自行輸入([25]不足月薪資發放)"),
                            who(e) + u' ' + en + QStringLiteral(": the part month was not computed, enter it by hand "
                                                                 "(setting [25])")});
}

void PayEngine::partialMonth(const PayEmployee &e)
{
    if (!m_set.partialMonth)
        return;
    // The dates in the store are used, as payin may have moved them.
    const QDate B = stored(u"lcBdayno").date(), E = stored(u"lcEdayno").date();
    auto cases = [&](const QDate &b, const QDate &end, Decimal *pay, Decimal *lab) { return partialCase(e, b, end, pay, lab); };
    Decimal umday(0), lab(0);
    const bool part = cases(B, E, &umday, &lab);
    setNum(u"nUmday"_qs, umday);
    setNum(u"nUmday_lab"_qs, lab);
    // settle shares out the amounts by days when this is "1".
    setText(u"cUmark"_qs, part ? u"1"_qs : u"0"_qs);
    // Days to pay over the period's distance: 15 days of a March with nTotMRange 30 give 0.5. A
    // full period gets 1 without dividing.
    setNum(u"_Mrate"_qs, part ? umday / num(u"nTotMRange") : Decimal(1));
    Decimal uw(0), ulab(0);
    setNum(u"nUwday"_qs, Decimal(0));
    if (m_set.separateAttendance) {
        const bool wpart =
            cases(stored(u"lcBwkday").date(), stored(u"lcEwkday").date(), &uw, &ulab);
        setNum(u"nUwday"_qs, uw);
        setNum(u"_Wrate"_qs, wpart ? uw / num(u"nTotWrange") : Decimal(1));
    }
}

void PayEngine::setValue(const QString &name, const Value &v)
{
    // A known name is overwritten through its slot, which spares a second look-up by text; the run
    // sets the same names for every employee.
    const int slot = m_store.find(name);
    if (slot >= 0)
        m_store.set(slot, v);
    else
        m_store.set(name, v); // a new name: the next look-up finds it
}

void PayEngine::attendanceValues(const PayEmployee &e, const EmployeeSources &src, PayRecord &rec)
{
    Q_UNUSED(e);
    const QStringList *fields = &m_in.dayFields;
    const attendance::DayLineSums::Employee *d = src.days ? &*src.days : nullptr;
    const std::vector<AttendanceText> &texts = attendanceTexts();
    const size_t named = attendanceNames().size();
    // The column places are worked out once and reused while the address of dayFields stays the
    // same. The list therefore has to be filled before the first employee and its order must not
    // change during a run; a changed order at the same address would go unnoticed.
    if (m_dayIndexOf != fields || m_dayIndex.size() != named) { // the sums' places of the names' fields
        m_dayIndexOf = fields;
        m_dayIndex.assign(named, -1);
        for (size_t i = 0; i < named; ++i)
            m_dayIndex[i] = int(fields->indexOf(texts[i].field));
    }
    rec.attendance.reserve(rec.attendance.size() + named);
    for (size_t i = 0; i < named; ++i) {
        const AttendanceText &a = texts[i];
        // An employee without day lines, or a name the day lines have no column for, gets 0.
        const Decimal v = d && m_dayIndex[i] >= 0 ? d->sums[size_t(m_dayIndex[i])] : Decimal(0);
        // Overtime a settlement took prices none of the run's own lines; the
        // record keeps the hours worked.
        Decimal priced = v;
        // With 20 hours worked and 12 already settled, 8 are priced while the record shows 20.
        // More settled than worked gives 0 and not a negative quantity.
        if (i >= kFirstOvertime && i < kFirstOvertime + 4)
            priced = std::max(v - src.settledHours[i - kFirstOvertime], Decimal(0));
        // Both names carry the priced hours, so a formula and a quantity rule work from the same
        // figure.
        setNum(a.name, priced);
        setNum(a.formula, priced);
        rec.attendance.emplace_back(a.field, v);
    }
    Decimal shift[6];
    Decimal all(0);
    setNum(u"lnHwkday"_qs, Decimal(0));
    if (!m_set.workingDaysLessLeave) {
        Decimal ae(0);
        for (int i = 0; i < 6; ++i)
            all += d ? d->workdayByClass[size_t(i)] : Decimal(0);
        for (int i = 0; i < 5; ++i) {
            shift[i] = d ? d->workdayByClass[size_t(i)] : Decimal(0);
            ae += shift[i];
        }
        // The last shift is the remainder, so the six add up to nAllwkday.
        shift[5] = all - ae;
    } else {
        // Working days of the month less every leave, the custom kinds too.
        Decimal leave(0);
        // Reads back the leave values stored by the loop above, so it has to follow it. With 22
        // working days and 2 of leave, the first shift gets 20 and the others 0.
        for (const char16_t *n : kLeaveNames)
            leave += num(n);
        for (int i = 1; i <= 6; ++i)
            leave += num(QStringLiteral("nUd%1day").arg(i));
        setNum(u"lnHwkday"_qs, src.hwkday);
        shift[0] = src.hwkday - leave;
        for (int i = 1; i < 6; ++i)
            shift[i] = Decimal(0);
    }
    for (int i = 0; i < 6; ++i) {
        const AttendanceText &a = texts[named + size_t(i)];
        setNum(a.name, shift[i]);
        setNum(a.formula, shift[i]);
        rec.attendance.emplace_back(a.field, shift[i]);
    }
    // Rest-day hours in the tiers of each day's (those settlements left).
    const attendance::RestDayTiers tiers = attendance::restDayTiers(src.restDays);
    for (int k = 0; k < 3; ++k) {
        setNum(QString::fromUtf16(attendance::kRestDayTierNames[k]), tiers.hours[k]);
        setNum(QString::fromUtf16(attendance::kRestDayTierFormulas[k]), tiers.hours[k]);
    }
    setNum(u"nAllwkday"_qs, all);
    setNum(u"_ALLF"_qs, all);
    // Short names for formulas, copied from the values resetEmployee stored for this employee.
    setNum(u"_X"_qs, num(u"nSalaryb"));
    setNum(u"_Y"_qs, num(u"nLinsu"));
    setNum(u"_Z"_qs, num(u"nHinsu"));
    setNum(u"_x1"_qs, num(u"nTaxrate"));
    setNum(u"_x2"_qs, num(u"nAllbon"));
}

namespace {

std::vector<PayRecordLine> sourceLines(const std::vector<SourceLine> &src)
{
    // One line for each source line, in the same order: computeEmployee marks settled lines by
    // that order. The four spare places are for lines added later.
    std::vector<PayRecordLine> out;
    out.reserve(src.size() + 4);
    for (const SourceLine &s : src) {
        PayRecordLine l;
        l.sitemno = s.sitemno;
        // Stored amounts are rounded to whole units here, before any pricing.
        l.price = s.payprice.round(0);
        l.remark = s.remark;
        out.push_back(std::move(l));
    }
    return out;
}

// The first line of a code beginning with the setting's three characters, or a new one.
PayRecordLine &lineFor(std::vector<PayRecordLine> &lines, const QString &setting)
{
    // The reference holds until a line is added to the vector; callers use it up at once.
    for (PayRecordLine &l : lines)
        if (startsWith3(l.sitemno, setting))
            return l;
    PayRecordLine l;
    l.sitemno = rtrim(setting);
    lines.push_back(l);
    return lines.back();
}

} // namespace

// Piece-work pay replaces the amount of the line that matches the fourth base-pay item, it is not
// added to it. If there is no such line a new one goes at the end, which keeps the source lines at
// the places m_settled counts on.
std::vector<PayRecordLine> buildAdditions(const PaySettings &s, const EmployeeSources &src)
{
    std::vector<PayRecordLine> lines = sourceLines(src.additions);
    if (!src.qtyprice.isZero()) {
        PayRecordLine &l = lineFor(lines, s.cBasep[3]);
        l.price = src.qtyprice.round(0);
        // The unit price keeps its decimals while the amount is whole: 1234.5 stays readable next
        // to its rounded amount.
        l.saleprice = src.qtyprice;
        l.tradeqty = Decimal(1);
        l.unit = QStringLiteral("式");
    }
    return lines;
}

// Works like buildAdditions, with tbwprice on the line of the cBorrow item.
std::vector<PayRecordLine> buildDeductions(const PaySettings &s, const EmployeeSources &src)
{
    std::vector<PayRecordLine> lines = sourceLines(src.deductions);
    if (!src.tbwprice.isZero()) {
        PayRecordLine &l = lineFor(lines, s.cBorrow);
        l.price = src.tbwprice.round(0);
        l.saleprice = src.tbwprice;
        l.tradeqty = Decimal(1);
        l.unit = QStringLiteral("月");
    }
    return lines;
}

// The evaluator works on its own line type; four values come back. The item code and the remark
// stay as they were.
void PayEngine::priceOne(PayRecordLine &l, Side side, const Condition *c)
{
    PayLine line{l.sitemno, l.price, l.saleprice, l.tradeqty, l.unit};
    m_ev->priceLine(line, side, c);
    l.price = line.price;
    l.saleprice = line.saleprice;
    l.tradeqty = line.tradeqty;
    l.unit = line.unit;
}

// The instalment tests of a pass: true when the line is done with (zeroed).
bool PayEngine::instalmentSkip(PayRecordLine &l, const Condition *c, bool rename, bool *retake)
{
    *retake = false;
    // A line without a condition is passed on for ordinary pricing.
    if (!m_set.instalments || !c)
        return false;
    const int paytype = int(num(u"lnPaytype").toLongLong());
    // First instalment: a base-pay line becomes the cTmpay item. The condition in hand belongs to
    // the old code, so `retake` asks the caller to look it up again.
    if (rename && paytype == 1) {
        for (const QString &b : m_set.cBasep)
            if (db::sameItemCode(l.sitemno, b)) {
                l.sitemno = rtrim(m_set.cTmpay);
                *retake = true;
                return false;
            }
    }
    // A condition for the other instalment empties the line; pay type 3 fits both. With price and
    // quantity at 0 it also counts as a zero line for the filters at the end.
    if (c->paytype != paytype && c->paytype != 3) {
        l.price = Decimal(0);
        l.saleprice = Decimal(0);
        l.tradeqty = Decimal(0);
        l.unit.clear();
        return true;
    }
    return false;
}

const Condition *PayEngine::conditionOf(const PayRecord &rec, const PayRecordLine &l, bool addition) const
{
    const std::vector<PayRecordLine> &lines = addition ? rec.additions : rec.deductions;
    const std::vector<bool> &settled = m_settled[addition ? 0 : 1];
    // `l` has to be an element of the record's own vector, since its place is found by its
    // address. A settled line gets no condition, which keeps it out of the formula passes and of
    // the fold; lines behind the marks count as not settled.
    const size_t at = size_t(&l - lines.data());
    return at < settled.size() && settled[at] ? nullptr : m_in.items->condition(l.sitemno);
}

void PayEngine::unpaidOvertime(const PayEmployee &e, const PayRecord &rec, RunReport &report)
{
    for (int k = 0; k < 4; ++k) {
        // The priced hours, so hours a settlement has taken raise no note.
        const Decimal hours = num(kOvertimeNames[k]);
        if (hours <= Decimal(0))
            continue;
        bool paid = false;
        for (const PayRecordLine &l : rec.additions) {
            const Condition *c = conditionOf(rec, l, true);
            // One addition line whose condition takes its quantity from this overtime class is
            // enough; its amount does not matter.
            if (c && c->quantity == QuantityRule::Value && c->quantityValue == k + 1)
                paid = true;
        }
        if (paid)
            continue;
        const QString h = hours.normalized().toString();
        report.notes.push_back({e.salesno,
                                who(e) + QString::fromUtf16(kOvertimeClass[k]) + h + QStringLiteral("小時無加班費科目,未計算"),
                                who(e) + u' ' + QString::fromLatin1(kOvertimeClassEn[k]) + u' ' + h
                                    + QStringLiteral(" hours: no overtime item pays them")});
    }
}

// Called twice: first for lines without a formula, then for those with one, so that formulas can
// build on amounts already worked out.
void PayEngine::additionPass(PayRecord &rec, bool formulas)
{
    for (PayRecordLine &l : rec.additions) {
        // Two tries at most: the second serves a line that was renamed and needs the condition of
        // its new code.
        for (int guard = 0; guard < 2; ++guard) {
            const Condition *c = conditionOf(rec, l, true);
            if (formulas && !(c && c->setupmk))
                break;
            bool retake = false;
            // Comes before the formula test below, so that even in the first pass a formula line
            // is renamed or emptied for its instalment.
            if (instalmentSkip(l, c, true, &retake))
                break;
            if (retake)
                continue;
            if (!formulas && c && c->setupmk)
                break;
            // What pricing adds to lnTbpay is this line's part of the fold. It is noted with the
            // line's place, so that settle can give it back when there is no base-pay line to take
            // it.
            const Decimal folded = m_ev->lnTbpay();
            priceOne(l, Side::Addition, c);
            if (c && c->tpaymark)
                m_folds.push_back({true, qsizetype(&l - rec.additions.data()), m_ev->lnTbpay() - folded});
            break;
        }
    }
}

void PayEngine::deductionPass(PayRecord &rec, bool formulas)
{
    for (PayRecordLine &l : rec.deductions) {
        const Condition *c = conditionOf(rec, l, false);
        if (formulas) {
            if (!(c && c->setupmk))
                continue;
            // Tax and pension lines with a formula wait for settle, which needs the finished
            // amounts and the tax and grade tables.
            if (db::sameItemCode(l.sitemno, m_set.cTax) || db::sameItemCode(l.sitemno, m_set.cRetlano)
                || db::sameItemCode(l.sitemno, m_set.cRetlbno))
                continue;
        }
        bool retake = false;
        if (instalmentSkip(l, c, false, &retake))
            continue;
        if (!formulas && c && c->setupmk)
            continue;
        // As in additionPass, but for deductions, whose folded amounts gather in lnMbpay.
        const Decimal folded = m_ev->lnMbpay();
        priceOne(l, Side::Deduction, c);
        if (c && c->tpaymark)
            m_folds.push_back({false, qsizetype(&l - rec.deductions.data()), m_ev->lnMbpay() - folded});
    }
}

// Turns priced lines into a finished record. The steps depend on each other: tax and pension
// formulas need the final overtime amounts, the part month of the additions needs the fold, and
// the totals need all lines. The fold notes hold line numbers, so up to the fold lines may be
// appended but not removed.
void PayEngine::settle(const PayEmployee &e, PayRecord &rec, RunReport &report)
{
    ItemEvaluator &ev = *m_ev;
    NamedValues &st = m_store;
    auto cond = [&](const QString &code) { return m_in.items->condition(code); };
    auto nameOf = [](const QString &code) { return admin::itemVariableName(code); };
    auto note = [&](const QString &zh, const QString &en) {
        report.notes.push_back({e.salesno, who(e) + zh, who(e) + u' ' + en});
    };

    // 1. Full-attendance bonus lost.
    if (st.text(u"lcWmark") == u"1")
        for (PayRecordLine &l : rec.additions)
            if (startsWith3(l.sitemno, m_set.cAllwk)) {
                // The item's variable is cleared with the line, or the tax and pension formulas
                // below would still count the bonus.
                l.price = l.tradeqty = l.saleprice = Decimal(0);
                setNum(nameOf(l.sitemno), Decimal(0));
            }
    // 2. Tax-free overtime.
    if (m_set.overtimeSplit) {
        const Decimal free = num(u"nSex") == Decimal(1) ? m_set.nMoth : m_set.nFoth;
        // The split changes amounts and adds "_1" codes, so the variables of all additions are set
        // again before the formulas of step 3 read them.
        splitOvertime(rec.additions, {m_set.cOt[0], m_set.cOt[1], m_set.cOt[2]}, free);
        for (const PayRecordLine &l : rec.additions)
            setNum(nameOf(l.sitemno), l.price);
    }
    // 3. Withholding tax and pension.
    Decimal price371(0), unit371(0), qty371(1);
    QString word371 = QStringLiteral("月");
    auto formulaValue = [&](const Condition &c) {
        // A formula item without a formula cannot be priced; computeEmployee catches this and
        // stops the run with its message.
        if (c.blankFormula())
            throw PricingError(PricingError::Kind::BlankFormula, c.sitemno, e.salesno, {}, {});
        const Decimal v = ev.unitFormula(c);
        // Quantity and unit are set before getprice_1; setDeduction reads both back from the
        // evaluator, so this has to run for the line first.
        setNum(u"nUnitpay"_qs, v);
        setNum(u"nTotqty"_qs, Decimal(1));
        setText(u"cUnit"_qs, u"月"_qs);
        ev.getprice_1(c);
        return v;
    };
    // A tax or pension line's amount and what it was worked out from; the
    // amount goes into the month's other pay instead when the item says so.
    auto setDeduction = [&](PayRecordLine &l, const Condition &c, Decimal amount, const Decimal &base) {
        // A folded amount moves to lnMbpay and the line shows 0. The amount is noted so that it
        // can return to the line if no base-pay line exists.
        if (c.tpaymark) {
            setNum(u"lnMbpay"_qs, ev.lnMbpay() + amount);
            m_folds.push_back({false, qsizetype(&l - rec.deductions.data()), amount});
            amount = Decimal(0);
        }
        l.price = amount;
        l.saleprice = base;
        l.tradeqty = ev.nTotqty();
        l.unit = ev.cUnit();
        setNum(nameOf(l.sitemno), l.price);
    };
    for (PayRecordLine &l : rec.deductions) {
        const Condition *c = cond(l.sitemno);
        if (db::sameItemCode(l.sitemno, m_set.cTax)) {
            // A tax line without a formula keeps the amount deductionPass gave it.
            if (!c || !c->setupmk)
                continue;
            setText(u"lcSitemno"_qs, l.sitemno);
            setNum(u"lnPrice"_qs, l.price);
            const Decimal income = formulaValue(*c);
            // The formula yields the taxable income; the tax itself comes from the table by that
            // income and the number of dependants. The flags of the result become notes and do not
            // stop the run.
            const tax::WithholdingLine w = tax::withholdingLine(*m_in.taxTable, income, e.people1);
            if (w.result.lastColumn)
                note(QStringLiteral("扶養人數超過11人,所得稅以11人欄計算"),
                     QStringLiteral("more than 11 dependants: tax from the column of 11"));
            if (w.result.negative)
                note(QStringLiteral("扶養人數小於0,所得稅以0人欄計算"),
                     QStringLiteral("a negative number of dependants: tax from the column of 0"));
            const QString amount = income.toString();
            if (w.result.emptyTable)
                note(QStringLiteral("所得稅表無資料,所得稅以0計算"),
                     QStringLiteral("the withholding tax table is empty: tax 0"));
            if (w.result.aboveTable)
                note(QStringLiteral("應稅所得%1超過所得稅表最高級距,所得稅以最高級距計算").arg(amount),
                     QStringLiteral("taxable %1 above the withholding tax table: tax from its top band").arg(amount));
            if (w.result.belowGap)
                note(QStringLiteral("應稅所得%1不在所得稅表級距內,所得稅以其下之級距計算").arg(amount),
                     QStringLiteral("taxable %1 in a gap of the withholding tax table: tax from the band below").arg(amount));
            setDeduction(l, *c, w.price.round(0), income);
        } else if (db::sameItemCode(l.sitemno, m_set.cRetlano)) {
            // Set before the formula test, so that a pension line with a fixed amount is balanced
            // too: an amount of 1500 gives -1500 for step 4.
            price371 = -l.price;
            unit371 = -l.price;
            qty371 = Decimal(1);
            word371 = QStringLiteral("月");
            if (!c || !c->setupmk)
                continue;
            setText(u"lcSitemno"_qs, l.sitemno);
            setNum(u"lnPrice"_qs, l.price);
            const Decimal wage = formulaValue(*c);
            const Decimal contribution = m_in.grades->getretprice(wage, m_set.nRetrate).amount.round(0);
            // With a contribution of 2520 the pension line deducts 2520 and the line of step 4
            // carries -2520, so together they take nothing from the employee.
            if (m_set.pensionOnTop) {
                price371 = -contribution;
                unit371 = wage;
                qty371 = ev.nTotqty();
                word371 = ev.cUnit();
            }
            setDeduction(l, *c, contribution, wage);
        }
    }
    // 4. Compensating pension line.
    if (m_set.pensionOnTop && !rtrim(m_set.cRetlbno).isEmpty()) {
        PayRecordLine *line = nullptr;
        for (PayRecordLine &l : rec.deductions)
            if (db::sameItemCode(l.sitemno, m_set.cRetlbno)) {
                line = &l;
                break;
            }
        if (!line) {
            rec.deductions.push_back({});
            line = &rec.deductions.back();
        }
        // An existing line of this item is overwritten, whatever amount it had; otherwise a new
        // one is filled.
        line->sitemno = rtrim(m_set.cRetlbno);
        line->price = price371;
        line->saleprice = unit371;
        line->tradeqty = qty371;
        line->unit = word371;
    }
    // 5. Earlier instalments.
    const EmployeeSources *src = m_src;
    // The second instalment is computed as a full month, and what the earlier one paid is taken
    // off here.
    if (m_set.instalments && int(num(u"lnPaytype").toLongLong()) == 2) {
        setNum(u"nTp"_qs, src->earlierPay);
        PayRecordLine l;
        l.sitemno = rtrim(m_set.cLastpay);
        l.price = src->earlierPay.round(0);
        l.saleprice = src->earlierPay;
        l.tradeqty = Decimal(1);
        l.unit = QStringLiteral("期");
        rec.deductions.push_back(l);
    }
    // 6. Piece-work and allowance tax on the tax line.
    for (const Decimal &t : {num(u"nQtytax"), num(u"nWkpaytax")}) {
        if (t.isZero())
            continue;
        bool found = false;
        for (PayRecordLine &l : rec.deductions)
            if (startsWith3(l.sitemno, m_set.cTax)) {
                l.price = (l.price + t).round(0);
                found = true;
                break;
            }
        if (!found) {
            PayRecordLine l;
            l.sitemno = rtrim(m_set.cTax);
            l.price = t.round(0);
            l.saleprice = t;
            l.tradeqty = Decimal(1);
            l.unit = QStringLiteral("月");
            rec.deductions.push_back(l);
        }
    }
    // Both the setting and this employee's own part-month mark are needed.
    const bool prorate = m_set.partialMonth && st.text(u"cUmark") == u"1";
    const Decimal umday = num(u"nUmday"), umdayLab = num(u"nUmday_lab"), md = m_set.nMd;
    auto perDay = [&](const Decimal &a) { return a.isZero() || md.isZero() ? Decimal(0) : a / md; };
    // Multiplies before it divides, so that just one division can lose digits: 10000 over 15 days
    // with nMd 30 is 150000 / 30 = 5000.
    auto times = [&](const Decimal &a, const Decimal &days) {
        return a.isZero() || days.isZero() || md.isZero() ? Decimal(0) : a * days / md;
    };
    // The two marks of a condition: nmpymark alone pays nothing in a part month, nmallpy alone
    // pays in full, and both or neither pay by days. An item without a condition comes to 0.
    auto prorated = [&](const Condition *c, const Decimal &a, const Decimal &days) {
        if (!c)
            return Decimal(0);
        if (c->nmpymark && !c->nmallpy)
            return Decimal(0);
        if (c->nmallpy && !c->nmpymark)
            return a;
        return times(a, days);
    };
    // 7. Partial month: the deductions.
    if (prorate) {
        // The taxed totals gathered from full amounts are dropped and built again from the shares:
        // deductions here, additions in step 10.
        setNum(u"lnTotax"_qs, Decimal(0));
        setNum(u"lnTottaxamt"_qs, Decimal(0));
        for (PayRecordLine &l : rec.deductions) {
            const Condition *c = cond(l.sitemno);
            const Decimal a = l.price;
            // The labour insurance item may go by insured days, which can differ from the days
            // paid.
            const bool labour = db::sameItemCode(l.sitemno, m_set.laborItem) && m_set.laborByInsuredDays;
            Decimal t = prorated(c, a, labour ? umdayLab : umday);
            // A leaver pays no health insurance for the period, unless the leaving date is the
            // period's last day.
            if (db::sameItemCode(l.sitemno, m_set.healthItem) && m_set.noHealthForLeaver && e.leftdate.isValid()
                && stored(u"lcEdayno").date() != e.leftdate)
                t = Decimal(0);
            // Goes by days whatever its condition says, or if it has none, and so follows the days
            // paid.
            if (db::sameItemCode(l.sitemno, m_set.cRetlbno))
                t = a.isZero() ? Decimal(0) : perDay(a) * umday;
            setNum(u"lnPrice"_qs, t);
            ev.taxmark_b(c);
            // The amount comes from the unrounded share, so it may differ from unit price times
            // days: 1000 over 15 of 30 days is 500, while the line shows 33.3333 a day.
            l.price = t.round(0);
            l.saleprice = perDay(a).round(4);
            l.tradeqty = umday;
            l.unit = QStringLiteral("天");
        }
    }
    // 9. The fold into base pay: the first base line, or the first-instalment
    // pay line. Without one the folded lines keep their own amounts.
    const Decimal fold = ev.lnTbpay() - ev.lnMbpay();
    PayRecordLine *base = nullptr;
    for (PayRecordLine &l : rec.additions) {
        // Lines are tried in order and the first match ends the search; within a line the base
        // items are asked before cTmpay.
        for (const QString &b : m_set.cBasep)
            if (startsWith3(l.sitemno, b))
                base = &l;
        if (!base && m_set.instalments && db::sameItemCode(l.sitemno, m_set.cTmpay))
            base = &l;
        if (base)
            break;
    }
    if (base) {
        base->price = (base->price + fold).round(0);
    } else if (!m_folds.empty()) {
        // The noted places still hold, since up to here lines were appended at the end and none
        // removed. Erasing lines has to stay below this.
        for (const Fold &f : m_folds) {
            PayRecordLine &l = f.addition ? rec.additions[size_t(f.index)] : rec.deductions[size_t(f.index)];
            l.price = (l.price + f.amount).round(0);
        }
        note(QStringLiteral("無底薪科目,併入底薪的科目保留原金額"),
             QStringLiteral("no base-pay line: the folded items keep their own amounts"));
    }
    // Old-scheme pension lines go before the totals, so that no amount is
    // deducted that no line shows.
    if (e.oldmk == 1)
        std::erase_if(rec.deductions, [&](const PayRecordLine &l) {
            return db::sameItemCode(l.sitemno, m_set.cRetlano) || db::sameItemCode(l.sitemno, m_set.cRetlbno)
                   || db::sameItemCode(l.sitemno, m_set.cRetlcno);
        });
    // 8. The deductions' total.
    Decimal bprice(0);
    // Added up after the old-scheme lines have gone and after the shares of step 7, so it matches
    // the lines that remain.
    for (const PayRecordLine &l : rec.deductions)
        bprice += l.price;
    // 10. Partial month: the additions, after the fold.
    if (prorate) {
        // After the fold, so that the folded items are shared out as part of base pay: 30000 with
        // 2000 folded in gives 16000 for 15 days of 30.
        for (PayRecordLine &l : rec.additions) {
            const Condition *c = cond(l.sitemno);
            const Decimal a = l.price;
            const Decimal t = prorated(c, a, umday);
            setNum(u"lnPrice"_qs, t);
            ev.taxmark_a(c);
            l.price = t.round(0);
            l.saleprice = perDay(a).round(4);
            l.tradeqty = umday;
            l.unit = QStringLiteral("天");
        }
    }
    // 11. Totals.
    Decimal aprice(0);
    for (const PayRecordLine &l : rec.additions)
        aprice += l.price;
    rec.amounta = aprice;
    rec.amountb = bprice;
    rec.amount = aprice - bprice;
    // Read last, because in a part month taxmark_a has just added the additions' shares to these
    // totals.
    rec.tax = ev.lnTotax();
    rec.taxamt = ev.lnTottaxamt();
    // Additions of 50000 less deductions of 3000 give an amount of 47000; with tax of 500 the net
    // pay is 46500.
    rec.tamount = rec.amount - rec.tax;
    setNum(u"lnAprice"_qs, aprice);
    setNum(u"lnBprice"_qs, bprice);
    setNum(u"lnAmount"_qs, rec.amount);
    setNum(u"lnTamount"_qs, rec.tamount);
    // 12. Every line takes the employee, the pay date and the month key.
    rec.stamp();
}

// Compares the store with the values the batch was loaded for. Since the store keeps a script's
// change, this stays true for later employees too, until the values match again. The instalment
// values count just when instalments are on.
bool PayEngine::sourcesChanged() const
{
    return stored(u"lcBdayno").date() != m_run.bdayno || stored(u"lcEdayno").date() != m_run.edayno
           || stored(u"lcBwkday").date() != m_run.bwkday || stored(u"lcEwkday").date() != m_run.ewkday
           || storedText(u"lcPmonth") != m_run.pmonth
           || (m_set.instalments
               && (int(num(u"lnPaytype").toLongLong()) != m_run.paytype
                   || storedText(u"lcLmonth1") != m_run.lmonth[0] || storedText(u"lcLmonth2") != m_run.lmonth[1]
                   || storedText(u"lcLmonth3") != m_run.lmonth[2]));
}

// Computes one employee from script payin to the totals. `out` is written on success only; on
// failure the report holds the message and the employee it stopped at, and false tells the caller
// to end the run.
bool PayEngine::computeEmployee(const PayEmployee &e, PayRecord &out, RunReport &report)
{
    auto stop = [&](const QString &zh, const QString &en) {
        report.stopped = true;
        report.stoppedAt = e.salesno;
        report.message = zh;
        report.messageEn = en;
        return false;
    };
    PayRecord rec;
    // The notes carry line places of one record and must not reach the next.
    m_folds.clear();
    setText(u"lcSalesno"_qs, e.salesno);
    QString err;
    if (m_scripts && !m_scripts->payin(m_scopes, m_run.runType, &err))
        return stop(u'W' + who(e) + QStringLiteral("payin 調整程式有誤:") + err,
                    u'W' + who(e) + QStringLiteral(" payin failed: ") + err);
    // The merge gives each employee's sources in turn, used or not.
    if (!m_in.take(e.salesno, &m_taken, &err))
        return stop(u'W' + who(e) + err, u'W' + who(e) + u' ' + err);
    // What payin changed of the run values stays for this and later employees;
    // a change a batched source depends on reads this employee's sources anew.
    m_ownSources.remove(e.salesno);
    if (m_db && sourcesChanged()) {
        // A copy of the run with the changed values, used to load sources for this one employee.
        // m_run itself stays the yardstick for sourcesChanged.
        RunValues own = m_run;
        own.bdayno = stored(u"lcBdayno").date();
        own.edayno = stored(u"lcEdayno").date();
        own.bwkday = stored(u"lcBwkday").date();
        own.ewkday = stored(u"lcEwkday").date();
        own.pmonth = storedText(u"lcPmonth");
        if (m_set.instalments) {
            own.paytype = int(num(u"lnPaytype").toLongLong());
            for (int i = 0; i < 3; ++i)
                own.lmonth[i] = storedText(QStringLiteral("lcLmonth%1").arg(i + 1));
        }
        PayInputs one;
        one.items = m_in.items;
        if (!one.loadSources(*m_db, own, m_set, {e.salesno}, &err))
            return stop(u'W' + who(e) + err, u'W' + who(e) + u' ' + err);
        m_ownSources.insert(e.salesno, one.sources.value(e.salesno));
    }
    const auto own = m_ownSources.constFind(e.salesno);
    const EmployeeSources &src = own != m_ownSources.cend() ? *own : m_taken;
    // settle reads the sources through this pointer. It points into m_ownSources or at m_taken, so
    // it is good until the next employee is begun.
    m_src = &src;
    try {
        // In this order: the dates and rates of the employee, then the part month that uses them,
        // then attendance, which copies some of them under their formula names.
        resetEmployee(e);
        partialMonth(e);
        partialMonthNote(e, report);
        attendanceValues(e, src, rec);
        rec.salesno = e.salesno;
        rec.tradedate = stored(m_run.runType == 2 ? u"ldTradedate" : u"ldPayday").date();
        rec.pmonth = storedText(u"lcPmonth");
        rec.deptno = m_run.runType == 2 ? m_run.deptno : e.deptno;
        rec.deptname = m_run.runType == 2 ? m_run.deptname : m_in.deptNames.value(e.deptno);
        rec.bpdate = stored(u"lcBdayno").date();
        rec.epdate = stored(u"lcEdayno").date();
        rec.bwdate = stored(u"lcBwkday").date();
        rec.ewdate = stored(u"lcEwkday").date();
        rec.taxyear = m_run.taxyear;
        if (m_set.instalments) {
            for (int i = 0; i < 3; ++i)
                rec.lmonth[i] = storedText(QStringLiteral("lcLmonth%1").arg(i + 1));
            rec.paytype = int(num(u"lnPaytype").toLongLong());
        }
        // Just the header and attendance are wanted: the lines, payexit and the totals are
        // skipped.
        if (m_headerOnly) {
            out = std::move(rec);
            return true;
        }
        // Lines.
        setNum(u"nQtyprice"_qs, src.qtyprice);
        setNum(u"nQtytax"_qs, src.qtytax);
        setNum(u"nWkpaytax"_qs, src.wkpaytax);
        setNum(u"nTbwprice"_qs, src.tbwprice);
        rec.additions = buildAdditions(m_set, src);
        rec.paid = src.paid;
        rec.deductions = buildDeductions(m_set, src);
        // The lines of a settlement's document, by their place among the lines.
        for (int side = 0; side < 2; ++side) {
            const std::vector<SourceLine> &from = side == 0 ? src.additions : src.deductions;
            // Sized before any line is appended. Lines built beyond the sources keep the mark
            // false.
            m_settled[side].assign((side == 0 ? rec.additions : rec.deductions).size(), false);
            for (size_t i = 0; i < from.size() && i < m_settled[side].size(); ++i)
                m_settled[side][i] = from[i].settled;
        }
        m_ev->startEmployee();
        additionPass(rec, false);
        // For payexit to see; settle sets both again from the final totals.
        rec.tax = m_ev->lnTotax();
        rec.taxamt = m_ev->lnTottaxamt();
        // Cleared after the additions and before the deductions, whose pass starts the folded
        // deductions and the mark for a lost full-attendance bonus afresh.
        setNum(u"lnMbpay"_qs, Decimal(0));
        setText(u"lcWmark"_qs, u"0"_qs);
        deductionPass(rec, false);
        // Formula lines come after the plain lines of both sides, so that their formulas find
        // those amounts; deduction formulas come last and can use the additions' results too.
        additionPass(rec, true);
        deductionPass(rec, true);
        // Asked before payexit runs, while the lines still stand at the places m_settled was made
        // for.
        unpaidOvertime(e, rec, report);
        if (m_scripts && !m_scripts->payexit(m_scopes, m_run.runType, rec, &err))
            return stop(u'W' + who(e) + QStringLiteral("payexit 調整程式有誤:") + err,
                        u'W' + who(e) + QStringLiteral(" payexit failed: ") + err);
        settle(e, rec, report);
    } catch (const PricingError &p) {
        return stop(p.message(), p.messageEn());
    }
    out = std::move(rec);
    return true;
}

QString PayEngine::recalculationRefusal(const PaySettings &settings, const PayEmployee &e, QString *english)
{
    QString zh, en;
    if (e.paytype == 4) {
        zh = QStringLiteral("s此員工基本資料之發薪方式為[不計薪],請查明更改後再計算");
        en = QStringLiteral("The employee's pay method is \"not paid\": correct it and calculate again");
    } else if (!settings.partialMonth && e.npaytype) {
        // Unpaid leave is refused just when part months are entered by hand; with automatic part
        // months the days are worked out instead.
        zh = QStringLiteral("s此員工基本資料為[留職停薪],請查明更改後再計算");
        en = QStringLiteral("The employee is on unpaid leave: correct it and calculate again");
    }
    if (english)
        *english = en;
    return zh;
}

RunReport PayEngine::recalculate()
{
    RunReport report;
    QString en;
    // Three checks in order: settings, an empty list, then the employee. The third reads front(),
    // so it may run only after the second has passed.
    QString refused = refusal(m_set, &en);
    if (refused.isEmpty() && m_in.employees.empty()) {
        refused = QStringLiteral("S無此查詢資料");
        en = QStringLiteral("No such employee");
    }
    if (refused.isEmpty())
        refused = recalculationRefusal(m_set, m_in.employees.front(), &en);
    if (!refused.isEmpty()) {
        report.stopped = true;
        report.message = refused;
        report.messageEn = en;
        if (!m_in.employees.empty())
            report.stoppedAt = m_in.employees.front().salesno;
        return report;
    }
    PayRecord rec;
    if (!computeEmployee(m_in.employees.front(), rec, report))
        return report;
    // Zero lines go whatever keepZeroRows says, but the record stays even if its net pay is 0: the
    // one asked for must come back.
    for (auto *lines : {&rec.additions, &rec.deductions})
        std::erase_if(*lines, [](const PayRecordLine &l) { return l.price.isZero() && l.tradeqty.isZero(); });
    report.records.push_back(std::move(rec));
    report.computed = 1;
    return report;
}

RunReport PayEngine::recalculateHeader()
{
    // A member and not an argument, as computeEmployee reads it. It is put back so that a later
    // recalculate prices the lines again.
    m_headerOnly = true;
    RunReport report = recalculate();
    m_headerOnly = false;
    return report;
}

RunReport PayEngine::run() { return runInto(nullptr); }

RunReport PayEngine::run(PackedPayRecords &out)
{
    // Emptied first, so a refused run leaves no records of an earlier one in `out`.
    out.clear();
    return runInto(&out);
}

namespace {

// Both have to be 0: a line with amount 0 and quantity 1 stays.
bool zeroLine(const PayRecordLine &l) { return l.price.isZero() && l.tradeqty.isZero(); }

// Rows without amounts go: the record, or its lines.
bool dropZeroRows(PayRecord &r)
{
    // A record without net pay goes as a whole, even if it has lines with amounts. True tells the
    // caller to drop it; its lines are then left unfiltered.
    if (r.tamount.isZero())
        return true;
    for (auto *lines : {&r.additions, &r.deductions}) {
        std::erase_if(*lines, zeroLine);
        lines->shrink_to_fit();
    }
    return false;
}

bool hasZeroRows(const PayRecord &r)
{
    // The same tests as dropZeroRows, without changing the record. The two have to agree, or a
    // changed record would not be kept for restore.
    return r.tamount.isZero() || std::any_of(r.additions.begin(), r.additions.end(), zeroLine)
           || std::any_of(r.deductions.begin(), r.deductions.end(), zeroLine);
}

// The packed run's records that the zero-row filter changed, kept as they
// were computed, so that a run that stops shows them as computed.
struct ZeroRowsTaken {
    struct Entry {
        size_t record;   // its place among the computed records
        bool whole;      // the record went (no amount)
    };
    // In rising order of `record`, one for one with `computed`; restore counts on both.
    std::vector<Entry> entries;
    PackedPayRecords computed;   // by entry

    // Filters `r` (computed as the record `record`); false when it goes whole.
    bool filter(PayRecord &r, size_t record)
    {
        if (!hasZeroRows(r))
            return true;
        entries.push_back({record, r.tamount.isZero()});
        // Packed before dropZeroRows takes lines out, since this is the copy that brings them
        // back.
        computed.push_back(r);
        return !dropZeroRows(r);
    }

    // The computed records again, from the filtered ones.
    void restore(PackedPayRecords &out) const
    {
        if (entries.empty())
            return;
        PackedPayRecords all;
        all.reserve(out.size() + entries.size());
        size_t kept = 0, next = 0;
        // Merges by place. If of records 0 to 3 number 1 went whole and number 2 lost lines, `out`
        // holds 0, 2 and 3: 0 is taken from it, 1 and 2 come from `computed` while the shortened 2
        // is stepped over, and 3 comes from `out` again.
        while (kept < out.size() || next < entries.size()) {
            if (next < entries.size() && entries[next].record == all.size()) {
                if (!entries[next].whole)
                    ++kept;
                all.push_back(computed.at(next++));
            } else {
                all.push_back(out.at(kept++));
            }
        }
        out = std::move(all);
    }
};

} // namespace

RunReport PayEngine::runInto(PackedPayRecords *out)
{
    RunReport report;
    QString en;
    QString refused = refusal(m_set, &en);
    if (refused.isEmpty() && m_in.employees.empty()) {
        refused = QStringLiteral("S無此查詢資料");
        en = QStringLiteral("No employee matches the selection");
    }
    if (!refused.isEmpty()) {
        report.stopped = true;
        report.message = refused;
        report.messageEn = en;
        // The inputs are closed on this way out as well as after the loop.
        m_in.close();
        return report;
    }
    if (out)
        out->reserve(m_in.employees.size());
    else
        report.records.reserve(m_in.employees.size());
    // An employee's sources go once the employee is computed (the run holds
    // its records, not its inputs as well).
    QHash<QString, int> left;
    for (const PayEmployee &e : m_in.employees)
        ++left[e.salesno];
    // Packed records leave out their rows without amounts (unless the
    // setting keeps them) before they are packed; a run that stops gets
    // them back.
    ZeroRowsTaken zeros;
    for (const PayEmployee &e : m_in.employees) {
        PayRecord rec;
        if (!computeEmployee(e, rec, report))
            break;
        if (out) {
            // report.computed is the place among all computed records, those dropped included, and
            // is raised further down; restore needs that count and not the size of `out`.
            if (m_set.keepZeroRows || zeros.filter(rec, size_t(report.computed)))
                out->push_back(rec);
        } else {
            for (auto *lines : {&rec.additions, &rec.deductions})
                lines->shrink_to_fit();
            rec.attendance.shrink_to_fit();
            report.records.push_back(std::move(rec));
        }
        ++report.computed;
        // Frees the batch's sources as the run goes on.
        if (--left[e.salesno] == 0)
            m_in.sources.remove(e.salesno);
    }
    m_in.close();
    // A stopped run returns what was computed before the stop, zero rows included, in both forms:
    // the packed records get theirs back and the plain ones have not been filtered yet.
    if (report.stopped) {
        if (out)
            zeros.restore(*out);
        return report;
    }
    // Rows without amounts, unless the setting keeps them.
    if (!out && !m_set.keepZeroRows)
        std::erase_if(report.records, dropZeroRows);
    // Lines without a header cannot arise: each record holds its own lines.
    return report;
}

} // namespace qevra::payroll
