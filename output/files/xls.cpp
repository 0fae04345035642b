#include "output/files/xls.h"

#include "output/files/values.h"
#include "runtime/cp950.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

#ifdef QEVRA_HAVE_FREEXL
#include <freexl.h>
#endif

namespace qevra::files {

Decimal XlsCell::number(bool *ok) const
{
    if (ok)
        *ok = true;
    switch (type) {
    case Type::Integer: return Decimal(integer);
    case Type::Double: return Decimal::fromDouble(real);
    case Type::Empty: return Decimal();
    default: return valueNumber(text, ok);
    }
}

QVariant XlsCell::value() const
{
    switch (type) {
    case Type::Empty: return QVariant();
    case Type::Text: return text;
    case Type::Date: return date;
    default: return QVariant::fromValue(number());
    }
}

const XlsCell &XlsSheet::cell(int row, int column) const
{
    static const XlsCell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return empty;
    return rows.at(row).at(column);
}

XlsReader::~XlsReader() { close(); }

void XlsReader::close()
{
#ifdef QEVRA_HAVE_FREEXL
    if (m_handle)
        freexl_close(m_handle);
#endif
    m_handle = nullptr;
    m_version = 0;
    m_names.clear();
}

namespace {

Reason refused(const QString &path, const QString &zh, const QString &en)
{
    return {QStringLiteral("試算表檔案無法讀取:%1 (%2)").arg(path, zh),
            QStringLiteral("The spreadsheet file cannot be read: %1 (%2)").arg(path, en)};
}

} // namespace

bool XlsReader::open(const QString &path)
{
    close();
    m_path = path;
    m_error = Reason();
#ifdef QEVRA_HAVE_FREEXL
    if (!QFile::exists(path)) {
        m_error = refused(path, QStringLiteral("檔案不存在"), QStringLiteral("no such file"));
        return false;
    }
    const void *h = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &h);
    if (rc != FREEXL_OK) {
        if (h)
            freexl_close(h);
        m_error = refused(path, QStringLiteral("不是 .xls 試算表檔 (%1)").arg(rc),
                          QStringLiteral("not an .xls spreadsheet (%1)").arg(rc));
        return false;
    }
    m_handle = h;
    unsigned int v = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &v) == FREEXL_OK && v == FREEXL_BIFF_OBFUSCATED) {
        close();
        m_error = refused(path, QStringLiteral("檔案有密碼保護"), QStringLiteral("the workbook is encrypted"));
        return false;
    }
    freexl_get_info(h, FREEXL_BIFF_VERSION, &v);
    m_version = int(v);
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        freexl_get_worksheet_name(h, (unsigned short)i, &name);
        m_names << (name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
    }
    if (m_names.isEmpty()) {
        close();
        m_error = refused(path, QStringLiteral("沒有工作表"), QStringLiteral("it holds no worksheet"));
        return false;
    }
    return true;
#else
    m_error = refused(path, QStringLiteral("本程式未含 .xls 讀取"), QStringLiteral("built without the .xls reader"));
    return false;
#endif
}

bool XlsReader::readSheet(const QString &name, XlsSheet *sheet)
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return readSheet(i, sheet);
    m_error = refused(m_path, QStringLiteral("沒有工作表 %1").arg(name), QStringLiteral("no worksheet %1").arg(name));
    return false;
}

bool XlsReader::readSheet(int index, XlsSheet *sheet)
{
    *sheet = XlsSheet();
#ifdef QEVRA_HAVE_FREEXL
    if (!m_handle || index < 0 || index >= m_names.size()
        || freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK) {
        m_error = refused(m_path, QStringLiteral("沒有第 %1 個工作表").arg(index + 1),
                          QStringLiteral("no worksheet %1").arg(index + 1));
        return false;
    }
    sheet->name = m_names.at(index);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK) {
        m_error = refused(m_path, QStringLiteral("工作表損壞"), QStringLiteral("the worksheet is damaged"));
        return false;
    }
    sheet->rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        QList<XlsCell> line(cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                continue;
            XlsCell &cell = line[c];
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.type = XlsCell::Type::Integer;
                cell.integer = v.value.int_value;
                cell.text = QString::number(cell.integer);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.type = XlsCell::Type::Double;
                cell.real = v.value.double_value;
                cell.text = Decimal::fromDouble(cell.real).normalized().toString();
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                cell.type = XlsCell::Type::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                cell.text = QString::fromUtf8(v.value.text_value);
                cell.date = QDate::fromString(cell.text.left(10), Qt::ISODate);
                cell.type = cell.date.isValid() ? XlsCell::Type::Date : XlsCell::Type::Text;
                break;
            default:
                break;
            }
        }
        sheet->rows.append(std::move(line));
    }
    return true;
#else
    Q_UNUSED(index);
    m_error = refused(m_path, QStringLiteral("本程式未含 .xls 讀取"), QStringLiteral("built without the .xls reader"));
    return false;
