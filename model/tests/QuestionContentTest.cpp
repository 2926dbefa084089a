/*
 * Checks how question content grows as a sequence of text items and answer slots. Neighbouring
 * texts merge into one item until a slot ends the run, AddText returns the index of the item that
 * took the text, and GetText joins the texts and leaves out the slots.
 */
#include "model/QuestionContent.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(QuestionContent, TextRunsJoinUntilASlotComes)
{
    TQuestionContent content;
    EXPECT_EQ(content.AddText("<p>Столица "), 0);
    EXPECT_EQ(content.AddText("Франции"), 0);
    ASSERT_EQ(content.Count(), 1);

    content.AddAnswerLink(0);
    EXPECT_EQ(content.AddText(" и "), 2);
    // The lines extend the open text item 2 and get no separator, so " и ", "Испании" and "?</p>"
    // become one string.
    content.AddLines({"Испании", "?</p>"});
    content.AddAnswerLink(1);

    ASSERT_EQ(content.Count(), 4);
    EXPECT_EQ(content.Items(0), TQuestContentItem(TStrItm{"<p>Столица Франции"}));
    EXPECT_EQ(content.Items(1), TQuestContentItem(TAnswLinkItm{0}));
    EXPECT_EQ(content.Items(2), TQuestContentItem(TStrItm{" и Испании?</p>"}));
    EXPECT_EQ(content.Items(3), TQuestContentItem(TAnswLinkItm{1}));
    EXPECT_EQ(content.GetText(), "<p>Столица Франции и Испании?</p>");
    EXPECT_THROW(content.Items(4), EListError);
}

}  // namespace
}  // namespace zelmora
