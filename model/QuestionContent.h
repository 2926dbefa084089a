#pragma once

#include "model/ListIndex.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelmora {

// A run of question HTML.
struct TStrItm {
    std::string Text;
    bool operator==(const TStrItm&) const = default;
};

// The place of one answer inside the question text (free layout).
struct TAnswLinkItm {
    int AnswerIndex = 0;
    bool operator==(const TAnswLinkItm&) const = default;
};

using TQuestContentItem = std::variant<TStrItm, TAnswLinkItm>;

// The text of a question: text runs only in fixed layout, runs and answer slots in free layout.
class TQuestionContent : public ValueList<TQuestContentItem> {
public:
    void AddAnswerLink(int answerIndex);
    // Appends to the last run when the last item is one; returns the index of the run written.
    int AddText(std::string_view text);
    // AddText for every line, with nothing between them.
    void AddLines(const std::vector<std::string>& lines);
    // All text runs in order, slots left out.
    std::string GetText() const;
};

}  // namespace zelmora
