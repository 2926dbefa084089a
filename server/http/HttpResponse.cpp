/*
 * Builds a response in memory: status, headers, and a body text or a file path. The helpers for
 * redirects, caching and files set their headers through SetHeader, which cleans the value and
 * keeps a single entry per name. A completion stored earlier is run by Complete, which gives it
 * this response to change.
 */
#include "server/http/HttpResponse.h"

#include "server/http/HttpDate.h"
#include "server/http/MimeTypes.h"

#include <algorithm>

namespace zelmora::http {

namespace {

std::string_view PlainText(int status)
{
    switch (status) {
    case 400:
        return "Сервер не понял запрос. Откройте страницу заново.";
    case 404:
        return "Файл не найден.";
    case 405:
        return "Сервер не выполняет такие запросы.";
    case 413:
        return "Запрос слишком велик.";
    case 431:
        return "Заголовки запроса слишком велики.";
    case 503:
        return "Сервер перегружен. Повторите попытку через минуту.";
    default:
        return "Внутренняя ошибка сервера. Обновите страницу; если ошибка повторится, сообщите администратору.";
    }
}

}  // namespace

HttpResponse HttpResponse::Plain(int status)
{
    HttpResponse response;
    response.SetStatus(status);
    response.SetHeader("Content-Type", "text/plain; charset=utf-8");
    response.SetBody(std::to_string(status) + " " + std::string(PlainText(status)) + "\n");
    return response;
}

void HttpResponse::SetHeader(std::string_view name, std::string_view value)
{
    std::string clean(value);
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative,
    // pass the test for less than 0x20 and turn into blanks.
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
    // The name is read before the path is moved away below.
    SetHeader("Content-Type", MimeTypeFor(file.filename().string()));
    body_.clear();
    file_ = std::move(file);
}

void HttpResponse::Complete()
{
    if (!completion_)
        return;
    // Taken out before it runs, so that the completion may store a new one without destroying
    // itself in mid-call, and one that throws is not left pending.
    const Completion completion = std::move(completion_);
    completion_ = nullptr;
    completion(*this);
}

}  // namespace zelmora::http
