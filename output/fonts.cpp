/*
 * Turns the font family names that layouts carry into installed families, and a FontSpec into a
 * QFont. mapFontFamily tries the known Chinese names first, then the name itself, then the default
 * serif; each probe goes through one lookup cached under a mutex.
 */
#include "output/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace qevra::output {
namespace {

bool installed(const QString &family)
{
    // Answers last as long as the process, so a family registered after it was first asked for
    // still counts as absent.
    static QMutex lock;
    static QHash<QString, bool> cache;
    QMutexLocker l(&lock);
    auto it = cache.constFind(family);
    if (it != cache.cend())
        return it.value();
    const bool has = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    cache.insert(family, has);
    return has;
}

QString firstInstalled(std::initializer_list<const char16_t *> names)
{
    for (const char16_t *n : names) {
        const QString f = QString::fromUtf16(n);
        if (installed(f))
            return f;
    }
    // With none installed the first name is returned anyway, so the list must not be empty.
    return QString::fromUtf16(*names.begin());
}

QString serif() { return firstInstalled({u"AR PL UMing TW", u"Noto Serif CJK TC", u"AR PL UMing TW MBE"}); }

} // namespace

QString mapFontFamily(const QString &family)
{
    const QString f = family.trimmed();
    const QString k = f.toLower();
    if (k == u"標楷體" || k == u"dfkai-sb" || k == u"kaiu" || k == u"biaukai" || k == u"楷體")
        return firstInstalled({u"AR PL UKai TW", u"AR PL UKai TW MBE", u"Noto Serif CJK TC"});
    // An empty or blank family lands here too.
    if (k == u"新細明體" || k == u"細明體" || k == u"pmingliu" || k == u"mingliu" || k.isEmpty())
        return serif();
    if (k == u"微軟正黑體" || k == u"microsoft jhenghei" || k == u"黑體")
        return firstInstalled({u"Noto Sans CJK TC", u"AR PL UMing TW"});
    if (installed(f))
        return f;
    return serif();
}

QFont toQFont(const FontSpec &spec)
{
    QFont font(mapFontFamily(spec.family));
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace qevra::output
