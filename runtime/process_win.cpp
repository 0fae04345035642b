/*
 * Answers the process questions through the Win32 API. The memory and time limits belong to a job
 * object the process puts itself into, while the dump setting is remembered in a flag of this
 * process that forbidDumps() sets and dumpsForbidden() reads.
 */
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
    // The job counts user time in units of 100 nanoseconds: 5 seconds become 50000000.
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = LONGLONG(cpuSeconds) * 10000000;
    info.ProcessMemoryLimit = SIZE_T(memoryBytes);
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)
           && AssignProcessToJobObject(job, GetCurrentProcess());
}

QByteArray fileIdentity(const QString &path)
{
    // Access 0 asks only for the file's attributes, and the full sharing mode keeps this handle
    // from blocking others who read, write, rename or delete. Without FILE_FLAG_BACKUP_SEMANTICS a
    // folder could not be opened.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return {};
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967301.
    return QByteArray::number(quint64(info.dwVolumeSerialNumber)) + ':'
           + QByteArray::number((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

} // namespace qevra::process
#endif
