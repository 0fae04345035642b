#pragma once
// A small zip archive reader and writer, enough for the office files we
// write and adjust (.xlsx, .odt): entries stored or deflated are read,
// entries are written stored. No encryption, no zip64, no multi-disk.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qevra::output::zip {

struct Entry {
    QString name;
    QByteArray data;      // uncompressed
};

// Every file entry of the archive in directory order; false with `error`
// set when the archive is damaged or uses what we do not read.
bool readArchive(const QByteArray &archive, QList<Entry> *entries, QString *error = nullptr);
bool readArchiveFile(const QString &path, QList<Entry> *entries, QString *error = nullptr);
// The entry's data, or a null QByteArray when it is not there.
QByteArray entryData(const QList<Entry> &entries, const QString &name);

// An archive of stored entries, in the order given.
QByteArray writeArchive(const QList<Entry> &entries);

// Raw deflate (RFC 1951) stream to its bytes; false when damaged.
bool inflate(const QByteArray &deflated, QByteArray *out, qsizetype expectedSize = -1);
quint32 crc32(const QByteArray &data);

} // namespace qevra::output::zip
