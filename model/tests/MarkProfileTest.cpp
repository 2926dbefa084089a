/*
 * Checks how a mark is chosen from thresholds held in memory, and the index rules of the element
 * and profile lists. In both lists Add returns the index of the new entry, and reading past the
 * end raises EListError.
 */
#include "model/MarkProfile.h"
#include "model/MarkProfileList.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(MarkProfile, MarkOfTheHighestThresholdReached)
{
    TMarkProfile profile;
    profile.DefaultMark = "A";
    // Out of order, with a threshold repeated and thresholds that never apply.
    profile.Elements.Add(90, "D");
    profile.Elements.Add(50, "B");
    profile.Elements.Add(70, "C");
    profile.Elements.Add(70, "E");
    profile.Elements.Add(0, "zero");
    profile.Elements.Add(-10, "negative");
    // 75 reaches both entries at 70 and takes C, which was added before E; 250 lies above every
    // threshold and still takes D.
    const std::pair<int, const char*> cases[] = {
        {-20, "A"}, {0, "A"}, {49, "A"}, {50, "B"}, {69, "B"}, {75, "C"}, {89, "C"}, {90, "D"}, {100, "D"}, {250, "D"},
    };
    for (const auto& [percent, mark] : cases)
        EXPECT_EQ(profile.GetMark(percent), mark) << percent;
    // With no entries even 100 falls back to the default mark, which is empty here.
    EXPECT_EQ(TMarkProfile().GetMark(100), "");
}

TEST(MarkProfile, Lists)
{
    TMarkElementList elements;
    EXPECT_EQ(elements.Add(50, "B"), 0);
    EXPECT_EQ(elements.Add(70, "C"), 1);
    EXPECT_EQ(elements.Items(1), (TMarkElement{70, "C"}));
    EXPECT_THROW(elements.Items(2), EListError);
    elements.Clear();
    EXPECT_EQ(elements.Count(), 0);

    TMarkProfileList profiles;
    // A null profile is stored and takes an index like any other entry.
    EXPECT_EQ(profiles.Add(nullptr), 0);
    EXPECT_EQ(profiles.Add(std::make_unique<TMarkProfile>()), 1);
    EXPECT_EQ(profiles.Items(0), nullptr);
    EXPECT_NE(profiles.Items(1), nullptr);
    EXPECT_THROW(profiles.Items(2), EListError);
}

}  // namespace
}  // namespace zelmora
