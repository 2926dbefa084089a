#pragma once

#include "server/ServerProgram.h"
#include "server/http/HttpServer.h"
#include "server/http/tests/HttpTestClient.h"
#include "server/tests/RunFixture.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace zelmora::testing {

using http::testing::TestResponse;

// A browser on one kept-alive connection: it sends back the session cookie it was given last, and
// with every command that changes something the session's token, as the server's pages carry it
// into their links and forms. When it has seen no page of its session yet, it opens the login page
// (and from there the main page) first, as an examinee would.
class Browser {
public:
    // Connects from `source`, any loopback address, so that one test can be clients of many addresses.
    explicit Browser(unsigned short port, std::string_view source = "127.0.0.1")
        : connection_(std::make_unique<http::testing::TestConnection>(port, source))
    {
    }

    TestResponse Get(std::string_view target) { return Send("GET", target, {}); }
    TestResponse Head(std::string_view target) { return Send("HEAD", target, {}); }
    // Posts the fields as an url-encoded form.
    TestResponse Post(std::string_view target, const http::FieldList& fields);

    const std::string& Session() const { return session_; }
    void UseSession(std::string id) { session_ = std::move(id); }
    // The token of the session, taken from its pages; empty before any.
    std::string Token();
    // Off: commands go without the token, as another site's page sends them.
    void SendToken(bool send) { sendsToken_ = send; }
    // Header fields sent with every request (where the browser says a request comes from).
    void SendHeaders(http::FieldList headers) { headers_ = std::move(headers); }

private:
    TestResponse Send(std::string_view method, std::string_view target, std::string body);
    TestResponse Exchange(std::string_view method, std::string_view target, std::string body);

    std::unique_ptr<http::testing::TestConnection> connection_;
    std::string session_;
    std::string token_;
    // The session that token_ belongs to.
    std::string tokenSession_;
    bool sendsToken_ = true;
    http::FieldList headers_;
};

// The session's token that a page carries, or empty.
std::string PageToken(const std::string& html);
// The page with every token it carries blanked out: a token names the second its page was made, so
// two showings of one page compare equal only without them.
std::string WithoutTokens(const std::string& html);

// The class of a page's body: the name of the page element that the style sheet rendered.
std::string PageKind(const TestResponse& response);
// The code that an error page shows, or empty for any other page.
std::string ErrorCode(const TestResponse& response);
// Where a redirect sends the browser, or empty.
std::string Location(const TestResponse& response);

// The test server as relaybrook runs it, over real HTTP on loopback, on the program folder of a
// RunFixture (the default style, a real database, the test storage, the user anna). Ticks come
// every 20 ms, so that a time limit of a few seconds runs out at once.
class CommandServer : public RunFixture {
protected:
    ~CommandServer() override;

    // `adjust` may change the HTTP front's options before the server starts.
    void StartServer(const std::function<void(http::HttpServerOptions&)>& adjust = {});
    Browser NewBrowser() const { return Browser(server_->Port()); }
    TAboutFrm& Commands() { return program_->Commands(); }
    // What the server has logged so far.
    std::string Log();
    // Stops the server and ends the program, as at SIGTERM.
    void StopServer();
    // What was logged, once the program has ended.
    std::string StoppedLog() const { return log_.str(); }

    // A user with anna's password who may take the test.
    int AddExaminee(const std::string& login, int testId);
    // Logs in with anna's password from the login page; the answer is the redirect to "home".
    TestResponse LogIn(Browser& browser, const std::string& login);
    int ReportCount(int userId);
    // Answers every page of the run with its first choice and moves on until the run is recorded.
    void FinishRun(Browser& browser, int userId);

    std::unique_ptr<TServerProgram> program_;
    std::unique_ptr<http::HttpServer> server_;

private:
    std::ostringstream log_;
};

}  // namespace zelmora::testing
