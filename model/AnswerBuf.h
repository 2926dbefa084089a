#pragma once

#include <string>
#include <vector>

namespace zelmora {

// One posted answer, waiting to be applied at the next page.
struct TAnswerRec {
    int QuestionIndex = 0;
    std::string AnswerId;
    std::string Value;
};

// The answers posted since the last page, in posting order.
class TAnswerBuf {
public:
    void Add(int questionIndex, std::string answerId, std::string value);
    int Count() const { return static_cast<int>(records_.size()); }
    const TAnswerRec& Items(int index) const;
    void Clear() { records_.clear(); }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    std::vector<TAnswerRec> records_;
};

}  // namespace zelmora
