#include "ui/printerchoice.h"
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace qevra::ui {

namespace {

class QtPrinterDialogs : public PrinterDialogs {
public:
    bool pageSetup(QPrinter &printer) override
    {
        QPageSetupDialog d(&printer);
        return d.exec() == QDialog::Accepted;
    }
    bool choosePrinter(QPrinter &printer) override
    {
        // The dialog works on a copy of the settings; the run's printer takes
        // the choice only when it is confirmed.
        QPrinter chosen;
        chosen.setPrinterName(printer.printerName());
        QPrintDialog d(&chosen);
        if (d.exec() != QDialog::Accepted)
            return false;
        printer.setPrinterName(chosen.printerName());
        printer.setPageLayout(chosen.pageLayout());
        printer.setCopyCount(chosen.copyCount());
        return true;
    }
};

} // namespace

PrinterDialogs &standardPrinterDialogs()
{
    static QtPrinterDialogs dialogs;
    return dialogs;
}

bool getPrn(QChar flag60, QPrinter &runPrinter, PrinterDialogs &dialogs)
{
    if (flag60 == QLatin1Char('0'))
        return dialogs.pageSetup(runPrinter);
    return dialogs.choosePrinter(runPrinter);
}

} // namespace qevra::ui
