#pragma once

#include <string>

namespace zelmora::load {

// The time of one password check as the server makes it (the same call at the same cost),
// on this machine now: the median of `checks` made one after another on a thread of their own
// pinned to processor `cpu`, in milliseconds. What a server of n processors could check at most
// is n divided by it.
double MedianPasswordCheckMs(int cpu, int checks);

}  // namespace zelmora::load
