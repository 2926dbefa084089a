#include "server/http/HttpResponse.h"

#include "server/http/HttpDate.h"
#include "server/http/MimeTypes.h"

#include <algorithm>

namespace zelmora::http {

HttpResponse HttpResponse::Plain(int status, std::string_view text)
{
    HttpResponse response;
    response.SetStatus(status);
    response.SetHeader("Content-Type", "text/plain; charset=utf-8");
    response.SetBody(std::to_string(status) + " " + std::string(text) + "\n");
    return response;
}

void HttpResponse::SetHeader(std::string_view name, std::string_view value)
{
    std::string clean(value);
    std::replace_if(clean.begin(), clean.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
                    ' ');
    for (auto& [headerName, headerValue] : headers_) {
        if (SameHeaderName(headerName, name)) {
            headerValue = std::move(clean);
            return;
        }
    }
    headers_.emplace_back(std::string(name), std::move(clean));
}

std::optional<std::string> HttpResponse::HeaderValue(std::string_view name) const
{
    return HeaderValueIn(headers_, name);
}

void HttpResponse::Redirect(std::string_view location)
{
    status_ = 302;
    SetHeader("Location", location);
}

void HttpResponse::SetNoCacheHeaders(TimePoint now)
{
    const std::string date = FormatHttpDate(now);
    SetHeader("Cache-Control", "no-store,no-cache,must-revalidate");
    SetHeader("Pragma", "no-cache");
    SetHeader("Expires", date);
    SetHeader("Last-Modified", date);
}

void HttpResponse::SendFile(std::filesystem::path file)
{
    SetHeader("Content-Type", MimeTypeFor(file.filename().string()));
    body_.clear();
    file_ = std::move(file);
}

void HttpResponse::Complete()
{
    if (!completion_)
        return;
    const Completion completion = std::move(completion_);
    completion_ = nullptr;
    completion(*this);
}

}  // namespace zelmora::http
