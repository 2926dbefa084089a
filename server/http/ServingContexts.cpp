#include "server/http/ServingContexts.h"

#include <pthread.h>

#include <algorithm>

namespace zelmora::http {

namespace net = boost::asio;

void RunContext(net::io_context& context, const char* name)
{
    ::pthread_setname_np(::pthread_self(), name);
    for (;;) {
        try {
            context.run();
            return;
        } catch (...) {
        }
    }
}

ServingContexts::ServingContexts(unsigned count)
{
    for (unsigned i = 0; i < std::max(1u, count); ++i) {
        // One thread runs each: what that thread posts to itself skips the queue's lock; work posted
        // from other threads (an answer made on a command thread, a journal record made durable)
        // takes it.
        contexts_.push_back(std::make_unique<net::io_context>(1));
        idleGuards_.push_back(net::make_work_guard(*contexts_.back()));
    }
}

ServingContexts::~ServingContexts() { Stop(); }

net::any_io_executor ServingContexts::Turn() const { return contexts_[next_]->get_executor(); }

void ServingContexts::PassTurn() { next_ = (next_ + 1) % contexts_.size(); }

void ServingContexts::Start()
{
    if (!threads_.empty())
        return;
    for (const std::unique_ptr<net::io_context>& context : contexts_)
        threads_.emplace_back([&context = *context] { RunContext(context, "http-serving"); });
}

void ServingContexts::Stop()
{
    for (const std::unique_ptr<net::io_context>& context : contexts_)
        context->stop();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

}  // namespace zelmora::http
