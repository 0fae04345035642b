/*
 * Turns the state of a QPrinter into captioned text rows and can also write that state into a JSON
 * report layout. printerState is where the Qt printer and its page layout are read; deviceSettings
 * and the two-argument set92pzno work from the PrinterState it fills, so they need no printer of
 * their own. setprinter chains dialog, state and rows, and hands out rows only after the user
 * confirms. The value rule for the paper width and height goes by caption text, which ties the
 * caption table to the numbers shown.
 */
#include "output/printersetup.h"

#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "ui/pchoice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSetupDialog>
#include <QSaveFile>
#include <QPrinter>
#include <QPrinterInfo>

namespace qevra::output {
namespace {

struct Caption {
    const char16_t *zh;
    const char16_t *en;
};

// The index is the row number that deviceSettings passes to caption(), so entries must keep their
// places. Rows 0 and 17 have the same caption in both languages, and dividedByTen relies on that
// text.
constexpr Caption kCaptions[29] = {
    {u"紙張寬(Paper width)", u"Paper width"},
    {u"紙張高(Paper height)", u"Paper height"},
    {u"最小左邊界(MinMargin left)", u"MinMargin left"},
    {u"最小上邊界(MinMargin top)", u"MinMargin top"},
    {u"最小右邊界(MinMargin right)", u"MinMargin right"},
    {u"最小下邊界(MinMargin bottom)", u"MinMargin bottom"},
    {u"左邊界(Margin left)", u"Margin left"},
    {u"上編界(Margin top)", u"Margin top"},
    {u"右編界(Margin right)", u"Margin right"},
    {u"下編界(Margin bottom)", u"Margin bottom"},
    {u"印表機名稱(Device name)", u"Device name"},
    {u"紙張名稱(Form name)", u"Form name"},
    {u"驅動程式版本(Driver version)", u"Driver version"},
    {u"DEVMODE structure size", u"DEVMODE structure size"},
    {u"方向性(Orientation)", u"Orientation"},
    {u"頁號(Paper size)", u"Paper size"},
    {u"紙張長(Paper length)", u"Paper length"},
    {u"紙張寬(Paper width)", u"Paper width"},
    {u"度量(Scale)", u"Scale"},
    {u"列印份數(Copies)", u"Copies"},
    {u"預設來源(Default source)", u"Default source"},
    {u"列印品質(Print quality)", u"Print quality"},
    {u"Y解析度(Y resolution)", u"Y resolution"},
    {u"媒體(Media type)", u"Media type"},
    {u"Ditherting type", u"Ditherting type"},
    {u"驅動程式(Device driver name)", u"Device driver name"},
    {u"印表機名稱(Device name)", u"Device name"},
    {u"輸出埠(Output port)", u"Output port"},
    {u"預設印表機(The printer is default)", u"The printer is default"}};

QString caption(int row, bool english)
{
    return QString::fromUtf16(english ? kCaptions[row].en : kCaptions[row].zh);
}

// Compares the caption and not the row number, so row 17 is divided along with rows 0 and 1, while
// row 16 (paper length) is not.
bool dividedByTen(const QString &name, bool english)
{
    return name == caption(0, english) || name == caption(1, english);
}

// A 16-bit field of the device block reads unsigned.
long long word(int v) { return v < 0 ? 65536 + v : v; }

// The device block keeps 31 ANSI bytes and a NUL.
QString deviceText(const QString &t) { return cp950::left(t, 31); }

} // namespace

// For an A4 sheet, row 0 holds 21000 hundredths of a millimetre and comes out as 2100 with two
// decimals; row 17 holds 2100 tenths and comes out as 210.
QString settingValue(const QString &name, long long number, bool english)
{
    Decimal d(number);
    if (dividedByTen(name, english))
        d = d / Decimal(10);
    return d.toString(2);
}

QString settingValue(const QString &name, const QString &text, bool english)
{
    QString t = text;
    if (dividedByTen(name, english)) {
        bool ok = false;
        // Text under a divided caption that does not parse as a number counts as zero.
        const Decimal d = Decimal::fromString(text, &ok);
        t = ((ok ? d : Decimal()) / Decimal(10)).toString(2);
    }
    return cp950::left(t, 80);
}

// Codes 12 and 42 keep the JIS and ISO B4 sheets apart, as their sizes differ. A size outside the
// list gives 256, for which set92pzno finds no paper name.
int paperSizeCode(const QPageSize &size)
{
    switch (size.id()) {
    case QPageSize::Letter: return 1;
    case QPageSize::Legal: return 5;
    case QPageSize::A3: return 8;
    case QPageSize::A4: return 9;
    case QPageSize::A5: return 11;
    case QPageSize::JisB4: return 12;  // 257 x 364 mm
    case QPageSize::JisB5: return 13;
    case QPageSize::B4: return 42;     // ISO B4 250 x 353 mm
    case QPageSize::Envelope10: return 20;
    default: return 256;               // user-defined
    }
}

PrinterState printerState(const QPrinter &printer)
{
    // Fields that are not assigned below keep the defaults of the struct, such as scale 100 and
    // default source 7.
    PrinterState s;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // The page size comes unturned, so a landscape sheet swaps its sides here. A4 landscape gives
    // paperWidth100 29700 and paperHeight100 21000, while paperLength10 and paperWidth10 below
    // stay unturned at 2970 and 2100.
    const double w = landscape ? mm.height() : mm.width();
    const double h = landscape ? mm.width() : mm.height();
    s.paperWidth100 = qRound(w * 100);
    s.paperHeight100 = qRound(h * 100);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const QMarginsF mn = layout.minimumMargins();
    // minimumMargins() answers in the layout's own unit, unlike margins(), which is asked for
    // millimetres. In a layout measured in points, 18 pt becomes 6.35 mm and is stored as 635.
    const double toMm = layout.units() == QPageLayout::Millimeter ? 1.0 : 25.4 / 72.0;
    const double mins[4] = {mn.left(), mn.top(), mn.right(), mn.bottom()};
    const double ms[4] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int i = 0; i < 4; ++i) {
        s.minMargins100[i] = qRound(mins[i] * toMm * 100);
        s.margins100[i] = qRound(ms[i] * 100);
    }
    s.deviceName = printer.printerName();
    s.formName = layout.pageSize().name();
    s.orientation = landscape ? 2 : 1;
    s.paperSizeCode = paperSizeCode(layout.pageSize());
    s.paperLength10 = qRound(mm.height() * 10);
    s.paperWidth10 = qRound(mm.width() * 10);
    s.copies = qMax(1, printer.copyCount());
    s.printQuality = printer.resolution();
    s.yResolution = printer.resolution();
    // A name that matches no installed printer gives a null info; driver and port then stay empty.
    const QPrinterInfo info = QPrinterInfo::printerInfo(s.deviceName);
    s.driverName = info.isNull() ? QString() : info.makeAndModel();
    s.port = info.isNull() ? QString() : info.location();
    // Without the test for an empty name, a system with no printer would compare two empty names
    // and report a default printer.
    s.isDefault = !s.deviceName.isEmpty() && s.deviceName == QPrinterInfo::defaultPrinterName();
    return s;
}

