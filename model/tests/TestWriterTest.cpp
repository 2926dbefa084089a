/*
 * Builds documents in memory, saves them through the parser object and checks both the text in the
 * file and the document that loads back. The fixture gives each test its own source document,
 * target document, parser and temporary program folder, and registers the question kinds before
 * questions are added. Most tests go through SaveAndReload; the clipboard test calls the
 * single-item writers directly, and the last two check what a refused save leaves on disk.
 */
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/TestWriter.h"
#include "model/kinds/QuestionKinds.h"
#include "model/tests/TestFileSupport.h"

#include "platform/FileNames.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class TestWriter : public ::testing::Test {
protected:
    void SetUp() override { RegisterQuestionKinds(); }

    // The pointer from the document is dereferenced without a check, so the kind must be
    // registered. Questions land in call order, which the tests rely on when they name them by
    // index.
    TQuestion& AddQuestion(int kind, std::string id = {})
    {
        TQuestion& question = *doc_.AddQuestion(kind, -1);
        question.Id = std::move(id);
        return question;
    }

    // Saves the document, returns the file's text and loads it back into `reloaded_`.
    std::string SaveAndReload()
    {
        const auto file = schemas_.ProgramFile("content.xml");
        parser_.SaveToFile(doc_, file, "UTF-8");
        parser_.LoadFromFile(file, reloaded_);
        return ReadFileBytes(file);
    }

    testing::ScopedTestSchemas schemas_;
    TTestParserObj parser_;
    TTestDoc doc_;
    TTestDoc reloaded_;
};

TEST_F(TestWriter, TextsThatNeedEscapingSurviveASaveAndALoad)
{
    doc_.Name = "R&D <\"2024\">";
    doc_.Author = "A & B";
    // Two entries go in but one comes back: they are joined with a single space, so the expected
    // value below is a vector of one string.
    doc_.Abstract = {"x < y", "\"z\" & w"};
    TQuestion& question = AddQuestion(kBoxKind);
    question.Content.AddText("<p>Q</p>");
    TAnswer& answer = question.AddAnswer();
    answer.Rating = -2;
    answer.SetRight("<&\"\nx>");
    // Answer text is already markup, so the entity must return exactly as typed, neither escaped a
    // second time nor decoded to a bare ampersand.
    answer.Text = "a &amp; b";
    doc_.AddSection(-1).Name = "S & <T>";

    SaveAndReload();
    EXPECT_EQ(reloaded_.Name, doc_.Name);
    EXPECT_EQ(reloaded_.Author, doc_.Author);
    EXPECT_EQ(reloaded_.Abstract, std::vector<std::string>{"x < y \"z\" & w"});
    EXPECT_EQ(reloaded_.Sections.Items(0).Name, "S & <T>");
    const TAnswer& back = reloaded_.Questions.Items(0).Answers.Items(0);
    EXPECT_EQ(back.Right, "<&\"\nx>");
    EXPECT_EQ(back.Rating, -2);
    EXPECT_EQ(back.Text, "a &amp; b");
}

TEST_F(TestWriter, IdsThatWouldNotReadBackBecomePositions)
{
    // Two of the seven ids can be written. "a b" holds the space that separates ids in a list,
    // "-5" and "7x" do not start like a name, the second "ok" repeats the first, and one is empty.
    const char* ids[] = {"a b", "-5", "ok", "ok", "7x", "", "good_one"};
    for (const char* id : ids)
        AddQuestion(kSingleKind, id);
    TSection& section = doc_.AddSection(-1);
    // An id made of digits would read like a position, so the section is expected to be written
    // without an id.
    section.Id = "12";
    for (int i = 0; i < doc_.Questions.Count(); ++i)
        section.BasePool.Indexes.Add(i);
    TTestMessage& forQuestions = doc_.AddMessage(-1);
    forQuestions.TargetKind = TMessageTarget::Questions;
    // Targets are zero-based indexes, while positions in the file count from one: 0, 1 and 3
    // become "1 2 4", and 6 is written by its id, good_one.
    forQuestions.Targets = {0, 1, 3, 6};
    TTestMessage& forSections = doc_.AddMessage(-1);
    forSections.Targets = {0};

    const std::string text = SaveAndReload();
    // Index 2 keeps the id "ok", but index 3 carries the duplicate and becomes position 4. Ids and
    // positions may stand side by side in one list.
    EXPECT_NE(text.find("<allout idref=\"1 2 ok 4 5 6 good_one\"></allout>"), std::string::npos) << text;
    EXPECT_NE(text.find("<questmsg idref=\"1 2 4 good_one\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<section>"), std::string::npos) << text;

    std::vector<std::string> reloadedIds;
    for (const TQuestion& question : reloaded_.Questions)
        reloadedIds.push_back(question.Id);
    // A question referred to by position loses its id in the file, so it loads back with an empty
    // one. The index lists compared next must still match.
    EXPECT_EQ(reloadedIds, (std::vector<std::string>{"", "", "ok", "", "", "", "good_one"}));
    EXPECT_EQ(reloaded_.Sections.Items(0).BasePool.Indexes, section.BasePool.Indexes);
    EXPECT_EQ(reloaded_.Messages.Items(0).Targets, forQuestions.Targets);
    EXPECT_EQ(reloaded_.Messages.Items(1).Targets, forSections.Targets);
}

