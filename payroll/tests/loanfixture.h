#pragma once
// Loan tests: the advance and repayment slips' tables and views, their
// counters at B00011 and K00000, and the settings that number them.
#include "testsupport/uifixture.h"

namespace qevra::payroll::test {

class LoanStoreTest : public ui::test::StoreTest {
protected:
    void prepare() override
    {
        tables({"SEQNO", "SALES", "BITEM", "SALBW", "SABWITEM", "SALBK", "SABKITEM"});
        views({"SALBW_V", "SABWITEM_V", "SALBK_V", "SABKITEM_V", "BITEM_V"});
        insert("SEQNO", {{"sabwseqno", "B00011"}, {"sabkseqno", "K00000"}});
    }
    // Advances numbered B, repayments K, each by one counter.
    static void loanNumbers(ui::test::UiEnv &ui)
    {
        ui.flag(390, "B");
        ui.flag(391, "0");
        ui.flag(392, "K");
        ui.flag(393, "0");
    }
};

} // namespace qevra::payroll::test
