/*
 * Reads and writes byte positions of the flag strings held by a RunEnv, and derives the rights
 * tests and the change report from them. The overloads without an environment work on run().
 * Rights questions first look at flag 40 of the main string and then at the rights table, while
 * the change report compares the current strings with a snapshot taken earlier. The window and
 * property tests go through widgetAccess() instead and give false when there is none.
 */
#include "runtime/flags.h"

#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/storechanges.h"

#include "runtime/widgetaccess.h"

namespace qevra {

QString getNmark(const RunEnv &env, QStringView id, int pos, int len)
{
    const QString *s = env.flagString(id);
    // An unknown id, a position before the first byte and an empty or negative length all end here
    // as empty text, so cp950::mid() gets a position and length of at least 1.
    if (!s || pos < 1 || len <= 0)
        return {};
    return cp950::mid(*s, pos, len);
}

QString getNmark(QStringView id, int pos, int len) { return getNmark(run(), id, pos, len); }
QString getmark(int pos, int len) { return getNmark(run(), u"", pos, len); }
QString get2mark(int pos, int len) { return getNmark(run(), u"2", pos, len); }

bool setNmark(RunEnv &env, QStringView id, int pos, QStringView text)
{
    QString *s = env.flagString(id);
    if (!s || pos < 1)
        return false;
    *s = replaceRun(*s, pos, text);
    return true;
}

bool setNmark(QStringView id, int pos, QStringView text) { return setNmark(run(), id, pos, text); }

QString completeFlagString(QStringView id, const QString &stored)
{
    const QStringView t = id.trimmed();
    const bool blank = stored.trimmed().isEmpty();
    if (t.isEmpty())
        return cp950::padRight(stored, kFlagLength);
    // The first character alone decides the kind of string, in either case.
    const QChar c = t[0].toLower();
    // A stored string of this group keeps its own length; it is neither padded nor cut to
    // kFlagLength.
    if (c >= u'a' && c <= u'j')
        return blank ? QString(kFlagLength, u'0') : stored;
    // A blank string becomes 400 zeros followed by 100 blanks, so position 400 reads "0" and
    // position 401 reads a blank.
    return cp950::padRight(blank ? QString(400, u'0') : stored, kFlagLength);
}

QString rightsElement(const RunEnv &env, int pad, int row)
{
    const std::optional<QString> r = env._xur.at(pad, row);
    return r ? *r : QString(10, u'0');
}

QString rightsText(const RunEnv &env, int pad, int row)
{
    // With the check off, the rights table is not read at all.
    if (getNmark(env, u"", 40, 1) != u"1")
        return QString(10, u'1');
    return rightsElement(env, pad, row);
}

QString rightsText(int pad, int row) { return rightsText(run(), pad, row); }

bool hasRight(const RunEnv &env, int pad, int row, int pos)
{
    // A position below 1 names no right and passes without a look at the table. While flag 40 is
    // "1", a pair without a line is refused at positions 1 to 10.
    return pos < 1 || rightsText(env, pad, row).mid(pos - 1, 1) != u"0";
}

bool hasRight(int pad, int row, int pos) { return hasRight(run(), pad, row, pos); }

// The opposite of hasRight() at position 1: true means refused. Both depend on flag 40 and the
// same rights element, so a change to one has to be made in the other.
bool isgetright(const RunEnv &env, int pad, int row)
{
    if (getNmark(env, u"", 40, 1) != u"1")
        return false;
    return rightsElement(env, pad, row).startsWith(u'0');
}

bool isgetright(int pad, int row) { return isgetright(run(), pad, row); }

bool isnullobj(QStringView object)
{
    const WidgetAccess *widgets = widgetAccess();
    if (!widgets)
        return false;
    const qsizetype dot = object.indexOf(u'.');
    // "frmA.text1" and "frmA" both look for the window frmA.
    const QString name = (dot < 0 ? object : object.left(dot)).trimmed().toString();
    if (name.isEmpty())
        return false;
    // A window set is a window of its own or the widget of a sub-window of
    // the main window; controls inside windows do not count.
    const QList<QObject *> all = widgets->allWidgets();
    for (const QObject *w : all) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QObject *p = w->parent();
        if (widgets->isWindow(w) || (p && p->inherits("QMdiSubWindow")))
            return true;
    }
    return false;
}