TEST_F(TestWriter, FreeLayoutKeepsEveryAnswerOnce)
{
    TQuestion& question = AddQuestion(kTextKind);
    question.FreeLayout = true;
    question.Content.AddText("<p>a ");
    for (int i = 0; i < 3; ++i)
        question.AddAnswer().Text = "answer " + std::to_string(i);
    // AddAnswer put slots 0, 1, 2 at the end; rebuild the content by hand: a slot for answer 1
    // twice, one that names no answer, and none for answers 0 and 2.
    question.Content.Clear();
    question.Content.AddText("<p>a ");
    question.Content.AddAnswerLink(1);
    question.Content.AddText(" b ");
    // Only answers 0 to 2 exist, so this slot must be dropped on the way through the file.
    question.Content.AddAnswerLink(7);
    question.Content.AddAnswerLink(1);
    question.Content.AddText("</p>");

    SaveAndReload();
    const TQuestion& back = reloaded_.Questions.Items(0);
    ASSERT_EQ(back.Answers.Count(), 3);
    // Loaded answers are numbered in the order of their slots: answer 1 has the first slot and
    // becomes 0. Answers 0 and 2 had no slot, so they follow at the end in their old order.
    EXPECT_EQ(back.Answers.Items(0).Text, "answer 1");
    EXPECT_EQ(back.Answers.Items(1).Text, "answer 0");
    EXPECT_EQ(back.Answers.Items(2).Text, "answer 2");
    // The five items are text, the slot for answer 0, text, and the slots added for answers 1 and
    // 2.
    ASSERT_EQ(back.Content.Count(), 5);
    EXPECT_EQ(std::get<TStrItm>(back.Content.Items(0)).Text, "<p>a ");
    EXPECT_EQ(std::get<TAnswLinkItm>(back.Content.Items(1)).AnswerIndex, 0);
    // With the unknown slot and the repeated one gone, nothing stands between " b " and the
    // closing tag, so the two texts come back as one item.
    EXPECT_EQ(std::get<TStrItm>(back.Content.Items(2)).Text, " b </p>");
    EXPECT_EQ(std::get<TAnswLinkItm>(back.Content.Items(4)).AnswerIndex, 2);
}

TEST_F(TestWriter, ClipboardItemsCarryNoIdsAndNamePositions)
{
    AddQuestion(kSingleKind, "first");
    AddQuestion(kCheckKind, "second");
    TSection& section = doc_.AddSection(-1);
    section.Id = "s";
    section.GoodPool.Indexes = {1, 0};
    section.GoodPool.RequestedCount = 1;
    section.GoodPool.Shuffle = false;
    // The writers are called without a save here, so the parser must be told which document the
    // pool indexes refer to.
    parser_.SetDocument(&doc_);

    std::vector<std::string> lines;
    // With false, the section's own id is left out and the pool {1, 0} is written as positions "2
    // 1", in pool order rather than sorted.
    parser_.WriteSection(section, lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"<section>", "<goodout count=\"1\" random=\"n\" idref=\"2 1\"></goodout>",
                                               "</section>"}));
    lines.clear();
    parser_.WriteSection(section, lines, true);
    // With true, the same pool names the questions by id: index 1 is "second" and index 0 is
    // "first".
    EXPECT_EQ(lines.at(1), "<goodout count=\"1\" random=\"n\" idref=\"second first\"></goodout>");
    lines.clear();
    parser_.WriteQuestion(doc_.Questions.Items(0), lines, false);
    EXPECT_EQ(lines.front(), "<single random=\"n\" format=\"custom\">");
}

TEST_F(TestWriter, ValuesTheFileCannotNameAreRefused)
{
    TTestMessage& message = doc_.AddMessage(-1);
    message.Results = {0, 3};
    try {
        parser_.SaveToFile(doc_, schemas_.ProgramFile("content.xml"), "UTF-8");
        // Reached only if the save returns normally, which would mean the value had been accepted.
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Uncnown result value");
    }
    // The refusal must come without leaving even a partial file under the target name.
    EXPECT_FALSE(std::filesystem::exists(schemas_.ProgramFile("content.xml")));
}

TEST_F(TestWriter, ContentThatIsNotWellFormedFailsTheSaveNotTheNextLoad)
{
    const auto file = schemas_.ProgramFile("content.xml");
    // A good save comes first, so that there is an earlier file for the failed one to damage.
    parser_.SaveToFile(doc_, file, "UTF-8");
    const std::string before = ReadFileBytes(file);
    AddQuestion(kSingleKind).Content.AddText("<p>unclosed");
    EXPECT_THROW(parser_.SaveToFile(doc_, file, "UTF-8"), Error);
    // Comparing whole bytes shows that the failed save neither truncated nor partly rewrote the
    // earlier file.
    EXPECT_EQ(ReadFileBytes(file), before);
}

}  // namespace
}  // namespace zelmora
