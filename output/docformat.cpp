/*
 * Writes a display list to a binary stream and reads it back: a magic number and version, the
 * name, the page set-up and a page count, then for each page an item count and its items. The
 * operators for fonts, pages and items define the field order, so each pair must change together
 * and a change of layout needs a new version. Reading reports trouble through the stream's status,
 * which loadDocument tests before it hands over the result.
 */
#include "output/docformat.h"
#include "runtime/fileerror.h"

#include <QFile>
#include <QSaveFile>

namespace qevra::output {
namespace {

// QDataStream writes big-endian by default, so the file begins with these four letters.
constexpr quint32 kMagic = 0x51524431;   // "QRD1"
constexpr quint16 kVersion = 1;
// Pinned on both sides, so that a newer Qt does not change how strings and other Qt types are
// encoded.
constexpr int kStreamVersion = QDataStream::Qt_6_4;

template <typename E>
qint32 enumOut(E e) { return qint32(e); }

// Enums are stored by number, so reordering enumerators changes the meaning of saved files. With a
// count of 3, the values 0 to 2 pass, while 3 or -1 marks the stream corrupt and yields the enum's
// zero value.
template <typename E>
void enumIn(QDataStream &in, E &e, int count)
{
    qint32 v = 0;
    in >> v;
    if (v < 0 || v >= count) {
        in.setStatus(QDataStream::ReadCorruptData);
        v = 0;
    }
    e = E(v);
}

} // namespace

QDataStream &operator<<(QDataStream &out, const FontSpec &f)
{
    return out << f.family << f.size << f.bold << f.italic << f.underline;
}

QDataStream &operator>>(QDataStream &in, FontSpec &f)
{
    return in >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

QDataStream &operator<<(QDataStream &out, const PageSpec &p)
{
    out << enumOut(p.paper) << p.width << p.height << p.landscape << p.marginLeft << p.marginTop
        << p.marginRight << p.marginBottom << qint32(p.copies) << qint32(p.columns) << p.columnSpacing;
    return out;
}

QDataStream &operator>>(QDataStream &in, PageSpec &p)
{
    // The count is the last enumerator plus one; an enumerator added after it needs this bound
    // moved.
    enumIn(in, p.paper, int(Paper::Continuous) + 1);
    // Read through qint32, the width operator<< wrote, whatever the type of the fields.
    qint32 copies = 1, columns = 1;
    in >> p.width >> p.height >> p.landscape >> p.marginLeft >> p.marginTop >> p.marginRight
        >> p.marginBottom >> copies >> columns >> p.columnSpacing;
    p.copies = copies;
    p.columns = columns;
    return in;
}

QDataStream &operator<<(QDataStream &out, const DrawItem &it)
{
    out << enumOut(it.kind) << it.rect << it.text << it.font << enumOut(it.align) << enumOut(it.valign)
        << it.wrap << it.lineWidth << it.fill << it.imagePath << it.imageData;
    return out;
}

QDataStream &operator>>(QDataStream &in, DrawItem &it)
{
    enumIn(in, it.kind, int(DrawItem::Image) + 1);
    in >> it.rect >> it.text >> it.font;
    enumIn(in, it.align, int(HAlign::Right) + 1);
    enumIn(in, it.valign, int(VAlign::Bottom) + 1);
    in >> it.wrap >> it.lineWidth >> it.fill >> it.imagePath >> it.imageData;
    return in;
}

bool saveDocument(const DisplayList &list, const QString &file, int first, int last, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves an earlier document as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = fileFailure(f, true).text();
        return false;
    }
    QDataStream out(&f);
    out.setVersion(kStreamVersion);
    const QList<int> pages = pagesInRange(list.pageCount(), first, last);
    // The count is that of the chosen pages, since loadDocument reads exactly that many.
    out << kMagic << kVersion << list.name << list.page << qint32(pages.size());
    for (int p : pages) {
        const DisplayPage &page = list.pages.at(p - 1);
        // Images named by a path are embedded, so the document travels on its own.
        out << qint32(page.items.size());
        // A copy, because embedding the image must not alter the caller's list.
        for (DrawItem it : page.items) {
            if (it.kind == DrawItem::Image && it.imageData.isEmpty() && !it.imagePath.isEmpty()) {
                QFile img(it.imagePath);
                // An image that cannot be read keeps just its path, and the save goes on.
                if (img.open(QIODevice::ReadOnly))
                    it.imageData = img.readAll();
            }
            out << it;
        }
    }
    if (out.status() != QDataStream::Ok || !f.commit()) {
        if (error)
            *error = fileFailure(f, true).text();
        return false;
    }
    return true;
}

bool loadDocument(const QString &file, DisplayList *list, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(fileFailure(f, false).text());
    QDataStream in(&f);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version == 0 || version > kVersion)
        return fail(QStringLiteral("not a report document"));
    // Filled apart from *list, which stays untouched on failure.
    DisplayList doc;
    qint32 pages = 0;
    in >> doc.name >> doc.page >> pages;
    // Counts are checked against what is left of the file, so a damaged one
    // cannot make us reserve without bound.
    const qint64 size = f.size();
    if (pages < 0 || pages > size)
        return fail(QStringLiteral("damaged report document"));
    // The status is tested on each round so that a truncated file stops at the failed read instead
    // of running to the stated count.
    for (qint32 p = 0; p < pages && in.status() == QDataStream::Ok; ++p) {
        qint32 n = 0;
        in >> n;
        if (n < 0 || n > size)
            return fail(QStringLiteral("damaged report document"));
        DisplayPage page;
        for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            DrawItem it;
            in >> it;
            page.items << it;
        }
        doc.pages << page;
    }
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("damaged report document"));
    *list = std::move(doc);
    return true;
}

// Image path and bytes both count, so an item that named its image by path differs from its saved
// copy once that has the bytes embedded.
bool sameDrawItem(const DrawItem &a, const DrawItem &b)
{
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.font.family == b.font.family
        && a.font.size == b.font.size && a.font.bold == b.font.bold && a.font.italic == b.font.italic
        && a.font.underline == b.font.underline && a.align == b.align && a.valign == b.valign
        && a.wrap == b.wrap && a.lineWidth == b.lineWidth && a.fill == b.fill && a.imagePath == b.imagePath
        && a.imageData == b.imageData;
}

bool sameDisplayList(const DisplayList &a, const DisplayList &b)
{
    const PageSpec &p = a.page, &q = b.page;
    if (p.paper != q.paper || p.width != q.width || p.height != q.height || p.landscape != q.landscape
        || p.marginLeft != q.marginLeft || p.marginTop != q.marginTop || p.marginRight != q.marginRight
        || p.marginBottom != q.marginBottom || p.copies != q.copies || p.columns != q.columns
        || p.columnSpacing != q.columnSpacing || a.pageCount() != b.pageCount())
        return false;
    for (int i = 0; i < a.pageCount(); ++i) {
        const auto &x = a.pages.at(i).items, &y = b.pages.at(i).items;
        if (x.size() != y.size())
            return false;
        for (int k = 0; k < x.size(); ++k)
            if (!sameDrawItem(x.at(k), y.at(k)))
                return false;
    }
    return true;
}

} // namespace qevra::output
