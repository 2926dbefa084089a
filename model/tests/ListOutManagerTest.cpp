/*
 * Runs a test in list mode, page after page, and checks each page as the short text that Shows
 * returns. NextPage takes the posted answers and leaves out the questions they settle, while the
 * others keep the number after their "#". SkipPage lists the same questions again.
 */
#include "model/tests/RunFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using testing::Post;
using testing::Shows;

constexpr int kList = 1;

TEST(ListPager, ListsOnlyOpenQuestionsAndKeepsTheirNumbers)
{
    auto doc = testing::MakeRunTest();
    doc->StartTest(kList, kAutoLevel);
    EXPECT_EQ(Shows(doc->Page), "s1[q1#1 q2#2] s2[q3#3 q4#4]");

    Post(*doc, 0, 0);  // wrong: the level of the second section stays, lists never adapt
    Post(*doc, 2, 0, "Париж");
    Post(*doc, 3, 0, "");  // an empty number leaves q4 open
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "s1[q2#2] s2[q4#4]");
    EXPECT_EQ(doc->Sections.Items(1).Level, kMaximumLevel);

    Post(*doc, 1, 1);
    doc->SkipPage();
    EXPECT_EQ(Shows(doc->Page), "s1[q2#2] s2[q4#4]") << "a skip drops the answers and lists the same questions";

    // Posted a second time because the skip dropped the first answer.
    Post(*doc, 1, 1);
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "s2[q4#4]") << "a finished section leaves the list";
    Post(*doc, 3, 0, "4");
    doc->NextPage();
    EXPECT_EQ(Shows(doc->Page), "stop test-end");
    EXPECT_EQ(doc->Current, 4);
}

TEST(ListPager, EverySectionTakesTheRunLevel)
{
    auto doc = testing::MakeRunTest();
    doc->StartTest(kList, kMiddleLevel);
    // At this level the second section lists q5 instead of q4, yet its number is still 4: numbers
    // follow the place in the run, not the id.
    EXPECT_EQ(Shows(doc->Page), "s1[q1#1 q2#2] s2[q3#3 q5#4]");
    for (const TSection& section : doc->Sections)
        EXPECT_EQ(section.Level, kMiddleLevel);
    EXPECT_EQ(doc->Pager->CurrentLevel(), kMiddleLevel);
}

}  // namespace
}  // namespace zelmora
