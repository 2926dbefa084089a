#pragma once

#include "editor/answers/AnswerItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

// What the right-answer input holds, as the answer dialog judges it before closing with OK.
enum class TRightAnswerCheck { Empty = 0, Malformed = 1, Acceptable = 2 };

// Whether answers of the question kind (0-4) carry a right answer of their own (text, number, box).
bool HasRightAnswer(int kind);

// Judges the right answer by the kind's own rules, so the dialog refuses what the saved question
// would refuse: a text answer's mask, a number answer's "number" or "number1..number2". A blank
// input counts as empty.
TRightAnswerCheck CheckRightAnswer(int kind, std::string_view text);

// Whether the number input lets a typed character through: digits, either decimal separator, the
// range's points and a minus sign.
bool NumberKeyAllowed(char32_t c);

// The points box after a change: empty, or holding anything but minus signs and digits, is "0".
std::string PointsBoxText(std::string_view typed);
// The points as a whole number, "-" and digits only; nothing for any other text.
std::optional<int> ReadPoints(std::string_view text);

// The box answer's offered values: each right answer once, letter case ignored, in the order given;
// a blank one is no choice.
std::vector<std::string> BoxChoices(const std::vector<std::string>& rightAnswers);

// Where the dialog's parts stand; the right-answer frame, when there is one, takes the top.
struct TAnswerDialogLayout {
    int Height = 0;
    int AnsGroopTop = 0;
    int Label1Top = 0;
    int PointsTop = 0;
};
TAnswerDialogLayout AnswerDialogLayout(bool withFrame);

// The message that keeps the dialog open on OK, nothing when it may close: the right-answer frame's
// verdict (nothing without a frame), then the points, which must be a whole number before the
// question editor makes a row of them.
std::optional<std::string> CloseRefusal(const std::optional<TRightAnswerCheck>& rightAnswer, std::string_view points);

// The answer the dialog gives back on OK; call only after CloseRefusal allowed closing.
TAnswerItem AnswerFromDialog(int kind, std::string html, std::string caption, std::string_view points,
                             std::string rightAnswer);

}  // namespace zelmora::editor
