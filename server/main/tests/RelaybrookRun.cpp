/*
 * Drives a relaybrook process over HTTP the way an examinee would and reads the pages it sends
 * back. The constructor picks a port and writes it to relaybrook.ini, and Launch starts the
 * process and waits for the line naming that port. Answer then turns the current page into a form
 * with FirstChoices and posts it, which Finish repeats up to the end page. The checks use ASSERT,
 * which leaves only the helper it stands in: the calling test goes on after a failure there.
 */
#include "server/main/tests/RelaybrookRun.h"

#include "server/host/tests/LoopbackSocket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace zelmora::testing {

std::string AsRead(const std::string& page)
{
    static const std::regex kLeft(R"re(data-left="\d+")re");
    static const std::regex kValue(R"re(countdown-value">[^<]*<)re");
    static const std::regex kToken(R"re([0-9a-f]{32,})re");
    const std::string withoutClock =
        std::regex_replace(std::regex_replace(page, kLeft, "data-left"), kValue, "countdown-value\"><");
    return std::regex_replace(withoutClock, kToken, "token");
}

int SecondsLeft(const std::string& page)
{
    static const std::regex kLeft(R"re(data-left="(\d+)")re");
    std::smatch match;
    return std::regex_search(page, match, kLeft) ? std::stoi(match[1].str()) : -1;
}

http::FieldList FirstChoices(const std::string& page)
{
    static const std::regex kInput(R"re(<(input|select)\b[^>]*>)re");
    static const std::regex kType(R"re(type="([a-z]+)")re");
    static const std::regex kName(R"re(name="(ANSW/[^"]+)")re");
    static const std::regex kValue(R"re(value="([^"]*)")re");
    http::FieldList form;
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), kInput); it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[0].str();
        std::smatch type, name, value;
        // Radio buttons of one question share a name, so only the first tag of a name counts:
        // value="0" and then value="1" under one name give a single field with "0".
        if (!std::regex_search(tag, name, kName) || !named.insert(name[1].str()).second)
            continue;
        // A select has no type attribute; the failed search leaves the match with size 0, and the
        // field gets "4".
        std::regex_search(tag, type, kType);
        const bool choice = type.size() > 1 && (type[1] == "radio" || type[1] == "checkbox");
        form.emplace_back(name[1].str(), choice && std::regex_search(tag, value, kValue) ? value[1].str() : "4");
    }
    return form;
}

RelaybrookRun::RelaybrookRun()
{
    LoopbackSocket free;
    port_ = free.Listen();
    std::ofstream(Programs() / "relaybrook.ini") << "[TCP_SETTINGS]\nPort=" << port_ << "\n";
}

void RelaybrookRun::Launch(const std::filesystem::path& programs)
{
    // Assigning alone would construct the new process while the old object still lives, and both
    // would want port_.
    server_.reset();
    // Another folder needs a relaybrook.ini with the same port, since the line awaited below names
    // port_.
    const std::filesystem::path home = programs.empty() ? Programs() : programs;
    server_ = std::make_unique<ChildProcess>(RELAYBROOK, std::vector<std::string>{},
                                             std::map<std::string, std::string>{{"ZELMORA_HOME", home.string()}});
    ASSERT_EQ(server_->FirstLine(), "relaybrook: Сервер тестирования принимает запросы на порту " +
                                        std::to_string(port_) + " (HTTP).");
}

int RelaybrookRun::AddRunTest(const std::string& folder, TViewRunMode mode, int seconds, const std::string& content)
{
    TViewProfile profile;
    profile.RunMode = mode;
    WriteViewProfile(folder + ".xml", profile);
    return AddStoredTest(Test(folder).Folder(folder).ViewProfile(folder + ".xml").TimeSeconds(seconds), content);
}

void RelaybrookRun::Answer(Browser& browser, bool move)
{
    const TestResponse page = browser.Get("/testview");
    ASSERT_EQ(PageKind(page), "test-page");
    http::FieldList form = FirstChoices(page.body);
    if (move)
        form.emplace_back("CMD/NEXT", "1");
    ASSERT_EQ(Location(browser.Post("/testinput", form)), "testview");
}

void RelaybrookRun::Finish(Browser& browser)
{
    for (int page = 0; page < 30; ++page) {
        const TestResponse view = browser.Get("/testview");
        ASSERT_EQ(PageKind(view), "test-page") << view.body;
        // The end page is of kind test-page too, so only this marker tells it apart; the 30 rounds
        // bound a run that never gets there.
        if (view.body.find("run-end") != std::string::npos)
            return;
        Answer(browser);
    }
    FAIL() << "the run does not end";
}

}  // namespace zelmora::testing
