/*
 * Checks the logic of the search without any widget: the walk round a list, the history of phrases
 * and the place a covering dialog moves to. The walk tests go through Press(), whose matcher
 * writes down each row it is asked about, so the order of examination is compared as well as the
 * results. Each TSearch is Reset() with the selected row before its first press; a pass then runs
 * from the row after it round to that row itself.
 */
#include "editor/pickers/Search.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

// No row has this number, so ends and found rows fit in one vector.
constexpr int kDone = -1;

// Presses "Найти далее" `presses` times over `rows` rows where `matching` rows match; what each press
// found (kDone for "Поиск завершен") and every row examined, in order.
struct Walk {
    // One entry per press, while `examined` grows by however many rows the press had to look at,
    // none once the pass is over.
    std::vector<int> found;
    std::vector<int> examined;
};

// `selected` stays the same for all presses, even after a match, so the progress between presses
// has to come from the state inside TSearch.
Walk Press(TSearch& search, int rows, int selected, const std::set<int>& matching, int presses)
{
    Walk walk;
    for (int i = 0; i < presses; ++i) {
        const std::optional<int> row = search.FindNext(rows, selected, [&](int r) {
            walk.examined.push_back(r);
            return matching.count(r) > 0;
        });
        walk.found.push_back(row.value_or(kDone));
    }
    return walk;
}

struct WalkCase {
    const char* name;
    int rows;
    int selected;
    std::set<int> matching;
    int presses;
    // Has to hold exactly `presses` entries, or the comparison fails.
    std::vector<int> found;
    std::vector<int> examined;
};

