#include "model/QuestionContent.h"

#include "platform/Errors.h"

namespace zelmora {

void TQuestionContent::AddAnswerLink(int answerIndex) { items_.emplace_back(TAnswLinkItm{answerIndex}); }

int TQuestionContent::AddText(std::string_view text)
{
    if (!items_.empty())
        if (auto* run = std::get_if<TStrItm>(&items_.back())) {
            run->Text += text;
            return Count() - 1;
        }
    items_.emplace_back(TStrItm{std::string(text)});
    return Count() - 1;
}

void TQuestionContent::AddLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        AddText(line);
}

const TQuestContentItem& TQuestionContent::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::OutOfBounds(index);
    return items_[static_cast<std::size_t>(index)];
}

std::string TQuestionContent::GetText() const
{
    std::string text;
    for (const TQuestContentItem& item : items_)
        if (const auto* run = std::get_if<TStrItm>(&item))
            text += run->Text;
    return text;
}

}  // namespace zelmora
