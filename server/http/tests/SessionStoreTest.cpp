#include "server/http/SessionStore.h"

#include "platform/Errors.h"
#include "server/http/SessionId.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const TimePoint kStart{std::chrono::hours(24 * 365 * 50)};

// A session started and stored, as for a request whose handler kept it.
std::string Start(SessionStore& store, TimePoint at = kStart)
{
    const auto resolution = store.Resolve({}, at);
    EXPECT_TRUE(resolution.started);
    EXPECT_THAT(store.Admit(resolution.id, at), IsEmpty());
    return resolution.id;
}

TEST(SessionStoreTest, NewIdsAreRandomHexAndWellFormedOnly)
{
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = NewSessionId();
        ASSERT_TRUE(IsWellFormedSessionId(id)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
    for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789ABCDEF",
                            "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
        EXPECT_FALSE(IsWellFormedSessionId(bad)) << bad;
}

// An id the store does not know (a login page's browser, a server started again) is kept as the
// browser has it, unstored; one that is not well formed is replaced.
TEST(SessionStoreTest, ALiveSessionIsFoundAgainAndAnUnknownOneStartsUnstored)
{
    SessionStore store(60s, 10);
    const std::string id = Start(store);
    const std::string unknown = NewSessionId();
    const auto again = store.Resolve({"not-an-id", unknown, id}, kStart + 10s);
    EXPECT_FALSE(again.started);
    EXPECT_EQ(again.id, id);
    const auto forged = store.Resolve({"not-an-id", unknown}, kStart + 10s);
    EXPECT_TRUE(forged.started);
    EXPECT_EQ(forged.id, unknown);
    const auto malformed = store.Resolve({"0123456789ABCDEF0123456789ABCDEF"}, kStart + 10s);
    EXPECT_TRUE(malformed.started);
    EXPECT_TRUE(IsWellFormedSessionId(malformed.id)) << malformed.id;
    EXPECT_EQ(store.Count(), 1u) << "a started session is stored only when admitted";
    store.Admit(forged.id, kStart + 10s);
    EXPECT_EQ(store.Resolve({forged.id}, kStart + 20s).id, forged.id);
    EXPECT_EQ(store.Count(), 2u);
}

TEST(SessionStoreTest, RequestsWithoutACookieTakeNoRoomUntilAdmitted)
{
    SessionStore store(60s, 2);
    const std::string first = Start(store);
    const std::string second = Start(store, kStart + 1s);
    std::set<std::string> started;
    for (int i = 0; i < 100; ++i) {
        const auto resolution = store.Resolve({}, kStart + 2s);
        EXPECT_THAT(resolution.ended, IsEmpty());
        started.insert(resolution.id);
    }
    EXPECT_EQ(started.size(), 100u);
    EXPECT_FALSE(started.contains(first) || started.contains(second));
    EXPECT_TRUE(store.Contains(first) && store.Contains(second));

    // Admitting makes room as a full store does; admitting twice changes nothing.
    const std::string kept = *started.begin();
    EXPECT_THAT(store.Admit(kept, kStart + 3s), ElementsAre(first));
    EXPECT_THAT(store.Admit(kept, kStart + 3s), IsEmpty());
    EXPECT_EQ(store.Count(), 2u);
}

TEST(SessionStoreTest, IdleSessionsExpireAfterTheTimeout)
{
    SessionStore store(60s, 10);
    const std::string early = Start(store, kStart);
    const std::string late = Start(store, kStart + 30s);

    // Idle for exactly the timeout still counts as alive, and using it starts its idle time anew.
    EXPECT_EQ(store.Resolve({early}, kStart + 60s).id, early);
    EXPECT_THAT(store.DropExpired(kStart + 91s), ElementsAre(late));
    EXPECT_THAT(store.DropExpired(kStart + 120s), IsEmpty());

    // Presenting an expired session ends it and starts a new one.
    const auto expired = store.Resolve({early}, kStart + 121s);
    EXPECT_TRUE(expired.started);
    EXPECT_THAT(expired.ended, ElementsAre(early));
    EXPECT_EQ(store.Count(), 0u);
}

TEST(SessionStoreTest, NoTimeoutMeansNoExpiry)
{
    SessionStore store(0s, 10);
    const std::string id = Start(store);
    EXPECT_THAT(store.DropExpired(kStart + 1000h), IsEmpty());
    EXPECT_EQ(store.Resolve({id}, kStart + 1000h).id, id);
}

TEST(SessionStoreTest, AFullStoreDropsTheLeastRecentlyUsedAnonymousSessionsFirst)
{
    SessionStore store(0s, 3);
    const std::string bound = Start(store, kStart);
    store.SetBound(bound, true);
    const std::string first = Start(store, kStart + 1s);
    const std::string second = Start(store, kStart + 2s);
    store.Resolve({first}, kStart + 3s);  // now `second` is the least recently used anonymous one

    auto next = store.Resolve({}, kStart + 4s);
    EXPECT_THAT(store.Admit(next.id, kStart + 4s), ElementsAre(second));
    next = store.Resolve({}, kStart + 5s);
    EXPECT_THAT(store.Admit(next.id, kStart + 5s), ElementsAre(first));
    EXPECT_TRUE(store.Contains(bound));
    EXPECT_EQ(store.Count(), 3u);

    // With only bound sessions left, the least recently used of them goes.
    SessionStore full(0s, 2);
    const std::string a = Start(full, kStart);
    const std::string b = Start(full, kStart + 1s);
    full.SetBound(a, true);
    full.SetBound(b, true);
    full.Resolve({a}, kStart + 2s);
    EXPECT_THAT(full.Admit(full.Resolve({}, kStart + 3s).id, kStart + 3s), ElementsAre(b));
}

TEST(SessionStoreTest, ARemovedSessionIsGoneAndMakesRoom)
{
    SessionStore store(0s, 2);
    const std::string bound = Start(store);
    store.SetBound(bound, true);
    const std::string other = Start(store, kStart + 1s);
    store.SetBound(other, true);
    store.Remove(bound);
    store.Remove(NewSessionId());
    EXPECT_FALSE(store.Contains(bound));
    EXPECT_TRUE(store.Resolve({bound}, kStart + 2s).started);
    EXPECT_THAT(store.Admit(store.Resolve({}, kStart + 3s).id, kStart + 3s), IsEmpty());
    EXPECT_TRUE(store.Contains(other));
}

TEST(SessionStoreTest, RenewingGivesANewIdAndForgetsTheOld)
{
    SessionStore store(60s, 2);
    const std::string old = Start(store);
    store.SetBound(old, true);
    const std::string renewed = store.Renew(old);
    EXPECT_NE(renewed, old);
    EXPECT_FALSE(store.Contains(old));
    EXPECT_EQ(store.Resolve({renewed}, kStart + 1s).id, renewed);
    EXPECT_TRUE(store.Resolve({old}, kStart + 1s).started);

    // It stays bound: the new anonymous session is the one that makes room.
    const std::string second = Start(store, kStart + 2s);
    EXPECT_THAT(store.Admit(store.Resolve({}, kStart + 3s).id, kStart + 3s), ElementsAre(second));
    EXPECT_TRUE(store.Contains(renewed));

    EXPECT_THROW(store.Renew(old), Error);
}

}  // namespace
}  // namespace zelmora::http
