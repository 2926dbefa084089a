/*
 * Drives a real HttpServer over loopback connections and checks what a client sees and which
 * thread does the work. A test sets options_ and the functions of handler_, starts the server and
 * sends requests through a TestConnection; the handler runs on the server's threads and fills the
 * response that comes back. Tests about blocking hold handlers at a gate, a shared future, and
 * open it before they judge whether other requests got through, so that the held ones can finish.
 * Counters and thread ids recorded by handlers are atomic or kept behind a mutex.
 */
#include "server/http/HttpServer.h"

#include "server/http/StaticFiles.h"
#include "server/http/tests/HttpTestClient.h"
#include "server/http/tests/StubHandler.h"
#include "tests/support/TestSupport.h"

#include "platform/Errors.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace zelmora::http {
namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
using namespace std::chrono_literals;
using testing::TestConnection;
using testing::TestResponse;
using ::testing::HasSubstr;
using zelmora::testing::Eventually;

// The real server on an ephemeral loopback port with a stub handler that echoes what it got,
// answers a few fixed paths, and serves everything else as a static file of a small program
// folder: a test picture in the cache, a style, and the database beside them that no path may
// reach.
class HttpServerTest : public ::testing::Test {
protected:
    HttpServerTest()
    {
        folder_.Write("cache/T/pic.png", "PNGDATA");
        folder_.Write("XSLStyles/server/default/site.css", "body{}");
        folder_.Write("data/tsdat.db", "passwords");
        // The links lie inside the served folders but lead out to the database: one to its folder,
        // two straight to the file under names that look like a picture and a style. A check of
        // the path's text alone would let them through.
        fs::create_directory_symlink(folder_.Path() / "data", folder_.Path() / "cache/out");
        fs::create_symlink(folder_.Path() / "data/tsdat.db", folder_.Path() / "cache/T/db.png");
        fs::create_symlink(folder_.Path() / "data/tsdat.db", folder_.Path() / "XSLStyles/server/default/db.css");

        handler_.answer = [this](RequestContext& context) { Answer(context); };
        options_.address = "127.0.0.1";
        // Port 0 lets the system choose a free port; Connect asks the running server which one it
        // got.
        options_.port = 0;
        options_.threads = 2;
        options_.sessionTimeout = 60s;
        options_.tickInterval = 20ms;
        // The limits are low so that a test can exceed them with little data: a header of 5000
        // characters against 4096 bytes, and a body of 100 KiB against 64 KiB.
        options_.limits.headerBytes = 4096;
        options_.limits.bodyBytes = 64 * 1024;
    }

    // Stops the server while the handler, the static files and the temporary folder still exist.
    // There is no server here when a test has reset it.
    ~HttpServerTest() override
    {
        if (server_)
            server_->Stop();
    }

    // The server takes its options when it is made, so a test changes options_ for it before this
    // call. The functions of handler_ can still be replaced later, as the server calls that same
    // object.
    void StartServer()
    {
        server_ = std::make_unique<HttpServer>(handler_, options_);
        server_->Start();
    }

    TestConnection Connect() const { return TestConnection(server_->Port()); }

    // Tests that put in an answer of their own pass the paths they do not treat themselves on to
    // this one. A path not named here is tried as a static file, and what files_ does not serve
    // becomes a 404 whose body repeats the decoded path.
    void Answer(RequestContext& context)
    {
        const HttpRequest& request = context.Request();
        HttpResponse& response = context.Response();
        if (request.Path() == "/echo") {
            std::string body = request.Method() + " " + request.Path() + "\n";
            for (const auto& [name, value] : request.Fields())
                body += name + "=" + value + "\n";
            response.SetBody(body);
        } else if (request.Path() == "/page") {
            response.SetNoCacheHeaders(Clock::Instance().Now());
            response.SetBody("<p>page</p>");
        } else if (request.Path() == "/redirect") {
            response.Redirect("home");
        } else if (request.Path() == "/session") {
            // The id also goes into the body, so that a test can compare the session the handler
            // saw with the cookie.
            context.KeepSession();
            response.SetBody(context.SessionId());
        } else if (!files_.Serve(request, response)) {
            response.SetStatus(404);
            response.SetBody("missing " + request.Path());
        }
    }

