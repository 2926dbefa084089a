/*
 * Drives the editor registry with fake editors that have no window, and checks which editor stands
 * for which list item as items are added, removed, saved and closed. An editor handed to the
 * registry is owned by it, so the fixture keeps plain pointers for lookups and a separate probe
 * per label for what must still be readable after the editor is freed. Closing and freeing are two
 * steps: a closed editor stays in the registry, hidden, until something releases it. The table
 * cases start from one sample set, apply a single insert or delete, and compare indexes, saves,
 * closes and frees with the expected outcome.
 */
#include "editor/main/EditorRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace zelmora::editor {
namespace {

constexpr TItemKind Q = TItemKind::Question, S = TItemKind::Section, M = TItemKind::Message;

// What happened to one fake editor, kept apart from it so that it can be read after the editor is freed.
struct TProbe {
    // Counts direct saves as well as those made through SaveAndClose, so a zero proves that
    // neither path was taken.
    int saves = 0;
    int closes = 0;
    bool freed = false;
};

// An editor window without a window: records the main window's calls in its probe.
class TFakeEditor final : public IEditFrom {
public:
    // The probe is held by reference and written to as late as the destructor, so it has to
    // outlive the editor. The modified flag is set here and cleared by Save alone; closing leaves
    // it as it was.
    TFakeEditor(TItemKind kind, TProbe& probe, bool modified) : kind_(kind), probe_(probe), modified_(modified) {}
    ~TFakeEditor() override { probe_.freed = true; }

    // Closing hides the editor but does not destroy it, so a test can look at the state between
    // CloseEditor and the moment the registry frees the object.
    void CloseEditor() override
    {
        ++probe_.closes;
        open_ = false;
    }
    void SaveAndClose() override
    {
        Save();
        CloseEditor();
    }
    // Clearing the flag is what lets AnyModified turn false once SaveModified has gone through the
    // editors.
    void Save() override
    {
        ++probe_.saves;
        modified_ = false;
    }
    bool IsOpen() const override { return open_; }
    bool IsModified() const override { return modified_; }
    TItemKind GetKind() const override { return kind_; }
    int GetIndex() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }

private:
    TItemKind kind_;
    TProbe& probe_;
    bool open_ = true;
    bool modified_;
    // Starts at a value no item has, so a real index read back later shows that the registry
    // passed it on through SetIndex.
    int index_ = INT_MIN;
};

// Each editor with the index it must hold afterwards, or Closed when it must be gone unsaved.
constexpr int Closed = INT_MIN;
using Expected = std::map<std::string, int>;

class EditorRegistryTest : public ::testing::Test {
protected:
    // Registers a fake under a label and remembers where it lives. Taking a reference into probes_
    // works because std::map does not move its elements when others are added. The returned
    // reference is good only until the registry frees the editor.
    IEditFrom& Open(const std::string& name, TItemKind kind, int index, bool modified = false)
    {
        IEditFrom& editor = registry_.Register(std::make_unique<TFakeEditor>(kind, probes_[name], modified), index);
        editors_[name] = &editor;
        return editor;
    }
    // Five editors of existing items of all three kinds and one of a new question; all hold changes, so that
    // an editor closed with a save would show it.
    void OpenSample()
    {
        Open("q0", Q, 0, true);
        Open("q2", Q, 2, true);
        Open("q5", Q, 5, true);
        Open("qNew", Q, -1, true);
        Open("s2", S, 2, true);
        Open("m5", M, 5, true);
    }

