/*
 * Drives the paging of a run: First and Next empty the page state, let the derived pager refill
 * it, and record whether a page came out. PutQuestion notes each question it writes, and OnPage
 * answers from those notes.
 */
#include "model/OutManager.h"

#include "model/PageWriter.h"
#include "model/Question.h"

#include "platform/Errors.h"

#include <algorithm>

namespace zelmora {

TOutManager::TOutManager(TMessagesList* messages, int level, TSectionList* sections)
    : messages_(messages), sections_(sections), level_(level)
{
    if (!sections)
        throw Error("Not Assigned SectionsRef");
    if (!messages)
        throw Error("Not Assigned Messages");
}

void TOutManager::First()
{
    PageLines.clear();
    pageQuestions_.clear();
    finished_ = !FirstPage(PageLines);
}

void TOutManager::Next(bool skip)
{
    if (finished_)
        return;
    PageLines.clear();
    pageQuestions_.clear();
    finished_ = !NextPage(PageLines, skip);
}

bool TOutManager::OnPage(const TQuestion& question) const
{
    return std::find(pageQuestions_.begin(), pageQuestions_.end(), &question) != pageQuestions_.end();
}

void TOutManager::PutQuestion(TQuestion& question, int& counter, std::vector<std::string>& lines)
{
    // A question already numbered 3 keeps 3 on later pages and leaves the counter alone.
    if (question.Number == 0)
        question.Number = ++counter;
    TPageWriter(lines).Question(question, TAnswerForm::Input);
    pageQuestions_.push_back(&question);
}

}  // namespace zelmora
