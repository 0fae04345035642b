#pragma once
// The few facts about the running process that Qt does not give, behind one
// small interface (process_posix.cpp, process_win.cpp).
#include <QtGlobal>

namespace qevra::process {

// Bytes of the process held in memory now; -1 when the system does not say.
qint64 residentBytes();

// Keeps the process out of core dumps and out of other processes' debuggers
// (of the same user); false when the system refused.
bool forbidDumps();
// Whether the process is kept out of core dumps (forbidDumps() took effect).
bool dumpsForbidden();

} // namespace qevra::process
