/*
 * Answers the process questions on Linux, macOS and other POSIX systems. Limits and the dump
 * setting are kept by the kernel, so no state is held here: dumpsForbidden() asks the system for
 * what forbidDumps() set. The functions that set several things go on after a refusal and report
 * false at the end.
 */
#ifndef _WIN32
#include "runtime/process.h"

#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#ifdef __APPLE__
#include <mach/mach.h>
#endif

namespace qevra::process {
namespace {

// One limit, soft and hard; false when the system refused it.
bool setLimit(int resource, rlim_t soft, rlim_t hard)
{
    // With the hard limit lowered too, an unprivileged process cannot raise the limit again.
    const rlimit limit{soft, hard};
    return setrlimit(resource, &limit) == 0;
}

// No core file when the process dies.
bool noCoreFile() { return setLimit(RLIMIT_CORE, 0, 0); }

} // namespace

qint64 residentBytes()
{
#if defined(__linux__)
    // statm: total and resident pages
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long long total = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &total, &resident);
    std::fclose(f);
    if (n != 2)
        return -1;
    // statm counts pages, not bytes: 2500 pages of 4096 bytes give 10240000.
    return qint64(resident) * qint64(sysconf(_SC_PAGESIZE));
#elif defined(__APPLE__)
    mach_task_basic_info info;
    mach_msg_type_number_t count = MACH_TASK_BASIC_INFO_COUNT;
    if (task_info(mach_task_self(), MACH_TASK_BASIC_INFO, reinterpret_cast<task_info_t>(&info), &count) != KERN_SUCCESS)
        return -1;
    return qint64(info.resident_size);
#else
    return -1;
#endif
}

bool forbidDumps()
{
    bool ok = noCoreFile();
#ifdef __linux__
    // The call stands left of && so that it is made even when the core limit was refused.
    ok = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
}

bool dumpsForbidden()
{
    rlimit now{};
    if (getrlimit(RLIMIT_CORE, &now) != 0 || now.rlim_cur != 0)
        return false;
#ifdef __linux__
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    return true;
#endif
}

// The __has_feature test is nested because a preprocessor that lacks it could not parse the call.
bool memoryLimitApplies()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

bool limitThisProcess(qint64 memoryBytes, int cpuSeconds)
{
    bool ok = noCoreFile();
    // The soft limit ends the process with SIGXCPU, the hard one a second later with SIGKILL.
    ok = setLimit(RLIMIT_CPU, rlim_t(cpuSeconds), rlim_t(cpuSeconds + 1)) && ok;
    if (memoryLimitApplies())
        ok = setLimit(RLIMIT_AS, rlim_t(memoryBytes), rlim_t(memoryBytes)) && ok;
    return ok;
}

QByteArray fileIdentity(const QString &path)
{
    // stat() follows symbolic links, so a link has the identity of its target. Device 2049 and
    // inode 77 give "2049:77".
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

} // namespace qevra::process
#endif
