#pragma once
// Marks between the parts of a benchmark for an instruction count: under
// callgrind each mark writes the instructions since the mark before into a
// dump of its own, named by `part`; anywhere else it costs a few instructions.
// scripts/bench-instructions sums the dumps by part.
//
//   bench::mark("setup");        // what came before: not counted in a part
//   ours();
//   bench::mark("ours-load");
#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QEVRA_BENCH_CALLGRIND 1
#endif
#endif

namespace qevra::bench {

inline void mark(const char *part)
{
#ifdef QEVRA_BENCH_CALLGRIND
    if (RUNNING_ON_VALGRIND)
        CALLGRIND_DUMP_STATS_AT(part);
#else
    (void)part;
#endif
}

} // namespace qevra::bench
