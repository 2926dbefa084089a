#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace zelmora::http {

// Runs `context` on the calling thread, named `name` (so that the processor time of each kind of
// thread can be told apart in top -H or perf), until it is stopped. Nothing a handler throws ends
// the loop: each completion keeps its own failures, and this is the last guard.
void RunContext(boost::asio::io_context& context, const char* name);

// The connections' io_contexts, one for each serving thread. A connection stays on the context it
// was given, so that its reading, handling and writing run on one thread without a strand, and no
// thread waits for a queue that another is working on, nor is woken to take another's work: the
// threads share nothing on the way of a page. Connections are dealt out in turn, and the many
// connections of a class spread evenly over the threads.
class ServingContexts {
public:
    explicit ServingContexts(unsigned count);
    ServingContexts(const ServingContexts&) = delete;
    ServingContexts& operator=(const ServingContexts&) = delete;
    ~ServingContexts();

    // The executor of the context whose turn it is to take a connection, and the turn passed on
    // once it has taken one (a socket made for an accept that finds nobody waiting takes no turn);
    // only ever called from the one accepting thread.
    boost::asio::any_io_executor Turn() const;
    void PassTurn();

    // Starts one thread for each context.
    void Start();
    // Stops every context and joins the threads, after the handler each is running, if any. Calling
    // it again does nothing.
    void Stop();

private:
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    // A thread whose context has no connection yet waits for one instead of ending.
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> idleGuards_;
    std::size_t next_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace zelmora::http
