#pragma once

#include "model/Answer.h"

#include <optional>
#include <string_view>

namespace zelmora {

// An answer of a number question: the closed range of right numbers, "low..high" (or "high..low")
// or one number.
class TNumberAnswer : public TAnswer {
public:
    double Low = 0;
    double High = 0;

    // Raises Error with the user's message when a part is not a number; then Low and High stay.
    void SetRight(std::string_view text) override;
};

// A number as people type it on any machine: "." or "," as the separator, blanks around ignored.
std::optional<double> ReadNumber(std::string_view text);

}  // namespace zelmora
