/*
 * Brings a chosen picture into one folder and later finds it again from the bare name that a
 * record stores. adopt checks the content, builds a name that fits the field, and asks resolve
 * whether that name is taken before it copies. A taken name is reused when both files hash alike,
 * otherwise a number is added. resolve and decode are the reading side and change nothing on disk.
 */
#include "personnel/photo.h"

#include "runtime/cp950.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace qevra::personnel {

namespace {

// Letters, digits, '-' and '_' that CP950 can store; anything else becomes '_'.
QString safeStem(const QString &stem)
{
    QString out;
    for (const QChar c : stem) {
        // A character beyond the basic plane arrives as two surrogate halves, so it becomes two
        // underscores.
        const bool keep = (c.isLetterOrNumber() || c == u'-' || c == u'_') && !c.isSurrogate()
            && cp950::canEncode(QStringView(&c, 1));
        out += keep ? c : QChar(u'_');
    }
    // A file called ".png" has an empty base name, hence the fallback stem.
    return out.isEmpty() ? QStringLiteral("pic") : out;
}

QString suffixOf(const QString &format)
{
    if (format == u"jpeg")
        return QStringLiteral("jpg");
    if (format == u"tiff")
        return QStringLiteral("tif");
    return format;
}

QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Sizes are compared first so that files of different length are never hashed. An unreadable file
// gives an empty digest and counts as different.
bool sameFile(const QString &a, const QString &b)
{
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    const QByteArray da = digest(a);
    return !da.isEmpty() && da == digest(b);
}

void cannotCopy(const QString &source)
{
    msgbox(QStringLiteral("W圖形檔無法複製到jpg資料夾:") + source,
           QStringLiteral("WThe picture could not be copied into the jpg folder:") + source);
}

} // namespace

PictureFolder::PictureFolder(const Installation &installation)
    : m_folder(installation.path(QStringLiteral("jpg")))
{
}

PictureFolder::PictureFolder(QString folder) : m_folder(std::move(folder)) {}

QString PictureFolder::pictureFormat(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    // The content decides, so a PNG named "a.bmp" is reported as "png".
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? QString::fromLatin1(reader.format()).toLower() : QString();
}

QImage PictureFolder::decode(const QString &file)
{
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the picture, so that a photograph taken sideways is shown
    // upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QString PictureFolder::resolve(const QString &stored) const
{
    const QString name = stored.trimmed();
    if (name.isEmpty())
        return {};
    const QFileInfo given(name);
    if (given.isAbsolute() && given.isFile())
        return given.absoluteFilePath();
    QString bare = name;
    // Both separators are handled, so "C:\old\a.jpg" leads to "a.jpg" in the folder.
    bare.replace(u'\\', u'/');
    bare = bare.section(u'/', -1);
    if (bare.isEmpty() || bare == u"." || bare == u"..")
        return {};
    const QDir dir(m_folder);
    if (QFileInfo(dir.filePath(bare)).isFile())
        return dir.filePath(bare);
    // Reached when the exact spelling is missing, which matters on file systems that distinguish
    // case.
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(bare, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

std::optional<QString> PictureFolder::adopt(const QString &source, int width) const
{
    const QFileInfo from(source);
    const QString format = pictureFormat(source);
    if (format.isEmpty()) {
        msgbox(QStringLiteral("W此檔案不是可讀取的圖形檔:") + source,
               QStringLiteral("WThe file is not a readable picture:") + source);
        return std::nullopt;
    }
    QDir dir(m_folder);
    // The folder has to exist before the comparison below, because canonicalFilePath is empty for
    // a missing path.
    if (!dir.exists() && !QDir().mkpath(m_folder)) {
        cannotCopy(source);
        return std::nullopt;
    }
    // Already in the folder under a name that fits: nothing to copy.
    if (QFileInfo(from.absolutePath()).canonicalFilePath() == QFileInfo(m_folder).canonicalFilePath()
        && cp950::byteLength(from.fileName()) <= width && safeStem(from.completeBaseName()) == from.completeBaseName())
        return from.fileName();

    const QString suffix = QStringLiteral(".") + suffixOf(format);
    const QString stem = safeStem(from.completeBaseName());
    for (int n = 1; n < 10000; ++n) {
        const QString tag = n == 1 ? QString() : QStringLiteral("-") + QString::number(n);
        // Suffix and tag are ASCII, one byte per character. With width 30 and ".jpg" the stem gets
        // 26 bytes, and 24 once the tag is "-2".
        const int room = width - cp950::byteLength(suffix) - int(tag.size());
        if (room < 1)
            break;
        const QString name = cp950::left(stem, room) + tag + suffix;
        // Going through resolve makes a name that differs only in case count as taken.
        const QString existing = resolve(name);
        if (!existing.isEmpty()) {
            if (sameFile(existing, source))
                return QFileInfo(existing).fileName();
            continue;
        }
        const QString target = dir.filePath(name);
        if (!QFile::copy(source, target)) {
            QFile::remove(target);
            cannotCopy(source);
            return std::nullopt;
        }
        return name;
    }
    cannotCopy(source);
    return std::nullopt;
}

} // namespace qevra::personnel
