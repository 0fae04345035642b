/*
 * Converts the text columns of one table between character forms, row by row under a single
 * transaction. The table is held open through openonly() for the whole run and closed at the end
 * whatever the outcome, after which the earlier selection is restored.
 */
#include "output/setdbcode.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/textconv.h"

#include <QVariantMap>

namespace qevra::output {

bool setdb_code(db::DataSession &session, const QString &table, const QString &target)
{
    const QString kind = target.trimmed().toUpper();
    const QString name = table.trimmed();
    const QString before = session.selected();
    db::Cursor *c = db::openonly(session, name);
    if (!c)
        return false;
    const QString alias = db::aliasFor(name);
    const QString base = db::tableFor(name);
    db::Database &db = session.database();
    QList<int> texts;
    for (int i = 0; i < c->fieldCount(); ++i) {
        const db::FieldType t = c->columns()[i].type;
        if (t == db::FieldType::Character || t == db::FieldType::Memo)
            texts << i;
    }
    bool ok = true;
    // Any other target, GB2 included, leaves map null: no transaction is started and the result is
    // true.
    QString (*map)(QStringView) = kind == u"BIG" ? &toTraditional : kind == u"GB" ? &toSimplified : nullptr;
    if (map && !texts.isEmpty()) {
        const bool began = db.transaction();
        ok = began;
        for (int pos = 0; ok && pos < c->rowCount(); ++pos) {
            c->goTo(pos);
            QVariantMap changed;
            for (int i : std::as_const(texts)) {
                const QString v = c->value(i).toString();
                const QString m = map(v);
                if (m != v)
                    changed.insert(c->columns()[i].name, m);
            }
            // Rows the mapping leaves alone are not written. recno() names the current row, so
            // goTo() must have come first.
            if (!changed.isEmpty())
                ok = db.updateRow(base, c->recno(), changed);
        }
        // Testing began keeps a transaction that never started from being rolled back.
        if (ok)
            ok = db.commit();
        else if (began)
            db.rollback();
    }
    session.close(alias);
    // If the earlier selection was this table's own alias, it has just been closed and cannot be
    // selected again.
    if (!before.isEmpty() && before.compare(alias, Qt::CaseInsensitive) != 0)
        session.select(before);
    return ok;
}

} // namespace qevra::output
