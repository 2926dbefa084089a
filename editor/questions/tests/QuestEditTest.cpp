/*
 * Checks TQuestEdit, the editable copy of a question, without any window. Load fills the copy from
 * the document's question at Index and returns its text with a marker for each answer slot; the
 * setters and row methods then change the copy alone. Save takes the text as a list of runs and
 * fields, joins it with Rows and writes the question back, or throws and leaves both sides as they
 * were. The fixture's document is new for each test, but cases looped over inside one test share
 * it.
 */
#include "editor/questions/QuestEdit.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace zelmora::editor {
namespace {

// Load writes this marker for each answer slot. Save does not read it back: there the fields
// arrive as kAnswerField items.
constexpr const char* kField = "<IMG ALT=\"###ANSW!###\">";

// The filter's output for a text: "|" stands for an answer field.
TSXContentList Text(const std::string& runs)
{
    // "А|Б" gives run, field, run, and "А|" gives run and field. Going byte by byte works for
    // Cyrillic too, since no byte of a multi-byte UTF-8 character equals "|".
    TSXContentList list;
    std::string run;
    for (char c : runs) {
        if (c != '|') {
            run += c;
            continue;
        }
        // A field at the start of the text or right after another one adds no empty run, which
        // would otherwise show up in the expected content.
        if (!run.empty())
            list.AddItem(TSXContentItem::kHtml, run);
        run.clear();
        list.AddItem(TSXContentItem::kAnswerField, {});
    }
    if (!run.empty())
        list.AddItem(TSXContentItem::kHtml, run);
    return list;
}

// The question's content the way the rows above read it: runs as they are, slots as "#<answer>".
std::vector<std::string> Content(const TQuestion& question)
{
    // Runs are not trimmed, so the blanks beside the fields are checked as well, as in "Столица
    // России ".
    std::vector<std::string> items;
    for (int i = 0; i < question.Content.Count(); ++i) {
        const TQuestContentItem& item = question.Content.Items(i);
        if (const auto* text = std::get_if<TStrItm>(&item))
            items.push_back(text->Text);
        else
            items.push_back("#" + std::to_string(std::get<TAnswLinkItm>(item).AnswerIndex));
    }
    return items;
}

TAnswerItem Row(int points, std::string html, std::string right = {})
{
    // The right answer comes before the text in TAnswerItem, the reverse of the parameters here.
    return {points, std::move(right), std::move(html), {}};
}

// Three questions "Вопрос 1".."Вопрос 3"; the second (id Q-2) is a free-layout text question with
// two answers, "Москва" and "Париж", in its text.
class QuestEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kinds are registered before the first question of a kind is made. This runs before
        // each test, so registering them again has to do no harm.
        RegisterQuestionKinds();
        for (int i = 1; i <= 3; ++i) {
            TQuestion& question = *doc.AddQuestion(i == 2 ? kTextKind : kSingleKind, -1);
            question.Id = "Q-" + std::to_string(i);
            if (i == 2) {
                question.FreeLayout = true;
                // AddAnswer puts its slot at the end of the content so far, so texts and answers
                // have to be added in turn to get run, #0, run, #1.
                question.Content.AddText("Столица России ");
                TAnswer& first = question.AddAnswer();
                first.Text = "<b>Москва</b>";
                first.Rating = 3;
                first.SetRight("москва");
                question.Content.AddText(", столица Франции ");
                TAnswer& second = question.AddAnswer();
                second.Text = "Париж";
                second.Rating = 2;
                // The right answer is stored with its HTML entity; the rows show it as a plain
                // "&".
                second.SetRight("париж &amp; окрестности");
                continue;
            }
            question.Content.AddText("Вопрос " + std::to_string(i));
        }
    }

    TQuestEdit Open(int index)
    {
        // The two numbers are the starting layout and shuffle settings, both off here. Index has
        // to be set before Load, which reads the question it points to.
        TQuestEdit edit(doc, 0, 0);
        edit.Index = index;
        edit.Load(kField);
        return edit;
    }

    TTestDoc doc;
};

