/*
 * Converts a laid-out report, a DisplayList of pages with placed items, into files of several
 * formats. ReportConverter::convert collects the options, checks the page range and asks about
 * overwriting, then goes through write to the function for the format, or to writeReportJpegs,
 * which makes one file per page. Page numbers count from 1, while list.pages is indexed from 0.
 * The writers here fill a temporary or part file that replaces the target in one step when
 * complete, so a failure keeps the old file. writeWorkbook takes the filling of the sheet as a
 * function, so other spreadsheet writers can share it.
 */
#include "output/export.h"
#include "runtime/fileerror.h"

#include "output/docformat.h"
#include "output/pagerange.h"
#include "output/xreport.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <algorithm>
#include <filesystem>
#include <map>

#ifdef QEVRA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace qevra::output {
namespace {

QString pick(const QString &chinese, const QString &english)
{
    return englishMode() ? english : chinese;
}

// Always returns false, so a caller can set the reason and leave in one statement; a null error
// pointer just drops the reason.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// QSaveFile writes to a temporary file and commit renames it over the target, so a failed open, a
// short write or a failed commit leaves the old file as it was. The message is built while f still
// holds its error.
bool saveBytes(const QString &file, const QByteArray &bytes, QString *error)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, QStringLiteral("%1: %2").arg(file, fileFailure(f, true).text()));
    return true;
}

// A font name as a quoted CSS name: the characters that could end it dropped.
QString cssName(const QString &family)
{
    QString out;
    for (QChar c : family)
        if (!QStringLiteral("'\";{}<>&\\").contains(c))
            out += c;
    return out;
}

QString textItemText(const DrawItem &it)
{
    return it.text.trimmed();
}

} // namespace

const QList<FormatRow> &formatRows()
{
    static const QList<FormatRow> rows = {
        {target::XLS, QStringLiteral("Excel")},     {target::HTML, QStringLiteral("HTML")},
        {target::PDF, QStringLiteral("PDF")},       {target::DOC, QStringLiteral("Word")},
        {target::QRD, QStringLiteral("QRD File")},  {target::XML, QStringLiteral("XML File")},
        {target::TXT, QStringLiteral("TXT")},       {target::TIF, QStringLiteral("TIF")},
        {target::JPG, QStringLiteral("JPG")},
    };
    return rows;
}

int formatRow(const QString &code)
{
    const auto &rows = formatRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).code == code)
            return i;
    return -1;
}

// The code is not always the extension: XLS is written as an xlsx workbook and DOC as an
// OpenDocument text, and the name has to match the content for programs to open it. Other codes
// serve as their own extension.
QString fileExtension(const QString &code)
{
    if (code == target::XLS)
        return QStringLiteral("XLSX");
    if (code == target::DOC)
        return QStringLiteral("ODT");
    return code;
}

QString defaultFileName(const QString &name, const QString &code)
{
    return QFileInfo(name).completeBaseName() + u'.' + fileExtension(code);
}

QString exportHint(const QString &code)
{
    const QString zh = QStringLiteral(
        "Excel轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,產生一些不正確性,可以減少頁數或資料量減少發生,或以資料匯出方式進行");
    const QString en = QStringLiteral(
        "Excel Conversion information or system computer environment, such as the size of the memory or "
        "statements typesetting, some inaccuracies, you can reduce the number of pages or the amount of data "
        "to reduce the occurrence or export data");
    // Both texts begin with Excel, five characters, which mid(5) cuts off so that another name can
    // take its place. A change to the start of either text has to keep that length.
    auto swapFirst = [&](const QString &word) {
        return pick(word + zh.mid(5), word + en.mid(5));
    };
    if (code == target::XLS)
        return pick(zh, en);
    if (code == target::DOC)
        return swapFirst(QStringLiteral("WORD"));
    if (code == target::HTML)
        return swapFirst(QStringLiteral("HTML"));
    // Our PDF carries its Chinese fonts, and no separate kit exists: the hint says so.
    if (code == target::PDF)
        return pick(QStringLiteral("轉成PDF檔,中文字型內嵌於檔內,可直接列印或傳送"),
                    QStringLiteral("Converts into a PDF file with its Chinese fonts embedded, ready to print or send"));
    if (code == target::TXT)
        return pick(QStringLiteral("轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊"),
                    QStringLiteral("Turn text file header description field order, and content information of "
                                   "non-aligned bit, data content"));
    if (code == target::QRD)
        return pick(QStringLiteral("轉成可攜式報表檔,可由本系統的報表預覽器開啟及列印,讓報表可攜帶且具保密性"),
                    QStringLiteral("Converts into a portable report file that the report previewer of this system "
                                   "opens and prints, so that reports are portable and confidential"));
    if (code == target::JPG)
        return pick(QStringLiteral("每頁轉成一張JPG圖檔,檔名為主檔名加頁次"),
                    QStringLiteral("Converts each page into one JPG picture, named after the main name and the page number"));
    return {};
}

