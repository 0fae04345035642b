/*
 * Joins PDF files into one by copying their objects under new numbers, without decoding any
 * stream. Each append checks a part's cross-reference table and trailer, gives its objects the
 * next free numbers, and writes them to the target while one table line per object goes to a
 * temporary file. The parts' page trees become children of a new root, object 1, which finish
 * writes last, followed by the table and the trailer. Append the parts in page order and call
 * finish once at the end, as it closes the target. After a failure the join stays failed, because
 * the target may hold half a part.
 */
#include "output/pdfjoin.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <vector>

namespace qevra::output {

namespace {

// Part offsets are kept as quint32 to halve the memory of large tables; a part of this size or
// more is refused, so an offset inside the file always fits.
constexpr qint64 kMaxPartSize = qint64(1) << 32;       // offsets of a part held in 32 bits
constexpr qint64 kMaxObjects = 10'000'000;             // objects of the joined file
constexpr qint64 kMaxText = 16 << 20;                  // an object's text before its stream
constexpr qint64 kMaxOffset = 9'999'999'999LL;         // what a cross-reference line holds
// Blocks are smaller than the window, so block reads are served through it.
constexpr qint64 kBlock = 64 << 10;
constexpr qint64 kWindow = 256 << 10;

// Always returns false, so a caller can report and leave in one statement.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

// Signs and points do not count, so "-5" and "1.5" are not integers and cannot be part of a
// reference.
bool isInteger(const QByteArray &t)
{
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// The integer after `key` in `text` ("/Count 12"), -1 when there is none.
qint64 numberAfter(const QByteArray &text, const QByteArray &key)
{
    // Only the first occurrence of the key is looked at. No digits after it, or more than 12,
    // gives -1.
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return -1;
    qsizetype i = at + key.size();
    while (i < text.size() && isSpace(text.at(i)))
        ++i;
    const qsizetype from = i;
    while (i < text.size() && text.at(i) >= '0' && text.at(i) <= '9')
        ++i;
    bool ok = false;
    const qint64 n = text.mid(from, i - from).toLongLong(&ok);
    return ok && i - from <= 12 ? n : -1;
}

// The object a "/Key n 0 R" entry of `text` refers to, -1 when there is none.
qint64 referenceAfter(const QByteArray &text, const QByteArray &key)
{
    const qint64 n = numberAfter(text, key);
    if (n <= 0)
        return -1;
    const qsizetype at = text.indexOf(key) + key.size();
    // Runs of blanks and line breaks are reduced to single spaces before the comparison, so a
    // reference spread over two lines is still found. The generation must be 0.
    const QByteArray rest = text.mid(at, 40).simplified();
    return rest.startsWith(QByteArray::number(n) + " 0 R") ? n : -1;
}

// An object's text from after its "n 0 obj" up to its stream or its end,
// with every reference "n 0 R" renumbered; strings and names copied as they are.
struct Rewrite {
    // More means the input stopped before the end of the object, and the caller should run again
    // with a longer piece. Bad means that more input would not help.
    enum Result { Done, More, Bad };
    QByteArray text;
    qsizetype used = 0;        // bytes of the input taken
    bool stream = false;       // ended at "stream": the stream's bytes follow
    qint64 badReference = 0;

    // Copies token by token and remembers the last two integers, so that an "R" after them can be
    // replaced. Each run starts again from the beginning of `in`. `complete` says that nothing
    // follows `in`: until then, a token that touches the end counts as cut. `map` gives the new
    // number of an object; 0 or less refuses the reference.
    Result run(const QByteArray &in, bool complete, const std::function<qint64(qint64)> &map)
    {
        text.clear();
        struct Token {
            qint64 value;
            qsizetype at;   // where it starts in `text`
        };
        Token last[2];
        int numbers = 0;   // integers just before, at most two
        const qsizetype n = in.size();
        qsizetype i = 0;
        auto copy = [&](qsizetype from) { text.append(in.constData() + from, i - from); };
        while (i < n) {
            const char c = in.at(i);
            // Blanks leave `numbers` alone, so the three words of a reference may be separated by
            // any of them.
            if (isSpace(c)) {
                text.append(c);
                ++i;
                continue;
            }
            const qsizetype from = i;
            // Comments are taken whole, so that brackets or an "endobj" inside one have no effect.
            if (c == '%') {
                while (i < n && in.at(i) != '\n' && in.at(i) != '\r')
                    ++i;
                if (i == n && !complete)
                    return More;
                copy(from);
                numbers = 0;
                continue;
            }
            // Parentheses nest inside a string, and a backslash takes the next character out of
            // the count: "(a\)b)" ends at the last one. Text such as "(see 12 0 R)" is thus not
            // renumbered.
            if (c == '(') {
                int depth = 0;
                for (; i < n; ++i) {
                    const char s = in.at(i);
                    if (s == '\\')
                        ++i;
                    else if (s == '(')
                        ++depth;
                    else if (s == ')' && --depth == 0)
                        break;
                }
                // A backslash as the last byte moves i past n, hence >= and not ==.
                if (i >= n)
                    return complete ? Bad : More;
                ++i;
                copy(from);
                numbers = 0;
                continue;
            }
            // A single "<" opens a hexadecimal string. When "<" is the last byte, the next one is
            // unknown, and the delimiter branch below asks for more.
            if (c == '<' && i + 1 < n && in.at(i + 1) != '<') {
                while (i < n && in.at(i) != '>')
                    ++i;
                if (i == n)
                    return complete ? Bad : More;
                ++i;
                copy(from);
                numbers = 0;
                continue;
            }
            if (isDelimiter(c) && c != '/') {
                ++i;
                if ((c == '<' || c == '>') && i < n && in.at(i) == c)
                    ++i;
                else if ((c == '<' || c == '>') && i == n && !complete)
                    return More;
                copy(from);
                numbers = 0;
                continue;
            }
            // The slash stays part of the token, so the names "/R" and "/stream" are not mistaken
            // for the keywords.
            if (c == '/')
                ++i;
            while (i < n && !isSpace(in.at(i)) && !isDelimiter(in.at(i)))
                ++i;
            // The token may go on in the next piece: "12" could be the start of "123".
            if (i == n && !complete)
                return More;
            const QByteArray token = in.mid(from, i - from);
            if (isInteger(token) && token.size() <= 12) {
                // A third integer pushes out the oldest. In "[1 2 0 R]" the 1 is already copied
                // and stays, and the reference is to object 2.
                if (numbers == 2) {
                    last[0] = last[1];
                    numbers = 1;
                }
                last[numbers++] = {token.toLongLong(), text.size()};
                text.append(token);
                continue;
            }
            if (token == "R" && numbers == 2) {
                // A generation other than 0 counts as a bad reference, as does an object that
                // `map` does not keep.
                const qint64 to = last[1].value == 0 ? map(last[0].value) : 0;
                if (to <= 0) {
                    badReference = last[0].value;
                    return Bad;
                }
                // Cuts the output back to where the first number began. With 3 mapped to 17,
                // "/Parent 3 0 R" becomes "/Parent 17 0 R".
                text.truncate(last[0].at);
                text.append(QByteArray::number(to) + " 0 R");
                numbers = 0;
                continue;
            }
            text.append(token);
            numbers = 0;
            if (token == "stream" || token == "endobj") {
                stream = token == "stream";
                // Points just behind the keyword; the caller copies everything from here on
                // unparsed.
                used = i;
                return Done;
            }
        }
        return complete ? Bad : More;
    }
};

} // namespace

// State of a join across its appends. `written` is also the offset at which the next object will
// start, so whatever goes to `out` must go through write. The lines in `xref` carry no object
// numbers: the order in which they are written gives the number.
struct PdfJoin::State {
    QString target;
    QFile out;
    QTemporaryFile xref;       // a 20-byte line an object from 2 on
    qint64 written = 0;
    qint64 next = 2;           // object 1 is the root of the pages
    qint64 catalog = 0, info = 0;
    QByteArray id;             // the first part's "/ID [...]"
    std::vector<qint64> kids;  // each part's page tree, in order
    qint64 pages = 0;
    bool failed = false;

