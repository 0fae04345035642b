/*
 * Lends a data session some rows, or a public variable its cancelled value, while one modal window
 * runs, then hands back what the window answered.
 */
#include "ui/modalrows.h"

#include "database/cursor.h"
#include "database/session.h"
#include "runtime/runenv.h"
#include "ui/keylookup.h"
#include "ui/windowregistry.h"

namespace qevra::ui {

QString openOverRows(db::DataSession &session, db::Cursor rows, const QString &alias, const QString &window,
                     const QVariantList &args, QWidget *caller, const std::function<void(db::Cursor *)> &read)
{
    rows.first();
    // Noted before the rows go in, because adding them selects their alias; when it is empty
    // nothing is selected again at the end.
    const QString keep = session.selected();
    session.add(std::move(rows), alias);
    const QString answer = WindowRegistry::instance().openModal(window, args, caller);
    if (read)
        read(session.cursor(alias));
    session.close(alias);
    if (!keep.isEmpty())
        session.select(keep);
    return answer;
}

std::optional<QString> askKey(const QString &window, const QString &variable, QWidget *caller)
{
    run().setPublic(variable, QStringLiteral("NOSHOW    "));
    WindowRegistry::instance().openModal(window, {}, caller);
    const QString key = run().value(variable).toString();
    if (isNoShow(key))
        return std::nullopt;
    return key;
}

} // namespace qevra::ui