// Without a hyphen the text is not parsed and a default PageSpan comes back. Otherwise the parsed
// ends are put in order: 0 to 4 becomes 1 to 4, 5 to 0 becomes 5 to 5, and 7 to 3 becomes 3 to 7.
// A zero last must be filled in before the swap, or 5 to 0 would turn into 0 to 5.
PageSpan resolvePageSpan(const QString &range)
{
    if (!range.contains(u'-'))
        return {};
    const PageScope s = parsePageScope(range);
    PageSpan span{s.first, s.last};
    if (span.first == 0)
        span.first = 1;
    if (span.last == 0)
        span.last = span.first;
    if (span.last < span.first)
        std::swap(span.first, span.last);
    return span;
}

// Clears a part left behind by an interrupted run, so that what is later put in place comes from
// this run alone.
PartFile::PartFile(const QString &file) : m_file(file), m_part(file + QStringLiteral(".part"))
{
    QFile::remove(m_part);
}

// The part is deleted on every way out that did not reach a successful putInPlace, such as an
// early return in writeBeside.
PartFile::~PartFile()
{
    if (!m_placed)
        QFile::remove(m_part);
}

namespace {
// One step that replaces the target, so a failure keeps the old file; the
// part is removed when it could not be moved.
bool renameOver(const QString &part, const QString &file)
{
    std::error_code ec;
    const auto path = [](const QString &name) { return std::filesystem::path(name.toStdU16String()); };
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do; the
    // error_code form reports a failed rename instead of throwing.
    std::filesystem::rename(path(part), path(file), ec);
    if (ec)
        QFile::remove(part);
    return !ec;
}
} // namespace

bool PartFile::putInPlace()
{
    m_placed = renameOver(m_part, m_file);
    return m_placed;
}

// The part is gone after this call, moved or removed. A rename cannot cross file systems, so both
// names have to lie on the same one.
bool moveOver(const QString &part, const QString &file, QString *error)
{
    if (!renameOver(part, file))
        return fail(error, file + QStringLiteral(": ") + pathFailure(file, true).text());
    return true;
}

// The write function gets the name of the part and must have closed it on return, since Windows
// does not normally let an open file be renamed. When it returns false, the destructor of PartFile
// removes the part and the target stays untouched; when it gives no reason, pathFailure supplies
// the text.
bool writeBeside(const QString &file, const WritePart &write, QString *error)
{
    PartFile part(file);
    QString why;
    if (!write(part.name(), &why))
        return fail(error, why.isEmpty() ? file + QStringLiteral(": ") + pathFailure(file, true).text() : why);
    if (!part.putInPlace())
        return fail(error, file + QStringLiteral(": ") + pathFailure(file, true).text());
    return true;
}

bool writeWorkbook(const QString &file, const FillSheet &fill, QString *error)
{
#ifdef QEVRA_HAVE_XLSXWRITER
    return writeBeside(file, [&](const QString &part, QString *why) {
        lxw_workbook *wb = workbook_new(QFile::encodeName(part).constData());
        if (!wb)
            return fail(why, QStringLiteral("cannot create %1").arg(file));
        const bool filled = fill(wb, workbook_add_worksheet(wb, nullptr));
        // workbook_close stands first in the test so that it runs even when fill failed: it frees
        // the workbook with its formats, and it is also the step that writes the file.
        return workbook_close(wb) == LXW_NO_ERROR && filled;
    }, error);
#else
    Q_UNUSED(file);
    Q_UNUSED(fill);
    return fail(error, QStringLiteral("spreadsheet output is not built in"));
#endif
}

DisplayList selectPages(const DisplayList &list, int first, int last)
{
    DisplayList out;
    out.page = list.page;
    out.name = list.name;
    for (int p : pagesInRange(list.pageCount(), first, last))
        out.pages << list.pages.at(p - 1);
    return out;
}

