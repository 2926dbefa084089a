#include "server/http/RequestProcessor.h"

#include "platform/Clock.h"
#include "server/http/RequestContext.h"
#include "server/http/RequestOrigin.h"

namespace zelmora::http {

namespace {

// The handler's request lock, held unless the handler serves in parallel.
class HandlerLock {
public:
    explicit HandlerLock(RequestHandler& handler)
    {
        if (!handler.ServesInParallel())
            lock_ = std::unique_lock(handler.RequestLock());
    }

private:
    std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace

RequestProcessor::RequestProcessor(RequestHandler& handler, std::chrono::seconds sessionTimeout,
                                   std::size_t sessionCapacity)
    : handler_(handler), sessionTimeout_(sessionTimeout), sessions_(sessionTimeout, sessionCapacity)
{
}

std::shared_ptr<const void> RequestProcessor::Prepare(const HttpRequest& request)
{
    try {
        return handler_.Prepare(request);
    } catch (...) {
        // The handler does the work itself under the lock.
        return nullptr;
    }
}

HttpResponse RequestProcessor::Process(const HttpRequest& request) { return Process(request, Prepare(request)); }

HttpResponse RequestProcessor::Process(const HttpRequest& request, std::shared_ptr<const void> prepared,
                                       std::optional<std::chrono::seconds> refusedFor)
{
    HttpResponse response;
    // Empty when the answer leaves the browser's cookie as it is.
    std::string cookieSession;
    {
        const HandlerLock lock(handler_);
        try {
            const TimePoint now = Clock::Instance().Now();
            SessionStore::Resolution session = sessions_.Resolve(request.CookieValues(kSessionCookie), now);
            EndSessions(session.ended);
            RequestContext context(request, response, sessions_, std::move(session.id), session.started, now);
            context.SetPrepared(std::move(prepared));
            if (refusedFor)
                context.SetPreparationRefused(*refusedFor);
            try {
                handler_.HandleRequest(context);
            } catch (...) {
                response = HttpResponse::Plain(500);
            }
            EndSessions(context.EndedSessions());
            if (SendsCookie(context))
                cookieSession = context.SessionId();
        } catch (...) {
            return HttpResponse::Plain(500);
        }
    }
    // Rendering runs here, on this thread, while other requests are served; an answer that awaits
    // outside work is completed by its connection once the work is done.
    if (!response.HasAwait())
        Complete(response);
    if (!cookieSession.empty())
        response.SetHeader("Set-Cookie", SessionCookie(cookieSession));
    return response;
}

void RequestProcessor::Complete(HttpResponse& response)
{
    const std::optional<std::string> cookie = response.HeaderValue("Set-Cookie");
    try {
        response.Complete();
    } catch (...) {
        response = HttpResponse::Plain(500);
    }
    if (cookie)
        response.SetHeader("Set-Cookie", *cookie);
}

bool RequestProcessor::SendsCookie(const RequestContext& context)
{
    if (context.SessionKept() || context.SessionHandedOut())
        return true;
    // Refreshing the cookie of a live session is harmless, but not for another site's request:
    // nothing such a request does may touch the browser's session.
    return !context.SessionStarted() && sessions_.Contains(context.SessionId()) &&
           !ComesFromOtherSite(context.Request());
}

void RequestProcessor::Tick()
{
    const HandlerLock lock(handler_);
    try {
        EndSessions(sessions_.DropExpired(Clock::Instance().Now()));
    } catch (...) {
        // Only running out of memory gets here; the next tick tries again.
    }
    try {
        handler_.Tick();
    } catch (...) {
        // The handler's own failure: the timer goes on.
    }
}

std::size_t RequestProcessor::SessionCount() { return sessions_.Count(); }

void RequestProcessor::EndSessions(const std::vector<std::string>& ids)
{
    for (const std::string& id : ids) {
        try {
            handler_.SessionEnded(id);
        } catch (...) {
            // One session's cleanup failing must not keep the others' from running.
        }
    }
}

std::string RequestProcessor::SessionCookie(const std::string& id) const
{
    std::string cookie = std::string(kSessionCookie) + "=" + id + "; Path=/";
    if (sessionTimeout_.count() > 0)
        cookie += "; Max-Age=" + std::to_string(sessionTimeout_.count());
    return cookie + "; HttpOnly; SameSite=Lax";
}

}  // namespace zelmora::http
