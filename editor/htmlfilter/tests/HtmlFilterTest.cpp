/*
 * Runs the filter over the case tables and checks each result twice: its rendered text against the
 * expected one, and its loading as a question of a test file. Further tests cover how answer
 * fields split the runs, what GetText returns, that one call leaves nothing for the next, and the
 * depth limit. The last test drives the parser alone through its three callbacks.
 */
#include "editor/htmlfilter/SXHTMLFilter.h"
#include "editor/htmlfilter/tests/FilterCases.h"

#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::FilterCase;
using testing::Rendered;

class HtmlFilter : public ::testing::Test {
protected:
    // This runs before every test of the fixture, so the registration has to bear repeated calls
    // in one process.
    void SetUp() override { RegisterQuestionKinds(); }

    // Every result must load back as a question of a test file that its schema accepts.
    void ExpectLoadable(const TSXHTMLFilter& filter, const std::string& name)
    {
        TTestDoc doc;
        try {
            parser_.LoadFromMemory(testing::QuestionFile(filter.Content), doc);
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << ": " << error.what() << "\n" << testing::QuestionFile(filter.Content);
            return;
        }
        int fields = 0;
        for (const TSXContentItem& item : filter.Content.All())
            fields += item.Kind == TSXContentItem::kAnswerField ? 1 : 0;
        // The assertion leaves this helper on a wrong count, which keeps Items(0) from being
        // reached without a question.
        ASSERT_EQ(doc.Questions.Count(), 1) << name;
        EXPECT_EQ(doc.Questions.Items(0).Answers.Count(), fields) << name;
    }

    // All cases go through the same filter object, so state left by one case would show up in the
    // next.
    void Check(std::span<const FilterCase> cases)
    {
        for (const FilterCase& c : cases) {
            filter_.Filter(c.html);
            EXPECT_EQ(Rendered(filter_.Content), c.expected) << c.name;
            ExpectLoadable(filter_, c.name);
        }
    }

    testing::ScopedTestSchemas schemas_;
    TTestParserObj parser_;
    TSXHTMLFilter filter_;
};

TEST_F(HtmlFilter, EditingCommandsGiveTheStoredVocabulary) { Check(testing::EditorCases()); }

TEST_F(HtmlFilter, OfficeHtmlGivesTheStoredVocabulary) { Check(testing::OfficeCases()); }

TEST_F(HtmlFilter, HostileMarkupGivesSafeLoadableHtml) { Check(testing::HostileCases()); }

TEST_F(HtmlFilter, VocabularyRulesHoldAtTheirEdges) { Check(testing::CornerCases()); }

TEST_F(HtmlFilter, AnswerFieldsSplitTheRuns)
{
    filter_.Filter("<body>a <b>b<img src=\"x.gif\" alt=\"###ANSW!###\">c</b><img alt=\"###ANSW!###\">"
                   "<img alt=\"###ANSW!###\">d</body>");
    // The <b> stays open across the first field: its start tag ends one run and its end tag closes
    // the next. Two fields in a row have no empty run between them.
    const std::vector<TSXContentItem> expected = {
        {"a <b>b", TSXContentItem::kHtml},
        {"img", TSXContentItem::kAnswerField},
        {"c</b>", TSXContentItem::kHtml},
        {"img", TSXContentItem::kAnswerField},
        {"img", TSXContentItem::kAnswerField},
        {"d", TSXContentItem::kHtml},
    };
    EXPECT_EQ(filter_.Content.All(), expected);
    // Fields add nothing to GetText, not even a line break.
    EXPECT_EQ(filter_.Content.GetText(), "a <b>b\r\nc</b>\r\nd\r\n");
}

TEST_F(HtmlFilter, GetTextEndsEveryRunWithALineBreak)
{
    filter_.Filter("<body><p>Hello</p></body>");
    EXPECT_EQ(filter_.Content.Count(), 1);
    EXPECT_EQ(filter_.Content.GetText(), "Hello\r\n");
    filter_.Filter("");
    EXPECT_EQ(filter_.Content.Count(), 0);
    EXPECT_EQ(filter_.Content.GetText(), "");
}

TEST_F(HtmlFilter, NothingCarriesOverBetweenCalls)
{
    // An unclosed element of one call must not swallow the next call's text.
    filter_.Filter("<b><table><tr><td>x");
    filter_.Filter("<i>y</i>");
    EXPECT_EQ(Rendered(filter_.Content), "<i>y</i>");
    EXPECT_EQ(&HTMLFilter(), &HTMLFilter());
}

TEST_F(HtmlFilter, DeepNestingIsCutAndStaysLoadable)
{
    std::string html;
    for (int i = 0; i < 5000; ++i)
        html += i % 2 == 0 ? "<b>" : "<font size=1>";
    html += "deep";
    filter_.Filter(html);
    const std::string result = Rendered(filter_.Content);
    EXPECT_NE(result.find("deep"), std::string::npos);
    // Each level that is kept writes one start tag and one end tag, so the depth limit allows
    // twice that many "<".
    EXPECT_LE(std::count(result.begin(), result.end(), '<'), 2 * THtmlDom::kMaxDepth);
    ExpectLoadable(filter_, "deep nesting");
}

TEST(HtmlParserEvents, OpensAndClosesPairUpWithSynonymsApplied)
{
    THtmlParser parser;
    std::string log;
    parser.OnOpenTag = [&](THtmlParser&, const std::string& name, const TAttributeList& attributes) {
        log += "<" + name;
        for (const auto& [n, v] : attributes)
            log += " " + n + "=[" + v + "]";
        log += ">";
    };
    parser.OnText = [&](THtmlParser&, const std::string& text) { log += "{" + text + "}"; };
    parser.OnCloseTag = [&](THtmlParser&, const std::string& name) { log += "</" + name + ">"; };
    parser.Parse("<STRONG Title='a=\"b\"'>x &amp;\n\ny</strong><em><br/>");
    // The html and body elements come from the parser, as the input has neither. Names are in
    // lower case, the empty br still gets a close event, and the two newlines become one space.
    // The square brackets in the log mark the ends of a value that contains quotes itself.
    EXPECT_EQ(log, "<html><body><b title=[a=\"b\"]>{x &amp; y}</b><i><br></br></i></body></html>");
}

}  // namespace
}  // namespace zelmora
