#include "server/SessionTokens.h"

#include "platform/XmlDocument.h"
#include "server/http/SessionId.h"

namespace zelmora {

namespace {

// Every byte is looked at whatever the others are, so the time taken tells nothing of how much
// of a guessed token was right.
bool SameToken(std::string_view a, std::string_view b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::string TSessionTokens::For(const std::string& sessionId)
{
    const std::lock_guard lock(mutex_);
    std::string& token = tokens_[sessionId];
    if (token.empty())
        token = http::NewSessionId();
    return token;
}

std::string TSessionTokens::Of(const std::string& sessionId) const
{
    const std::lock_guard lock(mutex_);
    const auto found = tokens_.find(sessionId);
    return found == tokens_.end() ? std::string() : found->second;
}

bool TSessionTokens::Matches(const std::string& sessionId, std::string_view token) const
{
    const std::lock_guard lock(mutex_);
    const auto found = tokens_.find(sessionId);
    return found != tokens_.end() && SameToken(found->second, token);
}

bool TSessionTokens::MatchesAny(const std::vector<std::string>& sessionIds, std::string_view token) const
{
    for (const std::string& id : sessionIds) {
        if (Matches(id, token))
            return true;
    }
    return false;
}

void TSessionTokens::Forget(const std::string& sessionId)
{
    const std::lock_guard lock(mutex_);
    tokens_.erase(sessionId);
}

std::size_t TSessionTokens::Count() const
{
    const std::lock_guard lock(mutex_);
    return tokens_.size();
}

void TSessionTokens::AddToPage(xmlDoc* page, std::string_view token)
{
    if (!token.empty())
        xml::SetAttribute(xmlDocGetRootElement(page), kFieldName, token);
}

}  // namespace zelmora
