// Load on the test server's commands over loopback: requests per second of the main page ("home")
// and of the page of a running test ("testview"), every one built from the database and rendered
// through the default style, with many examinees at once. The load generator is our own, in the
// same process, one kept-alive connection per examinee; every run is bounded in time and every
// read has a deadline.
#include "LoopbackClient.h"
#include "platform/Database.h"
#include "platform/PasswordHash.h"
#include "server/ServerProgram.h"
#include "server/http/HttpServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace zelmora {
namespace {

namespace fs = std::filesystem;

constexpr int kExaminees = 64;

std::string Login(int examinee) { return "examinee" + std::to_string(examinee); }

// A program folder laid out as installed, with the default style, the test file schemas beside
// it, one test in the test storage and the examinees it is appointed to; the server runs on it.
class School {
public:
    School()
    {
        std::string pattern = (fs::temp_directory_path() / "zelmora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        const fs::path home = root_ / "Programs";
        const fs::path source(ZELMORA_SOURCE_DIR);
        fs::create_directories(home / "cache/capitals");
        fs::copy(source / "data/Programs/XSLStyles", home / "XSLStyles", fs::copy_options::recursive);
        fs::copy(source / "data/Shared", root_ / "Shared", fs::copy_options::recursive);
        fs::copy_file(source / "tests/fixtures/server/capitals.xml", home / "cache/capitals/Content.xml");
        ::setenv("ZELMORA_HOME", home.c_str(), 1);

        program_ = std::make_unique<TServerProgram>(home, std::cerr);
        AddRows(db::Database::Open(program_->Settings().DatabaseFile()));
        http::HttpServerOptions options = program_->ServerOptions();
        options.address = "127.0.0.1";
        options.port = 0;
        server_ = std::make_unique<http::HttpServer>(program_->Commands(), options);
        server_->Start();
    }

    ~School()
    {
        server_->Stop();
        server_.reset();
        program_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    unsigned short Port() const { return server_->Port(); }

private:
    static void AddRows(db::Database database)
    {
        soci::session& sql = database.Session();
        int testId = 0;
        sql << "INSERT INTO Tests (TESTNAME,TESTFILE) VALUES ('Столицы','capitals') RETURNING TEST_ID",
            soci::into(testId);
        sql << "INSERT INTO Appoint (FROMALL,TESTID) VALUES (1,:t)", soci::use(testId, "t");
        const std::string password = StoredPassword("pw");
        for (int i = 0; i < kExaminees; ++i) {
            const std::string login = Login(i);
            sql << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,FIRSTNAME,LASTNAME) VALUES (:l,:p,'Анна','Кузнецова')",
                soci::use(login, "l"), soci::use(password, "p");
        }
    }

    fs::path root_;
    std::unique_ptr<TServerProgram> program_;
    std::unique_ptr<http::HttpServer> server_;
};

School& TheSchool()
{
    static School school;
    return school;
}

// A logged-in examinee's browser, with the test started when asked.
std::unique_ptr<bench::LoopbackClient> Examinee(int examinee, bool startTest)
{
    auto client = std::make_unique<bench::LoopbackClient>(TheSchool().Port());
    client->Get("/");
    client->Post("/autch", "user=" + Login(examinee) + "&password=pw&token=" + client->Token());
    if (client->Location() != "home")
        throw std::runtime_error("cannot log in as " + Login(examinee));
    if (startTest) {
        client->Get("/home");
        client->Get("/runtest?id=1&token=" + client->Token());
        if (client->Location() != "/testview")
            throw std::runtime_error("cannot start the test of " + Login(examinee));
    }
    return client;
}

void Load(benchmark::State& state, const char* target, bool startTest)
{
    auto client = Examinee(state.thread_index() % kExaminees, startTest);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += client->Get(target);
        if (client->Status() != 200) {
            state.SkipWithError("the page was not served");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Home(benchmark::State& state) { Load(state, "/home", false); }
BENCHMARK(BM_Home)->Threads(1)->Threads(8)->Threads(32)->UseRealTime()->MinTime(2.0);

void BM_TestView(benchmark::State& state) { Load(state, "/testview", true); }
BENCHMARK(BM_TestView)->Threads(1)->Threads(8)->Threads(32)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace zelmora
