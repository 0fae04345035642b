/*
 * Turns a list of named, typed values into the text of the configuration store and back, and moves
 * that text to and from disk. Reading takes the file's bytes through one parser that checks
 * header, name, kind, value and repeated names line by line. Writing puts the whole list through
 * the same name and value rules first, then formats it and replaces the file in one commit. The
 * functions share only constants, so calls may come in any order.
 */
#include "runtime/configstore.h"
#include "runtime/fileerror.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace qevra {
namespace {

// The first line that is neither blank nor a comment must equal this exactly, so changing it makes
// existing stores unreadable.
const QByteArray kHeader = "qevra-config 1";

// Quotes a text so that it stays on one line and unescapeText gives it back unchanged. A line feed
// has to be escaped, because parse splits the file at raw line feeds before it looks at any
// quotes.
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate without its partner has no UTF-8 form: it is written
        // escaped, so that the text reads back as it was.
        const bool pair = (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                          || (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        if (c.isSurrogate() && !pair) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Undoes escapeText and refuses a bare quote inside, an unknown escape or one cut short. On
// failure *out may already hold the first part of the text.
bool unescapeText(QStringView in, QString *out)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (in.size() < 2 || in.front() != u'"' || in.back() != u'"')
        return false;
    out->clear();
    for (qsizetype i = 1; i < in.size() - 1; ++i) {
        const QChar c = in[i];
        if (c == u'"')
            return false;
        if (c != u'\\') {
            *out += c;
            continue;
        }
        // A backslash right before the closing quote has nothing to escape.
        if (++i >= in.size() - 1)
            return false;
        switch (in[i].unicode()) {
        case u'\\': *out += u'\\'; break;
        case u'"': *out += u'"'; break;
        case u'n': *out += u'\n'; break;
        case u'r': *out += u'\r'; break;
        case u't': *out += u'\t'; break;
        case u'u': {
            if (i + 4 > in.size() - 2)
                return false;
            bool ok = false;
            const uint code = in.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok)
                return false;
            *out += QChar(char16_t(code));
            // Moves to the last digit; the loop's own step goes past it.
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Case counts here, and the words must stay those of kindName, or a written store would not read
// back. *kind is left alone when the word is unknown.
bool kindFromName(QStringView name, ConfigStore::Kind *kind)
{
    if (name == u"text")
        *kind = ConfigStore::Kind::Text;
    else if (name == u"number")
        *kind = ConfigStore::Kind::Number;
    else if (name == u"date")
        *kind = ConfigStore::Kind::Date;
    else if (name == u"logical")
        *kind = ConfigStore::Kind::Logical;
    else
        return false;
    return true;
}

// The pattern has to match the whole name. That keeps out the blank, which separates the fields of
// a line, and a leading #, which would turn the entry into a comment.
bool validName(const QString &name)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    return re.match(name).hasMatch();
}

// Adds a name to those seen, case-blind; false when it was there.
bool insertName(QSet<QString> &seen, const QString &name)
{
    // Names are ASCII: lower case is their case-blind form.
    const qsizetype before = seen.size();
    seen.insert(name.toLower());
    return seen.size() != before;
}

} // namespace

QString ConfigStore::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Number: return QStringLiteral("number");
    case Kind::Date: return QStringLiteral("date");
    case Kind::Logical: return QStringLiteral("logical");
    }
    return {};
}

// Looks at the written form only, not at a number's size or precision: -12.50 passes, while .5,
// 5., +5 and the empty string fail as numbers.
bool ConfigStore::validValue(Kind kind, const QString &value)
{
    switch (kind) {
    case Kind::Text: return true;
    case Kind::Number: {
        static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
        return re.match(value).hasMatch();
    }
    case Kind::Date: {
        // Exactly YYYY-MM-DD of a real day: nothing before or after it.
        if (value.isEmpty())
            return true;
        static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
        // The pattern checks the shape and QDate the calendar: 2023-02-29 passes the first and
        // fails the second.
        return re.match(value).hasMatch() && QDate::fromString(value, QStringLiteral("yyyy-MM-dd")).isValid();
    }
    case Kind::Logical: return value == u"true" || value == u"false";
    }
    return false;
}

// Stops at the first bad entry and names it in the error. Names that differ only in case, such as
// Rate and RATE, count as the same one.
bool ConfigStore::validEntries(const QList<Entry> &entries, QString *error)
{
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const Entry &e : entries) {
        QString why;
        if (!validName(e.name))
            why = QStringLiteral("bad name");
        else if (!validValue(e.kind, e.value))
            why = QStringLiteral("bad %1 value").arg(kindName(e.kind));
        else if (!insertName(seen, e.name))
            why = QStringLiteral("name given twice");
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(e.name, why);
            return false;
        }
    }
    return true;
}

