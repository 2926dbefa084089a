/*
 * Turns the raw parts of a received request into decoded text and lists of name and value pairs.
 * FromWire does the whole conversion once: it cuts the target into path and query, then gathers
 * the query's fields, a form body's fields and the cookies. The lookups by name then search the
 * stored lists and leave them unchanged.
 */
#include "server/http/HttpRequest.h"

#include "platform/Utf8Text.h"


namespace zelmora::http {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameHeaderName(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The path and query of a target; an absolute target loses its scheme and authority.
std::string_view OriginForm(std::string_view target)
{
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(target, scheme)) {
            const std::size_t slash = target.find('/', scheme.size());
            return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
        }
    }
    return target;
}

// "a=1; b=2" as sent in a Cookie header; quoted values lose their quotes.
void AppendCookies(std::string_view header, FieldList& cookies)
{
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view piece = TrimBlanks(header.substr(0, end));
        // Cut off before the skip below, so that each pass shortens the header and the loop ends
        // even on empty pieces such as "a=1;;b=2".
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        // Only the first "=" divides name from value: "a=b=c" is the cookie "a" with the value
        // "b=c".
        const std::size_t equals = piece.find('=');
        if (piece.empty() || equals == std::string_view::npos)
            continue;
        std::string_view value = TrimBlanks(piece.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        cookies.emplace_back(std::string(TrimBlanks(piece.substr(0, equals))), std::string(value));
    }
}

bool IsFormBody(const FieldList& headers)
{
    for (const auto& [name, value] : headers) {
        if (SameHeaderName(name, "Content-Type"))
            return StartsWithNoCase(TrimBlanks(value), "application/x-www-form-urlencoded");
    }
    return false;
}

}  // namespace

HttpRequest HttpRequest::FromWire(std::string method, std::string_view target, FieldList headers, std::string body)
{
    HttpRequest request;
    request.method_ = std::move(method);
    // The fragment goes first, so that a "?" behind the "#" cannot start a query; without a "#",
    // find gives npos and substr keeps the whole target.
    target = OriginForm(target.substr(0, target.find('#')));
    const std::size_t question = target.find('?');
    request.rawPath_ = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        request.query_ = std::string(target.substr(question + 1));
    // Decoded only after the split at "?", so that an encoded "%3F" stays part of the path.
    request.path_ = SafeText(PercentDecode(request.rawPath_, false));
    // The query's fields go in before the form's, so FieldValue finds the query's value when both
    // carry the same name.
    AppendFormFields(request.query_, request.fields_);
    if (IsFormBody(headers))
        AppendFormFields(body, request.fields_);
    for (const auto& [name, value] : headers) {
        if (SameHeaderName(name, "Cookie"))
            AppendCookies(value, request.cookies_);
    }
    // Moved only now, since the steps above still read both.
    request.headers_ = std::move(headers);
    request.body_ = std::move(body);
    return request;
}

std::optional<std::string> HttpRequest::FieldValue(std::string_view name) const
{
    for (const auto& [fieldName, value] : fields_) {
        if (SameTextNoCase(fieldName, name))
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> HttpRequest::HeaderValue(std::string_view name) const
{
    return HeaderValueIn(headers_, name);
}

std::vector<std::string> HttpRequest::CookieValues(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& [cookieName, value] : cookies_) {
        if (cookieName == name)
            values.push_back(value);
    }
    return values;
}

}  // namespace zelmora::http
