#pragma once

#include "platform/Clock.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::http {

class SessionStore;

// One request being answered: what came in, the response being built, and the HTTP session it
// belongs to. Lives only for the handler call, under the request lock.
class RequestContext {
public:
    // `started`: the browser presented no live session and `sessionId` is a new one, not yet stored.
    RequestContext(const HttpRequest& request, HttpResponse& response, SessionStore& sessions, std::string sessionId,
                   bool started, TimePoint now);

    const HttpRequest& Request() const { return request_; }
    HttpResponse& Response() { return response_; }

    // The request's session: the one its cookie named, or the one started for it.
    const std::string& SessionId() const { return sessionId_; }

    // Gives the session a new id, against session fixation (logging in, registering): the old id
    // stops working at once and the response's cookie carries the new one, which is returned.
    // The session is kept.
    const std::string& RenewSessionId();

    // A session with a user bound to it is the last to be dropped when the session store is full.
    // Binding keeps the session.
    void SetSessionBound(bool bound);

    // The handler remembers something for the session: a session started by this request is
    // stored and its cookie sent. Otherwise such a session is forgotten with the answer, so that
    // requests without a cookie (a stray image, a crawler) cost nothing and replace no cookie.
    void KeepSession();

    // The handler hands out something bound to the session's id (a page's token) without storing
    // the session: the answer carries the session's cookie, so that the browser presents the id
    // again, and the server keeps nothing until the session comes to matter.
    void HandOutSession() { handedOut_ = true; }

    // Ends another session at once, one that the handler has no more use for (the session a
    // user's line left for this one). The handler is not told of it as of a session that ended
    // by itself; the request's own session is not dropped.
    void DropSession(const std::string& id);

    // What the handler's Prepare made of this request before the lock was taken; null when nothing.
    const std::shared_ptr<const void>& Prepared() const { return prepared_; }
    void SetPrepared(std::shared_ptr<const void> prepared) { prepared_ = std::move(prepared); }
    // Set when the request's slow preparation was refused, the server being too busy to do it in
    // time: the handler answers so at once, without doing the work itself, and tells the browser
    // to try again after this long.
    const std::optional<std::chrono::seconds>& PreparationRefused() const { return refused_; }
    void SetPreparationRefused(std::chrono::seconds retryAfter) { refused_ = retryAfter; }

    // For the server, once the handler is done.
    bool SessionStarted() const { return started_; }
    bool SessionKept() const { return kept_; }
    bool SessionHandedOut() const { return handedOut_; }
    // Sessions that were dropped to make room for this one.
    const std::vector<std::string>& EndedSessions() const { return ended_; }

private:
    const HttpRequest& request_;
    HttpResponse& response_;
    SessionStore& sessions_;
    std::string sessionId_;
    bool started_;
    TimePoint now_;
    bool kept_ = false;
    bool handedOut_ = false;
    std::vector<std::string> ended_;
    std::shared_ptr<const void> prepared_;
    std::optional<std::chrono::seconds> refused_;
};

}  // namespace zelmora::http
