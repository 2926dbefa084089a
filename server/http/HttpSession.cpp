#include "server/http/HttpSession.h"

#include "platform/Clock.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/read_size.hpp>

#include <algorithm>

namespace zelmora::http {

namespace beast = boost::beast;
namespace net = boost::asio;

namespace {

// What an idle connection reads into first; the buffer grows only when a request needs it.
constexpr std::size_t kFirstRead = 512;
// What one read of a request's rest takes in at most.
constexpr std::size_t kReadAtMost = 64 * 1024;

// After its last answer a connection reads and drops what the client still sends, for a while:
// closing with unread input would reset the connection and could destroy the answer in flight.
constexpr std::chrono::seconds kLingerTime{2};
constexpr std::size_t kLingerRead = 4096;
constexpr std::size_t kLingerBytes = 1024 * 1024;

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, ServerState& state,
                         std::unique_ptr<ConnectionRegistry::Entry> place, std::string clientAddress)
    : stream_(std::move(socket)),
      executor_(stream_.get_executor()),
      state_(state),
      place_(std::move(place)),
      clientAddress_(std::move(clientAddress))
{
}

HttpSession::~HttpSession() = default;

void HttpSession::Run()
{
    place_->SetCloseForRoom([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            net::post(self->stream_.get_executor(), [self] { self->stream_.close(); });
    });
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpSession::WaitForRequest, shared_from_this()));
}

void HttpSession::WaitForRequest()
{
    if (!place_->Waiting())
        return Close();
    if (buffer_.size() > 0) {
        // A pipelined request is already here.
        requestStarted_ = std::chrono::steady_clock::now();
        requestBytes_ = buffer_.size();
        ReadRequest();
        return;
    }
    buffer_.shrink_to_fit();
    stream_.expires_after(served_ ? state_.limits.idleTimeout : state_.limits.firstRequestTimeout);
    stream_.async_read_some(buffer_.prepare(kFirstRead),
                            beast::bind_front_handler(&HttpSession::OnRequestStarts, shared_from_this()));
}

void HttpSession::OnRequestStarts(beast::error_code error, std::size_t bytes)
{
    if (error)
        return Close();  // the client left, or stayed idle too long: a normal end
    buffer_.commit(bytes);
    requestStarted_ = std::chrono::steady_clock::now();
    requestBytes_ = bytes;
    ReadRequest();
}

void HttpSession::ReadRequest()
{
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.limits.headerBytes));
    parser_->body_limit(state_.limits.bodyBytes);
    Parse();
}

void HttpSession::Parse()
{
    while (buffer_.size() > 0) {
        beast::error_code error;
        const std::size_t used = parser_->put(buffer_.data(), error);
        buffer_.consume(used);
        if (error == wire::error::need_more || (!error && used == 0 && !parser_->is_done()))
            break;
        if (error)
            return OnRead(error);
        if (parser_->is_done())
            return OnRead({});
    }
    ReadMore();
}

void HttpSession::ReadMore()
{
    const std::size_t room = beast::read_size(buffer_, kReadAtMost);
    if (room == 0)
        return OnRead(wire::error::header_limit);
    stream_.expires_at(ReadDeadline());
    stream_.async_read_some(buffer_.prepare(room), beast::bind_front_handler(&HttpSession::OnReadMore, shared_from_this()));
}

void HttpSession::OnReadMore(beast::error_code error, std::size_t bytes)
{
    // The client left, broke the connection or sent too slowly: it gets no answer.
    if (error)
        return Close();
    buffer_.commit(bytes);
    requestBytes_ += bytes;
    Parse();
}

std::chrono::steady_clock::time_point HttpSession::ReadDeadline() const
{
    const HttpLimits& limits = state_.limits;
    const auto latest = requestStarted_ + limits.requestTimeout;
    if (limits.requestMinBytesPerSecond == 0)
        return latest;
    const auto earned = std::chrono::milliseconds(requestBytes_ * 1000 / limits.requestMinBytesPerSecond);
    return std::min(latest, requestStarted_ + limits.requestGrace + earned);
}

