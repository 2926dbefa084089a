// A hall's server while two addresses flood it with connections that trickle a byte now and then,
// as a hostile pupil's tool does: newcomers at those addresses and elsewhere, and an examinee in
// the middle of his test, are served all the same.
#include "server/tests/CommandServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <list>
#include <thread>

namespace zelmora {
namespace {

using namespace std::chrono_literals;
using testing::Browser;
using testing::Location;
using testing::PageKind;
using testing::TestResponse;
namespace net = boost::asio;
using net::ip::tcp;

// Connections from some addresses that each send one byte of a request that never ends every
// tick, and open again at the next tick once the server has cut them.
class Trickle {
public:
    struct Source {
        std::string address;
        int connections;
    };

    Trickle(unsigned short port, const std::vector<Source>& sources, std::chrono::milliseconds tick)
        : server_({net::ip::make_address("127.0.0.1"), port}), tick_(tick), timer_(context_)
    {
        for (const Source& source : sources)
            for (int i = 0; i < source.connections; ++i)
                connections_.emplace_back(context_, source.address);
        net::post(context_, [this] { Tick(); });
        thread_ = std::thread([this] { context_.run(); });
    }
    Trickle(const Trickle&) = delete;
    Trickle& operator=(const Trickle&) = delete;
    ~Trickle()
    {
        net::post(context_, [this] { context_.stop(); });
        thread_.join();
    }

    // Connections that have sent at least one byte, and those the server has cut.
    int Trickling() const { return trickling_; }
    int Cut() const { return cut_; }

private:
    struct Connection {
        Connection(net::io_context& context, std::string from) : socket(context), source(std::move(from)) {}
        tcp::socket socket;
        std::string source;
        bool open = false;
        bool connecting = false;
        std::size_t sent = 0;
        std::array<char, 512> input{};
    };

    static char ByteAt(std::size_t at)
    {
        static const std::string start = "GET /index HTTP/1.1\r\nHost: hall\r\nX-Padding: ";
        return at < start.size() ? start[at] : 'a';
    }

    void Tick()
    {
        for (Connection& connection : connections_) {
            if (connection.connecting)
                continue;
            if (!connection.open)
                Open(connection);
            else
                SendByte(connection);
        }
        timer_.expires_after(tick_);
        timer_.async_wait([this](boost::system::error_code error) {
            if (!error)
                Tick();
        });
    }

    void Open(Connection& connection)
    {
        boost::system::error_code error;
        connection.socket = tcp::socket(context_);
        connection.socket.open(tcp::v4(), error);
        if (!error)
            connection.socket.bind({net::ip::make_address(connection.source), 0}, error);
        if (error)
            return;
        connection.connecting = true;
        connection.socket.async_connect(server_, [this, &connection](boost::system::error_code connectError) {
            connection.connecting = false;
            if (connectError)
                return;
            connection.open = true;
            connection.sent = 0;
            SendByte(connection);
            WatchForCut(connection);
        });
    }

    void SendByte(Connection& connection)
    {
        const std::size_t at = connection.sent++;
        if (at == 0)
            ++trickling_;
        auto byte = std::make_shared<char>(ByteAt(at));
        net::async_write(connection.socket, net::buffer(byte.get(), 1),
                         [byte](boost::system::error_code, std::size_t) {});
    }

    void WatchForCut(Connection& connection)
    {
        connection.socket.async_read_some(net::buffer(connection.input),
                                          [this, &connection](boost::system::error_code error, std::size_t) {
                                              if (!error)
                                                  return WatchForCut(connection);
                                              if (!connection.open)
                                                  return;
                                              ++cut_;
                                              connection.open = false;
                                              boost::system::error_code ignored;
                                              connection.socket.close(ignored);
                                          });
    }

    net::io_context context_;
    const tcp::endpoint server_;
    const std::chrono::milliseconds tick_;
    net::steady_timer timer_;
    std::list<Connection> connections_;
    std::atomic<int> trickling_{0};
    std::atomic<int> cut_{0};
    std::thread thread_;
};

class TrickleFloodTest : public testing::CommandServer {
protected:
    TrickleFloodTest() { testId_ = AddStoredTest(Test("Столицы").Folder("capitals")); }

    // What a request came to: the page's kind, or why it failed.
    static std::string Outcome(const std::function<TestResponse()>& request)
    {
        try {
            const TestResponse response = request();
            return response.status == 200 ? PageKind(response) : "status " + std::to_string(response.status);
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    int testId_ = 0;
};

// The server holds 48 connections, one address 32 of them; the flood opens 40 from the hall's
// address and 24 from a neighbour's, more than both. Through it an examinee at the hall's
// address goes on with his test on his kept-alive connection, and newcomers at both flooding
// addresses and at a third open the login page.
TEST_F(TrickleFloodTest, NewcomersAndRunningExamineesAreServedThroughATwoAddressTrickle)
{
    std::ofstream(Programs() / "relaybrook.ini")
        << "[LIMITS]\nConnections=48\nConnectionsPerAddress=32\nRequestGraceSeconds=2\n";
    AddExaminee("boris", testId_);
    StartServer();
    Browser examinee(server_->Port(), "127.0.0.2");
    ASSERT_EQ(Location(LogIn(examinee, "boris")), "home");
    ASSERT_EQ(Location(examinee.Get("/runtest?id=" + std::to_string(testId_))), "/testview");
    ASSERT_EQ(PageKind(examinee.Get("/testview")), "test-page");

    Trickle trickle(server_->Port(), {{"127.0.0.2", 40}, {"127.0.0.3", 24}}, 1s);
    ASSERT_TRUE(zelmora::testing::Eventually([&] { return trickle.Trickling() >= 48; }));

    std::vector<std::string> failures;
    for (int round = 0; round < 8; ++round) {
        std::this_thread::sleep_for(500ms);
        const std::string view = Outcome([&] { return examinee.Get("/testview"); });
        if (view != "test-page")
            failures.push_back("examinee, round " + std::to_string(round) + ": " + view);
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            const std::string login = Outcome([&] { return Browser(server_->Port(), address).Get("/"); });
            if (login != "index-page")
                failures.push_back(std::string("newcomer at ") + address + ", round " + std::to_string(round) + ": " +
                                   login);
        }
    }
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_GT(trickle.Cut(), 0) << "the flood never filled the server";
}

}  // namespace
}  // namespace zelmora