// --- spreadsheet ------------------------------------------------------------

bool reportNumber(const QString &text, int *decimals, bool *grouped)
{
    // Digits are either grouped strictly by three or not grouped at all, so 1,234.50 matches with
    // two decimals and grouping, while 12,34 and 50% do not match and stay text.
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(1);
    if (whole.size() > 1 && whole.startsWith(u'0'))
        return false;   // a code such as 00123 stays text
    if (whole.remove(u',').size() > 15)
        return false;   // beyond what a spreadsheet number holds exactly
    if (decimals)
        *decimals = int(m.captured(2).size());
    if (grouped)
        *grouped = m.captured(1).contains(u',');
    return true;
}

// Rebuilds a table from placed text: it clusters left and right edges into columns, puts the items
// of each page into rows by their top edge, and derives widths from the distances between columns.
// The selected pages share one set of columns, so these are worked out before the first cell is
// placed. Rows and columns of the grid count from 0.
SheetGrid reportGrid(const DisplayList &list, int first, int last)
{
    constexpr double kTolerance = 1.0;   // mm: edges this close share a column or a row
    const QList<int> pages = pagesInRange(list.pageCount(), first, last);

    // Left edges and right edges cluster apart: an amount ending where a
    // mark begins keeps a cell of its own.
    auto rightAnchored = [](const DrawItem &it) { return it.align == HAlign::Right; };
    auto anchorOf = [&](const DrawItem &it) {
        const QRectF r = it.rect.normalized();
        return rightAnchored(it) ? r.right() : r.left();
    };
    QList<double> edges[2];
    for (int p : pages)
        for (const DrawItem &it : list.pages.at(p - 1).items)
            if (it.kind == DrawItem::Text && !textItemText(it).isEmpty())
                edges[rightAnchored(it)] << anchorOf(it);
    QList<double> starts[2];   // the first edge of each cluster
    for (int k = 0; k < 2; ++k) {
        std::sort(edges[k].begin(), edges[k].end());
        // Each edge is compared with the first of its cluster, not with the one before it, so
        // small steps cannot chain into one wide column: 10.0, 10.8 and 11.2 give clusters at 10.0
        // and 11.2.
        for (double x : edges[k])
            if (starts[k].isEmpty() || x - starts[k].last() > kTolerance)
                starts[k] << x;
    }
    struct Column {
        double x;
        bool right;
    };
    QList<Column> columns;
    for (int k = 0; k < 2; ++k)
        for (double x : starts[k])
            columns << Column{x, k == 1};
    // A right edge stands left of a left edge that begins at about the same place.
    auto order = [&](const Column &c) { return c.right ? c.x - kTolerance : c.x; };
    // With a right edge at 50.5 and a left edge at 50.0 the sort keys are 49.5 and 50.0, so the
    // amount gets the column before the mark.
    std::stable_sort(columns.begin(), columns.end(),
                     [&](const Column &a, const Column &b) { return order(a) < order(b); });
    QList<int> columnIndex[2];   // cluster -> column
    for (int k = 0; k < 2; ++k)
        columnIndex[k].resize(starts[k].size());
    // The sort keeps the clusters of one kind in rising order, so the n-th column met of a kind
    // belongs to the n-th cluster of that kind.
    for (int c = 0, seen[2] = {0, 0}; c < columns.size(); ++c) {
        const int k = columns.at(c).right;
        columnIndex[k][seen[k]++] = c;
    }
    auto columnOf = [&](const DrawItem &it) {
        const int k = rightAnchored(it);
        const QList<double> &s = starts[k];
        // upper_bound goes past the last start not greater than the anchor, and the minus one
        // steps back to it: with starts at 10.0 and 11.2, an anchor of 10.8 gives cluster 0. The
        // tiny addition absorbs rounding.
        const int i = int(std::upper_bound(s.begin(), s.end(), anchorOf(it) + 1e-9) - s.begin()) - 1;
        return columnIndex[k].value(qMax(0, i));
    };

    SheetGrid grid;
    // Holds indexes into grid.cells rather than pointers, as appending to the list can move its
    // cells.
    std::map<std::pair<int, int>, int> at;   // (row, column) -> cell index
    int rowBase = 0;
    for (int p : pages) {
        QList<const DrawItem *> items;
        for (const DrawItem &it : list.pages.at(p - 1).items)
            if (it.kind == DrawItem::Text && !textItemText(it).isEmpty())
                items << &it;
        std::stable_sort(items.begin(), items.end(), [](const DrawItem *a, const DrawItem *b) {
            return a->rect.top() < b->rect.top();
        });
        // The row counter starts one short and rowTop far above the page, so the first item opens
        // row rowBase. A page without text leaves rowBase unchanged and adds no rows.
        int row = rowBase - 1;
        double rowTop = -1e9;
        for (const DrawItem *it : items) {
            // rowTop stays at the first item of the row: tops of 10.0, 10.6 and 11.3 make two
            // rows, the third item starting the new one.
            if (it->rect.top() - rowTop > kTolerance) {
                ++row;
                rowTop = it->rect.top();
            }
            const int col = columnOf(*it);
            const QString text = textItemText(*it);
            auto found = at.find({row, col});
            // Items that fall into one cell are joined by a space in order of their tops, and the
            // result is text even when both were numbers, since 12 and 34 side by side are not one
            // amount.
            if (found != at.end()) {
                SheetCell &cell = grid.cells[found->second];
                cell.text += u' ' + text;
                cell.isNumber = false;
                continue;
            }
            SheetCell cell;
            cell.row = row;
            cell.column = col;
            cell.text = text;
            cell.bold = it->font.bold;
            cell.isNumber = reportNumber(text, &cell.decimals, &cell.grouped);
            at[{row, col}] = int(grid.cells.size());
            grid.cells << cell;
        }
        rowBase = row + 1;
    }
    grid.rowCount = rowBase;
    // Column widths, about 2 mm a character: the room between two columns
    // goes to the one whose text runs into it (half each when both do).
    QList<double> room(columns.size(), 0.0);
    for (int c = 0; c < columns.size(); ++c) {
        const bool right = columns.at(c).right;
        // The last column has no neighbour to measure against. Left-aligned text gets 20 mm, which
        // makes 10 characters; a right-aligned column has its room on its left side and needs none
        // here.
        if (c + 1 == columns.size()) {
            if (!right)
                room[c] += 20;
            break;
        }
        // Only a right edge followed by a left edge can give a negative gap, because of the
        // shifted sort key. That pair takes no room from the gap, which lies outside both texts. A
        // left edge at 10 followed by a right edge at 50 shares 40 mm, so each column gets 20 mm,
        // or 10 characters.
        const double gap = columns.at(c + 1).x - columns.at(c).x;
        const bool nextRight = columns.at(c + 1).right;
        if (!right && nextRight) {
            room[c] += gap / 2;
            room[c + 1] += gap / 2;
        } else if (!right) {
            room[c] += gap;
        } else if (nextRight) {
            room[c + 1] += gap;
        }
    }
    if (!columns.isEmpty() && columns.first().right)
        room[0] += qMax(0.0, columns.first().x - list.page.marginLeft);
    grid.columnWidths.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c)
        grid.columnWidths[c] = qBound(2.0, room.at(c) / 2.0, 60.0);
    // Runs after the clamp, so a long number may push its column beyond 60: a spreadsheet shows
    // ##### in place of a number that does not fit.
    for (const SheetCell &cell : grid.cells)
        if (cell.isNumber)
            grid.columnWidths[cell.column] =
                qMax(grid.columnWidths.at(cell.column), double(cell.text.size() + 1));
    return grid;
}