TEST_F(QuestEditTest, LoadGivesTheTextWithFieldsAndTheRows)
{
    TQuestEdit edit = Open(1);
    // Open() has already loaded once and dropped the text. Loading again returns it and must not
    // double the rows, hence the size check below.
    EXPECT_EQ(edit.Load(kField), std::string("Столица России ") + kField + ", столица Франции " + kField);
    EXPECT_EQ(edit.Kind, kTextKind);
    EXPECT_TRUE(edit.FreeLayout);
    EXPECT_FALSE(edit.Shuffle);
    ASSERT_EQ(edit.Rows.size(), 2u);
    // Cells gives plain text: the tags are gone and entities are decoded, with points and right
    // answer in the next columns.
    EXPECT_EQ(edit.Cells(0), (std::vector<std::string>{"Москва", "3", "москва"}));
    EXPECT_EQ(edit.Cells(1), (std::vector<std::string>{"Париж", "2", "париж & окрестности"}));
    EXPECT_EQ(edit.Caption(), "Вопрос №2");
    EXPECT_FALSE(edit.Modified);
}

TEST_F(QuestEditTest, SaveWritesTextAndAnswersByLayout)
{
    struct Case {
        const char* name;
        bool freeLayout;
        std::string text;
        int rows;
        std::vector<std::string> content;
    };
    // The fixed layout drops the fields and joins the runs. In the free layout fields take answers
    // in order; answers left over are appended as slots, so three rows on two fields end with #2,
    // and fields left over are dropped, like the fourth one here.
    const std::vector<Case> cases = {
        {"fixed layout keeps the text only", false, "А|Б|В", 3, {"АБВ"}},
        {"three rows, two fields", true, "А|Б|В", 3, {"А", "#0", "Б", "#1", "В", "#2"}},
        {"three rows, four fields", true, "А|Б|В|Г|", 3, {"А", "#0", "Б", "#1", "В", "#2", "Г"}},
        {"no fields", true, "А", 2, {"А", "#0", "#1"}},
    };
    // The cases save into the same question one after another, so each save also has to replace
    // all that the case before it wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuestEdit edit = Open(0);
        // The rows loaded from the question are cleared first; StoreRow with -1 then appends,
        // giving answer i the points i + 1.
        edit.Rows.clear();
        edit.FreeLayout = c.freeLayout;
        for (int i = 0; i < c.rows; ++i)
            edit.StoreRow(-1, Row(i + 1, "Ответ " + std::to_string(i + 1)));
        edit.Save(Text(c.text));
        const TQuestion& saved = doc.Questions.Items(0);
        EXPECT_EQ(Content(saved), c.content);
        ASSERT_EQ(saved.Answers.Count(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(saved.Answers.Items(i).Text, "Ответ " + std::to_string(i + 1));
            EXPECT_EQ(saved.Answers.Items(i).Rating, i + 1);
        }
        EXPECT_EQ(saved.FreeLayout, c.freeLayout);
        // Saving over an existing question keeps its Id and its place and adds none.
        EXPECT_EQ(saved.Id, "Q-1");
        EXPECT_EQ(saved.Index, 0);
        EXPECT_EQ(doc.Questions.Count(), 3);
        EXPECT_FALSE(edit.Modified);
    }
}