namespace {
// findChildren() goes through all depths, so `name` may sit several levels below `parent`; the
// first match in its list is taken.
QObject *child(QObject *parent, const QString &name)
{
    const QList<QObject *> all = parent->findChildren<QObject *>();
    for (QObject *o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}
} // namespace

// One part names a property of the form itself; two parts give false without a lookup. From three
// parts on, all but the last are object names, each searched below the one before:
// "page.btn.enabled" finds page, then btn below it, then reads enabled. The property's own value
// is returned, not converted to a logical.
QVariant isSenabled(QStringView path)
{
    QObject *form = widgetAccess() ? widgetAccess()->activeWindow() : nullptr;
    if (!form)
        return false;
    const QStringList parts = path.toString().split(u'.');
    if (parts.size() == 1) {
        const QVariant v = form->property(parts[0].trimmed().toLatin1().constData());
        return v.isValid() ? v : QVariant(false);
    }
    if (parts.size() == 2)
        return false;
    QObject *o = form;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        o = child(o, parts[i].trimmed());
        if (!o)
            return false;
    }
    const QVariant v = o->property(parts.last().trimmed().toLatin1().constData());
    return v.isValid() ? v : QVariant(false);
}

namespace {

// The character covering each byte position of the CP950 form (0-based).
QStringList charsByByte(const QString &s)
{
    QStringList out;
    for (qsizetype i = 0; i < s.size();) {
        // A surrogate pair is one character and must not be split between two entries.
        const qsizetype n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QString ch = s.mid(i, n);
        const int bytes = cp950::charBytes(s, i);
        // A character is entered once for each of its bytes, so the list has the same index as the
        // encoded bytes: "A中" gives A, 中, 中.
        for (int b = 0; b < bytes; ++b)
            out << ch;
        i += n;
    }
    return out;
}

// Lists the differing byte positions, counted from 1, as old/new characters: "0010" against "0110"
// gives "   2:0/1,". Differing lengths are noted in front. Equal strings give empty text, which
// chksysMark() relies on to leave them out.
QString comparePart(const QString &before, const QString &after, bool english)
{
    const QStringList oldChars = charsByByte(before);
    const QStringList newChars = charsByByte(after);
    const QByteArray oldBytes = cp950::encode(before);
    const QByteArray newBytes = cp950::encode(after);
    QString part;
    if (oldBytes.size() != newBytes.size()) {
        part += english ? QStringLiteral("Original length:%1New length:%2,")
                        : QStringLiteral("原長:%1新長:%2,");
        part = part.arg(oldBytes.size()).arg(newBytes.size());
    }
    const qsizetype n = qMax(oldBytes.size(), newBytes.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool hasOld = i < oldBytes.size(), hasNew = i < newBytes.size();
        if (hasOld && hasNew && oldBytes[i] == newBytes[i])
            continue;
        // "^" marks a position beyond the end of the shorter string.
        const QString o = hasOld ? oldChars.value(i) : QStringLiteral("^");
        const QString c = hasNew ? newChars.value(i) : QStringLiteral("^");
        part += QString::number(i + 1).rightJustified(4, u' ') + u':' + o + u'/' + c + u',';
    }
    return part;
}

} // namespace

QString chksysMark(RunEnv &env, QStringView type)
{
    static const QStringList ids = {QString(),           QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                    QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                    QStringLiteral("0")};
    if (type == u"INIT") {
        // INIT has to run before COMP, which compares with whatever the snapshot holds. Both
        // pointers are used without a test, so the environment must know each id in the list.
        for (const QString &id : ids)
            *env.snapshot(id) = *env.flagString(id);
        return QStringLiteral("INIT");
    }
    if (type != u"COMP")
        return QStringLiteral("INIT");
    const bool english = getNmark(env, u"0", 97, 1) == u"!";
    QString result;
    for (const QString &id : ids) {
        const QString part = comparePart(*env.snapshot(id), *env.flagString(id), english);
        if (part.isEmpty())
            continue;
        QString tag;
        if (id.isEmpty())
            tag = QStringLiteral("<參 >");
        else if (id == u"2" || id == u"3" || !english)
            tag = QStringLiteral("<參") + id + u'>';
        else
            tag = QStringLiteral("<Parameter") + id + u'>';
        result += tag + part;
    }
    // The "no change" text is put in just for the message. With flag 107 off, an unchanged set
    // returns empty text; with it on, the returned text is the one shown.
    if (getNmark(env, u"", 107, 1) == u"!") {
        if (result.isEmpty())
            result = english ? QStringLiteral("Parameter no change") : QStringLiteral("參數無異動");
        msgbox(u'S' + result);
    }
    return result;
}

QString chksysMark(QStringView type) { return chksysMark(run(), type); }

} // namespace qevra
