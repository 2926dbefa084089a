/*
 * Damages the shared case inputs at random and checks that whatever the filter makes of them still
 * loads as a test file. Each round picks one input, has Mutate edit it, filters it and hands the
 * result to the parser, where an exception means failure. The output is not compared with an
 * expected text. Filter, parser and random generator are shared by all rounds, so a failure may
 * also depend on the rounds before it.
 */
#include "editor/htmlfilter/SXHTMLFilter.h"
#include "editor/htmlfilter/tests/FilterCases.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace zelmora {
namespace {

using namespace std::string_view_literals;

// Pieces that stress the parser and the tree: markup delimiters, the answer marker, table elements,
// comment and marker openers, bytes XML forbids and broken UTF-8.
constexpr std::array kPieces = {
    "<"sv, ">"sv, "&"sv, ";"sv, "\""sv, "'"sv, "/"sv, "="sv, " "sv, "\0"sv, "\x0B"sv, "\xFF"sv, "\xED\xA0\x80"sv,
    "\xEF\xBF\xBF"sv, "&#"sv, "<!--"sv, "-->"sv, "<![if x]>"sv, "<![endif]>"sv, "<p>"sv, "</p>"sv, "<table>"sv,
    "<tr>"sv, "<td>"sv, "</td>"sv, "<b>"sv, "</i>"sv, "<br/>"sv, "<img alt=\"###ANSW!###\">"sv,
    "<img src=\"javascript:x\">"sv, "<script>"sv, "<style>"sv, "<xml>"sv, "<caption>"sv, "<li>"sv, "<font size=3>"sv,
};

// `inputs` must not be empty, because the index bound size() - 1 would wrap around.
std::string Mutate(std::string text, const std::vector<std::string_view>& inputs, std::mt19937& random)
{
    // Both ends are included: pick(5) gives 0 to 5, hence one to six steps, and an index needs
    // size() - 1 as its bound.
    auto pick = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound)(random); };
    const std::size_t steps = 1 + pick(5);
    for (std::size_t step = 0; step < steps; ++step) {
        // The position is drawn anew from the current length and may equal it, which appends on
        // insert and removes nothing on erase.
        const std::size_t at = pick(text.size());
        switch (pick(4)) {
        case 0:
            text.insert(at, kPieces[pick(kPieces.size() - 1)]);
            break;
        case 1:
            text.erase(at, pick(8));
            break;
        case 2:
            text.insert(at, 1, static_cast<char>(pick(255)));
            break;
        case 3: {
            // The chosen input may be the empty one; both draws are then 0 and nothing is
            // inserted.
            const std::string_view other = inputs[pick(inputs.size() - 1)];
            const std::size_t from = pick(other.size());
            text.insert(at, other.substr(from, pick(other.size() - from)));
            break;
        }
        default:
            text.insert(at, text.substr(pick(text.size()), pick(16)));
            break;
        }
    }
    return text;
}

TEST(HtmlFilterFuzz, MutatedInputsAlwaysGiveLoadableQuestions)
{
    RegisterQuestionKinds();
    testing::ScopedTestSchemas schemas;
    TTestParserObj parser;
    TSXHTMLFilter filter;

    std::vector<std::string_view> inputs;
    for (const auto& cases : {testing::EditorCases(), testing::OfficeCases(), testing::HostileCases(),
                              testing::CornerCases()}) {
        for (const testing::FilterCase& c : cases)
            inputs.push_back(c.html);
    }
    // The fixed seed repeats the same inputs from run to run with the same build, so a reported
    // round can be reproduced.
    std::mt19937 random(20261212);
    for (int round = 0; round < 4000; ++round) {
        const std::string html =
            Mutate(std::string(inputs[std::uniform_int_distribution<std::size_t>(0, inputs.size() - 1)(random)]),
                   inputs, random);
        filter.Filter(html);
        TTestDoc doc;
        try {
            parser.LoadFromMemory(testing::QuestionFile(filter.Content), doc);
        } catch (const std::exception& error) {
            // PrintToString escapes control bytes, so the input can be read from the log. FAIL
            // leaves the test at the first bad round.
            FAIL() << "round " << round << ": " << error.what() << "\ninput: " << ::testing::PrintToString(html)
                   << "\nfile: " << testing::QuestionFile(filter.Content);
        }
    }
}

}  // namespace
}  // namespace zelmora
