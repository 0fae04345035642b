/*
 * Reads .xls sheets through a separate reader program, and builds Excel 2.0 sheets in memory.
 * readXlsFile() starts the program; there xlsReaderMain() limits its own memory and time, and
 * readXlsForReply() writes the sheet or a refusal to standard output in a small binary format. The
 * calling side collects the reply within bounds of time and size, and decodeXlsReply() checks it
 * while filling an XlsSheet. ReplyWriter and ReplyReader must agree on that format byte for byte.
 * The Excel 2.0 writer stands apart: buildExcel2() turns rows into records and lists values it
 * cannot hold as problems, and writeExcel2File() puts the bytes on disk.
 */
#include "output/files/xls.h"

#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/process.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#ifdef QEVRA_HAVE_FREEXL
#include <freexl.h>
#endif

namespace qevra::files {

// Text and date cells go through valueNumber(), so a blank text is 0 and a text that is no number
// gives 0 with `ok` false.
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

// Integer and double cells both come out as Decimal, so a caller meets one number type; an empty
// cell is an invalid variant.
QVariant XlsCell::value() const
{
    switch (type) {
    case Type::Empty: return QVariant();
    case Type::Text: return text;
    case Type::Date: return date;
    default: return QVariant::fromValue(number());
    }
}

// `index` is a position in `rows`, not a row number of the sheet. Rows without cells are left out
// by the reader: with sheet rows 0 and 4 filled, index 1 is the row whose number is 4. A position
// outside gives one shared empty cell, which lets callers ask past the end of a short row.
const XlsCell &XlsSheet::cell(int index, int column) const
{
    static const XlsCell empty;
    if (index < 0 || index >= rows.size() || column < 0 || column >= rows.at(index).cells.size())
        return empty;
    return rows.at(index).cells.at(column);
}

namespace {

Reason refused(const QString &path, const QString &zh, const QString &en)
{
    return {QStringLiteral("試算表檔案無法讀取:%1 (%2)").arg(path, zh),
            QStringLiteral("The spreadsheet file cannot be read: %1 (%2)").arg(path, en)};
}

Reason tooMuchText()
{
    return {QStringLiteral("工作表的文字超過 %1 MB").arg(kXlsMaxTextBytes >> 20),
            QStringLiteral("the texts of the sheet pass %1 MB").arg(kXlsMaxTextBytes >> 20)};
}

Reason tooLargeSheet()
{
    return {QStringLiteral("工作表超過 %1 列、%2 欄或 %3 個儲存格").arg(kXlsMaxRows).arg(kXlsMaxColumns).arg(kXlsMaxCells),
            QStringLiteral("the sheet has more than %1 rows, %2 columns or %3 cells").arg(kXlsMaxRows).arg(kXlsMaxColumns).arg(kXlsMaxCells)};
}

// The reply of the reader program: a mark, then 0 and the sheet or 1 and a
// refusal. The sheet: its name, the declared width, the rows holding a cell
// (number, count, cells); a cell is its kind and its value. Numbers are
// little-endian; a text is its UTF-8 length in 4 bytes and its bytes.
const QByteArray kReplyMark("QEVRA-XLS 1\n");
// These values pass between two programs, so a change here needs the reader program and its caller
// rebuilt together.
enum CellKind : quint8 { KindEmpty = 0, KindText = 1, KindInteger = 2, KindDouble = 3, KindDateText = 4 };
// 32,767 characters at three UTF-8 bytes each make 98,301 bytes, well below this bound of 262,144.
constexpr qsizetype kMaxText = 1 << 18;         // bytes of one text (a cell holds 32,767 characters)
// Bytes of a whole reply: the texts, their lengths, the numbers and the rows' heads.
constexpr qsizetype kMaxReply = kXlsMaxTextBytes + 16ll * kXlsMaxCells + 8ll * kXlsMaxRows + 4096;
constexpr qint64 kReaderMemory = 1ll << 30;     // the reader's address space
constexpr int kReaderSeconds = 10;              // the reader's processor time
// Clock time, where kReaderSeconds is processor time: a reader that blocks uses hardly any of the
// latter and is ended by this wait. It applies once to the start and again to the answer.
int g_readerWaitMs = 20000;                     // the wait for its answer

// Gathers values in m_buf; nothing reaches the device before flush(), and the destructor does not
// flush. Bytes written straight to the device in the meantime therefore come first.
class ReplyWriter {
public:
    explicit ReplyWriter(QIODevice *out) : m_out(out) {}
    template <class T>
    void le(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_buf.append(b, sizeof(T));
    }
    void text(const QByteArray &utf8)
    {
        // Cut to the longest text ReplyReader::text() accepts; one byte more would make the whole
        // reply count as damaged.
        const QByteArray t = utf8.left(kMaxText);
        le(quint32(t.size()));
        m_buf.append(t);
    }
    void flush()
    {
        m_out->write(m_buf);
        m_buf.clear();
    }

private:
    QIODevice *m_out;
    QByteArray m_buf;
};

// The mark goes straight to the device while the rest waits for flush(), which keeps the mark in
// front. A refusal has to be the whole reply: the decoder takes further bytes for damage.
void writeRefusal(QIODevice *out, const QString &zh, const QString &en)
{
    ReplyWriter w(out);
    out->write(kReplyMark);
    w.le<quint8>(1);
    w.text(zh.toUtf8());
    w.text(en.toUtf8());
    w.flush();
}

// Reads from the front of a reply; every count and length is checked against what is left.
class ReplyReader {
public:
    explicit ReplyReader(const QByteArray &b) : m_b(b) {}
    // Once set it stays set, and later reads give 0 or an empty text. Several fields can so be
    // read in a row and tested once, but the test must come before one of them is used as a size.
    bool bad = false;
    bool need(qsizetype n)
    {
        if (bad || n < 0 || m_b.size() - m_at < n)
            bad = true;
        return !bad;
    }
    template <class T>
    T le()
    {
        if (!need(sizeof(T)))
            return T();
        const T v = qFromLittleEndian<T>(m_b.constData() + m_at);
        m_at += sizeof(T);
        return v;
    }
    QString text()
    {
        const quint32 n = le<quint32>();
        if (n > kMaxText || !need(n))
            return bad = true, QString();
        const QString t = QString::fromUtf8(m_b.constData() + m_at, n);
        m_at += n;
        return t;
    }
    bool atEnd() const { return m_at == m_b.size(); }
    // Not checked against what is left; its caller has already matched the same bytes with
    // startsWith().
    void skip(qsizetype n) { m_at += n; }

private:
    // A reference, so the array must outlive the reader.
    const QByteArray &m_b;
    qsizetype m_at = 0;
};

#ifdef QEVRA_HAVE_FREEXL
// Reads the sheet in this process, straight into the reply.
void readWithFreexl(const QString &path, const QString &sheetName, QIODevice *out)
{
    const void *h = nullptr;
    // Closes the workbook on every return below. It refers to h rather than copying it, because
    // freexl_open() sets h only afterwards.
    struct Closer {
        const void *&h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{h};
    const int rc = freexl_open(QFile::encodeName(path).constData(), &h);
    if (rc != FREEXL_OK)
        return writeRefusal(out, QStringLiteral("不是 .xls 試算表檔 (%1)").arg(rc),
                            QStringLiteral("not an .xls spreadsheet (%1)").arg(rc));
    unsigned int v = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &v) == FREEXL_OK && v == FREEXL_BIFF_OBFUSCATED)
        return writeRefusal(out, QStringLiteral("檔案有密碼保護"), QStringLiteral("the workbook is encrypted"));
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    if (count == 0)
        return writeRefusal(out, QStringLiteral("沒有工作表"), QStringLiteral("it holds no worksheet"));
    // Without a name the first sheet is taken; -1 stands for a name still being searched.
    int index = sheetName.isEmpty() ? 0 : -1;
    QString name;
    // The sheet number is passed on as an unsigned short, where 65536 would wrap to 0.
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
        const char *n = nullptr;
        freexl_get_worksheet_name(h, (unsigned short)i, &n);
        const QString shown = n ? QString::fromUtf8(n) : QStringLiteral("Sheet%1").arg(i + 1);
        if (int(i) == index || (index < 0 && shown.compare(sheetName, Qt::CaseInsensitive) == 0)) {
            index = int(i);
            name = shown;
            break;
        }
    }
    if (index < 0)
        return writeRefusal(out, QStringLiteral("沒有工作表 %1").arg(sheetName), QStringLiteral("no worksheet %1").arg(sheetName));
    if (freexl_select_active_worksheet(h, (unsigned short)index) != FREEXL_OK)
        return writeRefusal(out, QStringLiteral("第 %1 個工作表損壞或過大").arg(index + 1),
                            QStringLiteral("worksheet %1 is damaged or too large").arg(index + 1));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        return writeRefusal(out, QStringLiteral("工作表損壞"), QStringLiteral("the worksheet is damaged"));
    const auto tooLarge = [&] {
        const Reason why = tooLargeSheet();
        writeRefusal(out, why.chinese, why.english);
    };
    // The declared size is tested before a cell is read, so an oversized sheet costs no loop.
    if (rows > unsigned(kXlsMaxRows) || cols > kXlsMaxColumns)
        return tooLarge();

