/*
 * Walks the shared fixture test with the pagers that show one question per page, with and without
 * message pages, and compares the short form of what each page shows. The tests cover three
 * things: moving about within a section, choosing the next section's level from the result of the
 * finished one, and placing messages between the questions. The cases are parameter tables, so a
 * new case is a new row with its own test name.
 */
#include "model/tests/RunFixture.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::Post;
using testing::Shows;
using Pages = std::vector<std::string>;

// Modes as StartTest takes them. Both show single questions; the second also puts message pages in
// between.
constexpr int kStep = 0;
constexpr int kStepMsg = 2;

class StepPager : public ::testing::TestWithParam<int> {
protected:
    std::unique_ptr<TTestDoc> doc = testing::MakeRunTest();
};

TEST_P(StepPager, SkipsWrapWithinTheSectionAndNumbersStay)
{
    doc->StartTest(GetParam(), kAutoLevel);
    Pages shown{Shows(doc->Page)};
    for (int i = 0; i < 3; ++i) {
        doc->SkipPage();
        shown.push_back(Shows(doc->Page));
    }
    // Skipping from q2, the last question of the section, goes back to q1 and not on to s2. The
    // number after # belongs to the question, so q1 is still 1 when it returns.
    EXPECT_EQ(shown, (Pages{"s1[q1#1]", "s1[q2#2]", "s1[q1#1]", "s1[q2#2]"}));

    // NEXT without an answer keeps the question; answering the last open one leaves the section.
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "s1[q2#2]");
    // Answers q2, the question on the page. The message mode now reports the right answer first,
    // while the plain mode goes straight to q1, which was skipped and is still open.
    testing::PostRightAnswers(*doc);
    doc->NextPage();
    if (GetParam() == kStepMsg)
        EXPECT_EQ(Shows(doc->Page), "message Верно!");
    else
        EXPECT_EQ(Shows(doc->Page), "s1[q1#1]");
}

TEST_P(StepPager, SectionAnsweredBeforeItIsEnteredCountsAsFinished)
{
    // The maximum level is fixed here so that the second section holds q3 and q4, the two
    // questions given values below.
    doc->StartTest(GetParam(), kMaximumLevel);
    // Values that reached the second section's questions before it was entered.
    doc->Questions.Items(2).Answers.Items(0).Given = "Лион";
    // This value is right and the one for q3 is wrong: a section is finished when its questions
    // are answered, however well.
    doc->Questions.Items(3).Answers.Items(0).Given = "4";
    // With no messages left both modes show the same pages, so one expected result serves for
    // both.
    doc->Messages.Clear();
    Post(*doc, 0, 1);
    doc->NextPage();
    Post(*doc, 1, 0);
    doc->NextPage();
    // The second section has no open question, so the run goes from q2 straight to the end page,
    // and that section still counts as answered.
    EXPECT_EQ(Shows(doc->Page), "stop test-end");
    EXPECT_FALSE(doc->Running);
    EXPECT_EQ(doc->AnsweredSections, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, StepPager, ::testing::Values(kStep, kStepMsg),
                         [](const auto& info) { return info.param == kStep ? "step" : "stepmsg"; });

struct AdaptiveCase {
    const char* name;
    int level;
    // Values for q1 (single: answer 1 is right) and q2 (check: answers 0 and 2 are right).
    int q1Answer;
    std::vector<int> q2Answers;
    // Puts a section without questions between the two of the fixture.
    bool emptySectionBefore;
    int expectedLevel;
    Pages expectedSelection;
};

class StepAdaptiveLevel : public ::testing::TestWithParam<AdaptiveCase> {};

TEST_P(StepAdaptiveLevel, NextSectionLevelFollowsTheFinishedOne)
{
    const AdaptiveCase& c = GetParam();
    auto doc = testing::MakeRunTest();
    if (c.emptySectionBefore)
        doc->AddSection(1).Id = "empty";
    // Taken after the insertion, so it is the index of s2 in either case: 1 without the empty
    // section, 2 with it.
    const int target = doc->Sections.Count() - 1;
    doc->StartTest(kStep, c.level);
    // The first section is worth 3 points, 1 for q1 and 2 for q2. A wrong q1 and a right q2 give 2
    // of 3, a partly right result, and s2 then opens at level 1.
    Post(*doc, 0, c.q1Answer);
    doc->NextPage();
    for (int answer : c.q2Answers)
        Post(*doc, 1, answer);
    doc->NextPage();

    // The base question q3 comes first at every level, so the page looks the same in all cases and
    // the level has to be read from the section and its selection.
    EXPECT_EQ(Shows(doc->Page), "s2[q3#3]");
    const TSection& next = doc->Sections.Items(target);
    EXPECT_EQ(next.Level, c.expectedLevel);
    Pages selection;
    for (const TQuestion& question : next.Selection)
        selection.push_back(question.Id);
    EXPECT_EQ(selection, c.expectedSelection);
    if (c.emptySectionBefore) {
        EXPECT_EQ(doc->Sections.Items(1).Level, c.expectedLevel) << "the empty section is passed at the same level";
    }
}

// With kAutoLevel the result decides: full marks give level 0, a part gives 1, nothing gives 2.
// The fixed level case also earns full marks but stays at the 1 it was started with. Levels 1 and
// 2 both add q5, so the selection alone would not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepAdaptiveLevel,
    ::testing::Values(AdaptiveCase{"AllRightKeepsMaximum", kAutoLevel, 1, {0, 2}, false, 0, {"q3", "q4"}},
                      AdaptiveCase{"PartlyRightGivesMiddle", kAutoLevel, 0, {0, 2}, false, 1, {"q3", "q5"}},
                      AdaptiveCase{"NothingRightGivesMinimum", kAutoLevel, 0, {1}, false, 2, {"q3", "q5"}},
                      AdaptiveCase{"FixedLevelWins", kMiddleLevel, 1, {0, 2}, false, 1, {"q3", "q5"}},
                      AdaptiveCase{"EmptySectionPassedOver", kAutoLevel, 0, {1}, true, 2, {"q3", "q5"}}),
    [](const auto& info) { return info.param.name; });

