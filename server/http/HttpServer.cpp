#include "server/http/HttpServer.h"

#include "platform/Errors.h"
#include "platform/Processors.h"
#include "server/http/Listener.h"
#include "server/http/RequestProcessor.h"
#include "server/http/ServerState.h"
#include "server/http/ServingContexts.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>

#include <thread>
#include <vector>

namespace zelmora::http {

namespace net = boost::asio;

namespace {

unsigned ThreadCount(unsigned asked)
{
    // A server confined to two processors turns pages fastest with two threads, which then never
    // wait for each other's processor.
    return asked > 0 ? asked : UsableProcessors();
}

PreparationOptions WithThreads(PreparationOptions options, unsigned serving)
{
    if (options.threads == 0)
        options.threads = serving;
    return options;
}

}  // namespace

class HttpServer::Impl {
public:
    Impl(RequestHandler& handler, HttpServerOptions options)
        : options_(std::move(options)),
          processor_(handler, options_.sessionTimeout, options_.sessionCapacity),
          state_(processor_, options_.limits),
          serving_(ThreadCount(options_.threads)),
          commandsGuard_(net::make_work_guard(commands_)),
          preparations_(WithThreads(options_.preparations, ThreadCount(options_.threads))),
          tick_(commands_)
    {
        state_.preparing = &preparations_;
        state_.commands = commands_.get_executor();
    }

    ~Impl() { Stop(); }

    void Start()
    {
        if (listener_)
            throw Error("cannot start the HTTP server twice");
        boost::system::error_code error;
        const net::ip::address address = net::ip::make_address(options_.address, error);
        if (error)
            throw Error("cannot listen on address '" + options_.address + "': " + error.message());
        state_.descriptors = DescriptorReserve();
        listener_ = std::make_shared<Listener>(acceptContext_, serving_, state_);
        listener_->Open({address, options_.port});
        listener_->Run();
        nextTick_ = std::chrono::steady_clock::now() + options_.tickInterval;
        ScheduleTick();
        serving_.Start();
        for (unsigned i = 0; i < ThreadCount(options_.threads); ++i)
            commandThreads_.emplace_back([this] { RunContext(commands_, "http-commands"); });
        accepting_ = std::thread([this] { RunContext(acceptContext_, "http-accepting"); });
        preparations_.Start();
    }

    unsigned short Port() const { return listener_ ? listener_->Port() : 0; }

    void Stop()
    {
        state_.wakeGate->Close();
        acceptContext_.stop();
        if (accepting_.joinable())
            accepting_.join();
        commands_.stop();
        for (std::thread& thread : commandThreads_)
            thread.join();
        commandThreads_.clear();
        serving_.Stop();
        // The connections' threads are gone: nothing submits any more.
        preparations_.Stop();
        state_.sessions.Clear();
    }

    std::size_t OpenConnections() const { return state_.connections.OpenCount(); }
    std::size_t IdleConnections() const { return state_.connections.IdleCount(); }
    std::size_t SessionCount() { return processor_.SessionCount(); }

private:
    void ScheduleTick()
    {
        tick_.expires_at(nextTick_);
        tick_.async_wait([this](boost::system::error_code error) {
            if (error)
                return;
            processor_.Tick();
            // Ticks keep to the second; after a long stall they resume from now, not in a burst.
            nextTick_ += options_.tickInterval;
            const auto now = std::chrono::steady_clock::now();
            if (nextTick_ < now)
                nextTick_ = now + options_.tickInterval;
            ScheduleTick();
        });
    }

    HttpServerOptions options_;
    RequestProcessor processor_;
    // Declared before the io_contexts: the connections they destroy last still count themselves out.
    ServerState state_;
    ServingContexts serving_;
    // Only the listener's accepting runs here, on a thread of its own.
    net::io_context acceptContext_;
    // The requests that may wait, the tick, and the checked logins not answered at once, on as many
    // threads as serve; declared after the serving contexts, as what waits here holds their
    // connections.
    net::io_context commands_;
    net::executor_work_guard<net::io_context::executor_type> commandsGuard_;
    std::vector<std::thread> commandThreads_;
    // The handler's slow preparations (password checks), first come first served, so that no
    // login waits behind those that came after it, and none holds up a page of those already in.
    PreparationQueue preparations_;
    net::steady_timer tick_;
    std::chrono::steady_clock::time_point nextTick_;
    std::shared_ptr<Listener> listener_;
    std::thread accepting_;
};

HttpServer::HttpServer(RequestHandler& handler, HttpServerOptions options)
    : impl_(std::make_unique<Impl>(handler, std::move(options)))
{
}

HttpServer::~HttpServer() = default;

void HttpServer::Start() { impl_->Start(); }
unsigned short HttpServer::Port() const { return impl_->Port(); }
void HttpServer::Stop() { impl_->Stop(); }
std::size_t HttpServer::OpenConnections() const { return impl_->OpenConnections(); }
std::size_t HttpServer::IdleConnections() const { return impl_->IdleConnections(); }
std::size_t HttpServer::SessionCount() const { return impl_->SessionCount(); }

}  // namespace zelmora::http
