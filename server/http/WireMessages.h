#pragma once

#include "server/http/HttpRequest.h"
#include "server/http/DescriptorReserve.h"
#include "server/http/HttpResponse.h"

#include <boost/beast/http.hpp>

#include <optional>

namespace zelmora::http {

namespace wire = boost::beast::http;

using WireRequest = wire::request<wire::string_body>;

// The methods the handler answers; others get "405 Method Not Allowed" from the connection.
bool IsServedMethod(wire::verb method);

HttpRequest ToHttpRequest(WireRequest&& request);

// Responses keep the status and header fields they were given, with the page type when they
// name none; the framing fields (Content-Length, Connection, Transfer-Encoding) are set here.
wire::response<wire::string_body> ToWireResponse(const HttpResponse& response, unsigned version, bool keepAlive);
// A HEAD answer: the header fields of the full answer, with its length, and no body.
wire::response<wire::empty_body> ToHeadResponse(const HttpResponse& response, unsigned version, bool keepAlive,
                                                std::uint64_t length);

// Opens the response's file for sending; nothing when it is gone, is no longer a regular file,
// or has become a link since it was found, and nothing (with `outOfDescriptors` set) when its
// descriptor would come out of the reserve or there is none.
std::optional<wire::file_body::value_type> OpenResponseFile(const HttpResponse& response,
                                                            const DescriptorReserve& reserve, bool& outOfDescriptors);
wire::response<wire::file_body> ToFileResponse(const HttpResponse& response, unsigned version, bool keepAlive,
                                               wire::file_body::value_type&& file);

}  // namespace zelmora::http
