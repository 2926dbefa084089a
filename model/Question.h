#pragma once

#include "model/Answer.h"
#include "model/IntegerList.h"
#include "model/QuestionContent.h"
#include "model/TestObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora {

class Random;

// Kind codes: how the registry, the test file and the editor name the five question kinds.
inline constexpr int kSingleKind = 0;
inline constexpr int kCheckKind = 1;
inline constexpr int kTextKind = 2;
inline constexpr int kNumberKind = 3;
inline constexpr int kBoxKind = 4;

// An extra attribute of an answer input on a page.
using TInputAttribute = std::pair<std::string, std::string>;

// A question of the test; each kind decides how its right values are read and how given values
// score.
class TQuestion : public TTestObject {
public:
    // Answers are shown in a random order.
    bool Shuffle = false;
    // The answers stand at their slots inside the question text instead of after it.
    bool FreeLayout = false;
    TAnswerList Answers;
    TQuestionContent Content;
    // Answer indexes in the order shown in the current run.
    TIntegerList Order;
    // The number given when the question is first shown in a run; 0 until then.
    int Number = 0;
    // 2: the text comes before the answer box, 3: after it, anything else: no text.
    int TextPosition = 2;
    // 0, 1: horizontal answer box, 2, 3: vertical; 0, 2: input before the answer text.
    int AnswerLayout = 0;
    // Drawn into some section's selection in the current run.
    bool Selected = false;
    // Pages show the right value and the points of each answer.
    bool ShowRight = false;

    // Appends an answer of the kind's answer class (and its slot, in free layout).
    TAnswer& AddAnswer();
    // Stores the examinee's value; an index text that is not a valid answer index is ignored.
    void SetGivenValue(std::string_view answerIndex, std::string value);

    // Clears the given values and draws the answer order; returns MaxRating.
    int Prepare() override;
    // Where the answer order is drawn from: the programs' engine unless the document gives its own.
    void DrawFrom(Random& draws) { draws_ = &draws; }

    // Extra attributes and content lines of this kind's answer inputs; none by default.
    virtual std::vector<TInputAttribute> GetInputAttributes() const;
    virtual std::vector<std::string> GetInputContent() const;
    // The file element and input type: "single", "check", "text", "number", "box".
    virtual std::string_view KindName() const = 0;
    virtual int KindCode() const = 0;
    virtual std::unique_ptr<TAnswer> NewAnswer() const = 0;
    virtual int MaxRating() const = 0;

protected:
    TQuestion() = default;

private:
    Random* draws_ = nullptr;
};

// The questions of a document (owning); IndexByRef resolves file references.
class TQuestionList : public OwnedList<TQuestion> {};

// Questions drawn for a run; the document owns them.
class TQuestionRefList : public RefList<TQuestion> {};

}  // namespace zelmora
