#pragma once

#include "server/http/HttpServerOptions.h"
#include "server/http/RequestHandler.h"

#include <cstddef>
#include <memory>

namespace zelmora::http {

// The test server's HTTP front:
// - a small fixed pool of serving threads, each running the connections dealt to it
//   (ServingContexts), so that thousands of idle kept-alive connections cost no thread each and the
//   threads share nothing on the way of a page; what the handler answers at once from memory (the
//   pages of a run) is served there, except a request prepared slowly, answered right after its
//   preparation on the thread that made it;
// - as many command threads on one shared queue for every other request, which may wait on a file
//   or the database without holding up anybody else's connection, and for the once-a-second tick;
// - a thread of its own that only accepts, so that newcomers get in however busy the others are;
// - as many threads again, below the others in priority, for the handler's slow preparations
//   (password checks), taken first come first served while they can be done within a bound
//   (PreparationQueue), so that a wave of logins never stands between those already in and their
//   pages.
// Every request, every tick and every ended session reaches the handler under its RequestLock, one
// at a time, unless the handler serves in parallel; the pages' rendering runs after it, in parallel.
//
//   MyCommands commands;                      // a RequestHandler
//   HttpServer server(commands, options);
//   server.Start();                           // std::system_error when the port cannot be had
//   ...                                       // until SIGTERM
//   server.Stop();                            // before `commands` goes
class HttpServer {
public:
    // The handler must outlive the server.
    HttpServer(RequestHandler& handler, HttpServerOptions options);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // Binds and listens, then starts the threads and the tick. A port that cannot be bound
    // (taken, or below 1024 without the right) raises Error naming it and the reason.
    void Start();
    // The port listened on; the one the system chose when the options asked for port 0.
    unsigned short Port() const;

    // Stops accepting and serving: the io_context stops and the threads are joined, after the
    // request being handled, if any, has been answered. Calling it again does nothing.
    void Stop();

    std::size_t OpenConnections() const;
    // The open connections without a request in hand: waiting for one, or receiving one.
    std::size_t IdleConnections() const;
    std::size_t SessionCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelmora::http
