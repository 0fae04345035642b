#include "output/datespan.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/pchoice.h"

namespace qevra::output {

void fillDateSpan(ReportWindow &w, const QString &input, const QString &table)
{
    auto *period = qobject_cast<ui::PChoiceX *>(w.input(input));
    if (!w.session() || !period)
        return;
    const QString date = db::Database::quote(QStringLiteral("tradedate"));
    auto c = w.session()->database().query(
        QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %1 <> ''").arg(date, db::Database::quote(table)));
    if (!c || c->rowCount() == 0)
        return;
    c->first();
    const datetext::Mode mode = qevra::run().dateMode();
    auto text = [&](int i) {
        const QDate d = QDate::fromString(c->value(i).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? datetext::format(d, mode) : QString();
    };
    period->xbeginno->setText(text(0));
    period->xendno->setText(text(1));
}

} // namespace qevra::output
