#pragma once
// Limits a process of ours that reads an untrusted file on the program's
// behalf (the .xls reader): what it may take of memory and processor time,
// and no core file when it dies. The few system calls live behind this.
#include <QtGlobal>

namespace qevra::childlimits {

// Applies to the calling process. False when the system refused a limit.
bool limitThisProcess(qint64 memoryBytes, int cpuSeconds);

// Whether the memory limit can be kept by the system: not in a build under
// the address sanitizer, whose shadow memory takes address space of its own.
bool memoryLimitApplies();

} // namespace qevra::childlimits
