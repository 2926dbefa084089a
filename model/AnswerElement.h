#pragma once

#include <string>
#include <vector>

namespace zelmora {

class TQuestion;

// How a page shows an answer: an input of a running test, or what was given, on a report.
enum class TAnswerForm { Input, Output };

// The `answ-input` or `answ-output` element of one answer of `question`; `number` is its 1-based
// position on the page. The first line opens the element; an input with content lines (the box
// kind's choices) spans several lines, anything else is one line.
std::vector<std::string> AnswerElement(const TQuestion& question, int answerIndex, int number, TAnswerForm form);

}  // namespace zelmora