    zelmora::testing::TempFolder folder_;
    // Must stay below folder_, since members are built in the order declared and this one takes
    // its paths from there.
    StaticFiles files_{folder_.Path() / "cache", folder_.Path() / "XSLStyles/server/default"};
    testing::StubHandler handler_;
    HttpServerOptions options_;
    // Declared last and so destroyed first, before the handler it calls.
    std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpServerTest, FieldsArriveInTheOrderSentAndDecoded)
{
    StartServer();
    TestConnection connection = Connect();
    const TestResponse response = connection.Request(
        "POST", "/echo?b=2&a=1&name=%D0%98%D0%B2%D0%B0%D0%BD+%2B&a=3",
        {{"Content-Type", "application/x-www-form-urlencoded"}}, "ANSW%2F1=x+y&bad=%FF&a=4");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.Header("Content-Type"), "text/html; charset=utf-8");
    // Query fields stand before body fields, and a repeated name keeps each of its values: a
    // arrives as 1, 3 and then 4. In the name field the plus became a space and %2B a plus.
    EXPECT_EQ(response.body, "POST /echo\nb=2\na=1\nname=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD +\na=3\n"
                             "ANSW/1=x y\nbad=\xEF\xBF\xBD\na=4\n");
}

TEST_F(HttpServerTest, TheSessionCookieComesBackAndExpiresWhenIdle)
{
    // The clock is fixed before the server starts, so the session ages by what the test advances
    // and not by how long the test takes.
    zelmora::testing::ScopedFixedClock clock({2024, 5, 6, 10, 0, 0});
    StartServer();
    TestConnection connection = Connect();
    const TestResponse first = connection.Request("GET", "/session");
    const std::string id = first.SessionId();
    EXPECT_EQ(first.body, id);
    EXPECT_EQ(first.Header("Set-Cookie"), "ZelmoraSession=" + id + "; Path=/; Max-Age=60; HttpOnly; SameSite=Lax");

    const FieldList cookie = {{"Cookie", "theme=dark; ZelmoraSession=" + id}};
    EXPECT_EQ(connection.Request("GET", "/session", cookie).body, id);
    // An id other than the one given out must not lead into the first session.
    EXPECT_NE(connection.Request("GET", "/session", {{"Cookie", "ZelmoraSession=" + std::string(32, 'a')}}).body, id);

    // Idle for longer than the time-out, the session is gone: the tick tells the handler, and
    // the old cookie only starts a new session, under the id the browser has.
    Clock::Instance().Advance(61s);
    // 61 s exceed the 60 s time-out, but the end is noticed by a later tick on another thread. So
    // the test polls, and takes the handler's lock to read the list that the tick adds to.
    EXPECT_TRUE(Eventually([&] {
        std::lock_guard lock(handler_.lock);
        return std::find(handler_.ended.begin(), handler_.ended.end(), id) != handler_.ended.end();
    }));
    const TestResponse later = connection.Request("GET", "/session", cookie);
    EXPECT_EQ(later.body, id);
}

