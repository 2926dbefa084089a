#include "server/http/RequestProcessor.h"

#include "platform/Clock.h"
#include "server/http/RequestContext.h"

namespace zelmora::http {

RequestProcessor::RequestProcessor(RequestHandler& handler, std::chrono::seconds sessionTimeout,
                                   std::size_t sessionCapacity)
    : handler_(handler), sessionTimeout_(sessionTimeout), sessions_(sessionTimeout, sessionCapacity)
{
}

HttpResponse RequestProcessor::Process(const HttpRequest& request)
{
    HttpResponse response;
    std::string sessionId;
    {
        std::lock_guard lock(handler_.RequestLock());
        try {
            SessionStore::Resolution session =
                sessions_.Resolve(request.CookieValues(kSessionCookie), Clock::Instance().Now());
            EndSessions(session.ended);
            RequestContext context(request, response, sessions_, std::move(session.id));
            try {
                handler_.HandleRequest(context);
            } catch (...) {
                response = HttpResponse::Plain(500, "Internal Server Error");
            }
            sessionId = context.SessionId();
        } catch (...) {
            return HttpResponse::Plain(500, "Internal Server Error");
        }
    }
    // Rendering runs here, on this thread, while other requests are served; an answer that awaits
    // outside work is completed by its connection once the work is done.
    if (!response.HasAwait())
        Complete(response);
    response.SetHeader("Set-Cookie", SessionCookie(sessionId));
    return response;
}

void RequestProcessor::Complete(HttpResponse& response)
{
    const std::optional<std::string> cookie = response.HeaderValue("Set-Cookie");
    try {
        response.Complete();
    } catch (...) {
        response = HttpResponse::Plain(500, "Internal Server Error");
    }
    if (cookie)
        response.SetHeader("Set-Cookie", *cookie);
}

void RequestProcessor::Tick()
{
    std::lock_guard lock(handler_.RequestLock());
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

std::size_t RequestProcessor::SessionCount()
{
    std::lock_guard lock(handler_.RequestLock());
    return sessions_.Count();
}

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
