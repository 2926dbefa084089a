/*
 * Drives a real HTTP server from the tests and plays the browser that talks to it. Each browser
 * request ends in Exchange, which sends the session cookie and learns the session and token from
 * the answer; Send puts the token on state-changing commands before that. The page readers pick
 * tokens, page kinds and error codes out of the HTML by pattern. The fixture part starts and stops
 * program and server together, and builds logins and whole test runs on the browser calls.
 */
#include "server/tests/CommandServer.h"

#include "server/http/UrlEncoding.h"

#include <regex>

namespace zelmora::testing {

using namespace std::chrono_literals;

namespace {

constexpr const char* kPassword = "secret";

}  // namespace

TestResponse Browser::Post(std::string_view target, const http::FieldList& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + http::PercentEncode(name) + "=" + http::PercentEncode(value);
    return Send("POST", target, std::move(body));
}

namespace {

// Only the path counts, so "/exit?x=1" matches "/exit", while "/testview" goes out without a
// token.
bool ChangesState(std::string_view target)
{
    const std::string_view path = target.substr(0, target.find('?'));
    for (const std::string_view command :
         {"/autch", "/adduser", "/runtest", "/testinput", "/resumetest", "/exit", "/terminate"}) {
        if (path == command)
            return true;
    }
    return false;
}

}  // namespace

// Takes the first token on the page, from a link (group 1) or from a hidden form field (group 2).
std::string PageToken(const std::string& html)
{
    static const std::regex kToken(R"re([?&;"]token=([0-9a-f]+)|name="token" value="([0-9a-f]+)")re");
    std::smatch match;
    if (!std::regex_search(html, match, kToken))
        return {};
    return match[1].matched ? match[1].str() : match[2].str();
}

std::string WithoutTokens(const std::string& html)
{
    static const std::regex kToken(R"re(([?&;"]token=|name="token" value=")[0-9a-f]+)re");
    return std::regex_replace(html, kToken, "$1");
}

std::string Browser::Token()
{
    // A token is bound to its session, so one left from before UseSession or a new login is not
    // reused.
    if (tokenSession_ != session_ || session_.empty()) {
        // An examinee has a page of the server in front of him before he runs a command.
        const TestResponse index = Exchange("GET", "/", {});
        if (Location(index) == "/home")
            Exchange("GET", "/home", {});
    }
    return token_;
}

TestResponse Browser::Send(std::string_view method, std::string_view target, std::string body)
{
    if (!sendsToken_ || !ChangesState(target))
        return Exchange(method, target, std::move(body));
    // Token() may load pages and change session_, so it has to finish before Exchange builds the
    // command's cookie.
    const std::string field = "token=" + Token();
    if (method == "POST")
        return Exchange(method, target, body.empty() ? field : body + "&" + field);
    // "/exit" becomes "/exit?token=...", and "/runtest?id=1" becomes "/runtest?id=1&token=...".
    const char* glue = target.find('?') == std::string_view::npos ? "?" : "&";
    return Exchange(method, std::string(target) + glue + field, std::move(body));
}

TestResponse Browser::Exchange(std::string_view method, std::string_view target, std::string body)
{
    http::FieldList headers = headers_;
    if (!session_.empty())
        headers.emplace_back("Cookie", "ZelmoraSession=" + session_);
    if (method == "POST")
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    TestResponse response = connection_->Request(method, target, std::move(headers), std::move(body));
    // The session is updated before the token, because tokenSession_ must name the session this
    // same answer belongs to.
    if (const std::string id = response.SessionId(); !id.empty())
        session_ = id;
    if (const std::string token = PageToken(response.body); !token.empty()) {
        token_ = token;
        tokenSession_ = session_;
    }
    return response;
}

std::string PageKind(const TestResponse& response)
{
    static const std::regex kBody(R"re(<body class="([a-z-]+)")re");
    std::smatch match;
    return std::regex_search(response.body, match, kBody) ? match[1].str() : std::string();
}

std::string ErrorCode(const TestResponse& response)
{
    constexpr std::string_view kLabel = "Код ошибки: ";
    const std::size_t at = response.body.find(kLabel);
    // The label counts only on an error page; the code is the three bytes after it, such as "101".
    if (PageKind(response) != "error-page" || at == std::string::npos)
        return {};
    return response.body.substr(at + kLabel.size(), 3);
}

std::string Location(const TestResponse& response) { return response.Header("Location").value_or(""); }

// Stopping here, before the members are destroyed, matters because log_ is declared last and would
// otherwise go before the program that writes to it.
CommandServer::~CommandServer() { StopServer(); }

void CommandServer::StopServer()
{
    // The server goes first because it serves the program's commands. The null check lets the
    // destructor run after a test has already stopped it.
    if (server_)
        server_->Stop();
    server_.reset();
    program_.reset();
}

void CommandServer::StartServer(const std::function<void(http::HttpServerOptions&)>& adjust)
{
    if (!program_)
        program_ = std::make_unique<TServerProgram>(Programs(), log_);
    http::HttpServerOptions options = program_->ServerOptions();
    options.address = "127.0.0.1";
    // Port 0 lets the system choose a free port, which NewBrowser then reads from the server.
    options.port = 0;
    options.threads = 2;
    options.tickInterval = 20ms;
    if (adjust)
        adjust(options);
    server_ = std::make_unique<http::HttpServer>(program_->Commands(), options);
    server_->Start();
}

std::string CommandServer::Log()
{
    // Needs a running program; after StopServer, StoppedLog reads the text instead.
    std::string text;
    program_->Log().WithStream([&](std::ostream&) { text = log_.str(); });
    return text;
}

int CommandServer::AddExaminee(const std::string& login, int testId)
{
    const int userId = AddUser(login, kPassword);
    AppointToUser(testId, userId);
    return userId;
}

TestResponse CommandServer::LogIn(Browser& browser, const std::string& login)
{
    browser.Get("/");
    return browser.Post("/autch", {{"user", login}, {"password", kPassword}});
}

int CommandServer::ReportCount(int userId)
{
    int count = 0;
    Sql() << "SELECT COUNT(*) FROM Reports WHERE USERID=:u", soci::use(userId, "u"), soci::into(count);
    return count;
}

void CommandServer::FinishRun(Browser& browser, int userId)
{
    static const std::regex kFirstChoice(R"re(name="(ANSW/\d+/\d+)" value="(\d+)")re");
    const int before = ReportCount(userId);
    // Ten pages at most, so a run that never ends fails the final check instead of looping
    // forever.
    for (int page = 0; page < 10 && ReportCount(userId) == before; ++page) {
        const TestResponse view = browser.Get("/testview");
        ASSERT_EQ(PageKind(view), "test-page") << view.body;
        if (view.body.find("run-end") != std::string::npos)
            break;
        http::FieldList form;
        std::smatch choice;
        if (std::regex_search(view.body, choice, kFirstChoice))
            form.emplace_back(choice[1].str(), choice[2].str());
        form.emplace_back("CMD/NEXT", "1");
        ASSERT_EQ(browser.Post("/testinput", form).Header("Location"), "testview");
    }
    // Recording may lag behind the last answer, so the count is polled until exactly one report
    // has been added.
    ASSERT_TRUE(Eventually([&] { return ReportCount(userId) == before + 1; }));
}

}  // namespace zelmora::testing
