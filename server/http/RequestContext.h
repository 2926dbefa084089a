#pragma once

#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"

#include <string>

namespace zelmora::http {

class SessionStore;

// One request being answered: what came in, the response being built, and the HTTP session it
// belongs to. Lives only for the handler call, under the request lock.
class RequestContext {
public:
    RequestContext(const HttpRequest& request, HttpResponse& response, SessionStore& sessions, std::string sessionId);

    const HttpRequest& Request() const { return request_; }
    HttpResponse& Response() { return response_; }

    // The request's session: the one its cookie named, or the one started for it.
    const std::string& SessionId() const { return sessionId_; }

    // Gives the session a new id, against session fixation (logging in, registering): the old id
    // stops working at once and the response's cookie carries the new one, which is returned.
    const std::string& RenewSessionId();

    // A session with a user bound to it is the last to be dropped when the session store is full.
    void SetSessionBound(bool bound);

private:
    const HttpRequest& request_;
    HttpResponse& response_;
    SessionStore& sessions_;
    std::string sessionId_;
};

}  // namespace zelmora::http
