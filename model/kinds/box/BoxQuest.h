#pragma once

#include "model/Question.h"

namespace zelmora {

// Matching: each answer picks one value from the list of all right values.
class TBoxQuest : public TQuestion {
public:
    static std::unique_ptr<TQuestion> Create();

    TItemResult ComputeResult() override;
    // The choices of every answer input: the distinct right values (letter case ignored), sorted
    // without regard to case so their order tells nothing about which answer they belong to.
    std::vector<std::string> GetInputContent() const override;
    std::string_view KindName() const override { return "box"; }
    int KindCode() const override { return kBoxKind; }
    std::unique_ptr<TAnswer> NewAnswer() const override;
    int MaxRating() const override;
};

}  // namespace zelmora
