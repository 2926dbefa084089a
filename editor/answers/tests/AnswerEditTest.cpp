/*
 * Checks the text rules behind the answer dialog by calling its functions directly, with no window
 * open. Tables pair inputs with outcomes: the verdict on a right answer, the keys let through, the
 * points box and the refusal on OK. The last tests cover what is built from accepted input: the
 * answer handed back and the choices of a box question.
 */
#include "editor/answers/AnswerEdit.h"

#include "model/Question.h"

#include <gtest/gtest.h>

namespace zelmora::editor {
namespace {

using enum TRightAnswerCheck;

TEST(AnswerEdit, RightAnswerIsJudgedByTheKindsOwnRules)
{
    struct Case {
        int kind;
        const char* text;
        TRightAnswerCheck expected;
    };
    // A range may run downwards ("3..1") and mix separators ("1,5..2.5"), but needs a number at
    // both ends. A lone backslash is malformed as a text mask, yet fine for a box, which has no
    // mask.
    const Case cases[] = {
        {kTextKind, "", Empty},
        {kTextKind, "  \t", Empty},
        // A backslash must come before "*", "?" or another backslash.
        {kTextKind, "Пар\\иж", Malformed},
        {kTextKind, "слово\\", Malformed},
        {kTextKind, "\\*слово\\?", Acceptable},
        {kTextKind, "Париж", Acceptable},
        {kNumberKind, "", Empty},
        {kNumberKind, "5", Acceptable},
        {kNumberKind, "-2,5", Acceptable},
        {kNumberKind, "3..1", Acceptable},
        {kNumberKind, "1,5..2.5", Acceptable},
        {kNumberKind, "-3..-1", Acceptable},
        {kNumberKind, "1..x", Malformed},
        {kNumberKind, "1..", Malformed},
        {kNumberKind, "..2", Malformed},
        {kNumberKind, "-", Malformed},
        {kNumberKind, "пять", Malformed},
        {kBoxKind, "", Empty},
        {kBoxKind, "Москва", Acceptable},
        {kBoxKind, "\\", Acceptable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRightAnswer(c.kind, c.text), c.expected) << c.kind << " " << c.text;
}

TEST(AnswerEdit, NumberInputLetsThroughOnlyWhatANumberHolds)
{
    // The function sees one character without its neighbours, so a minus passes anywhere and its
    // place is judged later, by CheckRightAnswer.
    for (const char32_t c : std::u32string_view(U"0123456789,.-"))
        EXPECT_TRUE(NumberKeyAllowed(c)) << static_cast<char>(c);
    for (const char32_t c : {U'x', U'e', U' ', U'+', U'п', U'/'})
        EXPECT_FALSE(NumberKeyAllowed(c));
}

TEST(AnswerEdit, PointsBoxTurnsTextThatCannotStartANumberIntoZero)
{
    // A lone "-" must survive, or "-3" could never be typed. "1-2" stays as well and is refused
    // only on OK, while one letter or space turns the whole text into "0".
    const std::pair<const char*, const char*> cases[] = {
        {"", "0"}, {"x", "0"}, {"x5", "0"}, {" 5", "0"}, {"5x", "0"}, {"-3,", "0"}, {"12 ", "0"},
        {"5", "5"}, {"-3", "-3"}, {"-", "-"}, {"1-2", "1-2"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(PointsBoxText(typed), shown) << typed;
}

TEST(AnswerEdit, OkKeepsTheDialogOpenUntilRightAnswerAndPointsAreUsable)
{
    struct Case {
        // No value means the kind has no right answer to check; in `refusal` it means the dialog
        // may close.
        std::optional<TRightAnswerCheck> right;
        const char* points;
        std::optional<std::string> refusal;
    };
    const std::string empty = "Не заполнено поле \"Правильный ответ\"";
    const std::string malformed = "Поле \"Правильный ответ\" заполнено с ошибками";
    const std::string notWhole = "В поле \"Кол-во баллов\" должно быть целое число, например 2 или -1";
    const Case cases[] = {
        {std::nullopt, "0", std::nullopt},
        {std::nullopt, "12", std::nullopt},
        {std::nullopt, "-3", std::nullopt},
        {Acceptable, "5", std::nullopt},
        {Empty, "5", empty},
        {Malformed, "5", malformed},
        // The right answer speaks first.
        {Malformed, "-", malformed},
        {std::nullopt, "-", notWhole},
        {std::nullopt, "1-2", notWhole},
        {Acceptable, "--1", notWhole},
        {std::nullopt, "99999999999", notWhole},
    };
    // "99999999999" is all digits but does not fit a 32-bit int, so it is refused like "1-2".
    for (const Case& c : cases)
        EXPECT_EQ(CloseRefusal(c.right, c.points), c.refusal) << c.points;
}

TEST(AnswerEdit, OkGivesTheAnswerBackWithTheRightAnswerOnlyForKindsThatHaveOne)
{
    const TAnswerItem number = AnswerFromDialog(kNumberKind, "<b>x</b>\r\n", "x", "-2", "3..1");
    EXPECT_EQ(number.Points, -2);
    EXPECT_EQ(number.RightAnswer, "3..1");
    EXPECT_EQ(number.Html, "<b>x</b>\r\n");
    EXPECT_EQ(number.Caption, "x");
    // Kinds 0 and 1 drop the text passed for the right answer, here "stale".
    for (const int kind : {0, 1})
        EXPECT_EQ(AnswerFromDialog(kind, "a\r\n", "a", "4", "stale").RightAnswer, "") << kind;
}

TEST(AnswerEdit, BoxOffersEachRightAnswerOnceWhateverItsCase)
{
    // The first spelling met is kept, in the order given, and empty values are left out. Matching
    // must fold Cyrillic letters, not only ASCII.
    EXPECT_EQ(BoxChoices({"Москва", "Париж", "МОСКВА", "", "париж", "Рим"}),
              (std::vector<std::string>{"Москва", "Париж", "Рим"}));
}

}  // namespace
}  // namespace zelmora::editor
