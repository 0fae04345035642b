/*
 * Reads separated text into records and turns rows of values back into bytes. The reader is a
 * state machine over m_text, which holds either a given text or one decoded line of a file; the
 * open quote and the unfinished value are members, so a quoted value can run over several lines. A
 * record that passes a bound is still read to its end and only marked, which leaves the decision
 * to the caller. The table functions share one loop over that reader, and writing gathers the
 * problems of the whole table before it yields bytes.
 */
#include "output/files/csv.h"
#include "runtime/fileerror.h"

#include "output/files/lines.h"
#include "output/files/values.h"
#include "runtime/cp950.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace qevra::files {

QString CsvTable::value(int row, int column) const
{
    // The row has to exist, since at() does not check it in release builds; only the column may
    // lie outside.
    const QStringList &r = rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

int CsvTable::column(const QString &name) const
{
    const QString n = name.trimmed();
    // Of two columns with the same name the first is found.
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
    // Stateless makes a sequence cut off at the end an error at once instead of keeping it for a
    // further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Plain ASCII passes this test too, so it is reported as Utf8 even if the file was written in
    // code page 950.
    if (!utf8.hasError()) {
        if (found)
            *found = TextEncoding::Utf8;
        return text;
    }
    if (found)
        *found = TextEncoding::Cp950;
    return cp950::decode(bytes);
}

namespace {

constexpr qsizetype kCheckBlock = 1 << 20;

// A whole file of valid UTF-8, read a block at a time.
bool isUtf8(QIODevice *in)
{
    // This decoder keeps its state between calls, so a character that straddles two blocks is
    // still read as one.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray block;
    while (!in->atEnd() && !utf8.hasError()) {
        block = in->read(kCheckBlock);
        // Without this, a device that stops giving bytes short of its end would keep the loop
        // running forever.
        if (block.isEmpty())
            break;
        const QString text = utf8.decode(block);   // decoded only when taken
    }
    // A sequence cut short at the end fails on the line feed after it.
    const QString end = utf8.decode(QByteArrayView("\n"));
    return !utf8.hasError();
}

Reason cannotOpen(const QString &path, const QFile &f)
{
    return {QStringLiteral("檔案無法開啟:%1 (%2)").arg(path, fileFailure(f, false).chinese),
            QStringLiteral("The file cannot be opened: %1 (%2)").arg(path, fileFailure(f, false).english)};
}

} // namespace

// The line reader works on the file, so the file is declared first and is destroyed last. The
// struct lives on the heap, which keeps the file's address fixed.
struct CsvReader::File {
    QFile file;
    std::unique_ptr<LineReader> lines;
    bool bom = false;
};

CsvReader::CsvReader(const CsvReadOptions &options) : m_o(options) {}
// Defined here because the unique_ptr needs the complete File type to delete it.
CsvReader::~CsvReader() = default;

bool CsvReader::open(const QString &path, Reason *error)
{
    m_file = std::make_unique<File>();
    QFile &f = m_file->file;
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotOpen(path, f);
        m_file.reset();
        return false;
    }
    // peek() leaves the position at the start, so the mark is still part of the first line;
    // refill() cuts it off there.
    if (f.peek(3) == "\xEF\xBB\xBF") {
        m_encoding = TextEncoding::Utf8Bom;
        m_file->bom = true;
    } else {
        m_encoding = isUtf8(&f) ? TextEncoding::Utf8 : TextEncoding::Cp950;
        // The encoding pass has read the file to its end or to the first bad byte; the records
        // have to start from the beginning again.
        if (!f.seek(0)) {
            if (error)
                *error = cannotOpen(path, f);
            m_file.reset();
            return false;
        }
    }
    m_file->lines = std::make_unique<LineReader>(&f, m_o.maxLineBytes);
    return true;
}

// The end mark and the line counters are not reset here or in open(), so a reader serves one
// input.
void CsvReader::setText(const QString &text)
{
    m_file.reset();
    m_text = text;
    m_pos = 0;
    m_textGiven = true;
}

bool CsvReader::failed() const { return m_file && m_file->lines && m_file->lines->failed(); }

