/*
 * Builds question content as a sequence of text runs and answer links, merging text that follows
 * text.
 */
#include "model/QuestionContent.h"

namespace zelmora {

void TQuestionContent::AddAnswerLink(int answerIndex) { Values().emplace_back(TAnswLinkItm{answerIndex}); }

int TQuestionContent::AddText(std::string_view text)
{
    // Calling back() needs a non-empty list. After an answer link the text starts a new run.
    if (!Empty())
        if (auto* run = std::get_if<TStrItm>(&Values().back())) {
            run->Text += text;
            return Count() - 1;
        }
    return Append(TStrItm{std::string(text)});
}

void TQuestionContent::AddLines(const std::vector<std::string>& lines)
{
    // No separator is added: the lines "a" and "b" become "ab".
    for (const std::string& line : lines)
        AddText(line);
}

std::string TQuestionContent::GetText() const
{
    std::string text;
    for (const TQuestContentItem& item : *this)
        if (const auto* run = std::get_if<TStrItm>(&item))
            text += run->Text;
    return text;
}

}  // namespace zelmora
