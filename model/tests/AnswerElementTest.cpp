/*
 * Checks the markup that AnswerElement returns for one answer, in its input and output forms. Each
 * row of the table runs as a test of its own: the body builds a two-answer question, puts the
 * row's state on it and compares the returned lines with the expected ones. The rows cover when
 * the right value is shown, what it is for choice questions, how texts are escaped and when a box
 * lists its choices.
 */
#include "model/AnswerElement.h"

#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using Lines = std::vector<std::string>;

struct AnswerCase {
    const char* name;
    int kind;
    int rating;
    // Empty in the choice rows that show the right value, where it comes from the rating instead:
    // 2 gives right="1", while 0 and -1 give right="0".
    std::string right;
    // When false, the expected element has neither right nor maxrating.
    bool showRight;
    TAnswerForm form;
    std::string given;
    Lines expected;
};

class AnswerElementTest : public ::testing::TestWithParam<AnswerCase> {};

// The answer under test is the second of its question (index 1), shown third on the page.
TEST_P(AnswerElementTest, Attributes)
{
    const AnswerCase& c = GetParam();
    // The "7" of the first answer shows up only in the box input row, which offers the values of
    // both answers.
    auto question = testing::MakeQuestion(c.kind, {{1, "7"}, {c.rating, c.right}});
    // Owner 4, answer 1 and number 3 all differ, so mixing up two of the attributes would fail the
    // comparison.
    question->Index = 4;
    question->ShowRight = c.showRight;
    question->Answers.Items(1).Given = c.given;
    EXPECT_EQ(AnswerElement(*question, 1, 3, c.form), c.expected);
}

constexpr auto kIn = TAnswerForm::Input;
constexpr auto kOut = TAnswerForm::Output;

// The lambda at the end names each test after its row, so row names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerElementTest,
    ::testing::Values(
        AnswerCase{"PlainInput", kSingleKind, 2, "", false, kIn, "",
                   {R"(<answ-input type="single" owner-id="4" id="1" number="3"/>)"}},
        AnswerCase{"NoPointsNoRightIsWrong", kSingleKind, 0, "", true, kIn, "",
                   {R"(<answ-input type="single" owner-id="4" id="1" number="3" right="0" maxrating="0"/>)"}},
        AnswerCase{"PointsNoRightIsRight", kCheckKind, 2, "", true, kIn, "",
                   {R"(<answ-input type="check" owner-id="4" id="1" number="3" right="1" maxrating="2"/>)"}},
        AnswerCase{"NegativePointsAreWrong", kCheckKind, -1, "", true, kIn, "",
                   {R"(<answ-input type="check" owner-id="4" id="1" number="3" right="0" maxrating="-1"/>)"}},
        AnswerCase{"StoredRightIsEscaped", kTextKind, 1, R"(\*a<b>&"c")", true, kIn, "",
                   {R"(<answ-input type="text" owner-id="4" id="1" number="3" )"
                    R"(right="\*a&lt;b&gt;&amp;&quot;c&quot;" maxrating="1"/>)"}},
        AnswerCase{"NumberRange", kNumberKind, 1, "1..2", true, kIn, "",
                   {R"(<answ-input type="number" owner-id="4" id="1" number="3" right="1..2" maxrating="1"/>)"}},
        AnswerCase{"BoxInputOffersTheChoices", kBoxKind, 1, "Б", false, kIn, "",
                   {R"(<answ-input type="box" owner-id="4" id="1" number="3">)", "<value>", "7", "</value>",
                    "<value>", "Б", "</value>", "</answ-input>"}},
        AnswerCase{"OutputShowsTheGivenValueEscaped", kTextKind, 1, "x", false, kOut, "<a & b>",
                   {R"(<answ-output type="text" owner-id="4" id="1" number="3">&lt;a &amp; b&gt;</answ-output>)"}},
        AnswerCase{"BoxOutputHasNoChoices", kBoxKind, 1, "Б", true, kOut, "Б",
                   {R"(<answ-output type="box" owner-id="4" id="1" number="3" right="Б" maxrating="1">)"
                    "Б</answ-output>"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zelmora
