/*
 * Recomputes a single pay record held in the window's cursors. The header row supplies the
 * employee, month and department, the period dialog supplies the four dates, and the payroll
 * engine works on inputs loaded for that employee alone. applyRecord is the one place where
 * results enter the cursors, and it is called after the last check and question, so a refusal on
 * the way leaves them untouched.
 */
#include "payroll/payrecalc.h"

#include "database/cursor.h"
#include "database/database.h"
#include "payroll/payedit.h"
#include "runtime/msgbox.h"

using namespace Qt::StringLiterals;

namespace qevra::payroll {

namespace {

using payedit::num;
QVariant val(const Decimal &d) { return QVariant::fromValue(d); }

void replaceLines(db::Cursor &view, const std::vector<PayRecordLine> &lines, const PayRecord &rec)
{
    // The loop relies on a marked row dropping out of rowCount(); otherwise it would not end.
    while (view.rowCount() > 0) {
        view.last();
        view.markDeleted();
    }
    for (const PayRecordLine &l : lines) {
        view.appendBlank();
        view.setValue(u"sitemno", l.sitemno);
        view.setValue(u"price", val(l.price));
        view.setValue(u"saleprice", val(l.saleprice));
        view.setValue(u"tradeqty", val(l.tradeqty));
        view.setValue(u"unit", l.unit);
        view.setValue(u"remark", l.remark);
        // The overtime excess lines carry the employee and month.
        if (l.sitemno.endsWith(u"_1")) {
            // The line's own employee and month go first; the record's stand in when they are
            // empty.
            view.setValue(u"salesno", l.salesno.isEmpty() ? rec.salesno : l.salesno);
            view.setValue(u"pmonth", l.pmonth.isEmpty() ? rec.pmonth : l.pmonth);
        }
    }
    view.first();
}

} // namespace

std::optional<RecalcPeriods> parsePeriods(const QString &answer, datetext::Mode mode)
{
    // 41 is the "Y" plus four dates of 10 characters. A longer answer is accepted and its tail
    // ignored.
    if (!answer.startsWith(u'Y') || answer.size() < 41)
        return std::nullopt;
    RecalcPeriods p;
    QDate *dates[4] = {&p.bdayno, &p.edayno, &p.bwkday, &p.ewkday};
    // The dates start at positions 1, 11, 21 and 31: pay period from and to, then attendance
    // period from and to. One unreadable date refuses the whole answer, so no half-filled periods
    // come back.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *dates[i] = datetext::parse(QStringView(answer).mid(1 + 10 * i, 10), mode, &ok);
        if (!ok || !dates[i]->isValid())
            return std::nullopt;
    }
    return p;
}

void applyRecord(const PayRecord &rec, db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                 bool headerOnly)
{
    for (const auto &[field, value] : rec.attendance)
        header.setValue(field, val(value));
    header.setValue(u"bpdate", rec.bpdate);
    header.setValue(u"epdate", rec.epdate);
    header.setValue(u"bwdate", rec.bwdate);
    header.setValue(u"ewdate", rec.ewdate);
    // With the lines kept, the totals and tax must stay as well, since they belong to those lines.
    if (headerOnly)
        return;
    replaceLines(additions, rec.additions, rec);
    replaceLines(deductions, rec.deductions, rec);
    header.setValue(u"amounta", val(rec.amounta));
    header.setValue(u"amountb", val(rec.amountb));
    header.setValue(u"amount", val(rec.amount));
    header.setValue(u"tax", val(rec.tax));
    header.setValue(u"taxamt", val(rec.taxamt));
    header.setValue(u"tamount", val(rec.tamount));
}

