#pragma once
// The installation's default store: what a fresh installation (no sysinit.ovl
// at the first start) starts with, chosen so that the system works: dates in
// Taiwan-era years, no login, the phrase pick on, 30 days a month and 8 hours
// a day, every numbering serial with the prefix "0", employee numbers of 5
// digits, the optional modules off, and every setting read as a number
// holding one that can be used.
namespace qevra {
class RunEnv;
}

namespace qevra::admin {

// Fills the flag strings of `env` with the defaults (the descriptor rows'
// defaults over "0" at positions 1 to 400) and writes the store.
void fillDefaultStore(RunEnv &env);
void writeDefaultStore(RunEnv &env);

} // namespace qevra::admin
