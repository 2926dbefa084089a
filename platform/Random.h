#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace zelmora {

// The programs' one source of random draws (answer orders, pools, file names): seeded once from
// the system's entropy, so examinees who start together still draw differently. Tests reseed it
// to make draws exact. Not for secrets: session ids come from a cryptographic source.
// A thread whose draws must not shift the others' (a background worker naming files) keeps an
// engine of its own, made with the public constructor.
class Random {
public:
    static Random& Instance();
    // An engine of its own, seeded from the system's entropy.
    Random();
    // An engine of its own whose draws `seed` sets, as Seed does.
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // A value drawn uniformly from 0 .. bound-1; bound must be above 0.
    std::uint32_t Below(std::uint32_t bound);
    void Seed(std::uint64_t seed);

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace zelmora
