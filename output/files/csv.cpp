#include "output/files/csv.h"
#include "runtime/fileerror.h"

#include "output/files/values.h"
#include "runtime/cp950.h"

#include <QFile>
#include <QStringDecoder>

namespace qevra::files {

QString CsvTable::value(int row, int column) const
{
    const QStringList &r = rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

int CsvTable::column(const QString &name) const
{
    const QString n = name.trimmed();
    for (int i = 0; i < heading.size(); ++i)
        if (heading.at(i).trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString decodeText(QByteArrayView bytes, TextEncoding *found)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (found)
            *found = TextEncoding::Utf8Bom;
        return QString::fromUtf8(bytes.sliced(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (found)
            *found = TextEncoding::Utf8;
        return text;
    }
    if (found)
        *found = TextEncoding::Cp950;
    return cp950::decode(bytes);
}

void parseCsv(const QString &text, const CsvReadOptions &options, CsvTable *table, ProblemList *problems)
{
    const QChar sep = options.separator;
    QStringList rec;
    QString cur;
    bool quoted = false, any = false, first = true;
    int line = 1, recLine = 1;
    auto endRecord = [&] {
        if (any || !cur.isEmpty()) {
            rec << cur;
            if (first && options.heading) {
                table->heading = rec;
            } else {
                table->rows.append(rec);
                table->lines.append(recLine);
            }
            first = false;
        }
        rec.clear();
        cur.clear();
        any = false;
    };
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && s[i + 1] == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                cur += c;
            }
            continue;
        }
        if (c == u'"' && cur.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == sep) {
            rec << cur;
            cur.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
            endRecord();
            ++line;
            recLine = line;
        } else {
            if (!any && cur.isEmpty())
                recLine = line;
            cur += c;
            any = true;
        }
    }
    if (quoted && problems)
        problems->add(line, QString(), QString(),
                      {QStringLiteral("引號未結束"), QStringLiteral("a quoted value is not closed")});
    endRecord();
}

bool readCsvFile(const QString &path, const CsvReadOptions &options, CsvTable *table, ProblemList *problems,
                 Reason *error)
{
    *table = CsvTable();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {QStringLiteral("檔案無法開啟:%1 (%2)").arg(path, fileFailure(f, false).chinese),
                      QStringLiteral("The file cannot be opened: %1 (%2)").arg(path, fileFailure(f, false).english)};
        return false;
    }
    const QByteArray bytes = f.readAll();
    parseCsv(decodeText(bytes, &table->encoding), options, table, problems);
    return true;
}

namespace {

bool needsQuotes(const QString &s, QChar sep)
{
    for (QChar c : s)
        if (c == sep || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

bool buildCsv(const QStringList &heading, const QList<QVariantList> &rows, const CsvWriteOptions &options,
              QByteArray *bytes, ProblemList *problems)
{
    bytes->clear();
    const int before = problems->size();
    QString text;
    auto cell = [&](int row, int col, const QVariant &v) {
        QString s = valueText(v);
        const QString field = col < heading.size() ? heading.at(col) : QString::number(col + 1);
        if (options.guardFormulas && !isNumberValue(v) && !s.isEmpty()
            && (s.at(0) == u'=' || s.at(0) == u'+' || s.at(0) == u'-' || s.at(0) == u'@' || s.at(0) == QChar(0x2212)))
            s.prepend(u'\'');
        if (options.encoding == TextEncoding::Cp950 && !cp950::canEncode(s))
            problems->add(row, field, s, unencodableReason(s));
        if (needsQuotes(s, options.separator)) {
            if (options.quoting == CsvQuoting::Refuse) {
                problems->add(row, field, s,
                              {QStringLiteral("含有逗號、引號或換行,此格式無法表示"),
                               QStringLiteral("holds the separator, a quote or a line break, which this format cannot hold")});
            } else {
                s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                s = u'"' + s + u'"';
            }
        }
        return s;
    };
    auto line = [&](int row, const QVariantList &values) {
        for (int c = 0; c < values.size(); ++c) {
            if (c)
                text += options.separator;
            text += cell(row, c, values.at(c));
        }
        text += QStringLiteral("\r\n");
    };
    if (!heading.isEmpty()) {
        QVariantList h;
        for (const QString &s : heading)
            h << s;
        line(0, h);
    }
    for (int r = 0; r < rows.size(); ++r)
        line(r + 1, rows.at(r));
    if (problems->size() != before)
        return false;
    if (options.encoding == TextEncoding::Cp950)
        *bytes = cp950::encode(text);
    else
        *bytes = (options.encoding == TextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    return true;
}

bool writeCsvFile(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                  const CsvWriteOptions &options, ProblemList *problems, Reason *error)
{
    QByteArray bytes;
    if (!buildCsv(heading, rows, options, &bytes, problems))
        return false;
    return writeBytesBeside(path, bytes, error);
}

} // namespace qevra::files
