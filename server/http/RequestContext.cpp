/*
 * Carries a handler's session calls to the session store. The session is admitted at most once per
 * request, and the id held here follows each renewal, so later calls use the new one.
 */
#include "server/http/RequestContext.h"

#include "server/http/SessionStore.h"

namespace zelmora::http {

RequestContext::RequestContext(const HttpRequest& request, HttpResponse& response, SessionStore& sessions,
                               std::string sessionId, bool started, TimePoint now)
    : request_(request),
      response_(response),
      sessions_(sessions),
      sessionId_(std::move(sessionId)),
      started_(started),
      now_(now)
{
}

const std::string& RequestContext::RenewSessionId()
{
    // Kept first, since a session started by this request is not stored yet.
    KeepSession();
    sessionId_ = sessions_.Renew(sessionId_);
    return sessionId_;
}

void RequestContext::SetSessionBound(bool bound)
{
    // Unbinding alone does not keep a session.
    if (bound)
        KeepSession();
    sessions_.SetBound(sessionId_, bound);
}

void RequestContext::DropSession(const std::string& id)
{
    if (id != sessionId_)
        sessions_.Remove(id);
}

void RequestContext::KeepSession()
{
    if (kept_)
        return;
    kept_ = true;
    for (std::string& id : sessions_.Admit(sessionId_, now_))
        ended_.push_back(std::move(id));
}

}  // namespace zelmora::http
