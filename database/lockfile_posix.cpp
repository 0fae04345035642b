// Byte-range locks with fcntl. Open-file-description locks where the system
// has them: they belong to the descriptor, so each station of a process has
// its own and closing another descriptor of the file drops nothing. Plain
// record locks elsewhere belong to the process; there one descriptor per
// lock file per process is shared, and stations of one process do not
// exclude each other (they are one workstation to the others).
#ifndef _WIN32
#include "database/locks.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qevra::db {

namespace {

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
constexpr bool kPerDescriptor = true;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
constexpr bool kPerDescriptor = false;
#endif

struct SharedFd {
    int fd = -1;
    int users = 0;
};
QMutex g_fdMutex;
QHash<QString, SharedFd> g_fds; // only without open-file-description locks

class PosixLockFile : public LockFile {
public:
    PosixLockFile(int fd, QString key) : m_fd(fd), m_key(std::move(key)) {}
    ~PosixLockFile() override
    {
        if (kPerDescriptor) {
            ::close(m_fd);
            return;
        }
        QMutexLocker lock(&g_fdMutex);
        auto it = g_fds.find(m_key);
        if (it != g_fds.end() && --it->users == 0) {
            ::close(it->fd);
            g_fds.erase(it);
        }
    }
    bool tryLock(quint64 offset, bool exclusive) override
    {
        struct flock fl = byte(exclusive ? F_WRLCK : F_RDLCK, offset);
        return ::fcntl(m_fd, kSetLock, &fl) == 0;
    }
    void unlock(quint64 offset) override
    {
        struct flock fl = byte(F_UNLCK, offset);
        ::fcntl(m_fd, kSetLock, &fl);
    }
    bool heldElsewhere(quint64 offset) override
    {
        struct flock fl = byte(F_WRLCK, offset);
        return ::fcntl(m_fd, kGetLock, &fl) == 0 && fl.l_type != F_UNLCK;
    }
    bool write(quint64 offset, const QByteArray &bytes) override
    {
        return ::pwrite(m_fd, bytes.constData(), size_t(bytes.size()), off_t(offset)) == bytes.size();
    }
    QByteArray read(quint64 offset, int size) override
    {
        QByteArray out(size, '\0');
        const ssize_t n = ::pread(m_fd, out.data(), size_t(size), off_t(offset));
        out.truncate(n > 0 ? int(n) : 0);
        return out;
    }

private:
    // A lock of `type` on the one byte at `offset`.
    static struct flock byte(short type, quint64 offset)
    {
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(offset);
        fl.l_len = 1;
        return fl;
    }
    int m_fd;
    QString m_key;
};

} // namespace

std::unique_ptr<LockFile> LockFile::open(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (!kPerDescriptor) {
        QMutexLocker lock(&g_fdMutex);
        auto it = g_fds.find(key);
        if (it != g_fds.end()) {
            ++it->users;
            return std::make_unique<PosixLockFile>(it->fd, key);
        }
    }
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("cannot open the lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (!kPerDescriptor) {
        QMutexLocker lock(&g_fdMutex);
        g_fds.insert(key, SharedFd{fd, 1});
    }
    return std::make_unique<PosixLockFile>(fd, key);
}

} // namespace qevra::db
#endif