bool writeReportXlsx(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
#ifdef QEVRA_HAVE_XLSXWRITER
    const SheetGrid grid = reportGrid(list, first, last);
    return writeWorkbook(file, [&](lxw_workbook *wb, lxw_worksheet *ws) {
        std::map<QString, lxw_format *> formats;
        // The key is the number format with b in front for bold, so b#,##0.00 stands for a bold
        // grouped amount with two decimals. Text cells get @, which keeps a code such as 00123
        // from turning into a number when it is edited.
        auto format = [&](const SheetCell &c) {
            QString key = c.bold ? QStringLiteral("b") : QString();
            QString num;
            if (c.isNumber) {
                num = c.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
                if (c.decimals > 0)
                    num += u'.' + QString(c.decimals, u'0');
            } else {
                num = QStringLiteral("@");
            }
            key += num;
            auto f = formats.find(key);
            if (f != formats.end())
                return f->second;
            lxw_format *fmt = workbook_add_format(wb);
            format_set_num_format(fmt, num.toUtf8().constData());
            if (c.bold)
                format_set_bold(fmt);
            formats[key] = fmt;
            return fmt;
        };
        bool ok = true;
        for (int c = 0; c < grid.columnWidths.size() && ok; ++c)
            ok = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), grid.columnWidths.at(c), nullptr)
                == LXW_NO_ERROR;
        for (const SheetCell &c : grid.cells) {
            if (!ok)
                break;
            if (c.isNumber) {
                QString digits = c.text;
                digits.remove(u',');
                const double v = Decimal::fromString(digits).toDouble();
                ok = worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.column), v, format(c))
                    == LXW_NO_ERROR;
            } else {
                ok = worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.column), c.text.toUtf8().constData(),
                                            format(c))
                    == LXW_NO_ERROR;
            }
        }
        return ok;
    }, error);
