#pragma once

#include "ServerProcess.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zelmora::load {

// nginx serving one saved page from a temporary folder, on the given processors with a worker
// per processor: the yardstick a page turn of relaybrook is compared with. Stopped and its folder
// removed on destruction.
class NginxPage {
public:
    // The nginx executable, or empty when it is not installed.
    static std::optional<std::filesystem::path> Find();

    NginxPage(const std::filesystem::path& executable, const std::string& page, const std::string& cpus,
              int workers, int connections);
    NginxPage(const NginxPage&) = delete;
    NginxPage& operator=(const NginxPage&) = delete;
    ~NginxPage();

    unsigned short Port() const { return port_; }
    static constexpr const char* kTarget = "/page.html";

private:
    std::filesystem::path root_;
    unsigned short port_ = 0;
    std::unique_ptr<ServerProcess> process_;
};

}  // namespace zelmora::load