TEST(SearchTest, WalksOnceRoundTheListFromTheRowAfterTheSelection)
{
    // The first case, traced: from row 1 of 3, press one examines 2 and 0 and finds 0; press two
    // examines 1 and ends; press three examines nothing and ends again. Without a selection the
    // walk behaves as if row 0 were selected.
    const std::vector<WalkCase> cases = {
        {"the match lies before the selection: found after wrapping, then the end", 3, 1, {0}, 3,
         {0, kDone, kDone}, {2, 0, 1}},
        {"no selection: row 1 first, row 0 last", 3, -1, {0, 1, 2}, 4, {1, 2, 0, kDone}, {1, 2, 0}},
        {"the last row selected: the pass wraps at once", 4, 3, {0, 3}, 3, {0, 3, kDone}, {0, 1, 2, 3}},
        {"the selected row itself is examined last", 3, 1, {1}, 2, {1, kDone}, {2, 0, 1}},
        {"nothing matches: every row once, then the end", 3, 0, {}, 2, {kDone, kDone}, {1, 2, 0}},
        {"an empty list ends at once", 0, -1, {}, 1, {kDone}, {}},
        {"a single row", 1, 0, {0}, 2, {0, kDone}, {0}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSearch search;
        search.Reset(c.selected);
        const Walk walk = Press(search, c.rows, c.selected, c.matching, c.presses);
        EXPECT_EQ(walk.found, c.found);
        EXPECT_EQ(walk.examined, c.examined);
    }
}

TEST(SearchTest, AResetStartsANewPassFromTheCurrentSelection)
{
    TSearch search;
    search.Reset(0);
    // Press one examines 1 and finds 2; press two examines 0 and ends the pass.
    EXPECT_EQ(Press(search, 3, 0, {2}, 2).found, (std::vector<int>{2, kDone}));
    // A changed option or phrase between two presses: the row found last is selected now.
    search.Reset(2);
    EXPECT_EQ(search.Examined(), 0);
    // The index stands on the selected row itself, which makes that row the last of the new pass:
    // 0, 1, 2.
    EXPECT_EQ(search.CurrentIndex(), 2);
    const Walk walk = Press(search, 3, 2, {2}, 2);
    EXPECT_EQ(walk.found, (std::vector<int>{2, kDone}));
    EXPECT_EQ(walk.examined, (std::vector<int>{0, 1, 2}));
}

// Rows deleted while the dialog stays open: the walk must neither examine rows that are gone nor end
// the pass before the rows that are left have been examined.
TEST(SearchTest, AListThatChangedItsLengthIsWalkedAgainFromItsSelection)
{
    struct Case {
        const char* name;
        int rowsAfter;
        int selectedAfter;
        std::vector<int> found;
        std::vector<int> examined;
    };
    const std::vector<Case> cases = {
        {"shrunk below the row examined last", 3, 1, {2, 0, 1, kDone}, {2, 0, 1}},
        {"shrunk to one row", 1, 0, {0, kDone}, {0}},
        {"shrunk to nothing", 0, -1, {kDone}, {}},
        {"grown", 6, 4, {5, 0, 1, 2, 3, 4, kDone}, {5, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearch search;
        search.Reset(0);
        // Four of five rows are examined and only row 0 is left, so the change of length falls in
        // the middle of a pass. The set reaches row 5 so that every row matches in the grown list
        // too.
        ASSERT_EQ(Press(search, 5, 0, {0, 1, 2, 3, 4, 5}, 4).found, (std::vector<int>{1, 2, 3, 4}));
        const Walk walk =
            Press(search, c.rowsAfter, c.selectedAfter, {0, 1, 2, 3, 4, 5}, static_cast<int>(c.found.size()));
        EXPECT_EQ(walk.found, c.found);
        EXPECT_EQ(walk.examined, c.examined);
    }
}

TEST(SearchTest, ThePhraseHistoryKeepsEachPhraseOnceWhateverItsCase)
{
    // The whole phrase is compared without regard to case, so "квадрата" is new beside "Квадрат".
    // The first spelling stays, and an empty phrase is refused.
    TPhraseHistory history;
    EXPECT_TRUE(history.Add("Квадрат"));
    EXPECT_TRUE(history.Add("площадь"));
    EXPECT_FALSE(history.Add("КВАДРАТ"));
    EXPECT_FALSE(history.Add("Площадь"));
    EXPECT_TRUE(history.Add("квадрата"));
    EXPECT_FALSE(history.Add(""));
    EXPECT_EQ(history.Phrases(), (std::vector<std::string>{"Квадрат", "площадь", "квадрата"}));
}

TEST(SearchTest, TheDialogMovesOffTheRowItCovers)
{
    struct Case {
        const char* name;
        // Two systems of coordinates: the row's screen top is compared with the dialog's extent,
        // its top in the list with half the list's height.
        int rowScreenTop, rowListTop, listHeight, dialogTop, dialogHeight;
        // Empty when the dialog may stay where it is.
        std::optional<int> top;
    };
    // A dialog at 250 with height 150 covers rows from 250 to 400, both included. Below the row
    // means 300 + 30 = 330, above it 600 - 150 - 5 = 445. A list top of 200 in 400 is not less
    // than half, so that dialog goes above: 400 - 150 - 5 = 245.
    const std::vector<Case> cases = {
        {"covers a row near the list's top: goes 30 pixels below the row's top", 300, 40, 400, 250, 150, 330},
        {"covers a row near the list's bottom: goes 5 pixels above the row", 600, 340, 400, 500, 150, 445},
        {"the row at the dialog's top edge counts as covered", 250, 10, 400, 250, 150, 280},
        {"the row at the dialog's bottom edge counts as covered", 400, 10, 400, 250, 150, 430},
        {"the row just at half the list's height goes above", 400, 200, 400, 300, 150, 245},
        {"a row above the dialog is left alone", 249, 10, 400, 250, 150, std::nullopt},
        {"a row below the dialog is left alone", 401, 10, 400, 250, 150, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveAwayTop(c.rowScreenTop, c.rowListTop, c.listHeight, c.dialogTop, c.dialogHeight), c.top);
    }
}

}  // namespace
}  // namespace zelmora::editor
