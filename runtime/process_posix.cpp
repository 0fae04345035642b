#ifndef _WIN32
#include "runtime/process.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#ifdef __APPLE__
#include <mach/mach.h>
#endif

namespace qevra::process {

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
    rlimit none{0, 0};
    bool ok = setrlimit(RLIMIT_CORE, &none) == 0;
#ifdef __linux__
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

} // namespace qevra::process
#endif
