/*
 * Replays a filled ESheet into a worksheet that writeWorkbook creates and puts in place as a
 * finished file. Column widths go first, then cells, then merges, since a merge rewrites the cells
 * it covers. Cells with equal formats share one library format, found by the text that
 * ECellFormat::key builds. The first library call that fails stops the rest and makes the save
 * fail.
 */
#include "output/eprint_sheet.h"

#include "output/export.h"
#include "runtime/decimal.h"

#include <QFile>
#include <map>

#ifdef QEVRA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace qevra::output {

QString columnLetters(int column)
{
    QString letters;
    // There is no zero digit, so 1 is taken off before each division: 28 gives B from 27 % 26,
    // then 27 / 26 leaves 1, which gives A, hence AB. Zero or a negative column gives an empty
    // string.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Every field of the format has to appear here: save reuses a format whenever two keys are equal,
// so a field left out would give a cell the look of another one.
QString ECellFormat::key() const
{
    return QStringLiteral("%1|%2%3|%4|%5|%6|%7%8%9|%10%11%12%13")
        .arg(fontName)
        .arg(bold)
        .arg(italic)
        .arg(fontSize)
        .arg(textFormat)
        .arg(numFormat)
        .arg(wrap)
        .arg(topAlign)
        .arg(center)
        .arg(left)
        .arg(top)
        .arg(bottom)
        .arg(right);
}

// Looks without inserting, unlike cell(), which creates an empty cell on access. The pointer
// should not be kept across changes to the sheet.
const ECell *ESheet::find(int row, int column) const
{
    auto it = m_cells.constFind({row, column});
    return it == m_cells.cend() ? nullptr : &it.value();
}

void ESheet::merge(int row, int firstColumn, int lastColumn)
{
    // The library refuses to merge a single cell, and that error would fail the whole save, so
    // such a span is dropped here.
    if (lastColumn > firstColumn)
        m_merges.append({row, {firstColumn, lastColumn}});
}

bool ESheet::save(const QString &file, QString *error) const
{
#ifdef QEVRA_HAVE_XLSXWRITER
    return writeWorkbook(file, [&](lxw_workbook *wb, lxw_worksheet *ws) {
        if (!m_gridLines)
            worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
        // Formats belong to the workbook they are added to, so this cache lives for one save only.
        std::map<QString, lxw_format *> formats;
        auto formatOf = [&](const ECellFormat &f) {
            const QString key = f.key();
            auto it = formats.find(key);
            if (it != formats.end())
                return it->second;
            lxw_format *x = workbook_add_format(wb);
            if (!f.fontName.isEmpty())
                format_set_font_name(x, f.fontName.toUtf8().constData());
            if (f.fontSize > 0)
                format_set_font_size(x, f.fontSize);
            if (f.bold)
                format_set_bold(x);
            if (f.italic)
                format_set_italic(x);
            if (f.textFormat)
                format_set_num_format(x, "@");
            else if (!f.numFormat.isEmpty())
                format_set_num_format(x, f.numFormat.toUtf8().constData());
            if (f.wrap)
                format_set_text_wrap(x);
            if (f.topAlign)
                format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
            if (f.center)
                format_set_align(x, LXW_ALIGN_CENTER);
            auto border = [](int e) -> uint8_t {
                return e == edge::Medium ? LXW_BORDER_MEDIUM : e == edge::Thin ? LXW_BORDER_THIN : LXW_BORDER_NONE;
            };
            format_set_left(x, border(f.left));
            format_set_top(x, border(f.top));
            format_set_bottom(x, border(f.bottom));
            format_set_right(x, border(f.right));
            formats[key] = x;
            return x;
        };
        bool ok = true;
        for (auto it = m_widths.cbegin(); it != m_widths.cend() && ok; ++it)
            ok = worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr)
                == LXW_NO_ERROR;
        auto write = [&](int row, int col, const ECell &c, lxw_format *fmt) {
            const lxw_row_t r = lxw_row_t(row - 1);
            const lxw_col_t k = lxw_col_t(col - 1);
            const QVariant &v = c.value;
            // An empty cell is still written with its format, so that borders drawn around it show
            // up.
            if (!v.isValid() || v.isNull())
                return worksheet_write_blank(ws, r, k, fmt);
            // The type id of Decimal is known only at run time, so it cannot be a case label in
            // the switch below.
            if (v.metaType() == QMetaType::fromType<Decimal>())
                return worksheet_write_number(ws, r, k, v.value<Decimal>().toDouble(), fmt);
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                return worksheet_write_number(ws, r, k, v.toDouble(), fmt);
            case QMetaType::Bool:
                return worksheet_write_boolean(ws, r, k, v.toBool(), fmt);
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), uint8_t(d.month()), uint8_t(d.day()), 0, 0, 0};
                return worksheet_write_datetime(ws, r, k, &dt, fmt);
            }
            default:
                return worksheet_write_string(ws, r, k, v.toString().toUtf8().constData(), fmt);
            }
        };
        for (auto it = m_cells.cbegin(); it != m_cells.cend() && ok; ++it)
            ok = write(it.key().first, it.key().second, it.value(), formatOf(it.value().format)) == LXW_NO_ERROR;
        for (const auto &m : m_merges) {
            if (!ok)
                break;
            // The merge call writes the first cell again, as text, so its value and format are
            // looked up here; an empty text would wipe what the cell loop wrote.
            const ECell *first = find(m.first, m.second.first);
            const ECellFormat f = first ? first->format : ECellFormat{};
            const QString text = first ? first->value.toString() : QString();
            ok = worksheet_merge_range(ws, lxw_row_t(m.first - 1), lxw_col_t(m.second.first - 1),
                                       lxw_row_t(m.first - 1), lxw_col_t(m.second.second - 1),
                                       text.toUtf8().constData(), formatOf(f))
                == LXW_NO_ERROR;
        }
        return ok;
    }, error);
#else
    Q_UNUSED(file);
    if (error)
        *error = QStringLiteral("spreadsheet output is not built in");
    return false;
#endif
}

} // namespace qevra::output
