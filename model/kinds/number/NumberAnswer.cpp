/*
 * Turns an author's right value into a closed range of numbers. The same reader handles that text
 * and the values people type, so both accept the same spellings.
 */
#include "model/kinds/number/NumberAnswer.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora {

std::optional<double> ReadNumber(std::string_view text) { return TryParseDecimal(Trim(text)); }

void TNumberAnswer::SetRight(std::string_view text)
{
    Right = text;
    const std::size_t range = text.find("..");
    // Without ".." both halves are the whole text, so "5" gives 5..5, while "10..2" is split and
    // ends up as 2..10.
    const std::string_view lowText = range == std::string_view::npos ? text : text.substr(0, range);
    const std::string_view highText = range == std::string_view::npos ? text : text.substr(range + 2);
    const auto low = ReadNumber(lowText);
    const auto high = ReadNumber(highText);
    if (!low || !high)
        throw Error("Ошибка в сиснтаксисе. Правильный ответ должен быть задан в виде:\r\nчисло1..число2");
    // Authors write a range either way round; it means the same numbers.
    Low = std::min(*low, *high);
    High = std::max(*low, *high);
}

}  // namespace zelmora
