#pragma once
// The bounds of a site script's run beside its time limit. The engine checks
// the clock only between statements, so a single call of a built-in on a huge
// text or list (a sort, a replace, JSON.stringify, a fill) would run on long
// past the limit and could take the program's memory: the built-ins a script
// sees refuse such inputs with a RangeError, and the watchdog stops a run
// whose memory grows past its limit.
#include <QtGlobal>

namespace qevra::script {

struct ScriptLimits {
    // Longest text a built-in works on, in characters.
    static constexpr qint64 kText = qint64(1) << 20;
    // Longest text a built-in makes (repeat, pad, replace, join, JSON).
    static constexpr qint64 kResult = qint64(1) << 22;
    // Most elements of a list a built-in works on or makes.
    static constexpr qint64 kItems = qint64(1) << 18;
    // Largest binary buffer.
    static constexpr qint64 kBytes = qint64(1) << 22;
    // What a run leaves in the named values, in characters: each name it
    // sets or creates and its last value (a text's length, 8 for any other).
    static constexpr qint64 kHandBack = qint64(1) << 20;
    // Memory a run may add to the process, by default.
    static constexpr qint64 kDefaultMemory = qint64(256) << 20;
};

// Script text run on each fresh engine before anything else: a function of
// (global object, limits) that puts the bounded built-ins in place.
const char *limitsGlue();

} // namespace qevra::script
