/*
 * Draws uniform numbers from an engine that can be dropped and rebuilt. Below takes the lock, gets
 * the engine and counts the raw numbers used; Rest frees a seeded engine, and Engine restores it
 * from the seed and that count.
 */
#include "platform/Random.h"

namespace zelmora {

namespace {

// The engine as the distributions see it, counting the numbers they take from it.
class CountedEngine {
public:
    using result_type = std::mt19937_64::result_type;

    CountedEngine(std::mt19937_64& engine, std::uint64_t& drawn) : engine_(engine), drawn_(drawn) {}

    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()()
    {
        ++drawn_;
        return engine_();
    }

private:
    std::mt19937_64& engine_;
    std::uint64_t& drawn_;
};

}  // namespace

Random& Random::Instance()
{
    static Random instance;
    return instance;
}

Random::Random() : engine_(std::make_unique<std::mt19937_64>())
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    engine_->seed(seed);
}

Random::Random(std::uint64_t seed) : seeded_(true), seed_(seed) {}

std::uint32_t Random::Below(std::uint32_t bound)
{
    std::lock_guard lock(mutex_);
    CountedEngine engine(Engine(), drawn_);
    // One draw may take several raw numbers, so they are counted in the engine, not per call. A
    // bound of 0 would wrap to the full 32-bit range.
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine);
}

void Random::Seed(std::uint64_t seed)
{
    std::lock_guard lock(mutex_);
    seeded_ = true;
    seed_ = seed;
    drawn_ = 0;
    engine_.reset();
}

void Random::Rest()
{
    std::lock_guard lock(mutex_);
    // An entropy seed is not kept, so that engine could not be rebuilt.
    if (seeded_)
        engine_.reset();
}

// The caller must hold mutex_.
std::mt19937_64& Random::Engine()
{
    if (!engine_) {
        engine_ = std::make_unique<std::mt19937_64>(seed_);
        engine_->discard(drawn_);
    }
    return *engine_;
}

}  // namespace zelmora
