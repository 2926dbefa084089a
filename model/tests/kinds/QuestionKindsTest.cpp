/*
 * Checks that question kinds are created from their numeric codes and that each kind brings the
 * right type of answer. RegisterQuestionKinds fills the registry that QuestionManager() returns,
 * and it has to run before anything is created there. The registration test uses a registry of its
 * own, so its made-up code does not reach the shared one.
 */
#include "model/Question.h"
#include "model/QuestionManager.h"
#include "model/kinds/QuestionKinds.h"
#include "model/kinds/number/NumberAnswer.h"
#include "model/kinds/text/TextAnswer.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(QuestionKinds, RegistryCreatesEachKindByCode)
{
    RegisterQuestionKinds();
    // The second call shows that repeated registration is harmless, which matters because several
    // tests register in the same process.
    RegisterQuestionKinds();
    struct Case {
        int code;
        const char* name;
    };
    // The codes are written as plain numbers, so renumbering the kind constants would fail here.
    const Case cases[] = {{0, "single"}, {1, "check"}, {2, "text"}, {3, "number"}, {4, "box"}};
    for (const Case& c : cases) {
        const auto question = QuestionManager().Create(c.code);
        ASSERT_NE(question, nullptr) << c.code;
        EXPECT_EQ(question->KindCode(), c.code);
        EXPECT_EQ(question->KindName(), c.name);
    }
    EXPECT_EQ(QuestionManager().Create(5), nullptr);
    EXPECT_EQ(QuestionManager().ClassFor(-1), nullptr);
}

TEST(QuestionKinds, AnswersOfTheKindsThatReadTheirRightValue)
{
    RegisterQuestionKinds();
    // The created question is a temporary that lives until the end of the full expression, so the
    // answer can be inspected only within this statement.
    EXPECT_NE(dynamic_cast<TTextAnswer*>(&QuestionManager().Create(kTextKind)->AddAnswer()), nullptr);
    EXPECT_NE(dynamic_cast<TNumberAnswer*>(&QuestionManager().Create(kNumberKind)->AddAnswer()), nullptr);
    for (int code : {kSingleKind, kCheckKind, kBoxKind}) {
        auto question = QuestionManager().Create(code);
        TAnswer& answer = question->AddAnswer();
        // This is no number range and has a backslash before an ordinary letter, so it shows that
        // these kinds do not parse the right value.
        answer.SetRight("\\x..y");
        EXPECT_EQ(answer.Right, "\\x..y") << "stored as it is";
    }
}

TEST(QuestionManager, TheLastRegistrationOfACodeWins)
{
    TQuestionManager registry;
    // The lambdas capture nothing, so each converts to a plain factory that can be compared below.
    auto makeText = []() -> std::unique_ptr<TQuestion> {
        RegisterQuestionKinds();
        return QuestionManager().Create(kTextKind);
    };
    auto makeBox = []() -> std::unique_ptr<TQuestion> {
        RegisterQuestionKinds();
        return QuestionManager().Create(kBoxKind);
    };
    EXPECT_EQ(registry.Register(makeText, 9), 0);
    // Register returns the entry's position. The second entry gets 1, so it is added beside the
    // first, and lookup prefers the later.
    EXPECT_EQ(registry.Register(makeBox, 9), 1);
    EXPECT_EQ(registry.ClassFor(9), static_cast<TQuestionFactory>(makeBox));
    EXPECT_EQ(registry.Create(9)->KindName(), "box");
    EXPECT_EQ(registry.Create(0), nullptr);
}

}  // namespace
}  // namespace zelmora
