#include "ServerProcess.h"

#include "server/host/ServiceHost.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zelmora::load {

namespace net = boost::asio;
using net::ip::tcp;

namespace {

bool Accepts(unsigned short port)
{
    net::io_context context;
    tcp::socket socket(context);
    boost::system::error_code error;
    socket.connect({net::ip::address_v4::loopback(), port}, error);
    return !error;
}

}  // namespace

unsigned short FreeLoopbackPort()
{
    // Below the system's ephemeral ports: the client's own connections of an earlier run, still
    // lingering in TIME_WAIT on those ports, would keep the server from binding one of them.
    constexpr unsigned kFirst = 20000;
    constexpr unsigned kCount = 12000;
    net::io_context context;
    std::random_device entropy;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<unsigned short>(kFirst + entropy() % kCount);
        tcp::acceptor acceptor(context);
        boost::system::error_code error;
        acceptor.open(tcp::v4(), error);
        if (!error)
            acceptor.bind({net::ip::address_v4::any(), port}, error);
        if (!error)
            return port;
    }
    throw std::runtime_error("cannot find a free port for the server");
}

ServerProcess::ServerProcess(const std::filesystem::path& executable, const std::filesystem::path& home,
                             const std::string& cpus, unsigned short port)
    : ServerProcess(std::vector<std::string>{executable.string()}, {{"ZELMORA_HOME", home.string()}}, cpus, port)
{
}

ServerProcess::ServerProcess(const std::vector<std::string>& command,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             const std::string& cpus, unsigned short port)
    : words_{"taskset", "-c", cpus}, environment_(environment), port_(port)
{
    words_.insert(words_.end(), command.begin(), command.end());
    Launch(std::chrono::seconds(10));
}

void ServerProcess::Launch(std::chrono::seconds within)
{
    std::vector<std::string> words = words_;
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the server");
    if (pid == 0) {
        // The client's own descriptors stay here: a server started again in the middle of a phase
        // would otherwise hold a copy of every examinee's connection (Asio opens sockets without
        // close-on-exec) beside its own, twice the descriptors it needs.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        for (const auto& [name, value] : environment_)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execvp("taskset", arguments.data());
        ::_exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!Accepts(port_)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid_ = -1;
            throw std::runtime_error("the server ended at start with status " + std::to_string(status));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("the server does not listen on port " + std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ServerProcess::KillAndStartAgain(std::chrono::seconds within)
{
    const pid_t pid = pid_.exchange(-1);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    Launch(within);
}

ServerProcess::~ServerProcess() { Stop(); }

std::size_t ServerProcess::PeakMemoryKiB() const { return ResidentMemory().peakKiB; }

ServerProcess::Memory ServerProcess::ResidentMemory() const
{
    Memory memory;
    std::ifstream status("/proc/" + std::to_string(pid_.load()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            memory.peakKiB = std::stoul(line.substr(6));
        else if (line.starts_with("VmRSS:"))
            memory.residentKiB = std::stoul(line.substr(6));
    }
    return memory;
}

double ServerProcess::ProcessorSeconds() const
{
    std::ifstream file("/proc/" + std::to_string(pid_.load()) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The fields after the command's name, which ends with the last parenthesis: state is the
    // first of them, user and system time the 12th and 13th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string skipped;
    for (int field = 1; field <= 11; ++field)
        fields >> skipped;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int ServerProcess::Stop()
{
    const pid_t pid = pid_.exchange(-1);
    if (pid <= 0)
        return -1;
    ::kill(pid, SIGTERM);
    int status = 0;
    // The server's own limit for a stop, and a little more: a kill would pass for a failed stop.
    const auto deadline = std::chrono::steady_clock::now() + host::ServiceHost::kStopLimit + std::chrono::seconds(5);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

}  // namespace zelmora::load
