#pragma once

#include "model/Answer.h"
#include "model/kinds/text/Mask.h"

namespace zelmora {

// An answer of a text question: the right text compiled into a mask.
class TTextAnswer : public TAnswer {
public:
    TMask Mask;

    // Stores the text and compiles it trimmed and upper-cased; raises the mask's syntax errors.
    void SetRight(std::string_view text) override;
    // Whether a given value, trimmed and upper-cased, fits the mask.
    bool Accepts(std::string_view given) const;
};

}  // namespace zelmora
