#pragma once

#include "platform/Clock.h"
#include "server/RecentTable.h"

#include <chrono>
#include <cstddef>
#include <string_view>

namespace zelmora {

// Bounds self-registrations per client address, so that a script cannot fill the database: each
// address has a bucket of registrations that refills at a steady pace. A hall of 2,000 examinees
// registering at once behind one router fits in the bucket. The table keeps the most recent
// addresses only.
//
// Not thread-safe: the server uses it under its registration lock.
class TRegistrationLimit {
public:
    static constexpr int kBurst = 2000;
    static constexpr std::chrono::seconds kRefillEvery{1};
    static constexpr std::size_t kCapacity = 100'000;

    explicit TRegistrationLimit(int burst = kBurst, std::chrono::seconds refillEvery = kRefillEvery,
                                std::size_t capacity = kCapacity);

    // Raises EServerException "103" when the address has no registration left.
    void Check(std::string_view address, TimePoint now) const;
    // Takes one registration from the address's bucket.
    void Count(std::string_view address, TimePoint now);

private:
    // When the bucket will be full again; a bucket is full from the start.
    struct TBucket {
        TimePoint FullAt;
    };

    int burst_;
    std::chrono::seconds refillEvery_;
    TRecentTable<TBucket> buckets_;
};

}  // namespace zelmora
