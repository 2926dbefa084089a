/*
 * Puts result messages between the step pager's question pages: each call shows at most one
 * message and leaves the position alone, and the base class moves on once none is due.
 */
#include "model/StepMsgOutManager.h"

#include "model/MessagesList.h"
#include "model/PageWriter.h"
#include "model/Section.h"

namespace zelmora {

TStepMsgOutManager::TStepMsgOutManager(TMessagesList* messages, int level, TSectionList* sections)
    : TStepOutManager(messages, level, sections, DeferFirstPage{})
{
    // Called here because a virtual call made in the base constructor would not reach this class's
    // overrides, and its flags would not be initialized yet.
    First();
}

bool TStepMsgOutManager::NextPage(std::vector<std::string>& lines, bool skip)
{
    const TSection* section = CurrentSection();
    const TQuestion* question = CurrentQuestion();
    if (section && question && question->Answered) {
        if (!questionMessageShown_)
            if (const TTestMessage* message = Messages().BestMessage(*question)) {
                questionMessageShown_ = true;
                TPageWriter(lines).Message(*message);
                return true;
            }
        if (section->Answered && !sectionMessageShown_)
            if (const TTestMessage* message = Messages().BestMessage(*section)) {
                sectionMessageShown_ = true;
                TPageWriter(lines).Message(*message);
                return true;
            }
    }
    return TStepOutManager::NextPage(lines, skip);
}

}  // namespace zelmora