TEST_F(QuestEditTest, FieldsNoAnswerTakesAreCountedInTheFreeLayoutOnlyAndNamedInTheirNumber)
{
    struct Case {
        bool free;
        const char* text;
        int rows;
        int fields;
    };
    // The count is fields minus rows, but not below zero: two fields and one row give 1, one field
    // and three rows give 0. The fixed layout gives 0 because its fields take no answers.
    const Case cases[] = {
        {true, "Франция |, Италия |.", 0, 2}, {true, "Франция |, Италия |.", 1, 1}, {true, "Франция |, Италия |.", 2, 0},
        {true, "Франция |", 3, 0},           {true, "без полей", 0, 0},         {false, "Франция |, Италия |.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " rows " + std::to_string(c.rows) + (c.free ? " free" : " fixed"));
        TQuestEdit edit(doc, c.free ? 1 : 0, 0);
        for (int row = 0; row < c.rows; ++row)
            edit.StoreRow(-1, Row(1, "ответ"));
        EXPECT_EQ(edit.FieldsWithoutAnswers(Text(c.text)), c.fields);
    }

    // The Russian form depends on the last digits: 1 and 21 take the singular, 2 and 24 the second
    // form, 5 the third. 11 and 112 take the third as well, despite ending in 1 and 2. The leading
    // blank in the words keeps "1 поле" from matching inside "21 поле".
    const struct {
        int count;
        const char* words;
    } words[] = {{1, " 1 поле ввода без ответа:"},   {2, " 2 поля ввода без ответов:"},
                 {5, " 5 полей ввода без ответов:"}, {11, " 11 полей ввода без ответов:"},
                 {21, " 21 поле ввода без ответа:"}, {24, " 24 поля ввода без ответов:"},
                 {112, " 112 полей ввода без ответов:"}};
    for (const auto& w : words)
        EXPECT_NE(TQuestEdit::FieldsWithoutAnswersQuestion(w.count).find(w.words), std::string::npos)
            << TQuestEdit::FieldsWithoutAnswersQuestion(w.count);
    EXPECT_EQ(TQuestEdit::FieldsWithoutAnswersQuestion(2),
              "В тексте вопроса 2 поля ввода без ответов: ответы занимают поля по порядку, а для этих полей ответов в "
              "списке нет. При сохранении они будут удалены из текста.\r\nУдалить эти поля и сохранить вопрос?\r\n\r\n"
              "Чтобы сохранить поля, нажмите «Нет» и добавьте ответы командой «Добавить ответ».");
}

TEST_F(QuestEditTest, NewQuestionIsAppendedAndTakesItsNumber)
{
    // With no Index set, the copy stands for a new question, which has no neighbours to go to. The
    // two ones switch on free layout and shuffle.
    TQuestEdit edit(doc, 1, 1);
    EXPECT_EQ(edit.Caption(), "Новый вопрос");
    EXPECT_FALSE(edit.CanNext());
    EXPECT_FALSE(edit.CanPrevious());
    EXPECT_TRUE(edit.FreeLayout);
    EXPECT_TRUE(edit.Shuffle);
    edit.StoreRow(-1, Row(1, "Да"));
    edit.Save(Text("Новый|"));
    ASSERT_EQ(doc.Questions.Count(), 4);
    // Save moves Index to the appended question, so a second save would overwrite it and not
    // append again.
    EXPECT_EQ(edit.Index, 3);
    EXPECT_EQ(edit.Caption(), "Вопрос №4");
    EXPECT_EQ(doc.Questions.Items(3).Index, 3);
    EXPECT_TRUE(doc.Questions.Items(3).Shuffle);
    EXPECT_TRUE(doc.Questions.Items(3).Id.empty());
    EXPECT_EQ(Content(doc.Questions.Items(3)), (std::vector<std::string>{"Новый", "#0"}));
}

TEST_F(QuestEditTest, SwitchingToAKindWithoutRightAnswersSavesNoneButKeepsThemInTheRows)
{
    TQuestEdit edit = Open(1);
    // The kind changes only in the copy. The column of right answers goes away, but the rows keep
    // their values, as the switch back below shows.
    edit.SetKind(kSingleKind);
    EXPECT_TRUE(edit.Modified);
    EXPECT_FALSE(edit.RightColumn());
    EXPECT_EQ(edit.Cells(0).size(), 2u);
    edit.Save(Text("Столица России |"));
    const TQuestion& saved = doc.Questions.Items(1);
    EXPECT_EQ(saved.KindCode(), kSingleKind);
    EXPECT_EQ(saved.Id, "Q-2");
    // A kind without right answers saves them as empty, so none stay hidden in the document.
    EXPECT_EQ(saved.Answers.Items(0).Right, "");
    EXPECT_EQ(saved.Answers.Items(1).Right, "");
    edit.SetKind(kTextKind);
    EXPECT_EQ(edit.Cells(0).back(), "москва");
    // 5 is not the code of a kind, so it is refused.
    EXPECT_THROW(edit.SetKind(5), Error);
}

TEST_F(QuestEditTest, AFailedSaveLeavesTheDocumentsQuestionAndTheCopyAsTheyWere)
{
    struct Case {
        const char* name;
        int kind;
        std::string right;
    };
    // In the first case both right answers are words, which the number kind refuses. In the second
    // the mask ends in a backslash with no character after it to escape.
    const std::vector<Case> cases = {
        {"text right answers under the number kind", kNumberKind, "москва"},
        {"a mask with a bare backslash", kTextKind, "моск\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuestion* before = &doc.Questions.Items(1);
        TQuestEdit edit = Open(1);
        edit.SetKind(c.kind);
        TAnswerItem changed = edit.Rows[1];
        changed.RightAnswer = c.right;
        edit.StoreRow(1, changed);
        EXPECT_THROW(edit.Save(Text("Новый текст|")), Error);
        // The same address and the old content show that the question was neither replaced nor
        // half written. The second case relies on this, as it loads the same question again.
        ASSERT_EQ(&doc.Questions.Items(1), before);
        EXPECT_EQ(before->KindCode(), kTextKind);
        EXPECT_EQ(before->Answers.Count(), 2);
        EXPECT_EQ(Content(*before), (std::vector<std::string>{"Столица России ", "#0", ", столица Франции ", "#1"}));
        EXPECT_EQ(doc.Questions.Count(), 3);
        EXPECT_EQ(edit.Index, 1);
        EXPECT_TRUE(edit.Modified);
        EXPECT_EQ(edit.Rows.size(), 2u);
    }
}

TEST_F(QuestEditTest, AnIndexPastTheEndLoadsNothingAndSavesAsANewQuestion)
{
    // Index 7 is past the three questions, so there is nothing to load: the text and the rows stay
    // empty, and no error is raised.
    TQuestEdit edit = Open(7);
    EXPECT_TRUE(edit.Rows.empty());
    EXPECT_EQ(edit.Load(kField), "");
    edit.StoreRow(-1, Row(1, "Да"));
    edit.Save(Text("Сохранённый"));
    ASSERT_EQ(doc.Questions.Count(), 4);
    EXPECT_EQ(edit.Index, 3);
    // The layout is fixed here, so the stored answer gets no slot in the content.
    EXPECT_EQ(Content(doc.Questions.Items(3)), (std::vector<std::string>{"Сохранённый"}));
    for (int i : {0, 2})
        EXPECT_EQ(Content(doc.Questions.Items(i)), (std::vector<std::string>{"Вопрос " + std::to_string(i + 1)}));
}

TEST_F(QuestEditTest, StatusCountsTheBestAnswerForSingleChoiceAndTheSumOtherwise)
{
    TQuestEdit edit(doc, 0, 0);
    EXPECT_EQ(edit.StatusText(), "Максимальное кол-во баллов: 0");
    // The points 2, 5 and 0 give 5 as the best answer and 7 as the sum.
    for (int points : {2, 5, 0})
        edit.StoreRow(-1, Row(points, "x"));
    const std::vector<std::pair<int, std::string>> cases = {
        {kSingleKind, "5"}, {kCheckKind, "7"}, {kTextKind, "7"}, {kNumberKind, "7"}, {kBoxKind, "7"}};
    for (const auto& [kind, figure] : cases) {
        edit.SetKind(kind);
        EXPECT_EQ(edit.StatusText(), "Максимальное кол-во баллов: " + figure) << kind;
    }
    // With points of -3 and -1 the best answer would be -1, but the maximum does not go below
    // zero, as a choice of no answer earns nothing less.
    edit.Rows = {Row(-3, "x"), Row(-1, "y")};
    edit.SetKind(kSingleKind);
    EXPECT_EQ(edit.MaxPoints(), 0);
}

TEST_F(QuestEditTest, RowsMoveDeleteAndOfferTheirRightAnswersOnce)
{
    TQuestEdit edit(doc, 0, 0);
    // Values are compared without regard to case, Cyrillic included, and the first spelling is
    // kept: "ДА" and "Нет" repeat rows 0 and 1 and are left out.
    for (const char* right : {"Да", "нет", "ДА", "Нет", "может быть"})
        edit.StoreRow(-1, Row(0, std::string("<i>") + right + "</i>", right));
    EXPECT_EQ(edit.Rows[0].Caption, "Да");
    EXPECT_EQ(edit.BoxValues(), (std::vector<std::string>{"Да", "нет", "может быть"}));

    // StoreRow has changed the copy already, so the flag is cleared to show that the move sets it
    // by itself.
    edit.Modified = false;
    edit.MoveAnswer(4, 0);
    EXPECT_TRUE(edit.Modified);
    // After the first move the order is "может быть", "Да", "нет", "ДА", "Нет". Row 1 is then
    // taken out and put in at place 3, so "Да" lands between "ДА" and "Нет".
    edit.MoveAnswer(1, 3);
    std::vector<std::string> order;
    for (const TAnswerItem& row : edit.Rows)
        order.push_back(row.RightAnswer);
    EXPECT_EQ(order, (std::vector<std::string>{"может быть", "нет", "ДА", "Да", "Нет"}));

    // DeleteRow returns the row to select next: deleting the last of five gives 3, deleting the
    // first gives 0 again, and deleting the single row left gives -1.
    EXPECT_EQ(edit.DeleteRow(4), 3);
    EXPECT_EQ(edit.DeleteRow(0), 0);
    edit.Rows.resize(1);
    EXPECT_EQ(edit.DeleteRow(0), -1);
    EXPECT_FALSE(TQuestEdit::CanUp(0));
    EXPECT_FALSE(TQuestEdit::CanDown(2, 3));
    EXPECT_TRUE(TQuestEdit::CanDown(1, 3));
}

TEST_F(QuestEditTest, OnlyRealChangesOfKindOrderAndLayoutCount)
{
    // Question 1 already has the text kind, no shuffle and the free layout, so the three calls
    // below repeat what is set and leave the copy unmodified.
    TQuestEdit edit = Open(1);
    edit.SetKind(kTextKind);
    edit.SetShuffle(false);
    edit.SetFreeLayout(true);
    EXPECT_FALSE(edit.Modified);
    edit.SetFreeLayout(false);
    EXPECT_TRUE(edit.Modified);
}

TEST_F(QuestEditTest, TakeOverCarriesKindOrderAnswersAndUnsavedStateButNotTheLayout)
{
    TQuestEdit other = Open(1);
    // This makes the other copy modified, and the unsaved state has to pass to the one that takes
    // over, which had no changes of its own.
    other.SetShuffle(true);
    TQuestEdit edit = Open(0);
    // The other copy has the free layout, so a value still false after TakeOver shows that the
    // layout was not carried over.
    edit.FreeLayout = false;
    edit.TakeOver(other);
    EXPECT_EQ(edit.Kind, kTextKind);
    EXPECT_TRUE(edit.Shuffle);
    EXPECT_FALSE(edit.FreeLayout);
    EXPECT_TRUE(edit.Modified);
    ASSERT_EQ(edit.Rows.size(), 2u);
    EXPECT_EQ(edit.Rows[1].Html, "Париж");
}

}  // namespace
}  // namespace zelmora::editor