    // Checks just the labels listed, so a table row may leave out editors it has nothing to say
    // about. No save is accepted for a listed editor, since all the sample editors hold changes
    // and a stray save would raise the count.
    void ExpectEditors(const Expected& expected, const std::string& name)
    {
        for (const auto& [label, index] : expected) {
            const TProbe& probe = probes_.at(label);
            EXPECT_EQ(probe.saves, 0) << name << ": " << label;
            // A closed editor is judged by its probe alone; its pointer in editors_ dangles by now
            // and must not be followed.
            if (index == Closed) {
                EXPECT_EQ(probe.closes, 1) << name << ": " << label;
                EXPECT_TRUE(probe.freed) << name << ": " << label;
                continue;
            }
            // The fatal form leaves this helper at once, before the pointer to a freed editor
            // would be used below.
            ASSERT_FALSE(probe.freed) << name << ": " << label;
            const IEditFrom* editor = editors_.at(label);
            EXPECT_EQ(probe.closes, 0) << name << ": " << label;
            EXPECT_EQ(editor->GetIndex(), index) << name << ": " << label;
            // The lookup has to agree with the index the editor itself holds. For qNew this is a
            // search for -1, which is unambiguous because the sample has one new question.
            EXPECT_EQ(registry_.Find(editor->GetKind(), index), editor) << name << ": " << label;
        }
    }
    // Starts a table case afresh; the editors go before the probes they write into.
    void Reset()
    {
        registry_.CloseAll();
        probes_.clear();
        editors_.clear();
    }

    // Declared before the registry, which frees the editors that write into them.
    std::map<std::string, TProbe> probes_;
    // Non-owning; an entry stays behind after its editor is freed, so the probe's freed flag has
    // to be looked at before the pointer is used.
    std::map<std::string, IEditFrom*> editors_;
    TEditorRegistry registry_;
};

TEST_F(EditorRegistryTest, FindsTheOpenEditorOfTheItem)
{
    OpenSample();
    // Registered and then hidden, so the registry still holds an editor for question 7 that Find
    // must pass over.
    Open("q7", Q, 7).CloseEditor();
    struct Case {
        TItemKind kind;
        int index;
        const char* found;
    };
    const Case cases[] = {
        {Q, 0, "q0"}, {Q, 2, "q2"}, {S, 2, "s2"}, {M, 5, "m5"}, {Q, -1, "qNew"},
        {Q, 1, nullptr}, {S, 0, nullptr}, {M, 2, nullptr},
        {Q, 7, nullptr},  // closed and not yet freed
    };
    for (const Case& c : cases) {
        IEditFrom* expected = c.found ? editors_.at(c.found) : nullptr;
        EXPECT_EQ(registry_.Find(c.kind, c.index), expected) << int(c.kind) << ":" << c.index;
    }
}

TEST_F(EditorRegistryTest, KeepsOneOpenEditorPerItem)
{
    IEditFrom& first = Open("first", Q, 3);
    EXPECT_EQ(first.GetIndex(), 3);

    // Lives outside the fixture's map because this editor is refused: the exception has to destroy
    // the unique_ptr passed in, and the probe must survive that to show it.
    TProbe second;
    try {
        registry_.Register(std::make_unique<TFakeEditor>(Q, second, false), 3);
        FAIL() << "a second editor of one item was taken";
    } catch (const std::logic_error& e) {
        // The item is written as the number of its kind, a colon and its index, so question 3
        // reads 0:3.
        EXPECT_STREQ(e.what(), "cannot register a second editor of item '0:3'");
    }
    EXPECT_TRUE(second.freed);
    EXPECT_EQ(registry_.Find(Q, 3), &first);

    // The same index of another kind, and a second new item, are other items.
    Open("section", S, 3);
    Open("new1", Q, -1);
    Open("new2", Q, -1);
    EXPECT_EQ(registry_.Count(), 4u);

    // Once the first editor closed, the item may be opened again, and the hidden editor goes first.
    first.CloseEditor();
    // Registering over a hidden editor of the same item frees the old one, so the count stays at
    // 4: one gone, one added.
    IEditFrom& again = Open("again", Q, 3);
    EXPECT_TRUE(probes_["first"].freed);
    EXPECT_EQ(registry_.Find(Q, 3), &again);
    EXPECT_EQ(registry_.Count(), 4u);
}

