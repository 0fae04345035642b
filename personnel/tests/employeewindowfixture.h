#pragma once
// The employee window's store: every table and view it opens, a few
// reference rows, the window opened offscreen, and the folder the test runs
// in (the installation's jpg folder is relative to it).
#include "database/catalogue.h"
#include "personnel/datasheetwindow.h"
#include "personnel/employeepickers.h"
#include "personnel/employeewindow.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "ui/selectionwindow.h"
#include "ui/tests/uifixture.h"
#include "ui/windowregistry.h"
#include "testsupport/pgserver.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QTest>

#include <memory>
#include <optional>

namespace qevra::personnel::test {

using qevra::ui::test::UiEnv;

class EmployeeStore : public qevra::ui::test::StoreTest {
protected:
    void prepare() override
    {
        m_previousDir = QDir::currentPath();
        m_dir = qevra::test::freshDir(QStringLiteral("salesw"));
        QDir::setCurrent(m_dir);
        tables({"SALES", "SEQNO", "SAITEM", "SACOM", "SAFAM", "SATRAN", "SADOC", "BANK", "DEPT", "SITEM", "WITEM",
                "PAYEX", "TAX", "LABOR", "HEALTH", "STERM", "JOBGRADE", "KIND", "RETLAB", "TRPLAN", "JOBSITEM",
                "WKDITEM", "INTVIEW", "INTCOM", "INTFAM", "INTRAN", "INTDOC"});
        views({"SALES_V", "SAITEM_V", "SACOM_V", "SAFAM_V", "SATRAN_V", "SADOC_V", "SALES_SV"});
        insert("DEPT", {{"deptno", "D01"}, {"deptname", QStringLiteral("管理部")}});
        insert("BANK", {{"bankno", "004"}, {"bankname", QStringLiteral("臺灣銀行")}});
        insert("JOBGRADE", {{"jobno", "J1"}, {"jobgrade", QStringLiteral("一等")}});
        insert("TRPLAN", {{"trplano", "C01"}, {"planame", QStringLiteral("新進訓練")}, {"planote", QStringLiteral("公司簡介")}});
        for (const auto &[code, type, name] : {std::tuple{"A01", "+", "本薪"}, std::tuple{"A02", "+", "伙食津貼"},
                                               std::tuple{"B01", "-", "勞保費"}})
            insert("SITEM", {{"sitemno", code}, {"itemtype", type}, {"itemname", QString::fromUtf8(name)},
                             {"payprice", QVariant::fromValue(Decimal(QLatin1StringView(code) == QLatin1StringView("A02") ? 2400 : 0))}});
        for (int g : {25250, 26400, 27600})
            insert("LABOR", {{"laboinsu", QVariant::fromValue(Decimal(g))}, {"laboprice", QVariant::fromValue(Decimal(g / 40))}});
        for (int g : {25250, 26400, 27600})
            insert("HEALTH", {{"healinsu", QVariant::fromValue(Decimal(g))}, {"hcost", QVariant::fromValue(Decimal(g / 60))}});
        insert("RETLAB", {{"line_no", QVariant::fromValue(Decimal(1))}, {"paydown", QVariant::fromValue(Decimal(1))},
                          {"payup", QVariant::fromValue(Decimal(30000))}, {"retlabor", QVariant::fromValue(Decimal(26400))}});
        insert("PAYEX", {{"tradeno", "S01"}, {"noa1", "A01"}, {"noa2", "A02"}, {"nob1", "B01"}});
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("seeksales")))
            ui::registerClassLibraryWindows();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sales")))
            registerEmployeePickers();
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("psalfmt")))
            registerDataSheetWindows();
    }
    void TearDown() override
    {
        if (!m_previousDir.isEmpty())
            QDir::setCurrent(m_previousDir);
        StoreTest::TearDown();
    }
    static void serial(UiEnv &ui)
    {
        setNmark(ui.env, u"3", 8, u"0");
        setNmark(ui.env, u"3", 9, u"E");
        setNmark(ui.env, u"3", 10, u"4");
    }
    void employee(const char *no, QVariantMap more = {})
    {
        more.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        insert("SALES", more);
    }
    EmployeeWindow *openSales()
    {
        connectWindows();
        auto *w = new EmployeeWindow;
        w->openWindow(ui::StdForms::OpenArgs::pair(2, 1));
        return w;
    }
    template <class W = ui::GetKey>
    static W *box(EmployeeWindow *w, const char *name)
    {
        W *b = w->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // Types into a box and leaves it, as the clerk does.
    static void type(EmployeeWindow *w, const char *name, const QString &text)
    {
        ui::GetKey *b = box(w, name);
        b->Text1->setFocus();
        b->Text1->setText(text);
        emit b->Text1->editingFinished();
    }
    int count(const char *table, const char *where = "1=1", const QVariantList &params = {})
    {
        auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                               .arg(db::Database::quote(QString::fromLatin1(table)), QString::fromLatin1(where)),
                           params);
        return c && c->rowCount() ? c->value(0).toInt() : -1;
    }
    QString field(const char *table, const char *f, const char *salesno)
    {
        auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE salesno = ?")
                               .arg(QString::fromLatin1(f), db::Database::quote(QString::fromLatin1(table))),
                           {QString::fromLatin1(salesno)});
        return c && c->rowCount() ? c->value(0).toString().trimmed() : QStringLiteral("<none>");
    }
    Decimal number(const char *table, const char *f, const char *salesno)
    {
        auto c = db->query(QStringLiteral("SELECT %1 FROM %2 WHERE salesno = ?")
                               .arg(QString::fromLatin1(f), db::Database::quote(QString::fromLatin1(table))),
                           {QString::fromLatin1(salesno)});
        return c && c->rowCount() ? Decimal::fromVariant(c->value(0)) : Decimal::invalid();
    }
    static void done(ui::StdForms *w)
    {
        if (w && !w->isReleased())
            w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString m_dir, m_previousDir;
};

// The store on a PostgreSQL server of the suite's own, which its tests stop
// or restart (the shared test server stays up under the others); SQLite as
// EmployeeStore.
class EmployeeStoreOnOwnServer : public EmployeeStore {
protected:
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        if (GetParam() == db::Backend::Postgres) {
            QEVRA_REQUIRE_POSTGRES();
            if (!s_server) {
                QString err;
                auto server = std::make_unique<qevra::test::OwnServer>();
                ASSERT_TRUE(server->start(&err)) << err.toStdString();
                s_server = std::move(server);
            }
            m_use.emplace(s_server->conninfo());
        }
        EmployeeStore::SetUp();
    }
    void TearDown() override
    {
        EmployeeStore::TearDown();
        m_use.reset();
    }
    bool postgres() const { return GetParam() == db::Backend::Postgres; }

    static inline std::unique_ptr<qevra::test::OwnServer> s_server;
    std::optional<qevra::test::ServerInUse> m_use;
};

} // namespace qevra::personnel::test
