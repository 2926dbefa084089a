#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "server/host/tests/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ChildProcess;

// A loopback TCP socket, bound to a port the system picks.
class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Socket() { ::close(fd_); }

    unsigned short Port() const { return port_; }
    void Listen() { ::listen(fd_, 1); }

    // Asks once on a connection of its own and returns the whole answer.
    static std::string Ask(unsigned short port, const std::string& target)
    {
        Socket client;
        sockaddr_in address = Loopback(port);
        timeval timeout{5, 0};
        ::setsockopt(client.fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(client.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return {};
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(client.fd_, request.data(), request.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(client.fd_, buffer, sizeof buffer, 0)) > 0)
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
    unsigned short port_ = 0;
};

// A fresh program folder "Programs" with the styles of the assembled one, and relaybrook.ini
// naming the port.
class RelaybrookTest : public ::testing::Test {
protected:
    RelaybrookTest()
    {
        fs::create_directories(Home());
        fs::copy(fs::path(ZELMORA_BUILT_PROGRAM_DIR) / "XSLStyles", Home() / "XSLStyles", fs::copy_options::recursive);
    }

    fs::path Home() const { return root_.Path() / "Programs"; }
    void SetPort(unsigned short port) const
    {
        root_.Write("Programs/relaybrook.ini", "[TCP_SETTINGS]\nPort=" + std::to_string(port) + "\n");
    }
    ChildProcess Start(const std::vector<std::string>& arguments = {},
                       std::map<std::string, std::string> environment = {}) const
    {
        environment["ZELMORA_HOME"] = Home().string();
        return ChildProcess(RELAYBROOK, arguments, environment);
    }

    testing::TempFolder root_;
};

TEST_F(RelaybrookTest, MakesItsDatabaseServesAndStopsCleanlyOnSigterm)
{
    unsigned short port = 0;
    {
        const Socket probe;
        port = probe.Port();
    }
    SetPort(port);
    ChildProcess server = Start();
    ASSERT_EQ(server.FirstLine(), "relaybrook: serving HTTP on port " + std::to_string(port));
    EXPECT_TRUE(fs::is_regular_file(Home() / "data/tsdat.db"));

    const std::string login = Socket::Ask(port, "/");
    EXPECT_THAT(login, HasSubstr("HTTP/1.1 200 OK"));
    EXPECT_THAT(login, HasSubstr("<body class=\"index-page\""));
    EXPECT_THAT(Socket::Ask(port, "/cache/../data/tsdat.db"), HasSubstr("HTTP/1.1 404"));

    server.Signal(SIGTERM);
    EXPECT_EQ(server.ExitStatus(), 0);
    EXPECT_EQ(server.RestOf(true), "");
}

TEST_F(RelaybrookTest, APortThatIsTakenEndsWithAMessage)
{
    Socket taken;
    taken.Listen();
    SetPort(taken.Port());
    ChildProcess server = Start();
    EXPECT_EQ(server.ExitStatus(), 1);
    EXPECT_EQ(server.RestOf(true),
              "relaybrook: cannot listen on port '" + std::to_string(taken.Port()) + "': Address already in use\n");
}

TEST_F(RelaybrookTest, InstallAndUninstallManageTheUnitAndServeNothing)
{
    // systemctl is a script that notes how it was called.
    const fs::path calls = root_.Path() / "systemctl.calls";
    const fs::path systemctl =
        root_.Write("bin/systemctl", "#!/bin/sh\necho \"$*\" >> '" + calls.string() + "'\n");
    fs::permissions(systemctl, fs::perms::owner_all);
    const std::map<std::string, std::string> environment{
        {"ZELMORA_UNIT_FOLDER", (root_.Path() / "units").string()},
        {"PATH", (root_.Path() / "bin").string() + ":/usr/bin:/bin"},
    };
    const fs::path unit = root_.Path() / "units" / host::kUnitFileName;
    fs::create_directories(unit.parent_path());

    ChildProcess install = Start({"/install"}, environment);
    EXPECT_EQ(install.ExitStatus(), 0);
    EXPECT_EQ(install.RestOf(false),
              "relaybrook: service ZelmoraServer installed and enabled (" + unit.string() + ")\n");
    EXPECT_EQ(host::UnitExecutable(ReadFileBytes(unit)), fs::path(RELAYBROOK));
    EXPECT_FALSE(fs::exists(Home() / "data")) << "installing opens no database";

    ChildProcess uninstall = Start({"-UNINSTALL"}, environment);
    EXPECT_EQ(uninstall.ExitStatus(), 0);
    EXPECT_FALSE(fs::exists(unit));
    EXPECT_EQ(ReadFileBytes(calls),
              "daemon-reload\nenable ZelmoraServer.service\ndisable ZelmoraServer.service\ndaemon-reload\n");
}

}  // namespace
}  // namespace zelmora
