#pragma once
// Rows written into the demo tables, under the server's names when `names`
// says so; after the first refusal (warned) nothing more is written.
#include "database/database.h"
#include "touch/saledata.h"

#include <QDebug>

namespace qevra::touch::test {

class DemoRows {
public:
    DemoRows(db::Database &database, TableNames names) : m_database(database), m_names(names) {}
    QString table(const char *name) const
    {
        const QString s = QString::fromLatin1(name);
        return m_names == TableNames::Server ? serverName(s) : s;
    }
    void add(const char *name, const QVariantMap &values)
    {
        if (!ok)
            return;
        ok = m_database.insertRow(table(name), values) != 0;
        if (!ok)
            qWarning() << name << m_database.lastError();
    }
    bool ok = true;

private:
    db::Database &m_database;
    TableNames m_names;
};

} // namespace qevra::touch::test
