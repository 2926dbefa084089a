#pragma once

#include <string>

namespace zelmora {

// `count` decimal digits, each drawn from the programs' one random engine.
std::string RandomDigits(int count);

}  // namespace zelmora