TEST_F(HttpServerTest, OneConnectionCarriesManyRequestsAndPipelinedOnesInOrder)
{
    StartServer();
    {
    TestConnection connection = Connect();
    for (const char* value : {"1", "2", "3"})
        EXPECT_EQ(connection.Request("GET", std::string("/echo?n=") + value).body, std::string("GET /echo\nn=") + value + "\n");

    // Four requests go out in one write, before any of their answers is read. The POST body is
    // exactly the three bytes announced, so the HEAD right behind it has to be read as the next
    // request.
    connection.WriteRaw("GET /echo?n=4 HTTP/1.1\r\nHost: x\r\n\r\n"
                        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 3\r\n\r\nn=5"
                        "HEAD /echo?n=6 HTTP/1.1\r\nHost: x\r\n\r\n"
                        "GET /echo?n=7 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(connection.ReadResponse().body, "GET /echo\nn=4\n");
    EXPECT_EQ(connection.ReadResponse().body, "POST /echo\nn=5\n");
    // The length is that of the body left out: "HEAD /echo" with its line feed is 11 bytes and
    // "n=6" with its own is 4, together 15. The client has to be told that no body follows, or it
    // would take 15 bytes of the next answer for it.
    const TestResponse head = connection.ReadResponse(true);
    EXPECT_EQ(head.Header("Content-Length"), "15");
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(connection.ReadResponse().body, "GET /echo\nn=7\n");
    EXPECT_TRUE(connection.ClosedByServer(5s));
    }
    // The server drops a connection from its count in its own time, possibly after the client has
    // seen the close, so the count is polled.
    EXPECT_TRUE(Eventually([&] { return server_->OpenConnections() == 0; }));
}

TEST_F(HttpServerTest, AnswersCarryTheirStatusAndHeaders)
{
    StartServer();
    TestConnection connection = Connect();
    const TestResponse page = connection.Request("GET", "/page");
    EXPECT_EQ(page.Header("Cache-Control"), "no-store,no-cache,must-revalidate");
    EXPECT_EQ(page.Header("Pragma"), "no-cache");
    EXPECT_THAT(page.Header("Expires").value_or(""), HasSubstr(" GMT"));
    // Both headers are made from one point in time, so they agree whatever the clock shows.
    EXPECT_EQ(page.Header("Last-Modified"), page.Header("Expires"));

    const TestResponse redirect = connection.Request("GET", "/redirect");
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.Header("Location"), "home");

    const TestResponse head = connection.Request("HEAD", "/page");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("Content-Length"), "11");
    EXPECT_EQ(head.body, "");

    // Answer looks at the path and not at the method, so the 405 has to come from the server,
    // before the handler could answer the page.
    const TestResponse put = connection.Request("PUT", "/page");
    EXPECT_EQ(put.status, 405);
    EXPECT_EQ(put.Header("Allow"), "GET, POST, HEAD");

    // Swaps the answer under the running server, between two requests on the same connection. An
    // exception that leaves the handler has to reach the client as a 500.
    handler_.answer = [](RequestContext&) { throw std::runtime_error("broken"); };
    EXPECT_EQ(connection.Request("GET", "/page").status, 500);
}

TEST_F(HttpServerTest, StaticFilesWithGetAndHead)
{
    StartServer();
    TestConnection connection = Connect();
    // An encoded backslash works as a slash, letter case does not matter, and a style is found
    // both under /style/ and directly under the root. The 404 row is the text from Answer: 8
    // characters before the path and 17 of path make 25.
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* type;
        const char* length;
        const char* body;
    } cases[] = {
        {"GET", "/cache/T/pic.png", 200, "image/png", "7", "PNGDATA"},
        {"GET", "/cache/T%5Cpic.png", 200, "image/png", "7", "PNGDATA"},
        {"GET", "/cache/t/PIC.PNG", 200, "image/png", "7", "PNGDATA"},
        {"GET", "/style/site.css", 200, "text/css; charset=utf-8", "6", "body{}"},
        {"GET", "/site.css", 200, "text/css; charset=utf-8", "6", "body{}"},
        {"HEAD", "/cache/T/pic.png", 200, "image/png", "7", ""},
        {"GET", "/cache/T/none.png", 404, "text/html; charset=utf-8", "25", "missing /cache/T/none.png"},
        {"HEAD", "/Site.css?x=1", 200, "text/css; charset=utf-8", "6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const TestResponse response = connection.Request(c.method, c.path);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.Header("Content-Type"), c.type);
        EXPECT_EQ(response.Header("Content-Length"), c.length);
        EXPECT_EQ(response.body, c.body);
    }
}

