#include "server/host/ServiceHost.h"

#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "server/host/tests/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace zelmora::host {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(ServiceHostTest, InstallAndUninstallManageTheUnitOfThisProgram)
{
    testing::TempFolder units;
    std::vector<std::vector<std::string>> commands;
    std::ostringstream out;
    std::ostringstream err;
    ServiceHost host(ServiceInstaller(units.Path(),
                                      [&](const std::vector<std::string>& command) {
                                          commands.push_back(command);
                                          return 0;
                                      }),
                     out, err);
    bool served = false;
    const auto serve = [&] {
        served = true;
        return 0;
    };
    const auto unit = units.Path() / kUnitFileName;

    EXPECT_EQ(host.Run({"/Install"}, serve), 0);
    EXPECT_EQ(UnitExecutable(ReadFileBytes(unit)), std::filesystem::read_symlink("/proc/self/exe"));
    EXPECT_EQ(host.Run({"-UNINSTALL"}, serve), 0);
    EXPECT_FALSE(std::filesystem::exists(unit));
    EXPECT_EQ(commands.size(), 4u);
    EXPECT_EQ(out.str(), "relaybrook: service ZelmoraServer installed and enabled (" + unit.string() +
                             ")\nrelaybrook: service ZelmoraServer disabled and removed\n");

    EXPECT_EQ(host.Run({"\\uninstall"}, serve), 1);
    EXPECT_THAT(err.str(), HasSubstr("relaybrook: cannot remove the service unit"));
    EXPECT_FALSE(served);
}

// A host_probe process serving on the port given.
class Probe : public testing::ChildProcess {
public:
    explicit Probe(unsigned short port) : ChildProcess(HOST_PROBE, {std::to_string(port)}) {}
};

// A loopback TCP socket; listening when asked, so that its port is taken.
class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() { ::close(fd_); }

    unsigned short Listen()
    {
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    // Sends one request on a connection that stays open, and returns what the answer holds.
    std::string Ask(unsigned short port)
    {
        sockaddr_in address = Loopback(port);
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return {};
        const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[512];
        ssize_t got = 0;
        while (answer.find("probe") == std::string::npos && (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
        return answer;
    }

private:
    static sockaddr_in Loopback(unsigned short port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int fd_;
};

TEST(ServiceHostTest, StopSignalsEndTheServerCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        Probe probe(0);
        const std::string started = probe.FirstLine();
        ASSERT_THAT(started, HasSubstr("relaybrook: serving HTTP on port "));
        const auto port = static_cast<unsigned short>(std::stoi(started.substr(started.rfind(' ') + 1)));

        // A kept-alive connection stays open while the signal arrives.
        Socket browser;
        EXPECT_THAT(browser.Ask(port), HasSubstr("200 OK"));
        probe.Signal(signal);
        EXPECT_EQ(probe.ExitStatus(), 0);
        EXPECT_EQ(probe.RestOf(false), "");
        EXPECT_EQ(probe.RestOf(true), "");
    }
}

TEST(ServiceHostTest, APortThatCannotBeBoundEndsWithAMessage)
{
    Socket taken;
    const unsigned short port = taken.Listen();
    Probe probe(port);
    EXPECT_EQ(probe.ExitStatus(), 1);
    EXPECT_EQ(probe.RestOf(true),
              "relaybrook: cannot listen on port '" + std::to_string(port) + "': Address already in use\n");
    EXPECT_EQ(probe.RestOf(false), "");
}

}  // namespace
}  // namespace zelmora::host