#else
    Q_UNUSED(list);
    Q_UNUSED(file);
    Q_UNUSED(first);
    Q_UNUSED(last);
    return fail(error, QStringLiteral("spreadsheet output is not built in"));
#endif
}

// --- word processor, HTML, text, PDF, pictures, own format ------------------

bool writeReportOdt(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
    // Each page as its lines on a character grid in a fixed-pitch font, a page
    // break before every page but the first.
    QTextDocument doc;
    // MingLiU: the fixed-pitch Traditional Chinese font of the clerks' desktops,
    // in which a Chinese character takes two columns.
    QFont mono(QStringLiteral("MingLiU"));
    // When MingLiU is not installed, the hint steers Qt to another fixed-pitch font, on which the
    // character grid depends.
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSizeF(9);
    doc.setDefaultFont(mono);
    QTextCursor cursor(&doc);
    const QList<int> pages = pagesInRange(list.pageCount(), first, last);
    bool firstBlock = true;
    for (int i = 0; i < pages.size(); ++i) {
        DisplayList one;
        one.page = list.page;
        one.pages << list.pages.at(pages.at(i) - 1);
        QStringList lines = displayListText(one).split(u'\n');
        // A closing newline leaves an empty last piece, which would add a blank line to the page.
        // A page with no line left gets an empty one, or it would have no block to carry its page
        // break.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            lines << QString();
        for (int l = 0; l < lines.size(); ++l) {
            QTextBlockFormat bf;
            if (i > 0 && l == 0)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCharFormat cf;
            cf.setFont(mono);
            // A new QTextDocument already holds one empty block. The first line uses it, as
            // insertBlock would leave a blank line on top.
            if (firstBlock) {
                cursor.setBlockFormat(bf);
                cursor.setCharFormat(cf);
                firstBlock = false;
            } else {
                cursor.insertBlock(bf, cf);
            }
            cursor.insertText(lines.at(l), cf);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&doc))
        return fail(error, file + (englishMode() ? QStringLiteral(": the document could not be made")
                                                 : QStringLiteral(": 文件無法產生")));
    return saveBytes(file, buffer.data(), error);
}

