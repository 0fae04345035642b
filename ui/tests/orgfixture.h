#pragma once
// The organisation window's tables on each back end: records (DEPTORG) with
// their lines (DORGITEM), the departments and both views, and the window's
// record set over them.
#include "ui/recordset.h"
#include "ui/tests/uifixture.h"

namespace qevra::ui::test {

inline RecordSetSpec orgRecords()
{
    return {QStringLiteral("deptorg_v"), QStringLiteral("orgno"), {QStringLiteral("dorgitem_v")}, true, true, {}};
}

// A fixture adds its rows in fill().
class OrgStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (!db)
            return;
        tables({"DEPT", "DEPTORG", "DORGITEM"});
        views({"DEPTORG_V", "DORGITEM_V"});
        fill();
    }
    virtual void fill() {}
};

} // namespace qevra::ui::test
