#pragma once
// A trigger on either back end that refuses writes to one table, so that a
// save fails halfway:
//
//   ASSERT_TRUE(db::test::refuseWrites(*other, u"saitemrefuse", u"SAITEM", {u"UPDATE"}));
//   ASSERT_TRUE(db::test::refuseWrites(*db, u"refuse", u"SAITEM", {u"INSERT"}, u"NEW.salesno = 'E02'"));
//   ASSERT_TRUE(db::test::allowWrites(*db, u"refuse", u"SAITEM"));   // the retry
#include "database/database.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qevra::db::test {

// `events` (INSERT, UPDATE, DELETE) refused on `table` for the rows `when`
// holds (an SQL condition on NEW; empty: every row). PostgreSQL takes one
// function and trigger named `name`, raising `condition` when one is given
// (e.g. disk_full); SQLite one trigger an event, the first named `name`, the
// others `name`2, `name`3, each aborting alike.
inline ::testing::AssertionResult refuseWrites(Database &db, const QString &name, const QString &table,
                                               const QStringList &events, const QString &when = {},
                                               const QString &condition = {})
{
    auto failed = [&db](const QString &sql) {
        return ::testing::AssertionFailure() << sql.toStdString() << ": " << db.lastError().toStdString();
    };
    const QString quoted = Database::quote(table);
    if (db.backend() == Backend::Postgres) {
        const QString raise = condition.isEmpty() ? QStringLiteral("RAISE EXCEPTION 'refused';")
                                                  : QStringLiteral("RAISE EXCEPTION 'refused' USING ERRCODE = '%1';").arg(condition);
        const QString body = when.isEmpty() ? raise : QStringLiteral("IF %1 THEN %2 END IF; RETURN NEW;").arg(when, raise);
        const QString function = QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 END $$")
                                     .arg(name, body);
        if (!db.exec(function))
            return failed(function);
        const QString trigger = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                                    .arg(name, events.join(QStringLiteral(" OR ")), quoted);
        if (!db.exec(trigger))
            return failed(trigger);
        return ::testing::AssertionSuccess();
    }
    for (int i = 0; i < events.size(); ++i) {
        const QString trigger = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                    .arg(i == 0 ? name : name + QString::number(i + 1), events[i], quoted,
                                         when.isEmpty() ? QString() : QStringLiteral("WHEN %1 ").arg(when));
        if (!db.exec(trigger))
            return failed(trigger);
    }
    return ::testing::AssertionSuccess();
}

// The refusal `name` of `events` events on `table` taken back: its triggers
// dropped, and PostgreSQL's function.
inline ::testing::AssertionResult allowWrites(Database &db, const QString &name, const QString &table, int events = 1)
{
    QStringList drops;
    if (db.backend() == Backend::Postgres) {
        drops << QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, Database::quote(table))
              << QStringLiteral("DROP FUNCTION %1()").arg(name);
    } else {
        for (int i = 0; i < events; ++i)
            drops << QStringLiteral("DROP TRIGGER %1").arg(i == 0 ? name : name + QString::number(i + 1));
    }
    for (const QString &sql : drops)
        if (!db.exec(sql))
            return ::testing::AssertionFailure() << sql.toStdString() << ": " << db.lastError().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace qevra::db::test
