#pragma once

#include <cstdint>
#include <memory>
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
    // An engine of its own whose draws `seed` sets, as Seed does. Between draws it may be put to
    // rest (Rest), which keeps only the seed and how far the draws have gone.
    explicit Random(std::uint64_t seed);

    // A value drawn uniformly from 0 .. bound-1; bound must be above 0.
    std::uint32_t Below(std::uint32_t bound);
    void Seed(std::uint64_t seed);

    // Lets go of a seeded engine's state (some 2.5 KiB) until the next draw, which makes it again
    // from the seed and goes on exactly where the draws stood. An engine seeded from the system's
    // entropy keeps its state.
    void Rest();

private:
    std::mt19937_64& Engine();

    std::mutex mutex_;
    std::unique_ptr<std::mt19937_64> engine_;
    // Set for an engine that can be made again: its seed and the numbers it has given since.
    bool seeded_ = false;
    std::uint64_t seed_ = 0;
    std::uint64_t drawn_ = 0;
};

}  // namespace zelmora
