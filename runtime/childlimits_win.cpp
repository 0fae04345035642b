#ifdef _WIN32
#include "runtime/childlimits.h"

#include <windows.h>

namespace qevra::childlimits {

bool memoryLimitApplies() { return true; }

// A job object of its own holds the process to its memory and time; closing
// the handle would not lift them, so it is left open for the process's life.
bool limitThisProcess(qint64 memoryBytes, int cpuSeconds)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME
                                            | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(cpuSeconds) * 10000000;
    info.ProcessMemoryLimit = SIZE_T(memoryBytes);
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)
           && AssignProcessToJobObject(job, GetCurrentProcess());
}

} // namespace qevra::childlimits
#endif