TEST_F(EditorRegistryTest, RefusesAMissingEditor)
{
    try {
        registry_.Register(nullptr, 0);
        FAIL() << "no editor was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Форма редактора не поддерживает IEditFrom");
    }
    EXPECT_EQ(registry_.Count(), 0u);
}

TEST_F(EditorRegistryTest, FreesClosedEditors)
{
    Open("open", Q, 0);
    Open("closed1", Q, 1);
    Open("closed2", S, 1);
    Open("released", M, 0);
    editors_["closed1"]->CloseEditor();
    editors_["closed2"]->CloseEditor();

    registry_.Release(*editors_["released"]);
    EXPECT_TRUE(probes_["released"].freed);
    // Built on the stack and never registered. Release must recognise that it does not own this
    // editor and leave it alone, hence the count of 3 after four were opened and one released.
    TFakeEditor stranger(Q, probes_["stranger"], false);
    registry_.Release(stranger);
    EXPECT_EQ(registry_.Count(), 3u);

    // Sweeps out both hidden editors in one call, whatever their kind, and leaves the open one: 3
    // held become 1.
    registry_.ReleaseClosed();
    EXPECT_TRUE(probes_["closed1"].freed);
    EXPECT_TRUE(probes_["closed2"].freed);
    EXPECT_FALSE(probes_["open"].freed);
    EXPECT_EQ(registry_.Count(), 1u);
}

TEST_F(EditorRegistryTest, EditorsFollowInsertedItems)
{
    struct Case {
        const char* name;
        TItemKind kind;
        int at, count;
        Expected after;
    };
    // An editor at or after the insertion point moves up by the count, an earlier one stays. Three
    // questions inserted at 2 push q2 from 2 to 5 and q5 from 5 to 8, while q0 keeps 0. A new
    // item's -1 is no position and never shifts, and editors of the other kinds do not move.
    const Case cases[] = {
        {"one question at the top", Q, 0, 1, {{"q0", 1}, {"q2", 3}, {"q5", 6}, {"qNew", -1}, {"s2", 2}, {"m5", 5}}},
        {"three questions at an edited one", Q, 2, 3, {{"q0", 0}, {"q2", 5}, {"q5", 8}, {"qNew", -1}, {"s2", 2}}},
        {"two questions between", Q, 3, 2, {{"q0", 0}, {"q2", 2}, {"q5", 7}, {"qNew", -1}}},
        {"questions after the last", Q, 6, 4, {{"q0", 0}, {"q2", 2}, {"q5", 5}, {"qNew", -1}}},
        {"a section", S, 2, 1, {{"q0", 0}, {"q2", 2}, {"q5", 5}, {"s2", 3}, {"m5", 5}}},
        {"messages", M, 0, 2, {{"q2", 2}, {"s2", 2}, {"m5", 7}}},
    };
    for (const Case& c : cases) {
        Reset();
        OpenSample();
        registry_.ItemsInserted(c.kind, c.at, c.count);
        ExpectEditors(c.after, c.name);
    }
}

TEST_F(EditorRegistryTest, EditorsOfDeletedItemsCloseUnsavedAndTheRestFollow)
{
    struct Case {
        const char* name;
        TItemKind kind;
        int at, count;
        Expected after;
    };
    // Indexes from `at` up to but not including `at + count` are deleted: their editors close,
    // later ones move down by the count. Deleting two questions at 1 covers 1 and 2, so q2 closes
    // and q5 goes from 5 to 3. The new question survives even when all the edited ones go, because
    // -1 lies outside the range.
    const Case cases[] = {
        {"the first question", Q, 0, 1, {{"q0", Closed}, {"q2", 1}, {"q5", 4}, {"qNew", -1}, {"s2", 2}, {"m5", 5}}},
        {"an unedited question", Q, 1, 1, {{"q0", 0}, {"q2", 1}, {"q5", 4}, {"qNew", -1}}},
        {"three from an edited one", Q, 2, 3, {{"q0", 0}, {"q2", Closed}, {"q5", 2}, {"qNew", -1}}},
        {"two across an edited one", Q, 1, 2, {{"q0", 0}, {"q2", Closed}, {"q5", 3}}},
        {"every edited question", Q, 0, 6, {{"q0", Closed}, {"q2", Closed}, {"q5", Closed}, {"qNew", -1}, {"s2", 2}}},
        {"after the last", Q, 6, 1, {{"q0", 0}, {"q2", 2}, {"q5", 5}, {"qNew", -1}}},
        {"a section", S, 2, 1, {{"q2", 2}, {"s2", Closed}, {"m5", 5}}},
        {"a message before", M, 0, 1, {{"q5", 5}, {"s2", 2}, {"m5", 4}}},
    };
    for (const Case& c : cases) {
        Reset();
        OpenSample();
        registry_.ItemsDeleted(c.kind, c.at, c.count);
        ExpectEditors(c.after, c.name);
    }
}

