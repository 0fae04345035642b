/*
 * Runs the two site scripts around the pay calculation of one employee and carries the work record
 * into and out of the second one. The constructor decides once which scripts run; for one that is
 * left out, payin or payexit returns true at once. payexit copies the record into three memory
 * cursors, runs the script over them and copies the result back only after success, so a failed
 * script leaves the record as it was. The copying goes by column position, which ties lineFields,
 * fillLines and linesOf together.
 */
#include "payroll/payscripts.h"
#include "runtime/script/scriptcursor.h"

namespace qevra::payroll {
namespace {

using script::MemoryCursor;

// fillLines appends and linesOf reads by these positions, so a column added or moved here has to
// be moved in both.
const QList<MemoryCursor::Field> &lineFields()
{
    static const QList<MemoryCursor::Field> f = {
        {QStringLiteral("sitemno"), Value::Type::Text},    {QStringLiteral("price"), Value::Type::Number},
        {QStringLiteral("saleprice"), Value::Type::Number}, {QStringLiteral("tradeqty"), Value::Type::Number},
        {QStringLiteral("unit"), Value::Type::Text},       {QStringLiteral("remark"), Value::Type::Text},
        {QStringLiteral("salesno"), Value::Type::Text},    {QStringLiteral("pmonth"), Value::Type::Text},
        {QStringLiteral("tradedate"), Value::Type::Date}};
    return f;
}

// The last three columns repeat the record's own values on its lines for the script to read.
// linesOf does not take them back, so a change to them is dropped.
void fillLines(MemoryCursor &c, const PayRecord &r, const std::vector<PayRecordLine> &lines)
{
    for (const PayRecordLine &l : lines)
        c.appendRow({Value(l.sitemno), Value(l.price), Value(l.saleprice), Value(l.tradeqty), Value(l.unit),
                     Value(l.remark), Value(r.salesno), Value(r.pmonth), Value(r.tradedate)});
    c.moveTo(0);
}

// Rebuilds the list from the cursor's rows instead of matching them to the old lines, so rows the
// script appended become lines too. Amounts are rounded on the way: a price of 1234.6 comes back
// as 1235, while saleprice and tradeqty keep four decimals.
std::vector<PayRecordLine> linesOf(const MemoryCursor &c)
{
    std::vector<PayRecordLine> out;
    for (const QList<Value> &row : c.rows()) {
        PayRecordLine l;
        l.sitemno = row[0].text().trimmed();
        l.price = row[1].number().round(0);
        l.saleprice = row[2].number().round(4);
        l.tradeqty = row[3].number().round(4);
        l.unit = row[4].text();
        l.remark = row[5].text();
        out.push_back(l);
    }
    return out;
}

} // namespace

SitePayScripts::SitePayScripts(script::ScriptHost &host) : m_host(host)
{
    m_host.setReportFailures(false);
    m_payin = present(QStringLiteral("payin"));
    m_payexit = present(QStringLiteral("payexit"));
}

// A script that is not found and a blank one give false without a word; only a failed check leaves
// its text in m_refused. A source that cannot be read is not taken for blank but goes on to the
// check.
bool SitePayScripts::present(const QString &name)
{
    const QString path = m_host.locate(name);
    if (path.isEmpty())
        return false;
    // A blank script does nothing: the run skips it rather than start an engine per employee.
    bool readable = false;
    // The call sets readable, so the flag has to be tested after it, on the right of the &&.
    if (script::ScriptHost::readSource(path, &readable).trimmed().isEmpty() && readable)
        return false;
    const script::ScriptCheck check = m_host.compile(name);
    if (!check.ok)
        m_refused << QStringLiteral("%1 (%2): %3").arg(m_host.displayPath(name)).arg(check.line).arg(check.message);
    return check.ok;
}

bool SitePayScripts::payin(Scopes &values, int runType, QString *error)
{
    if (!m_payin)
        return true;
    script::ScriptCall call;
    call.values = &values;
    call.params = {Value(runType)};
    const script::ScriptOutcome out = m_host.run(QStringLiteral("payin"), call);
    if (!out.ok() && error)
        *error = QStringLiteral("%1 (%2): %3").arg(out.file).arg(out.line).arg(out.message);
    return out.ok();
}

bool SitePayScripts::payexit(Scopes &values, int runType, PayRecord &work, QString *error)
{
    if (!m_payexit)
        return true;
    const QString py = values.value(u"cTPYalias").text(), pa = values.value(u"cTPAalias").text(),
                  pb = values.value(u"cTPBalias").text();
    QList<MemoryCursor::Field> headFields = {{QStringLiteral("salesno"), Value::Type::Text},
                                             {QStringLiteral("pmonth"), Value::Type::Text},
                                             {QStringLiteral("deptno"), Value::Type::Text},
                                             {QStringLiteral("deptname"), Value::Type::Text},
                                             {QStringLiteral("tradedate"), Value::Type::Date},
                                             {QStringLiteral("tax"), Value::Type::Number},
                                             {QStringLiteral("taxamt"), Value::Type::Number}};
    QList<Value> headRow = {Value(work.salesno), Value(work.pmonth),  Value(work.deptno), Value(work.deptname),
                            Value(work.tradedate), Value(work.tax), Value(work.taxamt)};
    // Attendance fields follow the seven fixed columns, so entry i is column 7 + i, also when the
    // values are read back below.
    for (const auto &[field, value] : work.attendance) {
        headFields.append({field, Value::Type::Number});
        headRow.append(Value(value));
    }
    MemoryCursor head(py, headFields), adds(pa, lineFields()), deds(pb, lineFields());
    head.appendRow(headRow);
    head.moveTo(0);
    fillLines(adds, work, work.additions);
    fillLines(deds, work, work.deductions);
    script::ScriptCall call;
    call.values = &values;
    call.params = {Value(runType)};
    call.cursors = {&head, &adds, &deds};
    const script::ScriptOutcome out = m_host.run(QStringLiteral("payexit"), call);
    if (!out.ok()) {
        if (error)
            *error = QStringLiteral("%1 (%2): %3").arg(out.file).arg(out.line).arg(out.message);
        return false;
    }
    work.additions = linesOf(adds);
    work.deductions = linesOf(deds);
    // Without a header row tax, taxamt and attendance keep their values, though the lines are
    // already replaced. The text fields and the date of the header are not copied back.
    if (!head.rows().isEmpty()) {
        const QList<Value> &h = head.rows().front();
        work.tax = h[5].number().round(0);
        work.taxamt = h[6].number().round(0);
        for (qsizetype i = 0; i < qsizetype(work.attendance.size()); ++i)
            work.attendance[size_t(i)].second = h[7 + i].number();
    }
    return true;
}

} // namespace qevra::payroll
