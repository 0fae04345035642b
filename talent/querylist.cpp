#include "talent/querylist.h"

#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/entryboxes.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

QDate typedDate(const ui::GetKey *box)
{
    bool ok = false;
    const QDate d = datetext::parse(box->value().trimmed(), run().dateMode(), &ok);
    return ok ? d : QDate();
}

QString dateKey(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

void showQueryList(db::DataSession &session, db::Cursor rows, const QString &listWindow, QWidget *caller,
                   const std::function<void(db::Cursor *)> &read)
{
    const QString keep = session.selected();
    const QString alias = db::uniqueTempName().toLower();
    rows.first();
    session.add(std::move(rows), alias);
    session.select(alias);
    ui::WindowRegistry::instance().openModal(listWindow, {alias}, caller);
    if (read)
        read(session.cursor(alias));
    session.close(alias);
    if (!keep.isEmpty())
        session.select(keep);
}

} // namespace qevra::talent
