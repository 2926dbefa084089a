/*
 * Prepares the right text and the given value in the same way, so neither letter case nor outer
 * blanks count.
 */
#include "model/kinds/text/TextAnswer.h"

#include "platform/Utf8Text.h"

namespace zelmora {

void TTextAnswer::SetRight(std::string_view text)
{
    Right = text;
    Mask.Compile(UpperText(Trim(text)));
}

bool TTextAnswer::Accepts(std::string_view given) const
{
    return Mask.Matches(ToCodePoints(UpperText(Trim(given))));
}

}  // namespace zelmora
