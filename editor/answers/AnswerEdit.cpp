/*
 * Holds the answer dialog's rules as plain functions without widgets: judging the inputs, placing
 * the parts and assembling the result. The points pass two stages, with PointsBoxText tidying the
 * box at each change and ReadPoints deciding on OK whether it holds a number. CloseRefusal
 * combines that with the verdict of CheckRightAnswer, and AnswerFromDialog builds the item once
 * closing is allowed.
 */
#include "editor/answers/AnswerEdit.h"

#include "model/Question.h"
#include "model/kinds/number/NumberAnswer.h"
#include "model/kinds/text/TextAnswer.h"
#include "platform/Errors.h"
#include "platform/Utf8Text.h"

#include <charconv>

namespace zelmora::editor {

bool HasRightAnswer(int kind) { return kind == kTextKind || kind == kNumberKind || kind == kBoxKind; }

TRightAnswerCheck CheckRightAnswer(int kind, std::string_view text)
{
    if (Trim(text).empty())
        return TRightAnswerCheck::Empty;
    // The answers built here are thrown away; they exist to let SetRight raise an Error on bad
    // text. Other kinds have no format to break, so any text that is not blank is acceptable.
    try {
        if (kind == kTextKind) {
            TTextAnswer answer;
            answer.SetRight(text);
        } else if (kind == kNumberKind) {
            TNumberAnswer answer;
            answer.SetRight(text);
        }
    } catch (const Error&) {
        return TRightAnswerCheck::Malformed;
    }
    return TRightAnswerCheck::Acceptable;
}

bool NumberKeyAllowed(char32_t c) { return (c >= U'0' && c <= U'9') || c == U',' || c == U'.' || c == U'-'; }

std::string PointsBoxText(std::string_view typed)
{
    if (typed.empty())
        return "0";
    for (const char c : typed) {
        // Lets half-typed text such as "-" stand, and also "5-3", which ReadPoints refuses later;
        // "1.5" becomes "0".
        if (c != '-' && (c < '0' || c > '9'))
            return "0";
    }
    return std::string(typed);
}

std::optional<int> ReadPoints(std::string_view text)
{
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    if (text.size() == digits)
        return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    int points = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
    // Catches numbers too large for an int: "99999999999" is all digits but gives an out-of-range
    // error, so there is no value.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return points;
}

std::vector<std::string> BoxChoices(const std::vector<std::string>& rightAnswers)
{
    std::vector<std::string> choices;
    for (const std::string& value : rightAnswers) {
        // A blank value starts as known and is never added: "Yes", "yes", " ", "No" gives "Yes",
        // "No", keeping the first spelling.
        bool known = Trim(value).empty();
        for (const std::string& choice : choices)
            known = known || SameTextNoCase(choice, value);
        if (!known)
            choices.push_back(value);
    }
    return choices;
}

TAnswerDialogLayout AnswerDialogLayout(bool withFrame)
{
    // The values are height, group top, label top and points top. A frame moves the parts down by
    // 104 and makes the window 100 taller.
    return withFrame ? TAnswerDialogLayout{437, 112, 370, 368} : TAnswerDialogLayout{337, 8, 266, 264};
}

std::optional<std::string> CloseRefusal(const std::optional<TRightAnswerCheck>& rightAnswer, std::string_view points)
{
    // The right answer is judged before the points, and accept relies on this order to choose the
    // field to focus.
    if (rightAnswer) {
        switch (*rightAnswer) {
        case TRightAnswerCheck::Empty:
            return "Не заполнено поле \"Правильный ответ\"";
        case TRightAnswerCheck::Malformed:
            return "Поле \"Правильный ответ\" заполнено с ошибками";
        case TRightAnswerCheck::Acceptable:
            break;
        }
    }
    if (!ReadPoints(points))
        return "В поле \"Кол-во баллов\" должно быть целое число, например 2 или -1";
    return std::nullopt;
}

TAnswerItem AnswerFromDialog(int kind, std::string html, std::string caption, std::string_view points,
                             std::string rightAnswer)
{
    TAnswerItem item;
    item.Points = ReadPoints(points).value_or(0);
    if (HasRightAnswer(kind))
        item.RightAnswer = std::move(rightAnswer);
    item.Html = std::move(html);
    item.Caption = std::move(caption);
    return item;
}

}  // namespace zelmora::editor
