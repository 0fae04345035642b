#pragma once
// A trigger on either back end that refuses every change of E002's SALES row,
// so that a batch write fails after it has written E001's.
#include "testsupport/refusewrite.h"

namespace qevra::attendance::test {

inline void refuseSalesUpdatesOfE002(db::Database &db)
{
    ASSERT_TRUE(db::test::refuseWrites(db, QStringLiteral("refuse"), QStringLiteral("SALES"), {QStringLiteral("UPDATE")},
                                       QStringLiteral("NEW.salesno = 'E002'")));
}

} // namespace qevra::attendance::test
