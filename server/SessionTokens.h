#pragma once

#include <libxml/tree.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmora {

// The secret of each browser session that its pages carry into every link and form that runs a
// command. Another site's page can make the browser send the session's cookie, but cannot read the
// server's pages, so it cannot know the token: a command without the right one changes nothing.
//
// A token lives as long as its session: the command layer forgets it when the session ends, is
// dropped or gets a new id. Thread-safe.
class TSessionTokens {
public:
    // The name of the request field, and of the page document's root attribute, that carry it.
    static constexpr const char* kFieldName = "token";

    // The session's token, made now when it has none (128 bits from the kernel's cryptographic source).
    std::string For(const std::string& sessionId);
    // The session's token, or empty when it has none.
    std::string Of(const std::string& sessionId) const;
    // True when `token` is the token of the session; compared in constant time.
    bool Matches(const std::string& sessionId, std::string_view token) const;
    // True when `token` is the token of one of the sessions (the ids a request's cookies present).
    bool MatchesAny(const std::vector<std::string>& sessionIds, std::string_view token) const;
    void Forget(const std::string& sessionId);

    std::size_t Count() const;

    // Puts the token into a page document (attribute `token` of its root) for the style sheet; an
    // empty token leaves the page as it is.
    static void AddToPage(xmlDoc* page, std::string_view token);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> tokens_;
};

}  // namespace zelmora
