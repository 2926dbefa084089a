/*
 * Translates between Beast's messages and the server's own request and response. WireHead builds
 * the status and header fields for all three kinds of answer, and each caller then adds a body or
 * a length. A file answer takes two steps: OpenResponseFile has to yield an open file first, and
 * ToFileResponse then takes it over.
 */
#include "server/http/WireMessages.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::http {

namespace beast = boost::beast;

namespace {

bool IsFramingField(std::string_view name)
{
    return SameHeaderName(name, "Content-Length") || SameHeaderName(name, "Connection") ||
           SameHeaderName(name, "Transfer-Encoding");
}

template <class Body>
wire::response<Body> WireHead(const HttpResponse& response, unsigned version, bool keepAlive)
{
    wire::response<Body> message;
    message.version(version);
    const int status = response.Status();
    // A status that is not three digits, such as 0 or 1000, goes out as 500; Beast throws on
    // values above 999.
    message.result(status >= 100 && status <= 999 ? static_cast<unsigned>(status) : 500u);
    for (const auto& [name, value] : response.Headers()) {
        // insert keeps repeated names, such as several Set-Cookie fields, where set would leave
        // just the last.
        if (!IsFramingField(name))
            message.insert(name, value);
    }
    if (!response.HeaderValue("Content-Type"))
        message.set(wire::field::content_type, beast::string_view(HttpResponse::kPageType.data(), HttpResponse::kPageType.size()));
    // Needs the version set above: HTTP/1.1 has to state "close", HTTP/1.0 has to state
    // "keep-alive".
    message.keep_alive(keepAlive);
    return message;
}

}  // namespace

bool IsServedMethod(wire::verb method)
{
    return method == wire::verb::get || method == wire::verb::post || method == wire::verb::head;
}

HttpRequest ToHttpRequest(WireRequest&& request)
{
    FieldList headers;
    for (const auto& field : request)
        headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    // A view into the request's header fields, which stay in place when the body is moved out
    // below.
    const beast::string_view target = request.target();
    return HttpRequest::FromWire(std::string(request.method_string()), std::string_view(target.data(), target.size()),
                                 std::move(headers), std::move(request.body()));
}

wire::response<wire::string_body> ToWireResponse(const HttpResponse& response, unsigned version, bool keepAlive)
{
    auto message = WireHead<wire::string_body>(response, version, keepAlive);
    message.body() = response.Body();
    // Takes Content-Length from the body, so it has to follow the assignment.
    message.prepare_payload();
    return message;
}

wire::response<wire::empty_body> ToHeadResponse(const HttpResponse& response, unsigned version, bool keepAlive,
                                                std::uint64_t length)
{
    auto message = WireHead<wire::empty_body>(response, version, keepAlive);
    // Given by the caller, because the empty body would count as 0.
    message.content_length(length);
    return message;
}

std::optional<wire::file_body::value_type> OpenResponseFile(const HttpResponse& response,
                                                            const DescriptorReserve& reserve, bool& outOfDescriptors)
{
    outOfDescriptors = false;
    if (!response.File())
        return std::nullopt;
    // Non-blocking, so that a file swapped for a pipe cannot stall the connection threads.
    const int fd = ::open(response.File()->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // The process's own limit or the whole system's; other failures count as a missing file.
        outOfDescriptors = errno == EMFILE || errno == ENFILE;
        return std::nullopt;
    }
    // Until `file` takes the descriptor over, each early return has to close it.
    if (!reserve.Spares(fd)) {
        ::close(fd);
        outOfDescriptors = true;
        return std::nullopt;
    }
    struct stat status {};
    // Asks the open descriptor and not the path, so the file checked is the very one that is sent.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    beast::file_posix file;
    // From here on the descriptor is closed by its owner.
    file.native_handle(fd);
    wire::file_body::value_type body;
    beast::error_code error;
    // Reads the file's size, which prepare_payload later turns into Content-Length.
    body.reset(std::move(file), error);
    if (error)
        return std::nullopt;
    return body;
}

wire::response<wire::file_body> ToFileResponse(const HttpResponse& response, unsigned version, bool keepAlive,
                                               wire::file_body::value_type&& file)
{
    auto message = WireHead<wire::file_body>(response, version, keepAlive);
    message.body() = std::move(file);
    message.prepare_payload();
    return message;
}

}  // namespace zelmora::http
