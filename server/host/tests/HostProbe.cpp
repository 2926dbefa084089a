// The server process as the program's main runs it, with a handler that answers every request
// with "probe", except "/hang", which writes "hang" and never returns. Usage: host_probe <port>
// [switches...]; HOST_PROBE_STOP_LIMIT_MS sets the time the server has to stop.
#include "server/host/ServiceHost.h"
#include "server/http/RequestContext.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

class ProbeHandler : public zelmora::http::RequestHandler {
public:
    std::recursive_mutex& RequestLock() override { return lock_; }
    void HandleRequest(zelmora::http::RequestContext& context) override
    {
        if (context.Request().Path() == "/hang") {
            std::cout << "hang" << std::endl;
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
        context.Response().SetBody("probe");
    }
    void Tick() override {}
    void SessionEnded(const std::string&) override {}

private:
    std::recursive_mutex lock_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    zelmora::http::HttpServerOptions options;
    options.address = "127.0.0.1";
    options.port = static_cast<unsigned short>(std::stoi(argv[1]));
    zelmora::host::ServiceHost host;
    if (const char* limit = std::getenv("HOST_PROBE_STOP_LIMIT_MS"))
        host.SetStopLimit(std::chrono::milliseconds(std::atoi(limit)));
    return host.Run(std::vector<std::string>(argv + 2, argv + argc), [&] {
        ProbeHandler handler;
        return host.ServeUntilStopped(handler, options);
    });
}
