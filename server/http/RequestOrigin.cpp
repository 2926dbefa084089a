#include "server/http/RequestOrigin.h"

#include <algorithm>
#include <string_view>

namespace zelmora::http {

namespace {

bool SameAsciiText(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// The host[:port] of an absolute URL; empty for anything else ("null", a bare path). A URL with
// credentials is never sent by a browser as an origin, and is not trusted to name one.
std::string_view Authority(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    return url.find('@') == std::string_view::npos ? url : std::string_view();
}

}  // namespace

bool ComesFromOtherSite(const HttpRequest& request)
{
    if (const auto site = request.HeaderValue("Sec-Fetch-Site"))
        return !SameAsciiText(*site, "same-origin") && !SameAsciiText(*site, "none");
    const std::string host = request.HeaderValue("Host").value_or("");
    for (const std::string_view name : {"Origin", "Referer"}) {
        if (const auto source = request.HeaderValue(name)) {
            const std::string_view authority = Authority(*source);
            return authority.empty() || !SameAsciiText(authority, host);
        }
    }
    return false;
}

}  // namespace zelmora::http