#endif
}

bool readXlsFile(const QString &path, XlsSheet *sheet, Reason *error, const QString &sheetName)
{
    XlsReader reader;
    const bool ok = reader.open(path) && (sheetName.isEmpty() ? reader.readSheet(0, sheet)
                                                               : reader.readSheet(sheetName, sheet));
    if (!ok && error)
        *error = reader.error();
    return ok;
}

// ---- Excel 2.0 writer

namespace {

void record(QByteArray *out, quint16 type, const QByteArray &data)
{
    char head[4];
    qToLittleEndian<quint16>(type, head);
    qToLittleEndian<quint16>(quint16(data.size()), head + 2);
    out->append(head, 4);
    out->append(data);
}

QByteArray cellHead(int row, int col)
{
    QByteArray d(7, '\0');   // row, column, three attribute bytes
    qToLittleEndian<quint16>(quint16(row), d.data());
    qToLittleEndian<quint16>(quint16(col), d.data() + 2);
    return d;
}

int significantDigits(const Decimal &d)
{
    QString s = d.normalized().abs().toString();
    s.remove(u'.');
    while (s.startsWith(u'0'))
        s.remove(0, 1);
    return int(s.size());
}

constexpr int kMaxRows = 16384;
constexpr int kMaxColumns = 256;

} // namespace

bool buildExcel2(const QStringList &heading, const QList<QVariantList> &rows, QByteArray *bytes, ProblemList *problems)
{
    bytes->clear();
    const int before = problems->size();
    QList<QVariantList> all;
    if (!heading.isEmpty()) {
        QVariantList h;
        for (const QString &s : heading)
            h << s;
        all << h;
    }
    all += rows;
    int cols = 0;
    for (const QVariantList &r : all)
        cols = qMax(cols, int(r.size()));
    const int first = heading.isEmpty() ? 1 : 0;
    if (all.size() > kMaxRows || cols > kMaxColumns)
        problems->add(0, QString(), QString(),
                      {QStringLiteral("超過 Excel 2.0 工作表的 %1 列 %2 欄").arg(kMaxRows).arg(kMaxColumns),
                       QStringLiteral("more than the %1 rows and %2 columns of an Excel 2.0 sheet").arg(kMaxRows).arg(kMaxColumns)});

    QByteArray body;
    for (int r = 0; r < all.size() && r < kMaxRows; ++r) {
        const QVariantList &line = all.at(r);
        for (int c = 0; c < line.size() && c < kMaxColumns; ++c) {
            const QVariant &v = line.at(c);
            const QString field = c < heading.size() ? heading.at(c) : QString::number(c + 1);
            const int row = r + first;   // rows of data count from 1, the heading is 0
            if (!v.isValid() || v.isNull())
                continue;
            if (isNumberValue(v)) {
                const Decimal d = valueNumber(v);
                if (significantDigits(d) > 15) {
                    problems->add(row, field, d.toString(),
                                  {QStringLiteral("超過 15 位有效數字"), QStringLiteral("more than 15 significant digits")});
                    continue;
                }
                QByteArray data = cellHead(r, c);
                char dbl[8];
                qToLittleEndian<double>(d.toDouble(), dbl);
                data.append(dbl, 8);
                record(&body, 0x0003, data);
                continue;
            }
            const QString s = valueText(v);
            if (s.isEmpty())
                continue;
            if (!cp950::canEncode(s)) {
                problems->add(row, field, s, unencodableReason(s));
                continue;
            }
            const QByteArray enc = cp950::encode(s);
            if (enc.size() > 255) {
                problems->add(row, field, s,
                              {QStringLiteral("文字超過 255 位元組"), QStringLiteral("a text over 255 bytes")});
                continue;
            }
            QByteArray data = cellHead(r, c);
            data.append(char(enc.size()));
            data.append(enc);
            record(&body, 0x0004, data);
        }
    }
    if (problems->size() != before)
        return false;

    QByteArray bof(4, '\0');
    qToLittleEndian<quint16>(0x0002, bof.data());
    qToLittleEndian<quint16>(0x0010, bof.data() + 2);   // a worksheet
    record(bytes, 0x0009, bof);
    QByteArray cp(2, '\0');
    qToLittleEndian<quint16>(950, cp.data());
    record(bytes, 0x0042, cp);
    QByteArray dim(8, '\0');   // first row, last row + 1, first column, last column + 1
    qToLittleEndian<quint16>(quint16(all.size()), dim.data() + 2);
    qToLittleEndian<quint16>(quint16(cols), dim.data() + 6);
    record(bytes, 0x0000, dim);
    bytes->append(body);
    record(bytes, 0x000A, QByteArray());
    return true;
}

bool writeExcel2File(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                     ProblemList *problems, Reason *error)
{
    QByteArray bytes;
    if (!buildExcel2(heading, rows, &bytes, problems))
        return false;
    return writeBytesBeside(path, bytes, error);
}

} // namespace qevra::files
