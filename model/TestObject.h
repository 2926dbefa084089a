#pragma once

#include <string>

namespace zelmora {

class TMarkProfile;

// Result classes of an item: every point earned, some, none.
inline constexpr int kResultGood = 0;
inline constexpr int kResultMiddle = 1;
inline constexpr int kResultBad = 2;

// What an item earned in the run so far.
struct TItemResult {
    int Current = 0;
    bool Answered = false;
};

// Common ground of the document, its sections and its questions: identity and the run's score.
class TTestObject {
public:
    TTestObject(const TTestObject&) = delete;
    TTestObject& operator=(const TTestObject&) = delete;
    virtual ~TTestObject() = default;

    // The identifier from the test file; empty when there is none.
    std::string Id;
    bool Answered = false;
    int Max = 0;
    int Current = 0;
    // Position in the document's list, kept exact by every editing operation of the document.
    int Index = 0;
    int Percent = 0;
    // The run's mark profile (documents and sections only); not owned.
    const TMarkProfile* MarkProfile = nullptr;
    std::string Mark;

    virtual TItemResult ComputeResult() = 0;
    // Readies the item for a run; returns its maximum rating.
    virtual int Prepare() = 0;

    void Reset();
    // Scores the item: Current, Answered, Percent and Mark.
    void Evaluate();
    int ResultClass() const;

protected:
    TTestObject() = default;
};

// current * 100 / max rounded to the nearest integer, a half to the even neighbour; 0 when max is
// 0. Exact for every sign, so negative ratings round like positive ones.
int RoundedPercent(int current, int max);

}  // namespace zelmora
