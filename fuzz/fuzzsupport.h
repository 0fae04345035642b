#pragma once
// What the fuzz targets share: the input written as a file, the .xls reader
// program of this build, and a small SQLite store for the imports (the
// catalogue's tables, a few rows in them, and a picture of every row to tell
// whether an import changed anything).
#include "database/catalogue.h"
#include "database/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <utility>

namespace qevra::fuzz {

inline bool writeInput(const QString &path, const char *data, qsizetype size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data, size) == size;
}

#ifdef QEVRA_XLS_READER_BUILT
// For LLVMFuzzerInitialize: the reader program of this build, unless one is named.
inline void useBuiltXlsReader() { setenv("QEVRA_XLS_READER", QEVRA_XLS_READER_BUILT, 0); }
#endif

class Store {
public:
    using Row = std::pair<QString, QVariantMap>;

    Store(QStringList tables, QList<Row> baseline) : m_tables(std::move(tables)), m_baseline(std::move(baseline))
    {
        QString error;
        m_db = db::Database::open(db::ConnectionSettings::sqlite(m_dir.filePath(QStringLiteral("zq.db"))), &error);
        if (!m_db)
            __builtin_trap();
        m_db->exec(QStringLiteral("PRAGMA synchronous = OFF"));   // a throw-away store: no wait for the disk
        for (const QString &t : m_tables) {
            const db::TableSpec *spec = db::findTable(t);
            if (!spec || !m_db->createTable(*spec))
                __builtin_trap();
        }
        reset();
    }

    db::Database &db() { return *m_db; }
    QString dir() const { return m_dir.path(); }

    // Every table back to the baseline rows.
    void reset()
    {
        for (const QString &t : m_tables)
            if (!m_db->exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(t))))
                __builtin_trap();
        for (const Row &r : m_baseline)
            if (m_db->insertRow(r.first, r.second) <= 0)
                __builtin_trap();
    }

    // Every row of every table, as text.
    QStringList picture()
    {
        QStringList out;
        for (const QString &t : m_tables) {
            auto c = m_db->selectTable(t);
            if (!c)
                __builtin_trap();
            for (c->first(); !c->eof(); c->skip()) {
                QString line = t;
                for (int i = 0; i < c->fieldCount(); ++i)
                    line += u'|' + c->value(i).toString();
                out << line;
            }
        }
        return out;
    }

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/qevra-fuzz-XXXXXX")};
    QStringList m_tables;
    QList<Row> m_baseline;
    std::unique_ptr<db::Database> m_db;
};

} // namespace qevra::fuzz