TEST_F(HttpServerTest, NoPathLeavesTheCacheOrTheStyleFolder)
{
    StartServer();
    TestConnection connection = Connect();
    const std::string database = (folder_.Path() / "data/tsdat.db").string();
    // The list tries parent steps, plain and encoded, with slashes and backslashes; absolute paths
    // behind a prefix; a drive letter; the three links from the constructor; and the name of an
    // existing picture followed by a NUL or a line feed.
    for (const std::string& path : std::vector<std::string>{
             "/cache/../data/tsdat.db",
             "/cache/%2e%2e/data/tsdat.db",
             "/cache/%2E%2E%2Fdata%2Ftsdat.db",
             "/cache/T/../../data/tsdat.db",
             "/cache/..\\data\\tsdat.db",
             "/cache/T%5C..%5C..%5Cdata%5Ctsdat.db",
             "/cache/T\\..\\..\\data/tsdat.db",
             "/style/../../../data/tsdat.db",
             "/../data/tsdat.db",
             "/..%2f..%2f..%2fdata%2ftsdat.db",
             "/cache//etc/passwd",
             "/cache/%2Fetc%2Fpasswd",
             "/cache/" + database,
             "/" + database,
             "/cache/C:%5Cdata%5Ctsdat.db",
             "/cache/out/tsdat.db",
             "/cache/T/db.png",
             "/db.css",
             "/cache/T/pic.png%00.txt",
             "/cache/T/pic.png%0A",
         }) {
        const TestResponse response = connection.Request("GET", path);
        EXPECT_EQ(response.status, 404) << path;
        // The 404 body repeats the path asked for, so the check looks for the database's content,
        // a word that occurs in none of the listed paths.
        EXPECT_THAT(response.body, ::testing::Not(HasSubstr("passwords"))) << path;
    }
}