    // The rows are gathered first: a refusal found late replaces them.
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    ReplyWriter w(&body);
    quint32 held = 0;
    int cells = 0;
    qsizetype textBytes = 0;
    // A text cell's bytes counted before they are copied.
    const auto tooMuch = [&](const char *text) {
        // Counts what ReplyWriter::text() will keep, at most kMaxText bytes, and looks no further
        // than one byte past that.
        textBytes += qsizetype(qMin<size_t>(strnlen(text, size_t(kMaxText) + 1), size_t(kMaxText)));
        if (textBytes <= kXlsMaxTextBytes)
            return false;
        const Reason why = tooMuchText();
        writeRefusal(out, why.chinese, why.english);
        return true;
    };
    for (unsigned int r = 0; r < rows; ++r) {
        QByteArray line;
        QBuffer lineBuf(&line);
        lineBuf.open(QIODevice::WriteOnly);
        ReplyWriter lw(&lineBuf);
        int width = 0, empties = 0;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cv;
            if (freexl_get_cell_value(h, r, c, &cv) != FREEXL_OK) {
                // Empty cells are only counted here and are written once a filled cell follows, so
                // those at the end of a row never reach the reply. With columns 0 and 3 filled,
                // two empties go between them, `cells` grows by 1 and then by 3, and `width` ends
                // at 4.
                ++empties;
                continue;
            }
            const bool text = cv.type == FREEXL_CELL_TEXT || cv.type == FREEXL_CELL_SST_TEXT
                              || cv.type == FREEXL_CELL_TIME || cv.type == FREEXL_CELL_DATE
                              || cv.type == FREEXL_CELL_DATETIME;
            // A text kind that comes without a text pointer counts as empty, which keeps the null
            // away from the counting and copying below.
            if (cv.type != FREEXL_CELL_INT && cv.type != FREEXL_CELL_DOUBLE && !(text && cv.value.text_value)) {
                ++empties;
                continue;
            }
            // The empty cells before it are built too.
            cells += empties + 1;
            if (cells > kXlsMaxCells)
                return tooLarge();
            if (text && tooMuch(cv.value.text_value))
                return;
            for (; empties > 0; --empties)
                lw.le<quint8>(KindEmpty);
            switch (cv.type) {
            case FREEXL_CELL_INT:
                lw.le<quint8>(KindInteger);
                lw.le<qint64>(cv.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                lw.le<quint8>(KindDouble);
                lw.le<double>(cv.value.double_value);
                break;
            // A time without a date is not listed here: it takes the default branch and travels as
            // plain text.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                lw.le<quint8>(KindDateText);
                lw.text(QByteArray(cv.value.text_value));
                break;
            default:
                lw.le<quint8>(KindText);
                lw.text(QByteArray(cv.value.text_value));
                break;
            }
            width = c + 1;
        }
        // A row without filled cells is left out; the row number sent with each of the others
        // keeps their places.
        if (width == 0)
            continue;
        // `line` stays empty until this flush. The row's number and width are then flushed into
        // `body` ahead of it, the order the decoder expects.
        lw.flush();
        w.le<quint32>(r);
        w.le<quint32>(quint32(width));
        w.flush();
        body.write(line);
        ++held;
        if (body.size() > kMaxReply)
            return tooLarge();
    }
    // The number of rows held is known only now, so the head is made last although it goes out
    // first.
    ReplyWriter head(out);
    out->write(kReplyMark);
    head.le<quint8>(0);
    head.text(name.toUtf8());
    head.le<quint32>(cols);
    head.le<quint32>(held);
    head.flush();
    out->write(body.data());
}
#endif