// Builds the rows in caption order. Both lambdas capture `src` by reference, so each assignment to
// it names the source of the rows that follow; moving a row across such an assignment changes its
// src.
DeviceSettings deviceSettings(const PrinterState &s, bool english)
{
    DeviceSettings out;
    QString src;
    auto num = [&](int row, long long v) {
        const QString name = caption(row, english);
        out.append({src, name, settingValue(name, v, english)});
    };
    // Text rows skip the number rule and are cut to 80 bytes.
    auto text = [&](int row, const QString &v) {
        out.append({src, caption(row, english), cp950::left(v, 80)});
    };
    src = QStringLiteral("PAGESETUPDLG");
    num(0, s.paperWidth100);
    num(1, s.paperHeight100);
    for (int i = 0; i < 4; ++i)
        num(2 + i, s.minMargins100[i]);
    for (int i = 0; i < 4; ++i)
        num(6 + i, s.margins100[i]);
    src = QStringLiteral("DEVMODE");
    // The device name appears twice: here cut to 31 bytes, and in row 26 with up to 80.
    text(10, deviceText(s.deviceName));
    text(11, deviceText(s.formName));
    // word() maps a negative value into the unsigned 16-bit range, so -3 would be listed as 65533.
    num(12, word(s.driverVersion));
    num(13, 156);
    num(14, word(s.orientation));
    num(15, word(s.paperSizeCode));
    num(16, word(s.paperLength10));
    num(17, word(s.paperWidth10));   // shares the paper-width caption: shown divided by 10
    num(18, word(s.scale));
    num(19, word(s.copies));
    num(20, word(s.defaultSource));
    num(21, word(s.printQuality));
    num(22, word(s.yResolution));
    num(23, s.mediaType);
    num(24, s.ditherType);
    src = QStringLiteral("DEVNAMES");
    text(25, s.driverName);
    text(26, s.deviceName);
    text(27, s.port);
    num(28, s.isDefault ? 1 : 0);
    return out;
}

