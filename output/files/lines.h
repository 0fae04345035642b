#pragma once
// The lines of an outside file, one at a time, so that a reader never holds
// the file: each line with its line feed (none on a last line without one),
// at most `maxBytes` of it kept; the rest of a longer line is skipped and the
// line marked cut.
//
//   QFile f(path);
//   f.open(QIODevice::ReadOnly);
//   LineReader in(&f, 4096);
//   while (in.next())
//       use(in.number(), LineReader::chopped(in.line()), in.cut());
//   if (in.failed()) ...   // the device could not be read to its end
#include "output/files/problems.h"

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace qevra::files {

// A file that could not be read to its end: "檔案無法讀取:<path>".
Reason unreadable(const QString &path);

class LineReader {
public:
    LineReader(QIODevice *device, qsizetype maxBytes);

    bool next();
    // Valid until the next call.
    QByteArrayView line() const { return m_line; }
    int number() const { return m_number; }      // 1-based
    bool cut() const { return m_cut; }
    bool failed() const { return m_failed; }

    // A line without its LF or CR LF.
    static QByteArrayView chopped(QByteArrayView line);

private:
    bool fill();

    QIODevice *m_in;
    qsizetype m_max;
    QByteArray m_buf;          // read ahead, from m_at
    qsizetype m_at = 0;
    QByteArray m_held;         // a line that runs past what was read
    QByteArrayView m_line;
    int m_number = 0;
    bool m_cut = false, m_end = false, m_failed = false;
};

} // namespace qevra::files