bool CsvReader::refill()
{
    if (!m_file || !m_file->lines || !m_file->lines->next())
        return false;
    // Decoding line by line cuts no character apart: the line feed byte occurs neither inside a
    // UTF-8 sequence nor as the second byte of a code page 950 character.
    QByteArrayView line = m_file->lines->line();
    if (m_file->bom) {
        line = line.sliced(std::min<qsizetype>(3, line.size()));
        m_file->bom = false;
    }
    m_text = m_encoding == TextEncoding::Cp950 ? cp950::decode(line) : QString::fromUtf8(line);
    m_pos = 0;
    m_cutLine = m_file->lines->cut();
    return true;
}

void CsvReader::setOver(const Reason &why)
{
    // The first bound passed is the one reported.
    if (m_over.isEmpty())
        m_over = why;
}

bool CsvReader::keeping() const
{
    // Here m_count is the index of the value being read. With keepValues 2 the values 0 and 1 are
    // stored and later ones just counted; a maxValues of 0 or less sets no bound.
    return (m_o.keepValues < 0 || m_count < m_o.keepValues) && (m_o.maxValues <= 0 || m_count < m_o.maxValues);
}

void CsvReader::add(QChar c)
{
    // Counted even when the character is not stored, because next() tells by this length whether a
    // value has begun.
    ++m_curLength;
    if (!keeping())
        return;
    // Characters past the bound are dropped, but the scan goes on so that the following record
    // starts at its proper place.
    if (m_o.maxValueLength > 0 && m_cur.size() >= m_o.maxValueLength)
        return setOver({QStringLiteral("有欄位值超過 %1 個字元").arg(m_o.maxValueLength),
                        QStringLiteral("a value longer than %1 characters").arg(m_o.maxValueLength)});
    m_cur += c;
}

void CsvReader::endValue()
{
    // keeping() has to be asked before the count moves on to the next value.
    if (keeping())
        m_values << m_cur;
    ++m_count;
    if (m_o.maxValues > 0 && m_count > m_o.maxValues)
        setOver({QStringLiteral("超過 %1 欄").arg(m_o.maxValues), QStringLiteral("more than %1 values").arg(m_o.maxValues)});
    m_cur.clear();
    m_curLength = 0;
}

bool CsvReader::endRecord()
{
    // An empty line is no record, while a line holding just "" is one with a single empty value,
    // and a lone separator gives two empty values.
    const bool record = m_any || m_curLength > 0;
    if (record)
        endValue();
    m_any = false;
    // The first record that is not blank becomes the heading. Returning false lets next() run on,
    // so the values, the count and the bound are cleared here for the record after it.
    if (record && m_first && m_o.heading) {
        m_first = false;
        m_heading = std::exchange(m_values, {});
        m_count = 0;
        m_over = {};
        return false;
    }
    // Blank lines ahead of the heading leave m_first set.
    m_first = m_first && !record;
    return record;
}

bool CsvReader::endLine()
{
    m_recordLine = m_startLine;
    const bool record = endRecord();
    ++m_line;
    m_startLine = m_line;
    return record;
}

bool CsvReader::next()
{
    m_values.clear();
    m_count = 0;
    m_over = {};
    const QChar sep = m_o.separator;
    for (;;) {
        const qsizetype n = m_text.size();
        const QChar *s = m_text.constData();
        while (m_pos < n) {
            const QChar c = s[m_pos++];
            if (m_quoted) {
                if (c == u'"') {
                    // A doubled quote stands for one: "a""b" between quotes gives a"b. A single
                    // one closes the quoted part, and characters after it still join the value.
                    if (m_pos < n && s[m_pos] == u'"') {
                        add(u'"');
                        ++m_pos;
                    } else {
                        m_quoted = false;
                    }
                } else {
                    if (c == u'\n')
                        ++m_line;
                    add(c);
                }
                continue;
            }
            // A quote opens a quoted part only where the value is still empty, so 5" pipe keeps
            // its quote as text. m_any is set because an empty quoted value also makes a record.
            if (c == u'"' && m_curLength == 0) {
                m_quoted = true;
                m_any = true;
            } else if (c == sep) {
                endValue();
                m_any = true;
            } else if (c == u'\n' || c == u'\r') {
                // CR LF counts as one line end; a lone CR ends the record too.
                if (c == u'\r' && m_pos < n && s[m_pos] == u'\n')
                    ++m_pos;
                if (endLine())
                    return true;
            } else {
                if (!m_any && m_curLength == 0)
                    m_startLine = m_line;
                add(c);
                m_any = true;
            }
        }
        if (m_cutLine) {
            // The rest of the line was not read: the record ends with it.
            m_cutLine = false;
            setOver({QStringLiteral("超過 %1 位元組").arg(m_o.maxLineBytes),
                     QStringLiteral("longer than %1 bytes").arg(m_o.maxLineBytes)});
            // A quote left open at the cut would otherwise swallow the lines that follow.
            m_quoted = false;
            if (endLine())
                return true;
            continue;
        }
        if (m_textGiven) {
            // The given text is used up. There is no file behind it, so control falls through to
            // the end of input.
            m_textGiven = false;
            m_text.clear();
            m_pos = 0;
        } else if (refill()) {
            continue;
        }
        if (m_done)
            return false;
        // A last record without a line end is still returned, once; the next call stops at m_done.
        // endRecord() is used directly because no line ended, so m_line stays.
        m_done = true;
        m_unclosed = m_quoted;
        m_recordLine = m_startLine;
        return endRecord();
    }
}

