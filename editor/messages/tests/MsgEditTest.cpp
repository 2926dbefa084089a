/*
 * Checks the message editor's logic without a window: how TMsgEdit loads a message, shows its
 * targets and results as text, takes edits and saves them. Each test starts from the same small
 * document and opens an edit on a message index, or on -1 for a new one. Save gets the text from a
 * callable passed by the test, which stands in for the editing surface and can throw. Several
 * tests plant or create indices the document does not hold, to fix what loading and saving do with
 * them.
 */
#include "editor/messages/MsgEdit.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

using Values = std::vector<int>;

// Four questions, three sections (the second without a name) and two messages: one for sections 1
// and 3 at the top result, one for every question at any result.
class MsgEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the kinds before AddQuestion uses one. SetUp runs for each test, so the call
        // has to bear being repeated within a process.
        RegisterQuestionKinds();
        for (const char* html : {"<p>Сколько будет <b>2 + 2</b>?</p>", "<p>Столица Франции</p>", "<p>Корень из 9</p>",
                                 "<p>Год основания Москвы</p>"})
            doc.AddQuestion(kSingleKind, -1)->Content.AddText(html);
        doc.AddSection(-1).Name = "Арифметика";
        doc.AddSection(-1);
        doc.AddSection(-1).Name = "История";
        Add(TMessageTarget::Sections, "<p>Отлично!</p>", {0, 2}, {0});
        Add(TMessageTarget::Questions, "<p>Подумайте ещё</p>", {}, {});
    }

    // Stores the lists without checking them, so a test can plant indices the document does not
    // have, such as section 7 of three.
    TTestMessage& Add(TMessageTarget kind, const std::string& text, const Values& targets, const Values& results)
    {
        TTestMessage& message = doc.AddMessage(-1);
        message.TargetKind = kind;
        message.Text = text;
        for (int t : targets)
            message.Targets.Add(t);
        for (int r : results)
            message.Results.Add(r);
        return message;
    }

    TMsgEdit Open(int index)
    {
        TMsgEdit edit(doc);
        // Index must be set before Load, which reads the message at that place and turns an index
        // outside the list into -1.
        edit.Index = index;
        edit.Load();
        return edit;
    }

    TTestDoc doc;
};

