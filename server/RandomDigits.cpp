/*
 * Builds the text digit by digit, so leading zeros stay; a count of zero or less gives an empty
 * string.
 */
#include "server/RandomDigits.h"

#include "platform/Random.h"

namespace zelmora {

std::string RandomDigits(int count) { return RandomDigits(count, Random::Instance()); }

std::string RandomDigits(int count, Random& random)
{
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random.Below(10));
    return digits;
}

}  // namespace zelmora
