#pragma once

#include "model/Question.h"

namespace zelmora {

// Single choice: the last chosen answer scores its points.
class TRadioQuest : public TQuestion {
public:
    static std::unique_ptr<TQuestion> Create();

    TItemResult ComputeResult() override;
    std::string_view KindName() const override { return "single"; }
    int KindCode() const override { return kSingleKind; }
    std::unique_ptr<TAnswer> NewAnswer() const override;
    // The largest rating of the answers; 0 without answers.
    int MaxRating() const override;
};

}  // namespace zelmora
