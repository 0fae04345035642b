#pragma once
// A trigger on either back end that refuses every change of E002's SALES row,
// so that a batch write fails after it has written E001's.
#include "database/database.h"

#include <gtest/gtest.h>

namespace qevra::attendance::test {

inline void refuseSalesUpdatesOfE002(db::Database &db)
{
    if (db.backend() == db::Backend::Postgres) {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                                           "IF NEW.salesno = 'E002' THEN RAISE EXCEPTION 'refused'; END IF; "
                                           "RETURN NEW; END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"SALES\" FOR EACH ROW EXECUTE FUNCTION refuse()")));
    } else {
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"SALES\" WHEN NEW.salesno = 'E002' "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
}

} // namespace qevra::attendance::test