TEST_F(EditorRegistryTest, RowByRowDeleteKeepsTheSurvivorsOnTheirItems)
{
    // The main window deletes the selected rows 0, 2 and 4 one at a time, each at its row less those gone.
    Open("q0", Q, 0);
    Open("q1", Q, 1);
    Open("q2", Q, 2);
    Open("q3", Q, 3);
    Open("q4", Q, 4);
    Open("q5", Q, 5);
    int deleted = 0;
    // The calls delete at 0, then 2 - 1 = 1, then 4 - 2 = 2. The editor q5 steps through 4 and 3
    // to 2, and q3 goes from 3 to 2 to 1 and then stays, as the last delete lies behind it.
    for (int row : {0, 2, 4})
        registry_.ItemsDeleted(Q, row - deleted++);
    ExpectEditors({{"q0", Closed}, {"q1", 0}, {"q2", Closed}, {"q3", 1}, {"q4", Closed}, {"q5", 2}}, "rows 0, 2, 4");
}

TEST_F(EditorRegistryTest, SavesEveryOpenModifiedEditor)
{
    Open("modified", Q, 0, true);
    Open("clean", Q, 1, false);
    Open("newModified", S, -1, true);
    // Modified but hidden: its changes were given up when it closed, so the save below must skip
    // it.
    Open("hiddenModified", M, 0, true).CloseEditor();
    ASSERT_TRUE(registry_.AnyModified());

    registry_.SaveModified();
    const std::map<std::string, int> saves = {{"modified", 1}, {"clean", 0}, {"newModified", 1}, {"hiddenModified", 0}};
    for (const auto& [name, count] : saves)
        EXPECT_EQ(probes_[name].saves, count) << name;
    // The hidden editor still reports itself modified, so a false here also shows that closed
    // editors are left out of the question.
    EXPECT_FALSE(registry_.AnyModified());
    // Saving neither closes nor frees anything, so even the hidden editor is still counted.
    EXPECT_EQ(registry_.Count(), 4u);
    EXPECT_EQ(probes_["modified"].closes, 0);
}

TEST_F(EditorRegistryTest, HiddenChangesDoNotCount)
{
    Open("clean", Q, 0, false);
    Open("hiddenModified", Q, 1, true).CloseEditor();
    EXPECT_FALSE(registry_.AnyModified());
}

TEST_F(EditorRegistryTest, ClosesAllWithoutSaving)
{
    OpenSample();
    // Already closed once by hand; the loop below expects exactly one close, so CloseAll must free
    // it without closing it again.
    Open("hidden", S, 0, true).CloseEditor();
    registry_.CloseAll();
    EXPECT_EQ(registry_.Count(), 0u);
    for (const auto& [name, probe] : probes_) {
        EXPECT_EQ(probe.saves, 0) << name;
        EXPECT_EQ(probe.closes, 1) << name;
        EXPECT_TRUE(probe.freed) << name;
    }
    EXPECT_EQ(registry_.Find(Q, 0), nullptr);
}

}  // namespace
}  // namespace zelmora::editor
