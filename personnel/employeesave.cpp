/*
 * Makes the last checks of an employee save and readies its lines. prepareEmployeeSave changes no
 * row: it returns a plan, whose number and line date the caller then hands to stampLines after
 * dropEmptyLines has run. The checks of counts and card come before a serial number is drawn, so a
 * refusal there uses up no number.
 */
#include "personnel/employeesave.h"
#include "database/cursor.h"
#include "database/database.h"
#include "personnel/checks.h"
#include "personnel/payrules.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

namespace qevra::personnel {

void dropEmptyLines(db::Cursor &view, Satellite kind)
{
    const auto empty = [kind](const db::Cursor &c) {
        switch (kind) {
        case Satellite::Items:
            return c.text(u"sitemno").trimmed().isEmpty();
        case Satellite::Training:
            return c.value(u"line_no").value<Decimal>().isZero() && c.text(u"trplano").trimmed().isEmpty();
        default:
            return c.value(u"line_no").value<Decimal>().isZero();
        }
    };
    // The loop relies on locate passing over lines already marked deleted; it ends when no empty
    // line is left.
    while (view.locate(empty))
        view.markDeleted();
    view.first();
}

void stampLines(db::Cursor &view, const QString &salesno, const QDate &date)
{
    // A line that already agrees is not written, so it gains no change from the stamping.
    for (view.first(); !view.eof(); view.skip()) {
        if (view.text(u"salesno") != salesno)
            view.setValue(u"salesno", salesno);
        if (view.value(u"datadate").toDate() != date)
            view.setValue(u"datadate", date);
    }
    view.first();
}

std::optional<SavePlan> prepareEmployeeSave(db::Database &db, const SaveInput &in)
{
    const struct {
        int value;
        const char *zh, *en;
    } counts[] = {{in.people1, "扶養人數", "Dependants for income tax"}, {in.people2, "眷口人數", "Health-insurance dependants"}};
    for (const auto &c : counts)
        if (c.value < 0) {
            msgbox(QStringLiteral("S「%1」不可為負數,請重新輸入").arg(QString::fromUtf8(c.zh)),
                   QStringLiteral("S\"%1\" cannot be negative; please enter it again").arg(QString::fromLatin1(c.en)));
            return std::nullopt;
        }
    SavePlan plan;
    plan.salesno = in.salesno.trimmed().toUpper();
    if (!checkCard(db, plan.salesno, in.incardno))
        return std::nullopt;
    // The number drawn here replaces the one previewed in the key box. An edited employee takes
    // neither branch and keeps its number.
    if (in.adding && in.numbering.serial) {
        const std::optional<QString> no = drawNumber(db, in.numbering);
        if (!no)
            return std::nullopt;
        plan.salesno = *no;
    } else if (in.adding) {
        // A typed number checked at the key box may have been saved elsewhere since.
        if (plan.salesno.isEmpty() || !checkTypedNumber(db, plan.salesno)) {
            if (plan.salesno.isEmpty())
                msgbox(QStringLiteral("S員工代號不可空白"), QStringLiteral("SThe employee number cannot be blank"));
            return std::nullopt;
        }
    }
    // A record saved without its date takes the save's: the change date the
    // employee export selects by.
    plan.lineDate = in.datadate.isValid() ? in.datadate : in.today;
    // With the setting at 1, a record showing 1 March and saved on 15 March is dated the 15th,
    // while its lines keep the 1st.
    plan.recordDate = in.dataDateToday == u"1" ? in.today : plan.lineDate;
    plan.fam = familyTotal(in.people1, in.people2);
    return plan;
}

} // namespace qevra::personnel
