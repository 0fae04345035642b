#pragma once
// Zip archives of office files (.xlsx, .odt): read through libzip, written
// with stored entries.
//
// An archive from outside is untrusted: it is refused whole when it is larger
// than the limits allow, when an entry inflates beyond its limit or beyond
// what it declares, when all entries together inflate beyond the total, when
// entries overlap (their compressed data add up to more than the archive
// holds, the form of a zip bomb that inflates one stream many times), or when
// an entry is encrypted or compressed other than stored or deflated.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qevra::output::zip {

struct Entry {
    QString name;
    QByteArray data;      // uncompressed
};

struct Limits {
    qint64 archiveBytes = 64ll << 20;   // the archive itself
    qint64 entryBytes = 64ll << 20;     // one entry, inflated
    qint64 totalBytes = 256ll << 20;    // every entry, inflated
    int entries = 10000;
};

// Every file entry of the archive in directory order; false with `error`
// set when the archive is damaged, uses what we do not read or passes a limit.
bool readArchive(const QByteArray &archive, QList<Entry> *entries, QString *error = nullptr,
                 const Limits &limits = {});
bool readArchiveFile(const QString &path, QList<Entry> *entries, QString *error = nullptr,
                     const Limits &limits = {});
// The entry's data, or a null QByteArray when it is not there.
QByteArray entryData(const QList<Entry> &entries, const QString &name);

// An archive of stored entries, in the order given.
QByteArray writeArchive(const QList<Entry> &entries);

} // namespace qevra::output::zip