RecalcOutcome recalculateRecord(db::Database &db, const PaySettings &settings, const RecalcPeriods &periods,
                                db::Cursor &header, db::Cursor &additions, db::Cursor &deductions,
                                PayScripts *scripts, const QDate &today)
{
    auto refuse = [](const QString &zh, const QString &en) {
        msgbox(zh, en);
        return RecalcOutcome::Refused;
    };
    // Without a current record there is nothing to calculate, and no message is shown.
    if (header.eof())
        return RecalcOutcome::Refused;
    const QString salesno = header.text(u"salesno").trimmed();
    if (salesno.isEmpty())
        return refuse(u"w請輸入員工代號"_s, u"wPlease enter the employee number"_s);

    // The run describes the record as it stands in the window, unsaved edits included, rather than
    // as it was last saved.
    RunValues run;
    run.runType = 2;
    run.bdayno = periods.bdayno;
    run.edayno = periods.edayno;
    run.bwkday = periods.bwkday;
    run.ewkday = periods.ewkday;
    run.payday = header.value(u"tradedate").toDate();
    run.pmonth = header.text(u"pmonth");
    // Without instalments, lmonth and paytype keep the defaults of RunValues, whatever the header
    // holds.
    if (settings.instalments) {
        for (int i = 0; i < 3; ++i)
            run.lmonth[i] = header.text(QStringLiteral("lmonth%1").arg(i + 1));
        run.paytype = int(num(header.value(u"paytype")).toLongLong());
    }
    run.today = today.isValid() ? today : QDate::currentDate();
    run.taxyear = header.text(u"taxyear").trimmed();
    run.deptno = header.text(u"deptno").trimmed();
    run.deptname = header.text(u"deptname").trimmed();
    run.tradeno = header.text(u"tradeno").trimmed();

    QString error;
    // The load is limited to this employee, which is why employees.front() below is the right one.
    auto inputs = PayInputs::load(db, run, settings, &error, {salesno});
    if (!inputs)
        return refuse(u"W資料無法讀取:"_s + error, u"WThe data cannot be read: "_s + error);
    if (inputs->employees.empty())
        return refuse(u"w員工基本資料,無此員工代號"_s, u"wNo such employee number"_s);
    QString en;
    // The settings are judged first; the employee is examined only when they raise no objection.
    // `en` goes with whichever text was returned.
    QString refused = PayEngine::refusal(settings, &en);
    if (refused.isEmpty())
        refused = PayEngine::recalculationRefusal(settings, inputs->employees.front(), &en);
    if (!refused.isEmpty())
        return refuse(refused, en);

    PayEngine engine(*inputs, settings, run, scripts, &db);
    // The calculation runs before the clerk is asked. Its result sits in `full`, and the answer
    // decides how much of it is written.
    const RunReport full = engine.recalculate();
    additions.first();
    // The first addition row decides: a blank row, with no item number, does not count as existing
    // lines.
    const bool existing = !additions.eof() && !additions.text(u"sitemno").trimmed().isEmpty();
    if (existing
        && askKeepFirst(u"Y此員工薪資已有資料,是否刪除重新抓入"_s, u"YThe employee has pay lines already: delete them and fetch again?"_s)
               != button::Yes) {
        // The lines and totals stay; the attendance and periods are the new ones.
        if (!full.stopped && !full.records.empty()) {
            applyRecord(full.records.front(), header, additions, deductions, true);
            return RecalcOutcome::HeaderOnly;
        }
        // The full calculation stopped, but the attendance part may still succeed. It is tried by
        // a second engine on freshly loaded inputs instead of those the stopped run has used.
        auto aside = PayInputs::load(db, run, settings, &error, {salesno});
        if (!aside || aside->employees.empty())
            return refuse(u"W資料無法讀取:"_s + error, u"WThe data cannot be read: "_s + error);
        PayEngine again(*aside, settings, run, scripts, &db);
        const RunReport head = again.recalculateHeader();
        if (head.stopped || head.records.empty())
            return refuse(head.message, head.messageEn);
        applyRecord(head.records.front(), header, additions, deductions, true);
        return RecalcOutcome::HeaderOnly;
    }
    // Reached when there were no lines or the clerk agreed to replace them.
    if (full.stopped || full.records.empty())
        return refuse(full.message, full.messageEn);   // the record stays as it was
    applyRecord(full.records.front(), header, additions, deductions, false);
    return RecalcOutcome::Done;
}

} // namespace qevra::payroll