bool setprinter(DeviceSettings *csResult, QWidget *parent)
{
    // Every call starts from the default printer.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    // The dialog changes this local printer object. The choices are read from it after exec and
    // end with the function; what remains for the caller is the rows.
    QPageSetupDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *csResult = deviceSettings(printerState(printer), englishMode());
    return true;
}

void installPageSetupRoutine()
{
    // Assigning here replaces a routine set earlier. The hook passes nothing but a parent widget,
    // so the rows go into a local list that ends with the call.
    ui::PChoiceP::setprinter() = [](QWidget *parent) {
        DeviceSettings csResult;
        setprinter(&csResult, parent);
    };
}

namespace {

// The layout's name of a paper size code; empty for a size it has no name for.
QString paperName(int code)
{
    // Of the codes paperSizeCode can return, 5, 8, 13, 20, 42 and 256 have no name here; set92pzno
    // then writes the measured size instead.
    switch (code) {
    case 1: return QStringLiteral("Letter");
    case 9: return QStringLiteral("A4");
    case 11: return QStringLiteral("A5");
    case 12: return QStringLiteral("B4JIS");
    default: return {};
    }
}

} // namespace

bool set92pzno(const QString &layoutFile, const PrinterState &printer)
{
    // Switched off by the setting, the call returns false without a message, so false alone does
    // not mean that a file operation failed.
    if (getmark(92, 1) == u"0")
        return false;
    const QString shown = QDir::toNativeSeparators(layoutFile);
    QFile in(layoutFile);
    if (!in.open(QIODevice::ReadOnly)) {
        msgbox(QStringLiteral("W檔案無法開啟:") + shown, QStringLiteral("WThe file cannot be opened: ") + shown);
        return false;
    }
    QJsonParseError parsed;
    QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parsed);
    in.close();
    // A document that failed to parse gives an empty object here, so the lookup of the format mark
    // in the next test is harmless.
    QJsonObject root = doc.object();
    if (parsed.error != QJsonParseError::NoError || root.value(u"format").toString() != u"qevra-report-layout") {
        msgbox(QStringLiteral("W報表格式檔有誤:") + shown, QStringLiteral("WThe report layout is damaged: ") + shown);
        return false;
    }
    // Only the settings the layout's page block holds take the printer's.
    QJsonObject page = root.value(u"page").toObject();
    if (page.isEmpty())
        return false;
    // A printer that reports no size leaves the paper as it is.
    const bool sized = printer.paperWidth10 > 0 && printer.paperLength10 > 0;
    if (page.contains(u"paper")) {
        const QString name = paperName(printer.paperSizeCode);
        if (!name.isEmpty()) {
            page.insert(u"paper", name);
        } else if (sized && page.value(u"paper").toString() != u"continuous") {
            // A paper without a name is custom, which needs its size.
            page.insert(u"paper", QStringLiteral("custom"));
            page.insert(u"width", printer.paperWidth10 / 10.0);
            page.insert(u"height", printer.paperLength10 / 10.0);
        }
    }
    // Also reached for named and continuous papers that carry a width. A page just made custom
    // gets the same figure again: 2100 tenths become 210.0 mm.
    if (sized && page.contains(u"width"))
        page.insert(u"width", printer.paperWidth10 / 10.0);
    if (sized && page.contains(u"height"))
        page.insert(u"height", printer.paperLength10 / 10.0);
    if (page.contains(u"copies"))
        page.insert(u"copies", qMax(1, printer.copies));
    // `page` is a copy of the block, so the changes reach the document through this insert.
    root.insert(u"page", page);
    // QSaveFile writes to a temporary file and replaces the layout at commit(), so a failed write
    // leaves the old layout in place.
    QSaveFile out(layoutFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !out.commit()) {
        msgbox(QStringLiteral("W檔案無法寫入:") + shown, QStringLiteral("WThe file cannot be written: ") + shown);
        return false;
    }
    return true;
}

bool set92pzno(const QString &layoutFile)
{
    // No dialog is shown: paper and copies are those the default printer reports at this moment.
    const QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return set92pzno(layoutFile, printerState(printer));
}

} // namespace qevra::output
