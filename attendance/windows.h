#pragma once
// The attendance windows by name: the converters, the shift table, the
// rest-day calendar, the note windows and the counter rebuild.
namespace qevra::attendance {
void registerWindows();
}
