#pragma once

#include "model/Question.h"

namespace zelmora {

// Typed text compared with each answer's mask, in any letter case.
class TTextQuest : public TQuestion {
public:
    static std::unique_ptr<TQuestion> Create();

    TItemResult ComputeResult() override;
    std::string_view KindName() const override { return "text"; }
    int KindCode() const override { return kTextKind; }
    std::unique_ptr<TAnswer> NewAnswer() const override;
    int MaxRating() const override;
};

}  // namespace zelmora
