/*
 * Stores the right value without checking it and tells blank answer text from real content.
 */
#include "model/Answer.h"

namespace zelmora {

void TAnswer::SetRight(std::string_view text) { Right = text; }

bool TAnswer::HasText() const
{
    return Text.find_first_not_of("\t\n\r ") != std::string::npos;
}

}  // namespace zelmora