// Where the reader program is: QEVRA_XLS_READER, else beside this program.
QString readerProgram()
{
    const QString given = qEnvironmentVariable("QEVRA_XLS_READER");
    if (!given.isEmpty())
        return given;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("qevra-xls.exe");
#else
    const QString name = QStringLiteral("qevra-xls");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

// Changes one value shared by the whole process, so it holds for every later readXlsFile().
void setXlsReaderWait(int milliseconds) { g_readerWaitMs = milliseconds; }

void readXlsForReply(const QString &path, const QString &sheetName, QIODevice *out)
{
#ifdef QEVRA_HAVE_FREEXL
    if (!QFileInfo(path).isFile())
        return writeRefusal(out, QStringLiteral("檔案不存在"), QStringLiteral("no such file"));
    readWithFreexl(path, sheetName, out);
#else
    Q_UNUSED(path);
    Q_UNUSED(sheetName);
    writeRefusal(out, QStringLiteral("本程式未含 .xls 讀取"), QStringLiteral("built without the .xls reader"));
#endif
}

// Runs as the reader program with a path and, optionally, a sheet name. The limits are set first
// so that they cover all work on the file.
int xlsReaderMain(int argc, char **argv)
{
    process::limitThisProcess(kReaderMemory, kReaderSeconds);
    if (argc < 2 || argc > 3)
        return 2;
#ifdef Q_OS_WIN
    // In text mode each byte 0x0A of the reply, within a number too, would go out as CR LF and
    // shift all that follows.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    readXlsForReply(QFile::decodeName(argv[1]), argc > 2 ? QString::fromUtf8(argv[2]) : QString(), &out);
    out.flush();
    // A refusal ends with 0 as well, since it travels in the reply; the caller takes another code
    // for a reader that stopped.
    return 0;
}

// Checks the reply as if it could hold anything, because a damaged workbook may have upset the
// program that wrote it. On false `sheet` is empty, never half filled; `error` may be null.
bool decodeXlsReply(const QByteArray &reply, const QString &path, XlsSheet *sheet, Reason *error)
{
    *sheet = XlsSheet();
    const Reason damaged = refused(path, QStringLiteral("讀取程式的回覆損壞"), QStringLiteral("the reader's answer is damaged"));
    auto fail = [&](const Reason &why) {
        *sheet = XlsSheet();
        if (error)
            *error = why;
        return false;
    };
    if (!reply.startsWith(kReplyMark))
        return fail(damaged);
    ReplyReader in(reply);
    in.skip(kReplyMark.size());
    const quint8 status = in.le<quint8>();
    if (status == 1) {
        const QString zh = in.text(), en = in.text();
        return fail(in.bad || !in.atEnd() ? damaged : refused(path, zh, en));
    }
    if (status != 0)
        return fail(damaged);
    sheet->name = in.text();
    const quint32 cols = in.le<quint32>();
    const quint32 held = in.le<quint32>();
    // Tested before `held` is used to reserve memory.
    if (in.bad || cols > quint32(kXlsMaxColumns) || held > quint32(kXlsMaxRows))
        return fail(damaged);
    sheet->columnCount = int(cols);
    sheet->rows.reserve(held);
    qint64 last = -1, cells = 0, textBytes = 0;
    // A text read, its UTF-8 bytes counted against the sheet's bound.
    const auto text = [&](QString *to) {
        *to = in.text();
        textBytes += to->size();   // at most its UTF-8 bytes
        return textBytes <= kXlsMaxTextBytes;
    };
    const Reason tooMuch = refused(path, tooMuchText().chinese, tooMuchText().english);
    for (quint32 i = 0; i < held; ++i) {
        XlsRow row;
        const quint32 number = in.le<quint32>();
        const quint32 width = in.le<quint32>();
        // Row numbers must rise, gaps allowed: after row 4 neither 3 nor another 4 is taken.
        // `last` starts at -1 so that row 0 passes.
        if (in.bad || qint64(number) <= last || number >= quint32(kXlsMaxRows) || width == 0 || width > cols)
            return fail(damaged);
        last = number;
        // Every cell up to the row's last is built, the empty ones too.
        cells += width;
        // Tested before the row is resized, so a claimed width cannot allocate cells past the
        // bound.
        if (cells > kXlsMaxCells) {
            const Reason why = tooLargeSheet();
            return fail(refused(path, why.chinese, why.english));
        }
        row.number = int(number);
        row.cells.resize(width);
        for (quint32 c = 0; c < width; ++c) {
            XlsCell &cell = row.cells[c];
            switch (in.le<quint8>()) {
            case KindEmpty:
                break;
            case KindInteger:
                cell.type = XlsCell::Type::Integer;
                cell.integer = in.le<qint64>();
                cell.text = QString::number(cell.integer);
                break;
            case KindDouble:
                cell.type = XlsCell::Type::Double;
                cell.real = in.le<double>();
                cell.text = Decimal::fromDouble(cell.real).normalized().toString();
                break;
            case KindText:
                cell.type = XlsCell::Type::Text;
                if (!text(&cell.text))
                    return fail(tooMuch);
                break;
            case KindDateText:
                if (!text(&cell.text))
                    return fail(tooMuch);
                // The first ten characters are the date: "2024-01-05 08:30:00" gives 2024-01-05,
                // and the time stays in the cell's text. If they form no valid date, the cell
                // becomes a plain text one.
                cell.date = QDate::fromString(cell.text.left(10), Qt::ISODate);
                cell.type = cell.date.isValid() ? XlsCell::Type::Date : XlsCell::Type::Text;
                break;
            default:
                return fail(damaged);
            }
            // Needed after each cell: past the end of the reply le() gives 0, which would pass for
            // KindEmpty through the rest of the row.
            if (in.bad)
                return fail(damaged);
        }
        // The writer ends a row at its last filled cell, so an empty one here is a sign of damage.
        if (row.cells.last().isEmpty())
            return fail(damaged);
        sheet->rows.append(std::move(row));
    }
    if (!in.atEnd())
        return fail(damaged);
    return true;
}

// Blocks the calling thread until the reader ends or its wait runs out. The workbook is parsed in
// the other process only, so a crash there comes back as a refusal. On false `sheet` is empty, and
// `error`, if given, names the file.
bool readXlsFile(const QString &path, XlsSheet *sheet, Reason *error, const QString &sheetName)
{
    *sheet = XlsSheet();
    auto fail = [&](const QString &zh, const QString &en) {
        if (error)
            *error = refused(path, zh, en);
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("檔案不存在"), QStringLiteral("no such file"));
    const QString program = readerProgram();
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("找不到 .xls 讀取程式 %1").arg(QDir::toNativeSeparators(program)),
                    QStringLiteral("the .xls reader %1 is missing").arg(QDir::toNativeSeparators(program)));
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    // Only the reply may arrive on the channel that is read; messages on standard error are
    // dropped.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setStandardInputFile(QProcess::nullDevice());
    if (!process::memoryLimitApplies()) {
        // Under the address sanitizer the reader is held by the sanitizer's own limits.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   QStringLiteral("detect_leaks=0:allocator_may_return_null=1:hard_rss_limit_mb=1024:"
                                  "max_allocation_size_mb=1024"));
        reader.setProcessEnvironment(env);
    }
    QStringList args{QFileInfo(path).absoluteFilePath()};
    if (!sheetName.isEmpty())
        args << sheetName;
    reader.start(program, args, QIODevice::ReadOnly);
    if (!reader.waitForStarted(g_readerWaitMs))
        return fail(QStringLiteral("無法啟動 .xls 讀取程式"), QStringLiteral("the .xls reader did not start"));
    QByteArray reply;
    QDeadlineTimer deadline(g_readerWaitMs);
    bool overrun = false;
    for (;;) {
        reply += reader.readAllStandardOutput();
        // The time counts only while the reader runs, so an answer completed just at the deadline
        // is still used; the size counts in either case.
        if (reply.size() > kMaxReply || (reader.state() != QProcess::NotRunning && deadline.hasExpired())) {
            overrun = true;
            break;
        }
        if (reader.state() == QProcess::NotRunning)
            break;
        reader.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(g_readerWaitMs))));
    }
    if (overrun) {
        reader.kill();
        reader.waitForFinished(5000);
        return fail(QStringLiteral("讀取超過時間或大小的限制"), QStringLiteral("reading it passed the limits of time or size"));
    }
    // Picks up output that came between the last read in the loop and the end of the process.
    reader.waitForFinished(5000);
    reply += reader.readAllStandardOutput();
    // Whatever a crashed or stopped reader had sent is dropped without decoding it.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return fail(QStringLiteral("讀取程式中止,檔案可能損壞"), QStringLiteral("the reader stopped; the file may be damaged"));
    return decodeXlsReply(reply, path, sheet, error);
}

