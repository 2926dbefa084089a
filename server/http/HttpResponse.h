#pragma once

#include "platform/Clock.h"
#include "server/http/UrlEncoding.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::http {

// One response as the command layer builds it, free of any socket: status, header fields in the
// order set, and either a body text or a file to send.
class HttpResponse {
public:
    // What a body without a Content-Type of its own is sent as: the pages are UTF-8 HTML.
    static constexpr std::string_view kPageType = "text/html; charset=utf-8";

    // A bare answer of the server itself ("413 Payload Too Large"), in plain text.
    static HttpResponse Plain(int status, std::string_view text);

    int Status() const { return status_; }
    void SetStatus(int status) { status_ = status; }

    // Sets a header field, replacing one of the same name (letter case ignored). CR, LF and other
    // control characters in the value become blanks, so no value can add a header of its own.
    void SetHeader(std::string_view name, std::string_view value);
    std::optional<std::string> HeaderValue(std::string_view name) const;
    const FieldList& Headers() const { return headers_; }

    const std::string& Body() const { return body_; }
    void SetBody(std::string body) { body_ = std::move(body); }

    // Status 302 with the location exactly as given; relative locations ("home") stay relative.
    void Redirect(std::string_view location);
    // The headers that keep browsers and proxies from storing a page: Cache-Control, Pragma, and
    // Expires and Last-Modified set to `now`.
    void SetNoCacheHeaders(TimePoint now);

    // The file's bytes become the body, sent with the content type of its name. The file is
    // read after the request lock is released, so a large picture holds up no other request.
    void SendFile(std::filesystem::path file);
    const std::optional<std::filesystem::path>& File() const { return file_; }

    // The last step of an answer, run after the request lock is released: rendering a page whose
    // document was built under the lock. It must touch nothing that the lock guards; it sets the
    // body, or whatever its failure calls for (an error page, a redirect). What it throws becomes
    // a bare "500 Internal Server Error". A later call replaces an earlier one.
    using Completion = std::function<void(HttpResponse&)>;
    void CompleteAfterUnlock(Completion completion) { completion_ = std::move(completion); }
    bool HasCompletion() const { return static_cast<bool>(completion_); }
    // Runs the pending completion, if any, once.
    void Complete();

    // Holds the answer back, after the request lock is released and before the completion runs,
    // until `ready` is true or `within` has passed, without holding a thread meanwhile: a page that
    // shows the outcome of work done outside the lock (a run being recorded) then shows it done.
    // `ready` runs on the connection's thread and must touch nothing that the lock guards.
    using Readiness = std::function<bool()>;
    void AwaitBeforeComplete(Readiness ready, std::chrono::milliseconds within)
    {
        ready_ = std::move(ready);
        awaitWithin_ = within;
    }
    bool HasAwait() const { return static_cast<bool>(ready_); }
    const Readiness& Ready() const { return ready_; }
    std::chrono::milliseconds AwaitWithin() const { return awaitWithin_; }
    void ClearAwait() { ready_ = nullptr; }

private:
    int status_ = 200;
    FieldList headers_;
    std::string body_;
    std::optional<std::filesystem::path> file_;
    Completion completion_;
    Readiness ready_;
    std::chrono::milliseconds awaitWithin_{0};
};

}  // namespace zelmora::http
