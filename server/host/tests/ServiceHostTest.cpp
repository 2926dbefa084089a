/*
 * Checks ServiceHost in two ways. Installing and uninstalling run inside the test process on a
 * RecordingHost, whose command runner answers account lookups and records the rest. Serving,
 * stopping and a port already in use run in a host_probe process, since a stop signal and an exit
 * status concern a whole process. There the order matters: the first output line tells the port, a
 * request goes to it, the signal follows, and the exit status and what is left in the streams are
 * read last.
 */
#include "server/host/ServiceHost.h"

#include "platform/Errors.h"
#include "platform/FileCause.h"
#include "platform/FileNames.h"
#include "server/host/ServiceUnit.h"
#include "server/host/tests/ChildProcess.h"
#include "server/host/tests/LoopbackSocket.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace zelmora::host {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A host whose installer writes its unit into a folder of its own for a program in another, and
// records the systemctl commands instead of running them; the service's account is the test's own.
struct RecordingHost {
    // Stands first because the initialiser of `host` uses the members above it; members are built
    // in the order they are declared.
    testing::TempFolder units;
    std::vector<std::vector<std::string>> commands;
    std::ostringstream out;
    std::ostringstream err;
    ServiceHost host{ServiceInstaller({units.Path(), units.Path()},
                                      [this](const std::vector<std::string>& command) {
                                          // One line form serves both the group and the user
                                          // lookup: with the ids 1000 and 1000 it is
                                          // "zelmora:x:1000:1000::/:". The lookup is not recorded,
                                          // so `commands` holds only what would change the system.
                                          if (command.front() == "getent")
                                              return CommandResult{0, command[2] + ":x:" + std::to_string(::getuid()) +
                                                                          ":" + std::to_string(::getgid()) + "::/:\n"};
                                          commands.push_back(command);
                                          return CommandResult{};
                                      }),
                     out, err, units.Path() / "Programs/relaybrook", units.Path() / "Programs"};
};

TEST(ServiceHostTest, InstallAndUninstallManageTheUnitOfThisProgram)
{
    RecordingHost recording;
    // Bound by reference, because the runner inside `host` holds the address of `recording` and
    // adds to its `commands`.
    auto& [units, commands, out, err, host] = recording;
    bool served = false;
    const auto serve = [&] {
        served = true;
        return 0;
    };
    const auto unit = units.Path() / kUnitFileName;

    EXPECT_EQ(host.Run({"/Install"}, serve), 0);
    EXPECT_EQ(UnitExecutable(ReadFileBytes(unit)), units.Path() / "Programs/relaybrook");
    EXPECT_EQ(host.Run({"-UNINSTALL"}, serve), 0);
    EXPECT_FALSE(std::filesystem::exists(unit));
    // Two from the installation, reload and enable, and two from the removal, disable and reload.
    EXPECT_EQ(commands.size(), 4u);
    EXPECT_EQ(out.str(), "relaybrook: Служба ZelmoraServer установлена и включена (файл службы «" + unit.string() +
                             "»): она запустится при загрузке системы, а сейчас ее запустит команда «sudo systemctl "
                             "start ZelmoraServer».\nrelaybrook: Служба ZelmoraServer отключена и удалена (файл "
                             "службы «" + unit.string() + "»).\n");

    // The unit is gone by now, so this fails with a message before any command is run, and the
    // count below stays at 4.
    EXPECT_EQ(host.Run({"\\uninstall"}, serve), 1);
    EXPECT_EQ(err.str(), "relaybrook: Служба ZelmoraServer не установлена (файла «" + unit.string() +
                             "» нет): удалять нечего.\n");
    EXPECT_EQ(commands.size(), 4u);
    EXPECT_FALSE(served);
}

TEST(ServiceHostTest, InstallReadiesTheProgramFolderBeforeTheUnitIsWritten)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool failing;   // the folder cannot be readied
        int status;
        int readied;    // how often the folder was readied
        bool unit;      // the unit is there afterwards
        const char* err;  // how the error stream ends; empty: not looked at
    };
    // The statuses tell the outcomes apart: 0 for done, 1 for a failure, 2 for an argument that is
    // not understood. The near miss "-instal" readies nothing.
    const Case cases[] = {
        {"install", {"/install"}, false, 0, 1, true, ""},
        {"install on a folder that cannot be readied", {"-INSTALL"}, true, 1, 1, false,
         "/ZelmoraServer.service»): нет места на диске. Запустите «relaybrook INSTALL» от имени root (через sudo) "
         "на машине, где работает systemd; что именно не удалось, сказано в строке ниже.\ncannot create database "
         "'tsdat.db': disk full\n"},
        // Nothing to remove, but nothing readied either.
        {"uninstall", {"-uninstall"}, false, 1, 0, false, ""},
        {"an argument it does not know", {"-instal"}, false, 2, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost recording;
        auto& [units, commands, out, err, host] = recording;
        int readied = 0;
        const auto prepare = [&] {
            ++readied;
            // Account lookups are not recorded, so they may come earlier; a systemctl call may
            // not.
            EXPECT_TRUE(commands.empty()) << "readied after systemd was told";
            if (c.failing)
                throw ECausedError(TFailureCause::NoSpace, "cannot create database 'tsdat.db': disk full");
        };
        EXPECT_EQ(host.Run(c.arguments, [] { return 0; }, prepare), c.status);
        EXPECT_EQ(readied, c.readied);
        EXPECT_EQ(std::filesystem::exists(units.Path() / kUnitFileName), c.unit);
        if (*c.err != '\0') {
            EXPECT_THAT(err.str(), StartsWith("relaybrook: Не удалось установить службу ZelmoraServer (файл службы «"));
            EXPECT_THAT(err.str(), EndsWith(c.err));
        }
        // A folder that could not be readied must leave systemd as it was, just as no unit file
        // may appear.
        if (c.failing)
            EXPECT_TRUE(commands.empty());
    }
}