// ---- Excel 2.0 writer

namespace {

// A record is its type and the length of its data, 16 bits each and little-endian, then the data.
// The longest made here has 263 bytes of data: 7 from cellHead(), 1 for the text length and 255 of
// text.
void record(QByteArray *out, quint16 type, const QByteArray &data)
{
    char head[4];
    qToLittleEndian<quint16>(type, head);
    qToLittleEndian<quint16>(quint16(data.size()), head + 2);
    out->append(head, 4);
    out->append(data);
}

// Row and column count from 0 and must fit 16 bits, which the loop bounds in buildExcel2() ensure.
QByteArray cellHead(int row, int col)
{
    QByteArray d(7, '\0');   // row, column, three attribute bytes
    qToLittleEndian<quint16>(quint16(row), d.data());
    qToLittleEndian<quint16>(quint16(col), d.data() + 2);
    return d;
}

// Counts digits from the first that is not 0: 0.00120 is normalized to 0.0012, becomes 00012
// without its point, then 12, and gives 2. Zero gives 0.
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

// Goes through all cells even after a problem, so that one call lists as many as it can. On false
// `bytes` is left empty.
bool buildExcel2(const QStringList &heading, const QList<QVariantList> &rows, QByteArray *bytes, ProblemList *problems)
{
    bytes->clear();
    // Problems the caller's list already holds do not count against this sheet.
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
    // A sheet that is too large gets one problem for the whole file, row 0; the part within the
    // bounds is still checked below.
    if (all.size() > kMaxRows || cols > kMaxColumns)
        problems->add(0, QString(), QString(),
                      {QStringLiteral("超過 Excel 2.0 工作表的 %1 列 %2 欄").arg(kMaxRows).arg(kMaxColumns),
                       QStringLiteral("more than the %1 rows and %2 columns of an Excel 2.0 sheet").arg(kMaxRows).arg(kMaxColumns)});

    QByteArray body;
    for (int r = 0; r < all.size() && r < kMaxRows; ++r) {
        const QVariantList &line = all.at(r);
        for (int c = 0; c < line.size() && c < kMaxColumns; ++c) {
            const QVariant &v = line.at(c);
            // A column past the heading is named by its number, counted from 1.
            const QString field = c < heading.size() ? heading.at(c) : QString::number(c + 1);
            const int row = r + first;   // rows of data count from 1, the heading is 0
            if (!v.isValid() || v.isNull())
                continue;
            if (isNumberValue(v)) {
                const Decimal d = valueNumber(v);
                // A double gives back any decimal of up to 15 significant digits unchanged; with
                // more, the stored number could differ from the one given.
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
            // The length is stored in one byte. It counts encoded bytes, not characters: at two
            // bytes each, 127 Chinese characters take 254 and fit, while 128 take 256 and do not.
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
    // The records before the cells are written only after this test, so no partial sheet is handed
    // back.
    if (problems->size() != before)
        return false;

    QByteArray bof(4, '\0');
    qToLittleEndian<quint16>(0x0002, bof.data());
    qToLittleEndian<quint16>(0x0010, bof.data() + 2);   // a worksheet
    record(bytes, 0x0009, bof);
    QByteArray cp(2, '\0');
    qToLittleEndian<quint16>(950, cp.data());
    record(bytes, 0x0042, cp);
    // Both firsts stay 0: a sheet of 3 rows and 5 columns, its heading included, gives 0, 3, 0, 5.
    QByteArray dim(8, '\0');   // first row, last row + 1, first column, last column + 1
    qToLittleEndian<quint16>(quint16(all.size()), dim.data() + 2);
    qToLittleEndian<quint16>(quint16(cols), dim.data() + 6);
    record(bytes, 0x0000, dim);
    bytes->append(body);
    record(bytes, 0x000A, QByteArray());
    return true;
}

// False has two meanings: values that were refused are in `problems` and `error` is untouched, or
// the file could not be written and `error` says why. Nothing is written to disk in the first
// case.
bool writeExcel2File(const QString &path, const QStringList &heading, const QList<QVariantList> &rows,
                     ProblemList *problems, Reason *error)
{
    QByteArray bytes;
    if (!buildExcel2(heading, rows, &bytes, problems))
        return false;
    return writeBytesBeside(path, bytes, error);
}

} // namespace qevra::files
