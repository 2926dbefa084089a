#pragma once

#include "platform/Clock.h"

#include <libxml/tree.h>

#include <chrono>
#include <string>
#include <string_view>

namespace zelmora {

// The secret that the server's pages carry into every link and form that runs a command. Another
// site's page can make the browser send the session's cookie, but cannot read the server's pages,
// so it cannot know the token: a command without the right one changes nothing.
//
// A token is sealed with the server's key, not stored: it names when its page was made, the
// browser session it was made for and whether a user was logged in over it, so it holds for as
// long as its age bound, across restarts of the server (the key is kept in a file), and a flood of
// other browsers' pages cannot push it out.
// Thread-safe: nothing changes after construction.
class TSessionTokens {
public:
    // The name of the request field, and of the page document's root attribute, that carry it.
    static constexpr const char* kFieldName = "token";

    // What a request's token says of its page.
    enum class TPage {
        // Made by this server for the request's session, within the age bound.
        Current,
        // Made by this server, but for another session or too long ago: a page left open while
        // the session ended, the server was started again, or the browser logged in elsewhere.
        Old,
        // None, or not made with this server's key.
        Foreign,
    };

    TSessionTokens(std::string key, std::chrono::seconds maxAge);

    // The token of a page made now for the session, with a user logged in over it or not.
    std::string For(std::string_view sessionId, bool signedIn, TimePoint now) const;
    // Compared in constant time, so that the time taken tells nothing of how much of a guess was right.
    TPage Check(std::string_view sessionId, std::string_view token, TimePoint now) const;
    // Whether the page of a token that is not Foreign was made for a user logged in.
    static bool SignedIn(std::string_view token);

    // Puts the token into a page document (attribute `token` of its root) for the style sheet; an
    // empty token leaves the page as it is.
    static void AddToPage(xmlDoc* page, std::string_view token);

private:
    // Hex digits of the time a page was made and whether a user was logged in, of the seal that
    // this server made the page, and of the seal of the page's session.
    static constexpr std::size_t kTimeDigits = 9;
    static constexpr std::size_t kServerSealDigits = 16;
    static constexpr std::size_t kSessionSealDigits = 32;

    std::string ServerSeal(std::string_view time) const;
    std::string SessionSeal(std::string_view time, std::string_view sessionId) const;

    std::string key_;
    std::chrono::seconds maxAge_;
};

}  // namespace zelmora
