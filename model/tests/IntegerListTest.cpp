/*
 * Checks the edits, change event and bounds of the integer list, then the two helpers that keep
 * stored indexes right after an insertion or a deletion. Contents are compared whole through
 * ValuesOf, so a wrong order fails as well as a wrong value.
 */
#include "model/IntegerList.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelmora {
namespace {

std::vector<int> ValuesOf(const TIntegerList& list) { return {list.begin(), list.end()}; }

TEST(IntegerList, EditsKeepOrder)
{
    TIntegerList list;
    EXPECT_EQ(list.Add(7), 0);
    EXPECT_EQ(list.Add(-3), 1);
    EXPECT_EQ(list.Add(7), 2);
    // 7 is stored at 0 and at 2; the search gives the first place.
    EXPECT_EQ(list.IndexOf(7), 0);
    EXPECT_EQ(list.IndexOf(42), -1);
    list.SetItem(1, 5);
    list.Delete(0);
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{5, 7}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

TEST(IntegerList, MoveShiftsTheValuesBetween)
{
    struct Case {
        int from, to;
        std::vector<int> expected;
    };
    // The target is the final index of the moved value: 0 to 3 puts the 0 at index 3, and 1, 2 and
    // 3 each step back one place.
    const Case cases[] = {
        {0, 3, {1, 2, 3, 0, 4}},
        {3, 0, {3, 0, 1, 2, 4}},
        {4, 4, {0, 1, 2, 3, 4}},
        {1, 2, {0, 2, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        TIntegerList list{0, 1, 2, 3, 4};
        list.Move(c.from, c.to);
        EXPECT_EQ(ValuesOf(list), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(IntegerList, OnChangeFiresForEditsButNotForMove)
{
    TIntegerList list{1, 2, 3};
    int fired = 0;
    list.OnChange = [&](const TIntegerList& sender) {
        EXPECT_EQ(&sender, &list);
        ++fired;
    };
    list.Move(0, 2);
    EXPECT_EQ(fired, 0);
    list.Add(4);
    list.SetItem(0, 9);
    list.Delete(3);
    EXPECT_EQ(fired, 3);
    // These two bring the three remaining values down to one, so the next Delete empties the list
    // and must still fire just once.
    list.Delete(0);
    list.Delete(0);
    fired = 0;
    list.Delete(0);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(fired, 1);
    // The list is already empty here, yet Clear is expected to fire.
    list.Clear();
    EXPECT_EQ(fired, 2);
}

TEST(IntegerList, IndexOutsideTheListIsRefused)
{
    TIntegerList list{1, 2};
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.SetItem(2, 0), EListError);
    EXPECT_THROW(list.Delete(5), EListError);
    // The target is checked as well as the source; 2 is one past the last index.
    EXPECT_THROW(list.Move(0, 2), EListError);
    EXPECT_THROW(TIntegerList().Delete(0), EListError);
}

TEST(IntegerList, IndexesFollowInsertAndDelete)
{
    TIntegerList inserted{1, 2, 5};
    // Indexes from 2 up make room for the new entry, so 5 becomes 6 while 1 stays.
    ShiftIndexesUp(inserted, 2);
    EXPECT_EQ(ValuesOf(inserted), (std::vector<int>{1, 3, 6}));

    TIntegerList deleted{1, 2, 3};
    RemoveIndex(deleted, 2);
    EXPECT_EQ(ValuesOf(deleted), (std::vector<int>{1, 2}));

    // Repeated entries of the deleted index all go, the cursor staying in place.
    TIntegerList repeated{2, 2, 0, 4, 2};
    // The three 2s go, 4 closes the gap and becomes 3, and 0 lies below and stays.
    RemoveIndex(repeated, 2);
    EXPECT_EQ(ValuesOf(repeated), (std::vector<int>{0, 3}));
}

}  // namespace
}  // namespace zelmora
