#pragma once

#include "platform/Clock.h"
#include "server/http/UrlEncoding.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::http {

// One response as the command layer builds it, free of any socket: status, header fields in the
// order set, and either a body text or a file to send.
class HttpResponse {
public:
    // What a body without a Content-Type of its own is sent as: the pages are UTF-8 HTML.
    static constexpr std::string_view kPageType = "text/html; charset=utf-8";

    // A bare answer of the server itself, in plain text: the status and what it means to the
    // examinee, in his words ("500 Внутренняя ошибка сервера. …").
    static HttpResponse Plain(int status);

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
    // `ready` runs on the connection's thread and must touch nothing that the lock guards; what it
    // throws counts as ready. The work tells when to look again: `wakeOn` is given a wake-up and
    // must see that it is called, from any thread and without any lock of the work held, once
    // `ready` may have turned true (at once when it may be true already); a wake-up called later
    // or more often is harmless. Without `wakeOn`, `ready` is looked at again only when `within`
    // has passed. Each call adds a wait: the answer goes once every one is over.
    using Readiness = std::function<bool()>;
    using WakeUp = std::function<void()>;
    using WakeOn = std::function<void(WakeUp)>;
    struct Await {
        Readiness ready;
        std::chrono::milliseconds within{0};
        WakeOn wakeOn;
    };
    void AwaitBeforeComplete(Readiness ready, std::chrono::milliseconds within, WakeOn wakeOn = {})
    {
        awaits_.push_back(Await{std::move(ready), within, std::move(wakeOn)});
    }
    bool HasAwait() const { return !awaits_.empty(); }
    // Hands the waits over to whoever holds the answer; the response has none left.
    std::vector<Await> TakeAwaits()
    {
        std::vector<Await> taken;
        taken.swap(awaits_);
        return taken;
    }

private:
    int status_ = 200;
    FieldList headers_;
    std::string body_;
    std::optional<std::filesystem::path> file_;
    Completion completion_;
    std::vector<Await> awaits_;
};

}  // namespace zelmora::http