Problem overProblem(int line, const Reason &over)
{
    return {0, QString(), QString(), QString(),
            {QStringLiteral("第 %1 行").arg(line) + over.chinese, QStringLiteral("line %1: ").arg(line) + over.english}};
}

Problem unclosedProblem(int line)
{
    return {line, QString(), QString(), QString(), {QStringLiteral("引號未結束"), QStringLiteral("a quoted value is not closed")}};
}

namespace {

// The records of a reader into a table; a record over a bound is a problem.
bool readInto(CsvReader &in, const CsvReadOptions &options, CsvTable *table, ProblemList *problems, Reason *error)
{
    while (in.next()) {
        // Such a record is left out whole and does not count towards maxRows.
        if (!in.over().isEmpty()) {
            if (problems)
                problems->add(overProblem(in.line(), in.over()));
            continue;
        }
        // Tested before the append, so a file of exactly maxRows records is accepted.
        if (options.maxRows > 0 && table->rows.size() >= options.maxRows) {
            *table = CsvTable();
            if (error)
                *error = {QStringLiteral("檔案超過 %1 筆資料").arg(options.maxRows),
                          QStringLiteral("the file holds more than %1 records").arg(options.maxRows)};
            return false;
        }
        table->rows.append(in.values());
        table->lines.append(in.line());
    }
    if (options.heading)
        table->heading = in.heading();
    table->encoding = in.encoding();
    // The record with the open quote is already in the table as its last row; the problem is added
    // beside it.
    if (in.unclosed() && problems)
        problems->add(unclosedProblem(in.lastLine()));
    return true;
}

} // namespace

void parseCsv(const QString &text, const CsvReadOptions &options, CsvTable *table, ProblemList *problems)
{
    CsvReader in(options);
    in.setText(text);
    // A text has no encoding of its own, and readInto() would store the reader's default, so the
    // caller's value is put back afterwards.
    const TextEncoding encoding = table->encoding;
    readInto(in, options, table, problems, nullptr);
    table->encoding = encoding;
}

bool readCsvFile(const QString &path, const CsvReadOptions &options, CsvTable *table, ProblemList *problems,
                 Reason *error)
{
    *table = CsvTable();
    CsvReader in(options);
    if (!in.open(path, error))
        return false;
    if (!readInto(in, options, table, problems, error))
        return false;
    // next() returns false at the end and on a read error alike; this tells them apart and drops
    // the partial table.
    if (in.failed()) {
        *table = CsvTable();
        if (error)
            *error = unreadable(path);
        return false;
    }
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
    // The list may already hold problems of the caller; only new ones refuse this file.
    const int before = problems->size();
    QString text;
    auto cell = [&](int row, int col, const QVariant &v) {
        QString s = valueText(v);
        // Without a heading the column is named by its 1-based number, so index 2 is "3".
        const QString field = col < heading.size() ? heading.at(col) : QString::number(col + 1);
        // Number values are exempt, so a numeric -5 stays as it is while the text "-5" gets the
        // apostrophe. This comes before the quoting, which puts the apostrophe inside the quotes.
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
                // The inner quotes are doubled before the outer ones are added, which must stay
                // single: a"b becomes "a""b".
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
        // The heading goes through the same checks and quoting as the data.
        line(0, h);
    }
    for (int r = 0; r < rows.size(); ++r)
        line(r + 1, rows.at(r));
    // The cells were checked to the end of the table, so the caller gets the problems together,
    // and bytes stays empty.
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