// Places items by absolute position in millimetres inside a div of the page's size, so the browser
// decides little more than the wrapping of text. Pictures are embedded, so the HTML file needs no
// other files beside it.
bool writeReportHtml(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
    const PageSpec &pg = list.page;
    auto mm = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); };
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<style>body{background:#ddd;margin:0;padding:8px}"
                        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;"
                        "page-break-after:always}"
                        ".t{position:absolute;white-space:pre;overflow:hidden;line-height:1.1}"
                        ".w{white-space:pre-wrap}.g{position:absolute;box-sizing:border-box}</style>"
                        "</head><body>\n")
             .arg(list.name.toHtmlEscaped());
    for (int p : pagesInRange(list.pageCount(), first, last)) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(pg.pageWidth()), mm(pg.pageHeight()));
        for (const DrawItem &it : list.pages.at(p - 1).items) {
            const QRectF r = it.rect.normalized();
            const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                    .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
            switch (it.kind) {
            case DrawItem::Text: {
                QString style = box + QStringLiteral(";font-size:%1pt").arg(it.font.size);
                if (!it.font.family.isEmpty())
                    style += QStringLiteral(";font-family:'%1'").arg(cssName(it.font.family));
                if (it.font.bold)
                    style += QStringLiteral(";font-weight:bold");
                if (it.font.italic)
                    style += QStringLiteral(";font-style:italic");
                if (it.font.underline)
                    style += QStringLiteral(";text-decoration:underline");
                if (it.align == HAlign::Center)
                    style += QStringLiteral(";text-align:center");
                else if (it.align == HAlign::Right)
                    style += QStringLiteral(";text-align:right");
                // The three values go in with one arg call, which does not look for markers inside
                // inserted text, so a report text holding %2 comes out as written.
                h += QStringLiteral("<div class=\"t%1\" style=\"%2\">%3</div>\n")
                         .arg(it.wrap ? QStringLiteral(" w") : QString(), style, it.text.toHtmlEscaped());
                break;
            }
            case DrawItem::Line: {
                // Lines of the layouts run across or down.
                const bool across = qAbs(it.rect.height()) < qAbs(it.rect.width());
                const QString style = across
                    ? QStringLiteral("left:%1;top:%2;width:%3;border-top:%4 solid #000")
                          .arg(mm(r.left()), mm(it.rect.top()), mm(r.width()), mm(it.lineWidth))
                    : QStringLiteral("left:%1;top:%2;height:%3;border-left:%4 solid #000")
                          .arg(mm(it.rect.left()), mm(r.top()), mm(r.height()), mm(it.lineWidth));
                h += QStringLiteral("<div class=\"g\" style=\"%1\"></div>\n").arg(style);
                break;
            }
            case DrawItem::Rect:
                h += QStringLiteral("<div class=\"g\" style=\"%1;border:%2 solid #000%3\"></div>\n")
                         .arg(box, mm(it.lineWidth), it.fill ? QStringLiteral(";background:#000") : QString());
                break;
            case DrawItem::Image: {
                QByteArray data = it.imageData;
                if (data.isEmpty() && !it.imagePath.isEmpty()) {
                    QFile img(it.imagePath);
                    if (img.open(QIODevice::ReadOnly))
                        data = img.readAll();
                }
                if (data.isEmpty())
                    break;
                // Decoding the picture and saving it again as PNG makes the type named in the data
                // URL true for whatever format came in. Data that cannot be decoded is left out of
                // the page.
                QImage image;
                if (!image.loadFromData(data))
                    break;
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                image.save(&b, "PNG");
                h += QStringLiteral("<img class=\"g\" style=\"%1\" src=\"data:image/png;base64,%2\">\n")
                         .arg(box, QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return saveBytes(file, h.toUtf8(), error);
}

bool writeReportText(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
    return saveBytes(file, cp950::encode(displayListText(selectPages(list, first, last))), error);
}

bool writeReportPdf(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
    // Written beside the target, so a failure leaves the old file alone.
    return writeBeside(file, [&](const QString &part, QString *why) {
        return writePdf(list, part, first, last, {}, why) >= 0;
    }, error);
}

// The name out.JPG gives out, and writeReportJpegs adds the page number and the extension again,
// as in out3.JPG.
QString jpegMainName(const QString &file)
{
    return QString(file).remove(QStringLiteral(".JPG"));
}

// Returns the number of pictures written, or -1 on failure. Files are saved one at a time, so the
// pages before a failing one stay on disk. The number in the name is the page's number in the
// report: pages 4 to 6 give names ending in 4, 5 and 6, not 1 to 3.
int writeReportJpegs(const DisplayList &list, const QString &mainName, int first, int last, QString *error)
{
    int written = 0;
    for (int p : pagesInRange(list.pageCount(), first, last)) {
        const QImage image = renderPageImage(list, p - 1, 150).convertToFormat(QImage::Format_RGB888);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        QImageWriter w(&b, "jpeg");
        w.setQuality(80);
        if (!w.write(image)) {
            fail(error, englishMode() ? QStringLiteral("the JPG picture could not be made") : QStringLiteral("JPG 圖檔無法產生"));
            return -1;
        }
        if (!saveBytes(mainName + QString::number(p) + QStringLiteral(".JPG"), bytes, error))
            return -1;
        ++written;
    }
    return written;
}

// --- the toolbar's conversions ----------------------------------------------

ReportConverter::ReportConverter(const DisplayList *report)
    : m_report(report), m_ask([](CusOptions &o, const QString &hint) { askExportOptions(o, hint); })
{
}

// Handles formats that make a single file; convert deals with JPG before it gets here, and a code
// with no branch ends in the error text. m_report must not be null, which convert tests first.
bool ReportConverter::write(const QString &code, const QString &file, const PageSpan &span, QString *error)
{
    const DisplayList &l = *m_report;
    if (code == target::XLS)
        return writeReportXlsx(l, file, span.first, span.last, error);
    if (code == target::DOC)
        return writeReportOdt(l, file, span.first, span.last, error);
    if (code == target::PDF)
        return writeReportPdf(l, file, span.first, span.last, error);
    if (code == target::HTML)
        return writeReportHtml(l, file, span.first, span.last, error);
    if (code == target::TXT)
        return writeReportText(l, file, span.first, span.last, error);
    if (code == target::QRD)
        return saveDocument(l, file, span.first, span.last, error);
    return fail(error, QStringLiteral("unknown format %1").arg(code));
}

// Runs one conversion from the options to the closing message. False covers an empty file name, a
// refused overwrite and a failure alike. m_lastFile is cleared at the start and set only on
// success, so it does not keep the result of an earlier run.
bool ReportConverter::convert(const QString &code)
{
    m_lastFile.clear();
    if (!m_report || formatRow(code) < 0)
        return false;
    CusOptions options{QString(), code, QStringLiteral("output")};
    if (m_ask)
        m_ask(options, exportHint(code));
    const QString file = options.cOutputFile.trimmed();
    if (file.isEmpty())
        return false;
    const PageSpan span = resolvePageSpan(options.cPagescope);
    // An explicit range that hits no page is refused before the overwrite question and before a
    // file is written.
    if (!span.all() && pagesInRange(m_report->pageCount(), span.first, span.last).isEmpty()) {
        const QString n = QString::number(m_report->pageCount());
        msgbox(QStringLiteral("W頁次範圍內沒有報表頁,本報表共") + n + QStringLiteral("頁"),
               QStringLiteral("WThe page range holds no page of the report, which has ") + n
                   + QStringLiteral(" pages"));
        return false;
    }

    if (code == target::JPG) {
        const QString main = jpegMainName(file);
        const QList<int> pages = pagesInRange(m_report->pageCount(), span.first, span.last);
        // One question covers the whole set: the loop stops at the first name that exists, and a
        // Yes lets the other pages be overwritten too.
        for (int p : pages) {
            const QString name = main + QString::number(p) + QStringLiteral(".JPG");
            if (QFileInfo::exists(name)) {
                if (askKeepFirst(QStringLiteral("Y檔案已存在,是否覆蓋:") + name,
                           QStringLiteral("YThe file exists. Overwrite it:") + name) != button::Yes)
                    return false;
                break;
            }
        }
        QString error;
        const int count = writeReportJpegs(*m_report, main, span.first, span.last, &error);
        if (count < 0) {
            msgbox(QStringLiteral("W無法寫入檔案:") + main + QStringLiteral(".JPG ") + error,
                   QStringLiteral("WCannot write the file:") + main + QStringLiteral(".JPG ") + error);
            return false;
        }
        const QString firstName = main + QString::number(pages.isEmpty() ? 1 : pages.first()) + QStringLiteral(".JPG....");
        const QString n = QString::number(count).rightJustified(5, u' ');
        msgbox(QStringLiteral("S轉檔完成,共轉") + n + QStringLiteral("張,主檔名為:") + firstName,
               QStringLiteral("SConversion complete:") + n + QStringLiteral(" pictures, main file name:") + firstName);
        // This is the main name without page number and extension, so it is not itself the name of
        // a picture.
        m_lastFile = main;
        return true;
    }

    if (QFileInfo::exists(file)
        && askKeepFirst(QStringLiteral("Y檔案已存在,是否覆蓋:") + file,
                  QStringLiteral("YThe file exists. Overwrite it:") + file) != button::Yes)
        return false;
    if (!span.all() && code != target::HTML) {
        const QString range = options.cPagescope.trimmed();
        msgbox(u'D' + range, u'D' + range);
    }
    QString error;
    if (!write(code, file, span, &error)) {
        msgbox(QStringLiteral("W無法寫入檔案:") + file + u' ' + error,
               QStringLiteral("WCannot write the file:") + file + u' ' + error);
        return false;
    }
    // Where it went: a name typed without a folder lands in the current one.
    const QString written = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    msgbox(QStringLiteral("S檔案名稱:") + written + QStringLiteral("  轉檔完成"),
           QStringLiteral("SFilename:") + written + QStringLiteral("  Conversion to complete"));
    m_lastFile = file;
    return true;
}

} // namespace qevra::output
