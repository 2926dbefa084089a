#pragma once

#include "model/AnswerElement.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;
class TTestObject;

// Appends the elements of a `test-out` page to a list of lines. Names, marks, ids and given values
// are escaped; question, answer and message HTML goes in as it is (the content filter keeps it
// well-formed).
class TPageWriter {
public:
    explicit TPageWriter(std::vector<std::string>& lines) : lines_(lines) {}

    // The declaration and the root element of a page of `mode`.
    void Opening(std::string_view mode);
    void Closing();

    // The document's summary: start, sections, questions, times, rating and mark.
    void Summary(const TTestDoc& doc);
    // `section-out` up to its summary; the questions follow, then SectionClosing.
    void SectionOpening(const TSection& section);
    void SectionClosing();
    void Question(const TQuestion& question, TAnswerForm form);
    void Message(const TTestMessage& message);
    // `test-stop` holding one empty element named by the reason.
    void StopBlock(std::string_view reason);

private:
    void ItemSummaryEnd(const TTestObject& item);
    void FixedLayout(const TQuestion& question, TAnswerForm form);
    void FreeLayout(const TQuestion& question, TAnswerForm form);

    std::vector<std::string>& lines_;
};

}  // namespace zelmora
