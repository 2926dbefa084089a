/*
 * Compares the exact text of each remark with what the checks return for small documents built in
 * memory. Most tests walk a table of cases with a new document for each, so no case sees the items
 * of another. Question cases go through AddQuestion, which fills in the kind, layout, text and
 * answers. Several of them break more than one rule at once, which pins down the order in which
 * CheckQuestion and CheckAnswers report.
 */
#include "editor/checks/ItemChecks.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelmora::editor {
namespace {

// Only the points have to be given. {1} is an answer worth one point with a text and no right
// value, enough for the choice kinds; {2, "", "Москва"} suits the kinds where the right value is
// checked.
struct Answer {
    int rating;
    std::string text = "вариант";
    std::string right = {};
};

// A question of `kind` in `doc` with the given text and answers; free layout puts each answer's slot
// after the text.
TQuestion& AddQuestion(TTestDoc& doc, int kind, const std::string& html, const std::vector<Answer>& answers,
                       bool freeLayout = false)
{
    // Done here so that no test needs a set-up of its own; it runs again for every question built.
    RegisterQuestionKinds();
    TQuestion& question = *doc.AddQuestion(kind, -1);
    // The layout and the text are set before the answers, so that in free layout the slots come
    // after the text.
    question.FreeLayout = freeLayout;
    question.Content.AddText(html);
    for (const Answer& a : answers) {
        TAnswer& answer = question.AddAnswer();
        answer.Rating = a.rating;
        answer.Text = a.text;
        answer.Right = a.right;
    }
    return question;
}

// The wording is repeated here and not shared with the checks, so changing a remark means changing
// it in both places.
constexpr const char* kNoText = "Отсутствует текст вопроса";
constexpr const char* kNoAnswers = "Отсутствуют ответы";
constexpr const char* kNoPoints = "Не указано кол-во баллов за правильные ответы";
constexpr const char* kNoDescriptions = "Отсутствуют описания ответов";
constexpr const char* kNoRight = "Не указаны правильные ответы";
constexpr const char* kOneChoice = "В вопросах с выбором ответа предполагается наличие более одного варианта ответа";
constexpr const char* kSamePoints = "Для всех вариантов ответа задано одинаковое количество баллов";

TEST(ItemChecks, HasContentSeesPicturesAndReadableText)
{
    struct Case {
        const char* html;
        bool content;
    };
    // The rows separate markup from what a reader sees: spaces and empty paragraphs leave nothing,
    // while "&lt;" is a visible character. The upper-case IMG row fails both halves of the test,
    // since "img" is not found and no text remains once the tag is gone.
    const Case cases[] = {
        {"", false},
        {"   \n\t", false},
        {"<p> </p><p></p>  <br/>", false},
        {"<p><img src=\"a.gif\"/></p>", true},
        {"<P><IMG SRC=\"a.gif\"></P>", false},  // the picture test is case-sensitive
        {"<p>2 + 2 = ?</p>", true},
        {"&lt;", true},
        {"<b><i></i></b>x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasContent(c.html), c.content) << c.html;
}

TEST(ItemChecks, QuestionRemarks)
{
    struct Case {
        const char* name;
        int kind;
        const char* html;
        std::vector<Answer> answers;
        bool freeLayout;
        std::string remark;
    };
    // Rows with two faults show which remark wins. A single answer {1} also has equal points
    // throughout, yet the count is reported; {1, ""} alone gets the missing description, which is
    // tested before the count. Negative points never clear noPoints, as only a rating above zero
    // does. Box questions are both described and valued, so they need texts and right values,
    // while free layout lifts only the demand for texts.
    const Case cases[] = {
        {"text only a picture", kSingleKind, "<p><img src=\"a.gif\"/></p>", {{1}, {0}}, false, ""},
        {"text of spaces and empty paragraphs", kSingleKind, "<p> </p><p></p> ", {{1}, {0}}, false, kNoText},
        {"no answers", kCheckKind, "<p>Отметьте</p>", {}, false, kNoAnswers},
        {"text checked before answers", kTextKind, "", {}, false, kNoText},
        {"single, right and wrong", kSingleKind, "Вопрос", {{1}, {0}, {0}}, false, ""},
        {"single, two answers of one point", kSingleKind, "Вопрос", {{1}, {1}}, false, kSamePoints},
        {"single, one answer of one point", kSingleKind, "Вопрос", {{1}}, false, kOneChoice},
        {"single, no points", kSingleKind, "Вопрос", {{0}, {0}}, false, kNoPoints},
        {"single, negative points only", kSingleKind, "Вопрос", {{-1}, {-2}}, false, kNoPoints},
        {"single, a blank answer text", kSingleKind, "Вопрос", {{1}, {0, "<p> </p>"}}, false, kNoDescriptions},
        {"single, a picture as answer text", kSingleKind, "Вопрос", {{1}, {0, "<img src=\"b.gif\">"}}, false, ""},
        {"free layout, blank answer texts", kSingleKind, "Вопрос", {{1, ""}, {0, ""}}, true, ""},
        {"no points before blank texts", kSingleKind, "Вопрос", {{0, ""}, {0, ""}}, false, kNoPoints},
        {"blank texts before same points", kCheckKind, "Вопрос", {{1, ""}, {1, ""}}, false, kNoDescriptions},
        {"one answer, blank text", kSingleKind, "Вопрос", {{1, ""}}, false, kNoDescriptions},
        {"check, same points", kCheckKind, "Вопрос", {{2}, {2}, {2}}, false, kSamePoints},
        {"check, differing points", kCheckKind, "Вопрос", {{1}, {1}, {0}}, false, ""},
        {"check, one answer", kCheckKind, "Вопрос", {{1}}, false, kOneChoice},
        {"text, empty right value", kTextKind, "Столица?", {{2, "", ""}}, false, kNoRight},
        {"text, no points with a right value", kTextKind, "Столица?", {{0, "", "Москва"}}, false, kNoPoints},
        {"text, one of two answers without points", kTextKind, "Столица?", {{2, "", "Москва"}, {0, "", "Рим"}},
         false, kNoPoints},
        {"text, points before right values", kTextKind, "Столица?", {{0, "", ""}}, false, kNoPoints},
        {"text, one answer is enough", kTextKind, "Столица?", {{2, "", "Москва"}}, false, ""},
        {"text, same points are fine", kTextKind, "Столица?", {{1, "", "а"}, {1, "", "б"}}, false, ""},
        {"number, blank answer text is fine", kNumberKind, "Сколько?", {{3, "", "42"}}, false, ""},
        {"number, empty right value", kNumberKind, "Сколько?", {{3, "", ""}}, false, kNoRight},
        {"box, blank answer text", kBoxKind, "Сопоставьте", {{1, "", "1"}, {1, "б", "2"}}, false, kNoDescriptions},
        {"box, blank text in free layout", kBoxKind, "Сопоставьте", {{1, "", "1"}, {1, "", "2"}}, true, ""},
        {"box, empty right value", kBoxKind, "Сопоставьте", {{1, "а", "1"}, {1, "б", ""}}, false, kNoRight},
    };
    for (const Case& c : cases) {
        TTestDoc doc;
        const TQuestion& question = AddQuestion(doc, c.kind, c.html, c.answers, c.freeLayout);
        // Goes through CheckQuestion, so the text and answer-count tests are covered together with
        // those of CheckAnswers.
        EXPECT_EQ(CheckQuestion(question), c.remark) << c.name;
    }
}

TEST(ItemChecks, SectionRemarks)
{
    struct Case {
        const char* name;
        std::vector<int> base, bad, middle, good;
        std::string remark;
    };
    const std::string someLevels = "Вопросы из секции будут выводиться не на всех уровнях сложности";
    // One or two filled level pools draw the remark and three pass. The row with a base pool and
    // one level pool passes too, because a filled base pool ends the check before the levels are
    // counted.
    const Case cases[] = {
        {"no pools", {}, {}, {}, {}, "Отсутствуют списки вопросов"},
        {"base only", {0}, {}, {}, {}, ""},
        {"base and some levels", {0, 1}, {2}, {}, {}, ""},
        {"middle only", {}, {}, {1}, {}, someLevels},
        {"easy and hard", {}, {0}, {}, {2}, someLevels},
        {"all three levels", {}, {0}, {1}, {2}, ""},
    };
    for (const Case& c : cases) {
        TTestDoc doc;
        TSection& section = doc.AddSection(-1);
        // The document holds no questions, so these indexes point at nothing; that is enough here,
        // since CheckSection only looks at how many there are.
        const auto fill = [](TSectionPool& pool, const std::vector<int>& indexes) {
            for (int index : indexes)
                pool.Indexes.Add(index);
        };
        fill(section.BasePool, c.base);
        fill(section.BadPool, c.bad);
        fill(section.MiddlePool, c.middle);
        fill(section.GoodPool, c.good);
        EXPECT_EQ(CheckSection(section), c.remark) << c.name;
    }
}

TEST(ItemChecks, MessageRemarks)
{
    struct Case {
        const char* text;
        std::string remark;
    };
    // Messages use the same content test as questions: tags and spaces alone count as empty, and a
    // picture without words is enough.
    const Case cases[] = {
        {"", "Отсутствует текст сообщения"},
        {"<p> </p><br>", "Отсутствует текст сообщения"},
        {"<img src=\"smile.gif\">", ""},
        {"Повторите теорему Пифагора", ""},
    };
    for (const Case& c : cases) {
        TTestDoc doc;
        TTestMessage& message = doc.AddMessage(-1);
        message.Text = c.text;
        EXPECT_EQ(CheckMessage(message), c.remark) << c.text;
    }
}

TEST(ItemChecks, CheckItemLooksAtTheItemOfTheListShown)
{
    // Every list gets a good item at 0 and a faulty one at 1, and the three faults have different
    // remarks. Looking in the wrong list or at the wrong index would therefore change at least one
    // result.
    TTestDoc doc;
    AddQuestion(doc, kSingleKind, "Вопрос", {{1}, {0}});
    AddQuestion(doc, kSingleKind, "", {{1}, {0}});
    doc.AddSection(-1).BasePool.Indexes = {0};
    // Left without pools on purpose, as the message added last is left without a text.
    doc.AddSection(-1);
    doc.AddMessage(-1).Text = "Молодец";
    doc.AddMessage(-1);

    EXPECT_EQ(CheckItem(doc, TItemKind::Question, 0), "");
    EXPECT_EQ(CheckItem(doc, TItemKind::Question, 1), kNoText);
    EXPECT_EQ(CheckItem(doc, TItemKind::Section, 0), "");
    EXPECT_EQ(CheckItem(doc, TItemKind::Section, 1), "Отсутствуют списки вопросов");
    EXPECT_EQ(CheckItem(doc, TItemKind::Message, 0), "");
    EXPECT_EQ(CheckItem(doc, TItemKind::Message, 1), "Отсутствует текст сообщения");
}

}  // namespace
}  // namespace zelmora::editor
