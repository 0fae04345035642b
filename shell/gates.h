#pragma once
// The settings gates and the rights test shared by the menu bar, the home
// window's hotspots and the flow-chart launcher.
#include <QString>

namespace qevra {
class RunEnv;
}

namespace qevra::shell {

enum class Gate {
    None,
    JobTable,              // position 121 of flag string 2 must be "1"
    SerialHealthNumbers,   // position 83 of flag string 2 must be "0"
    SerialPayNumbers,      // position 363 of the main flag string must be "0"
};

bool gatePasses(const RunEnv &env, Gate gate);
// The information box a failed gate shows ("" for none).
QString gateMessage(Gate gate);

// "S 使用權限不足,不可使用此功能"
QString rightsMessage();
// The hotspots' rights test: with position 40 other than "0", a pair whose
// rights string was loaded and does not begin with "1" is refused; a pair
// without a string opens.
bool rightsRefused(const RunEnv &env, int pad, int row);

} // namespace qevra::shell