TEST_F(MsgEditTest, FieldsShowAndSaveWriteTheKindTargetsAndResults)
{
    struct Case {
        const char* name;
        TMessageTarget kind;
        Values targets;
        Values results;
        const char* edit1;
        const char* edit2;
        Values savedTargets;
        Values savedResults;
    };
    // With three sections and four questions, index 3 is valid for questions only, which shows
    // that targets are checked against the list of their own kind. Sections {1, 3, 7} keep just 1,
    // shown as "2". Result classes are 0 to 2, so {5, 1} keeps 1, while a -1 anywhere empties the
    // list: {1, -1, 2} becomes "Любой".
    const std::vector<Case> cases = {
        {"every section, any result", TMessageTarget::Sections, {}, {}, "Все", "Любой", {}, {}},
        {"some sections", TMessageTarget::Sections, {0, 2}, {0, 2}, "1,3", "максимальный,минимальный", {0, 2}, {0, 2}},
        {"some questions", TMessageTarget::Questions, {0, 2, 3}, {1}, "1,3,4", "средний", {0, 2, 3}, {1}},
        {"questions numbered beyond the sections", TMessageTarget::Questions, {3}, {}, "4", "Любой", {3}, {}},
        {"a section the document lost", TMessageTarget::Sections, {1, 3, 7}, {2}, "2", "минимальный", {1}, {2}},
        {"a question the document lost", TMessageTarget::Questions, {4, 0}, {}, "1", "Любой", {0}, {}},
        {"-1 among the results means any", TMessageTarget::Questions, {1}, {1, -1, 2}, "2", "Любой", {1}, {}},
        {"results outside the classes", TMessageTarget::Sections, {}, {5, 1}, "Все", "средний", {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Add(c.kind, "<p>Текст</p>", c.targets, c.results);
        // Each case adds its own message after the two from SetUp, so the index runs from 2
        // upwards and no case reuses another's message.
        const int index = doc.Messages.Count() - 1;
        TMsgEdit edit = Open(index);
        EXPECT_EQ(edit.TargetsText(), c.edit1);
        EXPECT_EQ(edit.ResultsText(), c.edit2);
        // Dropping indices the document lost is not an edit, so merely opening such a message must
        // not make the window ask to save.
        EXPECT_FALSE(edit.Changed);
        edit.Save([] { return std::string("Сохранено"); });
        const TTestMessage& saved = doc.Messages.Items(index);
        EXPECT_EQ(saved.TargetKind, c.kind);
        EXPECT_EQ(saved.Targets.Values(), c.savedTargets);
        EXPECT_EQ(saved.Results.Values(), c.savedResults);
        EXPECT_EQ(saved.Text, "Сохранено");
        EXPECT_EQ(edit.Index, index);
    }
}

TEST_F(MsgEditTest, NewMessageIsAppendedForEverySectionAndAnyResult)
{
    TMsgEdit edit = Open(-1);
    EXPECT_EQ(edit.Caption(), "Новое сообщение");
    EXPECT_EQ(edit.TargetsText(), "Все");
    EXPECT_EQ(edit.ResultsText(), "Любой");
    // An empty text is accepted and still makes a message.
    edit.Save([] { return std::string(); });
    ASSERT_EQ(doc.Messages.Count(), 3);
    // Save moves the edit from -1 to the appended message; left at -1, a second save would append
    // another copy.
    EXPECT_EQ(edit.Index, 2);
    EXPECT_EQ(edit.Caption(), "Сообщение №3");
    const TTestMessage& saved = doc.Messages.Items(2);
    EXPECT_EQ(saved.TargetKind, TMessageTarget::Sections);
    EXPECT_TRUE(saved.Targets.Empty());
    EXPECT_TRUE(saved.Results.Empty());
    EXPECT_EQ(saved.Text, "");
    // The earlier messages stay as they were.
    EXPECT_EQ(doc.Messages.Items(0).Text, "<p>Отлично!</p>");
    EXPECT_EQ(doc.Messages.Items(1).Text, "<p>Подумайте ещё</p>");
}

TEST_F(MsgEditTest, EditsMarkChangedAndSwitchingTheKindEmptiesTheTargets)
{
    TMsgEdit edit = Open(0);
    EXPECT_EQ(edit.TargetsText(), "1,3");
    // Targets {0, 2} were sections, so they are dropped rather than read as questions 1 and 3.
    edit.SetKind(TMessageTarget::Questions);
    EXPECT_TRUE(edit.Changed);
    EXPECT_EQ(edit.TargetsText(), "Все");
    edit.SetTargets({1, 3});
    // Results are kept in the order given, not sorted: {2, 0} is shown and stored with
    // "минимальный" first.
    edit.SetResults({2, 0});
    EXPECT_EQ(edit.TargetsText(), "2,4");
    EXPECT_EQ(edit.ResultsText(), "минимальный,максимальный");
    edit.Save([] { return std::string("Новый текст"); });
    EXPECT_FALSE(edit.Changed);
    const TTestMessage& saved = doc.Messages.Items(0);
    EXPECT_EQ(saved.TargetKind, TMessageTarget::Questions);
    EXPECT_EQ(saved.Targets.Values(), (Values{1, 3}));
    EXPECT_EQ(saved.Results.Values(), (Values{2, 0}));
    EXPECT_EQ(doc.Messages.Count(), 2);
}

TEST_F(MsgEditTest, FailedReadBackLeavesTheDocumentAsItWas)
{
    // Covers an existing message and a new one, since a failed save could either overwrite the
    // first or leave a half-made extra one.
    for (int index : {0, -1}) {
        SCOPED_TRACE(index);
        TMsgEdit edit = Open(index);
        edit.SetKind(TMessageTarget::Questions);
        edit.SetTargets({1});
        // The text has to be read before the document is touched. If a new message were appended
        // first, the throw would leave three messages instead of two.
        EXPECT_THROW(edit.Save([]() -> std::string { throw std::runtime_error("cannot filter text"); }),
                     std::runtime_error);
        ASSERT_EQ(doc.Messages.Count(), 2);
        const TTestMessage& first = doc.Messages.Items(0);
        EXPECT_EQ(first.TargetKind, TMessageTarget::Sections);
        EXPECT_EQ(first.Text, "<p>Отлично!</p>");
        EXPECT_EQ(first.Targets.Values(), (Values{0, 2}));
        EXPECT_EQ(first.Results.Values(), (Values{0}));
        // The window still holds the edits, to be saved again.
        EXPECT_EQ(edit.Index, index);
        EXPECT_TRUE(edit.Changed);
    }
}

TEST_F(MsgEditTest, IndexTheDocumentNoLongerHoldsIsNeverShownOrOverwritten)
{
    // Shown: a message that is gone opens as a new one.
    TMsgEdit gone = Open(5);
    // The document has messages 0 and 1, so 5 falls back to a new message instead of showing a
    // neighbour.
    EXPECT_EQ(gone.Index, -1);
    EXPECT_EQ(gone.Caption(), "Новое сообщение");
    EXPECT_EQ(gone.TargetsText(), "Все");

    // Saved: the message went after the window loaded it; the save appends instead of replacing another.
    TMsgEdit edit = Open(1);
    edit.SetResults({1});
    // Deletes from the end, so that index 0 still names the first message. The edit keeps its
    // index 1, now stale.
    doc.DeleteMessage(1);
    doc.DeleteMessage(0);
    edit.Save([] { return std::string("Снова"); });
    ASSERT_EQ(doc.Messages.Count(), 1);
    // Index 1 no longer exists in the empty list, so the save appends at 0 and the edit takes that
    // index.
    EXPECT_EQ(edit.Index, 0);
    EXPECT_EQ(doc.Messages.Items(0).Text, "Снова");
    // The kind comes from what the edit loaded before the deletion, since the document's own copy
    // is gone.
    EXPECT_EQ(doc.Messages.Items(0).TargetKind, TMessageTarget::Questions);
}

TEST_F(MsgEditTest, PickersListTheTargetsOfTheKindAndTheResultClasses)
{
    TMsgEdit edit = Open(0);
    EXPECT_EQ(edit.TargetPickerCaption(), "Выбор секций");
    // A section without a name gets its number alone, with no trailing dot or space.
    EXPECT_EQ(edit.TargetRows(),
              (std::vector<std::string>{"Секция №1. Арифметика", "Секция №2", "Секция №3. История"}));
    edit.SetKind(TMessageTarget::Questions);
    EXPECT_EQ(edit.TargetPickerCaption(), "Выбор вопросов");
    EXPECT_EQ(edit.TargetRows(), (std::vector<std::string>{"1:Сколько будет 2 + 2?", "2:Столица Франции",
                                                           "3:Корень из 9", "4:Год основания Москвы"}));
    // A row's position is the stored result index, so this order cannot change without changing
    // what saved messages mean.
    EXPECT_EQ(TMsgEdit::ResultRows(), (std::vector<std::string>{"максимальный", "средний", "минимальный"}));
}

TEST_F(MsgEditTest, MovingIsOfferedWithinTheMessageList)
{
    struct Case {
        int index;
        bool previous;
        bool next;
        const char* caption;
    };
    // With two messages, index 0 can only go on and index 1 only back. A new message is not in the
    // list yet and offers neither.
    for (const Case& c : std::vector<Case>{{-1, false, false, "Новое сообщение"},
                                           {0, false, true, "Сообщение №1"},
                                           {1, true, false, "Сообщение №2"}}) {
        SCOPED_TRACE(c.index);
        TMsgEdit edit = Open(c.index);
        EXPECT_EQ(edit.CanPrevious(), c.previous);
        EXPECT_EQ(edit.CanNext(), c.next);
        EXPECT_EQ(edit.Caption(), c.caption);
    }
}

TEST_F(MsgEditTest, TakingOverKeepsTheOtherEditorsUnsavedState)
{
    TMsgEdit other = Open(1);
    // Only the other edit knows of this result; message 1 in the document has none.
    other.SetResults({2});
    TMsgEdit edit = Open(0);
    // Index is moved without a Load, so "минимальный" below can come only from `other`. A Load
    // would have brought "Любой" from the document.
    edit.Index = 1;
    edit.TakeOver(other);
    EXPECT_TRUE(edit.Changed);
    EXPECT_EQ(edit.Kind, TMessageTarget::Questions);
    EXPECT_EQ(edit.TargetsText(), "Все");
    EXPECT_EQ(edit.ResultsText(), "минимальный");
}

}  // namespace
}  // namespace zelmora::editor
