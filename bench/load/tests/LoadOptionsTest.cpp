/*
 * Checks how the load client's command line becomes options, through tables of words and what they
 * must give. Good lines go through ParseWords and a predicate for each case, bad ones must raise
 * with the usage text, and the processor lists are also tried directly. Every case starts from a
 * fresh parse, so none depends on another.
 */
#include "LoadOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora::load {
namespace {

LoadOptions ParseWords(std::vector<std::string> words)
{
    // The parser gets the program's name first, as main would. The pointers are taken only after
    // this insert, since it may move the strings; they stay good during the call because the words
    // live until it returns.
    words.insert(words.begin(), "zelmora-load");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    return LoadOptions::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(LoadOptionsTest, ReadsEveryArgument)
{
    struct Case {
        std::vector<std::string> words;
        std::function<bool(const LoadOptions&)> holds;
    };
    const Case cases[] = {
        {{},
         [](const LoadOptions& o) {
             // With no words every default shows. The hall's default is -1 because 0 is a value of
             // its own, accepted further down.
             return o.examinees == std::vector<int>{100, 1000} && o.idleConnections == 10'000 && o.thinkMax == 0 &&
                    o.startWave == 0 && !o.nginx && !o.keepFolder && o.seed == 1 && o.killAfter == 0 &&
                    !o.beginTogether && o.hallMistyped == -1;
         }},
        {{"--think", "2-8"}, [](const LoadOptions& o) { return o.thinkMin == 2 && o.thinkMax == 8; }},
        {{"--think", "0.1-0.3"}, [](const LoadOptions& o) { return o.thinkMin == 0.1 && o.thinkMax == 0.3; }},
        {{"--think", "4"}, [](const LoadOptions& o) { return o.thinkMin == 4 && o.thinkMax == 4; }},
        {{"--start-wave", "1"}, [](const LoadOptions& o) { return o.startWave == 1; }},
        {{"--start-wave", "0.25", "--seed", "42"},
         [](const LoadOptions& o) { return o.startWave == 0.25 && o.seed == 42; }},
        {{"--hall", "10"}, [](const LoadOptions& o) { return o.hallMistyped == 10; }},
        {{"--hall", "0"}, [](const LoadOptions& o) { return o.hallMistyped == 0; }},
        {{"--nginx", "--examinees", "200", "--keep"},
         [](const LoadOptions& o) { return o.nginx && o.keepFolder && o.examinees == std::vector<int>{200}; }},
        {{"--examinees", "100,1000,10000", "--idle", "0"},
         [](const LoadOptions& o) {
             // Zero idle connections are allowed, while the refusals below include -5.
             return o.examinees == std::vector<int>{100, 1000, 10000} && o.idleConnections == 0;
         }},
        {{"--client-cpus", "2,4-6", "--client-threads", "0", "--server-cpus", "0-1"},
         [](const LoadOptions& o) {
             // The client's processors are expanded to numbers, 4-6 giving 4, 5 and 6, but the
             // server's stay text. Zero client threads are raised to one.
             return o.clientCpus == std::vector<int>{2, 4, 5, 6} && o.clientThreads == 1 && o.serverCpus == "0-1";
         }},
        {{"--kill-after", "12", "--think", "2-8"},
         [](const LoadOptions& o) { return o.killAfter == 12 && o.thinkMax == 8; }},
        {{"--kill-after", "1.5", "--begin-together"},
         [](const LoadOptions& o) { return o.killAfter == 1.5 && o.beginTogether && !o.keepFolder && !o.nginx; }},
        {{"--lock-database", "3", "--lock-after", "2", "--phase-limit", "60"},
         [](const LoadOptions& o) {
             return o.lockDatabase.count() == 3 && o.lockAfter.count() == 2 && o.phaseLimit.count() == 60;
         }},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.words)
            line += word + " ";
        SCOPED_TRACE(line);
        EXPECT_TRUE(c.holds(ParseWords(c.words)));
    }
}

TEST(LoadOptionsTest, RefusesABadArgumentWithTheUsage)
{
    // Among these are a range turned round, a range with an open end, text after a number, an
    // option without its value and a hall share just outside 0 to 100 on either side. In one case
    // a good option comes first, so a later mistake must still be found.
    const std::vector<std::vector<std::string>> cases = {
        {"--think", "8-2"},      {"--think", "-1"},         {"--think", "2-"},       {"--think", "two"},
        {"--think", "2-8s"},     {"--start-wave", "-1"},    {"--start-wave", "1s"},  {"--start-wave"},
        {"--seed", "x"},         {"--examinees", "10,x"},   {"--idle", "-5"},        {"--client-cpus", "2-"},
        {"--wave", "1"},         {"--examinees", "1", "--think"}, {"--kill-after", "-2"}, {"--kill-after", "5s"},
        {"--kill-after"},        {"--hall", "101"},         {"--hall", "-1"},
    };
    for (const std::vector<std::string>& words : cases) {
        // An option standing alone has no second word to show.
        SCOPED_TRACE(words.front() + (words.size() > 1 ? " " + words[1] : ""));
        try {
            ParseWords(words);
            // This marks the failure without leaving the loop, so the remaining cases still run.
            // An exception of another type is not caught below and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("usage: zelmora-load"), std::string::npos) << error.what();
        }
    }
}

TEST(LoadOptionsTest, ExpandsProcessorLists)
{
    // Empty text and a range turned round both give an empty list here, not an error.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"0,1", {0, 1}}, {"2-5", {2, 3, 4, 5}}, {"0,3-4,7", {0, 3, 4, 7}}, {"", {}}, {"3-2", {}},
    };
    for (const auto& [text, numbers] : cases)
        EXPECT_EQ(NumberList(text), numbers) << text;
}

}  // namespace
}  // namespace zelmora::load
