/*
 * Keeps one moment per client key, when its bucket is full again, instead of a counter and a
 * timer. Check only reads it and Count moves it forward, so a caller asks Check first and calls
 * Count for a registration that is to be charged.
 */
#include "server/RegistrationLimit.h"

#include "server/http/ClientKey.h"
#include "server/ServerException.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr const char* kRegistrationFailed = "103";

}  // namespace

TRegistrationLimit::TRegistrationLimit(int burst, std::chrono::seconds refillEvery, std::size_t capacity)
    : burst_(std::max(burst, 1)), refillEvery_(refillEvery), buckets_(capacity)
{
}

void TRegistrationLimit::Check(std::string_view address, TimePoint now) const
{
    const TBucket* bucket = buckets_.Find(http::ClientKey(address));
    if (bucket == nullptr)
        return;
    // The registrations taken and not yet refilled, with the one asked for.
    const TimePoint::duration taken = std::max(bucket->FullAt, now) - now + refillEvery_;
    // With a burst of 3 and a refill of 1 s, three counts put FullAt 3 s ahead: 3 + 1 > 3 refuses,
    // and a second later 2 + 1 passes.
    if (taken > refillEvery_ * burst_)
        throw EServerException(kRegistrationFailed, "Слишком много регистраций с этого адреса. Повторите попытку позже.");
}

void TRegistrationLimit::Count(std::string_view address, TimePoint now)
{
    TBucket& bucket = buckets_.Touch(http::ClientKey(address));
    bucket.FullAt = std::max(bucket.FullAt, now) + refillEvery_;
}

}  // namespace zelmora