TEST_F(HttpServerTest, OversizedRequestsAreRefusedAndTheConnectionClosed)
{
    StartServer();
    const struct {
        const char* name;
        FieldList headers;
        std::string body;
        int status;
    } cases[] = {
        {"header", {{"X-Big", std::string(5000, 'h')}}, "", 431},
        {"body", {{"Content-Type", "application/x-www-form-urlencoded"}}, std::string(100 * 1024, 'b'), 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestConnection connection = Connect();
        EXPECT_EQ(connection.Request("POST", "/echo", c.headers, c.body).status, c.status);
        // The rest of a refused request may still be on its way, and on a connection kept open it
        // would be read as the start of the next request.
        EXPECT_TRUE(connection.ClosedByServer(5s));
    }
    EXPECT_EQ(Connect().Request("GET", "/echo?ok=1").status, 200);
}

TEST_F(HttpServerTest, SlowAndIdleClientsAreCutOff)
{
    // All three limits get the same value, so that each case is cut off after about 300 ms
    // whichever limit applies to it.
    options_.limits.idleTimeout = 300ms;
    options_.limits.requestTimeout = 300ms;
    options_.limits.firstRequestTimeout = 300ms;
    StartServer();
    const struct {
        const char* name;
        const char* sent;
    } cases[] = {
        {"silent", ""},
        {"idle after an answer", "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"trickling a header", "GET /echo HTTP/1.1\r\nHost: x\r\nX-Slow: "},
        {"announcing more body than it sends", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nn="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestConnection connection = Connect();
        const auto start = std::chrono::steady_clock::now();
        if (*c.sent)
            connection.WriteRaw(c.sent);
        EXPECT_TRUE(connection.ClosedByServer(5s));
        // The server may start its timing before the client takes its start time, so 250 ms are
        // accepted for a limit of 300 ms. The lower bound shows that the close came from the limit
        // and not at once.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    }
    EXPECT_EQ(Connect().Request("GET", "/echo?ok=1").status, 200);
}

TEST_F(HttpServerTest, ThousandsOfIdleConnectionsDoNotStopTheAnswers)
{
    constexpr std::size_t kIdle = 2000;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // Both ends of each connection lie in this process, so 2000 connections need 4000 descriptors;
    // 3 * 2000 + 100 = 6100 leaves room for everything else. The soft limit can be raised up to
    // the hard limit, and where that is too low the test is skipped.
    if (files.rlim_cur < 3 * kIdle + 100) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 3 * kIdle + 100);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < 3 * kIdle + 100)
        GTEST_SKIP() << "too few file descriptors allowed";

    StartServer();
    // The context is not run, because the sockets use blocking calls alone.
    net::io_context context;
    std::vector<net::ip::tcp::socket> idle;
    idle.reserve(kIdle);
    for (std::size_t i = 0; i < kIdle; ++i) {
        idle.emplace_back(context);
        idle.back().connect({net::ip::make_address("127.0.0.1"), server_->Port()});
    }
    // A connect can succeed while the connection still waits in the listen queue, so the test
    // waits until the server itself counts them all.
    ASSERT_TRUE(Eventually([&] { return server_->OpenConnections() >= kIdle; }));

    TestConnection fresh = Connect();
    EXPECT_EQ(fresh.Request("GET", "/echo?n=1").body, "GET /echo\nn=1\n");
    const std::string request = "GET /echo?n=2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // One of the connections that have been idle since they opened must still be served, not just
    // a fresh one.
    net::write(idle[kIdle / 2], net::buffer(request));
    std::string answer;
    boost::system::error_code error;
    // Reads up to the end of the stream, which comes because the request asked for the close. That
    // end is reported through error, so a value there is expected.
    net::read(idle[kIdle / 2], net::dynamic_buffer(answer), error);
    EXPECT_THAT(answer, HasSubstr("GET /echo\nn=2\n"));
}

// Each connection is served by one thread, and the connections are dealt out over the threads in
// turn: examinees who come one after another (each answered before the next connects) do not all
// end up on the same thread while the others stand idle.
TEST_F(HttpServerTest, ConnectionsThatComeOneAfterAnotherAreSpreadOverTheServingThreads)
{
    std::mutex mutex;
    std::set<std::thread::id> serving;
    handler_.inParallel = true;
    // A request that can be answered at once runs on the thread serving its connection, so the ids
    // gathered below are those of serving threads.
    handler_.answersAtOnce = [](const HttpRequest&) { return true; };
    handler_.answer = [&](RequestContext& context) {
        {
            const std::lock_guard lock(mutex);
            serving.insert(std::this_thread::get_id());
        }
        Answer(context);
    };
    StartServer();
    for (int i = 0; i < 4; ++i) {
        TestConnection connection = Connect();
        EXPECT_EQ(connection.Request("GET", "/page").body, "<p>page</p>");
    }
    // Dealt in turn, four connections fall two and two on the two threads. A choice by load alone
    // could give one thread all four, as each is idle again before the next connects.
    EXPECT_EQ(serving.size(), 2u);
}

// Requests that may wait (a file on a slow disk, a locked database) are held up until the test
// lets them go. Pages answered at once go on meanwhile on every connection, whichever thread it
// was dealt to, and so do other requests while a command thread is free.
TEST_F(HttpServerTest, RequestsThatWaitHoldUpOnlyThemselves)
{
    std::promise<void> letGo;
    // A shared future lets several handlers wait for the same promise, and setting it once frees
    // them together.
    const std::shared_future<void> gate = letGo.get_future().share();
    std::atomic<int> waiting{0};
    std::mutex mutex;
    std::set<std::thread::id> atOnce;
    std::set<std::thread::id> waited;
    handler_.inParallel = true;
    // Requests for /page may run on a serving thread; /wait and /echo have to go to a command
    // thread.
    handler_.answersAtOnce = [](const HttpRequest& request) { return request.Path() == "/page"; };
    handler_.answer = [&](RequestContext& context) {
        {
            const std::lock_guard lock(mutex);
            (context.Request().Path() == "/page" ? atOnce : waited).insert(std::this_thread::get_id());
        }
        if (context.Request().Path() == "/wait") {
            ++waiting;
            gate.wait();
        }
        Answer(context);
    };
    StartServer();

    // Four connections, two on each serving thread; the first one's request waits.
    std::vector<std::unique_ptr<TestConnection>> connections;
    for (int i = 0; i < 4; ++i)
        connections.push_back(std::make_unique<TestConnection>(server_->Port()));
    auto held = std::async(std::launch::async, [&] { return connections[0]->Request("GET", "/wait").status; });
    ASSERT_TRUE(Eventually([&] { return waiting == 1; }));
    // Connection 2 was dealt to the same serving thread as connection 0, so its page shows that
    // the held request does not occupy that thread. Its /echo then needs a command thread while
    // /wait holds the other one.
    auto others = std::async(std::launch::async, [&] {
        std::string bodies;
        for (int i = 1; i < 4; ++i)
            bodies += connections[i]->Request("GET", "/page").body;
        return bodies + connections[2]->Request("GET", "/echo").body;
    });
    // Polls instead of calling get, which would block for good if these requests were stuck behind
    // the gate.
    const bool servedWhileHeld = Eventually([&] { return others.wait_for(0s) == std::future_status::ready; });
    letGo.set_value();

    EXPECT_TRUE(servedWhileHeld) << "another connection waited for the held request";
    EXPECT_EQ(others.get(), "<p>page</p><p>page</p><p>page</p>GET /echo\n");
    // Once let go, /wait falls through to Answer, which knows no such path and finds no such file.
    EXPECT_EQ(held.get(), 404);

    const std::lock_guard lock(mutex);
    // Connections 1 and 3 lie on one serving thread and connection 2 on the other, so the pages
    // must have run on both.
    EXPECT_EQ(atOnce.size(), 2u);
    for (const std::thread::id& thread : atOnce)
        EXPECT_EQ(waited.count(thread), 0u) << "a request that may wait ran on a connection's thread";
}

// Slow preparations (password checks) are held up until the test lets them go: more of them than
// there are serving threads hold up no page of anybody, and each is answered once let go, with
// what its preparation made.
TEST_F(HttpServerTest, HeldUpSlowPreparationsHoldUpNoPageAndAreEachAnsweredOnceLetGo)
{
    std::promise<void> letGo;
    const std::shared_future<void> gate = letGo.get_future().share();
    std::atomic<int> preparing{0};
    handler_.preparesSlowly = [](const HttpRequest& request) { return request.Path() == "/login"; };
    handler_.prepare = [&](const HttpRequest& request) -> std::shared_ptr<const void> {
        if (request.Path() != "/login")
            return nullptr;
        // Counted before the wait, so that the test can tell when preparations have begun and are
        // held.
        ++preparing;
        gate.wait();
        // The server passes the result on as a pointer to const void. The answer casts it back to
        // const std::string, so the type made here and the type named there must change together.
        return std::make_shared<const std::string>(request.FieldValue("user").value_or(""));
    };
    handler_.answer = [this](RequestContext& context) {
        if (context.Request().Path() != "/login")
            return Answer(context);
        const auto checked = std::static_pointer_cast<const std::string>(context.Prepared());
        context.Response().SetBody(checked ? "checked " + *checked : "unchecked");
    };
    StartServer();

    // Twice as many logins as serving threads: every thread would be held up if they waited there.
    constexpr int kLogins = 4;
    std::vector<std::future<std::string>> logins;
    for (int i = 0; i < kLogins; ++i) {
        logins.push_back(std::async(std::launch::async, [this, i] {
            return Connect().Request("POST", "/login?user=u" + std::to_string(i)).body;
        }));
    }
    // Two held preparations are as many as there are serving threads. If they ran on those,
    // nothing would be left to serve the page.
    ASSERT_TRUE(Eventually([&] { return preparing >= 2; }));
    auto page = std::async(std::launch::async, [this]() -> std::string {
        // A failed connection or read becomes the text compared below, so the test goes on to
        // collect the logins.
        try {
            return Connect().Request("GET", "/page").body;
        } catch (const std::exception& error) {
            return error.what();
        }
    });
    const bool pageWhileHeld = Eventually([&] { return page.wait_for(0s) == std::future_status::ready; });
    letGo.set_value();

    EXPECT_TRUE(pageWhileHeld) << "a page waited for the logins";
    EXPECT_EQ(page.get(), "<p>page</p>");
    // Each login sent its own user name, so an answer made from another request's preparation
    // would show.
    for (int i = 0; i < kLogins; ++i)
        EXPECT_EQ(logins[i].get(), "checked u" + std::to_string(i));
}

// A login whose preparation could not be done within the bound is not queued behind the others:
// its handler is told at once, with when to try again, and its preparation never runs.
TEST_F(HttpServerTest, ASlowPreparationThatCannotBeDoneInTimeIsRefusedAtOnce)
{
    std::promise<void> letGo;
    const std::shared_future<void> gate = letGo.get_future().share();
    std::atomic<int> preparing{0};
    // With one thread and an estimate of 1 s for each preparation, the first fits into the bound
    // of 1.5 s. The second would be done after 2 s and does not fit.
    options_.preparations.threads = 1;
    options_.preparations.firstEstimate = 1s;
    options_.preparations.bound = 1500ms;
    handler_.preparesSlowly = [](const HttpRequest& request) { return request.Path() == "/login"; };
    handler_.prepare = [&](const HttpRequest& request) -> std::shared_ptr<const void> {
        ++preparing;
        gate.wait();
        return std::make_shared<const std::string>(request.FieldValue("user").value_or(""));
    };
    handler_.answer = [](RequestContext& context) {
        // The refusal is asked for first, since a refused request has no prepared value to answer
        // from.
        if (const auto& retryAfter = context.PreparationRefused()) {
            context.Response().SetStatus(503);
            context.Response().SetBody("busy, again in " + std::to_string(retryAfter->count()) + " s");
            return;
        }
        const auto checked = std::static_pointer_cast<const std::string>(context.Prepared());
        context.Response().SetBody(checked ? "checked " + *checked : "unchecked");
    };
    StartServer();

    auto first = std::async(std::launch::async, [this] { return Connect().Request("POST", "/login?user=u0").body; });
    ASSERT_TRUE(Eventually([&] { return preparing == 1; }));
    // A second preparation would take the one held up and its own: two seconds by the estimate.
    auto second = std::async(std::launch::async, [this] { return Connect().Request("POST", "/login?user=u1"); });
    const bool answeredWhileHeld = Eventually([&] { return second.wait_for(0s) == std::future_status::ready; });
    letGo.set_value();

    EXPECT_TRUE(answeredWhileHeld) << "the refused login waited for the one before it";
    const TestResponse refused = second.get();
    EXPECT_EQ(refused.status, 503);
    // The wait told to the client is the estimate for both preparations, 1 s + 1 s.
    EXPECT_EQ(refused.body, "busy, again in 2 s");
    EXPECT_EQ(first.get(), "checked u0");
    // Looked at after both answers are in: the count is still the one from the first login, so the
    // refused one was not prepared later either.
    EXPECT_EQ(preparing, 1);
}

// A login answered from memory once its password is checked needs no command thread: it is
// answered while requests that wait hold every command thread, right after its check on the thread
// that checked it; one refused for want of time is answered at once all the same.
TEST_F(HttpServerTest, LoginsAnsweredFromMemoryNeedNoCommandThread)
{
    struct Case {
        std::chrono::milliseconds firstEstimate;
        int status;
        std::string body;
    };
    // An estimate of 1 ms fits into the bound of 1.5 s, so the login is prepared. One of 2 s
    // exceeds it even with nothing queued, so the login is refused. Both must be answered while
    // the command threads are held.
    for (const Case& expected : {Case{1ms, 200, "checked u0"}, Case{2s, 503, "busy"}}) {
        SCOPED_TRACE(expected.body);
        std::promise<void> letGo;
        const std::shared_future<void> gate = letGo.get_future().share();
        std::atomic<int> waiting{0};
        std::mutex mutex;
        std::thread::id preparedOn;
        std::thread::id answeredOn;
        options_.preparations.firstEstimate = expected.firstEstimate;
        options_.preparations.bound = 1500ms;
        handler_.inParallel = true;
        // The login is declared both quick to answer and slow to prepare. The first spares it a
        // command thread, the second keeps its check off the serving threads.
        handler_.answersAtOnce = [](const HttpRequest& request) { return request.Path() == "/login"; };
        handler_.preparesSlowly = [](const HttpRequest& request) { return request.Path() == "/login"; };
        handler_.prepare = [&](const HttpRequest& request) -> std::shared_ptr<const void> {
            const std::lock_guard lock(mutex);
            preparedOn = std::this_thread::get_id();
            return std::make_shared<const std::string>(request.FieldValue("user").value_or(""));
        };
        handler_.answer = [&](RequestContext& context) {
            if (context.Request().Path() == "/wait") {
                ++waiting;
                gate.wait();
                return;
            }
            {
                const std::lock_guard lock(mutex);
                answeredOn = std::this_thread::get_id();
            }
            if (context.PreparationRefused()) {
                context.Response().SetStatus(503);
                context.Response().SetBody("busy");
                return;
            }
            const auto checked = std::static_pointer_cast<const std::string>(context.Prepared());
            context.Response().SetBody(checked ? "checked " + *checked : "unchecked");
        };
        StartServer();

        // Both command threads wait.
        std::vector<std::future<int>> held;
        for (int i = 0; i < 2; ++i)
            held.push_back(std::async(std::launch::async, [this] { return Connect().Request("GET", "/wait").status; }));
        ASSERT_TRUE(Eventually([&] { return waiting == 2; }));
        auto login = std::async(std::launch::async, [this] { return Connect().Request("POST", "/login?user=u0"); });
        const bool answeredWhileHeld = Eventually([&] { return login.wait_for(0s) == std::future_status::ready; });
        letGo.set_value();
        // The held requests are collected before the first check that can leave the test, because
        // their handlers use the gate and counter of this turn.
        for (std::future<int>& request : held)
            request.get();

        ASSERT_TRUE(answeredWhileHeld) << "the login waited for a command thread";
        const TestResponse answer = login.get();
        EXPECT_EQ(answer.status, expected.status);
        EXPECT_EQ(answer.body, expected.body);
        const std::lock_guard lock(mutex);
        // After a refusal prepare has not run and preparedOn is still the id of no thread, so the
        // two are compared for the prepared login alone.
        if (expected.status == 200)
            EXPECT_EQ(answeredOn, preparedOn) << "answered on another thread than the one that checked it";
        // The server has to go before this turn's locals, which the handler's functions hold by
        // reference, and before the next turn replaces those functions.
        server_.reset();
    }
}

TEST_F(HttpServerTest, TheTickGoesOnWhenItFails)
{
    handler_.tickFails = true;
    StartServer();
    // With each tick failing, a count of five shows that a failure does not end the ticking.
    EXPECT_TRUE(Eventually([&] { return handler_.ticks >= 5; }));
    // The destructor of the fixture calls Stop again, so a second call has to be harmless.
    server_->Stop();
    const int stopped = handler_.ticks;
    // 100 ms are five intervals of 20 ms, enough for a tick that outlived Stop to show in the
    // count.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(handler_.ticks, stopped);
}

TEST_F(HttpServerTest, ATakenPortIsReportedByName)
{
    StartServer();
    // The second server asks for the very port that the system gave the first.
    options_.port = server_->Port();
    HttpServer second(handler_, options_);
    try {
        second.Start();
        FAIL() << "the taken port was bound again";
    } catch (const std::system_error& error) {
        // The message must name the port, so that whoever starts the server can see which setting
        // to change; the code keeps the system's reason.
        EXPECT_THAT(error.what(), HasSubstr("cannot listen on port '" + std::to_string(options_.port) + "': "));
        EXPECT_EQ(error.code(), std::errc::address_in_use);
    }
    // The failed start must leave the first server listening and answering.
    EXPECT_EQ(Connect().Request("GET", "/echo").status, 200);
}

}  // namespace
}  // namespace zelmora::http
