// Byte-range locks with LockFileEx: they belong to the handle, so each
// station has its own. A held shared lock is converted by releasing it and
// taking the exclusive one (taking it back when refused).
#ifdef _WIN32
#include "database/locks.h"
#include <QHash>
#include <windows.h>

namespace qevra::db {

namespace {

class WinLockFile : public LockFile {
public:
    explicit WinLockFile(HANDLE h) : m_handle(h) {}
    ~WinLockFile() override { CloseHandle(m_handle); }
    bool tryLock(quint64 offset, bool exclusive) override
    {
        const auto held = m_modes.constFind(offset);
        if (held != m_modes.constEnd()) {
            if (*held || !exclusive)
                return true;
            raw(offset, false, true);
            if (!raw(offset, true, false)) {
                raw(offset, false, false);
                return false;
            }
            m_modes.insert(offset, true);
            return true;
        }
        if (!raw(offset, exclusive, false))
            return false;
        m_modes.insert(offset, exclusive);
        return true;
    }
    void unlock(quint64 offset) override
    {
        if (m_modes.remove(offset))
            raw(offset, false, true);
    }
    bool heldElsewhere(quint64 offset) override
    {
        if (m_modes.contains(offset))
            return false;
        if (!raw(offset, true, false))
            return true;
        raw(offset, false, true);
        return false;
    }
    bool write(quint64 offset, const QByteArray &bytes) override
    {
        OVERLAPPED ov = at(offset);
        DWORD done = 0;
        return WriteFile(m_handle, bytes.constData(), DWORD(bytes.size()), &done, &ov) && done == DWORD(bytes.size());
    }
    QByteArray read(quint64 offset, int size) override
    {
        QByteArray out(size, '\0');
        OVERLAPPED ov = at(offset);
        DWORD done = 0;
        if (!ReadFile(m_handle, out.data(), DWORD(size), &done, &ov))
            done = 0;
        out.truncate(int(done));
        return out;
    }

private:
    static OVERLAPPED at(quint64 offset)
    {
        OVERLAPPED ov{};
        ov.Offset = DWORD(offset & 0xFFFFFFFFu);
        ov.OffsetHigh = DWORD(offset >> 32);
        return ov;
    }
    bool raw(quint64 offset, bool exclusive, bool release)
    {
        OVERLAPPED ov = at(offset);
        if (release)
            return UnlockFileEx(m_handle, 0, 1, 0, &ov) != 0;
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        return LockFileEx(m_handle, flags, 0, 1, 0, &ov) != 0;
    }
    HANDLE m_handle;
    QHash<quint64, bool> m_modes;
};

} // namespace

std::unique_ptr<LockFile> LockFile::open(const QString &path, QString *error)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = QStringLiteral("cannot open the lock file %1").arg(path);
        return nullptr;
    }
    return std::make_unique<WinLockFile>(h);
}

} // namespace qevra::db
#endif
