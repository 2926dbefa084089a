#pragma once

#include "model/tests/TestFileSupport.h"
#include "server/ServerProgram.h"
#include "server/http/HttpServer.h"
#include "server/http/tests/HttpTestClient.h"
#include "server/tests/ServerFixture.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace zelmora::testing {

using http::testing::TestResponse;

// A browser on one kept-alive connection: it sends back the session cookie it was given last.
class Browser {
public:
    explicit Browser(unsigned short port) : connection_(std::make_unique<http::testing::TestConnection>(port)) {}

    TestResponse Get(std::string_view target) { return Send("GET", target, {}); }
    TestResponse Head(std::string_view target) { return Send("HEAD", target, {}); }
    // Posts the fields as an url-encoded form.
    TestResponse Post(std::string_view target, const http::FieldList& fields);

    const std::string& Session() const { return session_; }
    void UseSession(std::string id) { session_ = std::move(id); }

private:
    TestResponse Send(std::string_view method, std::string_view target, std::string body);

    std::unique_ptr<http::testing::TestConnection> connection_;
    std::string session_;
};

// The class of a page's body: the name of the page element that the style sheet rendered.
std::string PageKind(const TestResponse& response);

// The test server as relaybrook runs it, over real HTTP on loopback, with a real database in a
// temporary program folder that holds the default style; the test file schemas lie beside it.
// Ticks come every 20 ms, so that a time limit of a few seconds runs out at once.
class CommandServer : public ServerFixture {
protected:
    CommandServer();
    ~CommandServer() override;

    void StartServer();
    Browser NewBrowser() const { return Browser(server_->Port()); }
    TAboutFrm& Commands() { return program_->Commands(); }
    // What the command layer logged, read under its lock.
    std::string Log();

    // A test in the test storage (the two-question fixture) with its Tests row.
    int AddStoredTest(const TestRow& row);
    // A user with a password who may take the test.
    int AddExaminee(const std::string& login, int testId);
    // Logs in; the answer is the redirect to "home".
    TestResponse LogIn(Browser& browser, const std::string& login);
    int ReportCount(int userId);
    // Answers every page of the run with its first choice and moves on until the run is recorded.
    void FinishRun(Browser& browser, int userId);

    std::unique_ptr<TServerProgram> program_;
    std::unique_ptr<http::HttpServer> server_;

private:
    ScopedTestSchemas schemas_;
    std::ostringstream log_;
};

}  // namespace zelmora::testing