void HttpSession::OnRead(beast::error_code error)
{
    if (error == wire::error::header_limit)
        return Refuse(431);
    if (error == wire::error::body_limit)
        return Refuse(413, state_.processor.RefusalPage(413));
    // Any other failure of the parser is a malformed request, which still gets an answer.
    if (error)
        return Refuse(400);
    if (!place_->Handling())
        return Close();
    Answer(parser_->release());
}

template <class Message>
void HttpSession::Send(Message&& message)
{
    auto held = std::make_shared<std::decay_t<Message>>(std::forward<Message>(message));
    pending_ = held;
    stream_.expires_after(state_.limits.writeTimeout);
    wire::async_write(stream_, *held,
                      beast::bind_front_handler(&HttpSession::OnWrite, shared_from_this(), held->need_eof()));
}

void HttpSession::Answer(WireRequest&& request)
{
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    if (!IsServedMethod(request.method())) {
        HttpResponse refusal = HttpResponse::Plain(405);
        refusal.SetHeader("Allow", "GET, POST, HEAD");
        return Send(ToWireResponse(refusal, version, keepAlive));
    }
    const bool head = request.method() == wire::verb::head;
    // The request lock is taken and released inside; the file, if any, is read after it.
    HttpRequest decoded = ToHttpRequest(std::move(request));
    // A post counts as of now, however long it then waits for its turn.
    decoded.SetArrivedAt(Clock::Instance().Monotonic());
    decoded.SetClientAddress(clientAddress_);
    parser_.reset();
    // One request of a browser session at a time; one that waits holds no thread meanwhile.
    const std::vector<std::string> cookies = decoded.CookieValues(RequestProcessor::kSessionCookie);
    std::string session = cookies.empty() ? std::string() : cookies.front();
    auto serve = [self = shared_from_this(), request = std::make_shared<const HttpRequest>(std::move(decoded)), session,
                  version, keepAlive, head] { self->Serve(request, session, version, keepAlive, head); };
    if (state_.sessions.Enter(session, [executor = stream_.get_executor(), serve] { net::post(executor, serve); }))
        serve();
}

void HttpSession::Serve(std::shared_ptr<const HttpRequest> request, const std::string& session, unsigned version,
                        bool keepAlive, bool head)
{
    auto finish = [self = shared_from_this(), request, session, version, keepAlive, head](
                      std::shared_ptr<const void> prepared, std::optional<std::chrono::seconds> refusedFor) {
        self->Finish(*request, std::move(prepared), refusedFor, session, version, keepAlive, head);
    };
    RequestProcessor& processor = state_.processor;
    const bool atOnce = processor.AnswersAtOnce(*request);
    if (state_.preparing != nullptr && processor.PreparesSlowly(*request)) {
        // Once prepared, or refused for want of time: answered from memory right where that is
        // known, with no other thread woken on the way back to the connection's; else on a command
        // thread.
        auto answer = [atOnce, commands = state_.commands, finish](std::shared_ptr<const void> prepared,
                                                                   std::optional<std::chrono::seconds> refusedFor) {
            if (atOnce)
                return finish(std::move(prepared), refusedFor);
            net::post(commands, [finish, prepared = std::move(prepared), refusedFor] { finish(prepared, refusedFor); });
        };
        const std::optional<std::chrono::seconds> refused = state_.preparing->Submit(
            [&processor, request, answer](std::optional<std::chrono::seconds> tooLate) {
                answer(tooLate ? nullptr : processor.Prepare(*request), tooLate);
            });
        if (refused)
            answer(nullptr, refused);
        return;
    }
    if (atOnce)
        return finish(processor.Prepare(*request), std::nullopt);
    net::post(state_.commands, [&processor, request, finish] { finish(processor.Prepare(*request), std::nullopt); });
}

