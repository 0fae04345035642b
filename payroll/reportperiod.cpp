/*
 * Fills the period box of a report window with a single MIN/MAX query over dates stored as
 * yyyyMMdd text.
 */
#include "payroll/reportperiod.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/pchoice.h"

namespace qevra::payroll {

bool spanStoredPeriod(output::ReportWindow &w, const QString &table, const QString &field)
{
    auto *period = qobject_cast<ui::PChoiceX *>(w.input(QStringLiteral("period")));
    if (!w.session() || !period)
        return false;
    // Text order equals date order in this form; a blank would sort first and become the minimum,
    // hence the condition.
    auto c = w.session()->database().query(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %1 <> ''")
                                               .arg(db::Database::quote(field), db::Database::quote(table)));
    if (!c || c->rowCount() == 0)
        return false;
    // With no date stored the row holds nulls: both boxes are emptied and the result is still
    // true.
    c->first();
    const datetext::Mode mode = qevra::run().dateMode();
    auto text = [&](int i) {
        const QDate d = QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(0));
    period->xendno->setText(text(1));
    return true;
}

} // namespace qevra::payroll
