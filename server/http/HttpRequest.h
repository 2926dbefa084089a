#pragma once

#include "platform/Clock.h"
#include "server/http/UrlEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelmora::http {

// One request as the command layer sees it, free of any socket: the method, the path decoded and
// as sent, the query and form fields in the order sent, the header fields and the cookies.
class HttpRequest {
public:
    HttpRequest() = default;

    // Reads a request as it came off the wire. The target is "/path?query" (an absolute
    // "http://host/path" target is cut to its path); a body of type
    // application/x-www-form-urlencoded adds its fields after those of the query.
    static HttpRequest FromWire(std::string method, std::string_view target, FieldList headers, std::string body);

    const std::string& Method() const { return method_; }
    bool IsHead() const { return method_ == "HEAD"; }
    // Percent-decoded ("+" stays "+"), invalid UTF-8 and control characters replaced by U+FFFD.
    const std::string& Path() const { return path_; }
    const std::string& RawPath() const { return rawPath_; }
    const std::string& Query() const { return query_; }
    const FieldList& Fields() const { return fields_; }
    const FieldList& Headers() const { return headers_; }
    const FieldList& Cookies() const { return cookies_; }
    const std::string& Body() const { return body_; }

    // The address of the peer that sent the request ("127.0.0.1", "::1"); empty when unknown.
    const std::string& ClientAddress() const { return clientAddress_; }
    void SetClientAddress(std::string address) { clientAddress_ = std::move(address); }

    // When the request had arrived whole, a reading of the monotonic clock; nothing when unknown.
    const std::optional<SteadyPoint>& ArrivedAt() const { return arrivedAt_; }
    void SetArrivedAt(SteadyPoint at) { arrivedAt_ = at; }

    // The value of the first field of that name, letter case ignored (as the server's field
    // list has always been read), or nothing.
    std::optional<std::string> FieldValue(std::string_view name) const;
    // The first header field of that name, ASCII letter case ignored.
    std::optional<std::string> HeaderValue(std::string_view name) const;
    // Every value sent for a cookie of exactly that name, in the order sent.
    std::vector<std::string> CookieValues(std::string_view name) const;

private:
    std::string method_;
    std::string path_;
    std::string rawPath_;
    std::string query_;
    FieldList fields_;
    FieldList headers_;
    FieldList cookies_;
    std::string body_;
    std::string clientAddress_;
    std::optional<SteadyPoint> arrivedAt_;
};

}  // namespace zelmora::http