// A host_probe process serving on the port given.
class Probe : public testing::ChildProcess {
public:
    // With port 0 the system picks a free port, so probes running side by side do not collide;
    // PortOf then reads it from the start message.
    explicit Probe(unsigned short port, const std::map<std::string, std::string>& environment = {})
        : ChildProcess(HOST_PROBE, {std::to_string(port)}, environment)
    {
    }
};

// "на порту 40123" gives 40123. The phrase must be in the text, which the callers assert first, as
// the result of find is not checked here.
unsigned short PortOf(const std::string& started)
{
    const std::string before = "на порту ";
    return static_cast<unsigned short>(std::stoi(started.substr(started.find(before) + before.size())));
}

TEST(ServiceHostTest, StopSignalsEndTheServerCleanly)
{
    // A process ends once, so each signal gets a probe of its own.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        Probe probe(0);
        const std::string started = probe.FirstLine();
        ASSERT_THAT(started, HasSubstr("relaybrook: Сервер тестирования принимает запросы на порту "));
        const auto port = PortOf(started);

        // A kept-alive connection stays open while the signal arrives.
        testing::LoopbackSocket browser;
        EXPECT_THAT(browser.Ask(port, "/", "probe"), HasSubstr("200 OK"));
        probe.Signal(signal);
        // Waiting for the end first lets the two reads below run to the end of the streams; the
        // pipes still hold what the process wrote.
        EXPECT_EQ(probe.ExitStatus(), 0);
        EXPECT_EQ(probe.RestOf(false), "");
        EXPECT_EQ(probe.RestOf(true), "relaybrook: Сервер останавливается (сигнал " + std::to_string(signal) +
                                          "): новые запросы не принимаются, начатые будут закончены.\n");
    }
}

TEST(ServiceHostTest, ARequestThatNeverEndsCannotKeepAStoppedServerAlive)
{
    // The limit of 300 ms comes back as "0.3 с" in the message expected below.
    Probe probe(0, {{"HOST_PROBE_STOP_LIMIT_MS", "300"}});
    const std::string started = probe.FirstLine();
    ASSERT_THAT(started, HasSubstr("relaybrook: Сервер тестирования принимает запросы на порту "));
    // Ask blocks while the handler hangs, so it needs a thread; it returns when the dying process
    // closes the connection or its own timeout passes.
    std::thread browser([port = PortOf(started)] { testing::LoopbackSocket().Ask(port, "/hang", "never"); });
    // Proves that the handler is running. A signal sent sooner could find no request under way,
    // and the server would stop cleanly.
    EXPECT_EQ(probe.FirstLine(), "hang");
    probe.Signal(SIGTERM);
    // 1 rather than the 0 of a clean stop, so that a forced end can be told from it.
    EXPECT_EQ(probe.ExitStatus(), 1);
    EXPECT_EQ(probe.RestOf(true), "relaybrook: Сервер останавливается (сигнал 15): новые запросы не принимаются, "
                                  "начатые будут закончены.\nrelaybrook: Сервер не остановился за 0.3 с: процесс "
                                  "завершается сразу, не дожидаясь запросов, которые не закончились.\n");
    browser.join();
}

TEST(ServiceHostTest, APortThatCannotBeBoundEndsWithAMessage)
{
    // Must live to the end of the test: its open socket is what keeps the port taken.
    testing::LoopbackSocket taken;
    const unsigned short port = taken.Listen();
    Probe probe(port);
    EXPECT_EQ(probe.ExitStatus(), 1);
    const std::string said = probe.RestOf(true);
    EXPECT_THAT(said, StartsWith("relaybrook: Сервер не запущен: порт " + std::to_string(port) +
                                 " недоступен, его уже занимает другая программа или другой сервер тестирования. "
                                 "Остановите ту программу или назначьте серверу другой порт в файле «"));
    // The advice comes first and the system's own reason last, on a line of its own.
    EXPECT_THAT(said, EndsWith("/relaybrook.ini» (раздел [TCP_SETTINGS], ключ Port) и запустите сервер снова.\n"
                               "cannot listen on port '" + std::to_string(port) + "': Address already in use\n"));
    // No start message may appear for a port that was not bound.
    EXPECT_EQ(probe.RestOf(false), "");
}

}  // namespace
}  // namespace zelmora::host
