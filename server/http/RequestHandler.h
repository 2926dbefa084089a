#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace zelmora::http {

class HttpRequest;
class RequestContext;

// The command layer's side of the HTTP front. Unless the handler serves in parallel, the server
// calls every member below, except RequestLock and ServesInParallel, with RequestLock held, so
// requests, ticks and session endings are served one at a time and the command layer's state needs
// no lock of its own. The lock belongs to the handler side, which may take it itself (at shutdown,
// say).
class RequestHandler {
public:
    virtual ~RequestHandler() = default;

    virtual std::recursive_mutex& RequestLock() = 0;

    // True: the server never takes RequestLock, and calls every member from many threads at once;
    // the handler guards its own state.
    virtual bool ServesInParallel() const { return false; }

    // Answers one GET, POST or HEAD request (for HEAD the body is dropped on sending, its length
    // kept). The response starts as status 200 with no headers and an empty body. An exception
    // that leaves the handler becomes a bare "500 Internal Server Error". Work that needs none of
    // the guarded state (rendering a page document already built) may be left to the response's
    // completion, which runs after the lock is released (HttpResponse::CompleteAfterUnlock).
    virtual void HandleRequest(RequestContext& context) = 0;

    // True when the handler answers the request from what it holds in memory, waiting on nothing
    // (no file, no database, no lock that a waiting request may hold): the server then serves it
    // on its connection's own thread, or, for a request it prepares slowly, on the thread that
    // prepared it, right after. Any other request is served on threads shared by all, where it may
    // wait without holding up the connections of anybody else. Counts only for a handler that
    // serves in parallel. False by default.
    virtual bool AnswersAtOnce(const HttpRequest& request) const
    {
        (void)request;
        return false;
    }

    // Slow work of a request that touches nothing the lock guards (checking a password hash), done
    // before the lock is taken, so that other requests go on meanwhile.
    // HandleRequest finds what it returns in RequestContext::Prepared(). A failure here is
    // swallowed: HandleRequest then does the work itself. Nothing by default.
    virtual std::shared_ptr<const void> Prepare(const HttpRequest& request)
    {
        (void)request;
        return nullptr;
    }
    // True when Prepare does slow work for this request: the server then runs it on threads of its
    // own, so that a wave of logins does not hold up the pages of those already in. When those
    // cannot do it in time, Prepare is not called, and HandleRequest finds the refusal in
    // RequestContext::PreparationRefused.
    virtual bool PreparesSlowly(const HttpRequest& request) const
    {
        (void)request;
        return false;
    }

    // The body of the answer to a request refused before it was read whole (too large): a page
    // the examinee understands. Empty: the refusal's bare text. Must not need the lock.
    virtual std::string RefusalPage(int status)
    {
        (void)status;
        return {};
    }

    // Called once a second. An exception is swallowed and the next tick comes all the same.
    virtual void Tick() = 0;

    // The session has expired or was dropped to make room: whatever the command layer remembers
    // for it may go. The browser may present its id again, which then names a new session.
    virtual void SessionEnded(const std::string& sessionId) = 0;
};

}  // namespace zelmora::http
