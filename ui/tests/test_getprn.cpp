/*
 * Checks that getPrn opens page setup for the flag '0' and the printer choice for '1' or a blank,
 * and hands the dialog's yes or no back to its caller.
 */
#include "ui/printerchoice.h"
#include <QPrinter>
#include <gtest/gtest.h>

using namespace qevra::ui;

namespace {

class FakeDialogs : public PrinterDialogs {
public:
    bool pageSetup(QPrinter &) override { return ++setups, confirm; }
    bool choosePrinter(QPrinter &p) override
    {
        ++choices;
        if (confirm)
            p.setPrinterName(QStringLiteral("chosen"));
        return confirm;
    }
    int setups = 0, choices = 0;
    bool confirm = true;
};

TEST(GetPrn, FlagSixtyPicksTheDialog)
{
    QPrinter printer;
    printer.setPrinterName(QStringLiteral("before"));
    FakeDialogs d;
    EXPECT_TRUE(getPrn(QLatin1Char('0'), printer, d));
    EXPECT_EQ(d.setups, 1);
    EXPECT_EQ(d.choices, 0);
    EXPECT_TRUE(getPrn(QLatin1Char('1'), printer, d));
    EXPECT_EQ(d.choices, 1);
    // A refusal must come back as false. The blank flag takes the same way as '1', so choices goes
    // from 1 to 2.
    d.confirm = false;
    printer.setPrinterName(QString());
    EXPECT_FALSE(getPrn(QLatin1Char(' '), printer, d));
    EXPECT_EQ(d.choices, 2);
    EXPECT_NE(printer.printerName(), QStringLiteral("chosen"));
}

} // namespace
