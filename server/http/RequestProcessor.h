#pragma once

#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"
#include "server/http/RequestHandler.h"
#include "server/http/SessionStore.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::http {

// Serves one decoded request under the handler's lock (none for a handler that serves in
// parallel): finds or starts its HTTP session, lets the handler answer, then, with the lock
// released, runs the answer's completion (the rendering of its page), and puts the session cookie
// on the answer when the session is the browser's own and live, or the handler kept it or handed
// it out. Also the once-a-second work. Free of sockets, so the whole road of a request can be
// tested without a network.
class RequestProcessor {
public:
    static constexpr std::string_view kSessionCookie = "ZelmoraSession";

    RequestProcessor(RequestHandler& handler, std::chrono::seconds sessionTimeout, std::size_t sessionCapacity);

    // Never throws: a failure of the handler, of its completion or of the session store is a bare 500.
    // An answer that awaits outside work comes back with its completion still to run, through Complete.
    HttpResponse Process(const HttpRequest& request);
    // The same, with what Prepare made of the request already, or, with `refusedFor`, with its
    // preparation refused for want of time (RequestContext::PreparationRefused).
    HttpResponse Process(const HttpRequest& request, std::shared_ptr<const void> prepared,
                         std::optional<std::chrono::seconds> refusedFor = std::nullopt);
    // The handler's slow work for the request, done before the request is processed; never throws.
    std::shared_ptr<const void> Prepare(const HttpRequest& request);
    bool PreparesSlowly(const HttpRequest& request) const { return handler_.PreparesSlowly(request); }
    // Without parallel serving every request takes the handler's lock, which a waiting one may hold.
    bool AnswersAtOnce(const HttpRequest& request) const
    {
        return handler_.ServesInParallel() && handler_.AnswersAtOnce(request);
    }
    std::string RefusalPage(int status) { return handler_.RefusalPage(status); }

    // Runs the answer's completion; never throws: a failure is a bare 500. The session cookie that
    // Process put on the answer stays on it, whatever the completion does.
    static void Complete(HttpResponse& response);

    // Drops the expired sessions, telling the handler of each, then ticks the handler; each
    // failure is kept to itself so that one bad tick stops nothing.
    void Tick();

    std::size_t SessionCount();

private:
    void EndSessions(const std::vector<std::string>& ids);
    bool SendsCookie(const RequestContext& context);
    std::string SessionCookie(const std::string& id) const;

    RequestHandler& handler_;
    std::chrono::seconds sessionTimeout_;
    SessionStore sessions_;
};

}  // namespace zelmora::http
