#include "server/http/RequestContext.h"

#include "server/http/SessionStore.h"

namespace zelmora::http {

RequestContext::RequestContext(const HttpRequest& request, HttpResponse& response, SessionStore& sessions,
                               std::string sessionId)
    : request_(request), response_(response), sessions_(sessions), sessionId_(std::move(sessionId))
{
}

const std::string& RequestContext::RenewSessionId()
{
    sessionId_ = sessions_.Renew(sessionId_);
    return sessionId_;
}

void RequestContext::SetSessionBound(bool bound) { sessions_.SetBound(sessionId_, bound); }

}  // namespace zelmora::http
