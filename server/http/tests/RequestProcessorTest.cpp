/*
 * Exercises RequestProcessor in-process, with a stub handler whose behaviour each test sets
 * through callbacks. The tests follow a request through its stages: preparing without the
 * handler's lock, answering under it, completing after its release. Around that they check when a
 * session is stored, renewed, expired or dropped, and when its cookie is sent. Time comes from a
 * fixed clock that tests advance by hand, so expiry needs no waiting.
 */
#include "server/http/RequestProcessor.h"

#include "server/http/SessionId.h"
#include "server/http/tests/StubHandler.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

namespace zelmora::http {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Takes the 32 characters after the first "=". With no cookie, find() gives npos, and npos + 1
// wraps to 0, so the result is an empty string and not an exception.
std::string CookieId(const HttpResponse& response)
{
    const std::string cookie = response.HeaderValue("Set-Cookie").value_or("");
    return cookie.substr(cookie.find('=') + 1, 32);
}

HttpRequest WithSession(const std::string& id)
{
    return HttpRequest::FromWire("GET", "/", {{"Cookie", "ZelmoraSession=" + id}}, {});
}

// Whether another thread could take the handler's lock just now.
bool LockIsFree(std::recursive_mutex& lock)
{
    // The lock is recursive, so try_lock on the thread that already holds it would succeed; only a
    // second thread can tell whether it is held. get() waits for that thread before returning.
    return std::async(std::launch::async, [&] {
        const bool got = lock.try_lock();
        if (got)
            lock.unlock();
        return got;
    }).get();
}

// The processor is built last because it is given the handler. Sessions live 600 seconds, and 100
// is the most that are stored at once.
class RequestProcessorTest : public ::testing::Test {
protected:
    zelmora::testing::ScopedFixedClock clock_{{2024, 5, 6, 10, 0, 0}};
    testing::StubHandler handler_;
    RequestProcessor processor_{handler_, 600s, 100};
};

// Makes one live session first, then runs each combination of cookie sent, site and handler
// action, looking at both the cookie in the answer and the number of stored sessions.
TEST_F(RequestProcessorTest, TheCookieGoesOnlyWithALiveSessionOfTheBrowserOrOneTheHandlerKept)
{
    std::string seen;
    handler_.answer = [&](RequestContext& context) {
        context.KeepSession();
        seen = context.SessionId();
    };
    const HttpResponse first = processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    // Max-Age repeats the 600 seconds given to the processor in the fixture.
    EXPECT_THAT(first.HeaderValue("Set-Cookie").value_or(""),
                MatchesRegex("ZelmoraSession=[0-9a-f]{32}; Path=/; Max-Age=600; HttpOnly; SameSite=Lax"));
    const std::string live = CookieId(first);
    EXPECT_EQ(seen, live);

    using Answer = std::function<void(RequestContext&)>;
    // Keeping, renewing and binding each cause a new session to be stored; doing nothing, failing
    // and unbinding do not.
    const Answer nothing = [](RequestContext&) {};
    const Answer keep = [](RequestContext& context) { context.KeepSession(); };
    const Answer renew = [](RequestContext& context) { context.RenewSessionId(); };
    const Answer bind = [](RequestContext& context) { context.SetSessionBound(true); };
    const Answer unbind = [](RequestContext& context) { context.SetSessionBound(false); };
    const Answer fail = [](RequestContext&) { throw std::runtime_error("broken"); };
    // What the answer's cookie should be: absent, the id that was sent, or an id other than the
    // one sent.
    enum Cookie { kNone, kSame, kNew };
    struct Case {
        const char* name;
        std::string session;  // the cookie sent, if any
        FieldList site;
        Answer answer;
        Cookie cookie;
    };
    const FieldList otherSite = {{"Sec-Fetch-Site", "cross-site"}};
    // The order matters: the last row renews the live session, after which its old id names
    // nothing, so rows that need it must come before.
    const Case cases[] = {
        {"no cookie, nothing kept", "", {}, nothing, kNone},
        {"no cookie, the handler fails", "", {}, fail, kNone},
        {"no cookie, made anonymous", "", {}, unbind, kNone},
        {"no cookie, kept", "", {}, keep, kNew},
        {"no cookie, renewed", "", {}, renew, kNew},
        {"no cookie, bound", "", {}, bind, kNew},
        {"an unknown cookie", NewSessionId(), {}, nothing, kNone},
        {"a live cookie", live, {}, nothing, kSame},
        {"a live cookie, the handler fails", live, {}, fail, kSame},
        {"a live cookie from another site", live, otherSite, nothing, kNone},
        {"no cookie from another site", "", otherSite, nothing, kNone},
        {"a live cookie, renewed", live, {}, renew, kNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldList headers = c.site;
        if (!c.session.empty())
            headers.emplace_back("Cookie", "ZelmoraSession=" + c.session);
        const std::size_t before = processor_.SessionCount();
        handler_.answer = c.answer;
        const HttpResponse response = processor_.Process(HttpRequest::FromWire("GET", "/", headers, {}));
        const std::optional<std::string> cookie = response.HeaderValue("Set-Cookie");
        switch (c.cookie) {
        case kNone:
            // The message is evaluated only when the check fails, that is, when there is a cookie
            // to dereference.
            EXPECT_FALSE(cookie) << *cookie;
            EXPECT_EQ(processor_.SessionCount(), before) << "a session nobody kept is not stored";
            break;
        case kSame:
            EXPECT_EQ(CookieId(response), c.session);
            break;
        case kNew:
            EXPECT_TRUE(cookie);
            EXPECT_NE(CookieId(response), c.session);
            // A session renewed from a live cookie is the same one under another id, so the count
            // grows by 1 only when no cookie was sent.
            EXPECT_EQ(processor_.SessionCount(), before + (c.session.empty() ? 1 : 0));
            break;
        }
    }
    // Renewing an id must not be reported to the handler as the end of a session.
    EXPECT_TRUE(handler_.ended.empty());
}

TEST_F(RequestProcessorTest, TheHandlerRunsUnderItsLock)
{
    bool lockedMeanwhile = false;
    // Probed from inside the handler, since the lock is held only while it runs.
    handler_.answer = [&](RequestContext&) { lockedMeanwhile = !LockIsFree(handler_.lock); };
    processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    EXPECT_TRUE(lockedMeanwhile);
}

// Slow work can be done while other requests use the handler. If it throws, the request still
// reaches the handler, with a null Prepared().
TEST_F(RequestProcessorTest, PreparingRunsBeforeTheLockAndItsResultReachesTheHandler)
{
    struct Case {
        const char* name;
        bool fails;
        const char* handed;  // what the handler finds, "" for nothing
    };
    const Case cases[] = {{"prepared", false, "checked"}, {"failing", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool lockFreeMeanwhile = false;
        handler_.prepare = [&](const HttpRequest& request) {
            lockFreeMeanwhile = LockIsFree(handler_.lock);
            if (c.fails)
                throw std::runtime_error("cannot prepare");
            // The path decides the result, so "checked" also proves that preparing was given the
            // real request.
            return std::make_shared<const std::string>(request.Path() == "/autch" ? "checked" : "?");
        };
        // Tells a handler that never ran apart from one that found nothing prepared, which gives
        // an empty string.
        std::string handed = "not called";
        handler_.answer = [&](RequestContext& context) {
            const auto prepared = std::static_pointer_cast<const std::string>(context.Prepared());
            handed = prepared ? *prepared : "";
        };
        processor_.Process(HttpRequest::FromWire("POST", "/autch", {}, {}));
        EXPECT_TRUE(lockFreeMeanwhile);
        EXPECT_EQ(handed, c.handed) << "a failure leaves the work to the handler";
    }
}

// The completion gets the response as the handler left it: the status 404 set under the lock shows
// up in the body written after it.
TEST_F(RequestProcessorTest, TheCompletionRunsAfterTheLockWithTheHandlersAnswer)
{
    bool lockFreeMeanwhile = false;
    std::string idSeen;
    handler_.answer = [&](RequestContext& context) {
        idSeen = context.RenewSessionId();
        context.Response().SetStatus(404);
        context.Response().CompleteAfterUnlock([&](HttpResponse& response) {
            lockFreeMeanwhile = LockIsFree(handler_.lock);
            response.SetBody("page of status " + std::to_string(response.Status()));
        });
    };
    const HttpResponse response = processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    EXPECT_TRUE(lockFreeMeanwhile);
    EXPECT_EQ(response.Body(), "page of status 404");
    // With nothing to await, Process runs the completion itself and leaves none behind for the
    // caller.
    EXPECT_FALSE(response.HasCompletion());
    // The cookie is that of the session as the handler left it.
    EXPECT_EQ(CookieId(response), idSeen);
}

// The two halves differ in when the failure comes: after the handler has finished, or in the
// handler once it has already registered a completion.
TEST_F(RequestProcessorTest, AFailingCompletionGivesABare500AndAFailingHandlersCompletionNeverRuns)
{
    handler_.answer = [](RequestContext& context) {
        context.KeepSession();
        context.Response().CompleteAfterUnlock([](HttpResponse&) { throw std::runtime_error("no style"); });
    };
    const HttpResponse failed = processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    EXPECT_EQ(failed.Status(), 500);
    EXPECT_EQ(failed.Body(), testing::kServerFailure);
    // The session was kept before the completion failed, so the browser still needs its id.
    EXPECT_TRUE(failed.HeaderValue("Set-Cookie"));

    bool ran = false;
    handler_.answer = [&](RequestContext& context) {
        context.Response().CompleteAfterUnlock([&](HttpResponse&) { ran = true; });
        // Not derived from std::exception, so catching that type alone would let it escape
        // Process.
        throw 42;
    };
    EXPECT_EQ(processor_.Process(HttpRequest::FromWire("GET", "/", {}, {})).Status(), 500);
    EXPECT_FALSE(ran);
}

// With an await set, Process returns the response unfinished, cookie already in place, and the
// caller finishes it through Complete. Failures there must give the same bare 500 as inside
// Process.
TEST_F(RequestProcessorTest, AnAnswerThatAwaitsIsCompletedLaterAndKeepsItsSessionCookie)
{
    const struct {
        const char* name;
        HttpResponse::Completion completion;
        int status;
        const char* body;
    } cases[] = {
        {"rendered", [](HttpResponse& response) { response.SetBody("page"); }, 200, "page"},
        {"failing", [](HttpResponse&) { throw std::runtime_error("no style"); }, 500, testing::kServerFailure},
        {"setting a cookie of its own",
         [](HttpResponse& response) {
             // The completion overwrites the session cookie on purpose; the last check of the loop
             // expects the original to be back.
             response.SetHeader("Set-Cookie", "ZelmoraSession=forged");
             response.SetBody("page");
         },
         200, "page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool lockFreeMeanwhile = false;
        handler_.answer = [&](RequestContext& context) {
            context.KeepSession();
            context.Response().AwaitBeforeComplete([] { return true; }, 1s);
            context.Response().CompleteAfterUnlock([&](HttpResponse& response) {
                lockFreeMeanwhile = LockIsFree(handler_.lock);
                c.completion(response);
            });
        };
        HttpResponse response = processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
        EXPECT_TRUE(response.HasAwait());
        EXPECT_TRUE(response.HasCompletion());
        const std::optional<std::string> cookie = response.HeaderValue("Set-Cookie");
        // Without this, two absent cookies would compare equal at the end and the check would
        // prove nothing.
        ASSERT_TRUE(cookie);

        // Called directly, without waiting for the condition; that is left to whoever holds the
        // response.
        RequestProcessor::Complete(response);
        EXPECT_TRUE(lockFreeMeanwhile);
        EXPECT_EQ(response.Status(), c.status);
        EXPECT_EQ(response.Body(), c.body);
        EXPECT_EQ(response.HeaderValue("Set-Cookie"), cookie);
    }
}

// Follows one session through three requests: created, renewed and bound, then looked up by its
// new id and by its old one.
TEST_F(RequestProcessorTest, ARenewedIdReplacesTheOldOneInTheCookie)
{
    handler_.answer = [](RequestContext& context) { context.KeepSession(); };
    const std::string old = CookieId(processor_.Process(HttpRequest::FromWire("GET", "/", {}, {})));
    handler_.answer = [](RequestContext& context) {
        context.RenewSessionId();
        context.SetSessionBound(true);
    };
    const std::string renewed = CookieId(processor_.Process(WithSession(old)));
    EXPECT_NE(renewed, old);

    std::string seen;
    bool started = true;
    // Does not keep the session, so presenting the old id below stores nothing.
    handler_.answer = [&](RequestContext& context) {
        seen = context.SessionId();
        started = context.SessionStarted();
    };
    processor_.Process(WithSession(renewed));
    EXPECT_EQ(seen, renewed);
    EXPECT_FALSE(started);
    // The old id names no session any more: the browser that presents it starts afresh, unstored.
    processor_.Process(WithSession(old));
    EXPECT_NE(seen, renewed);
    EXPECT_TRUE(started);
}

// The half-written body must be replaced, yet the session kept before the failure still gets its
// cookie.
TEST_F(RequestProcessorTest, AFailingHandlerGivesABare500)
{
    handler_.answer = [](RequestContext& context) {
        context.KeepSession();
        context.Response().SetBody("half a page");
        throw 42;
    };
    const HttpResponse response = processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    EXPECT_EQ(response.Status(), 500);
    EXPECT_EQ(response.Body(), testing::kServerFailure);
    EXPECT_TRUE(response.HeaderValue("Set-Cookie"));
}

// The sessions start 300 seconds apart. After the next 301 the early one is 601 seconds old and
// past its 600, while the late one is only 301 and survives the request that reports the early
// one.
TEST_F(RequestProcessorTest, EndedSessionsAreReportedByRequestsAndTicks)
{
    handler_.answer = [](RequestContext& context) { context.KeepSession(); };
    const std::string early = CookieId(processor_.Process(HttpRequest::FromWire("GET", "/", {}, {})));
    Clock::Instance().Advance(300s);
    const std::string late = CookieId(processor_.Process(HttpRequest::FromWire("GET", "/", {}, {})));
    Clock::Instance().Advance(301s);

    // A request that presents an expired session learns of it at once; the browser's id then
    // names a new session, stored only once kept.
    handler_.answer = [](RequestContext& context) { EXPECT_TRUE(context.SessionStarted()); };
    EXPECT_EQ(CookieId(processor_.Process(WithSession(early))), "");
    EXPECT_THAT(handler_.ended, ElementsAre(early));

    // The tick sweeps the rest.
    Clock::Instance().Advance(300s);
    // Another 300 seconds make the late session 601 old, so this tick ends it; the early one is
    // not reported again.
    processor_.Tick();
    EXPECT_THAT(handler_.ended, ElementsAre(early, late));
    EXPECT_EQ(handler_.ticks, 1);
}

// With room for a single session, keeping the second pushes out the first, though no time has
// passed and it has not expired.
TEST_F(RequestProcessorTest, ASessionDroppedToMakeRoomForAKeptOneIsReported)
{
    RequestProcessor full(handler_, 600s, 1);
    handler_.answer = [](RequestContext& context) { context.KeepSession(); };
    const std::string first = CookieId(full.Process(HttpRequest::FromWire("GET", "/", {}, {})));
    const std::string second = CookieId(full.Process(HttpRequest::FromWire("GET", "/", {}, {})));
    EXPECT_NE(second, first);
    EXPECT_THAT(handler_.ended, ElementsAre(first));
    EXPECT_EQ(full.SessionCount(), 1u);
}

// Two sessions expire so that a failure while reporting the first would show if it kept the second
// from being reported.
TEST_F(RequestProcessorTest, FailuresInATickStayThere)
{
    handler_.answer = [](RequestContext& context) { context.KeepSession(); };
    for (int i = 0; i < 2; ++i)
        processor_.Process(HttpRequest::FromWire("GET", "/", {}, {}));
    handler_.tickFails = true;
    handler_.endingFails = true;
    // One second past the lifetime of 600, so both sessions are due in the same tick.
    Clock::Instance().Advance(601s);
    EXPECT_NO_THROW(processor_.Tick());
    EXPECT_EQ(handler_.ended.size(), 2u);
    // The handler's own tick still came, although reporting the ended sessions was set to fail.
    EXPECT_EQ(handler_.ticks, 1);
    // A failed tick must not keep later ones from reaching the handler.
    EXPECT_NO_THROW(processor_.Tick());
    EXPECT_EQ(handler_.ticks, 2);
}

}  // namespace
}  // namespace zelmora::http
