// Names and other texts that come from people keep their writing direction to themselves: a
// right-to-left override typed into a first name or a test name turns that text only, never the
// words of the page that follow it.

#include "platform/FileNames.h"
#include "tests/styles/SamplePages.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace zelmora::testing {
namespace {

constexpr std::string_view kOverride = "\u202E";
constexpr std::string_view kIsolateStart = "\u2068";
constexpr std::string_view kIsolateEnd = "\u2069";

std::string Collapsed(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string Unescaped(std::string text)
{
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

// A sample page whose names, test and section names, marks, typed answers and server message each
// start with the override, and those texts as the page should show them.
struct TurnedPage {
    std::string xml;
    std::set<std::string> texts;
};

TurnedPage Turned(const std::string& xml)
{
    static const std::regex kElement(
        R"re((<(first-name|last-name|patronymic-name|test|section-name|mark|answ-output|error-page)(\s[^>]*)?>)([^<]+)(</\2>))re");
    TurnedPage page;
    std::string::const_iterator last = xml.begin();
    for (std::sregex_iterator it(xml.begin(), xml.end(), kElement), end; it != end; ++it) {
        const std::smatch& m = *it;
        page.xml.append(last, m[0].first);
        last = m[0].second;
        // Chosen answers are flags, not text.
        const bool typed = m[2] != "answ-output" || std::regex_search(m[3].str(), std::regex(R"re(type="(text|number)")re"));
        if (!typed || Collapsed(m[4].str()).empty()) {
            page.xml += m[0].str();
            continue;
        }
        page.xml += m[1].str() + std::string(kOverride) + m[4].str() + m[5].str();
        page.texts.insert(Collapsed(std::string(kOverride) + Unescaped(m[4].str())));
    }
    page.xml.append(last, xml.end());
    return page;
}

// The nearest element around a node that makes a bidi context of its own.
const xmlNode* Isolating(const xmlNode* node)
{
    for (; node != nullptr; node = node->parent)
        if (node->type == XML_ELEMENT_NODE &&
            (xml::Name(node) == "bdi" || xml::Attribute(node, "dir").value_or("") == "auto"))
            return node;
    return nullptr;
}

// The title holds no markup: there a text stands between the isolate characters instead.
std::string OutsideIsolates(std::string text)
{
    for (std::size_t start = text.find(kIsolateStart); start != std::string::npos; start = text.find(kIsolateStart)) {
        const std::size_t end = text.find(kIsolateEnd, start);
        if (end == std::string::npos)
            break;
        text.erase(start, end + kIsolateEnd.size() - start);
    }
    return text;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class EveryTurnedSample : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryTurnedSample, IsolatesEachTextFromPeople)
{
    const TurnedPage turned = Turned(ReadFileBytes(FixturePath("pages/" + GetParam() + ".xml")));
    const HtmlPage page = RenderPageXml(turned.xml, {{"run-section-name", "1"}});

    std::set<std::string> shown;
    for (const xmlNode* text :
         page.Nodes("//body//text()[contains(., '" + std::string(kOverride) + "')][not(ancestor::option)]")) {
        const xmlNode* isolate = Isolating(text);
        const std::string where = std::string(xml::Name(text->parent)) + ": " + xml::Text(text);
        if (isolate == nullptr) {
            ADD_FAILURE() << "not isolated in " << where;
            continue;
        }
        const std::string isolated = Collapsed(xml::Text(isolate));
        EXPECT_EQ(turned.texts.count(isolated), 1u) << "shares its isolate with the page's own text in " << where
                                                     << " (isolate: " << isolated << ")";
        shown.insert(isolated);
    }
    EXPECT_THAT(OutsideIsolates(page.String("//title")), ::testing::Not(::testing::HasSubstr(std::string(kOverride))));
    // The check means something only where the page shows such texts at all.
    if (!turned.texts.empty()) {
        EXPECT_FALSE(shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultStyle, EveryTurnedSample, ::testing::ValuesIn(SampleNames()), CaseName);

}  // namespace
}  // namespace zelmora::testing
