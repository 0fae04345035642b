#pragma once
// The few facts about the running process that Qt does not give, behind one
// small interface (process_posix.cpp, process_win.cpp).
#include <QByteArray>
#include <QString>

namespace qevra::process {

// Bytes of the process held in memory now; -1 when the system does not say.
qint64 residentBytes();

// Keeps the process out of core dumps and out of other processes' debuggers
// (of the same user); false when the system refused.
bool forbidDumps();
// Whether the process is kept out of core dumps (forbidDumps() took effect).
bool dumpsForbidden();

// For a process of ours that reads an untrusted file on the program's behalf
// (the .xls reader): what it may take of memory and processor time, and no
// core file when it dies. False when the system refused a limit.
bool limitThisProcess(qint64 memoryBytes, int cpuSeconds);
// Whether the memory limit can be kept by the system: not in a build under
// the address sanitizer, whose shadow memory takes address space of its own.
bool memoryLimitApplies();

// What tells the file at `path` from any other file of the machine (its
// device and inode, its volume and file index): a file put in its place by a
// rename gives another one. Empty when no file is there.
QByteArray fileIdentity(const QString &path);

} // namespace qevra::process
