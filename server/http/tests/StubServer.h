#pragma once

#include "server/http/HttpServer.h"
#include "server/http/tests/HttpTestClient.h"
#include "server/http/tests/StubHandler.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora::http::testing {

// The real server on an ephemeral loopback port around a StubHandler that, unless a test says
// otherwise, answers every request with its path. Tests shrink the options' limits before Start.
class StubServer {
public:
    StubServer()
    {
        handler.answer = [](RequestContext& context) { context.Response().SetBody(context.Request().Path()); };
        options.address = "127.0.0.1";
        options.port = 0;
        options.threads = 2;
    }
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;
    ~StubServer()
    {
        if (server)
            server->Stop();
    }

    void Start()
    {
        server = std::make_unique<HttpServer>(handler, options);
        server->Start();
    }

    TestConnection Connect(std::string_view source = "127.0.0.1") const
    {
        return TestConnection(server->Port(), source);
    }

    // Whether a request on this connection gets its answer; a connection the server closed does not.
    static bool Answers(TestConnection& connection)
    {
        try {
            return connection.Request("GET", "/ping").body == "/ping";
        } catch (const std::exception&) {
            return false;
        }
    }

    StubHandler handler;
    HttpServerOptions options;
    std::unique_ptr<HttpServer> server;
};

}  // namespace zelmora::http::testing
