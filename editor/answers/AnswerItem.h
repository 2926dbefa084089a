#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zelmora::editor {

// One answer of the question being edited, as the question editor's answers list holds it until the
// question is saved.
struct TAnswerItem {
    int Points = 0;
    // The right answer as typed; meaningful only for the text, number and box kinds.
    std::string RightAnswer;
    // The answer's filtered HTML.
    std::string Html;
    // The answer as plain text, for the list row.
    std::string Caption;
};

// Shows the answer dialog over `owner` for one answer of a question of `kind` (0-4): `current` is the
// answer being edited, nothing for a new one; `boxValues` are the right answers already used in the
// question (offered by the box kind). The answer as the author left it on OK, nothing on Cancel.
using TAnswerEditing = std::function<std::optional<TAnswerItem>(
    QWidget& owner, int kind, const std::optional<TAnswerItem>& current, const std::vector<std::string>& boxValues)>;

}  // namespace zelmora::editor
