/*
 * Writes a row source to a workbook in which every cell is text, if the build has the xlsxwriter
 * library, and otherwise only reports that it has none. exportRowsXlsx gives writeWorkbook a
 * callback that fills the sheet through cellText and stops at the first cell that fails.
 */
#include "output/xlsxexport.h"

#include "output/export.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef QEVRA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace qevra::output {

bool xlsxAvailable()
{
#ifdef QEVRA_HAVE_XLSXWRITER
    return true;
#else
    return false;
#endif
}

QString cellText(const QVariant &v, datetext::Mode mode)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDate)
        return datetext::format(v.toDate(), mode).trimmed();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble()).normalized().toString();
    QString t = v.toString();
    // Only trailing blanks go; leading ones stay, unlike in the dates above, which are trimmed on
    // both sides.
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

bool exportRowsXlsx(const RowSource &rows, const QString &file, datetext::Mode mode, QString *error)
{
#ifdef QEVRA_HAVE_XLSXWRITER
    // Written beside the target and renamed, so a failure leaves no half file.
    return writeWorkbook(file, [&](lxw_workbook *wb, lxw_worksheet *ws) {
        lxw_format *text = workbook_add_format(wb);
        // "@" is the spreadsheet's text format, so a cell typed over later is still taken as text.
        format_set_num_format(text, "@");
        const QStringList fields = rows.fieldNames();
        bool ok = true;
        for (int c = 0; c < fields.size() && ok; ++c)
            ok = worksheet_write_string(ws, 0, lxw_col_t(c), fields.at(c).trimmed().toUtf8().constData(), text)
                == LXW_NO_ERROR;
        for (int r = 0; r < rows.rowCount() && ok; ++r)
            for (int c = 0; c < fields.size() && ok; ++c) {
                // The lookup uses the field name as the source gives it; only the heading is
                // trimmed. Row 0 holds the headings, so source row r goes to sheet row r + 1.
                const QByteArray t = cellText(rows.value(r, fields.at(c)), mode).toUtf8();
                ok = worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), t.constData(), text) == LXW_NO_ERROR;
            }
        return ok;
    }, error);
#else
    Q_UNUSED(rows);
    Q_UNUSED(file);
    Q_UNUSED(mode);
    if (error)
        *error = QStringLiteral("this build has no spreadsheet writer");
    return false;
#endif
}

} // namespace qevra::output