    bool write(const QByteArray &bytes)
    {
        if (out.write(bytes) != bytes.size())
            return false;
        written += bytes.size();
        return true;
    }
    bool open(QString *error);
    bool appendPart(const QString &part, QString *error);
};

// Called by appendPart only after the first part's table, trailer and header have passed, so a
// part refused there leaves an existing target as it was.
bool PdfJoin::State::open(QString *error)
{
    out.setFileName(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, QStringLiteral("cannot write %1").arg(target));
    if (!xref.open())
        return fail(error, QStringLiteral("cannot write a temporary file for %1").arg(target));
    return true;
}

bool PdfJoin::State::appendPart(const QString &name, QString *error)
{
    const auto bad = [&](const QString &why) {
        return fail(error, QStringLiteral("%1: %2").arg(name, why));
    };
    QFile in(name);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return bad(QStringLiteral("cannot be read"));
    const qint64 size = in.size();
    if (size < 64 || size >= kMaxPartSize)
        return bad(QStringLiteral("not a PDF file of this program (size %1)").arg(size));
    // Reads go through a window of the file: the objects of a page lie close
    // together. None is larger than an object's text may be.
    QByteArray window;
    qint64 windowAt = 0;
    // Returns fewer bytes than asked, or none, at the end of the file or on a failed read, so
    // callers compare the size. Reads longer than the window go straight to the file and leave the
    // window in place.
    auto readAt = [&](qint64 at, qint64 length) {
        QByteArray b;
        if (at < 0 || at > size || length > kMaxText)
            return b;
        length = qMin(length, size - at);
        if (at < windowAt || at + length > windowAt + window.size()) {
            if (length > kWindow)
                return in.seek(at) ? in.read(length) : b;
            if (!in.seek(at))
                return b;
            window = in.read(kWindow);
            windowAt = at;
            if (window.size() < length)
                return b;
        }
        return window.mid(at - windowAt, length);
    };

    // The cross-reference table: one section from object 0, then the trailer.
    const QByteArray tail = readAt(qMax<qint64>(0, size - 1024), 1024);
    const qsizetype sx = tail.lastIndexOf("startxref");
    const qint64 xrefAt = sx < 0 ? -1 : numberAfter(tail.mid(sx), "startxref");
    if (xrefAt <= 0 || xrefAt >= size)
        return bad(QStringLiteral("no cross-reference table"));
    const QByteArray head = readAt(xrefAt, 64);
    // Position of the second line break. For "xref\n0 25\n" it is 9, the words are "xref", "0" and
    // "25", and the entries start at xrefAt + 10.
    const qsizetype line = head.indexOf('\n', head.indexOf('\n') + 1);
    const QList<QByteArray> words = head.left(qMax<qsizetype>(0, line)).simplified().split(' ');
    if (!head.startsWith("xref") || line < 0 || words.size() != 3 || words.at(1) != "0" || !isInteger(words.at(2)))
        return bad(QStringLiteral("a cross-reference table not of one section"));
    const qint64 count = words.at(2).toLongLong();
    const qint64 entriesAt = xrefAt + line + 1;
    // The table must fit in the rest of the file at 20 bytes an entry, so a wrong count is refused
    // before memory is reserved for it.
    if (count < 2 || count > (size - entriesAt) / 20 || next + count > kMaxObjects)
        return bad(QStringLiteral("%1 objects").arg(count));
    // Offset 0 stands for an entry not in use; the tests on `offsets` below rely on it.
    std::vector<quint32> offsets(size_t(count), 0);
    for (qint64 done = 0; done < count;) {
        // 65536 / 20 gives 3276 whole entries a block, so no entry is split between two reads.
        const qint64 take = qMin<qint64>(count - done, kBlock / 20);
        const QByteArray entries = readAt(entriesAt + done * 20, take * 20);
        if (entries.size() != take * 20)
            return bad(QStringLiteral("a cut cross-reference table"));
        for (qint64 k = 0; k < take; ++k) {
            // An entry reads like "0000000015 00000 n \n": ten digits of offset, five of
            // generation, then "n" for used or "f" for free. Objects must start before the table,
            // and entry 0 must be free.
            const QByteArray e = entries.mid(k * 20, 20);
            const bool used = e.at(17) == 'n';
            bool ok = false;
            const qint64 at = e.left(10).toLongLong(&ok);
            if (!ok || e.at(10) != ' ' || e.at(16) != ' ' || (!used && e.at(17) != 'f') || at >= xrefAt
                || (done + k == 0 && used))
                return bad(QStringLiteral("cross-reference entry %1").arg(done + k));
            offsets[size_t(done + k)] = used ? quint32(at) : 0;
        }
        done += take;
    }
    const QByteArray trailer = readAt(entriesAt + count * 20, 4096);
    const qsizetype trailerEnd = trailer.indexOf("startxref");
    const QByteArray dict = trailer.left(trailerEnd);
    const qint64 root = referenceAfter(dict, "/Root"), info = referenceAfter(dict, "/Info");
    // The trailer must follow the counted entries directly, which also refuses a table with a
    // second section. /Info may be missing, but if it is there it must name an object in use.
    if (!dict.simplified().startsWith("trailer") || trailerEnd < 0 || numberAfter(dict, "/Size") != count || root <= 0
        || root >= count || offsets[size_t(root)] == 0 || (info > 0 && (info >= count || offsets[size_t(info)] == 0)))
        return bad(QStringLiteral("a trailer without its catalogue"));
    // `catalog` is set once the first part's header has been written, so it also tells the first
    // part from the later ones.
    const bool first = catalog == 0;
    if (first) {
        const qsizetype idAt = dict.indexOf("/ID");
        if (idAt >= 0) {
            const qsizetype idEnd = dict.indexOf(']', idAt);
            if (idEnd < 0)
                return bad(QStringLiteral("a trailer's /ID"));
            id = dict.mid(idAt, idEnd + 1 - idAt) + '\n';
        }
    }

    // Where each object ends: where the next one in the file starts.
    std::vector<quint32> sorted;
    sorted.reserve(offsets.size());
    for (quint32 at : offsets)
        if (at)
            sorted.push_back(at);
    std::sort(sorted.begin(), sorted.end());
    // The list is not empty: the catalogue's offset was found to be non-zero above.
    const qint64 start = sorted.front();
    // With objects at 15, 120 and 300 and the table at 500, the object at 120 ends at 300 and the
    // last one at 500.
    auto endOf = [&](quint32 at) {
        const auto it = std::upper_bound(sorted.begin(), sorted.end(), at);
        return it == sorted.end() ? xrefAt : qint64(*it);
    };

    // An object's text: "n 0 obj" then its dictionary, rewritten by `map`.
    Rewrite rw;
    qint64 bodyAt = 0;
    // Leaves the rewritten text in `rw` and the start of the object's body in `bodyAt`; the copy
    // loop needs both to find the bytes after the keyword. The piece grows fourfold from 64 KB up
    // to 16 MB, and each attempt rewrites it from its start.
    auto readObject = [&](qint64 number, const std::function<qint64(qint64)> &map) {
        const qint64 at = offsets[size_t(number)], end = endOf(quint32(at));
        const QByteArray header = readAt(at, 32);
        const QByteArray expected = QByteArray::number(number) + " 0 obj";
        if (!header.startsWith(expected))
            return bad(QStringLiteral("object %1 not where the table puts it").arg(number));
        bodyAt = at + expected.size();
        QByteArray text;   // grown by what follows, each byte read once
        for (qint64 want = qMin(kBlock, end - bodyAt);; want = qMin(want * 4, end - bodyAt)) {
            const QByteArray more = readAt(bodyAt + text.size(), want - text.size());
            if (more.size() != want - text.size())
                return bad(QStringLiteral("object %1 cut").arg(number));
            text += more;
            const Rewrite::Result r = rw.run(text, want == end - bodyAt, map);
            if (r == Rewrite::Done)
                return true;
            if (r == Rewrite::Bad)
                return rw.badReference ? bad(QStringLiteral("object %1 refers to object %2").arg(number).arg(rw.badReference))
                                       : bad(QStringLiteral("object %1 cannot be read").arg(number));
            if (want >= kMaxText || want == end - bodyAt)
                return bad(QStringLiteral("object %1 too long").arg(number));
        }
    };
    // Maps each object in use to itself, for the catalogue is read here just to find its page
    // tree; this text is not written.
    const auto same = [&](qint64 n) { return n > 0 && n < count && offsets[size_t(n)] ? n : qint64(-1); };
    if (!readObject(root, same))
        return false;
    const qint64 tree = referenceAfter(rw.text, "/Pages");
    if (tree <= 0 || tree >= count || offsets[size_t(tree)] == 0)
        return bad(QStringLiteral("a catalogue without pages"));

    // The new numbers: every object from `next` on, less the later parts' catalogue and information.
    std::vector<quint32> renumber(size_t(count), 0);
    // If the first part has objects 1 to 4, they become 2 to 5. In a second part with catalogue 1
    // and information 2, objects 3 and 4 then become 6 and 7.
    for (qint64 k = 1; k < count; ++k)
        if (offsets[size_t(k)] && (first || (k != root && k != info)))
            renumber[size_t(k)] = quint32(next++);
    // Gives 0 for an object that is not carried over, so a later part whose kept objects refer to
    // its catalogue or information is refused.
    const auto map = [&](qint64 n) { return n > 0 && n < count ? qint64(renumber[size_t(n)]) : qint64(0); };

    if (first) {
        // The header is checked before the target is opened.
        const QByteArray header = start <= 1024 ? readAt(0, start) : QByteArray();
        if (!header.startsWith("%PDF-"))
            return bad(QStringLiteral("no PDF header"));
        if (!open(error))
            return false;
        if (!write(header))
            return fail(error, QStringLiteral("cannot write %1").arg(target));
        catalog = renumber[size_t(root)];
        this->info = info > 0 ? renumber[size_t(info)] : 0;
    }
    // Must run in ascending order, like the numbering above, so that the lines in `xref` match the
    // new numbers.
    for (qint64 k = 1; k < count; ++k) {
        const qint64 to = renumber[size_t(k)];
        if (!to)
            continue;
        const bool isCatalog = k == root, isTree = k == tree;
        // The first part's catalogue names the joined pages' root.
        const auto catalogMap = [&](qint64 n) { return n == tree ? qint64(1) : map(n); };
        if (!readObject(k, isCatalog ? std::function<qint64(qint64)>(catalogMap) : std::function<qint64(qint64)>(map)))
            return false;
        QByteArray text = rw.text;
        if (isTree) {
            // The tree becomes a child of object 1, so it must not have a parent yet, and its
            // /Count is needed for the total in the new root.
            const qsizetype open = text.indexOf("<<");
            const qint64 n = numberAfter(text, "/Count");
            if (open < 0 || text.contains("/Parent") || n < 0)
                return bad(QStringLiteral("a page tree of an unknown form"));
            text.insert(open + 2, QByteArray("\n/Parent 1 0 R"));
            kids.push_back(to);
            pages += n;
        }
        if (written > kMaxOffset)
            return fail(error, QStringLiteral("%1: too large").arg(target));
        // Made before the object is written, while `written` is still its start: 1234 gives
        // "0000001234 00000 n \n", exactly 20 bytes.
        const QByteArray entry = QByteArray::number(written).rightJustified(10, '0') + " 00000 n \n";
        if (xref.write(entry) != entry.size())
            return fail(error, QStringLiteral("cannot write a temporary file for %1").arg(target));
        if (!write(QByteArray::number(to) + " 0 obj") || !write(text))
            return fail(error, QStringLiteral("cannot write %1").arg(target));
        // The rest as it is, read once a block and checked before it is
        // written: the stream's bytes ending in "endstream endobj", or the
        // blanks after "endobj".
        const qint64 end = endOf(offsets[size_t(k)]);
        // Without bytes after "stream" the loop below would not run, and neither would its check
        // for "endobj".
        if (rw.stream && bodyAt + rw.used == end)
            return bad(QStringLiteral("object %1 without its end").arg(k));
        QByteArray rest, last;   // `last`: the stream's bytes before the block
        // Stream bytes are copied unchanged, so their length stays the same; a /Length given as a
        // reference was renumbered with the dictionary.
        for (qint64 at = bodyAt + rw.used; at < end; at += rest.size()) {
            rest = readAt(at, qMin(kBlock, end - at));
            if (rest.isEmpty())
                return bad(QStringLiteral("object %1 cut").arg(k));
            if (!rw.stream && !rest.trimmed().isEmpty())
                return bad(QStringLiteral("object %1 followed by more").arg(k));
            // The tail of the block before is put in front, so an "endobj" split as "end" and
            // "obj" between two blocks is still found.
            if (rw.stream && at + rest.size() == end && !(last + rest).right(32).trimmed().endsWith("endobj"))
                return bad(QStringLiteral("object %1 without its end").arg(k));
            if (rw.stream)
                last = rest.right(32);
            if (!write(rest))
                return fail(error, QStringLiteral("cannot write %1").arg(target));
        }
    }
    return true;
}

// Just notes the target; the file is opened during the first append.
PdfJoin::PdfJoin(const QString &target) : m(new State) { m->target = target; }

PdfJoin::~PdfJoin() = default;

int PdfJoin::pages() const { return int(m->pages); }

// The reason for a failure is given by the append that failed; later calls report only that the
// target cannot be written.
bool PdfJoin::append(const QString &part, QString *error)
{
    if (m->failed)
        return fail(error, QStringLiteral("cannot write %1").arg(m->target));
    m->failed = !m->appendPart(part, error);
    return !m->failed;
}

bool PdfJoin::finish(QString *error)
{
    State &s = *m;
    // A join without parts is refused as well: the target has not been opened, and there is no
    // catalogue to name.
    if (s.failed || s.catalog == 0)
        return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    // Set ahead of the work so that each early return below leaves the join failed; cleared on the
    // last step.
    s.failed = true;
    // Object 1 can stand at the end of the file because the table gives its place. Its list of
    // kids and its page total are complete only now.
    const qint64 rootAt = s.written;
    QByteArray tree = "1 0 obj\n<<\n/Type /Pages\n/Kids [\n";
    for (qint64 kid : s.kids)
        tree += QByteArray::number(kid) + " 0 R\n";
    tree += "]\n/Count " + QByteArray::number(s.pages) + "\n>>\nendobj\n";
    const qint64 xrefAt = rootAt + tree.size();
    // Entries 0 and 1 are written here; those from object 2 on follow from the temporary file.
    // /Size and the table's count are both `next`, one more than the highest number.
    QByteArray table = "xref\n0 " + QByteArray::number(s.next) + "\n0000000000 65535 f \n"
                       + QByteArray::number(rootAt).rightJustified(10, '0') + " 00000 n \n";
    // The temporary file is flushed and rewound before it is read back.
    if (xrefAt > kMaxOffset || !s.write(tree) || !s.write(table) || !s.xref.flush() || !s.xref.seek(0))
        return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    for (;;) {
        const QByteArray lines = s.xref.read(kBlock);
        if (lines.isEmpty())
            break;
        if (!s.write(lines))
            return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    }
    // An empty read means the end or an error, so the total is checked: with `next` at 8, six
    // lines or 120 bytes must have followed the table's head.
    if (s.written != xrefAt + table.size() + (s.next - 2) * 20)
        return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    QByteArray trailer = "trailer\n<<\n/Size " + QByteArray::number(s.next) + "\n";
    if (s.info)
        trailer += "/Info " + QByteArray::number(s.info) + " 0 R\n";
    // `id` is empty when the first part had none, and otherwise brings its own line break.
    trailer += "/Root " + QByteArray::number(s.catalog) + " 0 R\n" + s.id + ">>\nstartxref\n"
               + QByteArray::number(xrefAt) + "\n%%EOF\n";
    if (!s.write(trailer) || !s.out.flush())
        return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    s.out.close();
    // Closing can still report a write error, so success is declared only after this check.
    if (s.out.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("cannot write %1").arg(s.target));
    s.failed = false;
    return true;
}

} // namespace qevra::output
