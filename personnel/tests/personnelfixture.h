#pragma once
// A store with the employee, counter, salary set-up and statutory tables on
// each back end, and short writers of their rows and settings.
#include "database/catalogue.h"
#include "database/tests/tablefixture.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

namespace qevra {
inline void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace qevra

namespace qevra::personnel::test {

inline Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
inline QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

class PersonnelStore : public qevra::db::test::Store {
protected:
    void SetUp() override
    {
        Store::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"SALES", "SEQNO", "SAITEM", "SAFAM", "SATRAN", "SITEM", "STERM", "JOBSITEM", "PAYEX",
                              "LABOR", "HEALTH", "RETLAB", "TAX"})
            ASSERT_TRUE(db->createTable(*db::findTable(QString::fromLatin1(t)))) << t;
    }
    void insert(db::Database &to, QStringView table, const QVariantMap &values)
    {
        ASSERT_NE(to.insertRow(table, values), 0) << to.lastError().toStdString();
    }
    void insert(QStringView table, const QVariantMap &values) { insert(*db, table, values); }
    void employee(const char *no, QVariantMap more = {})
    {
        more.insert(QStringLiteral("salesno"), QString::fromLatin1(no));
        insert(u"SALES", more);
    }
    void clear(const char *table)
    {
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM ") + db::Database::quote(QString::fromLatin1(table))));
    }
    void counter(const char *value) { insert(u"SEQNO", {{"salesseqno", QString::fromLatin1(value)}}); }
    QString counterValue()
    {
        auto c = db->selectTable(u"SEQNO");
        return c && c->rowCount() ? c->text(u"salesseqno").trimmed() : QString();
    }
    // Serial numbering with a prefix and a length text.
    void numbering(const char *mode, const char *prefix, const char *length)
    {
        setNmark(u"3", 8, QString::fromLatin1(mode));
        setNmark(u"3", 9, QString::fromLatin1(prefix));
        setNmark(u"3", 10, QString::fromLatin1(length));
    }

    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
};

} // namespace qevra::personnel::test
