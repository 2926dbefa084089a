#pragma once

#include "model/Question.h"

namespace zelmora {

// A typed number that scores each answer whose range holds it.
class TNumberQuest : public TQuestion {
public:
    static std::unique_ptr<TQuestion> Create();

    TItemResult ComputeResult() override;
    std::string_view KindName() const override { return "number"; }
    int KindCode() const override { return kNumberKind; }
    std::unique_ptr<TAnswer> NewAnswer() const override;
    int MaxRating() const override;
};

}  // namespace zelmora
