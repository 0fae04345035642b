#ifdef _WIN32
#include "runtime/process.h"

#include <windows.h>
#include <psapi.h>

namespace qevra::process {

qint64 residentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
}

namespace {
bool g_forbidden = false;
}

bool forbidDumps()
{
    // no error-report dumps of this process
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    g_forbidden = true;
    return true;
}

bool dumpsForbidden() { return g_forbidden; }

} // namespace qevra::process
#endif
