#include "server/host/ServiceHost.h"

#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

extern char** environ;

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

// A host_probe process with its output and error streams read through pipes.
class Probe {
public:
    explicit Probe(unsigned short port)
    {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        const std::string portText = std::to_string(port);
        char* argv[] = {const_cast<char*>(HOST_PROBE), const_cast<char*>(portText.c_str()), nullptr};
        const int spawned = ::posix_spawn(&pid_, HOST_PROBE, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        if (spawned != 0)
            throw std::runtime_error("cannot start the probe");
    }

    ~Probe()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    // The first line of output, or empty when none comes in time.
    std::string FirstLine()
    {
        std::string line;
        char c = 0;
        while (Readable(out_, 10s) && ::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    std::string RestOf(bool errorStream)
    {
        const int fd = errorStream ? err_ : out_;
        std::string text;
        char buffer[512];
        ssize_t got = 0;
        while (Readable(fd, 5s) && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // The exit status once the process has ended by itself; -1 when it did not in time or was
    // ended by a signal.
    int ExitStatus()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(10ms);
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static bool Readable(int fd, std::chrono::milliseconds within)
    {
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(within.count())) > 0;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    int err_ = -1;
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
