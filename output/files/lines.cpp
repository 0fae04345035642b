/*
 * Cuts a device's bytes into lines without holding the whole input. next() looks for a line feed
 * in the read-ahead buffer and calls fill() until one turns up or the input ends. A line lying
 * whole in the buffer comes out as a view into it; one that crosses a read is gathered in m_held.
 */
#include "output/files/lines.h"

#include <QIODevice>

#include <algorithm>

namespace qevra::files {

namespace {
constexpr qsizetype kBlock = 64 * 1024;
}

LineReader::LineReader(QIODevice *device, qsizetype maxBytes) : m_in(device), m_max(std::max<qsizetype>(1, maxBytes)) {}

// A failed read ends the input as a plain end does, so bytes already held still come out as a last
// line before next() returns false.
bool LineReader::fill()
{
    if (m_end)
        return false;
    m_buf.remove(0, m_at);
    m_at = 0;
    const qsizetype before = m_buf.size();
    m_buf.resize(before + kBlock);
    const qint64 n = m_in->read(m_buf.data() + before, kBlock);
    m_buf.resize(before + std::max<qint64>(n, 0));
    if (n < 0)
        m_failed = true;
    if (n <= 0)
        m_end = true;
    return n > 0;
}

bool LineReader::next()
{
    m_line = {};
    m_cut = false;
    if (!m_held.isEmpty())
        m_held.truncate(0);   // its room kept for the next long line
    bool held = false;
    // Of the bytes from m_at to `end`, those the line can keep.
    auto keep = [&](qsizetype end) {
        const qsizetype take = std::min(end - m_at, m_max - m_held.size());
        if (take > 0)
            m_held.append(m_buf.constData() + m_at, take);
        m_cut = m_cut || end - m_at > take;
        m_at = end;
        held = true;
    };
    for (;;) {
        const qsizetype nl = m_buf.indexOf('\n', m_at);
        if (nl >= 0 && !held) {   // the whole line read: no copy
            const qsizetype length = nl + 1 - m_at;
            // The line feed counts towards the limit: with m_max 4, "abcd\n" has length 5 and
            // comes out as "abcd", marked cut.
            m_cut = length > m_max;
            m_line = QByteArrayView(m_buf.constData() + m_at, std::min(length, m_max));
            m_at = nl + 1;
            break;
        }
        if (nl >= 0) {
            keep(nl + 1);
            m_line = m_held;
            break;
        }
        if (m_at < m_buf.size())
            keep(m_buf.size());
        if (!fill()) {
            if (!held)
                return false;
            m_line = m_held;
            break;
        }
    }
    ++m_number;
    return true;
}

Reason unreadable(const QString &path)
{
    return {QStringLiteral("檔案無法讀取:%1").arg(path), QStringLiteral("The file cannot be read: %1").arg(path)};
}

QByteArrayView LineReader::chopped(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace qevra::files