void HttpSession::Finish(const HttpRequest& request, std::shared_ptr<const void> prepared,
                         std::optional<std::chrono::seconds> refusedFor, const std::string& session, unsigned version,
                         bool keepAlive, bool head)
{
    HttpResponse response;
    try {
        response = state_.processor.Process(request, std::move(prepared), refusedFor);
    } catch (...) {
        state_.sessions.Leave(session);
        throw;
    }
    state_.sessions.Leave(session);
    // Served on a command or a preparing thread, the answer goes back to the connection's own.
    net::dispatch(executor_, [self = shared_from_this(), response = std::move(response), version, keepAlive,
                              head]() mutable {
        if (response.HasAwait())
            return self->Hold(std::move(response), version, keepAlive, head);
        self->Deliver(std::move(response), version, keepAlive, head);
    });
}

void HttpSession::Hold(HttpResponse&& response, unsigned version, bool keepAlive, bool head)
{
    held_ = std::make_unique<HeldAnswer>(std::move(response), version, keepAlive, head, stream_.get_executor());
    if (held_->Over(HeldAnswer::Clock::now()))
        return LookAtHeld(false);
    held_->AskForWakeUps(HeldWakeUp());
    WaitForHeldDeadline();
}

HttpResponse::WakeUp HttpSession::HeldWakeUp()
{
    // Holds neither the connection nor its executor: the work may keep it long after both are gone.
    return [gate = state_.wakeGate, weak = weak_from_this()] {
        gate->Through([&weak] {
            std::shared_ptr<HttpSession> self = weak.lock();
            if (!self)
                return;
            const net::any_io_executor executor = self->executor_;
            net::post(executor, [self = std::move(self)] { self->LookAtHeld(false); });
        });
    };
}

void HttpSession::WaitForHeldDeadline()
{
    held_->WaitForDeadline([self = shared_from_this()](beast::error_code error) {
        if (!error)
            self->LookAtHeld(true);
    });
}

void HttpSession::LookAtHeld(bool atDeadline)
{
    // A late wake-up finds the answer sent already, or the next one held.
    if (!held_)
        return;
    if (!held_->Over(HeldAnswer::Clock::now())) {
        // After a wake-up the timer set before still stands; after it fired, the next wait's deadline.
        if (atDeadline)
            WaitForHeldDeadline();
        return;
    }
    const std::unique_ptr<HeldAnswer> held = std::move(held_);
    RequestProcessor::Complete(held->response);
    Deliver(std::move(held->response), held->version, held->keepAlive, held->head);
}

void HttpSession::Deliver(HttpResponse&& response, unsigned version, bool keepAlive, bool head)
{
    if (response.File()) {
        bool outOfDescriptors = false;
        auto file = OpenResponseFile(response, state_.descriptors, outOfDescriptors);
        if (!file && outOfDescriptors)
            response = HttpResponse::Plain(503);
        else if (!file)
            response = HttpResponse::Plain(404);
        else if (head)
            return Send(ToHeadResponse(response, version, keepAlive, file->size()));
        else
            return Send(ToFileResponse(response, version, keepAlive, std::move(*file)));
    }
    if (head)
        return Send(ToHeadResponse(response, version, keepAlive, response.Body().size()));
    Send(ToWireResponse(response, version, keepAlive));
}

void HttpSession::Refuse(int status, std::string page)
{
    HttpResponse refusal = HttpResponse::Plain(status);
    if (!page.empty()) {
        refusal.SetHeader("Content-Type", HttpResponse::kPageType);
        refusal.SetBody(std::move(page));
    }
    // The rest of such a request is never parsed: the connection ends after this answer.
    Send(ToWireResponse(refusal, 11, false));
}

void HttpSession::OnWrite(bool close, beast::error_code error, std::size_t)
{
    pending_.reset();
    if (error)
        return;  // the stream closes with the session
    served_ = true;
    if (!close)
        return WaitForRequest();
    Close();
    stream_.expires_after(kLingerTime);
    Linger();
}

void HttpSession::Linger()
{
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(kLingerRead), [self = shared_from_this()](beast::error_code error,
                                                                                     std::size_t bytes) {
        self->lingered_ += bytes;
        if (!error && self->lingered_ < kLingerBytes)
            self->Linger();
    });
}

void HttpSession::Close()
{
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace zelmora::http
