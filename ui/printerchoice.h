#pragma once
// getPrn: the printer choice made before a report goes straight to the
// printer. Flag 60 of the main settings "0": the print set-up dialog for the
// run's printer; any other value: the printer choice dialog, whose choice
// becomes the run's printer. A dialog closed without a choice changes nothing.
#include <QChar>

class QPrinter;

namespace qevra::ui {

class PrinterDialogs {
public:
    virtual ~PrinterDialogs() = default;
    // True when the user confirmed; the printer is changed only then.
    virtual bool pageSetup(QPrinter &printer) = 0;
    virtual bool choosePrinter(QPrinter &printer) = 0;
};

// The Qt dialogs (the default).
PrinterDialogs &standardPrinterDialogs();

// Returns true when the user confirmed a dialog.
bool getPrn(QChar flag60, QPrinter &runPrinter, PrinterDialogs &dialogs = standardPrinterDialogs());

} // namespace qevra::ui
