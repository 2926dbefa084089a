/*
 * Renders single questions, summaries and a whole started page, then checks either the exact lines
 * or the XML parsed from them. Pieces of a page are wrapped in a root element before parsing, and
 * a parsed question can be reduced to a one-line outline of element names, which keeps the layout
 * tables short. Questions are filled, then Reset, and only then handed to the writer.
 */
#include "model/PageWriter.h"

#include "model/tests/ModelFixtures.h"
#include "model/tests/RunFixture.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmora {
namespace {

using Lines = std::vector<std::string>;

// The lines as one element, so that a piece of a page parses on its own.
xml::DocPtr ParseFragment(const Lines& lines)
{
    // XML allows a single root element, so the wrapper lets any run of sibling elements parse.
    Lines wrapped{"<fragment>"};
    wrapped.insert(wrapped.end(), lines.begin(), lines.end());
    wrapped.emplace_back("</fragment>");
    // A parse error records a test failure and comes back as null, so callers check the pointer
    // before they walk the tree.
    return testing::ParsePage(wrapped);
}

// Element names below `node`, children in brackets: "custom-out(q-text answ-box(item(...)))".
std::string Outline(const xmlNode* node)
{
    std::string text;
    for (const xmlNode* child : xml::ChildElements(node)) {
        if (!text.empty())
            text += ' ';
        text += xml::Name(child);
        // The layout becomes part of the name, so an answ-box with layout "horizontal" reads
        // answ-box[horizontal].
        if (auto layout = xml::Attribute(child, "layout"))
            text += "[" + *layout + "]";
        const std::string inner = Outline(child);
        // Children of an answ-input are left out, so the outline depends on where the input stands
        // and not on what it carries.
        if (!inner.empty() && xml::Name(child) != "answ-input")
            text += "(" + inner + ")";
    }
    return text;
}

TEST(PageWriter, NamesMarksAndIdsAreEscaped)
{
    // Holds the five characters with a predefined XML entity, so one string covers both element
    // text and attribute values.
    const std::string hostile = "A&B <C> \"D\" 'E'";
    testing::ScopedFixedClock clock({2024, 3, 5, 9, 30, 0});
    auto doc = testing::MakeRunTest();
    doc->Sections.Items(0).Name = hostile;
    doc->Sections.Items(0).Id = hostile;
    doc->Questions.Items(0).Id = hostile;
    // Nothing is answered at the start, so the result is below the 50 percent that the fixture's
    // profile asks for and both summaries fall back to this default mark.
    doc->MarkProfiles.Items(0)->DefaultMark = hostile;
    doc->StartTest(0, kAutoLevel);

    const xml::DocPtr page = testing::ParsePage(doc->Page);
    ASSERT_TRUE(page);
    const xmlNode* root = xmlDocGetRootElement(page.get());
    const xmlNode* section = xml::FirstChildElement(root, "section-out");
    ASSERT_TRUE(section);
    // Reading the values back through the parser must give the original string: a missing escape
    // would break the parse, and a double one would leave entities in the text.
    EXPECT_EQ(xml::Text(xml::FirstChildElement(xml::FirstChildElement(root, "summary"), "mark")), hostile);
    EXPECT_EQ(xml::Attribute(section, "id"), hostile);
    EXPECT_EQ(xml::Text(xml::FirstChildElement(section, "section-name")), hostile);
    EXPECT_EQ(xml::Text(xml::FirstChildElement(xml::FirstChildElement(section, "summary"), "mark")), hostile);
    EXPECT_EQ(xml::Attribute(xml::FirstChildElement(section, "question-out"), "id"), hostile);
}

TEST(PageWriter, FixedLayoutFollowsTextPositionAndAnswerLayout)
{
    // In these rows text position 2 puts the question text before the answers, 3 puts it after
    // them and 0 leaves it out. Answer layouts 0 and 1 are horizontal, 2 and 3 vertical, and the
    // odd ones place the answer's text before its input. The last row shows that an answer text of
    // nothing but white space produces no answ-text element.
    const struct {
        int textPosition;
        int answerLayout;
        const char* answerText;
        const char* outline;
    } cases[] = {
        {2, 0, "a", "custom-out(q-text answ-box[horizontal](item(answ-input answ-text)))"},
        {3, 1, "a", "custom-out(answ-box[horizontal](item(answ-text answ-input)) q-text)"},
        {0, 2, "a", "custom-out(answ-box[vertical](item(answ-input answ-text)))"},
        {2, 3, "a", "custom-out(q-text answ-box[vertical](item(answ-text answ-input)))"},
        {2, 0, " \t\r\n", "custom-out(q-text answ-box[horizontal](item(answ-input)))"},
    };
    for (const auto& c : cases) {
        auto question = testing::MakeQuestion(kSingleKind, {1});
        question->Content.AddText("?");
        question->Answers.Items(0).Text = c.answerText;
        question->TextPosition = c.textPosition;
        question->AnswerLayout = c.answerLayout;
        question->Reset();
        Lines lines;
        TPageWriter(lines).Question(*question, TAnswerForm::Input);
        const xml::DocPtr fragment = ParseFragment(lines);
        ASSERT_TRUE(fragment);
        const xmlNode* out = xml::FirstChildElement(xmlDocGetRootElement(fragment.get()), "question-out");
        // The summary is the same for each row, so it is prefixed here and the table holds just
        // the part that varies.
        EXPECT_EQ(Outline(out), std::string("summary(rating(max current in-percent)) ") + c.outline)
            << "text position " << c.textPosition << ", layout " << c.answerLayout;
    }
}

TEST(PageWriter, FreeLayoutSkipsSlotsThatNameNoAnswer)
{
    auto question = testing::MakeQuestion(kTextKind, {});
    // Has to be set before AddAnswer, which adds a slot to the content only for a free layout.
    question->FreeLayout = true;
    // Appears in the output as owner-id="6", which ties each input to its question.
    question->Index = 6;
    question->Content.AddText("<p>A ");
    // Puts the slot at the current end of the content, so the order of the AddText and AddAnswer
    // calls fixes where the input appears.
    question->AddAnswer();
    question->Content.AddText(" B");
    // The question ends up with answers 0 and 1, so neither 5 nor -1 names one. Both slots are
    // written as nothing, and the texts around them meet as " B C ".
    question->Content.AddAnswerLink(5);
    question->Content.AddAnswerLink(-1);
    question->Content.AddText(" C ");
    question->AddAnswer();
    question->Content.AddText("</p>");
    question->Reset();
    Lines lines;
    TPageWriter(lines).Question(*question, TAnswerForm::Input);
    // The last line closes the question, so the free layout is the one before it. Ids count from 0
    // and numbers from 1, hence id 0 with number 1.
    EXPECT_EQ(lines.at(lines.size() - 2),
              "<free-out><p>A <answ-input type=\"text\" owner-id=\"6\" id=\"0\" number=\"1\"/> B C "
              "<answ-input type=\"text\" owner-id=\"6\" id=\"1\" number=\"2\"/></p></free-out>");
    // Content goes out as markup, unescaped, and the opening and closing p tags come from
    // different text items. Parsing shows that the pieces still balance once the inputs stand
    // between them.
    EXPECT_TRUE(ParseFragment(lines));
}

TEST(PageWriter, FreeLayoutBoxInputCarriesItsChoicesOnOneLine)
{
    auto question = testing::MakeQuestion(kBoxKind, {});
    question->FreeLayout = true;
    question->Content.AddText("<p>");
    question->AddAnswer().SetRight("Да & нет");
    question->Content.AddText("</p>");
    question->Reset();
    Lines lines;
    TPageWriter(lines).Question(*question, TAnswerForm::Input);
    // The breaks around the value are inside one entry of the line list. The choice itself is
    // escaped, unlike the surrounding content, so "&" comes out as "&amp;".
    EXPECT_EQ(lines.at(lines.size() - 2), "<free-out><p><answ-input type=\"box\" owner-id=\"0\" id=\"0\" number=\"1\">"
                                          "<value>\nДа &amp; нет\n</value>\n</answ-input></p></free-out>");
}

TEST(PageWriter, TestTimeShowsTheLimitOnlyWhenThereIsOne)
{
    using std::chrono::seconds;
    // Hours wrap after a full day: the limit of 90000 seconds is 25 hours and shows as 01:00:00,
    // and 86400 + 62 seconds left show as 00:01:02. A passed time of 61 seconds gives 00:01:01.
    // With a limit of zero both the total and the time left are missing.
    const struct {
        seconds limit, pass, left;
        Lines expected;
    } cases[] = {
        {seconds(0), seconds(61), seconds(0),
         {"<test-time>", "<pass><hour>00</hour><min>01</min><sec>01</sec></pass>", "</test-time>"}},
        {seconds(90000), seconds(3 * 3600 + 2), seconds(86400 + 62),
         {"<test-time>", "<total><hour>01</hour><min>00</min><sec>00</sec></total>",
          "<pass><hour>03</hour><min>00</min><sec>02</sec></pass>",
          "<left><hour>00</hour><min>01</min><sec>02</sec></left>", "</test-time>"}},
    };
    for (const auto& c : cases) {
        TTestDoc doc;
        doc.TimeLimit = c.limit;
        doc.PassTime = c.pass;
        doc.LeftTime = c.left;
        Lines lines;
        TPageWriter(lines).Summary(doc);
        const auto from = std::find(lines.begin(), lines.end(), "<test-time>");
        const auto to = std::find(lines.begin(), lines.end(), "</test-time>");
        // The range below runs to one past this line, which would be invalid if the closing tag
        // had not been found.
        ASSERT_NE(to, lines.end());
        EXPECT_EQ(Lines(from, to + 1), c.expected);
        const auto isMark = [](const std::string& line) { return line.starts_with("<mark>"); };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isMark), 0) << "no mark without a profile";
    }
}

}  // namespace
}  // namespace zelmora
