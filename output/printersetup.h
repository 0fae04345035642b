#pragma once
// Printer set-up: the page set-up dialog and the device settings it returns,
// recorded as rows of csResult (src, name, value).
#include <QList>
#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;

namespace qevra::output {

struct DeviceSetting {
    QString src;     // "PAGESETUPDLG", "DEVMODE" or "DEVNAMES" (20)
    QString name;    // caption in the interface language (40)
    QString value;   // value text (80)
};
using DeviceSettings = QList<DeviceSetting>;

// What the dialog hands back, in the units of the old structures: the page
// set-up in hundredths of millimetres, the device block in tenths.
struct PrinterState {
    QString deviceName;
    QString formName;
    QString driverName;
    QString port;
    bool isDefault = false;
    int paperWidth100 = 0, paperHeight100 = 0;                 // hundredths of mm
    int minMargins100[4] = {0, 0, 0, 0};                       // left, top, right, bottom
    int margins100[4] = {0, 0, 0, 0};
    int driverVersion = 0;
    int orientation = 1;                                       // 1 portrait, 2 landscape
    int paperSizeCode = 0;
    int paperLength10 = 0, paperWidth10 = 0;                   // tenths of mm
    int scale = 100;
    int copies = 1;
    int defaultSource = 7;                                     // automatic
    int printQuality = 0;
    int yResolution = 0;
    int mediaType = 0;
    int ditherType = 0;
};

// The printer's state from Qt's printer and page layout.
PrinterState printerState(const QPrinter &printer);
// Paper size code of the old device block for a Qt page size (0 when it has none).
int paperSizeCode(const QPageSize &size);
// The 29 rows of csResult in their order; captions by `english`.
DeviceSettings deviceSettings(const PrinterState &state, bool english);
// The value rule of one row: numbers with two decimals, the paper width and
// height captions divided by 10 first, cut to 80 bytes.
QString settingValue(const QString &name, const QString &text, bool english);
QString settingValue(const QString &name, long long number, bool english);

// setprinter: shows the page set-up dialog; on confirmation replaces
// `csResult` with the rows and returns true; a cancel leaves it untouched.
bool setprinter(DeviceSettings *csResult, QWidget *parent = nullptr);
// set92pzno: the current printer's paper size, paper width and length and
// copies (at least 1) written over the settings of the same kind that the
// page block of a layout file holds (paper, width, height, copies); the rest
// of the layout stays. Nothing is done when getmark(92,1) is "0" or the
// layout has no page block. False, after its message, when the file cannot
// be read or written; nothing calls it.
bool set92pzno(const QString &layoutFile, const PrinterState &printer);
bool set92pzno(const QString &layoutFile);
// Makes setprinter the page set-up routine of the class library's output-mode
// panel pchoice_p (its set-up button with setting 85 "1").
void installPageSetupRoutine();

} // namespace qevra::output
