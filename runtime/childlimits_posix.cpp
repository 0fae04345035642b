#ifndef _WIN32
#include "runtime/childlimits.h"

#include <sys/resource.h>

namespace qevra::childlimits {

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
    bool ok = true;
    const rlimit core{0, 0};
    ok = setrlimit(RLIMIT_CORE, &core) == 0 && ok;
    // The soft limit ends the process with SIGXCPU, the hard one a second later with SIGKILL.
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds + 1)};
    ok = setrlimit(RLIMIT_CPU, &cpu) == 0 && ok;
    if (memoryLimitApplies()) {
        const rlimit memory{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        ok = setrlimit(RLIMIT_AS, &memory) == 0 && ok;
    }
    return ok;
}

} // namespace qevra::childlimits
#endif
