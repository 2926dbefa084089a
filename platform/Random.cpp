#include "platform/Random.h"

namespace zelmora {

Random& Random::Instance()
{
    static Random instance;
    return instance;
}

Random::Random()
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    engine_.seed(seed);
}

std::uint32_t Random::Below(std::uint32_t bound)
{
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
}

void Random::Seed(std::uint64_t seed)
{
    std::lock_guard lock(mutex_);
    engine_.seed(seed);
}

}  // namespace zelmora
