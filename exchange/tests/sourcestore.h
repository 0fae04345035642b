#pragma once
// A store here and another installation's (the source) on the same back end,
// each with its own catalogue tables made before each test, and the source's
// data folder as a clerk names it.
#include "database/catalogue.h"
#include "database/datafolder.h"
#include "testsupport/store.h"
#include "testsupport/tablefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace qevra::exchange::test {

class SourceStore : public db::test::CatalogueStore {
protected:
    SourceStore(std::initializer_list<const char *> here, std::initializer_list<const char *> there)
        : CatalogueStore(here), m_sourceTables(there)
    {
    }
    void SetUp() override
    {
        CatalogueStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString err;
        ASSERT_TRUE(source.create(GetParam(), QStringLiteral("src"), &err)) << err.toStdString();
        src = source.stations().front().get();
        for (const char *t : m_sourceTables)
            ASSERT_TRUE(src->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    void TearDown() override
    {
        src = nullptr;
        source.drop();
        CatalogueStore::TearDown();
    }
    static void put(db::Database &to, QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(to.insertRow(table, values), 0) << to.lastError().toStdString();
    }
    // The source's folder as a clerk would name it: the SQLite data folder,
    // or a folder whose server.conf names the source's schema.
    QString sourceFolder()
    {
        if (GetParam() == db::Backend::Sqlite)
            return QFileInfo(source.settings().sqlitePath).absolutePath();
        QFile conf(confDir.filePath(QStringLiteral("server.conf")));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(("conninfo " + source.settings().postgres + "\nschema " + source.settings().schema + "\n").toUtf8());
        return confDir.path();
    }
    std::unique_ptr<db::DataFolderReader> reader(const QString &folder)
    {
        db::DataFolder f;
        QString err;
        EXPECT_TRUE(db::resolveDataFolder(folder, QDir::tempPath(), f, &err)) << err.toStdString();
        auto r = db::DataFolderReader::open(f, &err);
        EXPECT_TRUE(r) << err.toStdString();
        return r;
    }
    std::unique_ptr<db::DataFolderReader> reader() { return reader(sourceFolder()); }

    qevra::test::TestStore source;
    db::Database *src = nullptr;
    QTemporaryDir confDir;

private:
    QList<const char *> m_sourceTables;
};

} // namespace qevra::exchange::test
