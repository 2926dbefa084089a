#pragma once

#include "model/Question.h"

namespace zelmora {

// Multiple choice: chosen answers add their points, but choosing an answer worth 0 scores 0.
class TCheckQuest : public TQuestion {
public:
    static std::unique_ptr<TQuestion> Create();

    TItemResult ComputeResult() override;
    std::string_view KindName() const override { return "check"; }
    int KindCode() const override { return kCheckKind; }
    std::unique_ptr<TAnswer> NewAnswer() const override;
    int MaxRating() const override;
};

}  // namespace zelmora
