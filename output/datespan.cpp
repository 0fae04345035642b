/*
 * Asks the database for the smallest and largest value of a date column and writes both, formatted
 * in the user's date mode, into a report's period input.
 */
#include "output/datespan.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/pchoice.h"

namespace qevra::output {

bool fillDateSpan(ReportWindow &w, const QString &input, const QString &table, const QString &field)
{
    auto *period = qobject_cast<ui::PChoiceX *>(w.input(input));
    if (!w.session() || !period)
        return false;
    const QString date = db::Database::quote(field);
    auto c = w.session()->database().query(
        QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %1 <> ''").arg(date, db::Database::quote(table)));
    // Without a matching row the aggregate still returns one row of nulls, which the empty-text
    // test further down catches.
    if (!c || c->rowCount() == 0)
        return false;
    c->first();
    const datetext::Mode mode = qevra::run().dateMode();
    // Stored text that is not a yyyyMMdd date becomes empty; if just one end is valid, the other
    // box is cleared.
    auto text = [&](int i) {
        const QDate d = QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    const QString from = text(0), to = text(1);
    if (from.isEmpty() && to.isEmpty())
        return false;
    period->xbeginno->setText(from);
    period->xendno->setText(to);
    return true;
}

} // namespace qevra::output
