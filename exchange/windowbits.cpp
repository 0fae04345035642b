#include "exchange/windowbits.h"

#include "database/database.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "ui/stdforms.h"
#include "ui/windowservices.h"

#include <QDir>

namespace qevra::exchange {

db::Database *database()
{
    return ui::windowServices().database ? ui::windowServices().database() : nullptr;
}

QString dataFolderText()
{
    // The installation's data folder, as named on disk.
    return QDir::toNativeSeparators(run().installation().dataDir()) + QDir::separator();
}

QPushButton *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const char *name, const QString &tip)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

QVariant extreme(db::Database &db, const char *table, const char *field, bool max)
{
    const auto def = db.tableDef(QString::fromLatin1(table));
    const int at = def ? def->indexOf(QString::fromLatin1(field)) : -1;
    if (at < 0)
        return {};
    // Blank dates are stored as empty text too, so every type skips them.
    auto c = db.query(QStringLiteral("SELECT %1(%2) AS %2 FROM %3 WHERE %2 <> ''")
                          .arg(max ? QStringLiteral("MAX") : QStringLiteral("MIN"), QString::fromLatin1(field),
                               db::Database::quote(QString::fromLatin1(table))),
                      {}, {def->fields.at(at)});
    if (!c || c->rowCount() == 0)
        return {};
    c->first();
    return c->value(0);
}

} // namespace qevra::exchange