struct MessageCase {
    const char* name;
    // Replaces the fixture's messages when set.
    bool ownMessages;
    // This and the two lists below are read only when ownMessages is set.
    TMessageTarget target;
    // Indexes of questions or sections, depending on the target kind. With none given the message
    // applies to every item of that kind; {1} limits it to the second.
    std::vector<int> targets;
    std::vector<int> results;
    Pages expected;
};

class StepMsgPages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(StepMsgPages, MessagesComeBetweenTheQuestionsInOrder)
{
    const MessageCase& c = GetParam();
    auto doc = testing::MakeRunTest();
    // Has to be done before StartTest, so that the run has these messages from its first page on.
    if (c.ownMessages) {
        doc->Messages.Clear();
        TTestMessage& message = doc->AddMessage(-1);
        message.TargetKind = c.target;
        message.Text = "<p>Сообщение</p>";
        for (int index : c.targets)
            message.Targets.Add(index);
        for (int result : c.results)
            message.Results.Add(result);
    }
    doc->StartTest(kStepMsg, kAutoLevel);
    EXPECT_EQ(testing::RunThroughRight(*doc), c.expected);
}

// Each page is answered right, so a message for bad results never appears. When the last question
// of a section is done, its own message comes before the section's. Full marks keep the level at
// its maximum, which is why q4 and not q5 follows q3.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepMsgPages,
    ::testing::Values(
        MessageCase{"QuestionThenSectionMessages",
                    false,
                    {},
                    {},
                    {},
                    {"s1[q1#1]", "message Верно!", "s1[q2#2]", "message Верно!", "message Раздел завершён.",
                     "s2[q3#3]", "message Верно!", "s2[q4#4]", "message Верно!", "message Раздел завершён.",
                     "stop test-end"}},
        MessageCase{"NoMessageFits",
                    true,
                    TMessageTarget::Questions,
                    {},
                    {kResultBad},
                    {"s1[q1#1]", "s1[q2#2]", "s2[q3#3]", "s2[q4#4]", "stop test-end"}},
        MessageCase{"OnlyTheTargetedQuestion",
                    true,
                    TMessageTarget::Questions,
                    {1},
                    {},
                    {"s1[q1#1]", "s1[q2#2]", "message Сообщение", "s2[q3#3]", "s2[q4#4]", "stop test-end"}},
        MessageCase{"OnlyTheTargetedSection",
                    true,
                    TMessageTarget::Sections,
                    {1},
                    {kResultGood},
                    {"s1[q1#1]", "s1[q2#2]", "s2[q3#3]", "s2[q4#4]", "message Сообщение", "stop test-end"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zelmora
