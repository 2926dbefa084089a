#pragma once

#include <string>

namespace zelmora {

class Random;

// `count` decimal digits, each drawn from `random` (the programs' one engine unless given).
std::string RandomDigits(int count);
std::string RandomDigits(int count, Random& random);

}  // namespace zelmora
