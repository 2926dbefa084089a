#pragma once

#include "editor/main/EditInterfaces.h"

#include <string>
#include <string_view>

namespace zelmora {
class TQuestion;
class TSection;
class TTestDoc;
class TTestMessage;
}  // namespace zelmora

namespace zelmora::editor {

// The remarks on one item of a test: what is missing or doubtful, in the words the author reads in
// the list. Each check returns its remark, or an empty text when the item passes.

// A fragment a reader sees something in: a picture, or any text once the tags are gone.
bool HasContent(std::string_view html);

std::string CheckQuestion(const TQuestion& question);
// The answers of a question that has a text and answers.
std::string CheckAnswers(const TQuestion& question);
std::string CheckSection(const TSection& section);
std::string CheckMessage(const TTestMessage& message);

// The remark on item `index` of the list of `kind`.
std::string CheckItem(const TTestDoc& document, TItemKind kind, int index);

}  // namespace zelmora::editor