// Keeps the order of the list and checks nothing: a name with a blank in it would give a line that
// parse refuses or splits elsewhere. write therefore runs validEntries first.
QByteArray ConfigStore::format(const QList<Entry> &entries)
{
    QString out = QString::fromLatin1(kHeader) + u'\n';
    for (const Entry &e : entries) {
        out += e.name + u' ' + kindName(e.kind) + u' ';
        out += e.kind == Kind::Text ? escapeText(e.value) : e.value;
        out += u'\n';
    }
    return out.toUtf8();
}

// *entries is set only when the whole text is sound and otherwise keeps what it held. The first
// fault ends the reading; lines are counted from 1, and 0 stands for a fault that belongs to no
// single line.
bool ConfigStore::parse(const QByteArray &bytes, QList<Entry> *entries, QString *error)
{
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        return false;
    };
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(0, QStringLiteral("not UTF-8 text"));
    const QStringList lines = text.split(u'\n');
    QList<Entry> out;
    QSet<QString> seen;
    bool header = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // A file with CR LF line ends reads the same. escapeText writes a carriage return as an
        // escape, so no part of a text is lost here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only a # in the very first column makes a comment; with a blank before it the line is
        // refused.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (!header) {
            if (line != QLatin1String(kHeader))
                return fail(int(n + 1), QStringLiteral("not a configuration store"));
            header = true;
            continue;
        }
        const qsizetype s1 = line.indexOf(u' ');
        // Only the first two blanks divide the line, so a text may hold blanks itself. In "Rate
        // number 1.5" s1 is 4 and s2 is 11, and the value starts at 12.
        const qsizetype s2 = s1 < 0 ? -1 : line.indexOf(u' ', s1 + 1);
        // An empty date still needs the blank after its kind, which format writes; a line that has
        // lost it is refused here.
        if (s2 < 0)
            return fail(int(n + 1), QStringLiteral("expected: name kind value"));
        Entry e;
        e.name = line.left(s1);
        if (!validName(e.name))
            return fail(int(n + 1), QStringLiteral("bad name"));
        if (!kindFromName(QStringView(line).mid(s1 + 1, s2 - s1 - 1), &e.kind))
            return fail(int(n + 1), QStringLiteral("unknown kind"));
        const QStringView raw = QStringView(line).mid(s2 + 1);
        if (e.kind == Kind::Text) {
            if (!unescapeText(raw, &e.value))
                return fail(int(n + 1), QStringLiteral("bad text value"));
        } else {
            e.value = raw.toString();
            if (!validValue(e.kind, e.value))
                return fail(int(n + 1), QStringLiteral("bad %1 value").arg(kindName(e.kind)));
        }
        if (!insertName(seen, e.name))
            return fail(int(n + 1), QStringLiteral("name given twice"));
        out.append(e);
    }
    // Nothing but blank lines and comments was met, or no bytes at all.
    if (!header)
        return fail(0, QStringLiteral("empty file"));
    *entries = out;
    return true;
}

// Entries are filled only with Status::Ok. A missing file has a status of its own and no error
// text, so a caller can tell it from a damaged one.
ConfigStore::ReadResult ConfigStore::read(const QString &path)
{
    ReadResult r;
    QFile f(path);
    if (!f.exists()) {
        r.status = Status::Missing;
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = Status::Unreadable;
        r.error = fileFailure(f, false).text();
        return r;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading fails. Without this test a store cut off at a
    // line end could pass as whole.
    if (f.error() != QFileDevice::NoError) {
        r.status = Status::Unreadable;
        r.error = fileFailure(f, false).text();
        return r;
    }
    if (!parse(bytes, &r.entries, &r.error)) {
        r.status = Status::Unreadable;
        r.entries.clear();
        return r;
    }
    r.status = Status::Ok;
    return r;
}

bool ConfigStore::write(const QString &path, const QList<Entry> &entries, QString *error)
{
    // Only what reads back as written is written.
    if (!validEntries(entries, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = fileFailure(f, true).text();
        return false;
    }
    const QByteArray bytes = format(entries);
    // The order matters: commit is not tried after a failed or short write, so an incomplete file
    // does not replace the old one.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = fileFailure(f, true).text();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace qevra
